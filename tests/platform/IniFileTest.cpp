/*
 * Checks how CIniFile reads, changes and judges settings files, and how leading numbers are parsed
 * from text. Most tests write a small file byte for byte, point a CIniFile at it with SetPath and
 * compare the values it returns, or the complete text of the file after a set. Comparing the
 * complete text also catches changes to comments, blank lines and line ends that no get would
 * show.
 */
#include "platform/IniFile.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using QLMPlatform::CIniFile;

class IniFileTest : public ::testing::Test
{
protected:
    // Binary mode keeps the line ends exactly as the test spells them. The name is the same each
    // time, so a second call within a test replaces the first file.
    std::string Write(const std::string& text)
    {
        std::string path = m_Folder.Path() + "app.ini";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    QLMTest::CTempFolder m_Folder;
};

TEST_F(IniFileTest, ReadsValuesTheWayTheGameWritesThem)
{
    CIniFile ini;
    ini.SetPath(Write("; settings\r\n[System]\r\nWindowed = 1\r\n  soundvolume=0.25 ; quiet\r\n"
                      "Title = \"Velmorin ; beta\"\r\nEmpty=\r\n[LANGUAGES]\n0=data\\Text\\English.txt\n"));
    // Sections and keys match in any letter case, and blanks around them are dropped. A semicolon
    // starts a comment except inside quotes, which are themselves removed. An empty value counts
    // as present, and a key is found only in its own section, so Windowed is missing from
    // LANGUAGES.
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected; // null: missing
    } cases[] = {
        {"SYSTEM", "Windowed", "1"},       {"system", "WINDOWED", "1"},
        {"SYSTEM", "SoundVolume", "0.25"}, {"SYSTEM", "Title", "Velmorin ; beta"},
        {"SYSTEM", "Empty", ""},           {"LANGUAGES", "0", "data\\Text\\English.txt"},
        {"SYSTEM", "Language", nullptr},   {"LANGUAGES", "Windowed", nullptr},
    };
    for (const Case& c : cases)
    {
        auto value = ini.Get(c.section, c.key);
        if (c.expected)
        {
            ASSERT_TRUE(value.has_value()) << c.section << "/" << c.key;
            EXPECT_EQ(*value, c.expected) << c.section << "/" << c.key;
        }
        else
        {
            EXPECT_FALSE(value.has_value()) << c.section << "/" << c.key;
        }
    }
    // For numbers an empty value counts like a missing one and gives the default, whereas text
    // without a number gives 0.
    EXPECT_EQ(ini.GetInt("SYSTEM", "Empty", 7), 7);
    EXPECT_EQ(ini.GetInt("SYSTEM", "Missing", -3), -3);
    EXPECT_FLOAT_EQ(ini.GetFloat("SYSTEM", "SoundVolume", 1.0f), 0.25f);
    EXPECT_EQ(ini.GetInt("SYSTEM", "Title", 5), 0); // atoi of text without a number
}

TEST_F(IniFileTest, SetReplacesInPlaceAndKeepsEveryOtherLine)
{
    const std::string path =
        Write("; keep me\r\n[SYSTEM]\r\nWindowed=0 ; mode\r\nSysCursor=1\r\n\r\n[DEBUG]\r\n"
              "DebugInfo=1\r\n");
    CIniFile ini;
    ini.SetPath(path);
    ini.SetInt("system", "windowed", 1);
    ini.SetFloat("SYSTEM", "MusicVolume", 0.5f);
    ini.SetInt("DEBUG", "DebugInfo", 0);
    ini.SetInt("LANGUAGES", "Count", 2);

    // The replaced line keeps the file's spelling of the key but loses the comment behind its
    // value. A new key goes after the last key of its section, before the blank line, and a new
    // section goes to the end behind a blank line. Floats are written with six decimals.
    EXPECT_EQ(QLMTest::ReadFile(path),
              "; keep me\r\n[SYSTEM]\r\nWindowed=1\r\nSysCursor=1\r\nMusicVolume=0.500000\r\n"
              "\r\n[DEBUG]\r\nDebugInfo=0\r\n\r\n[LANGUAGES]\r\nCount=2\r\n");
    // A fresh reader sees what the writer wrote.
    CIniFile again;
    again.SetPath(path);
    EXPECT_EQ(again.GetInt("SYSTEM", "Windowed", 0), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("SYSTEM", "MusicVolume", 0.0f), 0.5f);
}

// The map editor reads the game's settings at its start and runs beside it: a set of either wrote
// its whole cached file, putting back what the other had changed since.
TEST_F(IniFileTest, TwoProgramsOnOneFileEachChangeOnlyTheKeysTheySetAndASetOfTheHeldValueWritesNothing)
{
    const std::string path = Write("[SYSTEM]\r\nWindowed=1\r\nSysCursor=0\r\n");
    CIniFile game, editor;
    game.SetPath(path);
    editor.SetPath(path);

    game.SetInt("SYSTEM", "Windowed", 0);
    game.SetInt("SYSTEM", "SysCursor", 1);
    // The editor still holds the 1 it read before the game wrote 0. Setting 1 is no change for it,
    // so the game's 0 stays in the file.
    editor.SetInt("SYSTEM", "Windowed", 1);
    EXPECT_EQ(QLMTest::ReadFile(path), "[SYSTEM]\r\nWindowed=0\r\nSysCursor=1\r\n") << "the value it held";
    // This set does write, and it must build on the file as it now stands: from the editor's older
    // values, Windowed would go back to 1 and SysCursor to 0.
    editor.SetFloat("SYSTEM", "MusicVolume", 0.5f);

    EXPECT_EQ(QLMTest::ReadFile(path), "[SYSTEM]\r\nWindowed=0\r\nSysCursor=1\r\nMusicVolume=0.500000\r\n");
}

TEST_F(IniFileTest, SetCreatesAMissingFile)
{
    const std::string path = m_Folder.Path() + "new.ini";
    CIniFile ini;
    ini.SetPath(path);
    // A missing file reads as one without settings. The set below then creates it, with no blank
    // line before its first section.
    EXPECT_EQ(ini.GetInt("SYSTEM", "Windowed", 4), 4);
    ini.SetInt("SYSTEM", "Windowed", 1);
    EXPECT_EQ(QLMTest::ReadFile(path), "[SYSTEM]\r\nWindowed=1\r\n");
}

TEST_F(IniFileTest, ABadValueOrCrLineEndsCostNoOtherSetting)
{
    // The numbers are the results expected below, where 7 and 9 are the defaults passed in. A
    // value holding a control character falls back to its default while the other key is still
    // read, and CR, LF and CR LF all end a line, even mixed in one file.
    const struct
    {
        const char* text;
        int windowed;
        int language;
    } cases[] = {
        {"[SYSTEM]\rWindowed=1\rLanguage=2\r", 1, 2},
        {"[SYSTEM]\r\nWindowed=1\rLanguage=2\n", 1, 2},
        {"[SYSTEM]\nWindowed=1\x01\nLanguage=2\n", 7, 2},
        {"[SYSTEM]\nWindowed=\x7f\nLanguage=\x1b[2\n", 7, 9},
    };
    for (const auto& c : cases)
    {
        CIniFile ini;
        ini.SetPath(Write(c.text));
        EXPECT_EQ(ini.GetInt("SYSTEM", "Windowed", 7), c.windowed) << c.text;
        EXPECT_EQ(ini.GetInt("SYSTEM", "Language", 9), c.language) << c.text;
    }
}

TEST_F(IniFileTest, WithoutAPathGetsGiveDefaultsAndSetsDoNothing)
{
    CIniFile ini;
    ini.SetInt("SYSTEM", "Windowed", 1);
    // The set before this is not even remembered in memory: the default comes back, not 1.
    EXPECT_EQ(ini.GetInt("SYSTEM", "Windowed", 9), 9);
    EXPECT_FLOAT_EQ(ini.GetFloat("SYSTEM", "SoundVolume", 0.8f), 0.8f);
}

TEST_F(IniFileTest, TellsSettingsFromOtherFiles)
{
    // An empty file or one of comments passes. A line that is neither section, comment nor key
    // with "=", an empty key, or a control character in a section or key name makes the whole file
    // fail.
    const struct
    {
        const char* text;
        bool settings;
    } cases[] = {
        {"", true},
        {"; only a comment\r\n\r\n", true},
        {"# hash comment\n[SYSTEM]\n\tWindowed = 1\n", true},
        {"\xEF\xBB\xBF[SYSTEM]\nWindowed=1\n", true},
        {"[SYSTEM]\nWindowed=1\nstray words\n", false},
        {"[SYSTEM]\n=1\n", false},
        {"<?xml version=\"1.0\"?>\n<users/>\n", false},
        {"[SYS\x01TEM]\nWindowed=1\n", false},
        {"[SYSTEM]\nWin\x01dowed=1\n", false},
        {"[SYSTEM]\r\x01\r", false},
        // A damaged value is that value's loss only, and old editors end lines in CR alone.
        {"[SYSTEM]\nWindowed=1\x01\n", true},
        {"[SYSTEM]\rWindowed=1\rSysCursor=1\r", true},
    };
    for (const auto& c : cases)
    {
        CIniFile ini;
        ini.SetPath(Write(c.text));
        EXPECT_EQ(ini.HoldsOnlySettings(), c.settings) << c.text;
    }
    // A UTF-8 byte order mark must not become part of the first line, or the SYSTEM section would
    // not be found.
    CIniFile marked;
    marked.SetPath(Write("\xEF\xBB\xBF[SYSTEM]\nWindowed=1\n"));
    EXPECT_EQ(marked.GetInt("SYSTEM", "Windowed", 0), 1);
}

TEST(LeadingNumberTest, ParsesLikeTheCLibraryInTheClassicLocale)
{
    // Leading blanks and a sign are accepted, parsing stops at the first character that does not
    // fit, and text without a number gives 0. The two parsers stop at different places: "1e2" is 1
    // as an integer but 100 as a float, and "0.75" is 0 and 0.75.
    struct Case
    {
        const char* text;
        int i;
        double f;
    } cases[] = {
        {"42", 42, 42.0},    {"  -7 ", -7, -7.0}, {"+3", 3, 3.0}, {"0.75", 0, 0.75},
        {"12abc", 12, 12.0}, {"abc", 0, 0.0},     {"", 0, 0.0},   {"1e2", 1, 100.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QLMPlatform::ParseLeadingInt(c.text), c.i) << c.text;
        EXPECT_DOUBLE_EQ(QLMPlatform::ParseLeadingFloat(c.text), c.f) << c.text;
    }
}

} // namespace
