#include "minigames/sprout/StartSproutScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "kit/FontRegistry.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "minigames/frame/FieldScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/sprout/SproutScreen.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

namespace fs = std::filesystem;

constexpr int kSproutGroup = 113;
// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
constexpr float kPlayX = 70.0f, kBackX = 270.0f, kButtonY = 45.0f;
constexpr float kFlowerSize = 40.0f, kStalkWidth = 12.0f;

// Levels 0 to 6 make the first bed (stalks down to y 500), 7 and 8 the second (down to 490).
struct SFlower
{
    float x, y;
    float stalk;
};
constexpr SFlower kFlowers[] = {{80, 320, 180},  {160, 330, 170}, {240, 320, 180},
                                {320, 330, 170}, {400, 320, 180}, {480, 330, 170},
                                {560, 320, 180}, {640, 300, 190}, {720, 300, 190}};
constexpr int kFlowerCount = static_cast<int>(std::size(kFlowers));
constexpr int kLast = kFlowerCount - 1;

GameDataManager& Data()
{
    return GetGameDataManager();
}

SLevelProgress& Progress()
{
    return *Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_SPROUT);
}

const CStalk* StalkOf(const CFlowerIcon& icon)
{
    for (CEntity* child : icon.m_Children)
    {
        if (auto* stalk = dynamic_cast<CStalk*>(child))
            return stalk;
    }
    return nullptr;
}

// The icon's pollen still emitting, or null.
const CParticleSystem* RunningPollen(const CFlowerIcon& icon)
{
    for (CEntity* child : icon.m_Children)
    {
        auto* pollen = dynamic_cast<CParticleEntity*>(child);
        if (pollen && pollen->GetSystem() && !pollen->GetSystem()->IsStopped())
            return pollen->GetSystem();
    }
    return nullptr;
}

int ShedPollen(const CFlowerIcon& icon)
{
    int alive = 0;
    for (CEntity* child : icon.m_Children)
    {
        if (auto* pollen = dynamic_cast<CParticleEntity*>(child); pollen && pollen->GetSystem())
            alive += pollen->GetSystem()->GetParticlesAlive();
    }
    return alive;
}

// The session's folder doubles as the game folder: white pictures for the meadow, its flowers,
// stalk, grass, butterfly, pollen and the windows, a font, a tiny string table, the button sounds
// and a level list of nine flowers over two beds. No starting island, so the
// island a controller opens ends in its "NoStartingIsland" message. One profile, "Ann", is active.
// Frames are a twentieth of a second.
class StartSproutScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        QLMTest::WriteWhiteTexture("data/Texture/white.png", 256, 256);
        std::string script;
        for (const char* texture : {"Looks", "WindowOptimal", "Clouds", "StartSproutGrass", "Meadow",
                                    "Flowers", "Stalk", "Wings", "Dust"})
            script += std::string("Texture ") + texture + " { filename = \"data\\Texture\\white.png\" }\n";
        script +=
            "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n"
            "Sprite StartSproutBackground { texture = Meadow rect = 0, 0, 800, 600 hotspot = 400, 300 }\n"
            "Sprite StartSproutStalk { texture = Stalk rect = 0, 0, 12, 420 hotspot = 6, 0 }\n"
            "Sprite Part02 { texture = Dust rect = 0, 0, 8, 8 hotspot = 4, 4 }\n"
            "Animation ButterflyFly { texture = Wings rect = 0, 0, 30, 20 hotspot = 15, 10 frames = 2 fps "
            "= 8 }\n";
        for (int bed = 1; bed <= 7; ++bed)
            script += "Sprite StartFlower_" + std::to_string(bed) +
                      " { texture = Flowers rect = 0, 0, 40, 40 hotspot = 20, 20 }\n";
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteParticleFile("data/Particle/pollen.psi", -1.0f, 20, 2.0f);
        QLMTest::WriteGlyphFont("zombi_0", 8, 10);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nPLAY=\"Play\"\nEXIT=\"Exit\"\nOK=\"OK\"\n"
                               "TEXT_START_SPROUT_GAME=\"Grow the sprout.\"\n"
                               "TEXT_HINT_LEVELS_COMPLETE_SPROUT=\"All grown.\"\n");
        m_Session.SetDt(0.05f);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"ButtonPress", "MouseOver"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        std::vector<SLevelEntry>& levels = Data().m_LevelLists[MAGIC_PLACE_SPROUT];
        levels.clear();
        for (const SFlower& flower : kFlowers)
            levels.push_back({"data\\Location\\Sprout\\level.xml", flower.x, flower.y});
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        m_pBelow = new CScreenEntity("below");
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step();
        m_nGroupHeld = GetResGroupCounter().GetCount(kSproutGroup);
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        Data().ClearProfiles();
        Data().m_LevelLists.erase(MAGIC_PLACE_SPROUT);
        GetMiniGameRegistry().Clear();
        GetFontRegistry().Clear();
        fs::current_path(m_OldCwd);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CEntity* Top() { return Manager().GetScreenStack().back(); }
    // As the controller or the games list opens it, not yet stepped; the rules already read unless
    // asked for.
    CStartSproutScreen* OpenMeadow(bool rulesDue = false)
    {
        Progress().hint = rulesDue;
        auto* meadow = new CStartSproutScreen("terrain");
        meadow->SetLayer(47.0f);
        Manager().AddEntity(meadow);
        return meadow;
    }
    // The number of the group's holders beyond those before the test.
    int GroupHolders() { return GetResGroupCounter().GetCount(kSproutGroup) - m_nGroupHeld; }
    static CFlowerIcon& Icon(CStartSproutScreen& meadow, int level)
    {
        return *meadow.GetIcons()[static_cast<std::size_t>(level)];
    }
    void ClickFlower(int level)
    {
        m_Session.Click(kFlowers[level].x, kFlowers[level].y);
        m_Session.MoveMouse(780.0f, 590.0f);
        m_Session.Step();
    }
    // A controller whose level maker records the levels asked for.
    std::vector<std::int32_t>& OpenLevelsThroughAController()
    {
        GetMiniGameRegistry().Register(MAGIC_PLACE_SPROUT, {nullptr,
                                                            [this](std::int32_t level) -> CScreenEntity*
                                                            {
                                                                m_LevelsOpened.push_back(level);
                                                                return nullptr;
                                                            }});
        Manager().AddEntity(new CPlayScreen());
        return m_LevelsOpened;
    }
    void LeaveMeadow(CStartSproutScreen& meadow)
    {
        meadow.Leave();
        m_Session.Advance(kSettled);
    }

    QLMTest::CHeadlessSession m_Session;
    fs::path m_OldCwd;
    CScreenEntity* m_pBelow = nullptr;
    int m_nGroupHeld = 0;
    std::vector<std::int32_t> m_LevelsOpened;
};

// Seven levels to a bed, each bed with its flower and the line its stalks reach down to; the levels
// past the seventh bed take the first bed's.
TEST_F(StartSproutScreenTest, EachBedOfSevenLevelsHasItsFlowerAndBaseLine)
{
    const struct
    {
        int level;
        const char* flower;
        float baseY;
    } cases[] = {{0, "StartFlower_1", 500},  {6, "StartFlower_1", 500},  {7, "StartFlower_2", 490},
                 {13, "StartFlower_2", 490}, {14, "StartFlower_3", 395}, {21, "StartFlower_4", 300},
                 {28, "StartFlower_5", 286}, {35, "StartFlower_6", 231}, {42, "StartFlower_7", 137},
                 {48, "StartFlower_7", 137}, {49, "StartFlower_1", 500}, {100, "StartFlower_1", 500}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        const auto [flower, baseY] = CStartSproutScreen::GetFlowerForLevel(c.level);
        EXPECT_EQ(flower, c.flower);
        EXPECT_FLOAT_EQ(baseY, c.baseY);
    }
}

// A new player: a flower for every level where the list puts it, each on a stalk down to its bed's
// line, only the first open and chosen, with the butterfly sitting on it. The rules come once the
// meadow has faded in, and only the first time.
TEST_F(StartSproutScreenTest, ANewPlayerSeesOnlyTheFirstFlowerOpenAndTheRulesOnce)
{
    CStartSproutScreen* meadow = OpenMeadow(true);
    m_Session.Step();
    EXPECT_EQ(Top(), meadow) << "no rules before the fade-in ends";
    ASSERT_EQ(meadow->GetIcons().size(), std::size(kFlowers));
    for (int i = 0; i < kFlowerCount; ++i)
    {
        SCOPED_TRACE(i);
        CFlowerIcon& icon = Icon(*meadow, i);
        EXPECT_EQ(icon.GetName(), std::to_string(i));
        EXPECT_FLOAT_EQ(icon.m_fX, kFlowers[i].x);
        EXPECT_FLOAT_EQ(icon.m_fY, kFlowers[i].y);
        EXPECT_FLOAT_EQ(icon.m_fDepth, 100.0f + static_cast<float>(i));
        EXPECT_EQ(icon.GetFlowerSprite(), i < 7 ? "StartFlower_1" : "StartFlower_2");
        EXPECT_TRUE(icon.GetMirror() == 1.0f || icon.GetMirror() == -1.0f);
        const CStalk* stalk = StalkOf(icon);
        ASSERT_NE(stalk, nullptr);
        EXPECT_FLOAT_EQ(stalk->GetLength(), kFlowers[i].stalk);
        EXPECT_FLOAT_EQ(stalk->m_fDepth, -80.0f);
        EXPECT_EQ(icon.m_bOpen, i == 0);
        EXPECT_EQ(icon.IsSelected(), i == 0);
        EXPECT_EQ(icon.GetMarker() != nullptr, i == 0);
        EXPECT_EQ(icon.GetFlyIn(), nullptr);
    }
    EXPECT_EQ(meadow->GetSelectedLevel(), 0);

    m_Session.Advance(0.3f);
    auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(Top());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetText(), "Grow the sprout.");
    EXPECT_FALSE(Progress().hint);
    rules->Leave();
    LeaveMeadow(*meadow);

    meadow = new CStartSproutScreen("terrain");
    meadow->SetLayer(47.0f);
    Manager().AddEntity(meadow);
    m_Session.Advance(kSettled);
    EXPECT_EQ(Top(), meadow) << "the rules only once";
}

// After a first win of level 3 flowers 0 to 4 are open and 4 is chosen, and the butterfly flies in
// a straight line from flower 3 in one second, standing still while the rules window is over the
// meadow. Coming back to the same level, or with every level complete, it sits there at once.
TEST_F(StartSproutScreenTest, AfterANewWinTheButterflyFliesInFromThePreviousFlower)
{
    Data().GetActiveProfile()->UnlockNextLevel(MAGIC_PLACE_SPROUT, 3);
    ASSERT_EQ(Progress().level_cur, 4);
    CStartSproutScreen* meadow = OpenMeadow(true);
    for (int i = 0; i < kFlowerCount; ++i)
    {
        EXPECT_EQ(Icon(*meadow, i).m_bOpen, i <= 4) << i;
        EXPECT_EQ(Icon(*meadow, i).IsSelected(), i == 4) << i;
    }
    CFlowerIcon& chosen = Icon(*meadow, 4);
    ASSERT_NE(chosen.GetMarker(), nullptr);
    ASSERT_NE(chosen.GetFlyIn(), nullptr);
    EXPECT_FLOAT_EQ(chosen.GetMarker()->GetWorldX(), kFlowers[3].x);
    EXPECT_FLOAT_EQ(chosen.GetMarker()->GetWorldY(), kFlowers[3].y);

    // The rules open once the meadow has faded in, a quarter of a second into the flight.
    m_Session.Advance(0.3f);
    auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(Top());
    ASSERT_NE(rules, nullptr);
    const float heldX = chosen.GetMarker()->GetWorldX();
    EXPECT_GT(heldX, kFlowers[3].x);
    EXPECT_LT(heldX, kFlowers[4].x);
    m_Session.Advance(2.0f);
    EXPECT_FLOAT_EQ(chosen.GetMarker()->GetWorldX(), heldX) << "still under the rules";
    rules->Leave();
    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(chosen.GetMarker()->GetWorldX(), kFlowers[4].x);
    EXPECT_FLOAT_EQ(chosen.GetMarker()->GetWorldY(), kFlowers[4].y);
    EXPECT_EQ(chosen.GetFlyIn(), nullptr);
    LeaveMeadow(*meadow);

    for (bool complete : {false, true})
    {
        SCOPED_TRACE(complete);
        Progress().level_cur = complete ? kLast : 0;
        Progress().complete = complete;
        meadow = OpenMeadow();
        CFlowerIcon& sitting = Icon(*meadow, Progress().level_cur);
        EXPECT_TRUE(sitting.IsSelected());
        ASSERT_NE(sitting.GetMarker(), nullptr);
        EXPECT_EQ(sitting.GetFlyIn(), nullptr);
        EXPECT_FLOAT_EQ(sitting.GetMarker()->GetWorldX(), sitting.m_fX);
        LeaveMeadow(*meadow);
    }
}

// A closed flower is greyed and takes no mouse at all: no sound, no growing under the mouse, no
// choice. An open one shows its colours, grows under the mouse, sounds and takes the butterfly and
// the pollen; the flower it left stops shedding, and what it shed lives out its life.
TEST_F(StartSproutScreenTest, OnlyAnOpenFlowerAnswersTheMouse)
{
    Progress().level_cur = 1;
    CStartSproutScreen* meadow = OpenMeadow();
    m_Session.Advance(kSettled);
    m_Session.SoundPlayed("ButtonPress");
    m_Session.SoundPlayed("MouseOver");
    ASSERT_NE(RunningPollen(Icon(*meadow, 1)), nullptr);

    const struct
    {
        int flower;
        bool open;
    } cases[] = {{5, false}, {0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flower);
        CFlowerIcon& icon = Icon(*meadow, c.flower);
        m_Session.MoveMouse(kFlowers[c.flower].x, kFlowers[c.flower].y);
        m_Session.Step();
        EXPECT_EQ(icon.IsHovered(), c.open);
        EXPECT_EQ(m_Session.SoundPlayed("MouseOver"), c.open);
        const std::vector<SQuad> flowers =
            m_Session.QuadsOf(m_Session.Engine().m_pResourceManager->GetTexture("Flowers"));
        const auto drawn =
            std::find_if(flowers.begin(), flowers.end(),
                         [&](const SQuad& quad)
                         {
                             return std::abs((quad.v[0].y + quad.v[2].y) / 2 - kFlowers[c.flower].y) < 0.5f &&
                                    std::abs((quad.v[0].x + quad.v[2].x) / 2 - kFlowers[c.flower].x) < 0.5f;
                         });
        ASSERT_NE(drawn, flowers.end());
        EXPECT_NEAR(drawn->v[1].x - drawn->v[0].x, kFlowerSize * (c.open ? 1.1f : 1.0f) * icon.GetMirror(),
                    1e-3f)
            << "larger under the mouse, mirrored or not";
        EXPECT_EQ(drawn->v[0].col, c.open ? 0xFFFFFFFFu : 0xCC707070u);

        ClickFlower(c.flower);
        EXPECT_EQ(m_Session.SoundPlayed("ButtonPress"), c.open);
        const int chosen = c.open ? c.flower : 1;
        EXPECT_EQ(meadow->GetSelectedLevel(), chosen);
        EXPECT_NE(Icon(*meadow, chosen).GetMarker(), nullptr);
        EXPECT_NE(RunningPollen(Icon(*meadow, chosen)), nullptr);
    }
    EXPECT_EQ(Icon(*meadow, 1).GetMarker(), nullptr);
    EXPECT_EQ(RunningPollen(Icon(*meadow, 1)), nullptr) << "the flower left stops shedding";
    EXPECT_GT(ShedPollen(Icon(*meadow, 1)), 0) << "what it shed drifts on";
    EXPECT_EQ(Top(), meadow);
}

// PLAY plays the chosen flower, and so does a second click on it, except while the butterfly is
// still flying in: that click only sets it down. With a controller the level opens through it.
TEST_F(StartSproutScreenTest, PlayOrASecondClickPlaysTheChosenFlower)
{
    std::vector<std::int32_t>& opened = OpenLevelsThroughAController();
    Data().GetActiveProfile()->UnlockNextLevel(MAGIC_PLACE_SPROUT, 3);
    const struct
    {
        const char* how;
        std::vector<int> flowers; // clicked in turn, the first at once
        bool play;                // then PLAY
        int played;
    } cases[] = {{"flower 2, then PLAY", {2}, true, 2},
                 {"flower 2 twice", {2, 2}, false, 2},
                 {"the flower flown to, during the flight and after", {4, 4}, false, 4},
                 {"PLAY alone", {}, true, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        opened.clear();
        Progress().level_cur = 4;
        Progress().complete = false;
        CStartSproutScreen* meadow = OpenMeadow();
        const CEntityRef held(meadow);
        m_Session.Step();
        for (std::size_t i = 0; i < c.flowers.size(); ++i)
        {
            const bool last = i + 1 == c.flowers.size() && !c.play;
            EXPECT_TRUE(opened.empty());
            ClickFlower(c.flowers[i]);
            EXPECT_EQ(m_Session.IsOnStack(held), !last);
            if (!last)
            {
                EXPECT_EQ(meadow->GetSelectedLevel(), c.flowers[i]);
                EXPECT_EQ(Icon(*meadow, c.flowers[i]).GetFlyIn(), nullptr) << "sits at once";
            }
        }
        if (c.play)
            m_Session.Click(kPlayX, kButtonY);
        EXPECT_EQ(opened, std::vector<std::int32_t>{c.played});
        EXPECT_TRUE(meadow->m_bClosing);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        m_Session.Click(kPlayX, kButtonY);
        EXPECT_EQ(opened.size(), 1u) << "a closing meadow plays nothing more";
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
    EXPECT_EQ(GroupHolders(), static_cast<int>(std::size(cases))) << "every meadow left for a level keeps it";
}

// Without a controller the meadow opens the game screen itself, on the chosen level; with no
// flower at all (an empty list) PLAY only closes the meadow.
TEST_F(StartSproutScreenTest, WithoutAControllerPlayOpensTheGameScreenItself)
{
    Progress().level_cur = 3;
    CStartSproutScreen* meadow = OpenMeadow();
    m_Session.Advance(kSettled);
    ClickFlower(2);
    m_Session.Click(kPlayX, kButtonY);
    auto* game = dynamic_cast<CMiniGame_1_Screen*>(Top());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetName(), "sprout");
    EXPECT_FLOAT_EQ(game->m_fLayer, 40.0f);
    ASSERT_NE(game->GetField(), nullptr);
    EXPECT_EQ(game->GetField()->m_nLevel, 2);
    EXPECT_TRUE(meadow->m_bClosing);
    game->Leave();
    m_Session.Advance(kSettled);

    Data().m_LevelLists[MAGIC_PLACE_SPROUT].clear();
    meadow = OpenMeadow();
    const CEntityRef held(meadow);
    m_Session.Advance(kSettled);
    EXPECT_TRUE(meadow->GetIcons().empty());
    EXPECT_EQ(meadow->GetSelectedLevel(), -1);
    m_Session.Click(kPlayX, kButtonY);
    EXPECT_TRUE(meadow->m_bClosing);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_TRUE(m_Session.Live<CMiniGame_1_Screen>().empty());
}

// Once every level is complete all flowers are open, the last chosen, and the all-levels message
// shows once, one layer above the meadow; closing it leaves the meadow as it was.
TEST_F(StartSproutScreenTest, EveryLevelCompleteShowsTheMessageOnce)
{
    Progress().level_cur = kLast;
    Progress().complete = true;
    Progress().AddHint(HINT_LEVELS_COMPLETE_SPROUT);
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        CStartSproutScreen* meadow = OpenMeadow();
        for (int i = 0; i < kFlowerCount; ++i)
            EXPECT_TRUE(Icon(*meadow, i).m_bOpen) << i;
        EXPECT_EQ(meadow->GetSelectedLevel(), kLast);
        m_Session.Advance(kSettled);
        auto* message = dynamic_cast<CWinMiniGameScreen*>(Top());
        if (visit == 0)
        {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetName(), "complete");
            ASSERT_NE(message->GetText(), nullptr);
            EXPECT_EQ(message->GetText()->m_sText, "All grown.");
            EXPECT_FLOAT_EQ(message->GetWorldLayer(), 48.0f);
            EXPECT_FALSE(Progress().HasHint(HINT_LEVELS_COMPLETE_SPROUT));
            message->OnButtonPress("OK");
            m_Session.Advance(kSettled);
        }
        EXPECT_EQ(Top(), meadow);
        EXPECT_FALSE(meadow->m_bClosing);
        LeaveMeadow(*meadow);
    }
}

// EXIT, or Esc as inside a level, leaves for the island with a controller, else for the screen
// below, and gives the sprout group back once the meadow is gone.
TEST_F(StartSproutScreenTest, ExitOrEscLeavesAndGivesTheGroupBack)
{
    for (const bool withController : {false, true})
    {
        for (const bool byEscape : {false, true})
        {
            SCOPED_TRACE(std::string(withController ? "with" : "without") + " a controller, by " +
                         (byEscape ? "Esc" : "EXIT"));
            if (withController && !Data().m_pGameController)
                Manager().AddEntity(new CPlayScreen());
            CStartSproutScreen* meadow = OpenMeadow();
            const CEntityRef held(meadow);
            m_Session.Step();
            EXPECT_EQ(GroupHolders(), 1);
            if (byEscape)
                m_Session.Tap(QLMPlatform::KEY_ESCAPE);
            else
                m_Session.Click(kBackX, kButtonY);
            EXPECT_TRUE(m_Session.SoundPlayed("ButtonPress"));
            EXPECT_TRUE(meadow->m_bClosing);
            EXPECT_FALSE(m_Session.IsOnStack(held));
            if (withController)
                EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
            else
                EXPECT_EQ(Top(), m_pBelow);
            m_Session.Advance(kSettled);
            EXPECT_FALSE(m_Session.Holds(held));
            EXPECT_EQ(GroupHolders(), 0);
        }
    }
}

// By drawing order the stalk lies under the grass, the flower over both and the butterfly on top.
// The stalk is the stalk picture from the flower's centre down to its bed's line, clipped, and the
// clipping is switched off after it.
TEST_F(StartSproutScreenTest, TheStalkRunsFromTheFlowerDownToItsBedUnderTheGrass)
{
    CStartSproutScreen* meadow = OpenMeadow();
    m_Session.Advance(kSettled);
    const std::vector<QLMPlatform::SDrawCall>& calls = m_Session.Core().GetDrawCalls();
    ResourceManager& resources = *m_Session.Engine().m_pResourceManager;
    const auto firstOf = [&](HTEXTURE texture)
    {
        return std::find_if(calls.begin(), calls.end(),
                            [&](const QLMPlatform::SDrawCall& call) {
                                return call.kind == QLMPlatform::SDrawCall::QUAD && call.quad.tex == texture;
                            });
    };
    const auto stalk = firstOf(resources.GetTexture("Stalk"));
    const auto grass = firstOf(resources.GetTexture("StartSproutGrass"));
    const auto flower = firstOf(resources.GetTexture("Flowers"));
    const auto butterfly = firstOf(resources.GetTexture("Wings"));
    ASSERT_NE(stalk, calls.end());
    ASSERT_NE(butterfly, calls.end());
    EXPECT_LT(stalk, grass);
    EXPECT_LT(grass, flower);
    EXPECT_LT(flower, butterfly);

    // The first stalk drawn belongs to flower 0: 180 pixels from y 320 down to the bed at 500.
    ASSERT_NE(stalk, calls.begin());
    const QLMPlatform::SDrawCall& clip = *(stalk - 1);
    ASSERT_EQ(clip.kind, QLMPlatform::SDrawCall::CLIP);
    EXPECT_FLOAT_EQ(clip.x1, kFlowers[0].x - kStalkWidth / 2);
    EXPECT_FLOAT_EQ(clip.y1, kFlowers[0].y);
    EXPECT_FLOAT_EQ(clip.x2, kStalkWidth);
    EXPECT_FLOAT_EQ(clip.y2, kFlowers[0].stalk);
    EXPECT_FLOAT_EQ(stalk->quad.v[0].y, kFlowers[0].y) << "its top at the flower's centre";
    ASSERT_NE(stalk + 1, calls.end());
    const QLMPlatform::SDrawCall& reset = *(stalk + 1);
    ASSERT_EQ(reset.kind, QLMPlatform::SDrawCall::CLIP);
    EXPECT_FLOAT_EQ(reset.x2, 800.0f);
    EXPECT_FLOAT_EQ(reset.y2, 600.0f);
    LeaveMeadow(*meadow);
}

} // namespace
