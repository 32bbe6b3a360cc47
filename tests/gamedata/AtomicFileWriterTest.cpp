#include "gamedata/AtomicFileWriter.h"

#include "DataFileFixture.h"
#include "ScriptedFileWriter.h"

#include <gtest/gtest.h>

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
            if (name.rfind("core", 0) != 0)
                names.push_back(name);
        }
        return names;
    }
};

TEST_F(AtomicFileWriterTest, ReplacesTheWholeFile)
{
    Write("users.xml", "an older and much longer text than the new one");
    QLMFramework::CAtomicFileWriter writer;
    EXPECT_TRUE(writer.Write(Path("users.xml"), "new"));
    EXPECT_EQ(QLMTest::ReadFile(Path("users.xml")), "new");
    EXPECT_EQ(Files(), std::vector<std::string>{"users.xml"});

    EXPECT_TRUE(writer.Write(Path("fresh.xml"), ""));
    EXPECT_TRUE(std::filesystem::exists(Path("fresh.xml")));
    EXPECT_EQ(QLMTest::ReadFile(Path("fresh.xml")), "");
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
    const SCase cases[] = {
        {CScriptedFileWriter::FAULT_DISK_FULL_AFTER_PART, "writing failed: No space left on device"},
        {CScriptedFileWriter::FAULT_WRITES_NOTHING, "writing failed: No space left on device"},
        {CScriptedFileWriter::FAULT_SYNC, "syncing failed: Input/output error"},
        {CScriptedFileWriter::FAULT_RENAME, "renaming failed: Invalid cross-device link"},
    };
    for (const SCase& c : cases)
    {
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

} // namespace
