/*
 * Drives the headless core through textures, recorded pictures, scripted input and its frame loop,
 * and compares what it reports with lists written out by hand. For input, loop and closing, the
 * core calls plain functions, which can reach a test only through the global g_Log. They add a
 * line to it at each call, and the test then compares the lines in order. A test that uses them
 * has to reset g_Log first, and set its core before the first frame if LoggingFrame is registered.
 */
#include "platform/HeadlessCore.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using namespace QLMPlatform;

// Each test gets its own core, so texture handles, held keys and recorded calls do not carry over.
// GoogleTest runs TearDown after a failed ASSERT too, so the core is released either way.
class HeadlessCoreTest : public ::testing::Test
{
protected:
    void SetUp() override { m_pCore = new CHeadlessCore(); }
    void TearDown() override { m_pCore->Release(); }
    CHeadlessCore* m_pCore = nullptr;
};

TEST_F(HeadlessCoreTest, TexturesReportPowerOfTwoSizesAndReadBackThroughTheLock)
{
    QLMTest::CTempFolder folder;
    // Fifteen texels, row by row, for a picture 3 wide and 5 high. The last one is at x 2, y 4,
    // since 4 * 3 + 2 = 14.
    const std::uint32_t texels[3 * 5] = {
        0xFF112233, 0x80FF0000, 0x00000000, //
        0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, //
        0,          0,          0,          0, 0, 0, 0, 0, 0x7F010203,
    };
    QLMTest::WritePng(folder.Path() + "pic.png", 3, 5, texels);

    HTEXTURE tex = m_pCore->Texture_Load(folder.Path() + "PIC.png");
    ASSERT_NE(tex, 0u);
    // Each side is rounded up to a power of two, 3 to 4 and 5 to 8; with true the picture's own
    // size comes back.
    EXPECT_EQ(m_pCore->Texture_GetWidth(tex), 4);
    EXPECT_EQ(m_pCore->Texture_GetHeight(tex), 8);
    EXPECT_EQ(m_pCore->Texture_GetWidth(tex, true), 3);
    EXPECT_EQ(m_pCore->Texture_GetHeight(tex, true), 5);

    STexelView lock = m_pCore->Texture_Lock(tex);
    // The last four probes lie outside the picture. (3, 0) and (0, 5) are in the padding of the 4
    // x 8 texture, the other two have a negative coordinate, and all read as 0.
    struct Probe
    {
        int x, y;
        std::uint32_t argb;
    } probes[] = {
        {0, 0, 0xFF112233}, {1, 0, 0x80FF0000}, {0, 1, 0xFF00FF00}, {2, 1, 0xFFFFFFFF}, {2, 4, 0x7F010203},
        {3, 0, 0},          {0, 5, 0},          {-1, 0, 0},         {0, -1, 0},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(lock.Texel(p.x, p.y), p.argb) << p.x << "," << p.y;

    // A freed handle behaves like handle 0 from here on: no width, and a lock that reads 0
    // everywhere it is asked.
    m_pCore->Texture_Free(tex);
    EXPECT_EQ(m_pCore->Texture_GetWidth(tex), 0);
    EXPECT_EQ(m_pCore->Texture_Lock(tex).Texel(0, 0), 0u);
    EXPECT_EQ(m_pCore->Texture_Lock(0).Texel(0, 0), 0u);
}

TEST_F(HeadlessCoreTest, UnreadableTexturesGiveNoHandle)
{
    QLMTest::CTempFolder folder;
    std::ofstream(folder.Path() + "bad.png") << "not an image";
    EXPECT_EQ(m_pCore->Texture_Load(folder.Path() + "bad.png"), 0u);
    EXPECT_EQ(m_pCore->Texture_Load(folder.Path() + "missing.png"), 0u);
}

TEST_F(HeadlessCoreTest, QuadsFromTexturesThatAreNotLoadedAreReportedWithTheirDrawer)
{
    QLMTest::CTempFolder folder;
    const std::uint32_t texel = 0xFFFFFFFF;
    QLMTest::WritePng(folder.Path() + "board.png", 1, 1, &texel);
    // Loading one file twice gives two separate handles, so freeing the second leaves the first
    // fit for drawing.
    const HTEXTURE kept = m_pCore->Texture_Load(folder.Path() + "board.png");
    const HTEXTURE freed = m_pCore->Texture_Load(folder.Path() + "board.png");
    ASSERT_NE(kept, 0u);
    m_pCore->Texture_Free(freed);
    std::string drawer = "CHintScreen";
    // The lambda holds the string by reference, so assigning to drawer below changes the reported
    // name without a new call here.
    m_pCore->SetReportSubject([&drawer] { return drawer; });

    SQuad quad;
    for (int picture = 0; picture < 2; ++picture)
    {
        m_pCore->Gfx_BeginScene();
        for (const HTEXTURE tex : {HTEXTURE(0), kept, freed, freed, HTEXTURE(9999)})
        {
            quad.tex = tex;
            m_pCore->Gfx_RenderQuad(&quad);
        }
        m_pCore->Gfx_EndScene();
    }
    drawer = "CToolsScreen";
    m_pCore->Resource_ReportMissing("sprite", "Pebble");

    // Faults are summed by texture and drawer. The freed texture is drawn twice in each of two
    // pictures, giving 4 times in 2, and handle 9999 once in each, giving 2 in 2. Handle 0 and the
    // loaded texture are no faults. The sprite heads the list although it was reported last.
    const std::vector<std::string> expected = {
        "sprite Pebble asked for by CToolsScreen: 1 time in 1 picture",
        "texture #9999 (never loaded) drawn by CHintScreen: 2 times in 2 pictures",
        "texture " + folder.Path() + "board.png (freed) drawn by CHintScreen: 4 times in 2 pictures",
    };
    EXPECT_EQ(m_pCore->TakeResourceFaults(), expected);
    EXPECT_TRUE(m_pCore->TakeResourceFaults().empty()) << "the list starts afresh";
}

TEST_F(HeadlessCoreTest, RecordsThePictureInOrderAndTrimsClipping)
{
    m_pCore->System_Initiate();
    m_pCore->Gfx_BeginScene();
    m_pCore->Gfx_Clear(0xFF000000);
    SQuad quad;
    quad.v[0].x = 5;
    m_pCore->Gfx_RenderQuad(&quad);
    // The rectangle spans x -10 to 90 and y 590 to 640. Trimmed to the 800 x 600 screen it starts
    // at (0, 590) and is 90 wide and 10 high; the record holds width and height in x2 and y2, not
    // the far corner.
    m_pCore->Gfx_SetClipping(-10, 590, 100, 50);
    m_pCore->Gfx_RenderLine(1, 2, 3, 4, 0xFFFF0000, 0.5f);
    // Without arguments the clipping goes back to the whole screen, which is recorded as a call of
    // its own.
    m_pCore->Gfx_SetClipping();
    m_pCore->Gfx_EndScene();

    const auto& calls = m_pCore->GetDrawCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, SDrawCall::CLEAR);
    EXPECT_EQ(calls[1].kind, SDrawCall::QUAD);
    EXPECT_EQ(calls[1].quad.v[0].x, 5);
    EXPECT_EQ(calls[2].kind, SDrawCall::CLIP);
    EXPECT_EQ(calls[2].x1, 0);
    EXPECT_EQ(calls[2].y1, 590);
    EXPECT_EQ(calls[2].x2, 90);
    EXPECT_EQ(calls[2].y2, 10);
    EXPECT_EQ(calls[3].kind, SDrawCall::LINE);
    EXPECT_EQ(calls[3].color, 0xFFFF0000u);
    EXPECT_EQ(calls[4].kind, SDrawCall::CLIP);
    EXPECT_EQ(calls[4].x2, 800);
    EXPECT_EQ(calls[4].y2, 600);

    // A new picture starts a new record.
    m_pCore->Gfx_BeginScene();
    EXPECT_TRUE(m_pCore->GetDrawCalls().empty());
}

// What the callbacks share with the running test. Assigning {} brings back the defaults, including
// a null core.
struct SFrameLog
{
    std::vector<std::string> events;
    CHeadlessCore* core = nullptr;
    int frames = 0;
    // The frame count is at least 1 when compared with this, so -1 never ends the loop.
    int quitAfter = -1;
    bool allowExit = true;
};
SFrameLog g_Log;

// Writes one line per frame: the edges and held state of three keys, then the typed character,
// then the queued events. The keys stand in the order of the loop, not in the order they were
// pressed; only the event numbers show that order.
bool LoggingFrame()
{
    CHeadlessCore* c = g_Log.core;
    std::string line = "frame";
    for (int key : {int(KEY_A), int(KEY_LBUTTON), int(KEY_ESCAPE)})
    {
        if (c->Input_KeyDown(key))
            line += " down" + std::to_string(key);
        if (c->Input_KeyUp(key))
            line += " up" + std::to_string(key);
        if (c->Input_GetKeyState(key))
            line += " held" + std::to_string(key);
    }
    if (c->Input_GetChar())
        line += " char" + std::to_string(c->Input_GetChar());
    SInputEvent event;
    // Takes events until none is left, so the line holds all that the frame offers.
    while (c->Input_GetEvent(&event))
        line += " event" + std::to_string(event.type);
    g_Log.events.push_back(line);
    // The count goes up before the comparison, so with quitAfter at 3 the third frame is the one
    // that asks to quit.
    return ++g_Log.frames == g_Log.quitAfter;
}

bool LoggingRender()
{
    g_Log.events.push_back("render");
    return false;
}

bool LoggingExit()
{
    g_Log.events.push_back("exit?");
    return g_Log.allowExit;
}

TEST_F(HeadlessCoreTest, ScriptedInputHasEdgesOnlyInItsFrame)
{
    g_Log = {};
    g_Log.core = m_pCore;
    m_pCore->System_SetState(CORE_FRAMEFUNC, LoggingFrame);
    m_pCore->System_Initiate();

    m_pCore->Input().PressKey(KEY_A, 'a');
    m_pCore->StepFrame();
    // A repeated press of a held key adds no edge, character or event; the second expected line
    // shows only "held65".
    m_pCore->Input().PressKey(KEY_A, 'a'); // auto-repeat while held
    m_pCore->StepFrame();
    m_pCore->Input().ReleaseKey(KEY_A);
    m_pCore->StepFrame();
    // Pressed and released before one frame, the button shows both edges in it but is not held.
    m_pCore->Input().PressKey(KEY_LBUTTON);
    m_pCore->Input().ReleaseKey(KEY_LBUTTON);
    m_pCore->StepFrame();
    m_pCore->StepFrame();
    // Key codes 0 and KEY_COUNT are outside the valid range and leave no trace: the last line is a
    // bare "frame".
    m_pCore->Input().PressKey(0);
    m_pCore->Input().PressKey(KEY_COUNT);
    m_pCore->StepFrame();

    const std::vector<std::string> expected = {
        "frame down65 held65 char97 event1", "frame held65", "frame up65 event2",
        "frame down1 up1 event3 event4",     "frame",        "frame",
    };
    EXPECT_EQ(g_Log.events, expected);
}

// Keys 12 ms apart come faster than frames on a slow machine: each typed key gets a frame of its
// own, in the order typed, with its presses and releases around it.
TEST_F(HeadlessCoreTest, KeysTypedWithinOneFrameComeOneAFrameInOrder)
{
    g_Log = {};
    g_Log.core = m_pCore;
    m_pCore->System_SetState(CORE_FRAMEFUNC, LoggingFrame);
    m_pCore->System_Initiate();

    for (const int key : {int(KEY_A), int(KEY_A), int(KEY_ESCAPE)})
    {
        m_pCore->Input().PressKey(key, key == KEY_A ? 'a' : 27);
        m_pCore->Input().ReleaseKey(key);
    }
    m_pCore->Input().PressKey(KEY_LBUTTON);
    for (int frame = 0; frame < 5; ++frame)
        m_pCore->StepFrame();

    // The first A goes down and up in one frame. The second A and Escape are released in the frame
    // after their press, ahead of the next press: event2 comes before event1 in the third line and
    // before event3 in the fourth. The mouse button waits its turn behind the keys and stays held,
    // as it is never released.
    const std::vector<std::string> expected = {
        "frame down65 up65 char97 event1 event2",
        "frame down65 held65 char97 event1",
        "frame up65 down27 held27 char27 event2 event1",
        "frame down1 held1 up27 event2 event3",
        "frame held1",
    };
    EXPECT_EQ(g_Log.events, expected);
}

TEST_F(HeadlessCoreTest, TheLoopEndsOnQuitWithoutRenderingThatFrame)
{
    g_Log = {};
    g_Log.core = m_pCore;
    g_Log.quitAfter = 3;
    m_pCore->System_SetState(CORE_FRAMEFUNC, LoggingFrame);
    m_pCore->System_SetState(CORE_RENDERFUNC, LoggingRender);
    m_pCore->System_Initiate();
    EXPECT_TRUE(m_pCore->System_Start());
    // Three frames but two renders: the frame that returns true ends the loop before its picture
    // is drawn.
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"frame", "render", "frame", "render", "frame"}));
}

TEST_F(HeadlessCoreTest, TheExitCallbackDecidesWhetherClosingCloses)
{
    g_Log = {};
    m_pCore->System_SetState(CORE_EXITFUNC, LoggingExit);
    g_Log.allowExit = false;
    // Each request asks the callback once and returns its answer, so a refused close can be tried
    // again.
    EXPECT_FALSE(m_pCore->RequestClose());
    g_Log.allowExit = true;
    EXPECT_TRUE(m_pCore->RequestClose());
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"exit?", "exit?"}));
}

TEST_F(HeadlessCoreTest, MouseStaysOnTheScreen)
{
    struct Case
    {
        // The position asked for, then the one expected. Each axis is limited by itself to 0..799
        // or 0..599, so (-5, 700) becomes (0, 599).
        float x, y, ex, ey;
    } cases[] = {{10, 20, 10, 20}, {-5, 700, 0, 599}, {900, -1, 799, 0}};
    for (const Case& c : cases)
    {
        m_pCore->Input().MoveMouse(c.x, c.y);
        // No position on the screen is -1, so a coordinate left unwritten would show.
        float x = -1, y = -1;
        m_pCore->Input_GetMousePos(&x, &y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

} // namespace
