#include "kit/StringTable.h"

#include "gamedata/DataFileFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>

namespace
{

using QLMFramework::CStringTable;

const std::string kEnglish = std::string(VELMORIN_DATA_DIR) + "/Text/English.txt";

// Every string-table key the game's code asks for, and who asks. A feature that asks for a new key
// adds it here and its text to English.txt.
const char* const kKeysInUse[] = {
    "M_PROFILES_IS_CORRUPTED",  // the main menu, once, after start-up could not use the profiles
    "M_SAVE_FILE_IS_CORRUPTED", // the island, after a saved game could not be loaded
    "Q_QUIT",                   // the exit question
};

// A key rather than a text: capitals, digits and underscores only.
bool LooksLikeAKey(const std::string& text)
{
    for (const char c : text)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
            c != '_')
            return false;
    return !text.empty();
}

using EnglishTextTest = QLMTest::CDataFileTest;

TEST_F(EnglishTextTest, TheCommittedTableReadsWithoutAComplaint)
{
    const CStringTable table(kEnglish);
    EXPECT_NE(table.GetString(kKeysInUse[0]), nullptr) << "the table was read";
    EXPECT_EQ(CoreLog(), "");
}

TEST_F(EnglishTextTest, EveryKeyTheCodeAsksForHasAPlayersText)
{
    const CStringTable table(kEnglish);
    for (const char* key : kKeysInUse)
    {
        SCOPED_TRACE(key);
        const char* text = table.GetString(key);
        ASSERT_NE(text, nullptr) << "missing from English.txt";
        EXPECT_GE(std::string(text).size(), 4u);
        EXPECT_FALSE(LooksLikeAKey(text)) << text;
        // These texts are shown as they stand, never used as a format.
        EXPECT_EQ(std::string(text).find('%'), std::string::npos) << text;
    }
}

TEST_F(EnglishTextTest, EveryKeyIsDefinedOnceAndTheFileIsLatin1)
{
    const std::string file = QLMTest::ReadFile(kEnglish);
    ASSERT_FALSE(file.empty());
    // A later definition would silently win over an earlier one.
    std::map<std::string, int> definitions;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ';' && line[0] != '[' && line.find('=') != std::string::npos)
            ++definitions[line.substr(0, line.find('='))];
    EXPECT_GE(definitions.size(), std::size(kKeysInUse));
    for (const auto& [key, count] : definitions)
        EXPECT_EQ(count, 1) << key;

    // Latin-1 text: no control characters besides line ends and tabs, nothing from 0x80 to 0x9F,
    // and no two-byte UTF-8 sequence (a lead byte 0xC2 to 0xF4 before a byte 0x80 to 0xBF).
    for (std::size_t i = 0; i < file.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(file[i]);
        const bool control = c < 0x20 && c != '\n' && c != '\r' && c != '\t';
        EXPECT_FALSE(control || c == 0x7F || (c >= 0x80 && c <= 0x9F)) << "byte " << int(c) << " at " << i;
        if (c >= 0xC2 && c <= 0xF4 && i + 1 < file.size())
        {
            const unsigned char next = static_cast<unsigned char>(file[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0xBF) << "UTF-8 at " << i;
        }
    }
}

} // namespace
