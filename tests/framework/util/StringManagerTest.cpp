/*
 * Checks lookups of texts by key in a loaded string table, and what happens when the table or the
 * key is missing. The fixture creates a headless core with its log in a temporary folder, and the
 * tests write small table files there, load them and read the answers or the log back. Each
 * StringManager is local to its test body, so it is gone before TearDown releases the core.
 */
#include "framework/util/StringManager.h"

#include "kit/StringTable.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

using QLMFramework::StringManager;

class StringManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore;
        // The log goes to this test's own folder, so Log() returns only what this test caused.
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
    }
    void TearDown() override { m_pCore->Release(); }

    std::string WriteTable(const std::string& name, const std::string& entries)
    {
        const std::string path = m_Folder.Path() + name;
        // Binary mode keeps the line ends as written on every platform. The header line comes
        // before the entries.
        std::ofstream(path, std::ios::binary) << "[HGESTRINGTABLE]\n" << entries;
        return path;
    }
    std::string Log() const { return QLMTest::ReadFile(m_Folder.Path() + "core.log"); }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

TEST_F(StringManagerTest, AnswersKeysOfTheLoadedTableExactly)
{
    StringManager strings;
    strings.LoadTable(WriteTable("English.txt", "TEXT_HUNGER=\"Hungry\"\nQ_EXIT=\"Leave the island?\"\n"));
    ASSERT_NE(strings.GetTable(), nullptr);
    struct SCase
    {
        const char* key;
        const char* text; // null: missing
    };
    // Keys match exactly: other case or a trailing blank makes a key missing.
    const SCase cases[] = {
        {"TEXT_HUNGER", "Hungry"},
        {"Q_EXIT", "Leave the island?"},
        {"text_hunger", nullptr},
        {"Q_EXIT ", nullptr},
        {"", nullptr},
    };
    for (const SCase& c : cases)
    {
        if (c.text)
        {
            EXPECT_STREQ(strings.GetString(c.key), c.text) << c.key;
            EXPECT_STREQ(strings.GetText(c.key), c.text) << c.key;
        }
        else
        {
            // The two lookups differ only for a missing key: GetString returns null, while GetText
            // returns an empty string that can be used without a check.
            EXPECT_EQ(strings.GetString(c.key), nullptr) << c.key;
            EXPECT_STREQ(strings.GetText(c.key), "") << c.key;
        }
    }
}

TEST_F(StringManagerTest, WithoutATableEveryLookupIsMissingAndNothingFails)
{
    StringManager strings;
    EXPECT_EQ(strings.GetTable(), nullptr);
    EXPECT_EQ(strings.GetString("TEXT_HUNGER"), nullptr);
    EXPECT_STREQ(strings.GetText("TEXT_HUNGER"), "");
}

TEST_F(StringManagerTest, LoadingAnotherTableReplacesTheFirst)
{
    StringManager strings;
    strings.LoadTable(WriteTable("English.txt", "GREETING=\"Hello\"\nONLY_ENGLISH=\"x\"\n"));
    // The second table has no ONLY_ENGLISH, so a null for that key below shows that loading
    // replaces the entries and does not merge them.
    strings.LoadTable(WriteTable("Deutsch.txt", "GREETING=\"Hallo\"\n"));
    EXPECT_STREQ(strings.GetString("GREETING"), "Hallo");
    EXPECT_EQ(strings.GetString("ONLY_ENGLISH"), nullptr);
    // An unreadable file leaves an empty table: still a table, answering nothing.
    strings.LoadTable(m_Folder.Path() + "missing.txt");
    ASSERT_NE(strings.GetTable(), nullptr);
    EXPECT_EQ(strings.GetString("GREETING"), nullptr);
}

TEST_F(StringManagerTest, MissingKeyIsLoggedOnceAndNeverUsedAsAFormat)
{
    StringManager strings;
    strings.LoadTable(WriteTable("English.txt", "A=\"a\"\n"));
    // Three rounds over two keys make six misses but only two log lines, in the order of the first
    // misses. The first key holds format conversions and must be logged letter by letter; used as
    // a format, its %n would write through an argument that does not exist.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(strings.GetText("M_%s%n"), "");
        EXPECT_STREQ(strings.GetText("B"), "");
    }
    EXPECT_EQ(Log(), "String table has no text for the key 'M_%s%n'.\n"
                     "String table has no text for the key 'B'.\n");
}

} // namespace
