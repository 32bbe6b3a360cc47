#include "frontend/MenuScreen.h"

#include "campaign/HistoryScreen.h"
#include "campaign/NewTaskScreen.h"
#include "framework/app/GameApp.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/StringManager.h"
#include "framework/xml/XmlChecksum.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/PNameScreen.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/PlayersScreen.h"
#include "frontend/QuestionContScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/tails/TailsScreen.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/FileWriteCounter.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/MenuGame.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/QuestionHintScreen.h"
#include "ui/ToolsScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

namespace fs = std::filesystem;

const std::string kGameFolder = VELMORIN_GAME_DIR;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// The shipped starting island as text, edited, its checksum summed again so that the edit alone
// is wrong with it.
std::string EditedStartingIsland(const std::function<void(TiXmlElement& island)>& edit)
{
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile((kGameFolder + "/data/Map/island_1.xml").c_str(), TIXML_ENCODING_LEGACY));
    TiXmlElement* base = document.FirstChildElement("Base");
    edit(*base->FirstChildElement("Main"));
    base->RemoveChild(base->FirstChildElement("crc"));
    AppendXmlByteSum(*base, *base->FirstChildElement("Main"));
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

// The line of the text on which the marker last stands, counted from 1.
int LastLineOf(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.rfind(marker);
    return at == std::string::npos
               ? 0
               : 1 + static_cast<int>(
                         std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A game folder like the build's, every file a link to it, but the starting island as the case
// wants it: missing, or a file that is no island.
class CGameFolderWithoutIsland
{
public:
    explicit CGameFolderWithoutIsland(const std::string& folder, const char* island)
    {
        fs::create_directories(folder);
        for (const auto& entry : fs::recursive_directory_iterator(kGameFolder))
        {
            const fs::path relative = fs::relative(entry.path(), kGameFolder);
            if (entry.is_directory())
                fs::create_directories(folder / relative);
            else if (relative != fs::path("data/Map/island_1.xml"))
                fs::create_symlink(entry.path(), folder / relative);
        }
        if (island)
            std::ofstream(folder + "/data/Map/island_1.xml") << island;
    }
};

class GameFlowEndToEndTest : public QLMTest::CMenuGameTest
{
protected:
    std::string Log() { return QLMTest::ReadFile(Data().m_sUserFolder + "app.log"); }
    template <class T> T* Find()
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            if (auto* found = dynamic_cast<T*>(entity); found && !found->m_bDead)
                return found;
        }
        return nullptr;
    }

    bool IsIslandShown() { return World() && World()->GetWorldAlpha() == 1.0f; }

    // The panel's Menu, then the in-game menu's button that leaves for the main menu.
    void LeaveThroughTheGamesMenu(QLMTest::CPlayerBot& hands)
    {
        ASSERT_TRUE(hands.ClickButton("Menu")) << hands.Journal();
        ASSERT_TRUE(
            hands.WaitUntil([&hands] { return hands.FindButton("4") != nullptr; }, 5.0f, "the game's menu"));
        ASSERT_TRUE(hands.ClickButton("4")) << hands.Journal();
    }

    // Play on the main menu once it is there, and yes to the continue question.
    void ContinueFromTheMainMenu(QLMTest::CPlayerBot& hands)
    {
        ASSERT_TRUE(hands.WaitUntil([&hands]
                                    { return hands.TopIs<CMenuScreen>() && hands.FindButton("Play"); },
                                    5.0f, "the main menu"));
        ASSERT_TRUE(hands.ClickButton("Play")) << hands.Journal();
        ASSERT_TRUE(hands.WaitUntil(
            [&hands] { return hands.TopIs<CQuestionContScreen>() && hands.FindButtonOnTop("YES"); }, 5.0f,
            "the continue question"));
        ASSERT_TRUE(hands.ClickButton("YES")) << hands.Journal();
    }

    // A new game from the menu, its story read and the lessons taken.
    void StartTakingTheTutorial()
    {
        ASSERT_NO_FATAL_FAILURE(ClickPlay());
        ReadTheStory();
        ASSERT_TRUE(StepUntil([this] { return TopIs<CQuestionHintScreen>() != nullptr; }, 5.0f));
        m_Session.Tap(KEY_ENTER);
    }

    // Back at the menu, the game saved and its controller gone.
    void LeaveForTheMenu()
    {
        ASSERT_NE(Data().m_pGameController, nullptr);
        Data().m_pGameController->ExitToMainMenu();
        ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && !Data().m_pGameController; }, 3.0f));
    }
    // Play, and the message of the key that no game can begin on the starting island.
    void ClickPlayForTheMessage(const char* textKey)
    {
        ClickPlay();
        EXPECT_EQ(World(), nullptr);
        m_Session.Advance(0.6f);
        auto* message = TopIs<CWinMiniGameScreen>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(Top()->GetName(), "NoStartingIsland");
        ASSERT_NE(message->GetText(), nullptr);
        EXPECT_EQ(message->GetText()->m_sText, m_Session.Engine().m_pStringManager->GetText(textKey));
    }
    // Enter on the message leads back to the menu, and nothing of that island was saved.
    void ExpectBackAtTheMenuWithoutASave()
    {
        m_Session.Tap(KEY_ENTER);
        ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && !Data().m_pGameController; }, 2.0f));
        EXPECT_FALSE(Profile().HasSave());
        EXPECT_FALSE(fs::exists(Profile().GetSaveFile())) << "no save of an island a game could not begin on";
    }
    // Esc on the island, until its menu has faded in.
    void OpenThePlayMenu()
    {
        m_Session.Tap(KEY_ESCAPE);
        ASSERT_TRUE(StepUntil(
            [this]
            {
                CPlayMenuScreen* menu = TopIs<CPlayMenuScreen>();
                return menu && menu->GetWorldAlpha() == 1.0f;
            },
            2.0f));
    }
    // Moves the mouse over the points around the place, a few pixels apart, until `over` holds.
    bool AimAround(QLMTest::CPlayerBot& hands, float x, float y, float reachX, float reachUp,
                   const std::function<bool()>& over)
    {
        for (float dy = 0.0f; dy >= -reachUp; dy -= 4.0f)
        {
            for (float dx = -reachX; dx <= reachX; dx += 4.0f)
            {
                hands.MoveTo(x + dx, y + dy);
                if (over())
                    return true;
            }
        }
        return false;
    }
    // The shaman selected with a click on the shaman, who then goes for the tool clicked; the
    // tool's window, once it has come, closed with its OK.
    void PickUpTool(QLMTest::CPlayerBot& hands, std::int32_t tool)
    {
        CHumanEntity* shaman = World()->FindShaman();
        ASSERT_NE(shaman, nullptr);
        const auto onlyShamanUnderMouse = [this, shaman]
        {
            return std::all_of(World()->m_Humans.begin(), World()->m_Humans.end(),
                               [shaman](CHumanEntity* person)
                               { return person->IsMouseOver() == (person == shaman); });
        };
        ASSERT_TRUE(
            AimAround(hands, shaman->GetWorldX(), shaman->GetWorldY(), 12.0f, 60.0f, onlyShamanUnderMouse))
            << hands.Journal();
        hands.PressAndRelease(1);
        ASSERT_TRUE(shaman->IsSelected()) << hands.Journal();
        CToolsEntity* tools = World()->FindToolsById(tool);
        ASSERT_NE(tools, nullptr);
        ASSERT_FALSE(tools->m_bHidden);
        // A tool lying behind a building or a tree takes no click: the one in front does.
        const auto toolUnderMouse = [this, tools]
        {
            const auto inFront = [tools](CObject* thing)
            { return thing->IsMouseOver() && thing->GetWorldDepth() > tools->GetWorldDepth(); };
            return tools->IsMouseOver() &&
                   std::none_of(World()->m_Humans.begin(), World()->m_Humans.end(),
                                [](CHumanEntity* person) { return person->IsMouseOver(); }) &&
                   std::none_of(World()->m_Objects.begin(), World()->m_Objects.end(), inFront);
        };
        ASSERT_TRUE(
            AimAround(hands, tools->GetWorldX(), tools->GetWorldY() + 8.0f, 12.0f, 16.0f, toolUnderMouse))
            << hands.Journal();
        hands.PressAndRelease(1);
        ASSERT_TRUE(
            hands.WaitUntil([this, tool] { return Profile().HasTool(tool); }, 60.0f, "the tool taken"))
            << hands.Journal();
        ASSERT_TRUE(hands.WaitUntil([&hands] { return hands.FindButtonOnTop("OK") != nullptr; }, 5.0f,
                                    "the tool's window"))
            << hands.Journal();
        ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
        ASSERT_TRUE(hands.WaitUntil([this] { return !Find<CTakeToolsScreen>(); }, 5.0f, "the window closed"))
            << hands.Journal();
    }
    std::vector<std::string> PeopleOnTheIsland()
    {
        std::vector<std::string> names;
        for (const CHumanEntity* person : World()->m_Humans)
            names.push_back(person->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GameFlowEndToEndTest, PlayWithoutASaveOpensTheStartingIslandThenAsksForHints)
{
    const CEntityRef menu = TopIs<CMenuScreen>();
    ASSERT_TRUE(menu.Get());
    EXPECT_EQ(Profile().GetName(), kFirstPlayer);
    EXPECT_EQ(Data().m_pGameController, nullptr);

    ClickPlay();
    EXPECT_EQ(Find<CQuestionContScreen>(), nullptr) << "nothing to continue";
    ASSERT_NE(Data().m_pGameController, nullptr);
    ASSERT_NE(World(), nullptr);
    EXPECT_TRUE(World()->m_bNewGame);
    EXPECT_EQ(World()->GetColumns(), 153);
    EXPECT_TRUE(World()->IsHintPending(HINT_NEST_GOLD)) << "the tutorial is queued";
    const auto* story = TopIs<CHistoryScreen>();
    ASSERT_NE(story, nullptr) << "the opening story lies over the island";
    EXPECT_EQ(story->GetName(), "start_history");

    ReadTheStory();
    ASSERT_TRUE(StepUntil([this] { return TopIs<CQuestionHintScreen>() != nullptr; }, 5.0f));
    EXPECT_TRUE(IsIslandShown()) << "asked once the island has faded in";
    EXPECT_EQ(Top()->GetName(), "USE_HINT");
    Profile().use_hint = false;
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(Profile().use_hint);
    EXPECT_FALSE(m_Session.Holds(menu)) << "the menu went with the start";
}

// A newcomer's start: the hints question answered, a while with the mouse at rest, then the mouse
// moved over the island. The shaman's lesson, first in the tutorial, is the first to come.
TEST_F(GameFlowEndToEndTest, TheTutorialBeginsWithTheShamansLessonOnceTheMouseMoves)
{
    StartTakingTheTutorial();
    std::vector<std::int32_t> opened;
    const auto noteLessons = [this, &opened]
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            const auto* lesson = dynamic_cast<const CHintGlobalScreen*>(entity);
            if (lesson && !lesson->m_bDead &&
                std::find(opened.begin(), opened.end(), lesson->m_nHintId) == opened.end())
                opened.push_back(lesson->m_nHintId);
        }
    };
    for (int frame = 0; frame < 100; ++frame)
    {
        m_Session.Step();
        noteLessons();
    }
    for (int frame = 0; frame < 100 && opened.empty(); ++frame)
    {
        m_Session.MoveMouse(300.0f + static_cast<float>(frame % 20) * 5.0f, 250.0f);
        m_Session.Step();
        noteLessons();
    }
    ASSERT_FALSE(opened.empty()) << "no lesson came";
    EXPECT_EQ(opened.front(), HINT_FAST_LEFT_BUTTON) << "the first lesson to come was " << opened.front();
}

TEST_F(GameFlowEndToEndTest, EscOnTheMenuAsksBeforeQuittingAndOnlyYesQuits)
{
    struct SCase
    {
        const char* what;
        int answer;
        bool quits;
    };
    const SCase cases[] = {{"Esc answers no", KEY_ESCAPE, false}, {"Enter answers yes", KEY_ENTER, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Session.Tap(KEY_ESCAPE);
        const auto* question = TopIs<CQuestionScreen>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetName(), "Q_EXIT");
        EXPECT_EQ(question->m_fLayer, 1024.0f);
        m_Session.Advance(0.6f);
        m_Session.Tap(c.answer);
        EXPECT_EQ(m_Session.Engine().m_bQuit, c.quits);
        m_Session.Advance(0.6f);
    }
}

// The profiles of a damaged file are dropped at start-up: the menu says so once it has faded in,
// and only then asks for a player.
TEST_F(GameFlowEndToEndTest, ADamagedProfileFileIsToldOnceBeforeAPlayerIsMade)
{
    StartNewGame();
    LeaveForTheMenu();
    TearDown();
    std::string users = QLMTest::ReadFile(Data().GetProfileFilePath());
    ASSERT_FALSE(users.empty());
    std::ofstream(Data().GetProfileFilePath(), std::ios::trunc) << users.substr(0, users.size() / 2);
    m_OldCwd = fs::current_path();
    fs::current_path(kGameFolder);
    ASSERT_TRUE(m_Session.Boot<CGameApp>());
    ASSERT_TRUE(QLMTest::SkipBootChain(m_Session));

    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 6.0f));
    EXPECT_EQ(Top()->GetName(), "ProfilesIsCorrupted");
    EXPECT_EQ(Top()->m_fLayer, 43.0f);
    EXPECT_EQ(Data().GetActiveProfile(), nullptr) << "nobody plays while the message shows";
    m_Session.Advance(0.6f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CPNameScreen>() != nullptr; }, 2.0f))
        << "the profile creation follows once the menu is on top again";
    TypeNewPlayer("again");
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && Data().GetActiveProfile(); }, 2.0f));
    EXPECT_EQ(Profile().GetName(), "AGAIN");
    EXPECT_EQ(Data().GetProfileCount(), 1);
    EXPECT_FALSE(Data().m_bProfilesCorrupted);
    m_Session.Advance(1.0f);
    EXPECT_EQ(Find<CWinMiniGameScreen>(), nullptr) << "told once";
}

// The game started a second time in the same process continues the saved game, which keeps the
// menu it was started from under it, and leaves it for the menu: the new menu opens before the old
// one goes, and draws the same pictures after the old one has gone.
TEST_F(GameFlowEndToEndTest, ASecondStartContinuesTheSavedGameAndLeavesItForTheMenu)
{
    StartNewGame();
    const std::vector<std::string> people = PeopleOnTheIsland();
    LeaveForTheMenu();
    TearDown();
    Boot(kGameFolder);
    EXPECT_EQ(Profile().GetName(), kFirstPlayer);
    ASSERT_TRUE(Profile().HasSave());

    ContinueGame();
    ASSERT_TRUE(StepUntil([this] { return IsIslandShown(); }, 3.0f));
    EXPECT_FALSE(World()->m_bNewGame);
    EXPECT_EQ(PeopleOnTheIsland(), people);
    LeaveForTheMenu();
    m_Session.Advance(1.0f);
    EXPECT_TRUE(IsMenuShown());
}

// A new game gives the tribe more wood and stones than the shaman's hut under construction holds:
// the gift was kept while playing, but cut to the storage on continue, after a quit and a start.
TEST_F(GameFlowEndToEndTest, AContinuedGameKeepsTheStockItWasLeftWithThoughItPassesTheStorage)
{
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(StepUntil([this] { return IsIslandShown(); }, 3.0f));
    ASSERT_NO_FATAL_FAILURE(PickUpTool(hands, TOOLS_MOLOT));
    // A right click lets the shaman go, and the panel's Menu comes back in place of the shaman's.
    hands.RightClick(400.0f, 100.0f);
    ASSERT_TRUE(hands.WaitUntil([&hands] { return hands.FindButton("Menu") != nullptr; }, 5.0f, "the panel"));
    const SCargo left = Profile().m_Cargo;
    ASSERT_GT(left.GetWood(), World()->m_StorageCapacity.GetWood())
        << "the case needs a stock past the storage";
    ASSERT_NO_FATAL_FAILURE(LeaveThroughTheGamesMenu(hands));
    ASSERT_TRUE(
        hands.WaitUntil([this] { return IsMenuShown() && !Data().m_pGameController; }, 5.0f, "the menu"));
    TearDown();
    Boot(kGameFolder);

    QLMTest::CPlayerBot again(m_Session);
    ASSERT_NO_FATAL_FAILURE(ContinueFromTheMainMenu(again));
    ASSERT_TRUE(again.WaitUntil([this] { return IsIslandShown(); }, 5.0f, "the continued island"));
    const SCargo& continued = Profile().m_Cargo;
    EXPECT_EQ(continued.GetWood(), left.GetWood());
    EXPECT_EQ(continued.GetStones(), left.GetStones());
    EXPECT_EQ(continued.GetSkins(), left.GetSkins());
    EXPECT_EQ(continued.GetGrass(), left.GetGrass());
    EXPECT_TRUE(Profile().HasTool(TOOLS_MOLOT));
}

// The developer's key saves and closes the island and opens the sliding board; giving it up
// reloads the island as it was saved.
TEST_F(GameFlowEndToEndTest, ADeveloperKeyLeavesTheIslandSavedAndAGiveUpAnsweredByHandBringsItBack)
{
    StartNewGame();
    const std::vector<std::string> people = PeopleOnTheIsland();
    CPlayScreen* controller = Data().m_pGameController;
    m_Session.Core().Ini_SetInt("DEBUG", "DebugInfo", 1);

    m_Session.Tap(QLMPlatform::KEY_A + ('Z' - 'A'));

    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    EXPECT_TRUE(Profile().HasSave());
    EXPECT_TRUE(fs::exists(Profile().GetSaveFile()));
    ASSERT_NE(Profile().GetLevelProgress(MAGIC_PLACE_TAILS), nullptr);
    EXPECT_TRUE(Profile().GetLevelProgress(MAGIC_PLACE_TAILS)->open);
    auto* game = TopIs<CTailsScreen>();
    ASSERT_NE(game, nullptr);
    const CEntityRef held(game);
    EXPECT_EQ(game->m_fLayer, 47.0f);
    m_Session.Advance(1.0f);
    EXPECT_EQ(World(), nullptr) << "no island in memory while a game runs";
    ASSERT_NE(TopIs<CStartHintMiniGameScreen>(), nullptr) << "its rules, the first time";
    m_Session.Tap(KEY_ENTER);
    m_Session.Advance(1.0f);

    // As the yes to its give-up question does, without waiting for the Skip button to fill.
    game->OnQuestionAnswer("Q_ESCAPE_MINI_GAME", true);
    ASSERT_NE(controller->m_pTerrainScreen, nullptr);
    EXPECT_FALSE(World()->m_bNewGame);
    EXPECT_EQ(PeopleOnTheIsland(), people);
    m_Session.Advance(1.0f);
    EXPECT_FALSE(m_Session.Holds(held));
}

TEST_F(GameFlowEndToEndTest, InGameExitSavesAndOpensTheMenuAndTheControllerGoesAFrameLater)
{
    StartNewGame();
    const CPlayScreen* controller = Data().m_pGameController;
    ASSERT_NO_FATAL_FAILURE(OpenThePlayMenu());

    m_Session.Click(400.0f, 355.0f);

    EXPECT_TRUE(Profile().HasSave());
    EXPECT_TRUE(fs::exists(Profile().GetSaveFile()));
    const auto* menu = TopIs<CMenuScreen>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_fLayer, 1.0f);
    EXPECT_EQ(Data().m_pGameController, controller) << "kept until the menu has run";
    m_Session.Step();
    EXPECT_EQ(Data().m_pGameController, nullptr) << "the menu's first frame disposes of it";
}

// The continue question's inputs in order, from the menu of a player with a saved game.
TEST_F(GameFlowEndToEndTest, PlayAfterAnExitCalledByHandAsksWhetherToContinue)
{
    enum class EAfter
    {
        MENU,     // the question gone unanswered, the save kept
        QUESTION, // the question still open
        CONTINUED,
        NEW_GAME,
    };
    struct SCase
    {
        const char* what;
        std::vector<const char*> inputs;
        EAfter after;
    };
    const SCase cases[] = {
        {"yes", {"YES"}, EAfter::CONTINUED},
        {"no, then no", {"NO", "NO"}, EAfter::QUESTION},
        {"no, then yes", {"NO", "YES"}, EAfter::NEW_GAME},
        {"Esc", {"Esc"}, EAfter::MENU},
    };
    StartNewGame();
    LeaveForTheMenu();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Profile().HasSave());
        ClickPlay();
        auto* question = TopIs<CQuestionContScreen>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetName(), "CONT");
        EXPECT_EQ(question->m_fLayer, 15.0f);
        m_Session.Advance(0.6f);
        for (const char* input : c.inputs)
        {
            const bool confirming = TopIs<CQuestionScreen>() != nullptr;
            if (std::string(input) == "Esc")
                m_Session.Tap(KEY_ESCAPE);
            else if (confirming)
                m_Session.Tap(std::string(input) == "YES" ? KEY_ENTER : KEY_ESCAPE);
            else
                m_Session.Click(std::string(input) == "YES" ? 310.0f : 510.0f, 380.0f);
            m_Session.Advance(0.6f);
        }

        EXPECT_EQ(Profile().HasSave(), c.after != EAfter::NEW_GAME);
        switch (c.after)
        {
        case EAfter::MENU:
            EXPECT_TRUE(IsMenuShown());
            EXPECT_EQ(Data().m_pGameController, nullptr);
            break;
        case EAfter::QUESTION:
            EXPECT_EQ(TopIs<CQuestionContScreen>(), question);
            EXPECT_EQ(Data().m_pGameController, nullptr);
            m_Session.Tap(KEY_ESCAPE);
            ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 1.0f));
            break;
        case EAfter::CONTINUED:
            ASSERT_NE(World(), nullptr);
            EXPECT_FALSE(StepUntil([this] { return TopIs<CQuestionHintScreen>() != nullptr; }, 2.0f))
                << "a continued game asks nothing";
            LeaveForTheMenu();
            break;
        case EAfter::NEW_GAME:
            ASSERT_NE(World(), nullptr);
            EXPECT_TRUE(World()->IsHintPending(HINT_NEST_GOLD));
            ReadTheStory();
            ASSERT_TRUE(StepUntil([this] { return TopIs<CQuestionHintScreen>() != nullptr; }, 5.0f));
            m_Session.Tap(KEY_ESCAPE);
            LeaveForTheMenu();
            break;
        }
    }
}

// A lesson open when the game was left faded out over the menu and the continue question, and its
// board took the clicks meant for them: a player quick to answer yes had to answer twice.
TEST_F(GameFlowEndToEndTest, ALessonOfTheGameLeftTakesNoClickWhileItFadesOut)
{
    m_Session.SetDt(1.0f / 60.0f);
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_NO_FATAL_FAILURE(StartTakingTheTutorial());
    // The lessons read with a click go by, up to the first that waits for the player to act.
    CHintGlobalScreen* lesson = nullptr;
    ASSERT_TRUE(hands.WaitUntil(
        [this, &hands, &lesson]
        {
            lesson = Find<CHintGlobalScreen>();
            // The tutorial waits for the player to touch the mouse.
            if (!lesson)
                hands.MoveTo(400.0f, 300.0f);
            if (!lesson || lesson->GetWorldAlpha() != 1.0f)
                return false;
            if (!lesson->IsClickToContinue())
                return true;
            hands.Click(400.0f, 300.0f);
            return false;
        },
        60.0f, "a lesson that waits for the player"));
    const std::weak_ptr<const void> lessonLife = lesson->GetLifeToken();

    ASSERT_NO_FATAL_FAILURE(LeaveThroughTheGamesMenu(hands));
    ASSERT_FALSE(lessonLife.expired());
    ASSERT_TRUE(lesson->m_bClosing);
    ASSERT_GT(lesson->GetWorldAlpha(), 0.0f) << "still to be seen fading";
    const CRect board = lesson->GetRegion()->m_Rect;
    hands.MoveTo((board.x1 + board.x2) / 2.0f, (board.y1 + board.y2) / 2.0f);
    EXPECT_FALSE(lesson->GetRegion()->m_bHovered) << "the mouse over the going lesson's board";

    ASSERT_NO_FATAL_FAILURE(ContinueFromTheMainMenu(hands));
    EXPECT_TRUE(hands.WaitUntil([this] { return IsIslandShown(); }, 5.0f, "the continued island"))
        << hands.Journal();
}

// The task window comes by itself some seconds into a game and pauses the panel: a click on Menu
// at that moment was lost, and the menu did not come. The window waits while the mouse rests on a
// button, and comes once it has left.
TEST_F(GameFlowEndToEndTest, TheTaskWindowWaitsWhileTheMouseRestsOnAButtonSoItsClickOpensTheMenu)
{
    QLMTest::CPlayerBot hands(m_Session);
    StartNewGame();
    QLMFramework::CGUIEntity* menu = hands.FindButton("Menu");
    ASSERT_NE(menu, nullptr);
    hands.MoveTo((menu->m_Rect.x1 + menu->m_Rect.x2) / 2.0f, (menu->m_Rect.y1 + menu->m_Rect.y2) / 2.0f);
    hands.Wait(2.0f * CTerrainScreen::kTaskTimerSeconds);
    EXPECT_EQ(Find<CNewTaskScreen>(), nullptr) << "the window came while the mouse rested on Menu";

    ASSERT_TRUE(hands.ClickButton("Menu")) << hands.Journal();
    EXPECT_TRUE(
        hands.WaitUntil([&hands] { return hands.TopIs<CPlayMenuScreen>() != nullptr; }, 2.0f, "the menu"))
        << hands.Journal();
    m_Session.Tap(KEY_ESCAPE);
    hands.MoveTo(400.0f, 200.0f);
    EXPECT_TRUE(hands.WaitUntil([this] { return Find<CNewTaskScreen>() != nullptr; },
                                2.0f * CTerrainScreen::kTaskTimerSeconds, "the task window"))
        << hands.Journal();
}

// The island of a game left fades out for half a second and went on playing meanwhile: continued
// at once, its tutorial opened again the lesson it had been gliding to, over the new game, whose
// island never knew of it and took no click while it stood.
TEST_F(GameFlowEndToEndTest, AGameLeftWhileALessonGlidesInOpensNoLessonOverTheContinuedGame)
{
    m_Session.SetDt(1.0f / 60.0f);
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_NO_FATAL_FAILURE(StartTakingTheTutorial());
    // The lessons read with a click go by, up to the first that glides the view to what it shows.
    ASSERT_TRUE(hands.WaitUntil(
        [this, &hands]
        {
            CHintGlobalScreen* lesson = Find<CHintGlobalScreen>();
            if (lesson && lesson->GetGlide())
                return true;
            // The tutorial waits for the player to touch the mouse.
            if (!lesson)
                hands.MoveTo(400.0f, 300.0f);
            if (lesson && lesson->GetWorldAlpha() == 1.0f && lesson->IsClickToContinue())
                hands.Click(400.0f, 300.0f);
            return false;
        },
        60.0f, "a lesson gliding in"));

    ASSERT_NO_FATAL_FAILURE(LeaveThroughTheGamesMenu(hands));
    ASSERT_NO_FATAL_FAILURE(ContinueFromTheMainMenu(hands));

    // Every lesson standing over the continued game is one of its island's own.
    for (int frame = 0; frame < 120; ++frame)
    {
        m_Session.Step();
        for (CEntity* entity : Manager().GetEntities())
        {
            const auto* lesson = dynamic_cast<const CHintGlobalScreen*>(entity);
            if (!lesson || lesson->m_bDead || lesson->IsClickToContinue())
                continue;
            ASSERT_NE(World(), nullptr);
            const auto& own = World()->m_OpenHints;
            ASSERT_TRUE(std::find(own.begin(), own.end(), lesson) != own.end())
                << "lesson " << lesson->m_nHintId << " stands over the continued game without its island";
        }
    }
}

TEST_F(GameFlowEndToEndTest, ADamagedSaveShowsItsMessageKeepsTheFileAndStartsAnewWithTheTutorial)
{
    StartNewGame();
    LeaveForTheMenu();
    const std::string save = Profile().GetSaveFile();
    std::ofstream(save, std::ios::trunc) << "<Base>no island</Base>";

    ClickPlay();
    m_Session.Advance(0.6f);
    m_Session.Click(310.0f, 380.0f);
    ASSERT_NE(World(), nullptr);
    EXPECT_FALSE(Profile().HasSave());
    EXPECT_EQ(QLMTest::ReadFile(save + ".bad"), "<Base>no island</Base>");
    EXPECT_TRUE(World()->IsHintPending(HINT_NEST_GOLD)) << "the tutorial's hints are queued again";

    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 5.0f));
    EXPECT_EQ(Top()->GetName(), "SaveFileIsCorrupted");
    EXPECT_EQ(Top()->m_fLayer, 43.0f);
    m_Session.Advance(0.6f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CQuestionHintScreen>() != nullptr; }, 2.0f))
        << "then the question of a new game";
}

// The per-user folder gives way to a file of its name, which stops every write in it as a
// read-only folder or a full disk would, also for root. The player hears of it once, with the file
// the game tried; the last saved game stays as it was.
TEST_F(GameFlowEndToEndTest, AFailedSaveIsToldInTheMenuWithItsFileAndTheLastSaveIsKept)
{
    StartNewGame();
    LeaveForTheMenu();
    const std::string save = Profile().GetSaveFile();
    const std::string users = Data().GetProfileFilePath();
    const std::string savedIsland = QLMTest::ReadFile(save), savedUsers = QLMTest::ReadFile(users);
    ASSERT_FALSE(savedIsland.empty());
    ContinueGame();
    ASSERT_TRUE(StepUntil([this] { return IsIslandShown(); }, 3.0f));
    const fs::path folder = fs::path(Data().m_sUserFolder).parent_path();
    const fs::path aside = folder.string() + " aside";
    fs::rename(folder, aside);
    std::ofstream(folder) << "not a folder";

    ASSERT_NO_FATAL_FAILURE(OpenThePlayMenu());
    m_Session.Click(400.0f, 355.0f);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 5.0f));
    EXPECT_EQ(Top()->GetName(), "GameNotSaved");
    EXPECT_EQ(Top()->m_fLayer, 43.0f);
    const CBestTextEntity* text = TopIs<CWinMiniGameScreen>()->GetText();
    ASSERT_NE(text, nullptr);
    std::string shown = text->m_sText;
    EXPECT_EQ(shown.rfind(m_Session.Engine().m_pStringManager->GetText("M_GAME_NOT_SAVED"), 0), 0u) << shown;
    shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
    EXPECT_NE(shown.find(save), std::string::npos) << shown;
    m_Session.Advance(0.6f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && !TopIs<CWinMiniGameScreen>(); }, 2.0f));
    m_Session.Advance(1.0f);
    EXPECT_EQ(Find<CWinMiniGameScreen>(), nullptr) << "told once";

    fs::remove(folder);
    fs::rename(aside, folder);
    EXPECT_EQ(QLMTest::ReadFile(save), savedIsland);
    EXPECT_EQ(QLMTest::ReadFile(users), savedUsers);
    EXPECT_NE(Log().find("Can't write file (" + save + ")"), std::string::npos) << "the log names it too";
}

// The per-user folder can be read but not written: it is made read-only, and a folder of the name
// of its write probe stops the probe also for root, who may write anywhere. The game plays from its
// own folder with the player's profile and saved game from the per-user folder, and says in its own
// window which folder could not be written and where the progress goes.
TEST_F(GameFlowEndToEndTest, AUserFolderThatCannotBeWrittenIsToldAndItsProfileAndSaveComeAlong)
{
    StartNewGame();
    LeaveForTheMenu();
    const std::string userFolder = Data().m_sUserFolder;
    const std::string users = QLMTest::ReadFile(Data().GetProfileFilePath());
    TearDown();
    fs::create_directory(userFolder + "writetest.dat");
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(userFolder, writable, fs::perm_options::remove);
    const std::string game = m_Session.Folder() + "game";
    const CGameFolderWithoutIsland copy(game,
                                        QLMTest::ReadFile(kGameFolder + "/data/Map/island_1.xml").c_str());
    m_OldCwd = fs::current_path();
    fs::current_path(game);
    ASSERT_TRUE(m_Session.Boot<CGameApp>());
    ASSERT_TRUE(QLMTest::SkipBootChain(m_Session));

    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 6.0f));
    EXPECT_EQ(Top()->GetName(), "UserFolderNotWritable");
    for (const auto& box : m_Session.Core().GetMessages())
        EXPECT_NE(box.caption, "Storage path error") << "no message box outside the game's window";
    const CBestTextEntity* text = TopIs<CWinMiniGameScreen>()->GetText();
    ASSERT_NE(text, nullptr);
    std::string shown = text->m_sText;
    shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
    const StringManager& strings = *m_Session.Engine().m_pStringManager;
    EXPECT_EQ(shown, strings.GetText("M_USER_FOLDER_NOT_WRITABLE") + userFolder +
                         strings.GetText("M_PROGRESS_SAVED_HERE") + fs::current_path().string() + "/");
    EXPECT_EQ(Profile().GetName(), kFirstPlayer) << "the profile that is there is read";
    EXPECT_EQ(QLMTest::ReadFile(game + "/users.xml"), users);
    EXPECT_TRUE(Profile().HasSave());
    EXPECT_EQ(QLMTest::ReadFile(game + "/" + Profile().GetSaveFileName()),
              QLMTest::ReadFile(userFolder + Profile().GetSaveFileName()))
        << "the saved game comes along";
    m_Session.Advance(0.6f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    fs::permissions(userFolder, writable, fs::perm_options::add);
}

// The window's close on the island quit at once when the game could not be saved, and everything
// since the last save was gone without a word. It tells as the in-game menu's Exit does, and quits
// once the message is closed. The per-user folder gives
// way to a file of its name, which stops every write in it, also for root.
TEST_F(GameFlowEndToEndTest, ClosingTheWindowWhenTheGameCannotBeSavedTellsBeforeItQuits)
{
    StartNewGame();
    ASSERT_TRUE(StepUntil([this] { return IsIslandShown(); }, 5.0f));
    const std::string save = Profile().GetSaveFile();
    const std::string users = Data().GetProfileFilePath();
    const std::string savedIsland = QLMTest::ReadFile(save), savedUsers = QLMTest::ReadFile(users);
    const fs::path folder = fs::path(Data().m_sUserFolder).parent_path();
    const fs::path aside = folder.string() + " aside";
    fs::rename(folder, aside);
    std::ofstream(folder) << "not a folder";

    m_Session.Core().RequestClose();
    EXPECT_FALSE(m_Session.Step()) << "no quit before the player is told";
    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 2.0f));
    EXPECT_EQ(Top()->GetName(), "GameNotSaved");
    std::string shown = TopIs<CWinMiniGameScreen>()->GetText()->m_sText;
    EXPECT_EQ(shown.rfind(m_Session.Engine().m_pStringManager->GetText("M_GAME_NOT_SAVED"), 0), 0u) << shown;
    shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
    EXPECT_NE(shown.find(save), std::string::npos) << shown;
    EXPECT_FALSE(m_Session.Advance(1.0f)) << "the message waits for the player";
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(m_Session.Advance(1.0f)) << "closing the message quits";

    fs::remove(folder);
    fs::rename(aside, folder);
    EXPECT_EQ(QLMTest::ReadFile(save), savedIsland);
    EXPECT_EQ(QLMTest::ReadFile(users), savedUsers);
}

// The window's close on the island wrote the saved game twice: once to tell a failure before
// quitting, and once more on the way out. The writes are counted as they land in the per-user folder.
TEST_F(GameFlowEndToEndTest, ClosingTheWindowOnTheIslandSavesTheGameOnce)
{
    StartNewGame();
    ASSERT_TRUE(StepUntil([this] { return IsIslandShown(); }, 5.0f));
    const std::string saveName = Profile().GetSaveFileName();
    const std::string save = Data().m_sUserFolder + saveName;
    const QLMTest::CFileWriteCounter writes(Data().m_sUserFolder);

    m_Session.Core().RequestClose();
    EXPECT_TRUE(m_Session.Step()) << "a game that saves quits at once";

    EXPECT_EQ(writes.Count(saveName), 1);
    EXPECT_GE(writes.Count(Data().m_sProfileFileName), 1) << "the players' file goes with the save";
    EXPECT_FALSE(QLMTest::ReadFile(save).empty());
}

// Progress the game's folder kept while the per-user folder could not be written stayed there once
// it could (a player made then was missing), and when it could not again the stale copy won (a
// player made in between was missing). Each start takes every player's file from the folder that
// wrote it last and tells when progress comes back. The per-user folder is made read-only, and a
// folder of the name of its write probe stops the probe also for root.
TEST_F(GameFlowEndToEndTest, PlayersMadeWhileTheUserFolderCouldOrCouldNotBeWrittenFollowTheProgress)
{
    const std::string userFolder = Data().m_sUserFolder;
    TearDown();
    const fs::path oldCwd = fs::current_path();
    const std::string game = m_Session.Folder() + "game";
    const CGameFolderWithoutIsland copy(game,
                                        QLMTest::ReadFile(kGameFolder + "/data/Map/island_1.xml").c_str());
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto names = []
    {
        std::vector<std::string> found;
        for (const auto& profile : Data().m_Profiles)
            found.push_back(profile->GetName());
        std::sort(found.begin(), found.end());
        return found;
    };
    struct SStart
    {
        bool bUserFolderWritable;
        const char* pMessage;
        std::vector<std::string> players;
        const char* pNewPlayer;
    };
    const SStart starts[] = {
        {false, "UserFolderNotWritable", {kFirstPlayer}, "GINA"},
        {true, "ProgressBroughtBack", {"GINA", kFirstPlayer}, "HANK"},
        {false, "UserFolderNotWritable", {"GINA", "HANK", kFirstPlayer}, nullptr},
    };
    for (const SStart& start : starts)
    {
        SCOPED_TRACE(start.pMessage + std::string(" before ") +
                     (start.pNewPlayer ? start.pNewPlayer : "none"));
        if (start.bUserFolderWritable)
        {
            fs::permissions(userFolder, writable, fs::perm_options::add);
            fs::remove(userFolder + "writetest.dat");
        }
        else
        {
            fs::create_directory(userFolder + "writetest.dat");
            fs::permissions(userFolder, writable, fs::perm_options::remove);
        }
        fs::current_path(game);
        QLMTest::ForgetGame();
        ASSERT_TRUE(m_Session.Boot<CGameApp>());
        ASSERT_TRUE(QLMTest::SkipBootChain(m_Session));
        ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 6.0f));
        EXPECT_EQ(Top()->GetName(), start.pMessage);
        if (start.bUserFolderWritable)
        {
            std::string shown = TopIs<CWinMiniGameScreen>()->GetText()->m_sText;
            shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
            EXPECT_EQ(shown,
                      m_Session.Engine().m_pStringManager->GetText("M_PROGRESS_BROUGHT_BACK") + userFolder);
        }
        EXPECT_EQ(names(), start.players);
        m_Session.Advance(0.6f);
        m_Session.Tap(KEY_ENTER);
        ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
        if (start.pNewPlayer)
        {
            m_Session.Click(400.0f, 580.0f);
            ASSERT_TRUE(StepUntil([this] { return TopIs<CPlayersScreen>() != nullptr; }, 2.0f));
            m_Session.Advance(0.6f);
            m_Session.Click(400.0f, 150.0f);
            ASSERT_TRUE(StepUntil([this] { return TopIs<CPNameScreen>() != nullptr; }, 2.0f));
            TypeNewPlayer(start.pNewPlayer);
            ASSERT_TRUE(StepUntil([this] { return TopIs<CPlayersScreen>() != nullptr; }, 2.0f));
        }
        m_Session.Shutdown();
        fs::current_path(oldCwd);
    }
    fs::permissions(userFolder, writable, fs::perm_options::add);
    QLMTest::ForgetGame();
}

// A saved game whose people were moved by hand into its objects loaded as an island without
// anyone, without a word, and the next save wrote it so. It is damaged: told, kept beside, and the
// log says where.
TEST_F(GameFlowEndToEndTest, ASaveWithItsPeopleMovedByHandIntoItsObjectsIsToldAndKeptBeside)
{
    StartNewGame();
    LeaveForTheMenu();
    const std::string save = Profile().GetSaveFile();
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(save.c_str(), TIXML_ENCODING_LEGACY));
    TiXmlElement* base = document.FirstChildElement("Base");
    TiXmlElement* island = base->FirstChildElement("Main");
    const TiXmlElement* humans = island->FirstChildElement("Humans");
    ASSERT_NE(humans->FirstChildElement("human"), nullptr);
    island->FirstChildElement("Objects")->InsertEndChild(*humans);
    island->RemoveChild(const_cast<TiXmlElement*>(humans));
    base->RemoveChild(base->FirstChildElement("crc"));
    AppendXmlByteSum(*base, *island);
    TiXmlPrinter printer;
    document.Accept(&printer);
    std::ofstream(save, std::ios::trunc) << printer.Str();

    ContinueGame();
    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 5.0f));
    EXPECT_EQ(Top()->GetName(), "SaveFileIsCorrupted");
    EXPECT_EQ(QLMTest::ReadFile(save + ".bad"), printer.Str());
    EXPECT_NE(Log().find("unexpected \"Humans\" in \"Objects\""), std::string::npos) << Log();
}

// The players' file edited by hand: a player wrapped in another element was gone without a word, a
// comment first in the list looked like no player at all, and one over-long name dropped every
// player. An entry that is not a player, or does not read, costs that entry only: the game tells,
// keeps the file beside at the next save, and the other players stay.
TEST_F(GameFlowEndToEndTest, APlayersFileEditedByHandLosesOnlyTheEntryThatIsWrong)
{
    const std::string users = Data().GetProfileFilePath();
    TiXmlDocument made;
    ASSERT_TRUE(made.LoadFile(users.c_str(), TIXML_ENCODING_LEGACY));
    const TiXmlElement player =
        *made.FirstChildElement("Main")->FirstChildElement("AllUsers")->FirstChildElement("player");
    TearDown();
    const fs::path oldCwd = fs::current_path();
    fs::current_path(kGameFolder);
    struct SCase
    {
        const char* pWhat;
        std::function<void(TiXmlElement& list, TiXmlElement& second)> edit;
        std::vector<std::string> players; // as listed
        bool bTold;
    };
    const SCase cases[] = {
        {"a comment first",
         [](TiXmlElement& list, TiXmlElement&)
         { list.InsertBeforeChild(list.FirstChild(), TiXmlComment("players")); },
         {kFirstPlayer, "BOB", "CARL"},
         false},
        {"a player wrapped in another element",
         [](TiXmlElement& list, TiXmlElement& second)
         {
             TiXmlElement wrapper("group");
             wrapper.InsertEndChild(second);
             list.ReplaceChild(&second, wrapper);
         },
         {kFirstPlayer, "CARL"},
         true},
        {"a name of 65 bytes",
         [](TiXmlElement&, TiXmlElement& second)
         { second.SetAttribute("name", std::string(65, 'B').c_str()); },
         {kFirstPlayer, "CARL"},
         true},
        {"a name of 2000 bytes",
         [](TiXmlElement&, TiXmlElement& second)
         { second.SetAttribute("name", std::string(2000, 'B').c_str()); },
         {kFirstPlayer, "CARL"},
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        TiXmlDocument document;
        document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
        TiXmlElement& main = *document.InsertEndChild(TiXmlElement("Main"))->ToElement();
        TiXmlElement& list = *main.InsertEndChild(TiXmlElement("AllUsers"))->ToElement();
        list.InsertEndChild(player);
        for (const char* name : {"BOB", "CARL"})
        {
            TiXmlElement other = player;
            other.SetAttribute("name", name);
            other.SetAttribute("save_file", std::string(name) == "BOB" ? "2.xml" : "3.xml");
            other.RemoveChild(other.FirstChildElement("active"));
            list.InsertEndChild(other);
        }
        c.edit(list, *list.FirstChildElement("player")->NextSiblingElement("player"));
        AppendXmlByteSum(main, list);
        TiXmlPrinter printer;
        document.Accept(&printer);
        fs::remove(users + ".bad");
        std::ofstream(users, std::ios::trunc) << printer.Str();

        QLMTest::ForgetGame();
        ASSERT_TRUE(m_Session.Boot<CGameApp>());
        ASSERT_TRUE(QLMTest::SkipBootChain(m_Session));
        ASSERT_TRUE(StepUntil(
            [this] { return IsMenuShown() || TopIs<CWinMiniGameScreen>() || TopIs<CPNameScreen>(); }, 6.0f));
        m_Session.Advance(0.6f);
        EXPECT_EQ(TopIs<CPNameScreen>(), nullptr) << "no first start";
        std::vector<std::string> players;
        for (const auto& profile : Data().m_Profiles)
            players.push_back(profile->GetName());
        EXPECT_EQ(players, c.players);
        ASSERT_NE(Data().GetActiveProfile(), nullptr);
        auto* message = TopIs<CWinMiniGameScreen>();
        EXPECT_EQ(message && message->GetName() == "ProfilesIsCorrupted", c.bTold);
        if (message)
        {
            m_Session.Tap(KEY_ENTER);
            ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
        }
        EXPECT_EQ(Log().find("is left out") != std::string::npos, c.bTold) << Log();
        StartNewGame();
        ASSERT_TRUE(StepUntil([this] { return IsIslandShown(); }, 5.0f));
        LeaveForTheMenu();
        EXPECT_EQ(QLMTest::ReadFile(users + ".bad"), c.bTold ? std::string(printer.Str()) : std::string())
            << "kept beside once written over";
        m_Session.Shutdown();
    }
    QLMTest::ForgetGame();
    fs::current_path(oldCwd);
}

// Without a starting island a new game would be an empty island, saved over the player's slot. The
// player is told whether the island is missing or damaged, and the log says what is wrong and where.
TEST_F(GameFlowEndToEndTest, AStartingIslandThatDoesNotLoadLeadsBackToTheMenuWithoutASave)
{
    const std::string person = EditedStartingIsland(
        [](TiXmlElement& island)
        { island.FirstChildElement("Humans")->LastChild("human")->ToElement()->SetAttribute("Year", "-4"); });
    const struct
    {
        const char* what;
        const char* island;
        const char* textKey;
        std::string logged;
    } cases[] = {
        {"missing", nullptr, "M_NO_STARTING_ISLAND", "is missing."},
        {"no island", "<Base>not an island</Base>", "M_STARTING_ISLAND_IS_DAMAGED",
         "is damaged: no island in it"},
        {"a damaged person", person.c_str(), "M_STARTING_ISLAND_IS_DAMAGED",
         "is damaged: person of an impossible age (element \"human\" at line " +
             std::to_string(LastLineOf(person, "<human ")) + ")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        const std::string folder = m_Session.Folder() + c.what;
        const CGameFolderWithoutIsland game(folder, c.island);
        Boot(folder);

        ClickPlayForTheMessage(c.textKey);
        EXPECT_NE(Log().find("ERROR: The island document (data\\Map\\island_1.xml) " + c.logged),
                  std::string::npos)
            << Log();
        EXPECT_NE(Log().find("starting island cannot be read"), std::string::npos);
        ExpectBackAtTheMenuWithoutASave();
    }
}

// The map editor could save an island without people or without the shaman's hut, and a new game
// began on it that could never be played. The player is told the island is not playable, and no
// game is saved.
TEST_F(GameFlowEndToEndTest, ANewGameOnAStartingIslandWithoutPeopleOrTheShamansHutIsNotBegun)
{
    const std::string noPeople = EditedStartingIsland(
        [](TiXmlElement& island) { island.RemoveChild(island.FirstChildElement("Humans")); });
    // The shaman's hut finished and at its two construction stages.
    const std::string noHut = EditedStartingIsland(
        [](TiXmlElement& island)
        {
            TiXmlElement& objects = *island.FirstChildElement("Objects");
            for (TiXmlElement* object = objects.FirstChildElement("object"); object;)
            {
                TiXmlElement* next = object->NextSiblingElement("object");
                const std::string id = object->Attribute("id");
                if (id == "110" || id == "111" || id == "112")
                    objects.RemoveChild(object);
                object = next;
            }
        });
    const std::pair<const char*, const std::string*> cases[] = {{"no people", &noPeople}, {"no hut", &noHut}};
    for (const auto& [what, island] : cases)
    {
        SCOPED_TRACE(what);
        TearDown();
        const std::string folder = m_Session.Folder() + what;
        const CGameFolderWithoutIsland game(folder, island->c_str());
        Boot(folder);

        ClickPlayForTheMessage("M_STARTING_ISLAND_NOT_PLAYABLE");
        EXPECT_NE(Log().find("starting island has no people or no shaman's hut"), std::string::npos) << Log();
        ExpectBackAtTheMenuWithoutASave();
    }
}

// The game is booted by each test, on a game folder of its own.
class StartingIslandEndToEndTest : public GameFlowEndToEndTest
{
protected:
    void SetUp() override {}
};

// A palm placed on the anchor cell of a hut made the whole starting island count as missing: every
// new game ended on a black screen with the wrong message. Such an object alone is left out.
TEST_F(StartingIslandEndToEndTest, ANewGameStartsOnAnIslandWithAnOverlappingObjectForcedIntoItsDocument)
{
    std::string first;
    std::size_t shipped = 0;
    const std::string island = EditedStartingIsland(
        [&](TiXmlElement& main)
        {
            TiXmlElement& objects = *main.FirstChildElement("Objects");
            for (const TiXmlElement* object = objects.FirstChildElement("object"); object;
                 object = object->NextSiblingElement("object"))
                ++shipped;
            // The last object once more, on the first one's cell.
            const TiXmlElement& anchor = *objects.FirstChildElement("object");
            first = std::string(anchor.Attribute("i")) + "," + anchor.Attribute("j");
            TiXmlElement overlap = *objects.LastChild("object")->ToElement();
            overlap.SetAttribute("i", anchor.Attribute("i"));
            overlap.SetAttribute("j", anchor.Attribute("j"));
            objects.InsertEndChild(overlap);
        });
    const std::string folder = m_Session.Folder() + "overlap";
    const CGameFolderWithoutIsland game(folder, island.c_str());
    Boot(folder);

    StartNewGame();

    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(Find<CWinMiniGameScreen>(), nullptr) << "no message that the island is missing";
    EXPECT_EQ(World()->m_Objects.size(), shipped);
    const std::size_t comma = first.find(',');
    EXPECT_NE(World()->GetObjectAt(std::stoi(first.substr(0, comma)), std::stoi(first.substr(comma + 1))),
              nullptr);
    EXPECT_NE(Log().find("(data\\Map\\island_1.xml) has an object that is skipped: two objects on one cell "
                         "(element \"object\" at line " +
                         std::to_string(LastLineOf(island, "<object ")) + ")"),
              std::string::npos)
        << Log();
    EXPECT_TRUE(StepUntil([this] { return IsIslandShown(); }, 5.0f));
}

} // namespace
