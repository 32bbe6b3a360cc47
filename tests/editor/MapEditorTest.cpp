#include "editor/MapEditorScreen.h"

#include "editor/BuildEditorScreen.h"
#include "editor/EditorTestFixture.h"
#include "editor/MapListScreen.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuScreen.h"
#include "frontend/TidewellScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "platform/InputState.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using QLMFramework::CEntityRef;
using QLMFramework::CMapEditorScreen;
using QLMFramework::CMapListScreen;
using QLMFramework::CVector;
using QLMPlatform::KEY_ESCAPE;
using QLMPlatform::KEY_LBUTTON;

constexpr int KeyS = CMapEditorScreen::LetterKey('S');
constexpr int KeyO = CMapEditorScreen::LetterKey('O');
constexpr int KeyM = CMapEditorScreen::LetterKey('M');
constexpr int KeyR = CMapEditorScreen::LetterKey('R');
constexpr int KeyU = CMapEditorScreen::LetterKey('U');

const std::vector<std::string> kIslands = {"island_1.xml", "island_2.xml", "island_3.xml", "island_4.xml"};
const std::vector<std::string> kMaskWords = {"IMPASSABILITY", "PASSABILITY", "DEEP_WATER", "WELL_PLACE",
                                             "NONE"};

std::int32_t PrototypeIdOf(std::int32_t kind)
{
    const QLMFramework::SUniqueObject* prototype =
        QLMFramework::GetGameDataManager().GetPrototypeByKind(kind);
    return prototype ? prototype->m_nId : -1;
}

class MapEditorTest : public QLMTest::CEditorTest
{
protected:
    // The game, run as a program of its own on the editor's per-user folder after the editor
    // started: it makes the folder's first player, changes a setting and saves a game there.
    void RunTheGameBeside()
    {
        ASSERT_FALSE(std::filesystem::exists(UserFolder() + "users.xml"))
            << "the editor started before any player";
        ::setenv("VELMORIN_SHARED_DATA_HOME", m_Session.Folder().c_str(), 1);
        const int status = std::system("\"" VELMORIN_GAME_BESIDE "\" > game_beside.txt 2>&1");
        ::unsetenv("VELMORIN_SHARED_DATA_HOME");
        ASSERT_EQ(status, 0) << QLMTest::ReadFile("game_beside.txt");
    }
    std::string UserFolder() { return m_Session.Folder() + "QLM Brundt/Tuskvale/"; }
    // Takes every window off the editor, the way no player can: lists end only through OK.
    void DismissWindows()
    {
        for (CMapListScreen* list : Lists())
        {
            list->Kill();
            Manager().RemoveScreen(list);
        }
        for (QLMFramework::CBuildEditorScreen* palette : m_Session.Live<QLMFramework::CBuildEditorScreen>())
            palette->Leave();
        m_Session.Advance(0.6f);
    }
    void ClickCreate()
    {
        QLMFramework::CMyButtonEntity& create = *Editor().GetCreateButton();
        m_Session.Click(create.GetWorldX(), create.GetWorldY());
    }
    // The first cell in sight where the prototype's footprint finds its ground free.
    std::optional<CVector> FindVacantCell(std::int32_t prototype)
    {
        for (int y = 3; y < 27; ++y)
        {
            for (int x = 3; x < 37; ++x)
            {
                const CVector cell(static_cast<float>(x), static_cast<float>(y));
                if (World().IsFootprintVacant(prototype, cell))
                    return cell;
            }
        }
        return std::nullopt;
    }
    // The message window on top once it has faded in, or null.
    QLMFramework::CWinMiniGameScreen* ShownMessage()
    {
        m_Session.Advance(0.5f);
        return dynamic_cast<QLMFramework::CWinMiniGameScreen*>(Top());
    }
    // As the designer reads the message on top and presses Enter for its OK.
    void ConfirmMessage(const std::string& name)
    {
        QLMFramework::CWinMiniGameScreen* message = ShownMessage();
        ASSERT_NE(message, nullptr) << name;
        ASSERT_EQ(message->GetName(), name);
        m_Session.Tap(QLMPlatform::KEY_ENTER);
        m_Session.Advance(0.5f);
        ASSERT_EQ(Top(), &Editor());
    }
    // As the designer composes an island a new game can start on: the shaman's hut and a man.
    void ComposePlayableIsland()
    {
        ChooseFromPalette("Hut_1", "HUT_SHAMAN");
        ClickCell(CVector(20.0f, 20.0f));
        ChooseFromPalette("Man", "MAN16");
        ClickCell(CVector(30.0f, 12.0f));
        ClickCell(CVector(30.0f, 12.0f), QLMPlatform::KEY_RBUTTON);
        ASSERT_TRUE(World().CanStartNewGame());
    }
    std::vector<CVector> PeopleCells()
    {
        std::vector<CVector> cells;
        for (const QLMFramework::CHumanEntity* person : World().m_Humans)
            cells.push_back(person->GetCell());
        return cells;
    }
    // (prototype id, cell) of every object, in the world's order.
    std::vector<std::pair<std::int32_t, CVector>> ObjectPlaces()
    {
        std::vector<std::pair<std::int32_t, CVector>> places;
        for (QLMFramework::CObject* object : World().m_Objects)
            places.emplace_back(object->m_nUniqueId, object->m_Cell);
        return places;
    }
};

TEST_F(MapEditorTest, TheEditorProgramOpensOnTheEditorAndItsOwnIsland)
{
    EXPECT_TRUE(m_Session.Live<QLMFramework::CBootLogoScreen>().empty());
    EXPECT_EQ(Top(), &Editor());
    EXPECT_EQ(Editor().m_fLayer, CMapEditorScreen::kLayer);
    // 3072 x 2128 pixels hold 153 x 106 whole cells.
    EXPECT_EQ(World().GetColumns(), 153);
    EXPECT_EQ(World().GetRows(), 106);
    EXPECT_EQ(World().m_pParent, &Editor());
    EXPECT_FALSE(Editor().HasTool());

    QLMFramework::CMyButtonEntity& create = *Editor().GetCreateButton();
    EXPECT_EQ(create.GetName(), "Create");
    EXPECT_EQ(create.GetLabel(), "TEXT_EDITOR_MENU");
    EXPECT_EQ(create.GetWorldX(), 70.0f);
    EXPECT_EQ(create.GetWorldY(), 45.0f);
    EXPECT_EQ(create.m_fLayer, 12.0f);
}

TEST_F(MapEditorTest, EscLeavesForTheMainMenuOnlyWhenNoWindowIsOpen)
{
    struct SCase
    {
        const char* pWhat;
        std::function<void()> open;
        bool bLeaves;
    };
    const SCase cases[] = {
        {"the palette", [this] { ClickCreate(); }, false},
        {"a choice list", [this] { PressLetter('O'); }, false},
        {"no window", [] {}, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        c.open();
        m_Session.Advance(0.6f);
        PressTogether({KEY_ESCAPE});
        const std::vector<QLMFramework::CMenuScreen*> menus = m_Session.Live<QLMFramework::CMenuScreen>();
        EXPECT_EQ(Editor().m_bClosing, c.bLeaves);
        ASSERT_EQ(menus.size(), c.bLeaves ? 1u : 0u);
        if (!c.bLeaves)
        {
            DismissWindows();
            EXPECT_EQ(Top(), &Editor());
            continue;
        }
        EXPECT_EQ(menus.front()->GetName(), "MenuScreen");
        EXPECT_EQ(menus.front()->m_fLayer, 1.0f);
        // The editor fades out and goes with its island.
        m_Session.Advance(1.0f);
        EXPECT_TRUE(m_Session.Live<CMapEditorScreen>().empty());
        EXPECT_TRUE(m_Session.Live<QLMFramework::CTerrainEntity>().empty());
    }
}

// Whether the editor and a preview are gone is told by the entities of their kinds still alive:
// once deleted, their addresses may hold new entities (the menu's, say), as the optimised build shows.
TEST_F(MapEditorTest, EscTakesTheGopherAndPterodactylPreviewsAlongThoughTheyAreNoChildren)
{
    struct SCase
    {
        const char* pButton;
        std::function<QLMFramework::CEntity*(CMapEditorScreen&)> preview;
        std::function<std::size_t()> live;
    };
    const SCase cases[] = {
        {"Gopher", [](CMapEditorScreen& editor) { return editor.GetGopherPreview(); },
         [this] { return m_Session.Live<QLMFramework::CGopherEntity>().size(); }},
        {"Pterodactyl", [](CMapEditorScreen& editor) { return editor.GetPterodactylPreview(); },
         [this] { return m_Session.Live<QLMFramework::CPterodactylEntity>().size(); }},
    };
    const auto editors = [this] { return m_Session.Live<CMapEditorScreen>(); };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pButton);
        // The next editor opens over the menu the last one left for.
        if (editors().empty())
        {
            m_pEditor = QLMFramework::OpenMapEditor(Manager());
            m_Session.Step();
        }
        Editor().OnQuestion("BuildEditorScreen", c.pButton);
        QLMFramework::CEntity* preview = c.preview(Editor());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->m_pParent, nullptr);
        // The editor's own island holds none: the preview is the only one once it is taken in.
        m_Session.Step();
        EXPECT_EQ(c.live(), 1u);
        PressTogether({KEY_ESCAPE});
        // Gone at once, while the editor still fades out.
        EXPECT_EQ(editors(), std::vector<CMapEditorScreen*>{m_pEditor});
        EXPECT_EQ(c.live(), 0u);
        m_Session.Advance(1.0f);
        EXPECT_TRUE(editors().empty());
    }
}

TEST_F(MapEditorTest, TheViewScrollsAtTheEdgesOnlyWhileAToolIsChosen)
{
    struct SCase
    {
        float x, y;
        int dx, dy; // direction of the view's offset with a tool
    };
    const SCase cases[] = {
        {10.0f, 300.0f, 1, 0},   {790.0f, 300.0f, -1, 0}, {400.0f, 10.0f, 0, 1},
        {400.0f, 590.0f, 0, -1}, {10.0f, 10.0f, 1, 1},    {790.0f, 590.0f, -1, -1},
        {24.0f, 576.0f, 1, -1},  {25.0f, 575.0f, 0, 0},   {400.0f, 300.0f, 0, 0},
    };
    // 350 pixels a second of game time.
    const float step = 350.0f * kDt * m_Session.Engine().m_fTimeScale;
    for (const bool tool : {false, true})
    {
        if (tool)
            Editor().OnChoice("maska", "NONE");
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) +
                         (tool ? " with a tool" : " without"));
            World().SetScrollOffset(CVector(-1000.0f, -700.0f));
            m_Session.MoveMouse(c.x, c.y);
            m_Session.Step();
            const int dx = tool ? c.dx : 0;
            const int dy = tool ? c.dy : 0;
            EXPECT_NEAR(World().m_fX, -1000.0f + static_cast<float>(dx) * step, 0.01f);
            EXPECT_NEAR(World().m_fY, -700.0f + static_cast<float>(dy) * step, 0.01f);
        }
    }
}

TEST_F(MapEditorTest, TheKeysOpenOneListAFrameInTheirOrder)
{
    struct SCase
    {
        const char* pKeys;
        std::vector<int> keys;
        const char* pCommand;
        const std::vector<std::string>& rows;
    };
    const std::vector<std::string> wave = {"0"};
    const std::vector<std::string> save = {"island_1.xml"};
    const SCase cases[] = {
        {"S", {KeyS}, "save", save},
        {"O", {KeyO}, "open", kIslands},
        {"M", {KeyM}, "maska", kMaskWords},
        {"U", {KeyU}, "wave", wave},
        {"S and O", {KeyO, KeyS}, "save", save},
        {"O and M", {KeyM, KeyO}, "open", kIslands},
        {"M and R", {KeyR, KeyM}, "maska", kMaskWords},
        // U opens its list before the other keys are looked at.
        {"U and S", {KeyS, KeyU}, "wave", wave},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pKeys);
        for (int key : c.keys)
            m_Session.Press(key);
        m_Session.Step();
        for (int key : c.keys)
            m_Session.Release(key);
        const std::vector<CMapListScreen*> lists = Lists();
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists.front()->GetName(), c.pCommand);
        EXPECT_EQ(WordsOf(*lists.front()), c.rows);
        EXPECT_EQ(Editor().GetOpenChoiceList(), lists.front());
        EXPECT_EQ(Top(), lists.front());
        DismissWindows();
        EXPECT_EQ(Editor().GetOpenChoiceList(), nullptr);
    }
}

TEST_F(MapEditorTest, KeysDoNothingWhileAChoiceListIsOpen)
{
    QLMFramework::CObject* hut =
        World().PlaceObject(PrototypeIdOf(QLMFramework::HUT_1), CVector(40.0f, 40.0f), false);
    ASSERT_NE(hut, nullptr);
    PressLetter('O');
    for (const char letter : {'S', 'M', 'R', 'U', 'O'})
    {
        SCOPED_TRACE(std::string(1, letter));
        PressLetter(letter);
        const std::vector<CMapListScreen*> lists = Lists();
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists.front()->GetName(), "open");
    }
    // R did not rebuild the hut.
    ASSERT_EQ(World().m_Objects.size(), 1u);
    EXPECT_EQ(World().m_Objects.front(), hut);
}

TEST_F(MapEditorTest, OpeningThePaletteOrAListDiscardsTheTool)
{
    struct SCase
    {
        const char* pWhat;
        std::function<void()> open;
    };
    const SCase cases[] = {
        {"Create", [this] { ClickCreate(); }}, {"S", [this] { PressLetter('S'); }},
        {"O", [this] { PressLetter('O'); }},   {"M", [this] { PressLetter('M'); }},
        {"U", [this] { PressLetter('U'); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        Editor().OnChoice("hut_1", "HUT_1");
        const CEntityRef preview = Editor().GetObjectPreview();
        ASSERT_TRUE(preview.Get());
        c.open();
        EXPECT_FALSE(Editor().HasTool());
        EXPECT_FALSE(m_Session.Holds(preview));
        // The click on "Create" only opened the palette.
        EXPECT_TRUE(World().m_Objects.empty());
        DismissWindows();
    }
}

TEST_F(MapEditorTest, ReplacingRebuildsEveryObjectInItsPlace)
{
    Editor().OnChoice("open", "island_1.xml");
    ConfirmMessage("IslandOpened");
    // In the sea of the island's corner, away from everything else.
    ASSERT_NE(World().PlaceObject(PrototypeIdOf(QLMFramework::HUT_1_BASIS_1), CVector(3.0f, 3.0f), false),
              nullptr);
    const std::vector<std::pair<std::int32_t, CVector>> before = ObjectPlaces();
    ASSERT_GT(before.size(), 10u);
    const std::vector<CEntityRef<QLMFramework::CObject>> old(World().m_Objects.begin(),
                                                             World().m_Objects.end());

    PressLetter('R');

    EXPECT_EQ(ObjectPlaces(), before);
    for (const CEntityRef<QLMFramework::CObject>& object : old)
        EXPECT_FALSE(m_Session.Holds(object));
    // A construction stage starts building again.
    QLMFramework::CObject* site = World().GetObjectAt(3, 3);
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->IsUnderConstruction());
}

TEST_F(MapEditorTest, ASavedIslandOpensAgainAsItWasComposedAndTheShippedOneStays)
{
    const std::string shipped = QLMTest::ReadFile(std::string(VELMORIN_GAME_DIR) + "/data/Map/island_1.xml");
    ASSERT_FALSE(shipped.empty());

    // The palette's "Hut_1", then "HUT_1" from its list; choosing places nothing yet.
    Editor().OnQuestion("BuildEditorScreen", "Hut_1");
    ChooseRow("HUT_1");
    ASSERT_NE(Editor().GetObjectPreview(), nullptr);
    EXPECT_TRUE(World().m_Objects.empty());
    ClickCell(CVector(20.0f, 20.0f));
    ASSERT_EQ(World().m_Objects.size(), 1u);

    PressLetter('S');
    ChooseRow("island_1.xml");
    AnswerQuestion("SaveUnplayableIsland", true);
    const std::string saved = QLMTest::ReadFile("data/Map/island_1.xml");
    EXPECT_NE(saved, shipped);
    EXPECT_NE(GameLog().find("saved the island to data\\Map\\island_1.xml"), std::string::npos);
    ConfirmMessage("IslandSaved");

    World().PlaceObject(PrototypeIdOf(QLMFramework::HUT_2), CVector(30.0f, 20.0f), false);
    PressLetter('O');
    ChooseRow("island_1.xml");
    const std::vector<std::pair<std::int32_t, CVector>> expected = {
        {PrototypeIdOf(QLMFramework::HUT_1), CVector(20.0f, 20.0f)}};
    EXPECT_EQ(ObjectPlaces(), expected);
    EXPECT_EQ(QLMTest::ReadFile(std::string(VELMORIN_GAME_DIR) + "/data/Map/island_1.xml"), shipped);
}

TEST_F(MapEditorTest, AFailedSaveIsLoggedAndNeverReportedAsSaved)
{
    // A folder in the file's place: the new file cannot be renamed over it.
    std::filesystem::remove("data/Map/island_1.xml");
    std::filesystem::create_directory("data/Map/island_1.xml");
    World().PlaceObject(PrototypeIdOf(QLMFramework::HUT_1), CVector(40.0f, 40.0f), false);

    PressLetter('S');
    ChooseRow("island_1.xml");
    AnswerQuestion("SaveUnplayableIsland", true);

    const std::string log = GameLog();
    EXPECT_NE(log.find("could not save the island to data\\Map\\island_1.xml"), std::string::npos);
    EXPECT_EQ(log.find("saved the island"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("data/Map/island_1.xml"));
    ConfirmMessage("IslandNotSaved");
}

// The game runs beside the editor on the same per-user folder: a player made there and the game
// saved there after the editor started stay when the editor saves an island, and the game's start,
// which begins its logs afresh, leaves the editor's log alone.
TEST_F(MapEditorTest, SavingAnIslandKeepsThePlayersAndTheGameTheGameBesideSavedAndItsOwnLog)
{
    const std::string userFolder = UserFolder();
    // Its rows so far; the page's closing tags follow the last row.
    const std::string log = GameLog();
    const std::string editorStart = log.substr(0, log.rfind("</TBODY>"));
    ASSERT_FALSE(editorStart.empty());
    ASSERT_NO_FATAL_FAILURE(RunTheGameBeside());
    const std::string players = QLMTest::ReadFile(userFolder + "users.xml");
    ASSERT_NE(players.find("TESTER"), std::string::npos) << players;
    const std::string game = QLMTest::ReadFile(userFolder + "1.xml");
    ASSERT_FALSE(game.empty());

    PressLetter('S');
    ClickRow("island_1.xml");
    AnswerQuestion("SaveUnplayableIsland", true);
    ConfirmMessage("IslandSaved");

    EXPECT_FALSE(QLMTest::ReadFile("data/Map/island_1.xml").empty());
    EXPECT_EQ(QLMTest::ReadFile(userFolder + "users.xml"), players);
    EXPECT_EQ(QLMTest::ReadFile(userFolder + "1.xml"), game);
    const std::string after = GameLog();
    EXPECT_EQ(after.rfind(editorStart, 0), 0u) << "the editor's log goes on from its start";
    EXPECT_NE(after.find("saved the island to data\\Map\\island_1.xml"), std::string::npos);
    EXPECT_EQ(QLMTest::ReadFile(userFolder + "Log.html").find("map editor"), std::string::npos)
        << "the game's log holds the game's lines only";
}

// The game runs beside the editor on the same per-user folder. The editor's main menu, behind Esc,
// offered the game's paths on the players and settings the editor had read at its start: the first
// player made there took the place of the one the game had made meanwhile, and its saved game was
// put aside; quitting put back a setting the game had changed. The editor's menu offers Exit only,
// and the quit through it writes neither.
TEST_F(MapEditorTest, TheMenuBehindEscLeavesThePlayersAndTheSettingsTheGameBesideWrote)
{
    ASSERT_NO_FATAL_FAILURE(RunTheGameBeside());
    const std::string players = QLMTest::ReadFile(UserFolder() + "users.xml");
    const std::string game = QLMTest::ReadFile(UserFolder() + "1.xml");
    const std::string settings = QLMTest::ReadFile(UserFolder() + "app.ini");
    ASSERT_NE(players.find("TESTER"), std::string::npos) << players;
    ASSERT_NE(settings.find("SysCursor=1"), std::string::npos) << settings;

    PressTogether({KEY_ESCAPE});
    m_Session.Advance(1.0f);
    const std::vector<QLMFramework::CMenuScreen*> menus = m_Session.Live<QLMFramework::CMenuScreen>();
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(Top(), menus.front()) << "no first player is asked for";
    QLMTest::CPlayerBot hands(m_Session);
    const struct
    {
        const char* pName;
        bool bOffered;
    } parts[] = {
        {"Play", false}, {"MiniGame", false}, {"Options", false}, {"Players", false}, {"Exit", true}};
    for (const auto& part : parts)
        EXPECT_EQ(hands.FindButtonOnTop(part.pName) != nullptr, part.bOffered) << part.pName;
    ASSERT_TRUE(hands.ClickButton("Exit")) << hands.Journal();
    AnswerQuestion("Q_EXIT", true);

    EXPECT_TRUE(m_Session.Engine().m_bQuit);
    EXPECT_EQ(QLMTest::ReadFile(UserFolder() + "users.xml"), players);
    EXPECT_EQ(QLMTest::ReadFile(UserFolder() + "1.xml"), game);
    EXPECT_EQ(QLMTest::ReadFile(UserFolder() + "app.ini"), settings);
}

TEST_F(MapEditorTest, ADamagedIslandIsLoggedAndTheEditorGoesOn)
{
    const std::string good = QLMTest::ReadFile("data/Map/island_1.xml");
    ASSERT_GT(good.size(), 1000u);
    std::string wrongSum = good;
    // A cell kind changed inside the checksummed part.
    const std::size_t kindAt = wrongSum.find("DEEP_WATER");
    ASSERT_NE(kindAt, std::string::npos);
    wrongSum.replace(kindAt, 10, "PASSABILIT");
    struct SCase
    {
        const char* pWhat;
        const char* pFile;
        std::string text; // nothing written when empty
    };
    const SCase cases[] = {
        {"missing", "island_3.xml", ""},
        {"not XML", "island_2.xml", "this is no island"},
        {"cut short", "island_2.xml", good.substr(0, good.size() / 2)},
        {"checksum failed", "island_4.xml", wrongSum},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        const std::string path = std::string("data/Map/") + c.pFile;
        std::filesystem::remove(path);
        if (!c.text.empty())
            QLMTest::WriteTextFile(path, c.text);

        Editor().OnChoice("open", c.pFile);
        m_Session.Step(3);

        EXPECT_NE(GameLog().find(std::string("could not open the island data\\Map\\") + c.pFile),
                  std::string::npos);
        ConfirmMessage("IslandNotOpened");
        // The island can still be composed, on ground that nothing covers.
        const std::size_t objects = World().m_Objects.size();
        World().SetScrollOffset(CVector(0.0f, 0.0f));
        Editor().OnChoice("hut_1", "HUT_1");
        const std::optional<CVector> free = FindVacantCell(PrototypeIdOf(QLMFramework::HUT_1));
        ASSERT_TRUE(free.has_value());
        ClickCell(*free);
        EXPECT_EQ(World().m_Objects.size(), objects + 1);
        Editor().ClearTool();
    }
}

TEST_F(MapEditorTest, OpeningAnIslandLeavesTheActivePlayersStockAlone)
{
    // The player is active when the editor is made, as after a game left for the menu.
    ASSERT_TRUE(QLMTest::SkipToPlayer(m_Session.Engine()));
    QLMFramework::SPlayerProfile& player = *QLMFramework::GetGameDataManager().GetActiveProfile();
    player.m_Cargo.AddWood(900);
    const std::int32_t wood = player.m_Cargo.GetWood();
    CMapEditorScreen* editor = QLMFramework::OpenMapEditor(Manager());
    m_Session.Step();

    editor->OnChoice("open", "island_1.xml");

    ASSERT_GT(editor->GetWorld()->m_Objects.size(), 10u);
    EXPECT_EQ(player.m_Cargo.GetWood(), wood);
}

// S and O left the designer guessing whether anything had happened, and a failed save looked like a
// good one.
TEST_F(MapEditorTest, AfterSAndOAMessageSaysWhetherTheIslandWasSavedOrOpenedAndAFailureSaysSo)
{
    struct SCase
    {
        const char* what;
        char key;
        const char* file;
        bool folderInTheWay;
        const char* message;
        const char* textKey;
    };
    const SCase cases[] = {
        {"saved", 'S', "island_1.xml", false, "IslandSaved", "TEXT_EDITOR_ISLAND_SAVED"},
        {"opened", 'O', "island_1.xml", false, "IslandOpened", "TEXT_EDITOR_ISLAND_OPENED"},
        {"missing", 'O', "island_3.xml", false, "IslandNotOpened", "TEXT_EDITOR_ISLAND_NOT_OPENED"},
        {"not saved", 'S', "island_1.xml", true, "IslandNotSaved", "TEXT_EDITOR_ISLAND_NOT_SAVED"},
    };
    const QLMFramework::StringManager& strings = *m_Session.Engine().m_pStringManager;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.folderInTheWay)
        {
            std::filesystem::remove("data/Map/island_1.xml");
            std::filesystem::create_directory("data/Map/island_1.xml");
        }
        PressLetter(c.key);
        ClickRow(c.file);
        if (c.key == 'S')
            AnswerQuestion("SaveUnplayableIsland", true);

        QLMFramework::CWinMiniGameScreen* message = ShownMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetName(), c.message);
        ASSERT_NE(message->GetText(), nullptr);
        EXPECT_EQ(message->GetText()->m_sText, std::string(c.file) + "\n" + strings.GetText(c.textKey));
        // The editor waits under the message: its keys open nothing.
        PressLetter('M');
        EXPECT_TRUE(Lists().empty());
        ConfirmMessage(c.message);
    }
}

// A failed opening emptied the island being composed, and S then wrote the empty island over the
// starting one. The island stays as it was, whether the document is missing or fails only at its
// end, and S saves it whole.
TEST_F(MapEditorTest, AFailedOpeningLeavesTheIslandBeingComposedAsItWasForSToSave)
{
    std::string wrongSum = QLMTest::ReadFile("data/Map/island_1.xml");
    const std::size_t kindAt = wrongSum.find("DEEP_WATER");
    ASSERT_NE(kindAt, std::string::npos);
    wrongSum.replace(kindAt, 10, "PASSABILIT");
    QLMTest::WriteTextFile("data/Map/island_4.xml", wrongSum);
    ComposePlayableIsland();
    const std::vector<std::pair<std::int32_t, CVector>> objects = ObjectPlaces();
    const std::vector<CVector> people = PeopleCells();

    for (const char* file : {"island_3.xml", "island_4.xml"})
    {
        SCOPED_TRACE(file);
        PressLetter('O');
        ClickRow(file);
        ConfirmMessage("IslandNotOpened");
        EXPECT_EQ(ObjectPlaces(), objects);
        EXPECT_EQ(PeopleCells(), people);
    }

    PressLetter('S');
    ClickRow("island_1.xml");
    ConfirmMessage("IslandSaved");
    PressLetter('O');
    ClickRow("island_1.xml");
    ConfirmMessage("IslandOpened");
    EXPECT_EQ(ObjectPlaces(), objects);
    EXPECT_EQ(PeopleCells(), people);
}

// S wrote an island without people or without the shaman's hut over the starting island without a
// word, the empty island the editor starts on too: a new game could not be played on it. The
// designer is asked first, and only yes writes it.
TEST_F(MapEditorTest, SavingAnIslandANewGameCannotStartOnAsksFirst)
{
    struct SCase
    {
        const char* pWhat;
        std::function<void()> compose; // from the case before
        const char* pQuestionKey;      // null: no question
        bool bYes;
    };
    // People walk off their cells, a building stays: the hut is what is painted over.
    const SCase cases[] = {
        {"the empty island the editor starts on", [] {}, "Q_EDITOR_SAVE_NO_HUT_NO_PEOPLE", false},
        {"the shaman's hut alone",
         [this]
         {
             ChooseFromPalette("Hut_1", "HUT_SHAMAN");
             ClickCell(CVector(20.0f, 20.0f));
         },
         "Q_EDITOR_SAVE_NO_PEOPLE", true},
        {"the hut and a man",
         [this]
         {
             ChooseFromPalette("Man", "MAN16");
             ClickCell(CVector(30.0f, 12.0f));
         },
         nullptr, false},
        {"the man, the hut painted over",
         [this]
         {
             PressLetter('M');
             ClickRow("NONE");
             ClickCell(CVector(20.0f, 20.0f));
         },
         "Q_EDITOR_SAVE_NO_HUT", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        c.compose();
        const std::string before = QLMTest::ReadFile("data/Map/island_1.xml");
        PressLetter('S');
        ClickRow("island_1.xml");
        if (c.pQuestionKey)
        {
            m_Session.Advance(0.5f);
            const auto* question = dynamic_cast<QLMFramework::CQuestionScreen*>(Top());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->GetTextKey(), c.pQuestionKey);
            AnswerQuestion("SaveUnplayableIsland", c.bYes);
        }
        const bool written = !c.pQuestionKey || c.bYes;
        if (written)
            ConfirmMessage("IslandSaved");
        m_Session.Advance(0.5f);
        EXPECT_EQ(Top(), &Editor());
        EXPECT_EQ(QLMTest::ReadFile("data/Map/island_1.xml") != before, written);
    }
}

} // namespace
