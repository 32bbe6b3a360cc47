#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until the file holds the text; false after the deadline.
bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (QLMTest::ReadFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The real program, started from its game folder without a display: it makes its per-user folder,
// copies the settings, writes both logs, and ends cleanly when the system asks it to.
TEST(GameBinaryTest, StartsHeadlessAndEndsCleanlyWhenAskedToQuit)
{
    QLMTest::CTempFolder home;
    const std::string folder = home.Path() + "QLM Brundt/Tuskvale/";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::chdir(VELMORIN_GAME_DIR) != 0)
            ::_exit(90);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::execl("./velmorin", "velmorin", static_cast<char*>(nullptr));
        ::_exit(91);
    }

    const bool running = WaitForText(folder + "app.log", "EntityManager is created.", 30s);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(running) << QLMTest::ReadFile(folder + "app.log");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string ini = QLMTest::ReadFile(folder + "app.ini");
    EXPECT_NE(ini.find("[LANGUAGES]"), std::string::npos)
        << "the per-user copy of the game's settings: " << ini;
    EXPECT_NE(ini.find("Windowed=1"), std::string::npos) << ini;
    const std::string log = QLMTest::ReadFile(folder + "app.log");
    EXPECT_NE(log.find("----HINT: HGE is created."), std::string::npos) << log;
    EXPECT_NE(log.find("----HINT: EntityManager is destroyed (0)."), std::string::npos) << log;
    EXPECT_NE(log.find("----HINT: HGE is destroyed."), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(folder + "Log.html"));
    EXPECT_FALSE(fs::exists(folder + "writetest.dat"));
}

// On the content the tools generated, start-up finds every list, font, track and sound.
TEST(GameBinaryTest, BootsOnTheGeneratedContentWithNoErrorOrWarning)
{
    QLMTest::CTempFolder home;
    const std::string folder = home.Path() + "QLM Brundt/Tuskvale/";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::chdir(VELMORIN_GAME_DIR) != 0)
            ::_exit(90);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::execl("./velmorin", "velmorin", static_cast<char*>(nullptr));
        ::_exit(91);
    }

    const bool started = WaitForText(folder + "app.log", "----HINT: Fonts: ", 30s);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << QLMTest::ReadFile(folder + "app.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string log = QLMTest::ReadFile(folder + "app.log");
    EXPECT_NE(log.find("----HINT: Audio device is created.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("----HINT: Fonts: 4, music tracks: 3, sounds: 124.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERORR"), std::string::npos) << log;
    const std::string html = QLMTest::ReadFile(folder + "Log.html");
    EXPECT_NE(html.find("Info:</FONT>\n\t\t</STRONG></FONT>Fonts: 4, music tracks: 3, sounds: 124.\t"),
              std::string::npos);
    EXPECT_EQ(html.find("Error:</FONT>"), std::string::npos) << html;
    EXPECT_EQ(html.find("Warning:</FONT>"), std::string::npos) << html;
}

// Started where its data is not, the program once opened a black window and ran on; now it names
// the missing resource script in its log and ends as a program that could not start.
TEST(GameBinaryTest, WithoutItsResourceScriptItEndsWithAFailureStatus)
{
    // The per-user folder is the only thing in the folder it starts in.
    QLMTest::CTempFolder home;
    const std::string folder = home.Path() + "QLM Brundt/Tuskvale/";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::chdir(home.Path().c_str()) != 0)
            ::_exit(90);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        // No desktop to show the message box on: it goes to standard error instead of waiting for
        // a click.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(VELMORIN_GAME_DIR "/velmorin", "velmorin", static_cast<char*>(nullptr));
        ::_exit(91);
    }

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    if (ended == 0)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the program ran on without its resource script";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string log = QLMTest::ReadFile(folder + "app.log");
    EXPECT_NE(log.find("ERORR: Resource file is NOT read: data\\Resource\\main.res\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("EntityManager is created."), std::string::npos) << log;
    EXPECT_NE(log.find("----HINT: HGE is destroyed."), std::string::npos) << log;
}

} // namespace
