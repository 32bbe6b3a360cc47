/*
 * Checks how the application picks and probes its save folder, and what a start, a change of
 * window mode, a close request and an answered exit question leave behind. The first tests call
 * the folder functions directly, with a temporary folder in place of the user's data folder. The
 * fixture tests boot CGameApp on a headless core and read back its ini, messages, profiles and
 * fields. The working directory and the object behind GetGameDataManager() are shared by the whole
 * process, so tests that change them put them back or clear them.
 */
#include "framework/app/GameApp.h"

#include "framework/util/SaveFolder.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

using QLMFramework::CGameApp;
using QLMFramework::GameDataManager;
using QLMFramework::GetGameDataManager;
using QLMFramework::SHumanLook;
using QLMFramework::SOptions;
using QLMPlatform::CHeadlessCore;
using QLMTest::CHeadlessSession;

namespace fs = std::filesystem;

TEST(SaveFolderTest, IsMadeLevelByLevelUnderTheUsersDataFolderAndProbed)
{
    QLMTest::CTempFolder home;
    const std::string expected = home.Path() + "QLM Brundt/Tuskvale/";
    // A probe file left by a crash is replaced and removed.
    fs::create_directories(expected);
    // The unnamed stream closes at the end of the statement, so the old probe file is complete on
    // disk before the folder is probed.
    std::ofstream(expected + "writetest.dat") << "old";

    // Backslashes in the argument come back as forward slashes, and the trailing slash lets
    // callers append a file name directly.
    EXPECT_EQ(CGameApp::BuildSaveFolder("QLM Brundt\\Tuskvale\\"), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_FALSE(fs::exists(expected + "writetest.dat"));
    // Again: the folders exist, nothing changes.
    EXPECT_EQ(CGameApp::BuildSaveFolder("QLM Brundt\\Tuskvale\\"), expected);
    // The closing slash is added even when the argument does not end in a separator.
    EXPECT_EQ(CGameApp::MakeShellFolderPath("One\\Two"), home.Path() + "One/Two/");
    EXPECT_TRUE(fs::is_directory(home.Path() + "One/Two"));
}

// The game's own main menu tells the player, not a message box before the window.
TEST(SaveFolderTest, AFolderThatCannotBeMadeFallsBackToTheWorkingDirectoryAndIsKeptForTheMenu)
{
    QLMTest::CTempFolder home;
    // A file where the data folder should be: nothing can be made below it, even as root.
    const std::string blocked = home.Path() + "blocked";
    std::ofstream(blocked) << "x";
    ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);

    // BuildSaveFolder is not handed a core, yet the next test finds its message in a recorder made
    // this way, so the recorder has to exist before the call.
    auto* recorder = new CHeadlessCore();
    // An empty result stands for the working directory: a file name appended to it is a relative
    // path.
    EXPECT_EQ(CGameApp::BuildSaveFolder("QLM Brundt\\Tuskvale\\"), "");
    EXPECT_TRUE(recorder->GetMessages().empty());
    EXPECT_EQ(GetGameDataManager().m_sUnwritableUserFolder, blocked + "/QLM Brundt/Tuskvale/");
    recorder->Release();
    // Cleared by hand because the manager lives on after this test and would carry the path into
    // later ones.
    GetGameDataManager().m_sUnwritableUserFolder.clear();
}

// Without this a profile made then was written nowhere and gone at the next start without a word.
TEST(SaveFolderTest, WhenTheWorkingDirectoryCannotBeWrittenEitherThePlayerIsToldProgressCannotBeSaved)
{
    QLMTest::CTempFolder home;
    const std::string blocked = home.Path() + "blocked";
    std::ofstream(blocked) << "x";
    ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    // A working directory that was removed takes no file, even as root.
    const fs::path oldDir = fs::current_path();
    fs::create_directories(home.Path() + "gone");
    fs::current_path(home.Path() + "gone");
    // Linux lets a process remove the empty directory it stands in. Asking for the current path
    // fails from here on, which is why oldDir was read earlier.
    fs::remove(home.Path() + "gone");

    auto* recorder = new CHeadlessCore();
    EXPECT_EQ(CGameApp::BuildSaveFolder("QLM Brundt\\Tuskvale\\"), "");
    // Restored before the first ASSERT, which returns from the test when it fails and would leave
    // later tests in a directory that no longer exists.
    fs::current_path(oldDir);
    ASSERT_EQ(recorder->GetMessages().size(), 1u);
    const std::string& text = recorder->GetMessages()[0].text;
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    // It stops before the name of the working folder, which is not compared.
    EXPECT_EQ(text.rfind("Unable to find suitable folder to save data: neither " + blocked +
                             "/QLM Brundt/Tuskvale/ nor the working folder ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("can be written. Progress cannot be saved."), std::string::npos) << text;
    EXPECT_EQ(recorder->GetMessages()[0].caption, "Storage path error");
    recorder->Release();
}

TEST(SaveFolderTest, TheProbeFailsInAMissingFolder)
{
    QLMTest::CTempFolder home;
    EXPECT_TRUE(QLMFramework::CanWriteToFolder(home.Path()));
    EXPECT_FALSE(QLMFramework::CanWriteToFolder(home.Path() + "missing/"));
    // The successful probe removed its file, and the failed one did not create the missing folder.
    EXPECT_TRUE(fs::is_empty(home.Path()));
}

// The application starts inside the session's folder, on an empty resource script.
class GameAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        // The path is relative, so the directory change has to come first. The file may be empty
        // but must exist, since a start without the resource script fails.
        QLMTest::WriteTextFile("data/Resource/main.res", "");
    }
    // Starts the game on a desktop of the given size. The default is large enough that a windowed
    // start raises no warning, so the message list is not disturbed.
    CGameApp& Boot(int desktopWidth = 1280, int desktopHeight = 1024)
    {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return a reference.
        EXPECT_TRUE(m_Session.Boot<CGameApp>(
            [=](CGameApp& app)
            {
                // The existing factory is copied first. Calling app.m_CreateCore from inside its
                // own replacement would recurse without end.
                auto make = app.m_CreateCore;
                app.m_CreateCore = [=]()
                {
                    auto* core = static_cast<CHeadlessCore*>(make());
                    // The size is set before the core is handed to the application, so start-up
                    // already sees this desktop.
                    core->SetDesktopSize(desktopWidth, desktopHeight);
                    return core;
                };
            }));
        return static_cast<CGameApp&>(m_Session.Engine());
    }
    std::string SaveFolder() { return m_Session.Folder() + "QLM Brundt/Tuskvale/"; }
    // The game data outlives each game: no player made here may reach the next test's start.
    void TearDown() override
    {
        GetGameDataManager().ClearProfiles();
        m_Session.Shutdown();
        fs::current_path(m_OldCwd);
    }

    CHeadlessSession m_Session;
    fs::path m_OldCwd;
};

TEST_F(GameAppTest, StartsWithTheGamesTitleFolderAndTimeScale)
{
    CGameApp& app = Boot();
    EXPECT_EQ(m_Session.Core().System_GetState(QLMPlatform::CORE_TITLE), "Velmorin ");
    EXPECT_EQ(app.m_sSaveFolder, SaveFolder());
    EXPECT_EQ(app.m_sResourceScript, "data\\Resource\\main.res");
    EXPECT_EQ(app.m_nIcon, 101);
    EXPECT_FLOAT_EQ(app.m_fTimeScale, 1.55f);
    EXPECT_TRUE(fs::exists(SaveFolder() + "app.log"));
    // Debugging keys are off after every start.
    EXPECT_EQ(m_Session.Core().Ini_GetInt("DEBUG", "DebugInfo", 7), 0);
    // Comparing the whole file also shows that a plain start has written no other key yet and that
    // lines end in CR LF.
    EXPECT_EQ(QLMTest::ReadFile(SaveFolder() + "app.ini"), "[DEBUG]\r\nDebugInfo=0\r\n");
}

// A mode switched outside the options, by the window manager, reaches the ini and the active
// player's options in the next frame.
TEST_F(GameAppTest, TheSettingsAndThePlayersOptionsFollowTheLiveWindowMode)
{
    Boot();
    auto& core = m_Session.Core();
    GameDataManager& data = GetGameDataManager();
    ASSERT_TRUE(data.CreateProfile("WINDOW", SHumanLook()));
    ASSERT_TRUE(data.SetActiveProfile("WINDOW"));
    SOptions& options = data.GetActiveProfile()->m_Options;
    struct Step
    {
        bool live;
        int expectedIni;
        // Each row relies on the mode left by the one before. In the third row the window stays
        // live, so nothing counts as changed and the options must keep their markers.
        bool changed;
    } steps[] = {{false, 0, true}, {true, 1, true}, {true, 1, false}, {false, 0, true}};
    for (const Step& step : steps)
    {
        // The markers differ from what a re-read would give: 7 is neither 0 nor 1, and 0.25 is not
        // the 0.5 put in the ini. Any copy from the ini therefore shows.
        options.m_nWindowed = 7;
        options.m_fMusicVolume = 0.25f;
        core.Ini_SetFloat("SYSTEM", "MusicVolume", 0.5f);
        core.System_SetState(QLMPlatform::CORE_WINDOWED, step.live);
        // One frame must be enough to notice the mode, write the ini and refresh the options.
        m_Session.Step();
        EXPECT_EQ(core.Ini_GetInt("SYSTEM", "Windowed", -1), step.expectedIni);
        // Read again from the ini only when the mode changed.
        EXPECT_EQ(options.m_nWindowed, step.changed ? step.expectedIni : 7);
        EXPECT_FLOAT_EQ(options.m_fMusicVolume, step.changed ? 0.5f : 0.25f);
    }
}

// An ini that keeps no window mode started the game full screen and wrote that into the ini and
// into the player's options; a folder named app.ini also kept the ini's temporary file beside it.
TEST_F(GameAppTest, ADamagedIniStartsInTheWindowOfAPreparedActiveProfileAndLeavesNoTemporaryFile)
{
    struct SCase
    {
        const char* pWhat;
        std::function<void(const std::string& ini)> damage;
    };
    const SCase cases[] = {
        {"empty", [](const std::string& ini) { QLMTest::WriteTextFile(ini, ""); }},
        {"garbled",
         [](const std::string& ini) { QLMTest::WriteTextFile(ini, "\x01\xFF[SYS\nWindo=\0\x80"); }},
        {"a folder", [](const std::string& ini) { fs::create_directories(ini + "/inside"); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        // All cases share one session folder, so the ini, or the folder in its place, left by the
        // previous case has to go first.
        fs::remove_all(SaveFolder());
        fs::create_directories(SaveFolder());
        GameDataManager& data = GetGameDataManager();
        // No game is running yet to set the user folder, so it is set by hand before the profiles
        // are saved.
        data.m_sUserFolder = SaveFolder();
        ASSERT_TRUE(data.CreateProfile("WINDOW", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("WINDOW"));
        data.GetActiveProfile()->m_Options.m_nWindowed = 1;
        ASSERT_TRUE(data.SaveUsers());
        // With the profiles gone from memory, the next start can get the player and the window
        // mode only from what was saved.
        data.ClearProfiles();
        c.damage(SaveFolder() + "app.ini");

        Boot();
        m_Session.Step(2);
        EXPECT_TRUE(m_Session.Core().System_GetState(QLMPlatform::CORE_WINDOWED));
        EXPECT_EQ(m_Session.Core().Ini_GetInt("SYSTEM", "Windowed", -1), 1);
        // Fatal on failure, since the next line dereferences the profile.
        ASSERT_NE(data.GetActiveProfile(), nullptr);
        EXPECT_EQ(data.GetActiveProfile()->m_Options.m_nWindowed, 1);
        EXPECT_FALSE(fs::exists(SaveFolder() + "app.ini.tmp"));
        data.ClearProfiles();
        m_Session.Shutdown();
    }
}

TEST_F(GameAppTest, WindowedModeWarnsOnlyWhenBothDesktopSidesAreTooSmall)
{
    // Both sides must be too small for a warning: 1280x600 and 800x1024 each fail on one side only
    // and stay silent, and 800x600 is silent when full screen.
    struct Case
    {
        int width, height;
        bool windowed;
        bool warned;
    } cases[] = {
        {800, 600, true, true},   {640, 480, true, true},   {1024, 768, true, false},
        {1280, 600, true, false}, {800, 1024, true, false}, {800, 600, false, false},
    };
    CGameApp& app = Boot();
    auto& core = m_Session.Core();
    for (const Case& c : cases)
    {
        // One core serves all cases and its message list keeps growing, so each case compares
        // against the count before it.
        const std::size_t before = core.GetMessages().size();
        app.m_nDesktopWidth = c.width;
        app.m_nDesktopHeight = c.height;
        core.System_SetState(QLMPlatform::CORE_WINDOWED, c.windowed);
        // The result is true with or without a warning, so the warning itself is not reported as a
        // failure.
        EXPECT_TRUE(app.WarnWindowedMode());
        ASSERT_EQ(core.GetMessages().size(), before + (c.warned ? 1 : 0)) << c.width << "x" << c.height;
        if (c.warned)
        {
            EXPECT_EQ(core.GetMessages().back().text, "This resolution does not support windowed mode.");
            EXPECT_EQ(core.GetMessages().back().caption, "Windowed mode");
        }
    }
}

TEST(GameAppStartTest, AWindowedStartOnASmallDesktopWarns)
{
    // The settings copied at the first start ask for a window.
    const fs::path oldDir = fs::current_path();
    QLMTest::CTempFolder work;
    fs::current_path(work.Path());
    // Written before the session starts, because the first start copies this file. DebugInfo=1 is
    // there to show that the start resets it to 0.
    std::ofstream("app.ini") << "[SYSTEM]\nWindowed=1\n[DEBUG]\nDebugInfo=1\n";
    QLMTest::WriteTextFile("data/Resource/main.res", "");
    {
        // The inner block ends the session while the working directory is still the temporary one.
        CHeadlessSession session;
        ASSERT_TRUE(session.Boot<CGameApp>(
            [](CGameApp& app)
            {
                auto make = app.m_CreateCore;
                app.m_CreateCore = [=]()
                {
                    auto* core = static_cast<CHeadlessCore*>(make());
                    core->SetDesktopSize(800, 600);
                    return core;
                };
            }));
        ASSERT_EQ(session.Core().GetMessages().size(), 1u);
        EXPECT_EQ(session.Core().GetMessages()[0].caption, "Windowed mode");
        // A 1 would mean the copied value survived, and a 7 that the key is missing.
        EXPECT_EQ(session.Core().Ini_GetInt("DEBUG", "DebugInfo", 7), 0);
    }
    fs::current_path(oldDir);
}

TEST_F(GameAppTest, ClosingTheWindowQuitsAfterTheFrameAndKeepsTheWindowMode)
{
    CGameApp& app = Boot();
    m_Session.Core().System_SetState(QLMPlatform::CORE_WINDOWED, true);
    QLMFramework::g_AppHandlesExit = true;
    EXPECT_FALSE(m_Session.Core().RequestClose()) << "the application closes, not the core";
    EXPECT_TRUE(app.m_bQuit);
    // No frame has run since the mode was switched, so the close request itself must have written
    // the 1.
    EXPECT_EQ(m_Session.Core().Ini_GetInt("SYSTEM", "Windowed", -1), 1);
    EXPECT_TRUE(m_Session.Step());
}

TEST_F(GameAppTest, OnlyAYesToTheExitQuestionQuits)
{
    struct Case
    {
        const char* question;
        bool yes;
        bool quits;
    } cases[] = {
        {"Q_EXIT", false, false}, {"Q_QUIT", true, false}, {"q_exit", true, false}, {"Q_EXIT", true, true}};
    CGameApp& app = Boot();
    // m_bQuit is not reset between cases, so the one answer that quits has to come last. The
    // lower-case row shows that the question's name is compared with regard to case.
    for (const Case& c : cases)
    {
        app.OnQuestionAnswer(c.question, c.yes);
        EXPECT_EQ(app.m_bQuit, c.quits) << c.question << " " << c.yes;
    }
}

} // namespace
