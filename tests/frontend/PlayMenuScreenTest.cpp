#include "frontend/PlayMenuScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::CORE_DONTSUSPEND;
using QLMPlatform::KEY_ESCAPE;
using QLMPlatform::KEY_LBUTTON;

namespace fs = std::filesystem;

// Long enough for the menu's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;

// Stands in for the island screen below the menu and counts how often it lost and regained the
// top of the screen stack.
class CIslandStandIn : public CScreenEntity
{
public:
    void OnActivate() override { ++m_nActivations; }
    void OnDeactivate() override { ++m_nDeactivations; }

    int m_nActivations = 0;
    int m_nDeactivations = 0;
};

struct SBox
{
    // Two opposite corners, left-top then right-bottom, which ExpectBox compares with corners 0
    // and 2 of a quad.
    float x1, y1, x2, y2;
};

// The session's folder doubles as the game folder: the button looks and the menu's panel (in the
// menu's resource group) on white textures of their own, the font "Zombi_0" with one 8 x 10 glyph
// that stands in for every character, and the stand-in island on the screen stack. Frames are an
// eighth of a second.
class PlayMenuScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resource paths are relative, so the process has to stand in the session's folder;
        // the old folder is kept for TearDown to return to.
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        // The panel's hotspot is the middle of its 240 x 340 rect: drawn at (400, 250) it covers
        // 280 to 520 across and 80 to 420 down, the box the first test expects.
        QLMTest::WriteTextFile("data/Resource/main.res",
                               "Texture Looks { filename = \"data\\Texture\\looks.png\" }\n"
                               "Texture Panel { filename = \"data\\Texture\\panel.png\" resgroup = 205 }\n"
                               "Sprite ButtonWhite { texture = Looks rect = 0, 0, 136, 120 }\n"
                               "Sprite WindowMenuGame { texture = Panel rect = 0, 0, 240, 340 "
                               "hotspot = 120, 170 resgroup = 205 }\n");
        QLMTest::WriteWhiteTexture("data/Texture/looks.png", 64, 64);
        QLMTest::WriteWhiteTexture("data/Texture/panel.png", 64, 64);
        QLMTest::WriteWhiteTexture("data/Font/zombi_0.png", 16, 16);
        QLMTest::WriteTextFile("data/Font/zombi_0.fnt",
                               "[HGEFONT]\nBitmap=zombi_0.png\nChar=\"?\",0,0,8,10,0,0\n");
        QLMTest::WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nRESUME=\"back\"\n");
        m_Session.SetDt(0.125f);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        m_pIsland = new CIslandStandIn();
        Manager().AddEntity(m_pIsland);
        Manager().PushScreen(m_pIsland);
        m_pIsland->m_nActivations = 0;
        m_Session.Step();
    }
    void TearDown() override
    {
        // The engine goes down first, while its fonts and working folder are still in place.
        m_Session.Shutdown();
        // The font registry is reached through a free function, not through the session, so the
        // font added in SetUp is taken out by hand.
        GetFontRegistry().Clear();
        fs::current_path(m_OldCwd);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    // As the island screen opens it.
    CPlayMenuScreen* OpenMenu()
    {
        // The test only adds the menu as an entity and does not push it; reaching the top of the
        // stack is the menu's own doing, which the first test checks.
        auto* menu = new CPlayMenuScreen("MENU");
        menu->SetLayer(45);
        Manager().AddEntity(menu);
        return menu;
    }
    bool IsPanelMade()
    {
        // A sprite name without a descriptor counts as not made, so a false result alone does not
        // prove that the group was unloaded.
        const ResDesc* desc = Resources().FindDescriptor(RES_SPRITE, "WindowMenuGame");
        return desc && desc->IsMade();
    }
    std::vector<SQuad> QuadsOf(const std::string& sprite)
    {
        return m_Session.QuadsOf(Resources().GetSprite(sprite)->GetTexture());
    }
    static void ExpectBox(const SQuad& quad, const SBox& expected)
    {
        EXPECT_NEAR(quad.v[0].x, expected.x1, 1e-2f);
        EXPECT_NEAR(quad.v[0].y, expected.y1, 1e-2f);
        EXPECT_NEAR(quad.v[2].x, expected.x2, 1e-2f);
        EXPECT_NEAR(quad.v[2].y, expected.y2, 1e-2f);
    }

    QLMTest::CHeadlessSession m_Session;
    fs::path m_OldCwd;
    CIslandStandIn* m_pIsland = nullptr;
};

TEST_F(PlayMenuScreenTest, MenuOpensOnTheStackAndShowsItsPanelWithItsFourButtons)
{
    CPlayMenuScreen* menu = OpenMenu();
    EXPECT_EQ(menu->GetName(), "MENU");
    EXPECT_EQ(Manager().GetScreenStack().back(), menu);
    EXPECT_EQ(m_pIsland->m_nDeactivations, 1);
    EXPECT_TRUE(IsPanelMade()) << "the menu's group is loaded as it opens";
    EXPECT_FLOAT_EQ(menu->GetWorldAlpha(), 0.2f);

    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(menu->GetWorldAlpha(), 1.0f);
    const std::vector<SQuad> panels = QuadsOf("WindowMenuGame");
    ASSERT_EQ(panels.size(), 1u) << "the window draws the panel, the menu itself nothing";
    ExpectBox(panels[0], {280, 80, 520, 420});
    std::vector<SQuad> looks = QuadsOf("ButtonWhite");
    ASSERT_EQ(looks.size(), 4u) << "continue, options, help and exit";
    // The order in which the buttons are drawn does not matter here: sorting by top edge lines
    // them up with the tints, read from top to bottom.
    std::sort(looks.begin(), looks.end(), [](const SQuad& a, const SQuad& b) { return a.v[0].y < b.v[0].y; });
    const std::uint32_t tints[] = {0xFFFF7200u, 0xFF8D70BFu, 0xFFB0DE18u, 0xFFBF4899u};
    for (std::size_t i = 0; i < looks.size(); ++i)
    {
        // The tops are 115, 185, 255 and 325, so each button is 60 high with a gap of 10 below it.
        const float top = 115.0f + 70.0f * static_cast<float>(i);
        ExpectBox(looks[i], {332, top, 468, top + 60});
        EXPECT_EQ(looks[i].v[0].col, tints[i]);
    }
    // "back" at 0.57 on the button.
    const std::vector<SQuad> caption =
        m_Session.QuadsOf(GetFontRegistry().GetFont("Zombi_0")->GetSprite('?')->GetTexture());
    // One quad for each letter of "back", all with the same glyph. RESUME is the only entry in the
    // string table, and no other caption adds quads.
    ASSERT_EQ(caption.size(), 4u);
    // Four glyphs of 8 units at 0.57 are 18.24 wide; centred on x = 400 they would start at
    // 390.88, and the expected start lies 2 units left of that.
    EXPECT_NEAR(caption[0].v[0].x, 388.88f, 1.0f);
}

TEST_F(PlayMenuScreenTest, ContinueGivesTheTopBackToTheIslandAtOnceAndTheMenuFadesOut)
{
    struct SCase
    {
        const char* how;
        bool click;
    };
    const SCase cases[] = {{"Esc", false}, {"a click on the button", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        m_pIsland->m_nActivations = 0;
        CPlayMenuScreen* menu = OpenMenu();
        // The menu is deleted during this case, so its end is asked of the reference; the raw
        // pointer is read only while the menu is still fading.
        const CEntityRef heldMenu(menu);
        m_Session.Advance(kSettled);
        // Counted with the menu fully open. The 6 subtracted below are the menu, its window and
        // the four buttons.
        const std::size_t held = Manager().GetEntities().size();
        if (c.click)
        {
            // The middle of the topmost button, which spans 332 to 468 and 115 to 175. A frame
            // passes before the press so that the button can notice the pointer.
            m_Session.MoveMouse(400, 145);
            m_Session.Step();
        }
        m_Session.Press(c.click ? KEY_LBUTTON : KEY_ESCAPE);
        m_Session.Step();
        EXPECT_FALSE(m_Session.IsOnStack(heldMenu));
        EXPECT_EQ(m_pIsland->m_nActivations, 1) << "the island goes on while the menu fades out";
        EXPECT_TRUE(menu->m_bClosing);
        // Released before the next case, which would otherwise start with the input still held.
        m_Session.Release(c.click ? KEY_LBUTTON : KEY_ESCAPE);

        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(heldMenu));
        EXPECT_EQ(Manager().GetEntities().size(), held - 6) << "the window and its buttons go with it";
        EXPECT_FALSE(IsPanelMade()) << "the menu's group goes with it";
        EXPECT_EQ(m_pIsland->m_nActivations, 1);
    }
}

TEST_F(PlayMenuScreenTest, MenuLetsTheProgramSuspendAgainOnceFullyShown)
{
    m_Session.Core().System_SetState(CORE_DONTSUSPEND, true);
    CPlayMenuScreen* menu = OpenMenu();
    // Two frames are a quarter of a second, which leaves the fade-in unfinished, so the flag set
    // above must still be on.
    m_Session.Step(2);
    ASSERT_LT(menu->GetWorldAlpha(), 1.0f);
    EXPECT_TRUE(m_Session.Core().System_GetState(CORE_DONTSUSPEND));
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Core().System_GetState(CORE_DONTSUSPEND));
}

TEST_F(PlayMenuScreenTest, MenuIgnoresEscWhileAWindowOpenedFromItIsOnTop)
{
    CPlayMenuScreen* menu = OpenMenu();
    const CEntityRef held(menu);
    m_Session.Advance(kSettled);
    auto* options = new CIslandStandIn();
    Manager().AddEntity(options);
    Manager().PushScreen(options);
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_FALSE(menu->m_bClosing);
    EXPECT_TRUE(m_Session.IsOnStack(held));

    // This takes the window off the stack without killing it, which makes the menu the top again;
    // the same key now has to close it.
    Manager().RemoveScreen(options);
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_TRUE(menu->m_bClosing);
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pIsland);
}

} // namespace
