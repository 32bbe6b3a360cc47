/*
 * Runs the button classes in a headless session and checks them from two sides: the reports that
 * reach a listener, and the quads of the last drawn picture. The fixture builds a small game
 * folder, makes it the current directory, boots the engine from it and keeps two texture handles
 * that tell button looks from caption glyphs. Tests add a button, set input, step and compare;
 * most loops kill their entities and step again so that cases don't mix. Pausing and resuming
 * matter throughout, since a resume is what clears a press that no release has ended. Later tests
 * cover fades, icons and locks, which live as separate entities that others may kill.
 */
#include "framework/gui/MyButtonEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;
using QLMPlatform::KEY_LBUTTON;

namespace fs = std::filesystem;

using Heard = std::vector<std::string>;

// Writes "name what" for every report, as a window's handlers would see them.
class CRecordingListener : public CButtonListener
{
public:
    void OnButtonPress(const std::string& name) override { heard.push_back(name + " press"); }
    void OnButtonRelease(const std::string& name) override { heard.push_back(name + " release"); }
    void OnButtonOver(const std::string& name) override { heard.push_back(name + " over"); }
    void OnButtonOut(const std::string& name) override { heard.push_back(name + " out"); }

    // A member of the fixture's listener, so it starts empty with each test. Frame() empties it
    // again before it steps.
    Heard heard;
};

// The left, top, right and bottom edges of a drawn quad, in screen pixels.
struct SBox
{
    float x1, y1, x2, y2;
};

// The session's folder doubles as the game folder: a resource script with the button texture
// (256 x 128) and its sprites, the caption font "Zombi_0" with one 8 x 10 glyph "?", which stands in
// for every character, and an English string table.
class MyButtonEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The paths below are relative, so the directory has to change before the first file is
        // written and stay changed while the engine loads.
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        // The numbers are chosen to expose mistakes. ButtonWhite starts at 16, 8 although its
        // looks are cut from 0, 0; Flat has no height to cut from; Star has its hot spot in the
        // middle and IconLock has none given.
        QLMTest::WriteTextFile("data/Resource/main.res",
                               "Texture Buttons { filename = \"data\\Texture\\buttons.png\" }\n"
                               "Sprite ButtonWhite { texture = Buttons rect = 16, 8, 200, 100 }\n"
                               "Sprite Flat { texture = Buttons rect = 0, 0, 40, 0 }\n"
                               "Sprite IconLock { texture = Buttons rect = 0, 0, 20, 30 }\n"
                               "Sprite Star { texture = Buttons rect = 0, 0, 40, 20 hotspot = 20, 10 }\n");
        QLMTest::WriteWhiteTexture("data/Texture/buttons.png", 256, 128);
        QLMTest::WriteWhiteTexture("data/Font/zombi_0.png", 16, 16);
        QLMTest::WriteTextFile("data/Font/zombi_0.fnt",
                               "[HGEFONT]\nBitmap=zombi_0.png\nChar=\"?\",0,0,8,10,0,0\n");
        QLMTest::WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nOK=\"Ok\"\nPERCENT=\"50%s\"\n");
        // The callback fills in the engine's settings before it boots: the script to load, and an
        // audio opener that yields no device.
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        // Quads carry their texture, so these two handles are enough to sort a picture into looks
        // and glyphs.
        m_ButtonTexture = Resources().GetTexture("Buttons");
        m_FontTexture = GetFontRegistry().GetFont("Zombi_0")->GetSprite('?')->GetTexture();
    }
    void TearDown() override
    {
        // The engine shuts down before the registry is emptied. The registry and the current
        // directory are shared by the whole process, so both are put back or the next test would
        // start with this one's fonts and folder.
        m_Session.Shutdown();
        GetFontRegistry().Clear();
        fs::current_path(m_OldCwd);
    }

    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // A button at (400, 300) with a 130 x 60 hit rectangle, as the windows make them.
    template <class TButton = CMyButtonEntity>
    TButton* Add(const std::string& name = "OK", const std::string& sprite = "ButtonWhite")
    {
        auto* button = new TButton(name, &m_Listener);
        button->SetSprites(sprite);
        button->SetLayer(10);
        // Size first, place second: the rectangle is then centred on the position and spans
        // 335..465 by 270..330. So (400, 300) hits the button and (100, 100) misses it.
        button->SetRect(0, 0, 130, 60);
        button->SetPosition(400, 300);
        Manager().AddEntity(button);
        return button;
    }
    // The reports of one more frame.
    Heard Frame()
    {
        m_Listener.heard.clear();
        m_Session.Step();
        return m_Listener.heard;
    }
    // The quads of the last picture drawn with the texture.
    std::vector<SQuad> QuadsOf(HTEXTURE tex)
    {
        std::vector<SQuad> quads;
        // The drawing order is kept, which lets tests take the first quad as the button's look and
        // the second as the icon on top of it.
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == tex)
                quads.push_back(quad);
        }
        return quads;
    }
    // Corners 0 and 2 lie opposite each other, so they give the edges of a quad that is not
    // rotated. For a turned button the result would not be its outline.
    static SBox BoxOf(const SQuad& quad) { return {quad.v[0].x, quad.v[0].y, quad.v[2].x, quad.v[2].y}; }
    std::string AppLog() const { return QLMTest::ReadFile(m_Session.Folder() + "app.log"); }

    QLMTest::CHeadlessSession m_Session;
    CRecordingListener m_Listener;
    HTEXTURE m_ButtonTexture = 0;
    HTEXTURE m_FontTexture = 0;
    fs::path m_OldCwd;
};

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search goes on one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(MyButtonEntityTest, LooksAreCutFromTheTexturesTopLeftAndSizedByState)
{
    struct SCase
    {
        const char* state;
        float scaleX, scaleY;
        bool press;
        float mouseX, mouseY; // where the mouse ends up
        int looks;
        SBox look;
        float v1, v2; // texture rows of the look, of 128
        float glyphW, glyphH;
    };
    const SCase cases[] = {
        {"at rest", 1, 1, false, 100, 100, 1, {300, 275, 500, 325}, 0, 50, 8, 10},
        {"hovered", 1, 1, false, 400, 300, 1, {298, 274, 502, 326}, 50, 100, 8.4f, 10.5f},
        {"pressed", 1, 1, true, 400, 300, 1, {302, 276, 498, 324}, 50, 100, 7.6f, 9.5f},
        {"pressed, mouse gone", 1, 1, true, 100, 100, 1, {302, 276, 498, 324}, 50, 100, 7.6f, 9.5f},
        {"hovered at scale 2", 2, 2, false, 400, 300, 1, {196, 248, 604, 352}, 50, 100, 8.8f, 11},
        {"squeezed to no height", 1, 0, false, 100, 100, 0, {}, 0, 0, 8, 10},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        CMyButtonEntity* button = Add();
        button->SetLabel("OK");
        button->SetScaleX(c.scaleX);
        button->SetScaleY(c.scaleY);
        // Each case begins on the button, so that a press lands and a case ending at rest has to
        // shrink back from the hovered size.
        m_Session.MoveMouse(400, 300);
        m_Session.Step();
        if (c.press)
            m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        m_Session.MoveMouse(c.mouseX, c.mouseY);
        m_Session.Step();

        const std::vector<SQuad> looks = QuadsOf(m_ButtonTexture);
        // Stops the test on a wrong count, before looks[0] is read.
        ASSERT_EQ(looks.size(), static_cast<std::size_t>(c.looks));
        if (c.looks)
        {
            const SBox box = BoxOf(looks[0]);
            EXPECT_NEAR(box.x1, c.look.x1, 1e-3f);
            EXPECT_NEAR(box.y1, c.look.y1, 1e-3f);
            EXPECT_NEAR(box.x2, c.look.x2, 1e-3f);
            EXPECT_NEAR(box.y2, c.look.y2, 1e-3f);
            EXPECT_FLOAT_EQ(looks[0].v[0].tx, 0.0f);
            EXPECT_FLOAT_EQ(looks[0].v[2].tx, 200.0f / 256);
            EXPECT_FLOAT_EQ(looks[0].v[0].ty, c.v1 / 128);
            EXPECT_FLOAT_EQ(looks[0].v[2].ty, c.v2 / 128);
        }
        const std::vector<SQuad> glyphs = QuadsOf(m_FontTexture);
        ASSERT_EQ(glyphs.size(), 2u);
        const SBox glyph = BoxOf(glyphs[0]);
        EXPECT_NEAR(glyph.x2 - glyph.x1, c.glyphW, 1e-3f);
        EXPECT_NEAR(glyph.y2 - glyph.y1, c.glyphH, 1e-3f);

        m_Session.Release(KEY_LBUTTON);
        button->Kill();
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, CaptionIsCentredOnTheButtonAboveTheHalfFontHeightPlusItsOffset)
{
    struct SCase
    {
        float offsetX, offsetY;
        float left, top; // of the first glyph; the caption "Ok" is 16 pixels wide, the font 10 high
    };
    // The caption starts at 400 - 16 / 2 = 392 and 300 - 10 / 2 = 295. The offsets are then added:
    // 392 - 2 = 390 and 295 + 8 = 303.
    const SCase cases[] = {{0, 0, 392, 295}, {-2, 8, 390, 303}};
    for (const SCase& c : cases)
    {
        CMyButtonEntity* button = Add();
        button->SetLabel("OK");
        button->m_fCaptionX = c.offsetX;
        button->m_fCaptionY = c.offsetY;
        m_Session.Step();
        const std::vector<SQuad> glyphs = QuadsOf(m_FontTexture);
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(glyphs[0].v[0].x, c.left) << c.offsetX;
        EXPECT_FLOAT_EQ(glyphs[0].v[0].y, c.top) << c.offsetY;
        button->Kill();
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, CaptionNeedsAKnownKeyAndFontWhileTheLooksDrawRegardless)
{
    // The same font file under a second name gets a texture of its own, so the glyph counts show
    // which of the two fonts drew the caption.
    GetFontRegistry().AddFont("Small", "data\\Font\\zombi_0.fnt");
    const HTEXTURE smallTexture = GetFontRegistry().GetFont("Small")->GetSprite('?')->GetTexture();
    struct SCase
    {
        const char* label;
        const char* font; // null: the default font
        std::size_t glyphs;
        std::size_t smallGlyphs;
    };
    const SCase cases[] = {
        {"OK", nullptr, 2, 0},
        {"OK", "Small", 0, 2},
        {"OK", "NoSuchFont", 0, 0},
        {"NO_SUCH_KEY", nullptr, 0, 0},
        {"", nullptr, 0, 0},
        // A table text is drawn as it stands, never read as a format.
        {"PERCENT", nullptr, 4, 0},
    };
    for (const SCase& c : cases)
    {
        CMyButtonEntity* button = Add();
        button->SetLabel(c.label);
        if (c.font)
            button->SetFont(c.font);
        m_Session.Step();
        // A null font is replaced in the message because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(QuadsOf(m_ButtonTexture).size(), 1u) << c.label << " " << (c.font ? c.font : "");
        EXPECT_EQ(QuadsOf(m_FontTexture).size(), c.glyphs) << c.label << " " << (c.font ? c.font : "");
        EXPECT_EQ(QuadsOf(smallTexture).size(), c.smallGlyphs) << c.label << " " << (c.font ? c.font : "");
        button->Kill();
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, LooksTakeTheTintWithTheWorldAlphaAndTheSharedFontIsPutBack)
{
    struct SCase
    {
        float parentAlpha, ownAlpha;
        std::uint32_t look, caption;
    };
    // The caption is in the dark ink on the light green tint.
    const SCase cases[] = {
        {1.0f, 1.0f, 0xFFB0DE18, 0xFF2A1606},
        {0.5f, 1.0f, 0x7FB0DE18, 0x7F2A1606},
        // Alpha is public and may be written past 1: the byte stays full instead of overflowing.
        {1.0f, 2.0f, 0xFFB0DE18, 0xFF2A1606},
    };
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    for (const SCase& c : cases)
    {
        auto* window = new CEntity();
        window->SetAlpha(c.parentAlpha);
        Manager().AddEntity(window);
        CMyButtonEntity* button = Add();
        button->SetParent(window);
        button->m_fAlpha = c.ownAlpha;
        // The tint's own alpha byte, 0x10, does not reach the picture. The world alpha takes its
        // place.
        button->m_nColor = 0x10B0DE18;
        button->SetLabel("OK");
        // Turning and hovering make the button change both the rotation and the scale of the font,
        // which others share. Without these two the checks for 1 and 0 below would prove nothing.
        button->SetAngle(0.3f);
        m_Session.MoveMouse(400, 300);
        m_Session.Step(2);
        ASSERT_TRUE(button->IsHovered());
        const std::vector<SQuad> looks = QuadsOf(m_ButtonTexture);
        ASSERT_EQ(looks.size(), 1u);
        for (const SVertex& v : looks[0].v)
            EXPECT_EQ(v.col, c.look) << c.parentAlpha << " " << c.ownAlpha;
        const std::vector<SQuad> glyphs = QuadsOf(m_FontTexture);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs[0].v[0].col, c.caption) << c.parentAlpha << " " << c.ownAlpha;
        EXPECT_EQ(font->GetScale(), 1.0f);
        EXPECT_EQ(font->GetRotation(), 0.0f);
        // The button goes with its window. If it stayed, the next case would find two looks
        // instead of one.
        window->Kill();
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, ClickReportsOnePressAndNoReleaseWhereverTheMouseIsLetGo)
{
    CMyButtonEntity* button = Add();
    m_Session.MoveMouse(400, 300);
    // This frame takes the new button in, so the mouse already lying on it is reported one frame
    // later.
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_EQ(Frame(), (Heard{"OK over"}));
    EXPECT_TRUE(button->IsHovered());
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"OK press"}));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(Frame(), Heard{});
    m_Session.Release(KEY_LBUTTON);
    // The listener would record a release, so the empty list shows that the button keeps it to
    // itself and just drops its pressed state.
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_FALSE(button->IsPressed());

    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"OK press"}));
    m_Session.MoveMouse(100, 100);
    EXPECT_EQ(Frame(), (Heard{"OK out"}));
    // The press outlives the hover: moving off the button ends the one but not the other.
    EXPECT_TRUE(button->IsPressed());
    EXPECT_FALSE(button->IsHovered());
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(MyButtonEntityTest, EveryHotkeyGoingDownPressesTheButtonUnlessItIsPaused)
{
    struct SCase
    {
        const char* what;
        std::vector<int> hotkeys;
        std::vector<int> keys; // go down together and stay held for three frames
        bool pausedWindow;
        Heard heard;
    };
    const SCase cases[] = {
        {"one hotkey", {KEY_ENTER}, {KEY_ENTER}, false, {"OK press"}},
        {"two hotkeys in one frame",
         {KEY_ENTER, KEY_ESCAPE},
         {KEY_ESCAPE, KEY_ENTER},
         false,
         {"OK press", "OK press"}},
        {"another key", {KEY_ENTER}, {KEY_ESCAPE}, false, {}},
        {"paused through the window", {KEY_ENTER}, {KEY_ENTER}, true, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = new CEntity();
        Manager().AddEntity(window);
        CMyButtonEntity* button = Add();
        button->SetParent(window);
        button->m_Hotkeys = c.hotkeys;
        // The mouse is kept away so that a press can come from a hotkey alone.
        m_Session.MoveMouse(100, 100);
        m_Session.Step();
        // The pause is set on the window and has to reach the button through its parent.
        if (c.pausedWindow)
            window->Pause();
        for (int key : c.keys)
            m_Session.Press(key);
        Heard heard = Frame();
        // The keys are still down in this second frame. A button that reacted to held keys would
        // add more presses here.
        for (const std::string& more : Frame())
            heard.push_back(more);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(button->IsPressed(), !c.heard.empty());
        for (int key : c.keys)
            m_Session.Release(key);
        window->Kill();
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, HotkeyPressStaysPressedUntilTheButtonIsResumed)
{
    CMyButtonEntity* button = Add();
    button->m_Hotkeys = {KEY_ENTER};
    m_Session.Step();
    m_Session.Tap(KEY_ENTER);
    m_Session.Step(3);
    // The key is long up again, but a hotkey press has no mouse release to end it. The look stays
    // shrunk at 302 until Resume() clears the press, then returns to 300.
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(BoxOf(QuadsOf(m_ButtonTexture).at(0)).x1, 302.0f);
    button->Pause();
    button->Resume();
    EXPECT_FALSE(button->IsPressed());
    m_Session.Step();
    EXPECT_EQ(BoxOf(QuadsOf(m_ButtonTexture).at(0)).x1, 300.0f);
}

// Paused, a button ignores the mouse but for a release, which lets go of its press: it may be the
// release of the very click whose press opened the window that paused it.
TEST_F(MyButtonEntityTest, PausedButtonIgnoresTheMouseButAReleaseAndResumeClearsOnlyThePress)
{
    CMyButtonEntity* button = Add();
    m_Session.MoveMouse(400, 300);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    ASSERT_TRUE(button->IsHovered());
    ASSERT_TRUE(button->IsPressed());
    m_Listener.heard.clear();

    button->Pause();
    // The handlers are called directly, so the button's own handling while paused is tested
    // without running a frame. The order matters: the out and the press are ignored while it is
    // still hovered and pressed, then the release lets go, and a further press is refused.
    button->OnMouseOver(false);
    button->OnLeftButton(true);
    EXPECT_EQ(m_Listener.heard, Heard{});
    EXPECT_TRUE(button->IsHovered());
    EXPECT_TRUE(button->IsPressed());
    button->OnLeftButton(false);
    EXPECT_EQ(m_Listener.heard, Heard{});
    EXPECT_FALSE(button->IsPressed()) << "let go";
    button->OnLeftButton(true);
    EXPECT_FALSE(button->IsPressed()) << "no new press";

    // Pressed again awake, then paused: waking lets go of the press and keeps the hover.
    button->Resume();
    button->OnLeftButton(true);
    ASSERT_TRUE(button->IsPressed());
    button->Pause();
    button->Resume();
    EXPECT_TRUE(button->IsHovered());
    EXPECT_FALSE(button->IsPressed());
}

// A menu button that opens a window is paused under it with the mouse still on it: it must not
// stay enlarged there, and it grows again once it wakes with the mouse on it.
TEST_F(MyButtonEntityTest, AButtonPausedUnderTheMouseIsDrawnAtRestUntilItWakes)
{
    CMyButtonEntity* button = Add();
    m_Session.MoveMouse(400, 300);
    m_Session.Step(2);
    // The left edge tells the state: 298 is hovered and 300 at rest. The hover flag itself
    // survives a pause, so waking needs no new over report to enlarge the button again.
    ASSERT_EQ(BoxOf(QuadsOf(m_ButtonTexture).at(0)).x1, 298.0f);

    button->Pause();
    m_Session.Step();
    EXPECT_EQ(BoxOf(QuadsOf(m_ButtonTexture).at(0)).x1, 300.0f);

    button->Resume();
    m_Session.Step();
    EXPECT_EQ(BoxOf(QuadsOf(m_ButtonTexture).at(0)).x1, 298.0f);
}

TEST_F(MyButtonEntityTest, ButtonWithoutListenerStillFollowsTheMouse)
{
    // A null listener is allowed. The button has to keep its own hover and press state without
    // anyone to report to.
    auto* button = new CMyButtonEntity("Lonely", nullptr);
    button->SetSprites("ButtonWhite");
    // No position is set, so the rectangle stays where it is given, 350..450 by 250..350, with the
    // mouse in its middle.
    button->SetRect(350, 250, 100, 100);
    Manager().AddEntity(button);
    m_Session.MoveMouse(400, 300);
    m_Session.Step(2);
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    EXPECT_TRUE(button->IsHovered());
    EXPECT_TRUE(button->IsPressed());
}

TEST_F(MyButtonEntityTest, UnknownOrEmptySpriteDrawsNothingLogsOnceAndStillTakesTheMouse)
{
    // The first name is not in the script and the second has a height of 0. Either way there are
    // no looks, and then the caption is left out as well, unlike with a button scaled to no
    // height.
    for (const char* sprite : {"Missing", "Flat"})
    {
        CMyButtonEntity* button = Add("Ghost", sprite);
        button->SetLabel("OK");
        m_Session.MoveMouse(400, 300);
        m_Session.Step(3);
        EXPECT_TRUE(m_Session.Core().GetQuads().empty()) << sprite;
        m_Session.Press(KEY_LBUTTON);
        EXPECT_EQ(Frame(), (Heard{"Ghost press"})) << sprite;
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
        // The button has lived through several frames by now, so a message written while drawing
        // would show up more than once. The sprite's name in the text keeps the two cases apart.
        EXPECT_EQ(CountOf(AppLog(), "Button 'Ghost' cannot cut its looks from the sprite '" +
                                        std::string(sprite) + "'"),
                  1u)
            << AppLog();
        button->Kill();
        m_Session.MoveMouse(100, 100);
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, SetSpritesWithAnUnknownNameDropsTheEarlierLooks)
{
    CMyButtonEntity* button = Add();
    m_Session.Step();
    ASSERT_EQ(QuadsOf(m_ButtonTexture).size(), 1u);
    // A failed change does not keep the old picture: the button goes blank instead of showing
    // looks that no longer match its name.
    button->SetSprites("Missing");
    m_Session.Step();
    EXPECT_TRUE(QuadsOf(m_ButtonTexture).empty());
}

TEST_F(MyButtonEntityTest, FadeOutDuringAFadeInStartsFromTheCurrentAlphaAndEndsKilled)
{
    CMyButtonEntity* button = Add();
    button->SetAlpha(0.0f);
    button->FadeIn();
    CEntity* fadeIn = button->GetFadeEffector();
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_EQ(fadeIn->m_pParent, button);
    // One frame takes the effector in and the other 25, at 0.01 s each, cover 0.25 of the 0.5 s
    // fade, so alpha is near 0.5. The tolerance of 0.03 allows for a frame more or less.
    m_Session.Advance(0.26f);
    const float reached = button->m_fAlpha;
    EXPECT_NEAR(reached, 0.5f, 0.03f);

    button->FadeOut();
    // No frame has run since FadeOut(), so the replaced effector is marked dead but can still be
    // read.
    EXPECT_TRUE(fadeIn->m_bDead);
    auto* fadeOut = dynamic_cast<CAnimationEffector*>(button->GetFadeEffector());
    ASSERT_NE(fadeOut, nullptr);
    ASSERT_NE(fadeOut, fadeIn);
    // The new track starts at the alpha already reached. Starting from 1 would make the button
    // flash before it fades.
    EXPECT_EQ(fadeOut->FindKey(CAnimationEffector::TRACK_ALPHA, 0.0f)->m_fValue, reached);
    EXPECT_EQ(fadeOut->FindKey(CAnimationEffector::TRACK_ALPHA, 0.5f)->m_fValue, 0.0f);
    EXPECT_EQ(button->m_fAlpha, reached);

    // One frame takes the effector in, then it runs its half second at 0.01 s a frame.
    int frames = 0;
    // A finished effector pauses itself. The limit of 100 frames keeps a fade that does not end
    // from hanging the test.
    while (!fadeOut->m_bPaused && frames < 100)
    {
        m_Session.Step();
        ++frames;
    }
    EXPECT_GE(frames, 51);
    EXPECT_LE(frames, 53);
    EXPECT_EQ(button->m_fAlpha, 0.0f);
    // The button drops the finished effector one frame later, when it finds it paused. Until then
    // the pointer is still handed out.
    EXPECT_EQ(button->GetFadeEffector(), fadeOut);
    m_Session.Step();
    EXPECT_EQ(button->GetFadeEffector(), nullptr);
    EXPECT_TRUE(fadeOut->m_bDead);
    m_Session.Step();
    // The fade out ends the effector, not the button, which lives on with alpha 0.
    EXPECT_FALSE(button->m_bDead);
}

TEST_F(MyButtonEntityTest, FadeEffectorKilledByOthersIsForgottenNotTouched)
{
    CMyButtonEntity* button = Add();
    button->FadeOut();
    m_Session.Step(2);
    Manager().KillEntity(button->GetFadeEffector());
    // Two frames give the manager time to remove the killed effector. The button must have let go
    // of its pointer by then, since the next fade has to start without touching the old one.
    m_Session.Step(2);
    EXPECT_EQ(button->GetFadeEffector(), nullptr);
    button->FadeIn();
    EXPECT_NE(button->GetFadeEffector(), nullptr);
    m_Session.Step();
}

TEST_F(MyButtonEntityTest, RemoveKillsTheButtonWithItsDescendants)
{
    CMyButtonEntity* button = Add();
    auto* child = new CEntity();
    auto* grandchild = new CEntity();
    child->SetParent(button);
    grandchild->SetParent(child);
    Manager().AddEntity(child);
    Manager().AddEntity(grandchild);
    m_Session.Step();
    // The whole branch is marked dead at once, down to the grandchild. The flags are read before
    // another step, while the entities still exist.
    button->Remove();
    EXPECT_TRUE(button->m_bDead);
    EXPECT_TRUE(child->m_bDead);
    EXPECT_TRUE(grandchild->m_bDead);
}

TEST_F(MyButtonEntityTest, IconIsDrawnAtHalfSizeGrowingAndShrinkingWithTheButtonNotWithItsScale)
{
    struct SCase
    {
        const char* state;
        float mouseX;
        bool press;
        float width, height; // of the 40 x 20 icon
    };
    // Half of 40 x 20 is 20 x 10. Hovering gives 20 * 1.05 = 21 and pressing 20 * 0.95 = 19; the
    // button's scale of 2 would double these if it reached the icon.
    const SCase cases[] = {
        {"at rest", 100, false, 20, 10},
        {"hovered", 400, false, 21, 10.5f},
        {"pressed", 400, true, 19, 9.5f},
    };
    const HTEXTURE buttons = m_ButtonTexture;
    for (const SCase& c : cases)
    {
        auto* button = Add<CButtonIconEntity>("Dagger");
        button->SetIcon(Resources().GetSprite("Star"));
        button->SetScale(2.0f);
        m_Session.MoveMouse(c.mouseX, 300);
        m_Session.Step(2);
        if (c.press)
            m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        // The button's look first, then the icon.
        const std::vector<SQuad> quads = QuadsOf(buttons);
        // Look and icon share one texture, so the count and the order are what tell them apart.
        ASSERT_EQ(quads.size(), 2u) << c.state;
        const SBox icon = BoxOf(quads[1]);
        EXPECT_NEAR(icon.x2 - icon.x1, c.width, 1e-3f) << c.state;
        EXPECT_NEAR(icon.y2 - icon.y1, c.height, 1e-3f) << c.state;
        EXPECT_NEAR((icon.x1 + icon.x2) / 2, 400.0f, 1e-3f) << c.state;
        m_Session.Release(KEY_LBUTTON);
        button->Kill();
        m_Session.Step();
    }
}

TEST_F(MyButtonEntityTest, PressedIconButtonStaysPressedAndDeafToHoverUntilResumed)
{
    auto* button = Add<CButtonIconEntity>("Dagger");
    m_Session.Step();
    m_Session.MoveMouse(400, 300);
    EXPECT_EQ(Frame(), (Heard{"Dagger over"}));
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"Dagger press"}));
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), Heard{});
    // Unlike the plain button, this kind stays pressed when the mouse button goes up. While
    // pressed it also ignores the mouse leaving, so it still counts as hovered at (100, 100).
    EXPECT_TRUE(button->IsPressed());
    m_Session.MoveMouse(100, 100);
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_TRUE(button->IsHovered());

    button->Pause();
    button->Resume();
    EXPECT_FALSE(button->IsPressed());
    // The out report is delivered by hand. The last Frame() left the list empty, so this is the
    // single entry in it.
    button->OnMouseOver(false);
    EXPECT_EQ(m_Listener.heard, (Heard{"Dagger out"}));
}

TEST_F(MyButtonEntityTest, LockedMiniGameButtonIgnoresHoverClicksAndHotkeysUntilUnlocked)
{
    auto* button = Add<CButtonMiniGameEntity>("Puzzle");
    button->m_Hotkeys = {KEY_ENTER};
    EXPECT_FALSE(button->IsLocked());
    // The vector is the icon's offset from the button: 400 + 10 = 410 and 300 - 20 = 280. At 0.7
    // the 20 x 30 icon measures 14 x 21.
    button->Lock(CVector(10, -20));
    EXPECT_TRUE(button->IsLocked());
    m_Session.MoveMouse(400, 300);
    EXPECT_EQ(Frame(), Heard{});
    m_Session.Press(KEY_LBUTTON);
    m_Session.Press(KEY_ENTER);
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_FALSE(button->IsHovered());
    EXPECT_FALSE(button->IsPressed());
    // Both keys go up while the button is locked, so that the later press of Enter counts as going
    // down anew.
    m_Session.Release(KEY_LBUTTON);
    m_Session.Release(KEY_ENTER);
    m_Session.Step();

    // The lock: "IconLock" (20 x 30, hot spot at its corner) at 0.7 over the button's look.
    const std::vector<SQuad> quads = QuadsOf(m_ButtonTexture);
    ASSERT_EQ(quads.size(), 2u);
    const SBox lock = BoxOf(quads[1]);
    EXPECT_NEAR(lock.x1, 410.0f, 1e-3f);
    EXPECT_NEAR(lock.y1, 280.0f, 1e-3f);
    EXPECT_NEAR(lock.x2 - lock.x1, 14.0f, 1e-3f);
    EXPECT_NEAR(lock.y2 - lock.y1, 21.0f, 1e-3f);

    button->Unlock();
    EXPECT_FALSE(button->IsLocked());
    // The mouse was on the button throughout the lock and its over went unheard. Leaving and
    // coming back produces a new one.
    m_Session.MoveMouse(100, 100);
    m_Session.Step();
    m_Session.MoveMouse(400, 300);
    EXPECT_EQ(Frame(), (Heard{"Puzzle over"}));
    m_Session.Press(KEY_ENTER);
    EXPECT_EQ(Frame(), (Heard{"Puzzle press"}));
    EXPECT_EQ(QuadsOf(m_ButtonTexture).size(), 1u);
}

TEST_F(MyButtonEntityTest, LockingAgainReplacesTheLockIcon)
{
    auto* button = Add<CButtonMiniGameEntity>("Puzzle");
    button->Lock(CVector(0, 0));
    m_Session.Step();
    button->Lock(CVector(30, 0));
    // The extra frame lets the first icon disappear, so that the picture and the list of children
    // hold the second alone, at 400 + 30 = 430.
    m_Session.Step(2);
    const std::vector<SQuad> quads = QuadsOf(m_ButtonTexture);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].v[0].x, 430.0f, 1e-3f);
    ASSERT_EQ(button->m_Children.size(), 1u);
    EXPECT_EQ(dynamic_cast<CSpriteEntity*>(button->m_Children.front())->GetScaleX(), 0.7f);
}

TEST_F(MyButtonEntityTest, LockIconKilledByOthersIsForgottenNotTouched)
{
    auto* button = Add<CButtonMiniGameEntity>("Puzzle");
    button->Lock(CVector(0, 0));
    m_Session.Step();
    // The icon is an ordinary child entity and can be killed without the button's knowledge. The
    // lock stands and falls with it, so the button is then unlocked.
    button->m_Children.front()->Kill();
    m_Session.Step(2);
    EXPECT_FALSE(button->IsLocked());
    // Unlock() is called with no icon left to remove, and the button must react to the mouse as
    // usual afterwards.
    button->Unlock();
    m_Session.Press(KEY_LBUTTON);
    m_Session.MoveMouse(400, 300);
    // Both inputs were set before this one frame, and the hover is reported ahead of the press.
    EXPECT_EQ(Frame(), (Heard{"Puzzle over", "Puzzle press"}));
}

} // namespace
