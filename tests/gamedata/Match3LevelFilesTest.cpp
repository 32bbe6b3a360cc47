#include "gamedata/GameDataManager.h"

#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/DataFileFixture.h"
#include "gamedata/LevelFileText.h"
#include "platform/FilePath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;
using QLMTest::CKeptWhiteSpace;
using QLMTest::Join;
using QLMTest::Problems;
using QLMTest::ReaderText;
using QLMTest::ReadNumber;

const std::string kData = VELMORIN_DATA_DIR;
constexpr std::int32_t kMatch3 = 61;

const std::set<std::string> kPieceTextures = {"ItemWood", "ItemStone", "ItemSkin", "ItemBanana",
                                              "ItemCoco", "ItemFish",  "ItemEgg",  "ItemBread"};
const std::set<std::string> kStoneSprites = {"StoneReplace_1", "StoneReplace_2", "StoneReplace_3"};
// The words a broken stone or the opened chest pays; any other word pays nothing.
const std::set<std::string> kBonusWords = {"wood", "stone", "skines", "banana", "coco", "fish"};
// What the level reader acts on; any other name is skipped, so a misspelt unit is silently lost.
const std::set<std::string> kTopElements = {"gameplay", "time", "content", "unit", "stone", "field", "help"};
// Board letters with a meaning of their own; a unit or stone char must be none of them.
const std::string kBoardLetters = "0-TK";
// With fewer kinds of piece the board runs out of moves too often.
constexpr std::size_t kFewestUnits = 5;

// Cells are 50 pixels apart and centred on their place; the backdrop keeps this area plain for the
// board, clear of the Back button and the level number.
constexpr float kPitch = 50.0f;
constexpr float kBoardLeft = 200.0f, kBoardRight = 760.0f, kBoardTop = 60.0f, kBoardBottom = 560.0f;

// One unit or stone char: a single character that the board text does not already use.
bool IsOwnChar(const std::string& text)
{
    return text.size() == 1 && kBoardLetters.find(text[0]) == std::string::npos;
}

// The stone kinds by char, each with the char of the unit chained on it (empty for none).
using StoneKinds = std::map<char, std::string>;

// The board as the level draws it: one char per cell, row 0 first.
struct SBoard
{
    int columns = 0;
    int rows = 0;
    std::string active;
    std::string path;

    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows; }
    char At(int c, int r) const
    {
        return Inside(c, r) ? active[static_cast<std::size_t>(r * columns + c)] : '-';
    }
    char Letter(int c, int r) const
    {
        return Inside(c, r) ? path[static_cast<std::size_t>(r * columns + c)] : '-';
    }
    // A cell on which pieces can line up: neither a hole nor the walker's or the chest's.
    bool Playable(int c, int r) const { return At(c, r) != '-' && At(c, r) != 'T' && At(c, r) != 'K'; }
    // Whether some straight run of three playable cells covers (c, r).
    bool InRunOfThree(int c, int r) const
    {
        for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}})
        {
            for (int start = -2; start <= 0; ++start)
            {
                bool whole = true;
                for (int i = start; i < start + 3; ++i)
                    whole = whole && Playable(c + dc * i, r + dr * i);
                if (whole)
                    return true;
            }
        }
        return false;
    }
};

void Step(char letter, int& c, int& r)
{
    c += letter == 'L' ? -1 : letter == 'R' ? 1 : 0;
    r += letter == 'U' ? -1 : letter == 'D' ? 1 : 0;
}

// The top level: "gameplay" "replace" before everything the reader acts on, units and stones
// before the field, one field, known names only.
void CheckOrder(const std::string& file, const TiXmlElement& level, Problems& problems)
{
    bool gameplay = false, field = false;
    for (const TiXmlElement* element = level.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::string name = element->ValueStr();
        if (!kTopElements.contains(name))
            problems.push_back(file + ": <" + name + "> is no element the level reader knows");
        else if (name == "gameplay")
        {
            if (ReaderText(element) != "replace")
                problems.push_back(file + ": <gameplay> \"" + ReaderText(element) + "\" is not \"replace\"");
            gameplay = true;
        }
        else if (!gameplay && name != "help")
            problems.push_back(file + ": <" + name + "> comes before <gameplay>, which makes the field");
        if ((name == "unit" || name == "stone") && field)
            problems.push_back(file + ": <" + name + "> comes after <field>, whose board needs it");
        if (name == "field" && field)
            problems.push_back(file + ": a second <field>");
        field = field || name == "field";
    }
    if (!gameplay)
        problems.push_back(file + ": no <gameplay>");
    if (!field)
        problems.push_back(file + ": no <field>");
    float time = 0.0f;
    if (!ReadNumber(ReaderText(level.FirstChildElement("time")), time) || time <= 0.0f)
        problems.push_back(file + ": <time> \"" + ReaderText(level.FirstChildElement("time")) +
                           "\" is no level time above 0");
}

// The units and stone kinds; answers the stone kinds by char.
StoneKinds CheckPieces(const std::string& file, const TiXmlElement& level, Problems& problems)
{
    std::set<char> units;
    for (const TiXmlElement* unit = level.FirstChildElement("unit"); unit;
         unit = unit->NextSiblingElement("unit"))
    {
        const std::string ch = ReaderText(unit->FirstChildElement("char"));
        const std::string texture = ReaderText(unit->FirstChildElement("texture"));
        const std::string where = file + ": <unit> \"" + ch + "\"";
        if (!IsOwnChar(ch))
            problems.push_back(where + ": <char> is not one character of its own");
        else if (!units.insert(ch[0]).second)
            problems.push_back(where + ": <char> is used twice");
        if (!kPieceTextures.contains(texture))
            problems.push_back(where + ": <texture> \"" + texture + "\" is no piece picture");
        float rate = 1.0f;
        if (const TiXmlElement* element = unit->FirstChildElement("rate");
            element && (!ReadNumber(ReaderText(element), rate) || rate <= 0.0f))
            problems.push_back(where + ": <rate> \"" + ReaderText(element) + "\" is no weight above 0");
    }
    if (units.size() < kFewestUnits)
        problems.push_back(file + ": " + std::to_string(units.size()) + " units, fewer than " +
                           std::to_string(kFewestUnits));

    StoneKinds kinds;
    for (const TiXmlElement* stone = level.FirstChildElement("stone"); stone;
         stone = stone->NextSiblingElement("stone"))
    {
        const std::string ch = ReaderText(stone->FirstChildElement("char"));
        const std::string where = file + ": <stone> \"" + ch + "\"";
        std::string key;
        for (const char* chain : {"key", "dkey"})
        {
            if (const TiXmlElement* element = stone->FirstChildElement(chain))
            {
                key = ReaderText(element);
                if (key.size() != 1 || !units.contains(key[0]))
                    problems.push_back(where + ": <" + chain + "> \"" + key + "\" is no unit's char");
            }
        }
        if (stone->FirstChildElement("key") && stone->FirstChildElement("dkey"))
            problems.push_back(where + ": both <key> and <dkey>");
        if (!IsOwnChar(ch) || units.contains(ch[0]))
            problems.push_back(where + ": <char> is not one character of its own");
        else if (!kinds.emplace(ch[0], key).second)
            problems.push_back(where + ": <char> is used twice");
        const std::string texture = ReaderText(stone->FirstChildElement("texture"));
        if (!kStoneSprites.contains(texture))
            problems.push_back(where + ": <texture> \"" + texture + "\" is no stone sprite");
        const std::string content = ReaderText(stone->FirstChildElement("content"));
        if (!kBonusWords.contains(content))
            problems.push_back(where + ": <content> \"" + content + "\" is none of the six bonus words");
    }
    return kinds;
}

// The field's four attributes in order, its size and its place on the screen; answers the board.
SBoard CheckField(const std::string& file, const TiXmlElement& field, Problems& problems)
{
    SBoard board;
    const char* const names[] = {"x", "y", "columns", "rows"};
    float values[4] = {};
    const TiXmlAttribute* attribute = field.FirstAttribute();
    for (int i = 0; i < 4; ++i, attribute = attribute ? attribute->Next() : nullptr)
    {
        if (!attribute || attribute->NameTStr() != names[i] || !ReadNumber(attribute->ValueStr(), values[i]))
        {
            problems.push_back(file + ": <field> attribute " + std::to_string(i + 1) +
                               " is no number named " + names[i]);
            return board;
        }
    }
    const float x = values[0], y = values[1];
    if (values[2] < 1.0f || values[3] < 1.0f ||
        values[2] != static_cast<float>(static_cast<int>(values[2])) ||
        values[3] != static_cast<float>(static_cast<int>(values[3])))
    {
        problems.push_back(file + ": <field> columns and rows are no whole numbers above 0");
        return board;
    }
    board.columns = static_cast<int>(values[2]);
    board.rows = static_cast<int>(values[3]);
    const float half = kPitch / 2.0f;
    if (x - half < kBoardLeft || y - half < kBoardTop || x - half + kPitch * board.columns > kBoardRight ||
        y - half + kPitch * board.rows > kBoardBottom)
        problems.push_back(file + ": <field> the board leaves the backdrop's board area");

    board.active = ReaderText(field.FirstChildElement("active"));
    board.path = ReaderText(field.FirstChildElement("path"));
    const std::size_t cells = static_cast<std::size_t>(board.columns * board.rows);
    for (const auto& [name, text] : {std::pair{"active", &board.active}, std::pair{"path", &board.path}})
    {
        if (text->size() != cells)
        {
            problems.push_back(file + ": <" + name + "> holds " + std::to_string(text->size()) +
                               " characters, not rows x columns = " + std::to_string(cells));
            text->resize(cells, '-');
        }
    }
    bool active = false;
    for (const TiXmlElement* e = field.FirstChildElement(); e; e = e->NextSiblingElement())
    {
        active = active || e->ValueStr() == "active";
        if (e->ValueStr() == "path" && !active)
            problems.push_back(file + ": <path> comes before <active>, whose cells it needs");
    }
    return board;
}

// Every board char is known; every stone, and so every chained piece, can be part of a run; no
// three equal chained pieces stand in a line from the start.
void CheckBoard(const std::string& file, const SBoard& board, const StoneKinds& kinds, Problems& problems)
{
    for (int r = 0; r < board.rows; ++r)
    {
        for (int c = 0; c < board.columns; ++c)
        {
            const char ch = board.At(c, r);
            const std::string where =
                file + ": <active> column " + std::to_string(c) + " row " + std::to_string(r);
            if (kBoardLetters.find(ch) != std::string::npos)
                continue;
            const auto kind = kinds.find(ch);
            if (kind == kinds.end())
            {
                problems.push_back(where + ": \"" + std::string(1, ch) + "\" is no stone kind");
                continue;
            }
            if (!board.InRunOfThree(c, r))
                problems.push_back(where + ": no run of three can form over the stone");
            const std::string& key = kind->second;
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}})
            {
                const auto sameChain = [&, dc = dc, dr = dr](int i)
                {
                    const auto other = kinds.find(board.At(c + dc * i, r + dr * i));
                    return other != kinds.end() && other->second == key;
                };
                if (!key.empty() && sameChain(1) && sameChain(2))
                    problems.push_back(where + ": three chained \"" + key +
                                       "\" in a line match at the start");
            }
        }
    }
}

// The walker's trail: letters only on cells and towards cells, from "K" to "T" without a loop,
// and nowhere else; every cell the walker waits for can be cleared by a run.
void CheckPath(const std::string& file, const SBoard& board, const TiXmlElement& level, Problems& problems)
{
    int walkers = 0, chests = 0, kc = -1, kr = -1;
    for (int r = 0; r < board.rows; ++r)
    {
        for (int c = 0; c < board.columns; ++c)
        {
            const std::string where =
                file + ": <path> column " + std::to_string(c) + " row " + std::to_string(r);
            walkers += board.At(c, r) == 'K';
            chests += board.At(c, r) == 'T';
            if (board.At(c, r) == 'K')
                kc = c, kr = r;
            const char letter = board.Letter(c, r);
            if (letter == '-')
                continue;
            if (std::string("LRUD").find(letter) == std::string::npos)
                problems.push_back(where + ": \"" + std::string(1, letter) + "\" is none of L, R, U, D");
            else if (board.At(c, r) == '-')
                problems.push_back(where + ": a letter on a hole");
            int nc = c, nr = r;
            Step(letter, nc, nr);
            if (board.At(nc, nr) == '-')
                problems.push_back(where + ": \"" + std::string(1, letter) + "\" points off the board");
        }
    }
    const std::string content = ReaderText(level.FirstChildElement("content"));
    if (walkers > 1 || chests > 1 || walkers != chests)
    {
        problems.push_back(file + ": " + std::to_string(walkers) + " walkers and " + std::to_string(chests) +
                           " chests, not one of each or none");
        return;
    }
    if (chests == 1 && !kBonusWords.contains(content))
        problems.push_back(file + ": <content> \"" + content + "\" is none of the six bonus words");
    if (chests == 0 && level.FirstChildElement("content"))
        problems.push_back(file + ": <content> without a chest is never given");

    std::set<std::pair<int, int>> walked;
    int c = kc, r = kr;
    while (walkers == 1 && board.At(c, r) != 'T')
    {
        const char letter = board.Letter(c, r);
        if (!walked.insert({c, r}).second || letter == '-')
        {
            problems.push_back(file + ": <path> the walk from K ends at column " + std::to_string(c) +
                               " row " + std::to_string(r) + " without reaching T");
            return;
        }
        if (walked.size() > 1 && !board.InRunOfThree(c, r))
            problems.push_back(file + ": <path> column " + std::to_string(c) + " row " + std::to_string(r) +
                               ": no run of three can clear the walker's way");
        Step(letter, c, r);
    }
    for (int rr = 0; rr < board.rows; ++rr)
    {
        for (int cc = 0; cc < board.columns; ++cc)
        {
            if (board.Letter(cc, rr) != '-' && !walked.contains({cc, rr}))
                problems.push_back(file + ": <path> column " + std::to_string(cc) + " row " +
                                   std::to_string(rr) + ": a letter off the walk from K to T");
        }
    }
}

void CheckLevel(const std::string& file, const TiXmlElement& level, Problems& problems)
{
    CheckOrder(file, level, problems);
    const StoneKinds kinds = CheckPieces(file, level, problems);
    const TiXmlElement* field = level.FirstChildElement("field");
    if (!field)
        return;
    const SBoard board = CheckField(file, *field, problems);
    if (board.columns == 0)
        return;
    CheckBoard(file, board, kinds, problems);
    CheckPath(file, board, level, problems);
}

// The match-three level list, loaded as start-up loads it.
class Match3LevelFilesTest : public QLMTest::CDataFileTest
{
protected:
    void SetUp() override
    {
        CDataFileTest::SetUp();
        ASSERT_TRUE(m_Data.LoadLevelList(kData + "/Location/replace.xml", kMatch3));
    }

    GameDataManager m_Data;
};

TEST_F(Match3LevelFilesTest, EveryLevelOfTheListKeepsTheLevelFormatAndCanBeCompleted)
{
    ASSERT_GT(m_Data.GetLevelCount(kMatch3), 0);
    const CKeptWhiteSpace kept;
    for (int i = 0; i < m_Data.GetLevelCount(kMatch3); ++i)
    {
        const std::string path = m_Data.GetLevelEntry(kMatch3, static_cast<std::uint32_t>(i))->m_sPath;
        TiXmlDocument document;
        if (!QLMTest::ReadLevelFile(kData, path, document))
            continue;
        Problems problems;
        CheckLevel(path, *document.RootElement(), problems);
        EXPECT_TRUE(problems.empty()) << Join(problems);
    }
}

// The checks above find each kind of fault they look for, and say where it lies.
TEST(Match3LevelCheckTest, AFaultIsReportedWithTheFileAndWhatIsWrong)
{
    const std::string units = "<unit><char>w</char><texture>ItemWood</texture></unit>"
                              "<unit><char>b</char><texture>ItemBanana</texture></unit>"
                              "<unit><char>c</char><texture>ItemCoco</texture></unit>"
                              "<unit><char>f</char><texture>ItemFish</texture></unit>";
    const std::string egg = "<unit><char>e</char><texture>ItemEgg</texture></unit>";
    const std::string stone =
        "<stone><char>A</char><texture>StoneReplace_1</texture><content>wood</content></stone>";
    const std::string top = "<gameplay>replace</gameplay><time>120</time><content>fish</content>";
    const std::string field = "<field x=\"300\" y=\"200\" columns=\"4\" rows=\"3\">";
    const std::string board = "<active>\n000T\n0A00\nK000\n</active>";
    const std::string trail = "<path>\n----\n---U\nRRRU\n</path>";
    const QLMTest::SLevelFault cases[] = {
        {top + units + egg + stone + field + board + trail + "</field>", nullptr},
        {"<time>120</time>" + top + units + egg + stone + field + board + trail + "</field>",
         "<time> comes before <gameplay>"},
        {top + units + egg + field + board + trail + "</field>" + stone, "<stone> comes after <field>"},
        {top + units + stone + field + board + trail + "</field>", "4 units, fewer than 5"},
        {top + units + "<unt><char>e</char></unt>" + stone + field + board + trail + "</field>",
         "<unt> is no element"},
        {top + units + "<unit><char>e</char><texture>ItemEggs</texture></unit>" + stone + field + board +
             trail + "</field>",
         "<texture> \"ItemEggs\""},
        {top + units + egg +
             "<stone><char>A</char><texture>Stone_1</texture><content>gold</content></stone>" + field +
             board + trail + "</field>",
         "<content> \"gold\""},
        {top + units + egg +
             "<stone><char>A</char><texture>StoneReplace_1</texture><key>k</key>"
             "<content>wood</content></stone>" +
             field + board + trail + "</field>",
         "<key> \"k\" is no unit's char"},
        {top + units + egg + stone + "<field y=\"200\" x=\"300\" columns=\"4\" rows=\"3\">" + board + trail +
             "</field>",
         "attribute 1 is no number named x"},
        {top + units + egg + stone + "<field x=\"100\" y=\"200\" columns=\"4\" rows=\"3\">" + board + trail +
             "</field>",
         "leaves the backdrop's board area"},
        {top + units + egg + stone + field + "<active>\n000T\n0A0\nK000\n</active>" + trail + "</field>",
         "<active> holds 11 characters"},
        {top + units + egg + stone + field + "<active>\n000T\n  0A00\nK000\n</active>" + trail + "</field>",
         "<active> holds 14 characters"},
        {top + units + egg + stone + field + "<active>\n000T\n0B00\nK000\n</active>" + trail + "</field>",
         "\"B\" is no stone kind"},
        {top + units + egg + stone + field + "<active>\n0-0T\nA-00\nK-00\n</active>" + trail + "</field>",
         "column 1 row 2: a letter on a hole"},
        {top + units + egg + stone + field + trail + board + "</field>", "<path> comes before <active>"},
        {top + units + egg + stone + field + "<active>\n000T\n0A00\nK000\n</active>" +
             "<path>\n----\n---R\nRRRU\n</path></field>",
         "\"R\" points off the board"},
        {top + units + egg + stone + field + board + "<path>\n----\n--LD\nRRRU\n</path></field>",
         "without reaching T"},
        {top + units + egg + stone + field + board + "<path>\n-D--\n---U\nRRRU\n</path></field>",
         "a letter off the walk"},
        {"<gameplay>replace</gameplay><time>120</time>" + units + egg + stone + field + board + trail +
             "</field>",
         "<content> \"\""},
        {top + units + egg + stone + field +
             "<active>\n0000\n0A00\n0000\n</active><path>\n----\n----\n----\n"
             "</path></field>",
         "<content> without a chest"},
        {top + units + egg + stone + "<field x=\"300\" y=\"200\" columns=\"4\" rows=\"2\">" +
             "<active>\n--0-\nK0AT\n</active><path>\n----\nRRR-\n</path></field>",
         "no run of three can form over the stone"},
        {top + units + egg +
             "<stone><char>E</char><texture>StoneReplace_2</texture><key>w</key><content>wood</content></"
             "stone>" +
             field + "<active>\n000T\nEEE0\nK000\n</active>" + trail + "</field>",
         "three chained \"w\" in a line"},
    };
    QLMTest::ExpectFaultsReported(cases, CheckLevel);
}

} // namespace
