#include "minigames/bricks/BricksScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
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
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/Sprite.h"
#include "minigames/bricks/BrickEntity.h"
#include "minigames/bricks/BricksField.h"
#include "minigames/bricks/BricksParser.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "ui/WindowSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 64.0f;
constexpr int kGlyphWidth = 8;
// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
constexpr float kPlayX = 70.0f, kBackX = 270.0f, kButtonY = 45.0f;
constexpr float kGameBackX = 70.0f, kGameBackY = 45.0f;
// The level pictures' frame: three frames, one every 1.25 s.
constexpr int kFinishedFrame = 2;

// Six levels where the game's list puts its first six pictures.
struct SPlace
{
    float x, y;
};
constexpr SPlace kPlaces[] = {{130, 200}, {300, 200}, {470, 200}, {640, 200}, {130, 340}, {300, 340}};
constexpr int kLevels = static_cast<int>(std::size(kPlaces));
constexpr int kLast = kLevels - 1;

// The field of every level stands at (300, 250); its two bricks lie side by side at depth 0.
constexpr float kFieldX = 300.0f, kFieldY = 250.0f;
constexpr float kBrickGap = 100.0f;

// Two bricks of wood: a pair that pays 2 wood and wins the level.
std::string TwoBricks(char first, char second)
{
    std::string text = "<?xml version=\"1.0\"?>\n<level>\n"
                       "<unit><char>w</char><texture>ItemWood</texture><type>wood</type></unit>\n"
                       "<unit><char>e</char><texture>ItemEgg</texture><type>egg</type></unit>\n"
                       "<field x=\"300\" y=\"250\">\n";
    for (const auto& [kind, x] : {std::pair{first, 0}, std::pair{second, 100}})
        text += std::string("<brick><char>") + kind + "</char><posx>" + std::to_string(x) +
                "</posx><posy>0</posy><posz>0</posz></brick>\n";
    return text + "</field>\n</level>\n";
}

// The way the game registers the bricks game: the level map as its entry, the level reader as the
// maker of its levels.
void RegisterBricks()
{
    GetMiniGameRegistry().Register(
        MAGIC_PLACE_BRICK,
        {[] { return new CStartBrickScreen(); },
         [](std::int32_t level) -> CScreenEntity* { return OpenBricksLevel(level); }, true});
}

// The bricks level map and game screen on white art: the looks of the buttons, the bricks, the
// marker, the backgrounds, two unit pictures and the level pictures, a font whose every character
// is a glyph of its own, and the texts. The level list has six levels, each the wood pair unless
// a test writes another file in its place. One profile, "Ann", is active, its rules already read.
// Frames are 1/64 s.
class BricksScreenTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = QLMTest::WhiteSpriteScript("ButtonWhite", 138, 140, 69, 35) +
                             QLMTest::WhiteSpriteScript("Brick", 50, 64, 25, 32) +
                             QLMTest::WhiteSpriteScript("BrickBack", 50, 64, 25, 32) +
                             QLMTest::WhiteSpriteScript("Part01", 8, 8, 4, 4) +
                             QLMTest::WhiteSpriteScript("Crayon", 130, 110, 65, 55) +
                             QLMTest::WhiteSpriteScript("BrickBackground", 800, 600, 400, 300) +
                             QLMTest::WhiteSpriteScript("BrickStartBackground", 800, 600, 400, 300) +
                             QLMTest::WhiteSpriteScript("ItemWood", 50, 50, 25, 25) +
                             QLMTest::WhiteSpriteScript("ItemEgg", 50, 50, 25, 25) +
                             WhiteTexture("Icons", 512, 128);
        for (int i = 1; i <= kLevels; ++i)
            script += "Animation Brick_Icon_" + std::to_string(i) +
                      " { texture = IconsTex rect = 0, 0, 120, 100 hotspot = 60, 50 frames = 3 fps = 0.8 }\n";
        QLMTest::WriteParticleFile("data/Particle/trail02.psi", -1.0f, 50, 0.3f);
        QLMTest::WriteGlyphFont("zombi_0", kGlyphWidth, 10);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nOK=\"OK\"\nBACK=\"Back\"\nPLAY=\"Play\"\nEXIT=\"Exit\"\n"
                               "LEVELCOMPLETE=\"Solved!\"\nLEVEL_COMPLETE_RESOURCE=\"Stock won!\"\n"
                               "GAME_OVER=\"Lost!\"\nTEXT_MATCH3_LEVEL=\"Lv%s%d\"\n"
                               "TEXT_MATCH3_WOOD_BONUS=\"Wood\"\nTEXT_START_BRICK_GAME=\"Bricks.\"\n"
                               "TEXT_HINT_LEVELS_COMPLETE_BRICKS=\"All cleared.\"\n");
        ASSERT_TRUE(BootOnScript(script));
        m_Session.SetDt(kDt);
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        m_SavedLists = Data().m_LevelLists;
        std::vector<SLevelEntry>& list = Data().m_LevelLists[MAGIC_PLACE_BRICK];
        list.clear();
        for (int i = 0; i < kLevels; ++i)
        {
            const std::string name = "level_" + std::to_string(i) + ".xml";
            WriteLevel(i, TwoBricks('w', 'w'));
            list.push_back({"data\\Location\\Brick\\" + name, kPlaces[i].x, kPlaces[i].y});
        }
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        Progress().hint = false;
        RegisterBricks();
        m_pBelow = new CScreenEntity("below");
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step();
        for (int group : {345, 111})
            m_GroupsHeld[group] = GetResGroupCounter().GetCount(group);
        m_nBootLog = QLMTest::ReadFile(m_Session.Folder() + "app.log").size();
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        Data().m_LevelLists = m_SavedLists;
        Data().ClearProfiles();
        GetFontRegistry().Clear();
        GetMiniGameRegistry().Clear();
    }

    static GameDataManager& Data() { return GetGameDataManager(); }
    static SLevelProgress& Progress()
    {
        return *Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_BRICK);
    }
    static SCargo& Stock() { return Data().GetActiveProfile()->m_Cargo; }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CEntity* Top() { return Manager().GetScreenStack().back(); }
    static void WriteLevel(int level, const std::string& text)
    {
        QLMTest::WriteTextFile("data/Location/Brick/level_" + std::to_string(level) + ".xml", text);
    }
    // What the core logged since the engine started.
    std::string Log() { return QLMTest::ReadFile(m_Session.Folder() + "app.log").substr(m_nBootLog); }
    // The holders of both groups beyond those before the test; -1 when the two differ.
    int GroupHolders()
    {
        const int pictures = GetResGroupCounter().GetCount(345) - m_GroupsHeld[345];
        return pictures == GetResGroupCounter().GetCount(111) - m_GroupsHeld[111] ? pictures : -1;
    }

    CPlayScreen* StartController()
    {
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // As the controller or the games list opens it, updated once.
    CStartBrickScreen* OpenMap()
    {
        auto* map = new CStartBrickScreen();
        map->SetLayer(47.0f);
        Manager().AddEntity(map);
        m_Session.Step(2);
        return map;
    }
    // Level number level, as the map plays it: through the controller when there is one.
    CBricksScreen* PlayLevel(std::int32_t level)
    {
        if (CPlayScreen* controller = Data().m_pGameController)
            EXPECT_TRUE(controller->OpenMiniGameLevel(MAGIC_PLACE_BRICK, level));
        else
            OpenBricksLevel(level);
        return dynamic_cast<CBricksScreen*>(Top());
    }
    CStartBrickScreen* Map() { return dynamic_cast<CStartBrickScreen*>(Top()); }
    // The result window on top, or null.
    CWinMiniGameScreen* Result()
    {
        auto* window = dynamic_cast<CWinMiniGameScreen*>(Top());
        return window && window->GetName() == "WinScreen" ? window : nullptr;
    }
    void ClickAt(float x, float y)
    {
        m_Session.Click(x, y);
        m_Session.MoveMouse(790.0f, 590.0f);
    }
    void ClickIcon(int level) { ClickAt(kPlaces[level].x, kPlaces[level].y); }
    // Turns both bricks of the level over once they have popped in; true when the result came.
    bool TakeBothBricks()
    {
        m_Session.Advance(1.0f);
        ClickAt(kFieldX, kFieldY);
        ClickAt(kFieldX + kBrickGap, kFieldY);
        return m_Session.StepUntil([&] { return Result() != nullptr; }, 300) > 0;
    }
    // The result's OK; true once the game screen has gone and the map is back on top.
    bool AcceptResult(CEntity& game)
    {
        const CEntityRef held(&game);
        m_Session.Advance(kSettled);
        m_Session.Tap(KEY_ENTER);
        return m_Session.StepUntil([&] { return !m_Session.Holds(held) && Map() != nullptr; }, 300) > 0;
    }
    // Takes the map on top away, and the controller with it; the map keeps its groups.
    void CloseMap()
    {
        dynamic_cast<CScreenEntity&>(*Top()).Leave();
        if (CPlayScreen* controller = Data().m_pGameController)
            controller->Kill();
        m_Session.Advance(kSettled);
    }

    std::map<std::int32_t, std::vector<SLevelEntry>> m_SavedLists;
    std::map<int, int> m_GroupsHeld;
    std::size_t m_nBootLog = 0;
    CScreenEntity* m_pBelow = nullptr;
};

// The map shows each won level's picture finished, the one won last playing from its start, the
// others still under their bricks, and marks the current level; with every level won, every picture is
// finished and the last level is current. Only the levels reached take the mouse; the icons are named from 1.
TEST_F(BricksScreenTest, TheMapShowsTheWonPicturesAndMarksTheCurrentLevel)
{
    const struct
    {
        int current;
        bool complete;
        int marked;
        int playsFromStart; // -1: none
    } cases[] = {{0, false, 0, -1}, {3, false, 3, 2}, {kLevels, true, kLast, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        Progress().level_cur = c.current;
        Progress().complete = c.complete;
        const int holders = GroupHolders();
        CStartBrickScreen* map = OpenMap();
        EXPECT_EQ(Top(), map);
        EXPECT_EQ(GroupHolders(), holders + 1);
        ASSERT_EQ(map->GetIcons().size(), std::size(kPlaces));
        EXPECT_EQ(map->GetCurrentLevel(), c.marked);
        for (int i = 0; i < kLevels; ++i)
        {
            SCOPED_TRACE(i);
            const CBrickMapIcon& icon = *map->GetIcons()[static_cast<std::size_t>(i)];
            EXPECT_EQ(icon.GetName(), std::to_string(i + 1));
            EXPECT_FLOAT_EQ(icon.m_fX, kPlaces[i].x);
            EXPECT_FLOAT_EQ(icon.m_fY, kPlaces[i].y);
            EXPECT_EQ(icon.IsOpen(), i <= c.marked);
            EXPECT_EQ(icon.IsCurrent(), i == c.marked);
            EXPECT_EQ(icon.GetMarker() != nullptr, i == c.marked);
            // A level not won shows its picture still under its bricks, greyed until it is reached.
            ASSERT_NE(icon.GetPicture(), nullptr);
            const CAnimation& frames = *icon.GetPicture()->GetAnimation();
            EXPECT_EQ(frames.GetFrame(), i < c.current && i != c.playsFromStart ? kFinishedFrame : 0);
            if (i >= c.current)
            {
                EXPECT_FALSE(frames.IsPlaying()) << "held under its bricks";
            }
        }
        if (c.playsFromStart >= 0)
        {
            m_Session.Advance(2.6f);
            const CAnimEntity* picture =
                map->GetIcons()[static_cast<std::size_t>(c.playsFromStart)]->GetPicture();
            EXPECT_EQ(picture->GetAnimation()->GetFrame(), kFinishedFrame) << "played once to its end";
        }
        CloseMap();
    }
}

// A press on the current icon plays its level at once; a press on another open icon only moves the
// marker there; the levels not reached ignore the mouse. Play plays the marked level, through the
// controller when there is one.
TEST_F(BricksScreenTest, PressingTheCurrentIconPlaysItAndAnotherOpenIconOnlyMovesTheMarker)
{
    Progress().level_cur = 3;
    CStartBrickScreen* map = OpenMap();
    const CEntityRef held(map);
    const struct
    {
        int pressed;
        int marked; // after the press
    } presses[] = {{1, 1}, {4, 1}, {3, 3}, {0, 0}};
    for (const auto& p : presses)
    {
        SCOPED_TRACE(p.pressed);
        ClickIcon(p.pressed);
        EXPECT_EQ(Top(), map);
        EXPECT_EQ(map->GetCurrentLevel(), p.marked);
        for (int i = 0; i < kLevels; ++i)
            EXPECT_EQ(map->GetIcons()[static_cast<std::size_t>(i)]->GetMarker() != nullptr, i == p.marked)
                << i;
    }
    ClickIcon(0);
    CBricksScreen* game = dynamic_cast<CBricksScreen*>(Top());
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetField(), nullptr);
    EXPECT_EQ(game->GetField()->m_nLevel, 0);
    EXPECT_TRUE(map->m_bClosing);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));

    game->Kill();
    CPlayScreen* controller = StartController();
    map = OpenMap();
    ClickIcon(2);
    ClickAt(kPlayX, kButtonY);
    game = dynamic_cast<CBricksScreen*>(Top());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetField()->m_nLevel, 2);
    EXPECT_EQ(controller->GetMiniGame(), MAGIC_PLACE_BRICK);
    EXPECT_TRUE(map->m_bClosing);
    EXPECT_EQ(GroupHolders(), 2) << "each map keeps the groups while its level is played";
}

// A won level: the result text for the case, the stock paid only with a controller, and the
// progress moved on only as the level won allows: the next level opens after the current one; the
// last completes the game; an earlier level, or any level once the game is complete, changes
// nothing. After OK the map comes back, through the controller when there is one.
TEST_F(BricksScreenTest, AWonLevelPaysWithAControllerAndOnlyTheLastLevelCompletesTheGame)
{
    const struct
    {
        const char* what;
        int current;
        bool complete;
        int won;
        bool controller;
        int currentAfter;
        bool completeAfter;
    } cases[] = {
        {"the current level, from the main menu", 2, false, 2, false, 3, false},
        {"the current level, in a campaign game", 2, false, 2, true, 3, false},
        {"level 2 while 5 is current", 4, false, 1, true, 4, false},
        {"the last level", kLast, false, kLast, false, kLevels, true},
        {"an earlier level while the last is current", kLast, false, 2, false, kLast, false},
        {"a level of a completed game", kLevels, true, 3, true, kLevels, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Progress().level_cur = c.current;
        Progress().complete = c.complete;
        Stock().Clear();
        CPlayScreen* controller = c.controller ? StartController() : nullptr;
        CBricksScreen* game = PlayLevel(c.won);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(TakeBothBricks());
        CWinMiniGameScreen* result = Result();
        EXPECT_EQ(result->m_fLayer, 42.0f);
        ASSERT_NE(result->GetText(), nullptr);
        EXPECT_EQ(result->GetText()->m_sText, c.controller ? "Stock won!" : "Solved!");
        EXPECT_EQ(result->GetText()->m_fY, c.controller ? -110.0f : -70.0f);
        EXPECT_EQ(Stock().GetWood(), c.controller ? 2 : 0);
        EXPECT_EQ(Progress().level_cur, c.currentAfter);
        EXPECT_EQ(Progress().complete, c.completeAfter);
        EXPECT_TRUE(game->GetField()->IsWorldPaused()) << "the field stands still under the window";

        ASSERT_TRUE(AcceptResult(*game));
        EXPECT_EQ(Top()->m_pParent, controller) << "the controller's map, or one of the screen's own";
        EXPECT_FLOAT_EQ(Top()->m_fLayer, 47.0f);
        EXPECT_EQ(Stock().GetWood(), c.controller ? 2 : 0) << "paid once";
        CloseMap();
    }
}

// The map after the last level has been won: every picture finished, the last level current, the
// all-levels message once.
TEST_F(BricksScreenTest, AfterTheLastLevelTheMapShowsEveryPictureFinishedAndTheMessageOnce)
{
    Progress().level_cur = kLast;
    CStartBrickScreen* map = OpenMap();
    ClickAt(kPlayX, kButtonY);
    auto* game = dynamic_cast<CBricksScreen*>(Top());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(TakeBothBricks());
    ASSERT_TRUE(AcceptResult(*game));
    map = Map();
    m_Session.Step();
    for (int i = 0; i < kLevels; ++i)
    {
        const CBrickMapIcon& icon = *map->GetIcons()[static_cast<std::size_t>(i)];
        ASSERT_NE(icon.GetPicture(), nullptr) << i;
        EXPECT_EQ(icon.GetPicture()->GetAnimation()->GetFrame(), kFinishedFrame) << i;
        EXPECT_EQ(icon.IsCurrent(), i == kLast) << i;
    }
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        m_Session.Advance(kSettled);
        auto* message = dynamic_cast<CWinMiniGameScreen*>(Top());
        if (visit == 0)
        {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetName(), "complete");
            EXPECT_EQ(message->GetText()->m_sText, "All cleared.");
            EXPECT_EQ(message->GetText()->m_fY, -90.0f);
            EXPECT_FLOAT_EQ(message->GetWorldLayer(), 48.0f);
            m_Session.Tap(KEY_ENTER);
            m_Session.Advance(kSettled);
        }
        EXPECT_EQ(Top(), map);
        EXPECT_FALSE(map->m_bClosing) << "the message's answer does nothing";
        CloseMap();
        map = OpenMap();
    }
}

// A level lost (two different pictures free and nothing else) ends at once: "GAME_OVER", no
// progress, no pay. Back during play, or Esc as in every other game, leaves the same way, without
// a result.
TEST_F(BricksScreenTest, ALostOrAbandonedLevelChangesNothingAndPaysNothing)
{
    WriteLevel(1, TwoBricks('w', 'e'));
    enum EEnd
    {
        LOST,
        BACK,
        ESCAPE
    };
    for (EEnd end : {LOST, BACK, ESCAPE})
    {
        const bool lost = end == LOST;
        SCOPED_TRACE(end == LOST ? "lost" : end == BACK ? "abandoned by Back" : "abandoned by Esc");
        StartController();
        Progress().level_cur = 1;
        Stock().Clear();
        CBricksScreen* game = PlayLevel(lost ? 1 : 0);
        ASSERT_NE(game, nullptr);
        if (lost)
        {
            ASSERT_GT(m_Session.StepUntil([&] { return Result() != nullptr; }, 5), 0);
            EXPECT_EQ(Result()->GetText()->m_sText, "Lost!");
            EXPECT_EQ(Result()->GetText()->m_fY, -70.0f);
            ASSERT_TRUE(AcceptResult(*game));
        }
        else
        {
            m_Session.Advance(1.0f);
            ClickAt(kFieldX, kFieldY);
            if (end == BACK)
                ClickAt(kGameBackX, kGameBackY);
            else
                m_Session.Tap(QLMPlatform::KEY_ESCAPE);
            EXPECT_EQ(Top(), game) << "the bricks vanish first";
            ASSERT_GT(m_Session.StepUntil([&] { return Map() != nullptr; }, 100), 0);
            EXPECT_EQ(Result(), nullptr);
        }
        EXPECT_EQ(Progress().level_cur, 1);
        EXPECT_FALSE(Progress().complete);
        EXPECT_EQ(Stock().GetWood(), 0);
        CloseMap();
    }
}

// A level file that cannot be read in full is neither won nor lost: no result, no progress, a line
// in the log, and the map again. The field it left would otherwise count as won at its first frame.
TEST_F(BricksScreenTest, AnUnreadableLevelFileIsNotWonButLoggedAndLeftForTheMap)
{
    const std::string pair = TwoBricks('w', 'w');
    const struct
    {
        const char* what;
        const char* text; // null: no file
        bool controller;
    } cases[] = {
        {"a missing file, from the main menu", nullptr, false},
        {"a file cut short, in a campaign game", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove("data/Location/Brick/level_0.xml");
        if (c.text)
            WriteLevel(0, pair.substr(0, pair.find("<brick>", pair.find("<brick>") + 1)));
        if (c.controller)
            StartController();
        Progress().level_cur = 0;
        CBricksScreen* game = PlayLevel(0);
        EXPECT_EQ(game, nullptr);
        CStartBrickScreen* map = Map();
        ASSERT_NE(map, nullptr) << "the map is back at once";
        m_Session.Advance(kSettled);
        EXPECT_EQ(Top(), map);
        EXPECT_EQ(Progress().level_cur, 0);
        EXPECT_FALSE(Progress().complete);
        EXPECT_TRUE(m_Session.Live<CBricksScreen>().empty());
        EXPECT_TRUE(m_Session.Live<CBrickEntity>().empty());
        EXPECT_NE(Log().find("ERROR: Bricks level 0 could not be read; back to the map."), std::string::npos)
            << Log();
        CloseMap();
    }
}

// The rules come on the first visit only. Back, or Esc as inside a level, leaves for the island
// with a controller, else for the screen below, and gives the groups back; the profile file is
// written as the map goes.
TEST_F(BricksScreenTest, TheRulesShowOnceAndBackOrEscGivesTheGroupsBackAndWritesTheProfile)
{
    Progress().hint = true;
    for (int visit = 0; visit < 4; ++visit)
    {
        const bool withController = visit >= 2, byEscape = visit % 2 == 1;
        SCOPED_TRACE(std::string(withController ? "with" : "without") + " a controller, by " +
                     (byEscape ? "Esc" : "Back"));
        CStartBrickScreen* map = OpenMap();
        const CEntityRef held(map);
        m_Session.Advance(kSettled);
        auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(Top());
        EXPECT_EQ(rules != nullptr, visit == 0);
        if (rules)
        {
            EXPECT_EQ(rules->GetText(), "Bricks.");
            rules->Leave();
            m_Session.Advance(kSettled);
        }
        EXPECT_FALSE(Progress().hint);
        fs::remove(Data().GetProfileFilePath());
        if (withController)
            StartController();
        if (byEscape)
            m_Session.Tap(QLMPlatform::KEY_ESCAPE);
        else
            ClickAt(kBackX, kButtonY);
        EXPECT_TRUE(map->m_bClosing);
        if (withController)
            EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
        else
            EXPECT_EQ(Top(), m_pBelow);
        Progress().level_cur = 4;
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(GroupHolders(), 0);
        const std::string users = QLMTest::ReadFile(Data().GetProfileFilePath());
        EXPECT_NE(users.find("<level_cur>4</level_cur>"), std::string::npos) << users;
        Progress().level_cur = 0;
        // Its island's message goes with it; that island, with no game to return to, set the progress
        // back, the rules' flag with it.
        if (CPlayScreen* controller = Data().m_pGameController)
            controller->Kill();
        Progress().hint = false;
        m_Session.Advance(kSettled);
    }
}

// The game screen: the reader's layer 12 with the field on 30, "Back" at its place, the backdrop in
// the middle and the level's number from 1 after the text, which is shown as it stands. Any window
// on top stops the field, its hint timer and its bricks.
TEST_F(BricksScreenTest, TheGameScreenDrawsItsLevelAndStopsUnderAWindow)
{
    CBricksScreen* game = PlayLevel(2);
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->m_fLayer, 12.0f);
    CBricksField* field = game->GetField();
    ASSERT_NE(field, nullptr);
    EXPECT_FLOAT_EQ(field->m_fLayer, 30.0f);
    EXPECT_EQ(game->GetBackButton()->GetLabel(), "BACK");
    EXPECT_FLOAT_EQ(game->GetBackButton()->m_fX, kGameBackX);
    EXPECT_FLOAT_EQ(game->GetBackButton()->m_fY, kGameBackY);
    m_Session.Step();

    const CSprite* background = GetWindowSprite("BrickBackground");
    const CSprite* glyph = GetFontRegistry().GetFont("Zombi_0")->GetSprite('A');
    bool backdrop = false;
    std::string label;
    float left = 1e9f, right = -1e9f;
    for (const SQuad& quad : m_Session.Core().GetQuads())
    {
        if (quad.tex == background->GetTexture())
            backdrop = backdrop || (quad.v[0].x == 0.0f && quad.v[0].y == 0.0f && quad.v[2].x == 800.0f);
        if (quad.tex != glyph->GetTexture() || std::fabs(quad.v[0].y - 560.0f) > 20.0f)
            continue;
        label += static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
        left = std::min(left, quad.v[0].x);
        right = std::max(right, quad.v[1].x);
    }
    EXPECT_TRUE(backdrop) << "centred at (400, 300)";
    EXPECT_EQ(label, "Lv%s%d 3");
    EXPECT_NEAR((left + right) / 2.0f, 420.0f, 1.0f);

    auto* window = new CScreenEntity("hint");
    Manager().AddEntity(window);
    Manager().PushScreen(window);
    EXPECT_TRUE(field->IsWorldPaused());
    EXPECT_TRUE(field->GetHintTimer()->IsWorldPaused());
    EXPECT_TRUE(field->GetBricks().front()->IsWorldPaused());
    const float elapsed = field->m_fElapsedTime;
    m_Session.Advance(1.0f);
    EXPECT_EQ(field->m_fElapsedTime, elapsed);
    Manager().RemoveScreen(window);
    window->Kill();
    m_Session.Advance(1.0f);
    EXPECT_GT(field->m_fElapsedTime, elapsed);
    EXPECT_FALSE(game->GetBackButton()->IsWorldPaused());
}

} // namespace
