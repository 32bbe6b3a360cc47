#include "gamedata/GameDataManager.h"

#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/DataFileFixture.h"
#include "gamedata/LevelFileText.h"
#include "platform/FilePath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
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
constexpr std::int32_t kSprout = 640;

// What a cell's piece can do for the sprout once the player has turned it.
enum EPiece
{
    PIECE_STRAIGHT,
    PIECE_TURN,
    PIECE_STONE,
};

// The reader's type words; any other word makes a piece without ends, which nothing can enter.
const std::map<std::string, EPiece> kTypeWords = {
    {"NORTH_SOUTH", PIECE_STRAIGHT}, {"EAST_WEST", PIECE_STRAIGHT}, {"NORTH_EAST", PIECE_TURN},
    {"NORTH_WEST", PIECE_TURN},      {"SOUTH_EAST", PIECE_TURN},    {"SOUTH_WEST", PIECE_TURN},
    {"STONE", PIECE_STONE}};
// The keys that show an icon and pay a resource; any other key pays nothing.
const std::set<std::string> kBonusKeys = {"TEXT_MATCH3_WOOD_BONUS", "TEXT_MATCH3_STONE_BONUS",
                                          "TEXT_MATCH3_SKINES_BONUS"};
// What the level reader acts on; any other name is skipped, so a misspelt element is silently lost.
const std::set<std::string> kElements = {"size", "coord", "speed", "unit", "bonus_unit", "field", "bonus"};
// Field characters with a meaning of their own; a unit char must be none of them.
const std::string kFieldLetters = ".SE";

// The reader keeps at most this much of an element's text.
constexpr std::size_t kMaxText = 511;
// Faster than this, a player cannot turn the pieces ahead of the sprout.
constexpr float kFastestSpeed = 14.0f;
// Pieces are centred on centre - columns x cell / 2 + column x cell, so the grid lies half a cell
// up and left of its centre. The score panel on the left and the BACK button leave this area.
constexpr float kCell = 50.0f;
constexpr float kGridLeft = 190.0f, kGridRight = 780.0f, kGridTop = 70.0f, kGridBottom = 580.0f;
// A search of the ways that runs this long is reported rather than left to run.
constexpr long kSearchSteps = 2'000'000;

// The values of the element's attributes, which the reader takes by position; empty when one is
// missing or not named as the level files name it.
std::vector<std::string> Attributes(const std::string& file, const TiXmlElement& element,
                                    const std::vector<std::string>& names, Problems& problems)
{
    std::vector<std::string> values;
    const TiXmlAttribute* attribute = element.FirstAttribute();
    for (std::size_t i = 0; i < names.size(); ++i, attribute = attribute ? attribute->Next() : nullptr)
    {
        if (!attribute || attribute->NameTStr() != names[i])
        {
            problems.push_back(file + ": <" + element.ValueStr() + "> attribute " + std::to_string(i + 1) +
                               " is not " + names[i]);
            return {};
        }
        values.push_back(attribute->ValueStr());
    }
    return values;
}

// The level as the game builds it: one char per cell, row 0 first.
struct SLevel
{
    int columns = 0;
    int rows = 0;
    float x = 400.0f;
    float y = 300.0f;
    std::map<char, EPiece> units;
    std::map<char, std::string> bonusUnits;
    std::string field;
    std::string bonus;

    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows; }
    char At(int c, int r) const
    {
        return Inside(c, r) ? field[static_cast<std::size_t>(r * columns + c)] : '.';
    }
    bool IsPipe(int c, int r) const
    {
        const auto unit = units.find(At(c, r));
        return unit != units.end() && unit->second != PIECE_STONE;
    }
};

// The elements in an order that builds the whole level, each with its attributes; answers what
// they declare.
SLevel CheckElements(const std::string& file, const TiXmlElement& root, Problems& problems)
{
    SLevel level;
    std::map<std::string, int> seen;
    for (const TiXmlElement* element = root.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::string name = element->ValueStr();
        const std::string where = file + ": <" + name + ">";
        if (!kElements.contains(name))
        {
            problems.push_back(where + " is no element the level reader knows");
            continue;
        }
        if (++seen[name] > 1 && name != "unit" && name != "bonus_unit")
            problems.push_back(where + " is given twice");
        // The grid is built when <field> ends and the bonuses placed when <bonus> ends, with what
        // was declared before.
        if ((name == "size" || name == "coord" || name == "unit") && seen["field"])
            problems.push_back(where + " comes after <field>, which needs it");
        if (name == "bonus_unit" && seen["bonus"])
            problems.push_back(where + " comes after <bonus>, which needs it");
        if (name == "bonus" && !seen["field"])
            problems.push_back(where + " comes before <field>, whose pieces it needs");

        if (name == "size")
        {
            const auto values = Attributes(file, *element, {"columns", "rows"}, problems);
            float columns = 0.0f, rows = 0.0f;
            if (values.empty())
                continue;
            if (!ReadNumber(values[0], columns) || !ReadNumber(values[1], rows) || columns < 1.0f ||
                rows < 1.0f || columns != static_cast<float>(static_cast<int>(columns)) ||
                rows != static_cast<float>(static_cast<int>(rows)))
                problems.push_back(where + " columns and rows are no whole numbers above 0");
            else if (columns * rows > static_cast<float>(kMaxText))
                problems.push_back(where + " has more cells than the reader's " + std::to_string(kMaxText) +
                                   " characters of text");
            else
            {
                level.columns = static_cast<int>(columns);
                level.rows = static_cast<int>(rows);
            }
        }
        else if (name == "coord")
        {
            const auto values = Attributes(file, *element, {"x", "y"}, problems);
            if (!values.empty() && (!ReadNumber(values[0], level.x) || !ReadNumber(values[1], level.y)))
                problems.push_back(where + " x and y are no numbers");
        }
        else if (name == "speed")
        {
            const auto values = Attributes(file, *element, {"value"}, problems);
            float speed = 0.0f;
            if (!values.empty() && (!ReadNumber(values[0], speed) || speed <= 0.0f || speed > kFastestSpeed))
                problems.push_back(where + " \"" + values[0] + "\" is no speed above 0 and at most " +
                                   std::to_string(static_cast<int>(kFastestSpeed)));
        }
        else if (name == "unit")
        {
            const auto values = Attributes(file, *element, {"char", "type"}, problems);
            if (values.empty())
                continue;
            const std::string unit = where + " \"" + values[0] + "\"";
            const auto type = kTypeWords.find(values[1]);
            if (values[0].size() != 1 || kFieldLetters.find(values[0][0]) != std::string::npos)
                problems.push_back(unit + ": char is not one character of its own");
            else if (type == kTypeWords.end())
                problems.push_back(unit + ": \"" + values[1] + "\" is no type word");
            else if (!level.units.emplace(values[0][0], type->second).second)
                problems.push_back(unit + ": char is declared twice");
        }
        else if (name == "bonus_unit")
        {
            const auto values = Attributes(file, *element, {"char", "key"}, problems);
            if (values.empty())
                continue;
            const std::string unit = where + " \"" + values[0] + "\"";
            if (values[0].size() != 1 || values[0][0] == '.')
                problems.push_back(unit + ": char is not one character other than \".\"");
            else if (!kBonusKeys.contains(values[1]))
                problems.push_back(unit + ": \"" + values[1] + "\" is none of the three bonus keys");
            else if (!level.bonusUnits.emplace(values[0][0], values[1]).second)
                problems.push_back(unit + ": char is declared twice");
        }
        else if (name == "field")
            level.field = ReaderText(element);
        else if (name == "bonus")
            level.bonus = ReaderText(element);
    }
    for (const char* name : {"size", "coord", "speed", "field", "bonus"})
    {
        if (!seen[name])
            problems.push_back(file + ": no <" + name + ">");
    }
    // The reader would take either, but a bonus char that is also a unit char misleads whoever
    // reads the level.
    for (const auto& [ch, key] : level.bonusUnits)
    {
        if (level.units.contains(ch))
            problems.push_back(file + ": <bonus_unit> \"" + std::string(1, ch) + "\" is also a unit char");
    }
    return level;
}

// The grid on the screen, the field's cells with one seed and one flower, and bonuses on pipes.
void CheckGrid(const std::string& file, SLevel& level, Problems& problems)
{
    const float left = level.x - (level.columns + 1) * kCell / 2.0f;
    const float top = level.y - (level.rows + 1) * kCell / 2.0f;
    if (left < kGridLeft || top < kGridTop || left + level.columns * kCell > kGridRight ||
        top + level.rows * kCell > kGridBottom)
        problems.push_back(file + ": the grid leaves the screen area beside the score panel");

    const std::size_t cells = static_cast<std::size_t>(level.columns * level.rows);
    for (const auto& [name, text] : {std::pair{"field", &level.field}, std::pair{"bonus", &level.bonus}})
    {
        if (text->size() != cells)
        {
            problems.push_back(file + ": <" + name + "> holds " + std::to_string(text->size()) +
                               " characters, not columns x rows = " + std::to_string(cells));
            text->resize(cells, '.');
        }
    }

    int seeds = 0, flowers = 0;
    for (int r = 0; r < level.rows; ++r)
    {
        for (int c = 0; c < level.columns; ++c)
        {
            const std::string where = file + ": column " + std::to_string(c) + " row " + std::to_string(r);
            const char ch = level.At(c, r);
            seeds += ch == 'S';
            flowers += ch == 'E';
            if (ch == 'S' && r == 0)
                problems.push_back(where + ": the seed in row 0 grows straight out of the grid");
            if (kFieldLetters.find(ch) == std::string::npos && !level.units.contains(ch))
                problems.push_back(where + ": <field> \"" + std::string(1, ch) + "\" is no declared unit");
            const char mark = level.bonus[static_cast<std::size_t>(r * level.columns + c)];
            if (mark == '.')
                continue;
            if (!level.bonusUnits.contains(mark))
                problems.push_back(where + ": <bonus> \"" + std::string(1, mark) + "\" is no bonus unit");
            else if (!level.IsPipe(c, r))
                problems.push_back(where + ": <bonus> \"" + std::string(1, mark) +
                                   "\" is not on a pipe piece");
        }
    }
    if (seeds != 1 || flowers != 1)
        problems.push_back(file + ": " + std::to_string(seeds) + " seeds and " + std::to_string(flowers) +
                           " flowers, not one of each");
}

// Looks for turns of the pieces that carry the sprout from the seed to the flower: a simple path
// through pipe pieces, a straight joining opposite sides and a turn two neighbouring ones.
class CWayFinder
{
public:
    explicit CWayFinder(const SLevel& level)
        : m_Level(level), m_Visited(static_cast<std::size_t>(level.columns * level.rows), false)
    {
    }

    // The seed only ever leaves north, into the piece above it, which it enters from below.
    bool FromSeed(int c, int r) { return Enter(c, r - 1, kSouth); }
    bool GaveUp() const { return m_nSteps > kSearchSteps; }

private:
    static constexpr int kNorth = 0, kSouth = 2;
    static constexpr std::array<int, 4> kColumnStep = {0, 1, 0, -1};
    static constexpr std::array<int, 4> kRowStep = {-1, 0, 1, 0};

    // The cell is entered through that side (0 north, then clockwise).
    bool Enter(int c, int r, int side)
    {
        if (++m_nSteps > kSearchSteps || !m_Level.Inside(c, r))
            return false;
        // The flower cell's ends are north and south only.
        if (m_Level.At(c, r) == 'E')
            return side == kSouth || side == kNorth;
        const std::size_t cell = static_cast<std::size_t>(r * m_Level.columns + c);
        if (!m_Level.IsPipe(c, r) || m_Visited[cell])
            return false;
        const bool straight = m_Level.units.at(m_Level.At(c, r)) == PIECE_STRAIGHT;
        m_Visited[cell] = true;
        for (int out = 0; out < 4; ++out)
        {
            const bool opposite = out == (side + 2) % 4;
            if (out != side && opposite == straight &&
                Enter(c + kColumnStep[static_cast<std::size_t>(out)],
                      r + kRowStep[static_cast<std::size_t>(out)], (out + 2) % 4))
                return true;
        }
        m_Visited[cell] = false;
        return false;
    }

    const SLevel& m_Level;
    std::vector<bool> m_Visited;
    long m_nSteps = 0;
};

void CheckWay(const std::string& file, const SLevel& level, Problems& problems)
{
    const std::size_t seed = level.field.find('S');
    const int c = static_cast<int>(seed) % level.columns, r = static_cast<int>(seed) / level.columns;
    CWayFinder finder(level);
    if (finder.FromSeed(c, r))
        return;
    problems.push_back(file + (finder.GaveUp() ? ": the search for a way to the flower gave up"
                                               : ": no turns of the pieces join the seed to the flower "
                                                 "from below or above"));
}

void CheckLevel(const std::string& file, const TiXmlElement& root, Problems& problems)
{
    SLevel level = CheckElements(file, root, problems);
    if (level.columns == 0)
        return;
    CheckGrid(file, level, problems);
    if (problems.empty())
        CheckWay(file, level, problems);
}

// The sprout level list, loaded as start-up loads it.
class SproutLevelFilesTest : public QLMTest::CDataFileTest
{
protected:
    void SetUp() override
    {
        CDataFileTest::SetUp();
        ASSERT_TRUE(m_Data.LoadLevelList(kData + "/Location/sprout.xml", kSprout));
    }

    GameDataManager m_Data;
};

TEST_F(SproutLevelFilesTest, EveryLevelOfTheListKeepsTheLevelFormatAndCanBeWon)
{
    ASSERT_GT(m_Data.GetLevelCount(kSprout), 0);
    const CKeptWhiteSpace kept;
    for (int i = 0; i < m_Data.GetLevelCount(kSprout); ++i)
    {
        const std::string path = m_Data.GetLevelEntry(kSprout, static_cast<std::uint32_t>(i))->m_sPath;
        TiXmlDocument document;
        if (!QLMTest::ReadLevelFile(kData, path, document))
            continue;
        Problems problems;
        CheckLevel(path, *document.RootElement(), problems);
        EXPECT_TRUE(problems.empty()) << Join(problems);
    }
}

// The checks above find each kind of fault they look for, and say where it lies.
TEST(SproutLevelCheckTest, AFaultIsReportedWithTheFileAndWhatIsWrong)
{
    const std::string size = "<size columns=\"3\" rows=\"4\"/>";
    const std::string top = size + "<coord x=\"400\" y=\"300\"/><speed value=\"6\"/>";
    const std::string units = "<unit char=\"|\" type=\"NORTH_SOUTH\"/><unit char=\"-\" type=\"EAST_WEST\"/>"
                              "<unit char=\"r\" type=\"SOUTH_EAST\"/><unit char=\"7\" type=\"SOUTH_WEST\"/>"
                              "<unit char=\"J\" type=\"NORTH_WEST\"/><unit char=\"#\" type=\"STONE\"/>";
    const std::string wood = "<bonus_unit char=\"w\" key=\"TEXT_MATCH3_WOOD_BONUS\"/>";
    const std::string field = "<field>\n..E\nr-J\n|..\nS..\n</field>";
    const std::string bonus = "<bonus>\n...\n.w.\n...\n...\n</bonus>";
    const auto level = [&](const std::string& fieldText, const std::string& bonusText)
    { return top + units + wood + fieldText + bonusText; };
    const QLMTest::SLevelFault cases[] = {
        {level(field, bonus), nullptr},
        // Coming down into the flower from above joins its north end.
        {level("<field>\nr7.\n|E.\n|..\nS..\n</field>", "<bonus>\nw..\n...\n...\n...\n</bonus>"), nullptr},
        {"<size rows=\"4\" columns=\"3\"/><coord x=\"400\" y=\"300\"/><speed value=\"6\"/>" + units + wood +
             field + bonus,
         "<size> attribute 1 is not columns"},
        {"<size columns=\"32\" rows=\"16\"/><coord x=\"400\" y=\"300\"/><speed value=\"6\"/>" + units + wood +
             field + bonus,
         "has more cells than the reader's 511"},
        {size + "<coord x=\"400\"/><speed value=\"6\"/>" + units + wood + field + bonus,
         "<coord> attribute 2 is not y"},
        {size + "<coord x=\"400\" y=\"300\"/>" + units + wood + field + bonus, "no <speed>"},
        {size + "<coord x=\"400\" y=\"300\"/><speed value=\"15\"/>" + units + wood + field + bonus,
         "\"15\" is no speed"},
        {size + "<coord x=\"200\" y=\"300\"/><speed value=\"6\"/>" + units + wood + field + bonus,
         "the grid leaves the screen area"},
        {"<coord x=\"400\" y=\"300\"/><speed value=\"6\"/>" + units + wood + field + size + bonus,
         "<size> comes after <field>"},
        {top + units + field + wood + bonus, nullptr},
        {top + units + wood + bonus + field, "<bonus> comes before <field>"},
        {top + units + wood + field, "no <bonus>"},
        {level(field, bonus) + "<bonus_units char=\"k\"/>", "<bonus_units> is no element"},
        {top + units + "<unit char=\"S\" type=\"STONE\"/>" + wood + field + bonus,
         "\"S\": char is not one character of its own"},
        {top + units + "<unit char=\"x\" type=\"stone\"/>" + wood + field + bonus,
         "\"stone\" is no type word"},
        {top + units + "<unit char=\"|\" type=\"EAST_WEST\"/>" + wood + field + bonus,
         "\"|\": char is declared twice"},
        {top + units + "<bonus_unit char=\"w\" key=\"TEXT_MATCH3_GOLD_BONUS\"/>" + field + bonus,
         "is none of the three bonus keys"},
        {top + "<bonus_unit char=\"r\" key=\"TEXT_MATCH3_WOOD_BONUS\"/>" + units + field + bonus,
         "<bonus_unit> \"r\" is also a unit char"},
        {top + units + "<bonus_unit char=\"wood\" key=\"TEXT_MATCH3_WOOD_BONUS\"/>" + field + bonus,
         "char is not one character other than"},
        {level("<field>\n..E\nr-J\n|.\nS..\n</field>", bonus), "<field> holds 11 characters"},
        {level("<field>\n..E\n  r-J\n|..\nS..\n</field>", bonus), "<field> holds 14 characters"},
        {level(field, "<bonus>\n...\n.w.\n...\n</bonus>"), "<bonus> holds 9 characters"},
        {level("<field>\n..E\nr-J\n|x.\nS..\n</field>", bonus),
         "column 1 row 2: <field> \"x\" is no declared"},
        {level("<field>\n..E\nr-J\n|.S\nS..\n</field>", bonus), "2 seeds and 1 flowers"},
        {level("<field>\n...\nr-J\n|..\nS..\n</field>", bonus), "1 seeds and 0 flowers"},
        {level("<field>\nS.E\nr-J\n|..\n...\n</field>", bonus), "column 0 row 0: the seed in row 0"},
        {level(field, "<bonus>\n...\n...\n...\n.w.\n</bonus>"),
         "column 1 row 3: <bonus> \"w\" is not on a pipe"},
        {level("<field>\n..E\nr#J\n|..\nS..\n</field>", bonus),
         "column 1 row 1: <bonus> \"w\" is not on a pipe"},
        {level(field, "<bonus>\n...\n.k.\n...\n...\n</bonus>"), "<bonus> \"k\" is no bonus unit"},
        // A stone on the only way, a flower reached only from the side, a way that the seed's
        // north exit misses.
        {level("<field>\n..E\nr#J\n|..\nS..\n</field>", "<bonus>\n...\n...\n...\n...\n</bonus>"),
         "no turns of the pieces join the seed to the flower"},
        {level("<field>\n...\nr-E\n|..\nS..\n</field>", "<bonus>\n...\n.w.\n...\n...\n</bonus>"),
         "no turns of the pieces join the seed to the flower"},
        {level("<field>\n..E\n..|\nS-J\n...\n</field>", "<bonus>\n...\n..w\n...\n...\n</bonus>"),
         "no turns of the pieces join the seed to the flower"},
        // A turn cannot pass straight on, nor a straight turn a corner.
        {level("<field>\n.E.\n.r.\n.|.\n.S.\n</field>", "<bonus>\n...\n.w.\n...\n...\n</bonus>"),
         "no turns of the pieces join the seed to the flower"},
        {level("<field>\n..E\n|-J\n|..\nS..\n</field>", bonus),
         "no turns of the pieces join the seed to the flower"},
    };
    QLMTest::ExpectFaultsReported(cases, CheckLevel);
}

} // namespace
