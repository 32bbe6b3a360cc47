/*
 * Tests the atomic file writer against real files in a test folder. The tests share one pattern:
 * put an old file in place, write over it, then compare the content, the mode, the core log and
 * the folder's full listing, since a temporary left behind shows up only in the listing. Failures
 * that a real disk won't produce on demand come from the scripted writer, which is told one fault
 * at construction. The last test covers the static clean-up of temporaries from earlier writes.
 */
#include "gamedata/AtomicFileWriter.h"

#include "DataFileFixture.h"
#include "ScriptedFileWriter.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMTest::CScriptedFileWriter;

class AtomicFileWriterTest : public QLMTest::CDataFileTest
{
protected:
    // Every file of the folder but the core's logs.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            // Matches the prefix only, so a test file whose name begins with "core" would go
            // missing from the list too.
            if (name.rfind("core", 0) != 0)
                names.push_back(name);
        }
        // The directory iterator gives no fixed order, and the tests compare whole vectors.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AtomicFileWriterTest, ReplacesTheWholeFile)
{
    // The old text is the longer one, so writing in place without truncating would leave its tail
    // behind "new".
    Write("users.xml", "an older and much longer text than the new one");
    QLMFramework::CAtomicFileWriter writer;
    EXPECT_TRUE(writer.Write(Path("users.xml"), "new"));
    EXPECT_EQ(QLMTest::ReadFile(Path("users.xml")), "new");
    EXPECT_EQ(Files(), std::vector<std::string>{"users.xml"});

    // Empty content is still a successful write and must create the file.
    EXPECT_TRUE(writer.Write(Path("fresh.xml"), ""));
    EXPECT_TRUE(std::filesystem::exists(Path("fresh.xml")));
    EXPECT_EQ(QLMTest::ReadFile(Path("fresh.xml")), "");
}

// The temporary file starts readable by its owner only; the file it becomes must not stay so.
TEST_F(AtomicFileWriterTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmaskInsteadOfBecomingPrivate)
{
    const auto modeOf = [](const std::string& path)
    {
        struct stat status = {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        // Drops the file type bits, which st_mode also carries, and keeps the permission, set-id
        // and sticky bits.
        return status.st_mode & 07777;
    };
    struct SCase
    {
        mode_t umask;
        int oldMode; // -1: no file yet
        mode_t expected;
    };
    // An old file's mode wins over the umask: 0666 stays 0666 under 022. A new file gets 0666 less
    // the umask, so 002 gives 0664 and 077 gives 0600.
    const SCase cases[] = {
        {022, 0644, 0644}, {022, 0640, 0640}, {022, 0600, 0600}, {022, 0666, 0666},
        {077, 0644, 0644}, {022, -1, 0644},   {002, -1, 0664},   {077, -1, 0600},
    };
    const mode_t original = ::umask(022);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", old mode " << c.oldMode);
        // The previous case left its file here, and a case with oldMode -1 has to start without
        // one.
        std::filesystem::remove(Path("island_1.xml"));
        if (c.oldMode >= 0)
        {
            Write("island_1.xml", "the old island");
            // chmod ignores the umask, so the old file has exactly this mode whatever umask the
            // previous case set.
            ASSERT_EQ(::chmod(Path("island_1.xml").c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        ::umask(c.umask);
        QLMFramework::CAtomicFileWriter writer;
        EXPECT_TRUE(writer.Write(Path("island_1.xml"), "the new island"));
        EXPECT_EQ(modeOf(Path("island_1.xml")), c.expected);
        EXPECT_EQ(QLMTest::ReadFile(Path("island_1.xml")), "the new island");
    }
    ::umask(original);
}

TEST_F(AtomicFileWriterTest, InterruptedWriteIsRetried)
{
    CScriptedFileWriter writer(CScriptedFileWriter::FAULT_INTERRUPTED_ONCE);
    EXPECT_TRUE(writer.Write(Path("users.xml"), "complete"));
    EXPECT_EQ(QLMTest::ReadFile(Path("users.xml")), "complete");
}

TEST_F(AtomicFileWriterTest, FailedWriteIsReportedAndLeavesTheOldFile)
{
    struct SCase
    {
        CScriptedFileWriter::EFault fault;
        const char* step;
    };
    // The endings are the C library's error texts, so they depend on its wording.
    const SCase cases[] = {
        {CScriptedFileWriter::FAULT_DISK_FULL_AFTER_PART, "writing failed: No space left on device"},
        {CScriptedFileWriter::FAULT_WRITES_NOTHING, "writing failed: No space left on device"},
        {CScriptedFileWriter::FAULT_SYNC, "syncing failed: Input/output error"},
        {CScriptedFileWriter::FAULT_RENAME, "renaming failed: Invalid cross-device link"},
    };
    for (const SCase& c : cases)
    {
        // The first two cases expect the same message; in a log carried over, the first one's line
        // would satisfy the second.
        RestartLog();
        Write("users.xml", "the previous profiles");
        CScriptedFileWriter writer(c.fault);
        EXPECT_FALSE(writer.Write(Path("users.xml"), "the new profiles, which never arrive")) << c.step;
        EXPECT_EQ(QLMTest::ReadFile(Path("users.xml")), "the previous profiles") << c.step;
        EXPECT_EQ(Files(), std::vector<std::string>{"users.xml"}) << c.step;
        EXPECT_NE(CoreLog().find("ERROR: Can't write file (" + Path("users.xml") + "), " + c.step),
                  std::string::npos)
            << CoreLog();
    }
}

TEST_F(AtomicFileWriterTest, MissingFolderIsReported)
{
    QLMFramework::CAtomicFileWriter writer;
    EXPECT_FALSE(writer.Write(Path("no/such/folder/users.xml"), "x"));
    EXPECT_NE(CoreLog().find("creating the temporary file failed"), std::string::npos) << CoreLog();
}

TEST_F(AtomicFileWriterTest, OnlyTheTemporariesOfThePathAreRemoved)
{
    // One made the way the writer makes them, so the names below cannot drift from the real ones.
    std::string made = Path("users.xml.XXXXXX");
    // mkstemp replaces the six X in the string itself and creates the file, so it needs a writable
    // buffer.
    const int fd = ::mkstemp(made.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct SEntry
    {
        const char* name;
        bool removed;
    };
    // A match is the full name, a dot and exactly six letters or digits; "users.xml.bad.a1B2c3"
    // has the form of a temporary of "users.xml.bad" instead.
    const SEntry files[] = {
        {"users.xml.a1B2c3", true},   {"users.xml.ZZZZZZ", true},      {"users.xml.000000", true},
        {"users.xml", false},         {"users.xml.bad", false},        {"users.xml.a1B2c", false},
        {"users.xml.a1B2c3d", false}, {"users.xml.a1-2c3", false},     {"users.xml.a1_2c3", false},
        {"users.xmlXa1B2c3", false},  {"Users.xml.a1B2c3", false},     {"xusers.xml.a1B2c3", false},
        {"1.xml.a1B2c3", false},      {"users.xml.bad.a1B2c3", false},
    };
    std::vector<std::string> kept;
    for (const SEntry& file : files)
    {
        Write(file.name, "left");
        if (!file.removed)
            kept.push_back(file.name);
    }
    // Named like a temporary file, yet not one the writer made.
    std::filesystem::create_directories(Path("users.xml.folder/inside"));
    // "folder" and "linked" are six letters each, so the name alone would match; only the kind of
    // entry spares them. The link points at a regular file, so a check that follows links would
    // take it for one.
    std::filesystem::create_symlink(Path("users.xml"), Path("users.xml.linked"));
    kept.insert(kept.end(), {"users.xml.folder", "users.xml.linked"});
    std::sort(kept.begin(), kept.end());

    // Three from the table and the one mkstemp made.
    EXPECT_EQ(QLMFramework::CAtomicFileWriter::RemoveLeftTemporaries(Path("users.xml")), 4);
    EXPECT_EQ(Files(), kept);
    EXPECT_EQ(QLMTest::ReadFile(Path("users.xml")), "left");
    EXPECT_EQ(QLMFramework::CAtomicFileWriter::RemoveLeftTemporaries(Path("no/such/folder/users.xml")), 0);
}

} // namespace
