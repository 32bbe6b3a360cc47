#include "support/HeadlessSession.h"
#include "support/StateDigest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace
{

// A test of another program, run as a whole process.
struct SPlayedTest
{
    const char* pWhat;
    const char* pProgram;
    const char* pTest;
    // Settings of the run beyond the digest, "NAME=value".
    std::vector<std::string> Settings;
};

// Runs the test with the settings added to this process's environment, its output into the file;
// the exit status, or -1 when it could not be started.
int RunTest(const SPlayedTest& test, const std::vector<std::string>& settings, const std::string& output)
{
    std::vector<std::string> environment(settings);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = test.pProgram, filter = std::string("--gtest_filter=") + test.pTest;
    char* argv[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PrintTo(const SPlayedTest& test, std::ostream* out)
{
    *out << test.pTest << " of " << test.pProgram;
}

class ReplayTest : public ::testing::TestWithParam<SPlayedTest>
{
};

// The same test twice, with the heap giving blocks back otherwise: in the first run a freed block
// is what the next allocation of its size gets (the sanitizers' quarantine off), in the second it
// comes back only thousands of frees later, and freed memory is filled with a pattern. Every frame
// of the two runs holds the same state, and the first that does not is named with the part of the
// state that differs.
TEST_P(ReplayTest, TwoRunsOfOneSeedPlayTheSameGameToTheFrame)
{
    const SPlayedTest& test = GetParam();
    QLMTest::CTempFolder folder;
    const std::string first = folder.Path() + "first", second = folder.Path() + "second";
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> plain = test.Settings, late = test.Settings;
    plain.insert(plain.end(),
                 {"VELMORIN_STATE_DIGEST=" + first + ".digest",
                  "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":quarantine_size_mb=0"});
    late.insert(late.end(), {"VELMORIN_STATE_DIGEST=" + second + ".digest", "VELMORIN_DEFER_FREES=1",
                             "MALLOC_PERTURB_=165"});

    ASSERT_EQ(RunTest(test, plain, first + ".log"), 0) << QLMTest::ReadFile(first + ".log");
    ASSERT_EQ(RunTest(test, late, second + ".log"), 0) << QLMTest::ReadFile(second + ".log");
    const std::string difference = QLMTest::FirstDifference(first + ".digest", second + ".digest");
    EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(
    Games, ReplayTest,
    ::testing::Values(
        // Six tasks taking the tutorial, the game left for the menu and continued after the fifth.
        SPlayedTest{"TheTutorialsFirstTasks",
                    CAMPAIGN_BOT_TESTS,
                    "*.APlayerWinsTheCampaignTakingTheTutorial",
                    {"BOTTASKS=6"}},
        SPlayedTest{"ALevelOfBricks",
                    BRICKS_BOT_TESTS,
                    "*.ABotClearsLevelOneFromTheIslandOpenedByHandAndItsGoodsAreStored",
                    {}}),
    [](const ::testing::TestParamInfo<SPlayedTest>& info) { return std::string(info.param.pWhat); });

} // namespace
