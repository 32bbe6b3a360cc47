/*
 * Checks how CStringTable reads a text file of named, quoted strings and what it leaves in the
 * log. A test writes the exact bytes into a temporary folder, builds a table on that path, then
 * asks GetString for names and compares the answers, null meaning no such entry. The core is given
 * a log file in the same folder, so a problem met while loading shows up as text that Log reads
 * back. The core must therefore exist before a table is built, and tests that load several files
 * set the log file again between rounds.
 */
#include "kit/StringTable.h"

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using QLMFramework::CStringTable;

class StringTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore;
        // Naming the log file also starts it empty. The looping tests rely on this, since they
        // reuse one table path and one round's message would otherwise count for the next.
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
    }
    // Runs after the test body, whose tables are gone by then, and before m_Folder is destroyed
    // with the fixture, so the folder outlives the core that logs into it.
    void TearDown() override { m_pCore->Release(); }

    // Writes the bytes as the table file and returns its name.
    std::string WriteTable(const std::string& bytes)
    {
        const std::string path = m_Folder.Path() + "English.txt";
        // Binary mode keeps \r\n and bytes such as \xE9 as given. The temporary stream closes at
        // the end of this statement, so the bytes are in the file before the path is returned, and
        // a second call replaces the earlier content.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Log() const { return QLMTest::ReadFile(m_Folder.Path() + "core.log"); }
    // The line break is part of the expected text because some tests compare the whole log with
    // it, which also proves that the message came exactly once.
    std::string BadFormatLine(const std::string& file) const
    {
        return "String table " + file + " has incorrect format.\n";
    }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

TEST_F(StringTableTest, ReadsNamedValuesWithEscapesCommentsAndJoinedLines)
{
    // In LONG, the three blanks before the line break and the eight after it shrink to a single
    // blank. In OTHER the file holds \x\; and each backslash is dropped while the character after
    // it stays, giving x; as the value.
    const CStringTable table(WriteTable("[HGESTRINGTABLE]\r\n"
                                        "; texts of the island screen\r\n"
                                        "TEXT_HUNGER = \"Hungry\"\r\n"
                                        "Q_QUIT=\"Quit the game?\"\n"
                                        "\tTABBED\t=\t\"tab\" ; a note after the entry\n"
                                        "LONG = \"The first half   \n"
                                        "        and the second half\"\n"
                                        "QUOTES = \"Say \\\"hi\\\" \\\\ now\"\n"
                                        "BREAK = \"one\\ntwo\"\n"
                                        "OTHER = \"\\x\\;\"\n"
                                        "SEMI = \"a;b\"\n"
                                        "EMPTY = \"\"\n"
                                        "Case = \"lower\"\n"
                                        "CASE = \"upper\"\n"
                                        "BYTES = \"Caf\xE9\"\n"));
    struct SCase
    {
        const char* name;
        const char* value;
    };
    const SCase cases[] = {
        {"TEXT_HUNGER", "Hungry"},
        {"Q_QUIT", "Quit the game?"},
        {"TABBED", "tab"},
        {"LONG", "The first half and the second half"},
        {"QUOTES", "Say \"hi\" \\ now"},
        {"BREAK", "one\ntwo"},
        {"OTHER", "x;"},
        {"SEMI", "a;b"},
        {"EMPTY", ""},
        {"Case", "lower"},
        {"CASE", "upper"},
        {"BYTES", "Caf\xE9"},
    };
    for (const SCase& c : cases)
    {
        const char* value = table.GetString(c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_STREQ(value, c.value) << c.name;
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(StringTableTest, UnknownNamesGiveNullWithoutALogLine)
{
    const CStringTable table(WriteTable("[HGESTRINGTABLE]\nTEXT_HUNGER = \"Hungry\"\n"));
    // A name must match in full: another letter case, a trailing blank or a mere prefix such as
    // TEXT finds nothing.
    for (const char* name : {"TEXT_HUNGRY", "text_hunger", "", "TEXT_HUNGER ", "TEXT"})
        EXPECT_EQ(table.GetString(name), nullptr) << '"' << name << '"';
    EXPECT_EQ(Log(), "");
}

TEST_F(StringTableTest, LaterDefinitionOfANameWins)
{
    const CStringTable table(
        WriteTable("[HGESTRINGTABLE]\nDUP = \"first\"\nMID = \"m\"\nDUP = \"second\"\n"));
    EXPECT_STREQ(table.GetString("DUP"), "second");
    EXPECT_STREQ(table.GetString("MID"), "m");
}

TEST_F(StringTableTest, TheCharacterAfterTheHeaderIsSkippedUnread)
{
    // The character straight after the closing bracket, normally the line end, is dropped whatever
    // it is. Here that is the A, so the entry is stored as B.
    const CStringTable table(WriteTable("[HGESTRINGTABLE]AB = \"1\"\n"));
    EXPECT_EQ(table.GetString("AB"), nullptr);
    EXPECT_STREQ(table.GetString("B"), "1");
}

TEST_F(StringTableTest, WindowsStylePathIsResolved)
{
    std::filesystem::create_directory(m_Folder.Path() + "Text");
    std::ofstream(m_Folder.Path() + "Text/English.txt", std::ios::binary)
        << "[HGESTRINGTABLE]\nKEY = \"value\"\n";
    // Both the separator and the letter case differ from the file created above, so the value is
    // found only if the path is matched to the real name on disk.
    const CStringTable table(m_Folder.Path() + "text\\english.TXT");
    EXPECT_STREQ(table.GetString("KEY"), "value");
}

TEST_F(StringTableTest, FilesWithoutEntriesStayEmpty)
{
    struct SCase
    {
        const char* what;
        std::string bytes;
        bool logged;
    };
    // Only a missing or damaged header is reported, and it must be the very first bytes, in
    // capitals. A correct header with no entry after it is a valid empty table.
    const SCase cases[] = {
        {"empty file", "", true},
        {"header cut short", "[HGESTRINGTAB", true},
        {"header in lower case", "[hgestringtable]\nKEY = \"v\"\n", true},
        {"text before the header", " [HGESTRINGTABLE]\nKEY = \"v\"\n", true},
        {"header alone", "[HGESTRINGTABLE]", false},
        {"header and line end", "[HGESTRINGTABLE]\n", false},
        {"comments only", "[HGESTRINGTABLE]\n; KEY = \"v\"\n;last", false},
        {"name without anything after it", "[HGESTRINGTABLE]\nKEY", false},
    };
    for (const SCase& c : cases)
    {
        const std::string file = WriteTable(c.bytes);
        {
            const CStringTable table(file);
            EXPECT_EQ(table.GetString("KEY"), nullptr) << c.what;
        }
        EXPECT_EQ(Log().find(BadFormatLine(file)) != std::string::npos, c.logged) << c.what;
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
    }
}

TEST_F(StringTableTest, MissingFileGivesAnEmptyTableWithoutALogLine)
{
    const CStringTable table(m_Folder.Path() + "Missing.txt");
    EXPECT_EQ(table.GetString("KEY"), nullptr);
    // Unlike an existing file of zero bytes, which is logged as badly formatted, an absent file
    // stays silent.
    EXPECT_EQ(Log(), "");
}

TEST_F(StringTableTest, FormatErrorKeepsTheEntriesReadBefore)
{
    struct SCase
    {
        const char* what;
        const char* broken;
    };
    // Reading stops at the broken entry instead of resuming on the next line, so AFTER is lost
    // although it is well formed.
    const SCase cases[] = {
        {"name without '='", "BROKEN \"x\"\nAFTER = \"a\"\n"},
        {"'=' without a quote", "BROKEN = x\nAFTER = \"a\"\n"},
        {"'=' at the end of the text", "BROKEN ="},
    };
    for (const SCase& c : cases)
    {
        const std::string file =
            WriteTable(std::string("[HGESTRINGTABLE]\nFIRST = \"1\"\nSECOND = \"2\"\n") + c.broken);
        {
            const CStringTable table(file);
            EXPECT_STREQ(table.GetString("FIRST"), "1") << c.what;
            EXPECT_STREQ(table.GetString("SECOND"), "2") << c.what;
            EXPECT_EQ(table.GetString("BROKEN"), nullptr) << c.what;
            EXPECT_EQ(table.GetString("AFTER"), nullptr) << c.what;
        }
        EXPECT_EQ(Log(), BadFormatLine(file)) << c.what;
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
    }
}

TEST_F(StringTableTest, ValueWithoutClosingQuoteRunsToTheEndOfTheText)
{
    // Inside an open value the semicolon is ordinary text, and reaching the end of the file closes
    // the value without a message.
    const CStringTable table(WriteTable("[HGESTRINGTABLE]\nKEY = \"open ended ; not a comment"));
    EXPECT_STREQ(table.GetString("KEY"), "open ended ; not a comment");
    EXPECT_EQ(Log(), "");
}

TEST_F(StringTableTest, BackslashAtTheEndOfTheTextDoesNotReadPastIt)
{
    // The file's last byte is a lone backslash with nothing to escape; it is left out and the
    // blank before it stays.
    const CStringTable table(WriteTable("[HGESTRINGTABLE]\nKEY = \"ends in \\"));
    EXPECT_STREQ(table.GetString("KEY"), "ends in ");
}

TEST_F(StringTableTest, OverlongValueIsCutInsteadOfOverrunningTheBuffer)
{
    // Of 9000 characters 8191 are kept and 809 dropped. NEXT is still found, so the reader skips
    // the rest up to the closing quote rather than taking it for a new entry.
    const std::string longValue(9000, 'v');
    const std::string file = WriteTable("[HGESTRINGTABLE]\nLONG = \"" + longValue + "\"\nNEXT = \"after\"\n");
    const CStringTable table(file);
    ASSERT_NE(table.GetString("LONG"), nullptr);
    EXPECT_EQ(std::string(table.GetString("LONG")), std::string(8191, 'v'));
    EXPECT_STREQ(table.GetString("NEXT"), "after");
    EXPECT_EQ(Log(),
              "String table " + file + ": the value of LONG is longer than 8191 characters and was cut.\n");
}

TEST_F(StringTableTest, OverlongNameIsCutToSixtyThreeCharacters)
{
    const std::string name63(63, 'N');
    const std::string file = WriteTable("[HGESTRINGTABLE]\n" + name63 + "XYZ = \"cut\"\n");
    const CStringTable table(file);
    EXPECT_STREQ(table.GetString(name63), "cut");
    // The 66-character name is stored under its first 63. A lookup does not shorten its argument
    // the same way, so the full name finds nothing.
    EXPECT_EQ(table.GetString(name63 + "XYZ"), nullptr);
    EXPECT_EQ(Log(), "String table " + file + ": the name " + name63 +
                         "... is longer than 63 characters and was cut.\n");
}

TEST_F(StringTableTest, PercentSignsInTheFileNameAreLoggedAsText)
{
    // If the path were used as a printf format, %s and %n would be taken as conversions without
    // arguments. The cut header only serves to trigger a message that contains the path.
    const std::string file = m_Folder.Path() + "100%s%n.txt";
    std::ofstream(file, std::ios::binary) << "[HGESTRING";
    const CStringTable table(file);
    EXPECT_EQ(Log(), BadFormatLine(file));
}

} // namespace
