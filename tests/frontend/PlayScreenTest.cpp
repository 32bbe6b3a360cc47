/*
 * Checks the controller that opens, saves and closes the player's island and leads into
 * mini-games, on the real application and its real game folder. The fixture boots the application
 * with one active profile; tests create a controller, call it directly and step frames so that the
 * entity manager can take in or drop entities. Outcomes are compared in three places: the profile
 * in memory, the profile file and the island save on disk. The data manager and the mini-game
 * registry are shared by the whole process, so whatever a test changes there has to be undone
 * before the next one. Failing writes and damaged saves are staged with real files, folders and a
 * replaced writer.
 */
#include "frontend/PlayScreen.h"

#include "framework/app/GameApp.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/TidewellScreen.h"
#include "gamedata/AtomicFileWriter.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Animals.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CGameApp;
using QLMFramework::CHumanEntity;
using QLMFramework::CPlayScreen;
using QLMFramework::CTerrainEntity;
using QLMFramework::CTerrainScreen;
using QLMFramework::GameDataManager;
using QLMFramework::MAGIC_PLACE_ANIMALS;
using QLMFramework::MAGIC_PLACE_BRICK;
using QLMFramework::MAGIC_PLACE_GOMOKU;
using QLMFramework::MAGIC_PLACE_PUZZLE;
using QLMFramework::MAGIC_PLACE_REPLACE;
using QLMFramework::SPlayerProfile;

namespace fs = std::filesystem;

const std::string kStartingIsland = std::string(VELMORIN_GAME_DIR) + "/data/Map/island_1.xml";
const char* const kPlayer = "Ann";

// The manager outlives a single test, which is why SetUp and TearDown both clear its profiles.
GameDataManager& Data()
{
    return QLMFramework::GetGameDataManager();
}

// The people of the starting island file, read straight from it.
std::vector<std::string> StartingIslandPeople()
{
    std::vector<std::string> names;
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile(kStartingIsland.c_str())) << kStartingIsland;
    // Each step down passes a null on, so a document without these elements gives an empty list
    // instead of a crash.
    const TiXmlElement* root = document.FirstChildElement("Base");
    const TiXmlElement* island = root ? root->FirstChildElement("Main") : nullptr;
    const TiXmlElement* humans = island ? island->FirstChildElement("Humans") : nullptr;
    for (const TiXmlElement* human = humans ? humans->FirstChildElement("human") : nullptr; human;
         human = human->NextSiblingElement("human"))
        names.emplace_back(human->Attribute("Name"));
    return names;
}

void Write(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is on disk on return.
    // Binary mode keeps the bytes unchanged for later comparison with the ".bad" copy.
    std::ofstream(path, std::ios::binary) << text;
}

// The "open" flag of a mini-game's record as the profile file on disk has it: "1", "0", or empty
// when the file holds no such record.
std::string OpenFlagInProfileFile(const std::string& path, std::int32_t miniGame)
{
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str()))
        return "";
    const TiXmlElement* root = document.FirstChildElement("Main");
    const TiXmlElement* users = root ? root->FirstChildElement("AllUsers") : nullptr;
    // Only the first player is looked at, which is enough with the fixture's single profile.
    const TiXmlElement* player = users ? users->FirstChildElement("player") : nullptr;
    const TiXmlElement* games = player ? player->FirstChildElement("Magic") : nullptr;
    // Records are found by the kind's name in their "type" attribute, not by number, so the number
    // is translated first.
    const std::string type = Data().GetObjectKindName(miniGame);
    for (const TiXmlElement* game = games ? games->FirstChildElement("element") : nullptr; game;
         game = game->NextSiblingElement("element"))
    {
        const TiXmlElement* open = game->FirstChildElement("open");
        if (game->Attribute("type") && game->Attribute("type") == type && open && open->GetText())
            return open->GetText();
    }
    return "";
}

// The application booted on the build's game folder with a fresh per-user folder, its boot logo
// taken away so that it never starts a game of its own, and one profile, "Ann", active.
class PlayScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(VELMORIN_GAME_DIR);
        // Profiles and gopher spawn points are not part of the session; leftovers from an earlier
        // test must be gone before the application boots.
        Data().ClearProfiles();
        QLMFramework::ClearGopherSpawnPoints();
        ASSERT_TRUE(m_Session.Boot<CGameApp>());
        // One frame lets the entities added during boot enter the list that is searched next.
        m_Session.Step();
        for (QLMFramework::CEntity* entity : Manager().GetEntities())
        {
            if (dynamic_cast<QLMFramework::CTidewellScreen*>(entity))
                entity->Kill();
        }
        // Makes sure that saves and profiles land inside the session's folder before anything is
        // written; if not, the test body does not run.
        ASSERT_EQ(Data().m_sUserFolder, m_Session.Folder() + "QLM Brundt/Tuskvale/");
        ASSERT_TRUE(Data().CreateProfile(kPlayer, QLMFramework::SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile(kPlayer));
    }
    void TearDown() override
    {
        // The session ends while its profiles still exist; they are cleared only after that.
        m_Session.Shutdown();
        Data().ClearProfiles();
        // One test installs a writer that fails, so a working one is put back for the tests that
        // follow.
        Data().m_pProfileWriter = std::make_unique<QLMFramework::CAtomicFileWriter>();
        QLMFramework::g_AppHandlesExit = true;
        fs::current_path(m_OldCwd);
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // Needs an active profile, since the pointer is dereferenced unchecked; SavePath has the same
    // condition.
    SPlayerProfile& Profile() { return *Data().GetActiveProfile(); }
    std::string SavePath() { return Profile().GetSaveFile(); }
    // The tests take an empty string to mean that no profile file was written.
    std::string UsersFile() { return QLMTest::ReadFile(Data().GetProfileFilePath()); }
    CPlayScreen* StartController()
    {
        // The controller is usable at once, but the manager holds it as pending until the next
        // frame.
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // The controller's island, taken in by the entity manager.
    CTerrainEntity* Open(CPlayScreen& controller)
    {
        controller.OpenTerrainScreen();
        m_Session.Step();
        // Null when the controller opened no island, so callers assert on the result before using
        // it.
        return controller.m_pTerrainScreen ? controller.m_pTerrainScreen->m_pWorld : nullptr;
    }

    QLMTest::CHeadlessSession m_Session;
    fs::path m_OldCwd;
};

CHumanEntity* FindShaman(const CTerrainEntity& world)
{
    // Finds the first shaman, or gives null if there is none; that there is exactly one must be
    // checked separately.
    const auto found = std::find_if(world.m_Humans.begin(), world.m_Humans.end(),
                                    [](const CHumanEntity* person) { return person->IsShaman(); });
    return found != world.m_Humans.end() ? *found : nullptr;
}

TEST_F(PlayScreenTest, ANewGameOpensTheStartingIslandWithTheNewGameFlagAndPreparedPeople)
{
    // Progress that a new game has to wipe, each value different from its starting one, plus the
    // win flag, which has to survive.
    Profile().SetTask(4);
    Profile().SetExperience(900);
    Profile().m_Cargo.AddWood(7);
    Profile().use_hint = false;
    Profile().win = true;
    CPlayScreen* controller = StartController();
    CTerrainEntity* world = Open(*controller);

    ASSERT_NE(world, nullptr);
    CTerrainScreen* screen = controller->m_pTerrainScreen;
    const QLMFramework::CEntityRef held(screen);
    EXPECT_EQ(Data().GetTerrainScreen(), screen);
    EXPECT_EQ(screen->GetName(), "terrain");
    EXPECT_EQ(screen->m_fLayer, 30.0f);
    EXPECT_TRUE(screen->m_bFadingIn);
    EXPECT_EQ(Manager().GetScreenStack().back(), screen);
    EXPECT_TRUE(m_Session.Holds(held));
    EXPECT_TRUE(world->m_bNewGame);
    EXPECT_FALSE(world->m_bSaveCorrupt);
    EXPECT_EQ(world->GetColumns(), 153);
    EXPECT_EQ(world->GetRows(), 106);
    EXPECT_EQ(world->m_Humans.size(), StartingIslandPeople().size());

    // The player leads the tribe as its shaman; the rest of the progress starts anew.
    const CHumanEntity* shaman = FindShaman(*world);
    ASSERT_NE(shaman, nullptr);
    EXPECT_EQ(shaman->GetName(), kPlayer);
    EXPECT_EQ(shaman->IsMale(), Profile().m_Look.m_bSex);
    // FindShaman stops at the first match, so counting is what proves that the player replaced the
    // old shaman instead of joining him.
    EXPECT_EQ(std::count_if(world->m_Humans.begin(), world->m_Humans.end(),
                            [](const CHumanEntity* person) { return person->IsShaman(); }),
              1);
    EXPECT_EQ(Profile().GetTask(), 0);
    EXPECT_EQ(Profile().GetExperience(), 50);
    // The 7 wood added above leaves no trace: the stock is set to 65, not raised to 72.
    EXPECT_EQ(Profile().m_Cargo.GetWood(), 65);
    EXPECT_EQ(Profile().m_Cargo.GetStones(), 65);
    EXPECT_EQ(Profile().m_Cargo.GetSkins(), 12);
    EXPECT_TRUE(Profile().use_hint);
    EXPECT_TRUE(Profile().win) << "a campaign won once stays won";
    EXPECT_FALSE(Profile().HasSave());

    // A second call while the island is open changes nothing.
    controller->OpenTerrainScreen();
    EXPECT_EQ(controller->m_pTerrainScreen, screen);
    EXPECT_EQ(std::count(Manager().GetScreenStack().begin(), Manager().GetScreenStack().end(), screen), 1);
    // No frame has passed since the second call, so a second island would still be waiting here.
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
}

TEST_F(PlayScreenTest, TheControllerNeitherDrawsNorUpdatesAndIsRegisteredWhileItLives)
{
    CPlayScreen* controller = StartController();
    // Registration happens on creation, before any frame has run.
    EXPECT_EQ(Data().m_pGameController, controller);
    EXPECT_FALSE(controller->m_bUpdatable);
    EXPECT_FALSE(controller->m_bRenderable);
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    m_Session.Step();
    const auto& drawn = Manager().GetRenderList();
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), controller), drawn.end());

    controller->Kill();
    // Killing only marks the controller; the registration is checked once frames have passed and
    // the manager could delete it.
    m_Session.Step(2);
    EXPECT_EQ(Data().m_pGameController, nullptr);
}

TEST_F(PlayScreenTest, WithoutAnActiveProfileNeitherOperationDoesAnything)
{
    // From here on Profile() has nothing to return, so the test looks only at the controller, the
    // manager and the profile file.
    Profile().SetActive(false);
    CPlayScreen* controller = StartController();
    controller->OpenTerrainScreen();
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    EXPECT_EQ(Manager().GetPendingCount(), 1u) << "only the controller";

    controller->SaveAndCloseTerrainScreen();
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    EXPECT_TRUE(UsersFile().empty());
}

TEST_F(PlayScreenTest, SaveAndCloseWritesTheSaveMarksTheProfileAndClosesTheIsland)
{
    CPlayScreen* controller = StartController();
    CTerrainEntity* world = Open(*controller);
    ASSERT_NE(world, nullptr);
    CTerrainScreen* screen = controller->m_pTerrainScreen;
    const QLMFramework::CEntityRef held(screen);
    QLMFramework::CMyButtonEntity* skip = screen->GetSkipTutorialButton();
    ASSERT_NE(skip, nullptr);
    // The skip button hangs on the controller, not on the island screen, so it would not go down
    // with the screen. Closing has to kill it as well, which is checked below.
    EXPECT_EQ(skip->m_pParent, controller);

    controller->SaveAndCloseTerrainScreen();

    EXPECT_TRUE(Profile().HasSave());
    const std::string save = QLMTest::ReadFile(SavePath());
    EXPECT_NE(save.find("<Base>"), std::string::npos);
    // The shaman carries the player's name, so finding it shows that the tribe was written and not
    // just an empty frame.
    EXPECT_NE(save.find(std::string("Name=\"") + kPlayer + "\""), std::string::npos);
    const std::string users = UsersFile();
    EXPECT_NE(users.find("<save>1</save>"), std::string::npos) << users;
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    EXPECT_EQ(Data().GetTerrainScreen(), nullptr);
    EXPECT_TRUE(skip->m_bDead);
    EXPECT_TRUE(screen->m_bClosing);
    // The screen leaves the stack at once although it is still fading out and still exists.
    EXPECT_FALSE(m_Session.IsOnStack(held));

    // The fade-out takes half a second of scaled time; the screen is gone the frame after.
    m_Session.Advance(0.5f / m_Session.Engine().m_fTimeScale + 0.05f);
    EXPECT_FALSE(m_Session.Holds(held));
    // Nothing is left to close.
    controller->SaveAndCloseTerrainScreen();
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
}

// How a mini-game is there: not at all (no makers), with an entry screen, or with levels only.
enum class EMakers
{
    NONE,
    ENTRY,
    // Has an entry screen, but one that must not become a child of the controller.
    ENTRY_ON_ITS_OWN,
    LEVELS,
    // A level maker is registered but returns null, unlike NONE, where the registry has no record
    // at all.
    LEVELS_THAT_OPEN_NOTHING,
};

// What an opened game leaves: its entry screen, its level screen, or the island again.
enum class EOpened
{
    ENTRY,
    LEVEL,
    ISLAND,
};

TEST_F(PlayScreenTest, OpeningAMiniGameSavesTheIslandMarksTheGameOpenAndShowsWhatTheGameHas)
{
    const struct
    {
        const char* what;
        std::int32_t miniGame;
        EMakers makers;
        EOpened opened;
        bool childOfController;
    } games[] = {
        {"match-three, missing from the registry", MAGIC_PLACE_REPLACE, EMakers::NONE, EOpened::ISLAND,
         false},
        {"bricks with its entry", MAGIC_PLACE_BRICK, EMakers::ENTRY, EOpened::ENTRY, true},
        {"footprints, whose entry stands alone", MAGIC_PLACE_ANIMALS, EMakers::ENTRY_ON_ITS_OWN,
         EOpened::ENTRY, false},
        {"gomoku, straight at its level", MAGIC_PLACE_GOMOKU, EMakers::LEVELS, EOpened::LEVEL, false},
        {"a puzzle without levels", MAGIC_PLACE_PUZZLE, EMakers::LEVELS_THAT_OPEN_NOTHING, EOpened::ISLAND,
         false},
        {"no mini-game", 500, EMakers::NONE, EOpened::ISLAND, false},
    };
    // The profile is shared by all cases, so open flags pile up: after the third case match-three,
    // bricks and footprints must read "1" while gomoku still reads "0".
    std::vector<std::int32_t> opened;
    for (const auto& game : games)
    {
        SCOPED_TRACE(game.what);
        QLMFramework::CMiniGameRegistry& registry = QLMFramework::GetMiniGameRegistry();
        // Without this a maker from the case before would remain, and the cases with no makers
        // would not test a gap in the registry.
        registry.Clear();
        QLMFramework::CScreenEntity* made = nullptr;
        QLMFramework::SMiniGameMakers makers;
        if (game.makers == EMakers::ENTRY || game.makers == EMakers::ENTRY_ON_ITS_OWN)
            makers.entry = [&made, this]
            {
                // A game's screen pushes itself, as windows do.
                made = new QLMFramework::CScreenEntity("entry");
                Manager().PushScreen(made);
                return made;
            };
        // True for the cases without an entry too, where there is no screen for it to apply to.
        makers.entryIsControllersChild = game.makers != EMakers::ENTRY_ON_ITS_OWN;
        if (game.makers == EMakers::LEVELS)
            makers.level = [&made, this](std::int32_t level) -> QLMFramework::CScreenEntity*
            {
                // Opening a game without naming a level has to start at level 0.
                EXPECT_EQ(level, 0);
                made = new QLMFramework::CScreenEntity("level");
                Manager().PushScreen(made);
                // The level maker hands its screen to the entity manager itself, whereas the entry
                // maker above only pushes and returns it.
                Manager().AddEntity(made);
                return made;
            };
        if (game.makers == EMakers::LEVELS_THAT_OPEN_NOTHING)
            makers.level = [](std::int32_t) -> QLMFramework::CScreenEntity* { return nullptr; };
        if (game.makers != EMakers::NONE)
            registry.Register(game.miniGame, makers);
        CPlayScreen* controller = StartController();
        ASSERT_NE(Open(*controller), nullptr);
        CTerrainScreen* screen = controller->m_pTerrainScreen;
        const QLMFramework::CEntityRef held(screen);
        // Removes the save of the case before, so the one read below must come from this call.
        // Removing a missing file is no error.
        fs::remove(SavePath());

        controller->OpenMiniGame(game.miniGame);
        m_Session.Step();

        // 500 is not a mini-game and has no progress record, so it must not be expected among the
        // open ones.
        if (game.miniGame != 500)
            opened.push_back(game.miniGame);
        EXPECT_TRUE(Profile().HasSave());
        EXPECT_NE(QLMTest::ReadFile(SavePath()).find("<Base>"), std::string::npos);
        EXPECT_TRUE(screen->m_bClosing) << "the island is left, saved";
        EXPECT_FALSE(m_Session.IsOnStack(held));
        // The games opened before stay open, the others stay locked, in memory as on disk.
        for (const auto& [miniGame, progress] : Profile().GetLevelProgresses())
        {
            const bool open = std::find(opened.begin(), opened.end(), miniGame) != opened.end();
            EXPECT_EQ(progress.open, open) << miniGame;
            EXPECT_EQ(OpenFlagInProfileFile(Data().GetProfileFilePath(), miniGame), open ? "1" : "0")
                << miniGame;
        }

        EXPECT_EQ(controller->m_pTerrainScreen != nullptr, game.opened == EOpened::ISLAND);
        EXPECT_EQ(controller->IsMiniGameOpen(), game.opened == EOpened::LEVEL);
        if (game.opened == EOpened::ISLAND)
        {
            // The old island may still be fading out, so its pointer can be compared to show that
            // the controller opened another one and did not bring the old one back.
            EXPECT_NE(controller->m_pTerrainScreen, held.GetUndeleted())
                << "a new island, loaded from the save";
            // A game that opens nothing is reported in the application log, with its number,
            // before the player is returned to the island.
            const std::string line = "Mini-game " + std::to_string(game.miniGame) + " opened nothing";
            EXPECT_NE(QLMTest::ReadFile(Data().m_sUserFolder + "app.log").find(line), std::string::npos);
        }
        else
        {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->m_pParent == controller, game.childOfController);
            // The layer is expected of entry screens only; a level screen keeps its own.
            if (game.opened != EOpened::LEVEL)
            {
                EXPECT_EQ(made->m_fLayer, 47.0f);
            }
            EXPECT_TRUE(m_Session.IsOnStack(QLMFramework::CEntityRef(made))) << "the game is on top";
        }
        m_Session.Advance(0.5f / m_Session.Engine().m_fTimeScale + 0.05f);
        EXPECT_FALSE(m_Session.Holds(held)) << "no island stays in memory";

        // Each case gets a controller of its own.
        if (controller->m_pTerrainScreen)
        {
            // The reopened island is taken off the stack and killed by hand, which avoids the
            // further save that closing through the controller would make.
            Manager().RemoveScreen(controller->m_pTerrainScreen);
            controller->m_pTerrainScreen->Kill();
        }
        if (made)
            made->Kill();
        controller->Kill();
        m_Session.Step(2);
    }
    // The registered makers hold references to locals of this test, so they must not stay behind
    // in the registry.
    QLMFramework::GetMiniGameRegistry().Clear();
}

// The controller only remembers the level screen until it goes; with one open, the way out leads
// back to the island, and the controller stays; without, it is idle.
TEST_F(PlayScreenTest, ALevelScreenIsRecordedUntilItGoesAndKeepsTheControllerBusy)
{
    QLMFramework::SMiniGameMakers makers;
    QLMFramework::CScreenEntity* level = nullptr;
    makers.level = [&level, this](std::int32_t) -> QLMFramework::CScreenEntity*
    {
        level = new QLMFramework::CScreenEntity("level");
        Manager().AddEntity(level);
        return level;
    };
    QLMFramework::GetMiniGameRegistry().Register(MAGIC_PLACE_REPLACE, makers);
    CPlayScreen* controller = StartController();
    EXPECT_EQ(controller->GetMiniGame(), CPlayScreen::kNoMiniGame);

    // Starts a level directly, with no island open before it, so nothing but the level can keep
    // the controller alive in the next check.
    ASSERT_TRUE(controller->OpenMiniGameLevel(MAGIC_PLACE_REPLACE, 3));
    EXPECT_EQ(controller->GetMiniGame(), MAGIC_PLACE_REPLACE) << "its level's end returns to its start";
    EXPECT_TRUE(controller->IsMiniGameOpen());
    controller->KillIfIdle();
    EXPECT_FALSE(controller->m_bDead);

    controller->ExitToMainMenu();
    EXPECT_NE(controller->m_pTerrainScreen, nullptr) << "with a level open the way out is the island";
    // A frame lets the manager take in the island that the way out has just opened.
    m_Session.Step();

    level->Kill();
    // The controller is not told of the kill; its record must clear by itself once the screen has
    // been deleted.
    m_Session.Step(2);
    EXPECT_FALSE(controller->IsMiniGameOpen()) << "the record goes with the screen";
    // Closes the island opened above. With the level gone too nothing is open, so this time
    // KillIfIdle has to take effect.
    controller->SaveAndCloseTerrainScreen();
    controller->KillIfIdle();
    EXPECT_TRUE(controller->m_bDead);
    m_Session.Step(2);
    EXPECT_EQ(Data().m_pGameController, nullptr);
    QLMFramework::GetMiniGameRegistry().Clear();
}

TEST_F(PlayScreenTest, AGoodSaveOpensAsItWasSaved)
{
    CPlayScreen* controller = StartController();
    CTerrainEntity* world = Open(*controller);
    ASSERT_NE(world, nullptr);
    // A tribe that no longer matches the starting island.
    const std::int32_t gone = world->m_Humans.back()->GetId();
    // One person fewer is the mark that tells the loaded save from a fresh starting island.
    world->RemoveHuman(gone);
    const std::size_t people = world->m_Humans.size();
    controller->SaveAndCloseTerrainScreen();
    ASSERT_TRUE(Profile().HasSave());
    m_Session.Step();
    // Task and experience are set on the profile after the save. Opening a good save must leave
    // them at 2 and 120, while a new game would put them at 0 and 50.
    Profile().SetTask(2);
    Profile().SetExperience(120);

    world = Open(*controller);

    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->m_bNewGame);
    EXPECT_FALSE(world->m_bSaveCorrupt);
    EXPECT_EQ(world->m_Humans.size(), people);
    // The count alone could match by chance, so the removed person is also looked up by id.
    EXPECT_EQ(world->FindHumanById(gone), nullptr);
    const CHumanEntity* shaman = FindShaman(*world);
    ASSERT_NE(shaman, nullptr);
    EXPECT_EQ(shaman->GetName(), kPlayer);
    EXPECT_TRUE(Profile().HasSave());
    EXPECT_EQ(Profile().GetTask(), 2);
    EXPECT_EQ(Profile().GetExperience(), 120);
    // Not a new game: the stock is kept (only cut to what the island can store).
    EXPECT_GT(Profile().m_Cargo.GetWood(), 0);
    // The ".bad" copy is for damaged saves; a good load must not leave one.
    EXPECT_FALSE(fs::exists(SavePath() + ".bad"));
}

TEST_F(PlayScreenTest, ADamagedSaveIsKeptAsBadAndTheGameStartsAnewOnTheStartingIsland)
{
    std::string wrongSum = QLMTest::ReadFile(kStartingIsland);
    const std::size_t crc = wrongSum.find("<crc>");
    // If the opening tag is missing, this search starts at npos and gives npos as well, so the
    // single assertion below covers both tags.
    const std::size_t crcEnd = wrongSum.find("</crc>", crc);
    ASSERT_NE(crcEnd, std::string::npos);
    // If the real sum were 7, the altered document would still be valid and the case would prove
    // nothing.
    ASSERT_NE(wrongSum.substr(crc, crcEnd - crc), "<crc>7");
    // The closing tag lies outside the replaced range, so the result reads <crc>7</crc> and the
    // document stays well formed.
    wrongSum.replace(crc, crcEnd - crc, "<crc>7");
    const struct
    {
        const char* what;
        bool present;
        std::string text;
    } saves[] = {
        {"not an island document", true, "no island here"},
        {"an island with a wrong checksum", true, wrongSum},
        {"a missing save file", false, ""},
    };
    for (const auto& damaged : saves)
    {
        SCOPED_TRACE(damaged.what);
        fs::remove(SavePath());
        // A copy kept from the case before would make the missing-file case see a ".bad" file that
        // it did not cause.
        fs::remove(SavePath() + ".bad");
        if (damaged.present)
            Write(SavePath(), damaged.text);
        // The profile claims a save in every case, even where no file exists; that claim sends the
        // controller to the file instead of to a new game.
        Profile().SetHasSave(true);
        Profile().SetTask(5);
        Profile().SetExperience(300);
        Profile().m_Cargo.AddStones(3);
        Profile().win = true;
        CPlayScreen* controller = StartController();

        CTerrainEntity* world = Open(*controller);

        ASSERT_NE(world, nullptr);
        EXPECT_TRUE(world->m_bSaveCorrupt);
        // Both flags are set together: the island is new, and it is new because the save was
        // unusable.
        EXPECT_TRUE(world->m_bNewGame);
        EXPECT_TRUE(world->IsHintPending(QLMFramework::HINT_NEST_GOLD)) << "the tutorial starts anew too";
        EXPECT_EQ(world->m_Humans.size(), StartingIslandPeople().size());
        ASSERT_NE(FindShaman(*world), nullptr);
        EXPECT_EQ(FindShaman(*world)->GetName(), kPlayer);
        EXPECT_FALSE(Profile().HasSave());
        EXPECT_EQ(Profile().GetTask(), 0);
        EXPECT_EQ(Profile().GetExperience(), 50);
        EXPECT_EQ(Profile().m_Cargo.GetStones(), 65);
        EXPECT_TRUE(Profile().win);
        // The profile file is already corrected when the island opens, without waiting for a
        // close, so the lost save is not looked for again on the next start.
        const std::string users = UsersFile();
        EXPECT_NE(users.find("<save>0</save>"), std::string::npos) << users;
        EXPECT_FALSE(fs::exists(SavePath()));
        // With no file there is nothing to keep, so the missing save must not leave a ".bad"
        // behind.
        EXPECT_EQ(fs::exists(SavePath() + ".bad"), damaged.present);
        if (damaged.present)
        {
            EXPECT_EQ(QLMTest::ReadFile(SavePath() + ".bad"), damaged.text);
        }

        // Each case gets a controller and an island of its own.
        Manager().RemoveScreen(controller->m_pTerrainScreen);
        controller->m_pTerrainScreen->Kill();
        controller->Kill();
        m_Session.Step(2);
        // Deleted so that the next case's check of the save flag cannot be met by this case's
        // file.
        fs::remove(Data().GetProfileFilePath());
    }
}

TEST_F(PlayScreenTest, AFailedIslandWriteDoesNotMarkTheProfileAsHavingASave)
{
    CPlayScreen* controller = StartController();
    ASSERT_NE(Open(*controller), nullptr);
    // A folder where the save should go: the write cannot replace it, even as root.
    fs::create_directories(SavePath());

    controller->SaveAndCloseTerrainScreen();

    // The flag follows the outcome of the write: the profile file is still written, but with 0, so
    // the next start does not look for a save that is not there.
    EXPECT_FALSE(Profile().HasSave());
    const std::string users = UsersFile();
    EXPECT_NE(users.find("<save>0</save>"), std::string::npos) << users;
    EXPECT_TRUE(fs::is_directory(SavePath()));
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr) << "the island closes all the same";
}

// The island file is written, the profile file is not: the profile in memory knows its save, and
// the next successful write of the profile file records it.
class CFailingProfileWriter : public QLMFramework::CAtomicFileWriter
{
protected:
    // Fails the step that would put the finished file in the place of the old one, in the way the
    // C rename does: errno is set and -1 returned.
    int RenameFile(const char*, const char*) override
    {
        errno = EIO;
        return -1;
    }
};

TEST_F(PlayScreenTest, AFailedProfileWriteKeepsTheOldProfileFileAndTheWrittenSave)
{
    // Writes a good profile file first, so that there is an old content for the failed write to
    // leave untouched.
    ASSERT_TRUE(Data().SaveUsers());
    const std::string before = UsersFile();
    CPlayScreen* controller = StartController();
    ASSERT_NE(Open(*controller), nullptr);
    // Installed only after the island is open, so the failure falls on the write made while
    // closing. TearDown puts a working writer back.
    Data().m_pProfileWriter = std::make_unique<CFailingProfileWriter>();

    controller->SaveAndCloseTerrainScreen();

    // Memory and disk differ on purpose here: the island save exists and the profile knows it,
    // while the profile file still has its earlier content.
    EXPECT_TRUE(Profile().HasSave());
    EXPECT_NE(QLMTest::ReadFile(SavePath()).find("<Base>"), std::string::npos);
    EXPECT_EQ(UsersFile(), before);
}

TEST_F(PlayScreenTest, QuittingWithAControllerSavesTheGameAndWritesTheProfileFile)
{
    const struct
    {
        const char* what;
        bool island;
    } games[] = {
        {"on the island", true},
        {"with the island closed (a mini-game)", false},
    };
    CGameApp& app = static_cast<CGameApp&>(m_Session.Engine());
    for (const auto& game : games)
    {
        SCOPED_TRACE(game.what);
        // Both files are removed and the flags reset, since the first case leaves a save, a loaded
        // mark and the quit flag behind that would satisfy the second.
        fs::remove(Data().GetProfileFilePath());
        fs::remove(SavePath());
        Profile().SetHasSave(false);
        Profile().m_Options.m_nLoaded = 0;
        app.m_bQuit = false;
        CPlayScreen* controller = StartController();
        if (game.island)
        {
            ASSERT_NE(Open(*controller), nullptr);
        }

        app.Quit();

        EXPECT_TRUE(app.m_bQuit);
        EXPECT_EQ(Profile().m_Options.m_nLoaded, 1);
        EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
        // Without an open island there is nothing to save, so only the profile file is written,
        // with the save flag still 0.
        EXPECT_EQ(Profile().HasSave(), game.island);
        EXPECT_EQ(fs::exists(SavePath()), game.island);
        const std::string users = UsersFile();
        EXPECT_NE(users.find(std::string("name=\"") + kPlayer + "\""), std::string::npos) << users;
        EXPECT_NE(users.find(game.island ? "<save>1</save>" : "<save>0</save>"), std::string::npos) << users;

        controller->Kill();
        m_Session.Step(2);
    }
}

// The counterpart of the test above: the application still quits, but with no controller
// registered neither the island save nor the profile file appears.
TEST_F(PlayScreenTest, QuittingWithoutAControllerSavesNothing)
{
    CGameApp& app = static_cast<CGameApp&>(m_Session.Engine());
    app.Quit();
    EXPECT_TRUE(app.m_bQuit);
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_TRUE(UsersFile().empty());
}

} // namespace
