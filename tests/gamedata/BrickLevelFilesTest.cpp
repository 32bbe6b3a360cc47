#include "gamedata/GameDataManager.h"

#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/Enums.h"
#include "gamedata/LevelFileText.h"
#include "kit/ResourceManager.h"
#include "platform/FilePath.h"
#include "support/GameArtTest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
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
constexpr std::int32_t kBricks = QLMFramework::MAGIC_PLACE_BRICK;

// A brick's hit rectangle, centred on its place; the game decides what covers what by it.
constexpr float kBrickWidth = 50.0f, kBrickHeight = 64.0f;
// The backdrop's table: right of the Back button, above the level number.
constexpr float kTableLeft = 150.0f, kTableRight = 790.0f, kTableTop = 10.0f, kTableBottom = 540.0f;
constexpr std::size_t kFewestLayers = 2, kMostLayers = 5;
// The reader keeps a unit's names in 127 characters and cuts the rest.
constexpr std::size_t kLongestName = 127;
// The groups the bricks start screen holds while its levels are played.
const std::set<int> kPlayGroups = {111, 345};
// What a bonus brick can pay, each with the picture that shows it.
const std::map<std::string, std::string> kBonusPictures = {{"wood", "ItemWood"},   {"stone", "ItemStone"},
                                                           {"skines", "ItemSkin"}, {"banana", "ItemBanana"},
                                                           {"coco", "ItemCoco"},   {"fish", "ItemFish"}};
// A search of the clearing orders that meets this many layouts is reported rather than left to run.
constexpr std::size_t kSearchLayouts = 20'000;

struct SBrick
{
    char ch = '\0';
    float x = 0.0f, y = 0.0f, z = 0.0f; // on the screen
    float posx = 0.0f, posy = 0.0f;     // as the file writes them
    std::string content;

    bool Bonus() const { return !content.empty(); }
    // Where the file puts it, to find it there.
    std::string Place() const
    {
        const auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return whole(posx) + ", " + whole(posy) + ", " + whole(z);
    }
};

// As the game tests it: on both axes twice the distance between the centres is less than the sum of
// the sizes, so bricks that only touch do not overlap.
bool Overlap(const SBrick& a, const SBrick& b)
{
    return 2.0f * std::fabs(a.x - b.x) < 2.0f * kBrickWidth &&
           2.0f * std::fabs(a.y - b.y) < 2.0f * kBrickHeight;
}

// The level as the game builds it: units by char (the first of a char counts) and the bricks that
// find their unit.
struct SLevel
{
    std::map<char, std::string> units;
    std::vector<SBrick> bricks;
    float x = 0.0f, y = 0.0f;

    std::size_t Layers() const
    {
        std::set<float> depths;
        for (const SBrick& brick : bricks)
            depths.insert(brick.z);
        return depths.size();
    }
    // The pictures that pair, by char, each with how many bricks show it.
    std::map<char, int> Pictures() const
    {
        std::map<char, int> pictures;
        for (const SBrick& brick : bricks)
            pictures[brick.ch] += brick.Bonus() ? 0 : 1;
        std::erase_if(pictures, [](const auto& picture) { return picture.second == 0; });
        return pictures;
    }
};

void ReadUnit(const std::string& file, const TiXmlElement& unit, SLevel& level, Problems& problems)
{
    const std::string ch = ReaderText(unit.FirstChildElement("char"));
    const std::string texture = ReaderText(unit.FirstChildElement("texture"));
    const std::string where = file + ": <unit> \"" + ch + "\"";
    if (ch.size() != 1)
        problems.push_back(where + ": <char> is not one character");
    else if (!level.units.emplace(ch[0], texture).second)
        problems.push_back(where + ": <char> is used twice");
    if (texture.empty() || texture.size() > kLongestName)
        problems.push_back(where + ": <texture> \"" + texture +
                           "\" is no picture name the reader keeps whole");
    if (ReaderText(unit.FirstChildElement("type")).size() > kLongestName)
        problems.push_back(where + ": <type> is longer than the reader keeps");
}

// The brick of that number in the field, counted from 1.
void ReadBrick(const std::string& file, int number, const TiXmlElement& element, SLevel& level,
               Problems& problems)
{
    SBrick brick;
    const std::string where = file + ": brick " + std::to_string(number);
    const std::string ch = ReaderText(element.FirstChildElement("char"));
    if (ch.size() != 1)
        problems.push_back(where + ": <char> \"" + ch + "\" is not one character");
    else if (!level.units.contains(ch[0]))
        problems.push_back(where + ": <char> \"" + ch +
                           "\" has no <unit> before it, so the brick is skipped");
    bool whole = ch.size() == 1 && level.units.contains(ch[0]);
    brick.ch = whole ? ch[0] : '\0';
    for (const auto& [name, value] :
         {std::pair{"posx", &brick.posx}, std::pair{"posy", &brick.posy}, std::pair{"posz", &brick.z}})
    {
        const std::string text = ReaderText(element.FirstChildElement(name));
        if (!ReadNumber(text, *value))
        {
            problems.push_back(where + ": <" + name + "> \"" + text + "\" is no number");
            whole = false;
        }
    }
    brick.content = ReaderText(element.FirstChildElement("content"));
    if (brick.Bonus() && !kBonusPictures.contains(brick.content))
        problems.push_back(where + ": <content> \"" + brick.content + "\" is none of the six bonus words");
    brick.x = level.x + brick.posx;
    brick.y = level.y + brick.posy;
    if (whole)
        level.bricks.push_back(brick);
}

void ReadField(const std::string& file, const TiXmlElement& field, SLevel& level, Problems& problems)
{
    // The reader takes the first two attributes by position, whatever their names.
    const TiXmlAttribute* attribute = field.FirstAttribute();
    const char* const names[] = {"x", "y"};
    float* const values[] = {&level.x, &level.y};
    for (int i = 0; i < 2; ++i, attribute = attribute ? attribute->Next() : nullptr)
    {
        if (!attribute || attribute->NameTStr() != names[i] || !ReadNumber(attribute->ValueStr(), *values[i]))
            problems.push_back(file + ": <field> attribute " + std::to_string(i + 1) +
                               " is no number named " + names[i]);
    }
    int number = 0;
    for (const TiXmlElement* element = field.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        if (element->ValueStr() == "brick")
            ReadBrick(file, ++number, *element, level, problems);
        else
            problems.push_back(file + ": <field> holds <" + element->ValueStr() +
                               ">, which the reader skips");
    }
}

// The top level: units, then one field; the reader skips any other name, so a misspelt one is lost.
SLevel ReadLevel(const std::string& file, const TiXmlElement& root, Problems& problems)
{
    SLevel level;
    bool field = false;
    for (const TiXmlElement* element = root.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::string name = element->ValueStr();
        if (name == "unit")
        {
            if (field)
                problems.push_back(file + ": <unit> comes after <field>, whose bricks need it");
            ReadUnit(file, *element, level, problems);
        }
        else if (name == "field")
        {
            if (field)
                problems.push_back(file + ": a second <field>");
            ReadField(file, *element, level, problems);
            field = true;
        }
        else
            problems.push_back(file + ": <" + name + "> is no element the level reader knows");
    }
    if (!field)
        problems.push_back(file + ": no <field>");
    return level;
}

// Every brick on the table, none drawn over another of its own depth, two to five layers.
void CheckLayout(const std::string& file, const SLevel& level, Problems& problems)
{
    for (std::size_t i = 0; i < level.bricks.size(); ++i)
    {
        const SBrick& brick = level.bricks[i];
        if (brick.x - kBrickWidth / 2.0f < kTableLeft || brick.x + kBrickWidth / 2.0f > kTableRight ||
            brick.y - kBrickHeight / 2.0f < kTableTop || brick.y + kBrickHeight / 2.0f > kTableBottom)
            problems.push_back(file + ": the brick at " + brick.Place() + " leaves the table");
        for (std::size_t j = i + 1; j < level.bricks.size(); ++j)
        {
            if (level.bricks[j].z == brick.z && Overlap(brick, level.bricks[j]))
                problems.push_back(file + ": the brick at " + brick.Place() + " and the brick at " +
                                   level.bricks[j].Place() + " lie over each other at one depth");
        }
    }
    const std::size_t layers = level.Layers();
    if (layers < kFewestLayers || layers > kMostLayers)
        problems.push_back(file + ": " + std::to_string(layers) + " layers, not " +
                           std::to_string(kFewestLayers) + " to " + std::to_string(kMostLayers));
}

// Pictures come in pairs; a bonus brick shows what it pays and no other brick shows its picture, so
// the field never takes it for half of a pair.
void CheckPictures(const std::string& file, const SLevel& level, Problems& problems)
{
    for (const auto& [ch, count] : level.Pictures())
    {
        if (count % 2 != 0)
            problems.push_back(file + ": picture \"" + std::string(1, ch) + "\" is on " +
                               std::to_string(count) + " bricks, which cannot all pair");
    }
    for (const SBrick& bonus : level.bricks)
    {
        if (!bonus.Bonus())
            continue;
        const long sharing = std::count_if(level.bricks.begin(), level.bricks.end(),
                                           [&](const SBrick& brick) { return brick.ch == bonus.ch; });
        if (sharing > 1)
            problems.push_back(file + ": the bonus brick at " + bonus.Place() + " shares its picture \"" +
                               std::string(1, bonus.ch) + "\" with another brick");
        const auto picture = kBonusPictures.find(bonus.content);
        if (picture != kBonusPictures.end() && level.units.at(bonus.ch) != picture->second)
            problems.push_back(file + ": the bonus brick at " + bonus.Place() + " shows " +
                               level.units.at(bonus.ch) + " but pays " + bonus.content);
    }
}

// Looks for an order in which a player takes every brick, a free pair of one picture or a free
// bonus brick at a time; a brick is free while no brick left over it overlaps it. The search goes
// depth first, trying first the pairs that hold down the most bricks, and starts again with its
// ties broken anew and twice the patience whenever it runs out, so one unlucky early choice cannot
// hold it in a dead end for long; layouts found to lead nowhere are remembered across the starts.
class CClearingSearch
{
public:
    explicit CClearingSearch(const std::vector<SBrick>& bricks)
        : m_Bricks(bricks), m_Covers(bricks.size()), m_Above(bricks.size()), m_Holds(bricks.size(), 0)
    {
        if (bricks.size() > kMostBricks)
            return;
        std::map<char, std::size_t> pictures;
        for (std::size_t i = 0; i < bricks.size(); ++i)
        {
            for (std::size_t j = 0; j < bricks.size(); ++j)
                m_Covers[i][j] = bricks[j].z > bricks[i].z && Overlap(bricks[i], bricks[j]);
            if (bricks[i].Bonus())
                m_Bonus.set(i);
            else
            {
                const auto [picture, added] = pictures.emplace(bricks[i].ch, m_Pictures.size());
                if (added)
                    m_Pictures.emplace_back();
                m_Pictures[picture->second].push_back(i);
            }
        }
        // What lies over a brick, however far up: the higher bricks are done first.
        std::vector<std::size_t> order(bricks.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return bricks[a].z > bricks[b].z; });
        for (const std::size_t i : order)
        {
            for (std::size_t over = 0; over < bricks.size(); ++over)
                if (m_Covers[i][over])
                    m_Above[i] |= m_Above[over].set(over);
            for (std::size_t over = 0; over < bricks.size(); ++over)
                m_Holds[over] += m_Above[i][over] ? 1 : 0;
        }
    }

    bool Clears()
    {
        if (m_Bricks.size() > kMostBricks)
        {
            m_bGaveUp = true;
            return false;
        }
        for (std::uint32_t start = 0, patience = kFirstPatience; m_nLayouts < kSearchLayouts;
             ++start, patience *= 2)
        {
            m_Order.seed(start);
            m_nPatience = patience;
            const EResult result = Search(TTaken());
            if (result != RESULT_OUT_OF_PATIENCE)
                return result == RESULT_CLEARED;
        }
        m_bGaveUp = true;
        return false;
    }
    bool GaveUp() const { return m_bGaveUp; }

private:
    static constexpr std::size_t kMostBricks = 256;
    static constexpr std::uint32_t kFirstPatience = 500;
    using TTaken = std::bitset<kMostBricks>;

    enum EResult
    {
        RESULT_CLEARED,
        RESULT_DEAD,
        RESULT_OUT_OF_PATIENCE,
    };

    TTaken Free(const TTaken& taken) const
    {
        TTaken free;
        for (std::size_t i = 0; i < m_Bricks.size(); ++i)
            free[i] = !taken[i] && (m_Covers[i] & ~taken).none();
        return free;
    }

    // Takes what closes no way, as taking a brick only frees others: every free bonus brick, and
    // two of a picture whose bricks left are all free (any two of them pair as well as any other).
    void TakeSafeMoves(TTaken& taken) const
    {
        for (bool moved = true; moved;)
        {
            const TTaken free = Free(taken);
            taken |= free & m_Bonus;
            moved = (free & m_Bonus).any();
            for (std::size_t p = 0; p < m_Pictures.size() && !moved; ++p)
            {
                std::vector<std::size_t> loose;
                bool all = true;
                for (const std::size_t i : m_Pictures[p])
                {
                    if (free[i])
                        loose.push_back(i);
                    all = all && (taken[i] || free[i]);
                }
                if (all && loose.size() >= 2)
                {
                    taken.set(loose[0]).set(loose[1]);
                    moved = true;
                }
            }
        }
    }

    // Pictures with two bricks left pair at one go: one whose brick lies over a brick of another
    // goes first, and when that order runs in a circle (or a picture's two lie one over the other)
    // none of them can ever pair.
    bool IsStuck(const TTaken& taken) const
    {
        std::vector<std::array<std::size_t, 2>> twos;
        for (const std::vector<std::size_t>& picture : m_Pictures)
        {
            std::vector<std::size_t> left;
            for (const std::size_t i : picture)
                if (!taken[i])
                    left.push_back(i);
            if (left.size() == 2)
                twos.push_back({left[0], left[1]});
        }
        const auto before = [&](std::size_t x, std::size_t y)
        {
            for (const std::size_t over : twos[x])
                for (const std::size_t under : twos[y])
                    if (m_Above[under][over])
                        return true;
            return false;
        };
        // Takes out, again and again, the pictures that nothing left has to go before.
        std::vector<bool> out(twos.size(), false);
        for (bool progress = true; progress;)
        {
            progress = false;
            for (std::size_t y = 0; y < twos.size(); ++y)
            {
                bool waits = false;
                for (std::size_t x = 0; x < twos.size() && !waits; ++x)
                    waits = !out[x] && before(x, y);
                if (!out[y] && !waits)
                    out[y] = progress = true;
            }
        }
        return std::find(out.begin(), out.end(), false) != out.end();
    }

    EResult Search(TTaken taken)
    {
        TakeSafeMoves(taken);
        if (taken.count() == m_Bricks.size())
            return RESULT_CLEARED;
        if (m_Dead.contains(taken) || IsStuck(taken))
            return RESULT_DEAD;
        if (m_nPatience == 0)
            return RESULT_OUT_OF_PATIENCE;
        --m_nPatience;
        ++m_nLayouts;
        const TTaken free = Free(taken);
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (const std::vector<std::size_t>& picture : m_Pictures)
            for (std::size_t a = 0; a < picture.size(); ++a)
                for (std::size_t b = a + 1; b < picture.size(); ++b)
                    if (free[picture[a]] && free[picture[b]])
                        pairs.emplace_back(picture[a], picture[b]);
        std::shuffle(pairs.begin(), pairs.end(), m_Order);
        std::stable_sort(
            pairs.begin(), pairs.end(),
            [this](const auto& p, const auto& q)
            { return m_Holds[p.first] + m_Holds[p.second] > m_Holds[q.first] + m_Holds[q.second]; });
        for (const auto& [a, b] : pairs)
        {
            const EResult result = Search(TTaken(taken).set(a).set(b));
            if (result != RESULT_DEAD)
                return result;
        }
        m_Dead.insert(taken);
        return RESULT_DEAD;
    }

    const std::vector<SBrick>& m_Bricks;
    std::vector<TTaken> m_Covers;                     // the bricks that lie straight over each
    std::vector<TTaken> m_Above;                      // and those over it however far up
    std::vector<std::size_t> m_Holds;                 // how many bricks lie under each, however far down
    std::vector<std::vector<std::size_t>> m_Pictures; // the bricks of each picture that pairs
    TTaken m_Bonus;
    std::unordered_set<TTaken> m_Dead;
    std::mt19937 m_Order;
    std::uint32_t m_nPatience = 0;
    std::size_t m_nLayouts = 0;
    bool m_bGaveUp = false;
};

SLevel CheckLevel(const std::string& file, const TiXmlElement& root, Problems& problems)
{
    SLevel level = ReadLevel(file, root, problems);
    CheckLayout(file, level, problems);
    CheckPictures(file, level, problems);
    if (!problems.empty())
        return level;
    CClearingSearch search(level.bricks);
    if (!search.Clears())
        problems.push_back(file + (search.GaveUp()
                                       ? ": the search for a clearing order gave up"
                                       : ": no order of free pairs and bonus bricks clears the level"));
    return level;
}

// The bricks level list, loaded as start-up loads it, over the art the build drew.
class BrickLevelFilesTest : public QLMTest::CGameArtTest
{
protected:
    BrickLevelFilesTest() : CGameArtTest(BRICK_GAME_FOLDER) {}

    void SetUp() override
    {
        CGameArtTest::SetUp();
        ASSERT_TRUE(m_Data.LoadLevelList(kData + "/Location/brick.xml", kBricks));
    }

    // Every unit's texture is one the game holds while the level is played.
    void CheckTextures(const std::string& file, const SLevel& level, Problems& problems)
    {
        for (const auto& [ch, texture] : level.units)
        {
            const ResDesc* found = Resources().FindDescriptor(RES_TEXTURE, texture);
            if (!found || !kPlayGroups.contains(found->resgroup))
                problems.push_back(file + ": <unit> \"" + std::string(1, ch) + "\": \"" + texture +
                                   "\" is no texture of the groups held while a level is played");
        }
    }

    GameDataManager m_Data;
};

TEST_F(BrickLevelFilesTest, EveryLevelLoadsShowsTheGamesPicturesCanBeClearedAndIsNoEasierThanTheOneBefore)
{
    const int count = m_Data.GetLevelCount(kBricks);
    ASSERT_GT(count, 0);
    const CKeptWhiteSpace kept;
    std::size_t bricks = 0, layers = 0, pictures = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::string path = m_Data.GetLevelEntry(kBricks, static_cast<std::uint32_t>(i))->m_sPath;
        SCOPED_TRACE(path);
        TiXmlDocument document;
        if (!QLMTest::ReadLevelFile(kData, path, document))
            continue;
        Problems problems;
        const SLevel level = CheckLevel(path, *document.RootElement(), problems);
        CheckTextures(path, level, problems);
        // The start screen shows each level by a picture named from its number.
        const std::string icon = "Brick_Icon_" + std::to_string(i + 1);
        if (!Resources().FindDescriptor(RES_ANIMATION, icon))
            problems.push_back(path + ": no level picture \"" + icon + "\"");
        EXPECT_TRUE(problems.empty()) << Join(problems);

        EXPECT_GE(level.bricks.size(), bricks);
        EXPECT_GE(level.Layers(), layers);
        EXPECT_GE(level.Pictures().size(), pictures);
        bricks = level.bricks.size();
        layers = level.Layers();
        pictures = level.Pictures().size();
    }
}

// The checks above find each kind of fault they look for, and say where it lies.
TEST(BrickLevelCheckTest, AFaultIsReportedWithTheFileAndWhatIsWrong)
{
    const auto unit = [](const char* ch, const std::string& texture)
    { return "<unit><char>" + std::string(ch) + "</char><texture>" + texture + "</texture></unit>"; };
    const auto brick = [](const char* ch, int x, int y, int z, const char* content = "")
    {
        return "<brick><char>" + std::string(ch) + "</char><posx>" + std::to_string(x) + "</posx><posy>" +
               std::to_string(y) + "</posy><posz>" + std::to_string(z) + "</posz>" +
               (*content ? "<content>" + std::string(content) + "</content>" : "") + "</brick>";
    };
    const auto field = [](const std::string& bricks)
    { return "<field x=\"470\" y=\"275\">" + bricks + "</field>"; };
    const std::string units = unit("W", "ItemWood") + unit("B", "ItemBanana") + unit("1", "ItemWood");
    // A wood brick lies over both bananas; its partner and the bonus lie free beside them.
    const std::string bricks = brick("B", -25, 0, 0) + brick("B", 25, 0, 0) + brick("W", 0, 0, 1) +
                               brick("W", 100, 0, 0) + brick("1", -100, 0, 0, "wood");
    const QLMTest::SLevelFault cases[] = {
        {units + field(bricks), nullptr},
        // A brick that only touches a higher one is free: the first wood pairs with the second one,
        // which lies on a banana, and then the bananas pair.
        {units + field(brick("W", 0, 0, 0) + brick("B", 50, 0, 1) + brick("B", 200, 0, 0) +
                       brick("W", 200, 0, 1)),
         nullptr},
        {units + field(brick("W", 0, 0, 0) + brick("B", 0, 64, 1) + brick("B", 200, 0, 0) +
                       brick("W", 200, 0, 1)),
         nullptr},
        // Each wood lies on the other's partner.
        {units +
             field(brick("W", 0, 0, 0) + brick("B", 0, 0, 1) + brick("B", 200, 0, 0) + brick("W", 200, 0, 1)),
         "no order of free pairs and bonus bricks clears the level"},
        {units + field(brick("W", 0, 0, 0) + brick("B", 49, 0, 1) + brick("B", 200, 0, 0) +
                       brick("W", 200, 0, 1)),
         "no order of free pairs and bonus bricks clears the level"},
        {unit("W", "ItemWood") + field(bricks) + unit("B", "ItemBanana") + unit("1", "ItemWood"),
         "<unit> comes after <field>"},
        {units + "<units/>" + field(bricks), "<units> is no element the level reader knows"},
        {units, "no <field>"},
        {units + field(bricks) + field(""), "a second <field>"},
        {units + unit("WB", "ItemFish") + field(bricks), "<unit> \"WB\": <char> is not one character"},
        {units + unit("B", "ItemFish") + field(bricks), "<unit> \"B\": <char> is used twice"},
        {units + unit("F", "") + field(bricks), "<texture> \"\" is no picture name"},
        {units + unit("F", std::string(128, 'F')) + field(bricks),
         "is no picture name the reader keeps whole"},
        {units + "<field y=\"275\" x=\"470\">" + bricks + "</field>",
         "<field> attribute 1 is no number named x"},
        {units + "<field x=\"470\">" + bricks + "</field>", "<field> attribute 2 is no number named y"},
        {units + field(bricks + unit("F", "ItemFish")), "<field> holds <unit>, which the reader skips"},
        {units + field(bricks + brick("F", 200, 0, 0) + brick("F", 250, 0, 0)),
         "brick 6: <char> \"F\" has no <unit> before it"},
        {units + field(bricks + "<brick><char>B</char><posx>1e</posx><posy>0</posy><posz>0</posz></brick>"),
         "brick 6: <posx> \"1e\" is no number"},
        {units + field(bricks + "<brick><char>B</char><posx>200</posx><posy>0</posy></brick>"),
         "brick 6: <posz> \"\" is no number"},
        {units + unit("2", "ItemStone") + field(bricks + brick("2", 200, 0, 0, "gold")),
         "brick 6: <content> \"gold\" is none of the six bonus words"},
        {units + field(bricks + brick("B", 300, 0, 0) + brick("B", 200, 0, 0)),
         "the brick at 300, 0, 0 leaves the table"},
        {units + field(bricks + brick("B", 0, -240, 0) + brick("B", 200, 0, 0)),
         "the brick at 0, -240, 0 leaves the table"},
        {units + field(bricks + brick("B", -300, 200, 0) + brick("B", 200, 0, 0)),
         "the brick at -300, 200, 0 leaves the table"},
        {units + field(bricks + brick("B", 200, 0, 0) + brick("B", 240, 30, 0)),
         "the brick at 200, 0, 0 and the brick at 240, 30, 0 lie over each other at one depth"},
        {units + field(brick("B", -25, 0, 0) + brick("B", 25, 0, 0)), "1 layers, not 2 to 5"},
        {units + field(bricks + brick("B", 200, 0, 2) + brick("B", 200, 0, 3) + brick("W", 200, 0, 4) +
                       brick("W", 200, 0, 5)),
         "6 layers, not 2 to 5"},
        {units + field(bricks + brick("W", 200, 0, 0)), "picture \"W\" is on 3 bricks"},
        {units + field(bricks + brick("1", 200, 0, 0)),
         "the bonus brick at -100, 0, 0 shares its picture \"1\""},
        {units + field(bricks + brick("W", 200, 0, 0, "wood") + brick("W", 250, 0, 0, "wood")),
         "the bonus brick at 200, 0, 0 shares its picture \"W\""},
        {units + unit("2", "ItemWood") + field(bricks + brick("2", 200, 0, 0, "fish")),
         "the bonus brick at 200, 0, 0 shows ItemWood but pays fish"},
    };
    QLMTest::ExpectFaultsReported(cases, [](const std::string& file, const TiXmlElement& root,
                                            Problems& problems) { CheckLevel(file, root, problems); });
}

} // namespace
