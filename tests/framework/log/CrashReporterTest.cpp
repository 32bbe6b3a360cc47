/*
 * Makes a separate child process crash or exit in each scenario, because the signals under test
 * end the process that gets them. A test prepares a temporary folder, passes a list of steps to
 * RunChild, and then judges the run by the raw wait status, the captured console text and the
 * files left behind. With a reporter installed, the result is a zip that ReadZip opens through
 * libzip; without one, it is a plain text dump in the child's working directory. Report number 0
 * is the newest, and higher numbers are older.
 */
#include "framework/log/CrashReporter.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace
{

using QLMFramework::MakeCrashReportBaseName;
using QLMTest::CTempFolder;
using QLMTest::ReadFile;
using ::testing::IsNotSubstring;
using ::testing::IsSubstring;

// Compared with the child's whole stderr, not searched for in it, so one extra line printed on
// that stream fails the early dump tests.
const char kEarlyMessage[] = "Exception write in file: Exception\n";

// What remains of a finished child. The status is the raw value from waitpid and has to go through
// the W... macros before it means anything.
struct SChild
{
    int status = 0;
    std::string out;
    std::string err;
};

// Runs crash_child (see CrashChild.cpp for its steps) in workDir, its console going to files.
SChild RunChild(const std::vector<std::string>& steps, const std::string& workDir = ".")
{
    // The console's folder points the user data folder at itself; the child keeps the caller's.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the temporary folder created next changes the environment,
    // which may invalidate the pointer that getenv returned.
    const std::string userData = xdg ? xdg : "";
    CTempFolder console;
    const std::string outPath = console.Path() + "stdout";
    const std::string errPath = console.Path() + "stderr";
    // The array holds bare pointers into the strings of steps, which the caller keeps alive until
    // the child has ended. The casts are needed because execv takes non-const pointers; it doesn't
    // change the text.
    std::vector<char*> argv{const_cast<char*>(VELMORIN_CRASH_CHILD)};
    for (const std::string& step : steps)
        argv.push_back(const_cast<char*>(step.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        // Runs only in the child, so the test process keeps the environment that the temporary
        // folder set up.
        if (xdg)
            ::setenv("XDG_DATA_HOME", userData.c_str(), 1);
        // The output files were opened before this change of directory, so it can't affect where
        // they are created. If chdir or execv fails, the child ends with code 127, a normal exit
        // that KilledBy rejects. _exit skips the exit handlers and stream buffers that fork copied
        // from the test process.
        if (::chdir(workDir.c_str()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    SChild child;
    ::waitpid(pid, &child.status, 0);
    // Read only after waitpid has returned, when the child can no longer be writing to either
    // file.
    child.out = ReadFile(outPath);
    child.err = ReadFile(errPath);
    return child;
}

// True only when the signal itself ended the process. A handler that writes its report and then
// exits normally fails this check, so the tests also require that the crash stays visible to
// whoever waits for the process. WTERMSIG has a meaning only once WIFSIGNALED holds.
bool KilledBy(const SChild& child, int signal)
{
    return WIFSIGNALED(child.status) && WTERMSIG(child.status) == signal;
}

// The folder must already end in a separator, since none is added: "/tmp/a/" and 0 give
// "/tmp/a/memory.dmp0.zip".
std::string ReportPath(const std::string& folder, int number)
{
    return folder + "memory.dmp" + std::to_string(number) + ".zip";
}

// Replaces what the file held before. The stream is a temporary that closes at the end of the
// statement, so the text is in the file before a child starts.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Looks at the link itself and is therefore true for a dangling one too, whereas
// std::filesystem::exists follows the link and reports false there.
bool IsLink(const std::string& path)
{
    return std::filesystem::is_symlink(path);
}

struct SZipEntry
{
    std::string data;
    std::time_t modified = 0;
};

// The entries of an archive, checked as strictly as libzip can; empty when it does not open. An entry
// whose CRC does not match is left out: libzip compares it when a read reaches the end.
std::map<std::string, SZipEntry> ReadZip(const std::string& path)
{
    // The map sorts the entries by name, whatever their order in the archive, which lets a test
    // compare the names with a fixed list.
    std::map<std::string, SZipEntry> entries;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_stat_t info;
        zip_stat_init(&info);
        // An entry is opened only when its details could be read. Either failure gives a null
        // file, and the entry is passed over.
        zip_file_t* file = zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) == 0
                               ? zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)
                               : nullptr;
        if (!file)
            continue;
        std::string data;
        char buffer[4096];
        zip_int64_t read;
        // zip_fread returns 0 at the end of the entry and a negative value on an error. Both end
        // the loop, so the last value has to be kept to tell them apart below.
        while ((read = zip_fread(file, buffer, sizeof(buffer))) > 0)
            data.append(buffer, static_cast<std::size_t>(read));
        zip_fclose(file);
        if (read == 0)
            entries[info.name] = {data, info.mtime};
    }
    // Closes the archive without writing anything back, which suits one opened for reading only.
    zip_discard(archive);
    return entries;
}

// Both a slash and a backslash count as a closing separator on whichever system the test runs. An
// empty folder gets none, since "/memory.dmp" would point at the root instead of the current
// directory.
TEST(CrashReporterTest, BaseNameAddsASeparatorOnlyWhenTheFolderLacksOne)
{
    const struct
    {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"/home/ann/.local/share/Game/", "/home/ann/.local/share/Game/memory.dmp"},
        {"C:\\Users\\Ann\\Game\\", "C:\\Users\\Ann\\Game\\memory.dmp"},
        {"/home/ann/game", "/home/ann/game/memory.dmp"},
        {"", "memory.dmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeCrashReportBaseName(c.folder), c.expected) << c.folder;
}

// Each report moves up by one number, and only where there is one to move. In the last case 0 goes
// to 1 and 2 goes to 3, while 5 stays because there is no 4 to replace it. With all six present, 4
// takes the place of 5 and nothing ever reaches 6.
TEST(CrashReporterTest, RotationMovesOnlyExistingReportsUpAndDropsNumberFive)
{
    const struct
    {
        std::vector<int> present;
        // For each number 0 to 6 afterwards: the number the report had before, or -1 for none.
        std::array<int, 7> after;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5}, {-1, 0, 1, 2, 3, 4, -1}},
        {{2}, {-1, -1, -1, 2, -1, -1, -1}},
        {{0, 2, 5}, {-1, 0, -1, 2, -1, 5, -1}},
    };
    for (const auto& c : cases)
    {
        CTempFolder folder;
        // The text records the number a report started with, so its content shows afterwards where
        // it came from.
        for (int n : c.present)
            WriteFile(ReportPath(folder.Path(), n), "report " + std::to_string(n));

        const SChild child = RunChild({"report", folder.Path(), "Velmorin", "rotate"});

        // No crash is wanted here. An assertion stops the test before it judges files that a
        // failed child may never have touched.
        ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.err;
        for (int n = 0; n < 7; ++n)
        {
            const std::string path = ReportPath(folder.Path(), n);
            if (c.after[n] < 0)
                EXPECT_FALSE(std::filesystem::exists(path)) << path;
            else
                EXPECT_EQ(ReadFile(path), "report " + std::to_string(c.after[n])) << path;
        }
    }
}

TEST(CrashReporterTest, InstallingTwiceKeepsTheFirstFolderAndName)
{
    CTempFolder first;
    CTempFolder second;

    // Both installations happen in the same process, before the crash, so the second has every
    // chance to replace the settings of the first.
    const SChild child = RunChild({"report", first.Path(), "First", "report", second.Path(), "Second", "base",
                                   "raise", std::to_string(SIGSEGV)});

    EXPECT_TRUE(KilledBy(child, SIGSEGV)) << child.err;
    EXPECT_EQ(child.out, first.Path() + "memory.dmp");
    EXPECT_PRED_FORMAT2(IsSubstring, "application: First\n",
                        ReadZip(ReportPath(first.Path(), 0))["signal.txt"].data);
    EXPECT_FALSE(std::filesystem::exists(ReportPath(second.Path(), 0)));
}

TEST(CrashReporterTest, FaultWritesAZipWithSignalRegistersBacktraceMapsAndLogs)
{
    CTempFolder folder;
    const std::string appLog = "started\nloading island 3\n";
    const std::string htmlLog = "<p>Computer name: test</p>\n";
    WriteFile(folder.Path() + "app.log", appLog);
    WriteFile(folder.Path() + "Log.html", htmlLog);
    WriteFile(ReportPath(folder.Path(), 0), "the previous report");
    // Taken before the child starts, as the reference for the time stamp inside the report.
    const std::time_t before = std::time(nullptr);

    const SChild child = RunChild({"report", folder.Path(), "Velmorin 1.0", "fault"});

    ASSERT_TRUE(KilledBy(child, SIGSEGV)) << child.err;
    // The child printed the address of the page it wrote to.
    const std::string& address = child.out;
    // Room for "0x" and sixteen hexadecimal digits. Without this check an empty output would make
    // the address comparisons below look for almost nothing.
    ASSERT_EQ(address.size(), 18u);
    // The report that was number 0 has become number 1, so a real fault rotates before it writes.
    EXPECT_EQ(ReadFile(ReportPath(folder.Path(), 1)), "the previous report");
    EXPECT_FALSE(std::filesystem::exists(ReportPath(folder.Path(), 2)));
    std::map<std::string, SZipEntry> report = ReadZip(ReportPath(folder.Path(), 0));
    // Signal, registers, backtrace and maps, plus the two logs. The count has to come before the
    // lookups below, because operator[] on a map adds an empty entry for a name it doesn't find.
    ASSERT_EQ(report.size(), 6u);
    const std::string& signal = report["signal.txt"].data;
    EXPECT_PRED_FORMAT2(IsSubstring, "application: Velmorin 1.0\n", signal);
    EXPECT_PRED_FORMAT2(IsSubstring, "signal: " + std::to_string(SIGSEGV) + " SIGSEGV\n", signal);
    // This code means the page is mapped but doesn't permit the access; an unmapped address would
    // give SEGV_MAPERR.
    EXPECT_PRED_FORMAT2(IsSubstring, " SEGV_ACCERR\n", signal);
    EXPECT_PRED_FORMAT2(IsSubstring, "address: " + address + "\n", signal);
#if defined(__x86_64__)
    // On x86-64 the processor leaves the faulting address in cr2, so the register dump and
    // signal.txt must name the same one.
    EXPECT_PRED_FORMAT2(IsSubstring, "rip 0x", report["registers.txt"].data);
    EXPECT_PRED_FORMAT2(IsSubstring, "cr2 " + address + "\n", report["registers.txt"].data);
#else
    // The entry is still written on other processors, which keeps the count of six valid there.
    EXPECT_PRED_FORMAT2(IsSubstring, "unavailable", report["registers.txt"].data);
#endif
    EXPECT_PRED_FORMAT2(IsSubstring, "crash_child", report["backtrace.txt"].data);
    // Linux gives the main thread's stack this label in a process's memory map.
    EXPECT_PRED_FORMAT2(IsSubstring, "[stack]", report["maps.txt"].data);
    EXPECT_EQ(report["app.log"].data, appLog);
    EXPECT_EQ(report["Log.html"].data, htmlLog);
    // The zip holds UTC and libzip reads it as local time: a day covers any zone.
    EXPECT_NEAR(static_cast<double>(report["signal.txt"].modified), static_cast<double>(before), 86400.0);
}

// The map editor keeps logs of its own beside the game's in the per-user folder, and its report
// carried the game's: each program's report carries its own logs and never the other's.
TEST(CrashReporterTest, EachProgramsReportCarriesItsOwnLogsAndNotTheOthers)
{
    struct SCase
    {
        const char* pProgram;
        std::vector<std::string> ownLogs;
        std::vector<std::string> otherLogs;
    };
    const SCase cases[] = {
        {"game", {"app.log", "Log.html"}, {"editor.log", "editor.html"}},
        {"editor", {"editor.log", "editor.html"}, {"app.log", "Log.html"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pProgram);
        CTempFolder home;
        // The child gets only a program name and no folder, so this path has to equal the one it
        // works out from the user data folder.
        const std::string folder = home.Path() + "QLM Brundt/Tuskvale/";
        std::filesystem::create_directories(folder);
        for (const auto* logs : {&c.ownLogs, &c.otherLogs})
            for (const std::string& log : *logs)
                WriteFile(folder + log, "the lines of " + log);

        const SChild child = RunChild({"program", c.pProgram, "fault"});

        ASSERT_TRUE(KilledBy(child, SIGSEGV)) << child.err;
        std::map<std::string, SZipEntry> report = ReadZip(ReportPath(folder, 0));
        // A missing or broken zip reads as an empty map, and the check that the other program's
        // logs are absent would then pass without any report.
        ASSERT_FALSE(report.empty());
        for (const std::string& log : c.ownLogs)
            EXPECT_EQ(report[log].data, "the lines of " + log);
        // Uses count because operator[] would insert the very name whose absence is being checked.
        for (const std::string& log : c.otherLogs)
            EXPECT_EQ(report.count(log), 0u) << log;
    }
}

TEST(CrashReporterTest, MissingLogsAreLeftOutOfTheReport)
{
    CTempFolder folder;

    const SChild child = RunChild({"report", folder.Path(), "Velmorin", "raise", std::to_string(SIGBUS)});

    ASSERT_TRUE(KilledBy(child, SIGBUS)) << child.err;
    std::vector<std::string> names;
    for (const auto& [name, entry] : ReadZip(ReportPath(folder.Path(), 0)))
        names.push_back(name);
    // The four entries that don't depend on files in the folder, in the alphabetical order of the
    // map.
    EXPECT_EQ(names, (std::vector<std::string>{"backtrace.txt", "maps.txt", "registers.txt", "signal.txt"}));
}

TEST(CrashReporterTest, UncaughtExceptionIsReportedOnceWithItsText)
{
    CTempFolder folder;

    const SChild child = RunChild({"report", folder.Path(), "Velmorin", "throw", "island file missing"});

    ASSERT_TRUE(KilledBy(child, SIGABRT)) << child.err;
    std::map<std::string, SZipEntry> report = ReadZip(ReportPath(folder.Path(), 0));
    // The report is written from the terminate handler, before abort raises its signal, so there
    // is no signal number to give yet.
    EXPECT_PRED_FORMAT2(IsSubstring, "signal: none (std::terminate)\n", report["signal.txt"].data);
    EXPECT_PRED_FORMAT2(IsSubstring, "exception: island file missing\n", report["signal.txt"].data);
    // std::terminate ends in abort: that SIGABRT must not rotate and report a second time.
    EXPECT_FALSE(std::filesystem::exists(ReportPath(folder.Path(), 1)));
}

TEST(CrashReporterTest, CrashBeforeTheReporterWritesTheProgramsOwnDump)
{
    const struct
    {
        int signal;
        const char* name;
    } cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGILL, "SIGILL"},
        {SIGFPE, "SIGFPE"},   {SIGABRT, "SIGABRT"},
    };
    for (const auto& c : cases)
    {
        CTempFolder workDir;
        // An older dump under the same name must be replaced, not appended to; the last check of
        // the loop looks for this text.
        WriteFile(workDir.Path() + "!mdmp.mdmp", "a dump from an earlier run");

        // No "report" step comes first, so the crash meets only what "filter" installs, and the
        // dump goes to the working directory.
        const SChild child = RunChild({"filter", "raise", std::to_string(c.signal)}, workDir.Path());

        EXPECT_TRUE(KilledBy(child, c.signal)) << c.name << child.err;
        EXPECT_EQ(child.out, "Successfully wrote crash dump\n") << c.name;
        EXPECT_EQ(child.err, kEarlyMessage) << c.name;
        const std::string dump = ReadFile(workDir.Path() + "!mdmp.mdmp");
        EXPECT_PRED_FORMAT2(IsSubstring, "signal: " + std::to_string(c.signal) + " " + c.name + "\n", dump);
        EXPECT_PRED_FORMAT2(IsSubstring, "crash_child", dump);
        EXPECT_PRED_FORMAT2(IsSubstring, "[stack]", dump);
        EXPECT_PRED_FORMAT2(IsNotSubstring, "earlier run", dump);
    }
}

TEST(CrashReporterTest, EarlyDumpRefusesALinkAndSaysWhy)
{
    CTempFolder workDir;
    const std::string victim = workDir.Path() + "victim";
    // The target doesn't exist, so a plain create through the link would make it. Its absence at
    // the end proves that the link wasn't followed.
    std::filesystem::create_symlink(victim, workDir.Path() + "!mdmp.mdmp");

    const SChild child = RunChild({"filter", "raise", std::to_string(SIGSEGV)}, workDir.Path());

    EXPECT_TRUE(KilledBy(child, SIGSEGV)) << child.err;
    // ELOOP is what open reports for a symbolic link when told not to follow one, so the message
    // carries the real cause.
    EXPECT_EQ(child.out, "Failed to write crash dump (GetLastError() == " + std::to_string(ELOOP) + "\n");
    EXPECT_EQ(child.err, kEarlyMessage);
    EXPECT_FALSE(std::filesystem::exists(victim));
}

TEST(CrashReporterTest, ReportNeverWritesThroughALinkAtTheNewestName)
{
    // A link to an existing file counts as a report and is moved up; a dangling one stays, and the
    // report is refused rather than created at its target.
    for (const bool targetExists : {true, false})
    {
        CTempFolder folder;
        const std::string victim = folder.Path() + "victim.txt";
        if (targetExists)
            WriteFile(victim, "keep me");
        std::filesystem::create_symlink(victim, ReportPath(folder.Path(), 0));

        const SChild child =
            RunChild({"report", folder.Path(), "Velmorin", "raise", std::to_string(SIGSEGV)});

        EXPECT_TRUE(KilledBy(child, SIGSEGV)) << child.err;
        if (targetExists)
        {
            EXPECT_EQ(ReadFile(victim), "keep me");
            // The link itself moved to number 1 with its target untouched, and number 0 is now a
            // regular zip. It holds four entries, as there are no logs in this folder.
            EXPECT_TRUE(IsLink(ReportPath(folder.Path(), 1)));
            EXPECT_FALSE(IsLink(ReportPath(folder.Path(), 0)));
            EXPECT_EQ(ReadZip(ReportPath(folder.Path(), 0)).size(), 4u);
        }
        else
        {
            EXPECT_FALSE(std::filesystem::exists(victim));
            EXPECT_TRUE(IsLink(ReportPath(folder.Path(), 0)));
        }
    }
}

} // namespace
