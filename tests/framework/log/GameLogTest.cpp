/*
 * Compares the HTML game log with expected text character by character, whitespace included. The
 * expected file is put together from the pieces below: the head once, then for each run a section
 * and its rows, then the tail once at the very end. The fixture gives the log a path in a
 * temporary folder and a clock that reads a member variable, so dates and times are fixed by the
 * test. The tests at the end feed fixed system texts to the functions that produce the machine
 * values of a section.
 */
#include "framework/log/GameLog.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CGameLog;
using QLMFramework::SSystemInfo;

// The parentheses matter: with braces the two values would be taken as a list of characters
// instead of a count and a character.
const std::string DASHES(224, '-');

// Leaves the table and its body open, so that sections and rows can follow directly. It appears
// once, however many runs the file holds.
const std::string HEAD = "<html>\n"
                         "<head>\n"
                         "<title>Game log</title></head>\n"
                         "<body>\n"
                         "\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
                         "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n"
                         "\t\t\t\t<TBODY>\n";

// Closes what the head opened. It has no line break after it, so a complete file ends exactly with
// these characters and tests can cut it off by its length.
const std::string TAIL = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

// Every line gets a line break, the last one too, so the results can be joined without anything
// between them.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// Lines 1 to 11 of a run's section: the date between two rows of dashes.
std::string SectionTop(const std::string& date)
{
    // Kept apart from the rest of the section because the oldest run kept in a file loses exactly
    // this part.
    return Lines({
        "\t\t\t\t\t<TR>",
        "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" + DASHES +
            "</FONT>",
        "\t\t\t</TD></TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">" + date + "</FONT></STRONG></P>",
        "\t\t\t\t</TD>",
        "\t\t\t</TR>",
        "\t\t\t\t\t<TR>",
        "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" + DASHES +
            "</FONT>",
        "\t\t\t</TD></TR>",
    });
}

// Line 12 to the end of a run's section: the machine description and the closing dashes.
std::string SectionRest(const SSystemInfo& info)
{
    // Values are inserted as they are, so a test whose machine values contain markup must pass
    // them already escaped. The uneven tabs belong to the expected format.
    return Lines({
        "\t\t\t<TR>",
        "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Computername: " + info.computerName + "</FONT></P>",
        "\t\t\t\t</TD>",
        "\t\t\t</TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">OS: " + info.osText + "</FONT></P>",
        "\t\t\t\t</TD>",
        "\t\t\t</TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Language: " + info.language + "</FONT></P>",
        "\t\t\t\t</TD>",
        "</TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Processor: " + info.processor + "</FONT></P>",
        "\t\t\t\t</TD>",
        "</TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Video: " + info.video + "</FONT></P>",
        "\t\t\t\t</TD>",
        "\t\t\t</TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD colSpan=\"2\" height=\"1\">",
        "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: " + info.memory +
            "\t\t\t\t\t</FONT></P>",
        "\t\t\t\t</TD>",
        "\t\t\t</TR>",
        "\t\t\t<TR>",
        "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" + DASHES + "</FONT>",
        "\t\t\t\t</TD>",
        "\t\t\t</TR>",
    });
}

// The cell is inserted unescaped, and for a message with a level it must already contain the
// label. No line break separates it from the closing tab.
std::string Row(const std::string& time, const std::string& cell)
{
    return "<TR>\n"
           "\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n" +
           time +
           ":  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n"
           "\t<FONT color=\"black\" size=\"2\">\n" +
           cell + "\t</FONT></TD>\n</TR>\n";
}

// The message follows the final tag directly, with no space between them.
const std::string INFO_LABEL = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";

// Takes the date as people write it and converts it to the offsets of std::tm: 2026 becomes 126
// and March becomes 2. Fields not set here, such as the weekday, stay zero.
std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// The values follow the field order of SSystemInfo. None of the fixed ones contains a character
// that is escaped, so they appear in the file unchanged.
SSystemInfo Machine(const std::string& name)
{
    return {name,
            "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64",
            "German (Germany)",
            "GenuineIntel, Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz, ~1800 Mhz",
            "Unknown",
            "physical 7821.4 mb (available 2048.0 mb), virtual 976.0 mb (available 976.0 mb)"};
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Counts matches that don't overlap, since each search resumes behind the previous match. The part
// must not be empty: it would be found at the same position again and again.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Every test starts with a log that has a path but no file yet.
class GameLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Log.SetFile(m_sPath);
        // The clock reads the member at each call, so a test moves time just by assigning to it.
        m_Log.SetClock([this]() { return m_Now; });
    }

    std::string File() const { return QLMTest::ReadFile(m_sPath); }

    // Must be declared before the path, whose initializer asks it for the folder; members are
    // initialized in the order of their declaration.
    QLMTest::CTempFolder m_Folder;
    std::string m_sPath = m_Folder.Path() + "Log.html";
    std::tm m_Now = At(2026, 3, 5, 9, 7, 4);
    CGameLog m_Log;
};

TEST_F(GameLogTest, HeaderWithoutEarlierFileIsHeadSectionAndTail)
{
    m_Log.WriteHeader(Machine("workshop"));

    EXPECT_EQ(File(), HEAD + SectionTop("05.03.2026, 09:07") + SectionRest(Machine("workshop")) + TAIL);
}

TEST_F(GameLogTest, DateHasLeadingZerosAndTheFullYear)
{
    // Seconds are cut off, not rounded: 23:59:59 still gives 23:59 on the same day.
    const struct
    {
        std::tm time;
        const char* date;
    } cases[] = {
        {At(2026, 3, 5, 9, 7, 0), "05.03.2026, 09:07"},
        {At(1999, 12, 31, 23, 59, 59), "31.12.1999, 23:59"},
        {At(2030, 10, 10, 0, 0, 0), "10.10.2030, 00:00"},
    };
    for (const auto& c : cases)
    {
        m_Now = c.time;
        // Without this, the section written by the previous case would be kept as an earlier run
        // and appear in the file.
        std::remove(m_sPath.c_str());
        m_Log.WriteHeader(Machine("workshop"));
        EXPECT_EQ(File(), HEAD + SectionTop(c.date) + SectionRest(Machine("workshop")) + TAIL) << c.date;
    }
}

TEST_F(GameLogTest, RowsCarryTheTimeAndTheLevelLabel)
{
    m_Log.WriteHeader(Machine("workshop"));
    // Everything but the tail. New rows must come between this part and the tail, so the expected
    // file is this text, the rows and the tail again.
    const std::string header = File().substr(0, File().size() - TAIL.size());

    const struct
    {
        void (CGameLog::*log)(const std::string&);
        std::string label;
    } levels[] = {
        {&CGameLog::LogInfo, INFO_LABEL},
        {&CGameLog::LogDebug, "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>"},
        {&CGameLog::LogError, "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>"},
        {&CGameLog::LogWarning, "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>"},
    };
    std::string rows;
    for (const auto& level : levels)
    {
        (m_Log.*level.log)("Loading island 3");
        rows += Row("09:07:04", level.label + "Loading island 3");
    }
    // A later time for the last row shows that the clock is read for each row and not just at the
    // header.
    m_Now = At(2026, 3, 5, 23, 0, 59);
    // A row written directly carries no level label.
    m_Log.WriteRow("plain cell");
    rows += Row("23:00:59", "plain cell");

    EXPECT_EQ(File(), header + rows + TAIL);
}

TEST_F(GameLogTest, MarkupInMessagesAndMachineValuesIsEscaped)
{
    SSystemInfo machine = Machine("<b>lab & co</b>");
    m_Log.WriteHeader(machine);
    m_Log.LogWarning("if (a < b && c > d)");

    // The log received the raw name above; the expected text needs the escaped one, as SectionRest
    // inserts it unchanged. Each character is escaped once: "<" becomes "&lt;" and not "&amp;lt;".
    machine.computerName = "&lt;b&gt;lab &amp; co&lt;/b&gt;";
    EXPECT_EQ(File(),
              HEAD + SectionTop("05.03.2026, 09:07") + SectionRest(machine) +
                  Row("09:07:04", "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>"
                                  "if (a &lt; b &amp;&amp; c &gt; d)") +
                  TAIL);
}

TEST_F(GameLogTest, KeepsTheLastFiveEarlierRunsFromTheirComputerNameRow)
{
    // Six earlier runs, each with its own day, machine name and one row, then the current one.
    for (int run = 0; run < 7; ++run)
    {
        m_Now = At(2026, 3, 10 + run, 12, 30, 0);
        m_Log.WriteHeader(Machine("run" + std::to_string(run)));
        m_Log.LogInfo("message of run " + std::to_string(run));
    }

    // Run 0 is gone, since runs 1 to 5 are the five earlier ones and run 6 is the current one. Run
    // 1 begins at its computer name row, without the date and dashes above it.
    std::string expected =
        HEAD + SectionRest(Machine("run1")) + Row("12:30:00", INFO_LABEL + "message of run 1");
    for (int run = 2; run < 7; ++run)
    {
        // The days run from 12 to 16, so they need no leading zero.
        const std::string day = std::to_string(10 + run);
        expected += SectionTop(day + ".03.2026, 12:30") + SectionRest(Machine("run" + std::to_string(run))) +
                    Row("12:30:00", INFO_LABEL + "message of run " + std::to_string(run));
    }
    EXPECT_EQ(File(), expected + TAIL);
}

// Each start reads and keeps only the last megabyte, from the first run that starts in it: a run
// that wrote megabytes of rows is dropped once a later one starts, and alone it is dropped whole.
TEST_F(GameLogTest, OnlyTheRunsInTheLastMegabyteAreReadAndKept)
{
    std::string rows;
    for (int i = 0; i < 10000; ++i)
        rows += Row("08:00:00", INFO_LABEL + "row " + std::to_string(i) + " of a run that never ends");
    // 2u << 20 is 2097152 bytes. The start of this run therefore lies well outside the last
    // megabyte of the file, which is what both cases depend on.
    ASSERT_GT(rows.size(), 2u << 20);
    const std::string huge = SectionTop("04.03.2026, 08:00") + SectionRest(Machine("huge")) + rows;
    const std::string later = SectionTop("04.03.2026, 18:00") + SectionRest(Machine("later"));
    const struct
    {
        std::string earlier;
        std::string kept;
    } cases[] = {
        {HEAD + huge + later + Row("18:00:00", INFO_LABEL + "later row") + TAIL,
         SectionRest(Machine("later")) + Row("18:00:00", INFO_LABEL + "later row")},
        {HEAD + huge + TAIL, ""},
    };
    // In the first case the last megabyte begins among the rows of the huge run, and the first
    // start found in it is that of "later", kept from its computer name row. In the second case no
    // run starts there, so nothing is kept.
    for (const auto& c : cases)
    {
        WriteText(m_sPath, c.earlier);
        m_Log.WriteHeader(Machine("workshop"));
        EXPECT_EQ(File(),
                  HEAD + c.kept + SectionTop("05.03.2026, 09:07") + SectionRest(Machine("workshop")) + TAIL);
    }
}

TEST_F(GameLogTest, EarlierFileWithoutAnyHeaderIsDropped)
{
    // The row stands under no section, so there is no run it could be kept with.
    WriteText(m_sPath, HEAD + Row("08:00:00", INFO_LABEL + "orphan") + TAIL);

    m_Log.WriteHeader(Machine("workshop"));

    EXPECT_EQ(File(), HEAD + SectionTop("05.03.2026, 09:07") + SectionRest(Machine("workshop")) + TAIL);
}

TEST_F(GameLogTest, ThousandRowsKeepOneTailAtTheEnd)
{
    m_Log.WriteHeader(Machine("workshop"));
    for (int i = 0; i < 1000; ++i)
        m_Log.LogInfo("row " + std::to_string(i));

    const std::string file = File();
    EXPECT_EQ(Count(file, TAIL), 1u);
    // One tail in total, and that one at the end, means that each new row took the place of the
    // tail and put it back behind itself.
    EXPECT_EQ(file.substr(file.size() - TAIL.size()), TAIL);
    // Matches message rows only: the cells of a section have a width of 96 or none.
    EXPECT_EQ(Count(file, "<TR>\n\t<TD width=\"12\""), 1000u);
    EXPECT_NE(file.find(Row("09:07:04", INFO_LABEL + "row 999") + TAIL), std::string::npos);
}

TEST_F(GameLogTest, RowsBeforeTheHeaderGoToTheEndOfTheFile)
{
    WriteText(m_sPath, "earlier text");

    // With no header written in this run, the row goes behind whatever the file holds, and no tail
    // is added.
    m_Log.LogError("too early");

    EXPECT_EQ(File(), "earlier text" + Row("09:07:04", "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n"
                                                       "\t\t</STRONG></FONT>too early"));
}

TEST_F(GameLogTest, RowWithoutAFileIsDropped)
{
    m_Log.LogInfo("nowhere");

    // The path is set, but a row alone doesn't create the file; opening it for reading wouldn't
    // create it either.
    EXPECT_FALSE(std::ifstream(m_sPath).good());
}

// A megabyte is 1048576 bytes here, so 1572864 bytes give 1.5. The last value tests the rounding:
// 52429 bytes are just over 0.05 and become 0.1. A machine without swap shows zeros.
TEST(GameLogSystemInfo, MemoryTextInMegabytesWithOneDecimal)
{
    const struct
    {
        std::uint64_t totalPhysical, freePhysical, totalSwap, freeSwap;
        const char* text;
    } cases[] = {
        {8ull << 30, 1ull << 29, 0, 0,
         "physical 8192.0 mb (available 512.0 mb), virtual 0.0 mb (available 0.0 mb)"},
        {1572864, 104858, 3145728, 52429,
         "physical 1.5 mb (available 0.1 mb), virtual 3.0 mb (available 0.1 mb)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLMFramework::MemoryText(c.totalPhysical, c.freePhysical, c.totalSwap, c.freeSwap), c.text);
}

// The second processor's vendor is ignored, and 2199.502 is rounded to 2200. A part that is
// missing goes away together with its comma, and a text with no usable part gives "Unknown".
TEST(GameLogSystemInfo, ProcessorTextFromTheFirstProcessor)
{
    const struct
    {
        const char* cpuInfo;
        const char* text;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU\n"
         "cpu MHz\t\t: 2199.502\n\nprocessor\t: 1\nvendor_id\t: Other\n",
         "GenuineIntel, Intel(R) Xeon(R) CPU, ~2200 Mhz"},
        {"processor\t: 0\nmodel name\t: ARMv7 Processor rev 4 (v7l)\n", "ARMv7 Processor rev 4 (v7l)"},
        {"", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLMFramework::ProcessorText(c.cpuInfo), c.text);
}

// Encoding and modifier are cut off before the lookup. The "C" locale and an empty name count as
// American English, while a locale without a known name is shown by its code, as in "sw_KE".
TEST(GameLogSystemInfo, LanguageFromTheLocaleName)
{
    const struct
    {
        const char* locale;
        const char* name;
    } cases[] = {
        {"en_US.UTF-8", "English (United States)"},
        {"en_GB", "English (United Kingdom)"},
        {"de_DE.UTF-8@euro", "German (Germany)"},
        {"pt_BR.UTF-8", "Portuguese (Brazil)"},
        {"C.UTF-8", "English (United States)"},
        {"", "English (United States)"},
        {"sw_KE.UTF-8", "sw_KE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLMFramework::LanguageDisplayName(c.locale), c.name) << c.locale;
}

TEST(GameLogSystemInfo, OsTextJoinsReleaseNameAndKernel)
{
    // Contains a NAME line as well, which must not be mistaken for PRETTY_NAME.
    const std::string debian =
        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    // The value may stand in double quotes, single quotes or none. The comma appears only when
    // both parts exist.
    const struct
    {
        std::string osRelease, kernel;
        const char* text;
    } cases[] = {
        {debian, "Linux 6.1.0 x86_64", "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64"},
        {"PRETTY_NAME='Arch Linux'\n", "", "Arch Linux"},
        {"PRETTY_NAME=Plain\n", "", "Plain"},
        {"", "Linux 5.15.0 aarch64", "Linux 5.15.0 aarch64"},
        {"ID=unnamed\n", "", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLMFramework::OsText(c.osRelease, c.kernel), c.text);
}

TEST(GameLogSystemInfo, ReadsEveryValueOfThisMachine)
{
    // Reads the real machine, so most values can only be checked for not being empty.
    const SSystemInfo info = QLMFramework::ReadSystemInfo();

    EXPECT_FALSE(info.computerName.empty());
    EXPECT_FALSE(info.osText.empty());
    EXPECT_FALSE(info.language.empty());
    EXPECT_FALSE(info.processor.empty());
    EXPECT_EQ(info.video, "Unknown");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(info.memory.rfind("physical ", 0), 0u);
}

} // namespace
