#include "minigames/match3/StartMiniGameScreen.h"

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
#include "kit/Animation.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/ReplaceField.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

namespace fs = std::filesystem;

constexpr int kMapGroup = 111;
// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
constexpr float kPlayX = 70.0f, kBackX = 270.0f, kButtonY = 45.0f;
// The two tiger animations differ in width, so a test sees which one plays.
constexpr float kWaitWidth = 40.0f, kWalkWidth = 60.0f;

// Spot 2 lies right of spot 1, spot 3 left of spot 2; spot 4 is the last.
struct SSpot
{
    float x, y;
};
constexpr SSpot kSpots[] = {{100, 500}, {250, 480}, {400, 450}, {300, 350}, {500, 250}};
constexpr int kSpotCount = static_cast<int>(std::size(kSpots));

GameDataManager& Data()
{
    return GetGameDataManager();
}

SLevelProgress& Progress()
{
    return *Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_REPLACE);
}

// The session's folder doubles as the game folder: white looks for the buttons, the spots, the
// tiger, the windows and a one-cell board, a font, a tiny string table and a level list of five
// levels that all name one small level file. No starting island, so the island a controller
// opens ends in its "NoStartingIsland" message. One profile, "Ann", is active. Frames are a
// twentieth of a second.
class StartScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        QLMTest::WriteWhiteTexture("data/Texture/white.png", 256, 256);
        std::string script;
        for (const char* texture : {"Looks", "WindowOptimal", "Mountain", "CloudsMatch3", "Shock"})
            script += std::string("Texture ") + texture + " { filename = \"data\\Texture\\white.png\" }\n";
        script += "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n"
                  "Sprite PointSmall { texture = Looks rect = 0, 0, 36, 36 hotspot = 18, 18 }\n"
                  "Sprite Cell { texture = Looks rect = 0, 0, 40, 40 }\n"
                  "Sprite ItemWood { texture = Looks rect = 0, 0, 40, 40 }\n"
                  "Animation TigerWait { texture = Looks rect = 0, 0, 40, 50 hotspot = 20, 25 frames = 2 fps "
                  "= 4 }\n"
                  "Animation TigerRight { texture = Looks rect = 0, 0, 60, 50 hotspot = 30, 25 frames = 2 "
                  "fps = 8 }\n";
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteGlyphFont("zombi_0", 8, 10);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nPLAY=\"Play\"\nEXIT=\"Exit\"\nOK=\"OK\"\n"
                               "TEXT_START_MINI_GAME_2=\"Match three.\"\n"
                               "TEXT_HINT_LEVELS_COMPLETE_MATCH3=\"All done.\"\n");
        QLMTest::WriteTextFile("data/Location/level.xml",
                               "<level><gameplay>replace</gameplay><time>60</time>"
                               "<unit><char>w</char><texture>ItemWood</texture><rate>1</rate></unit>"
                               "<field x=\"300\" y=\"200\" columns=\"3\" rows=\"3\">"
                               "<active>\n000\n000\n000\n</active></field></level>\n");
        m_Session.SetDt(0.05f);
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        std::vector<SLevelEntry>& levels = Data().m_LevelLists[MAGIC_PLACE_REPLACE];
        levels.clear();
        for (const SSpot& spot : kSpots)
            levels.push_back({"data\\Location\\level.xml", spot.x, spot.y});
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        m_pBelow = new CScreenEntity("below");
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step();
        m_nGroupHeld = GetResGroupCounter().GetCount(kMapGroup);
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        Data().ClearProfiles();
        Data().m_LevelLists.erase(MAGIC_PLACE_REPLACE);
        GetMiniGameRegistry().Clear();
        GetFontRegistry().Clear();
        fs::current_path(m_OldCwd);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CEntity* Top() { return Manager().GetScreenStack().back(); }
    // As the controller or the games list opens it; the rules already read unless asked for.
    CStartMiniGameScreen* OpenMap(bool rulesDue = false)
    {
        Progress().hint = rulesDue;
        auto* map = new CStartMiniGameScreen("terrain");
        map->SetLayer(47.0f);
        Manager().AddEntity(map);
        m_Session.Step();
        return map;
    }
    // The colour the spot of the level was drawn in last; 0 when it was not drawn.
    std::uint32_t SpotColor(int level)
    {
        for (const SQuad& quad :
             m_Session.QuadsOf(m_Session.Engine().m_pResourceManager->GetTexture("Looks")))
        {
            if (std::abs((quad.v[0].x + quad.v[2].x) / 2 - kSpots[level].x) < 0.5f &&
                std::abs((quad.v[0].y + quad.v[2].y) / 2 - kSpots[level].y) < 0.5f &&
                std::abs(quad.v[1].x - quad.v[0].x - 36.0f) < 0.5f)
                return quad.v[0].col;
        }
        return 0;
    }
    // The number of the group's holders beyond those before the test.
    int GroupHolders() { return GetResGroupCounter().GetCount(kMapGroup) - m_nGroupHeld; }
    static float TigerX(CStartMiniGameScreen& map) { return map.GetTiger()->m_fX; }
    static float TigerY(CStartMiniGameScreen& map) { return map.GetTiger()->m_fY; }
    static float TigerWidth(CStartMiniGameScreen& map) { return map.GetTiger()->GetAnimation()->GetWidth(); }
    void ClickSpot(int level)
    {
        m_Session.Click(kSpots[level].x, kSpots[level].y);
        m_Session.MoveMouse(780.0f, 590.0f);
    }
    // The level the controller was asked to open, through a level maker of the registry's.
    std::vector<std::int32_t>& RecordLevelsOpened()
    {
        GetMiniGameRegistry().Register(MAGIC_PLACE_REPLACE, {nullptr,
                                                             [this](std::int32_t level) -> CScreenEntity*
                                                             {
                                                                 m_LevelsOpened.push_back(level);
                                                                 return nullptr;
                                                             }});
        return m_LevelsOpened;
    }

    QLMTest::CHeadlessSession m_Session;
    fs::path m_OldCwd;
    CScreenEntity* m_pBelow = nullptr;
    int m_nGroupHeld = 0;
    std::vector<std::int32_t> m_LevelsOpened;
};

// A new player: only the first spot is open and current, the tiger stands above it and never
// walks; the spots stand where the list puts them, named by their level, the closed ones greyed.
TEST_F(StartScreenTest, ANewPlayerSeesOnlyTheFirstSpotOpenWithTheTigerAboveIt)
{
    CStartMiniGameScreen* map = OpenMap();
    EXPECT_EQ(Top(), map);
    EXPECT_EQ(GroupHolders(), 1);
    ASSERT_EQ(map->GetIcons().size(), std::size(kSpots));
    for (int i = 0; i < kSpotCount; ++i)
    {
        SCOPED_TRACE(i);
        const CMiniGameMapIcon* icon = map->GetIcons()[static_cast<std::size_t>(i)];
        EXPECT_EQ(icon->GetName(), std::to_string(i));
        EXPECT_FLOAT_EQ(icon->m_fX, kSpots[i].x);
        EXPECT_FLOAT_EQ(icon->m_fY, kSpots[i].y);
        EXPECT_EQ(icon->m_bOpen, i == 0);
        EXPECT_EQ(icon->IsCurrent(), i == 0);
        EXPECT_EQ(icon->GetMarker() != nullptr, i == 0);
    }
    EXPECT_FLOAT_EQ(TigerX(*map), 100.0f);
    EXPECT_FLOAT_EQ(TigerY(*map), 470.0f);
    EXPECT_EQ(map->GetTigerWalk(), nullptr);
    m_Session.Advance(3.0f);
    EXPECT_FLOAT_EQ(TigerX(*map), 100.0f);
    EXPECT_FLOAT_EQ(TigerWidth(*map), kWaitWidth);
    for (int i = 0; i < kSpotCount; ++i)
        EXPECT_EQ(SpotColor(i), i == 0 ? 0xFFFFFFFFu : 0xCC707070u) << i;
}

// After a won level the tiger waits 1.2 s above the spot before, walks 0.7 s to the new one,
// facing the way it goes, and waits again there; a completed game shows it at the last spot at
// once.
TEST_F(StartScreenTest, AfterAWinTheTigerWalksFromThePreviousSpotFacingItsWay)
{
    const struct
    {
        int current;
        bool complete;
        bool walks;
        bool facesLeft;
    } cases[] = {{2, false, true, false}, {3, false, true, true}, {4, true, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        Progress().level_cur = c.current;
        Progress().complete = c.complete;
        CStartMiniGameScreen* map = OpenMap();
        for (int i = 0; i < kSpotCount; ++i)
        {
            EXPECT_EQ(map->GetIcons()[static_cast<std::size_t>(i)]->m_bOpen, i <= c.current) << i;
            EXPECT_EQ(map->GetIcons()[static_cast<std::size_t>(i)]->IsCurrent(), i == c.current) << i;
        }
        EXPECT_EQ(map->GetCurrentLevel(), c.current);
        const SSpot start = kSpots[c.walks ? c.current - 1 : c.current];
        const SSpot end = kSpots[c.current];
        EXPECT_FLOAT_EQ(TigerX(*map), start.x);
        EXPECT_FLOAT_EQ(TigerY(*map), start.y - 30.0f);
        EXPECT_EQ(map->GetTiger()->GetScaleX() < 0.0f, c.facesLeft);

        m_Session.Advance(1.1f);
        EXPECT_FLOAT_EQ(TigerX(*map), start.x) << "still waiting";
        m_Session.Advance(0.4f);
        if (c.walks)
        {
            EXPECT_NE(TigerX(*map), start.x) << "on its way";
            EXPECT_FLOAT_EQ(TigerWidth(*map), kWalkWidth);
        }
        m_Session.Advance(0.8f);
        EXPECT_FLOAT_EQ(TigerX(*map), end.x);
        EXPECT_FLOAT_EQ(TigerY(*map), end.y - 30.0f);
        EXPECT_FLOAT_EQ(TigerWidth(*map), kWaitWidth);
        EXPECT_EQ(map->GetTigerWalk(), nullptr);
        map->Leave();
        m_Session.Advance(kSettled);
    }
}

// The rules come the first time only, and the all-levels message once after the last level,
// one layer above the map; answering it does nothing more.
TEST_F(StartScreenTest, TheRulesAndTheAllLevelsMessageShowOnce)
{
    CStartMiniGameScreen* map = OpenMap(true);
    m_Session.Advance(kSettled);
    auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(Top());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetText(), "Match three.");
    EXPECT_FALSE(Progress().hint);
    rules->Leave();
    map->Leave();
    m_Session.Advance(kSettled);

    Progress().level_cur = kSpotCount - 1;
    Progress().complete = true;
    Progress().AddHint(HINT_LEVELS_COMPLETE_MATCH3);
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        map = OpenMap();
        m_Session.Advance(kSettled);
        auto* message = dynamic_cast<CWinMiniGameScreen*>(Top());
        if (visit == 0)
        {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetName(), "complete");
            ASSERT_NE(message->GetText(), nullptr);
            EXPECT_EQ(message->GetText()->m_sText, "All done.");
            EXPECT_FLOAT_EQ(message->GetWorldLayer(), 48.0f);
            EXPECT_FALSE(Progress().HasHint(HINT_LEVELS_COMPLETE_MATCH3));
            message->OnButtonPress("OK");
            m_Session.Advance(kSettled);
        }
        EXPECT_EQ(Top(), map);
        EXPECT_FALSE(map->m_bClosing);
        map->Leave();
        m_Session.Advance(kSettled);
    }
}

// An open spot that is not current takes the marker and the tiger at once, stopping a walk; the
// current spot and the spots not reached yet ignore the mouse.
TEST_F(StartScreenTest, ClickingAnOpenSpotChoosesItAtOnce)
{
    Progress().level_cur = 3;
    CStartMiniGameScreen* map = OpenMap();
    m_Session.Advance(1.3f);
    ASSERT_NE(map->GetTigerWalk(), nullptr) << "walking";
    const struct
    {
        int clicked;
        int current; // after the click
    } clicks[] = {{1, 1}, {1, 1}, {4, 1}, {3, 3}, {0, 0}};
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.clicked);
        ClickSpot(c.clicked);
        EXPECT_EQ(map->GetCurrentLevel(), c.current);
        for (int i = 0; i < kSpotCount; ++i)
            EXPECT_EQ(map->GetIcons()[static_cast<std::size_t>(i)]->GetMarker() != nullptr, i == c.current)
                << i;
        EXPECT_FLOAT_EQ(TigerX(*map), kSpots[c.current].x);
        EXPECT_FLOAT_EQ(TigerY(*map), kSpots[c.current].y - 30.0f);
        EXPECT_EQ(map->GetTigerWalk(), nullptr);
        EXPECT_FLOAT_EQ(TigerWidth(*map), kWaitWidth);
    }
    EXPECT_EQ(Top(), map);
}

// Play, or a click on the tiger, leaves the map for the chosen level: through the controller
// when there is one. The group stays held, for the map that comes back after the level.
TEST_F(StartScreenTest, PlayOrTheTigerOpensTheChosenLevelThroughTheController)
{
    std::vector<std::int32_t>& opened = RecordLevelsOpened();
    auto* controller = new CPlayScreen();
    Manager().AddEntity(controller);
    Progress().level_cur = 2;
    const struct
    {
        const char* how;
        float x, y;
    } cases[] = {{"Play", kPlayX, kButtonY}, {"the tiger", kSpots[1].x, kSpots[1].y - 30.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        opened.clear();
        CStartMiniGameScreen* map = OpenMap();
        const CEntityRef held(map);
        ClickSpot(1);
        m_Session.Click(c.x, c.y);
        EXPECT_EQ(opened, std::vector<std::int32_t>{1});
        EXPECT_EQ(controller->GetMiniGame(), MAGIC_PLACE_REPLACE);
        EXPECT_TRUE(map->m_bClosing);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        m_Session.Click(c.x, c.y);
        EXPECT_EQ(opened.size(), 1u) << "a closing map plays nothing more";
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
    EXPECT_EQ(GroupHolders(), 2) << "kept by both maps";
}

// Without a controller the map reads the level file itself: a board screen with the level's
// field, numbered by the chosen level.
TEST_F(StartScreenTest, WithoutAControllerPlayReadsTheLevelFileItself)
{
    Progress().level_cur = 3;
    CStartMiniGameScreen* map = OpenMap();
    const CEntityRef held(map);
    ClickSpot(2);
    m_Session.Click(kPlayX, kButtonY);
    auto* game = dynamic_cast<CMatch3Screen*>(Top());
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetField(), nullptr);
    EXPECT_EQ(game->GetField()->m_nLevel, 2);
    EXPECT_TRUE(map->m_bClosing);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(GroupHolders(), 1);
}

// Back, or Esc as inside a level, leaves for the island with a controller, else for the screen
// below; the group is given back and the profile file written as the map goes.
TEST_F(StartScreenTest, BackOrEscLeavesGivesTheGroupBackAndWritesTheProfileFile)
{
    for (const bool withController : {false, true})
    {
        for (const bool byEscape : {false, true})
        {
            SCOPED_TRACE(std::string(withController ? "with" : "without") + " a controller, by " +
                         (byEscape ? "Esc" : "Back"));
            if (withController && !Data().m_pGameController)
                Manager().AddEntity(new CPlayScreen());
            fs::remove(Data().GetProfileFilePath());
            CStartMiniGameScreen* map = OpenMap();
            const CEntityRef held(map);
            if (byEscape)
                m_Session.Tap(QLMPlatform::KEY_ESCAPE);
            else
                m_Session.Click(kBackX, kButtonY);
            EXPECT_TRUE(map->m_bClosing);
            EXPECT_FALSE(m_Session.IsOnStack(held));
            if (withController)
                EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
            else
                EXPECT_EQ(Top(), m_pBelow);
            EXPECT_FALSE(fs::exists(Data().GetProfileFilePath()));
            // Won meanwhile: what the profile holds when the map goes is written.
            Progress().level_cur = 4;
            m_Session.Advance(kSettled);
            EXPECT_FALSE(m_Session.Holds(held));
            EXPECT_EQ(GroupHolders(), 0);
            const std::string users = QLMTest::ReadFile(Data().GetProfileFilePath());
            EXPECT_NE(users.find("<level_cur>4</level_cur>"), std::string::npos) << users;
        }
    }
}

} // namespace
