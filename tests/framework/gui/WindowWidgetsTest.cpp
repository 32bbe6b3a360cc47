/*
 * Drives a window, a slider and a check box through a headless engine session and checks where
 * they stand, what they draw and what they report. The fixture boots the engine on a small
 * resource script; its Add helpers build a widget, hand it to the entity manager and run a frame.
 * Input is given to the session first and takes effect in a later frame, after which a case reads
 * the widget's state, the core's quads and the reports kept by the shared listener. Cases that
 * build a widget per table row end each turn with Clear, so that no widget, held button or report
 * reaches the next row.
 */
#include "framework/gui/CheckBoxEntity.h"
#include "framework/gui/SliderEntity.h"
#include "framework/gui/WindowEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_A;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_LBUTTON;

namespace fs = std::filesystem;

struct SHeard
{
    std::string name;
    float value;
};

// Keeps every report as the options screen would get it; a check box reports 1 or 0.
class CRecordingListener : public CSliderListener, public CCheckBoxListener
{
public:
    void OnSliderChange(const std::string& name, float value) override { heard.push_back({name, value}); }
    void OnCheckBoxChange(const std::string& name, bool checked) override
    {
        heard.push_back({name, checked ? 1.0f : 0.0f});
    }

    // Reports from both kinds of widget in order of arrival. The list grows until a case or Clear
    // empties it, so whoever counts reports has to start from an empty one.
    std::vector<SHeard> heard;
};

struct SBox
{
    float x1, y1, x2, y2;
};

// The session's folder doubles as the game folder: one white texture per picture, so the quads
// tell apart by texture. "Panel" is 100 x 80, "Rail" 200 x 16 and "Knob" 20 x 22, all centred;
// the check boxes cut their looks from "Boxes" (64 x 128).
class WindowWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old directory is saved first, because the working directory belongs to the whole
        // process and must be put back. The change comes before the files are written and the
        // engine boots, as the paths below are relative.
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        QLMTest::WriteTextFile("data/Resource/main.res",
                               "Texture Panels { filename = \"data\\Texture\\panels.png\" }\n"
                               "Texture Rails { filename = \"data\\Texture\\rails.png\" }\n"
                               "Texture Knobs { filename = \"data\\Texture\\knobs.png\" }\n"
                               "Texture Boxes { filename = \"data\\Texture\\boxes.png\" }\n"
                               "Sprite Panel { texture = Panels rect = 0, 0, 100, 80 hotspot = 50, 40 }\n"
                               "Sprite Rail { texture = Rails rect = 0, 0, 200, 16 hotspot = 100, 8 }\n"
                               "Sprite Knob { texture = Knobs rect = 0, 0, 20, 22 hotspot = 10, 11 }\n");
        QLMTest::WriteWhiteTexture("data/Texture/panels.png", 128, 128);
        QLMTest::WriteWhiteTexture("data/Texture/rails.png", 256, 16);
        QLMTest::WriteWhiteTexture("data/Texture/knobs.png", 32, 32);
        QLMTest::WriteWhiteTexture("data/Texture/boxes.png", 64, 128);
        // If the boot fails, SetUp ends here: gtest then skips the case but still calls TearDown,
        // which restores the working directory.
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        // The handles exist only once the engine has loaded the script. QuadsOf compares against
        // them to tell which picture a quad shows.
        m_Panels = Resources().GetTexture("Panels");
        m_Rails = Resources().GetTexture("Rails");
        m_Knobs = Resources().GetTexture("Knobs");
        m_Boxes = Resources().GetTexture("Boxes");
    }
    void TearDown() override
    {
        // The engine goes down while its folder is still the current one; only then does the
        // process return to the old directory.
        m_Session.Shutdown();
        fs::current_path(m_OldCwd);
    }

    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // A window at (400, 300) with a 200 x 100 hit rectangle, joined in by one frame.
    CWindowEntity* AddWindow(CEntity* parent = nullptr, float x = 400, float y = 300)
    {
        // x and y are relative to the parent if there is one. At (400, 300) the hit rectangle
        // spans x 300 to 500 and y 250 to 350, which is larger than the 100 x 80 picture, so a
        // press can be on the window yet beside what it draws.
        auto* window = new CWindowEntity();
        if (parent)
            window->SetParent(parent);
        window->SetLayer(10);
        window->SetPosition(x, y);
        window->SetRectCentered(200, 100);
        window->SetSpriteName("Panel");
        Manager().AddEntity(window);
        m_Session.Step();
        return window;
    }
    // The options screen's way: "music" at (200, 300), a 200 x 50 hit rectangle (x 100 to 300,
    // y 275 to 325) and a 20 x 22 cursor, so the rail runs from 110 to 290.
    CSliderEntity* AddSlider(float railWidth = 200, float cursorWidth = 20)
    {
        // With the default sizes a value v puts the cursor's centre at 110 + 180 * v, so 0.25
        // gives 155 and 0.5 gives 200. The expected positions in the slider cases come from this.
        auto* slider = new CSliderEntity("music", &m_Listener);
        slider->SetLayer(10);
        slider->SetPosition(200, 300);
        slider->SetRectCentered(railWidth, 50);
        slider->SetSpriteName("Rail");
        slider->SetCursorSpriteName("Knob");
        slider->SetCursorSize(cursorWidth, 22);
        Manager().AddEntity(slider);
        m_Session.Step();
        return slider;
    }
    // "windowed" at (400, 300) with a 32 x 32 hit rectangle.
    CCheckBoxEntity* AddCheckBox()
    {
        auto* box = new CCheckBoxEntity("windowed", &m_Listener);
        box->SetLayer(10);
        box->SetPosition(400, 300);
        box->SetRectCentered(32, 32);
        Manager().AddEntity(box);
        m_Session.Step();
        return box;
    }
    // Mouse there for a frame, then the press, in the frame after.
    void PressAt(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
        // The button is still down on return. A case that wants a full click must call
        // ReleaseButton, or leave it to Clear.
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
    }
    // Leaves the button as it is, so this is a drag after PressAt and a plain move after
    // ReleaseButton.
    void MoveTo(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
    }
    void ReleaseButton()
    {
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
    }
    // The core's list covers the latest frame only: cases that have run many frames still expect a
    // single quad per picture. The result is empty if the picture wasn't drawn.
    std::vector<SQuad> QuadsOf(HTEXTURE tex)
    {
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == tex)
                quads.push_back(quad);
        }
        return quads;
    }
    // Vertices 0 and 2 are opposite corners, so the box describes a quad only while it is
    // unturned. Turned quads are checked by the angle of their top edge instead.
    static SBox BoxOf(const SQuad& quad) { return {quad.v[0].x, quad.v[0].y, quad.v[2].x, quad.v[2].y}; }
    static void ExpectBox(const SBox& actual, const SBox& expected)
    {
        EXPECT_NEAR(actual.x1, expected.x1, 1e-3f);
        EXPECT_NEAR(actual.y1, expected.y1, 1e-3f);
        EXPECT_NEAR(actual.x2, expected.x2, 1e-3f);
        EXPECT_NEAR(actual.y2, expected.y2, 1e-3f);
    }
    // Alpha is the top byte of the packed colour. Fractions are cut off, not rounded: 0.5 * 255 =
    // 127.5 shows as 127.
    static std::uint32_t AlphaOf(const SQuad& quad) { return quad.v[0].col >> 24; }
    std::string AppLog() const { return QLMTest::ReadFile(m_Session.Folder() + "app.log"); }
    // Kills what a case made and lets the manager delete it.
    void Clear(CEntity* root)
    {
        // The kill and the button's release share one frame, and the list is emptied last to drop
        // whatever that frame still reports. Children go with the root, which the window drawing
        // case relies on when it passes only the parent. Pointers to either are dead afterwards.
        root->Kill();
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
        m_Listener.heard.clear();
    }

    QLMTest::CHeadlessSession m_Session;
    // Widgets are given this object's address. Being declared after the session, it is destroyed
    // before it, so the engine must already be shut down by then; TearDown sees to that.
    CRecordingListener m_Listener;
    HTEXTURE m_Panels = 0, m_Rails = 0, m_Knobs = 0, m_Boxes = 0;
    fs::path m_OldCwd;
};

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(WindowWidgetsTest, WindowFollowsTheHeldMouseAndCarriesItsChildren)
{
    CWindowEntity* window = AddWindow();
    auto* box = new CCheckBoxEntity("windowed", &m_Listener);
    box->SetParent(window);
    box->SetDepth(1);
    box->SetPosition(20, 10);
    box->SetRectCentered(40, 40);
    // The box gets no frame of its own here; the first frame of PressAt brings it in before the
    // button goes down.
    Manager().AddEntity(box);

    // The press is on the window but left of the check box, which covers x 400 to 440 and y 290 to
    // 330. It must not toggle the box, and the empty report list at the end confirms that.
    PressAt(350, 280);
    EXPECT_TRUE(window->IsDragging());
    EXPECT_FLOAT_EQ(window->GetWorldX(), 400);
    // The window keeps its distance from the pointer. Grabbed at (350, 280) its centre is 50 right
    // of and 20 below the mouse, so moving to (450, 330) puts it at (500, 350).
    MoveTo(450, 330);
    EXPECT_FLOAT_EQ(window->GetWorldX(), 500);
    EXPECT_FLOAT_EQ(window->GetWorldY(), 350);
    EXPECT_FLOAT_EQ(window->m_Rect.x1, 400);
    EXPECT_FLOAT_EQ(window->m_Rect.y1, 300);
    EXPECT_FLOAT_EQ(box->GetWorldX(), 520);
    EXPECT_FLOAT_EQ(box->GetWorldY(), 360);
    EXPECT_FLOAT_EQ(box->m_Rect.x1, 500);
    EXPECT_FLOAT_EQ(box->m_Rect.y1, 340);

    ReleaseButton();
    EXPECT_FALSE(window->IsDragging());
    MoveTo(100, 100);
    EXPECT_FLOAT_EQ(window->GetWorldX(), 500);
    EXPECT_FLOAT_EQ(window->GetWorldY(), 350);
    EXPECT_TRUE(m_Listener.heard.empty());
}

TEST_F(WindowWidgetsTest, WindowStopsAtItsLastPlaceInsideTheScreen)
{
    struct SCase
    {
        const char* what;
        float grabX, grabY; // the press, on the window at (400, 300)
        float firstX, firstY;
        float thenX, thenY;
        float endX, endY;
    };
    // A move that would put the centre on or past an edge is refused and the last place stays. In
    // the first row the grab leaves the centre 50 left of and 20 above the mouse: (250, 200) gives
    // (200, 180), then (50, 200) would give x 0 and is refused. The third row would reach x 810,
    // the fourth y 605. In the last row the first move is refused and the second still lands by
    // the original grab distance.
    const SCase cases[] = {
        {"centre on the left edge", 450, 320, 250, 200, 50, 200, 200, 180},
        {"centre on the top edge", 450, 320, 250, 200, 250, 20, 200, 180},
        {"centre past the right edge", 350, 280, 600, 400, 760, 400, 650, 420},
        {"centre past the bottom edge", 350, 280, 600, 400, 600, 585, 650, 420},
        {"back inside after leaving", 450, 320, 30, 200, 250, 200, 200, 180},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CWindowEntity* window = AddWindow();
        PressAt(c.grabX, c.grabY);
        MoveTo(c.firstX, c.firstY);
        MoveTo(c.thenX, c.thenY);
        // A refused move must not end the drag, or the window in the last row could not come back.
        EXPECT_TRUE(window->IsDragging());
        EXPECT_FLOAT_EQ(window->GetWorldX(), c.endX);
        EXPECT_FLOAT_EQ(window->GetWorldY(), c.endY);
        Clear(window);
    }
}

TEST_F(WindowWidgetsTest, WindowOnAParentAwayFromTheOriginDoesNotJumpWhenGrabbed)
{
    auto* screen = new CEntity();
    screen->SetPosition(100, 50);
    Manager().AddEntity(screen);
    CWindowEntity* window = AddWindow(screen, 300, 250);
    ASSERT_FLOAT_EQ(window->GetWorldX(), 400);

    // The mouse is in world coordinates while m_fX and m_fY are relative to the parent. Mixing the
    // two when the grab distance is taken would shift the window by the parent's (100, 50) on the
    // first frame.
    PressAt(420, 310);
    EXPECT_FLOAT_EQ(window->GetWorldX(), 400);
    EXPECT_FLOAT_EQ(window->GetWorldY(), 300);
    MoveTo(440, 330);
    EXPECT_FLOAT_EQ(window->GetWorldX(), 420);
    EXPECT_FLOAT_EQ(window->GetWorldY(), 320);
    // World (420, 320) less the parent's (100, 50).
    EXPECT_FLOAT_EQ(window->m_fX, 320);
    EXPECT_FLOAT_EQ(window->m_fY, 270);
}

TEST_F(WindowWidgetsTest, WindowDrawsItsResourceSpriteWithTheWorldAlphaAngleAndScale)
{
    struct SCase
    {
        const char* what;
        const char* sprite;
        float parentAlpha, alpha;
        float parentScale, scale;
        float parentAngle, angle;
        std::size_t quads;
        std::uint32_t alphaByte;
        SBox box; // unturned cases only
    };
    // Alpha and scale multiply down from the parent, angles add. 0.5 * 0.5 * 255 = 63.75 shows as
    // 63, and 0.5 * 4 doubles the 100 x 80 picture to x 300 to 500 and y 220 to 380.
    const SCase cases[] = {
        {"plain", "Panel", 1, 1, 1, 1, 0, 0, 1, 0xFF, {350, 260, 450, 340}},
        {"alpha of both", "Panel", 0.5f, 0.5f, 1, 1, 0, 0, 1, 63, {350, 260, 450, 340}},
        {"scale of both", "Panel", 1, 1, 0.5f, 4, 0, 0, 1, 0xFF, {300, 220, 500, 380}},
        {"angle of both", "Panel", 1, 1, 1, 1, 0.3f, 0.2f, 1, 0xFF, {}},
        {"no sprite name", "", 1, 1, 1, 1, 0, 0, 0, 0, {}},
        {"unknown sprite", "NoSuchPanel", 1, 1, 1, 1, 0, 0, 0, 0, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* parent = new CEntity();
        parent->SetPosition(400, 300);
        parent->SetAlpha(c.parentAlpha);
        parent->SetScale(c.parentScale);
        parent->SetAngle(c.parentAngle);
        Manager().AddEntity(parent);
        CWindowEntity* window = AddWindow(parent, 0, 0);
        // AddWindow has already set "Panel" and run a frame, so the last two rows also show that
        // an empty or unknown name takes the earlier picture away.
        window->SetSpriteName(c.sprite);
        window->SetAlpha(c.alpha);
        window->SetScale(c.scale);
        window->SetAngle(c.angle);
        m_Session.Step();

        const std::vector<SQuad> quads = QuadsOf(m_Panels);
        ASSERT_EQ(quads.size(), c.quads);
        if (c.quads)
        {
            EXPECT_EQ(AlphaOf(quads[0]), c.alphaByte);
            EXPECT_EQ(quads[0].v[0].col & 0x00FFFFFFu, 0x00FFFFFFu);
            // The edge from vertex 0 to vertex 1 is the top one; its direction in radians is the
            // quad's turn, 0.5 in the turned row.
            const float top =
                std::atan2(quads[0].v[1].y - quads[0].v[0].y, quads[0].v[1].x - quads[0].v[0].x);
            EXPECT_NEAR(top, c.parentAngle + c.angle, 1e-4f);
            if (c.angle == 0.0f && c.parentAngle == 0.0f)
            {
                ExpectBox(BoxOf(quads[0]), c.box);
            }
        }
        Clear(parent);
    }
}

TEST_F(WindowWidgetsTest, SliderPressPutsValueAndCursorOnTheInsetRail)
{
    struct SCase
    {
        float start; // keeps the cursor away from the press
        float pressX;
        float value;
        float cursorX;
    };
    // The value is (x - 110) / 180 held between 0 and 1: 155 gives 45 / 180 = 0.25. Presses at 105
    // and 295 are on the slider but beyond the inset rail, so they give the nearer end.
    const SCase cases[] = {
        {1, 105, 0, 110},    {1, 110, 0, 110}, {0, 155, 0.25f, 155},
        {0, 200, 0.5f, 200}, {0, 295, 1, 290}, {0, 299, 1, 290},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pressX);
        CSliderEntity* slider = AddSlider();
        slider->SetValue(c.start);
        // Above the cursor (y 289 to 311) but on the slider (y 275 to 325).
        PressAt(c.pressX, 280);
        ReleaseButton();
        m_Session.Step();
        // Exactly one report: neither SetValue before the press nor the release and the idle frame
        // after it may add another.
        ASSERT_EQ(m_Listener.heard.size(), 1u);
        EXPECT_EQ(m_Listener.heard[0].name, "music");
        EXPECT_FLOAT_EQ(m_Listener.heard[0].value, c.value);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value);
        ASSERT_NE(slider->GetCursor(), nullptr);
        EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldX(), c.cursorX);
        EXPECT_FLOAT_EQ(slider->GetCursor()->m_Rect.x1, c.cursorX - 10);
        Clear(slider);
    }
}

// A fast drag skips pixels between frames: the cursor still ends at the rail's end the mouse
// went past, not wherever the last frame inside the slider left it.
TEST_F(WindowWidgetsTest, ADraggedCursorFollowsTheMouseXAndStopsAtTheEndItWasDraggedPast)
{
    CSliderEntity* slider = AddSlider();
    slider->SetValue(0.5f);
    // The press is on the cursor's centre, so no distance between pointer and centre enters the
    // positions expected below.
    PressAt(200, 300);
    ASSERT_TRUE(slider->GetCursor()->IsDragging());
    ASSERT_EQ(m_Listener.heard.size(), 1u);
    EXPECT_FLOAT_EQ(m_Listener.heard[0].value, 0.5f);

    struct SStep
    {
        const char* what;
        float mouseX, mouseY;
        float cursorX;
        float value;
    };
    // The steps share one drag and run in order, each starting where the one before left the
    // cursor. Only the mouse's x counts, even with its y far off the slider.
    const SStep steps[] = {
        {"right along the rail", 245, 300, 245, 0.75f},
        {"standing still", 245, 300, 245, 0.75f},
        {"past its left end in one move", 50, 300, 110, 0},
        {"above the slider", 155, 100, 155, 0.25f},
        {"below the slider, near its left end", 105, 500, 110, 0},
        {"past its right end in one move", 790, 300, 290, 1},
        {"on its left edge", 100, 300, 110, 0},
        {"just inside its right edge", 299, 300, 290, 1},
        {"on its right edge", 300, 300, 290, 1},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(s.what);
        // A held cursor reports once in each frame, even when the mouse stands still, so the list
        // is emptied before every move.
        m_Listener.heard.clear();
        MoveTo(s.mouseX, s.mouseY);
        EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldX(), s.cursorX);
        EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldY(), 300);
        EXPECT_FLOAT_EQ(slider->GetValue(), s.value);
        ASSERT_EQ(m_Listener.heard.size(), 1u);
        EXPECT_FLOAT_EQ(m_Listener.heard[0].value, s.value);
    }

    m_Listener.heard.clear();
    ReleaseButton();
    EXPECT_FALSE(slider->GetCursor()->IsDragging());
    // With the button up the cursor stays at 290, where the last step left it.
    MoveTo(200, 300);
    EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldX(), 290);
    EXPECT_TRUE(m_Listener.heard.empty());
}

TEST_F(WindowWidgetsTest, SetValueClampsAndMovesTheCursorWithoutTellingTheListener)
{
    struct SCase
    {
        float v;
        float value;
        float cursorX;
    };
    // NaN fails every ordered comparison, so a clamp made of plain less-than tests could let it
    // through; it has to come out as 0.
    const SCase cases[] = {
        {1.5f, 1, 290},
        {-0.5f, 0, 110},
        {0.25f, 0.25f, 155},
        {std::numeric_limits<float>::quiet_NaN(), 0, 110},
    };
    CSliderEntity* slider = AddSlider();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.v);
        slider->SetValue(c.v);
        m_Session.Step();
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value);
        // Position, hit rectangle and drawn quad must all agree after a frame, or the player would
        // see the cursor in one place and grab it in another.
        EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldX(), c.cursorX);
        EXPECT_FLOAT_EQ(slider->GetCursor()->m_Rect.x1, c.cursorX - 10);
        EXPECT_FLOAT_EQ(slider->GetCursor()->m_Rect.x2, c.cursorX + 10);
        const std::vector<SQuad> knobs = QuadsOf(m_Knobs);
        ASSERT_EQ(knobs.size(), 1u);
        EXPECT_FLOAT_EQ(knobs[0].v[0].x, c.cursorX - 10);
    }
    EXPECT_TRUE(m_Listener.heard.empty());
}

TEST_F(WindowWidgetsTest, SliderWithoutRoomForItsCursorNeverDividesByZero)
{
    struct SCase
    {
        const char* what;
        float railWidth, cursorWidth;
    };
    // The cursor's travel is the rail's width less its own: 20 - 20 = 0 and 20 - 30 = -10. Neither
    // can turn a mouse position into a value, so the cursor rests at the slider's centre and only
    // SetValue changes the value.
    const SCase cases[] = {{"rail as wide as the cursor", 20, 20}, {"cursor wider than the rail", 20, 30}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSliderEntity* slider = AddSlider(c.railWidth, c.cursorWidth);
        slider->SetValue(0.7f);
        EXPECT_FLOAT_EQ(slider->GetValue(), 0.7f);
        EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldX(), 200);

        // A press on the slider beside the cursor, then a drag of the cursor.
        PressAt(205, 280);
        ReleaseButton();
        PressAt(200, 300);
        EXPECT_TRUE(slider->GetCursor()->IsDragging());
        MoveTo(195, 300);
        ReleaseButton();

        EXPECT_TRUE(m_Listener.heard.empty());
        EXPECT_FLOAT_EQ(slider->GetValue(), 0.7f);
        EXPECT_FLOAT_EQ(slider->GetCursor()->GetWorldX(), 200);
        Clear(slider);
    }
    // One line for each of the two sliders, however many frames and presses each went through.
    EXPECT_EQ(CountOf(AppLog(), "Slider 'music' has no room for its cursor"), 2u);
}

TEST_F(WindowWidgetsTest, SliderDrawsRailThenCursorUnturnedWithTheWorldAlpha)
{
    CSliderEntity* slider = AddSlider();
    slider->SetAngle(0.4f);
    slider->SetAlpha(0.5f);
    slider->SetValue(0.5f);
    m_Session.Step();

    std::vector<HTEXTURE> order;
    for (const SQuad& quad : m_Session.Core().GetQuads())
        order.push_back(quad.tex);
    // The quads are listed in drawing order, so the cursor lies over the rail. Comparing the whole
    // list also shows that nothing else was drawn.
    EXPECT_EQ(order, (std::vector<HTEXTURE>{m_Rails, m_Knobs}));
    const std::vector<SQuad> rails = QuadsOf(m_Rails), knobs = QuadsOf(m_Knobs);
    ASSERT_EQ(rails.size(), 1u);
    ASSERT_EQ(knobs.size(), 1u);
    // The boxes are those of an unturned slider despite the angle of 0.4 set above.
    ExpectBox(BoxOf(rails[0]), {100, 292, 300, 308});
    ExpectBox(BoxOf(knobs[0]), {190, 289, 210, 311});
    EXPECT_EQ(AlphaOf(rails[0]), 127u);
    EXPECT_EQ(AlphaOf(knobs[0]), 127u);
}

TEST_F(WindowWidgetsTest, CursorDiesWithItsSlider)
{
    CSliderEntity* slider = AddSlider();
    const std::size_t before = Manager().GetEntities().size();
    // The button stays down, so the slider dies in the middle of a drag.
    PressAt(200, 300);
    slider->Kill();
    m_Session.Step();
    m_Session.Step();
    // The earlier count held both the slider and its cursor, hence two fewer.
    EXPECT_EQ(Manager().GetEntities().size(), before - 2);
}

TEST_F(WindowWidgetsTest, SliderOutlivesACursorKilledOnItsOwn)
{
    CSliderEntity* slider = AddSlider();
    slider->GetCursor()->Kill();
    m_Session.Step();
    m_Session.Step();
    // The slider must forget a dead cursor; a pointer kept here would refer to a deleted entity.
    EXPECT_EQ(slider->GetCursor(), nullptr);

    // These calls would normally reach the cursor and must cope without one. The press at x 200 is
    // the middle of the rail for a cursor width of 20 or 30, so 0.5 is right for both.
    slider->SetValue(1);
    slider->SetCursorSize(30, 22);
    slider->SetCursorSpriteName("Knob");
    PressAt(200, 300);
    ASSERT_EQ(m_Listener.heard.size(), 1u);
    EXPECT_FLOAT_EQ(m_Listener.heard[0].value, 0.5f);
    EXPECT_EQ(QuadsOf(m_Rails).size(), 1u);
    EXPECT_TRUE(QuadsOf(m_Knobs).empty());
}

TEST_F(WindowWidgetsTest, CheckBoxDrawsOffAboveOnFromItsTexture)
{
    struct SCase
    {
        const char* what;
        float x, y, w, h;
        bool checked;
        float scale, alpha;
        SBox box;
        float tx1, ty1, tx2, ty2; // texels of 64 x 128
        std::uint32_t alphaByte;
    };
    // The drawn size comes from the texture rectangle, not from the 32 x 32 hit rectangle. The
    // checked look lies one rectangle height further down: in the third row y 16 + 20 = 36, down
    // to 56, drawn 24 x 20 around (400, 300).
    const SCase cases[] = {
        {"off from the top square", 0, 0, 32, 32, false, 1, 1, {384, 284, 416, 316}, 0, 0, 32, 32, 0xFF},
        {"on from the square below", 0, 0, 32, 32, true, 1, 1, {384, 284, 416, 316}, 0, 32, 32, 64, 0xFF},
        {"on below an inner rectangle", 8, 16, 24, 20, true, 1, 1, {388, 290, 412, 310}, 8, 36, 32, 56, 0xFF},
        {"scaled and faded", 0, 0, 32, 32, false, 2, 0.5f, {368, 268, 432, 332}, 0, 0, 32, 32, 127},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCheckBoxEntity* box = AddCheckBox();
        box->SetSprites("Boxes", c.x, c.y, c.w, c.h);
        // Writing the field changes the look without a report, as the empty list below shows.
        box->m_bChecked = c.checked;
        box->SetScale(c.scale);
        box->SetAlpha(c.alpha);
        m_Session.Step();
        const std::vector<SQuad> quads = QuadsOf(m_Boxes);
        ASSERT_EQ(quads.size(), 1u);
        ExpectBox(BoxOf(quads[0]), c.box);
        // Texture coordinates are fractions of the texture's size, so the texels are divided by 64
        // across and 128 down.
        EXPECT_FLOAT_EQ(quads[0].v[0].tx, c.tx1 / 64);
        EXPECT_FLOAT_EQ(quads[0].v[0].ty, c.ty1 / 128);
        EXPECT_FLOAT_EQ(quads[0].v[2].tx, c.tx2 / 64);
        EXPECT_FLOAT_EQ(quads[0].v[2].ty, c.ty2 / 128);
        EXPECT_EQ(AlphaOf(quads[0]), c.alphaByte);
        EXPECT_TRUE(m_Listener.heard.empty());
        Clear(box);
    }
}

TEST_F(WindowWidgetsTest, CheckBoxTogglesOnEachPressAndTellsItsListener)
{
    CCheckBoxEntity* box = AddCheckBox();
    box->SetSprites("Boxes", 0, 0, 32, 32);
    m_Session.Click(400, 300);
    m_Session.Step();
    EXPECT_TRUE(box->m_bChecked);
    m_Session.Click(405, 305);
    m_Session.Step();
    EXPECT_FALSE(box->m_bChecked);
    ASSERT_EQ(m_Listener.heard.size(), 2u);
    EXPECT_EQ(m_Listener.heard[0].name, "windowed");
    EXPECT_EQ(m_Listener.heard[0].value, 1.0f);
    EXPECT_EQ(m_Listener.heard[1].value, 0.0f);
    // Beside the box nothing happens.
    m_Session.Click(450, 300);
    EXPECT_EQ(m_Listener.heard.size(), 2u);
}

TEST_F(WindowWidgetsTest, CheckBoxHotkeyTogglesOnceWhenItsKeyGoesDown)
{
    struct SCase
    {
        const char* what;
        int hotkey;
        int key;
        int framesHeld;
        std::size_t toggles;
    };
    const SCase cases[] = {
        {"its key tapped", KEY_A, KEY_A, 1, 1},
        {"its key held", KEY_A, KEY_A, 5, 1},
        {"another key", KEY_A, KEY_ENTER, 1, 0},
        {"no hotkey", 0, KEY_A, 1, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCheckBoxEntity* box = AddCheckBox();
        box->m_nHotkey = c.hotkey;
        // The mouse is away from the box: the key alone counts.
        m_Session.MoveMouse(100, 100);
        m_Session.Press(c.key);
        // All these frames run with the key down. Five of them still give one toggle, since the
        // key going down counts and not its being held.
        m_Session.Step(c.framesHeld);
        m_Session.Release(c.key);
        m_Session.Step();
        ASSERT_EQ(m_Listener.heard.size(), c.toggles);
        // A new box starts unchecked, so a single toggle leaves it checked.
        EXPECT_EQ(box->m_bChecked, c.toggles == 1);
        if (c.toggles)
        {
            EXPECT_EQ(m_Listener.heard[0].name, "windowed");
            EXPECT_EQ(m_Listener.heard[0].value, 1.0f);
        }
        Clear(box);
    }
}

TEST_F(WindowWidgetsTest, CheckBoxWithoutLooksDrawsNothing)
{
    struct SCase
    {
        const char* what;
        std::vector<const char*> textures; // given to SetSprites in turn
    };
    // The last row shows that an unknown name also drops the look set before it, and does not
    // leave the old one in place.
    const std::vector<SCase> cases = {
        {"never given", {}},
        {"unknown texture", {"NoSuchBoxes"}},
        {"known, then unknown", {"Boxes", "NoSuchBoxes"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCheckBoxEntity* box = AddCheckBox();
        for (const char* texture : c.textures)
            box->SetSprites(texture, 0, 0, 32, 32);
        m_Session.Step();
        // The whole list is checked, not just one texture, so a quad with any other picture would
        // fail too.
        EXPECT_TRUE(m_Session.Core().GetQuads().empty());
        box->m_bChecked = true;
        m_Session.Step();
        EXPECT_TRUE(m_Session.Core().GetQuads().empty());
        Clear(box);
    }
    // One line for each SetSprites call with the unknown name; the frames drawn afterwards add
    // none, and the box never given a texture is not logged.
    EXPECT_EQ(CountOf(AppLog(), "Check box 'windowed' has no texture 'NoSuchBoxes'"), 2u);
}

} // namespace
