/*
 * Feeds small hand-written documents to the loaders and checks what they keep, what they drop and
 * what a failed load leaves behind; then it tries the static helpers for colours, characters, the
 * engine and sprite outlines. The loading tests write a file, load it into the fixture's manager
 * and read the lists back. Name and level lists are replaced by a load, and a failed one leaves
 * them empty. The outline tests draw a sprite in a new scene on the headless core and compare the
 * recorded lines, order included.
 */
#include "gamedata/GameDataManager.h"

#include "framework/app/Engine.h"
#include "framework/xml/OddXmlDocuments.h"
#include "gamedata/DataFileFixture.h"
#include "kit/Sprite.h"
#include "platform/HeadlessCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;
using QLMFramework::SLevelEntry;
using Names = std::vector<std::string>;

class GameDataLoadingTest : public QLMTest::CDataFileTest
{
protected:
    // A registry with n levels, numbered from 1 in their paths and places.
    std::string WriteRegistry(const std::string& name, int n)
    {
        // Level 12, for example, gets L12.xml, x 120 and y 12.5. Loaded entries count from 0, so
        // it is found at index 11.
        std::string body = "<Location>";
        for (int i = 1; i <= n; ++i)
            body += "<level><path>data\\Location\\L" + std::to_string(i) + ".xml</path><x>" +
                    std::to_string(10 * i) + "</x><y>" + std::to_string(i) + ".5</y></level>";
        return Write(name, body + "</Location>");
    }

    GameDataManager m_Data;
};

TEST_F(GameDataLoadingTest, NameListTakesManAndWomanChildrenOnly)
{
    // Element names are matched by case, so Woman is skipped like child. The empty man element
    // adds no blank name, and the order of the file is kept.
    ASSERT_TRUE(
        m_Data.LoadHumanNames(Write("name.xml", "<Name><!-- list --><man>Ugor</man><Woman>Skipped</Woman>"
                                                "<woman>Suna</woman><child>Nobody</child><man/>"
                                                "<man>Tharn</man></Name>")));
    EXPECT_EQ(m_Data.m_ManNames, (Names{"Ugor", "Tharn"}));
    EXPECT_EQ(m_Data.m_WomanNames, (Names{"Suna"}));
}

TEST_F(GameDataLoadingTest, NameListIsReplacedAndAnUnreadableOneLeavesItEmpty)
{
    ASSERT_TRUE(m_Data.LoadHumanNames(Write("a.xml", "<Name><man>Ugor</man><woman>Suna</woman></Name>")));
    // The second file has no man at all, so an empty man list proves that both lists are cleared,
    // not only the one being filled.
    ASSERT_TRUE(m_Data.LoadHumanNames(Write("b.xml", "<Name><woman>Mira</woman></Name>")));
    EXPECT_TRUE(m_Data.m_ManNames.empty());
    EXPECT_EQ(m_Data.m_WomanNames, (Names{"Mira"}));

    const std::string unreadable[] = {Path("absent.xml"), Write("bad.xml", "<Name><man>Ugor</woman></Name>")};
    for (const std::string& path : unreadable)
    {
        // Filled again before each failing load; otherwise the lists would be empty already and
        // the check would prove nothing.
        ASSERT_TRUE(m_Data.LoadHumanNames(Write("c.xml", "<Name><man>Ugor</man><woman>Suna</woman></Name>")));
        EXPECT_FALSE(m_Data.LoadHumanNames(path)) << path;
        EXPECT_TRUE(m_Data.m_ManNames.empty()) << path;
        EXPECT_TRUE(m_Data.m_WomanNames.empty()) << path;
    }
    EXPECT_NE(CoreLog().find("Can't load XML file"), std::string::npos);

    // A well-formed document under another root still loads as true, but nothing is taken from it.
    ASSERT_TRUE(m_Data.LoadHumanNames(Write("d.xml", "<Names><man>Ugor</man></Names>")));
    EXPECT_TRUE(m_Data.m_ManNames.empty());
}

TEST_F(GameDataLoadingTest, LevelsRunFromTheFirstLevelElementWhateverTheirNames)
{
    // The intro before the first level is passed over. From there on each sibling is an entry,
    // even bonus, so the indexes are 0 for a.xml, 1 for bonus and 2 for b.xml.
    ASSERT_TRUE(
        m_Data.LoadLevelList(Write("r.xml", "<Any><intro><path>no</path></intro>"
                                            "<level><path>data\\Location\\a.xml</path><x>120</x><y>45.5</y>"
                                            "</level><bonus><x>7</x></bonus><level><path>b.xml</path>"
                                            "</level></Any>"),
                             61));
    ASSERT_EQ(m_Data.GetLevelCount(61), 3);
    const SLevelEntry* first = m_Data.GetLevelEntry(61, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_sPath, "data\\Location\\a.xml");
    EXPECT_FLOAT_EQ(first->m_fX, 120.0f);
    EXPECT_FLOAT_EQ(first->m_fY, 45.5f);
    EXPECT_EQ(m_Data.GetLevelEntry(61, 1)->m_sPath, "");
    EXPECT_FLOAT_EQ(m_Data.GetLevelEntry(61, 1)->m_fX, 7.0f);
    EXPECT_FLOAT_EQ(m_Data.GetLevelEntry(61, 1)->m_fY, 0.0f);
    EXPECT_EQ(m_Data.GetLevelEntry(61, 2)->m_sPath, "b.xml");
}

TEST_F(GameDataLoadingTest, LevelCountIsOneWithoutAListAndZeroForAMissingRegistry)
{
    ASSERT_TRUE(m_Data.LoadLevelList(WriteRegistry("replace.xml", 12), 61));
    // A failed load still records an empty list. That is the difference between 0 levels for 690
    // and 640 and 1 for 63 and 660, which were not loaded. A readable registry without levels
    // loads as true and gives 0.
    EXPECT_FALSE(m_Data.LoadLevelList(Path("absent.xml"), 690));
    EXPECT_FALSE(m_Data.LoadLevelList(Write("bad.xml", "<Location><level></Location>"), 640));
    ASSERT_TRUE(m_Data.LoadLevelList(Write("empty.xml", "<Location><other/></Location>"), 62));

    struct SCase
    {
        std::int32_t miniGame;
        int count;
    } const cases[] = {{61, 12}, {63, 1}, {660, 1}, {690, 0}, {640, 0}, {62, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(m_Data.GetLevelCount(c.miniGame), c.count) << c.miniGame;
}

TEST_F(GameDataLoadingTest, LevelEntryExistsOnlyBelowTheCount)
{
    ASSERT_TRUE(m_Data.LoadLevelList(WriteRegistry("replace.xml", 12), 61));
    ASSERT_NE(m_Data.GetLevelEntry(61, 11), nullptr);
    EXPECT_EQ(m_Data.GetLevelEntry(61, 11)->m_sPath, "data\\Location\\L12.xml");
    EXPECT_FLOAT_EQ(m_Data.GetLevelEntry(61, 11)->m_fX, 120.0f);
    EXPECT_FLOAT_EQ(m_Data.GetLevelEntry(61, 11)->m_fY, 12.5f);
    EXPECT_EQ(m_Data.GetLevelEntry(61, 12), nullptr);
    // An index of -1 turned unsigned arrives as 0xFFFFFFFF and must give null too.
    EXPECT_EQ(m_Data.GetLevelEntry(61, 0xFFFFFFFFu), nullptr);
    // Mini-game 63 counts one level without a list but has no entry for it, so a count of 1 does
    // not promise an entry.
    EXPECT_EQ(m_Data.GetLevelEntry(63, 0), nullptr);
}

TEST_F(GameDataLoadingTest, LoadingARegistryAgainReplacesItsList)
{
    ASSERT_TRUE(m_Data.LoadLevelList(WriteRegistry("a.xml", 12), 690));
    ASSERT_TRUE(m_Data.LoadLevelList(WriteRegistry("b.xml", 2), 690));
    EXPECT_EQ(m_Data.GetLevelCount(690), 2);
    EXPECT_FALSE(m_Data.LoadLevelList(Path("absent.xml"), 690));
    EXPECT_EQ(m_Data.GetLevelCount(690), 0);
}

// Every kind of list start-up reads, from a folder of the file's name and from short or odd
// documents: nothing is read and nothing crashes.
TEST_F(GameDataLoadingTest, ListsThatAreFoldersOrOddDocumentsGiveNothing)
{
    // One loader with the question whether its lists are empty. Both work on the fixture's one
    // manager, but each question looks only at its own loader's lists.
    struct SReader
    {
        const char* what;
        std::function<bool(const std::string&)> load;
        std::function<bool()> isEmpty;
    };
    const SReader readers[] = {
        {"names", [this](const std::string& path) { return m_Data.LoadHumanNames(path); },
         [this] { return m_Data.m_ManNames.empty() && m_Data.m_WomanNames.empty(); }},
        {"levels", [this](const std::string& path) { return m_Data.LoadLevelList(path, 61); },
         [this] { return m_Data.GetLevelCount(61) == 0; }},
        {"object descriptions", [this](const std::string& path) { return m_Data.LoadObjectPrototypes(path); },
         [this] { return m_Data.m_Prototypes.empty(); }},
        {"dresses", [this](const std::string& path) { return m_Data.LoadDressCodes(true, path); },
         [this] {
             return m_Data.m_ManDresses.empty() && m_Data.m_ManHairs.empty() &&
                    m_Data.m_ManBodyColors.empty();
         }},
    };
    std::filesystem::create_directories(Path("folder.xml/inside"));
    for (const SReader& reader : readers)
    {
        // Starts the log anew so that the message found below belongs to this reader.
        RestartLog();
        EXPECT_FALSE(reader.load(Path("folder.xml"))) << reader.what;
        // For levels this also needs the failed load to be recorded, since a mini-game without a
        // list counts 1.
        EXPECT_TRUE(reader.isEmpty()) << reader.what;
        EXPECT_NE(CoreLog().find("XML file (" + Path("folder.xml") + ")"), std::string::npos)
            << reader.what << ": " << CoreLog();
        for (const std::string& text : QLMTest::OddXmlDocuments())
        {
            // The result is left unchecked: a readable document with nothing of use may load as
            // true.
            reader.load(Write("odd.xml", text));
            EXPECT_TRUE(reader.isEmpty()) << reader.what << ": " << text;
        }
    }
}

// Kinds 54, 55, 57 and 500 have colours of their own; the other codes tried, -1 included, share
// 0xFF00FF99. The top byte is alpha, so 0x2F000000 is a mostly transparent black.
TEST(GameDataLookupTest, KindColoursMarkTerrainCells)
{
    struct SCase
    {
        std::int32_t kind;
        std::uint32_t color;
    } const cases[] = {
        {54, 0xFFFF0000}, {55, 0xFF99BB33}, {57, 0xFF0000FF}, {500, 0x2F000000},
        {0, 0xFF00FF99},  {53, 0xFF00FF99}, {59, 0xFF00FF99}, {-1, 0xFF00FF99},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GameDataManager::GetKindColor(c.kind), c.color) << c.kind;
}

TEST(GameDataLookupTest, OnlyAsciiDigitsAndLettersAreAlphanumeric)
{
    for (const char c : std::string("09AZaz5Mq"))
        EXPECT_TRUE(GameDataManager::IsAlphanumeric(c)) << c;
    // The ASCII neighbours of the three ranges are here: / and : around the digits, @ and [ around
    // the capitals, ` and { around the small letters. Bytes from 0x80 up must fail whether char is
    // signed or not.
    for (const char c : std::string("_ /:@[`{-.\t\x7F\x80\xC4\xE9\xFF"))
        EXPECT_FALSE(GameDataManager::IsAlphanumeric(c)) << static_cast<int>(static_cast<unsigned char>(c));
    // Tested apart because a string built from a literal ends at the first zero byte.
    EXPECT_FALSE(GameDataManager::IsAlphanumeric('\0'));
}

TEST(GameDataLookupTest, EngineIsTheRunningOne)
{
    EXPECT_EQ(GameDataManager::GetEngine(), nullptr);
    {
        // The engine lives only within this block, so its destructor has run before the last
        // check.
        const QLMFramework::CEngine engine;
        EXPECT_EQ(GameDataManager::GetEngine(), &engine);
    }
    EXPECT_EQ(GameDataManager::GetEngine(), nullptr);
}

// Outlines sprites of small PNG textures on the headless core and reads the lines back.
class SpriteOutlineTest : public QLMTest::CDataFileTest
{
protected:
    struct SPoint
    {
        float x, y;
        bool operator==(const SPoint&) const = default;
    };

    // A w x h texture of the given ARGB texels, top row first.
    HTEXTURE Texture(int w, int h, const std::vector<std::uint32_t>& texels)
    {
        // The counter gives each texture a file of its own, t1.png, t2.png and so on. The caller
        // has to pass w * h texels.
        const std::string path = Path("t" + std::to_string(++m_nTextures) + ".png");
        QLMTest::WritePng(path, w, h, texels.data());
        return m_pCore->Texture_Load(path);
    }

    // The start points of the outline's lines, in drawing order; each line is one pixel long.
    std::vector<SPoint> Outline(const QLMFramework::CSprite& sprite, float x, float y, float hscale,
                                std::uint32_t color = 0xFFFFFFFF)
    {
        // A new scene for each outline keeps the lines of an earlier one out of the list.
        m_pCore->Gfx_BeginScene();
        GameDataManager::DrawSpriteOutline(sprite, x, y, hscale, color);
        std::vector<SPoint> starts;
        for (const QLMPlatform::SDrawCall& call : m_pCore->GetDrawCalls())
        {
            EXPECT_EQ(call.kind, QLMPlatform::SDrawCall::LINE);
            EXPECT_FLOAT_EQ(call.x2 - call.x1, 1.0f);
            EXPECT_FLOAT_EQ(call.y2 - call.y1, 1.0f);
            EXPECT_FLOAT_EQ(call.z, 0.5f);
            EXPECT_EQ(call.color, color);
            starts.push_back({call.x1, call.y1});
        }
        return starts;
    }

    int m_nTextures = 0;
};

TEST_F(SpriteOutlineTest, OpaqueSingleTexelGivesFourPointsAroundTheHotSpot)
{
    QLMFramework::CSprite sprite(Texture(1, 1, {0xFF112233}), 0, 0, 1, 1);
    // The points of a texel come in the order right, left, above, below.
    EXPECT_EQ(Outline(sprite, 10, 20, 1.0f, 0x9BFFFFFF),
              (std::vector<SPoint>{{11, 20}, {9, 20}, {10, 19}, {10, 21}}));
    // The hot spot is taken off the position: (10, 20) less (3, 4) puts the texel at (7, 16), with
    // its four points around that.
    sprite.SetHotSpot(3, 4);
    EXPECT_EQ(Outline(sprite, 10, 20, 1.0f), (std::vector<SPoint>{{8, 16}, {6, 16}, {7, 15}, {7, 17}}));
}

TEST_F(SpriteOutlineTest, AlphaAboveOneHundredIsOpaqueBelowIsAGapAndOneHundredIsNeither)
{
    // 0x65 is 101, 0x64 is 100 and 0x63 is 99. A texel of 100 gets no outline itself and also
    // stops its neighbour from drawing on that side, so the third case lacks (1, 0). In the last
    // case the two opaque texels have three points each, as the side they share gives none. Places
    // beyond the sprite count as gaps.
    struct SCase
    {
        std::uint32_t left, right;
        std::vector<SPoint> starts;
    } const cases[] = {
        {0x65FFFFFF, 0x00FFFFFF, {{1, 0}, {-1, 0}, {0, -1}, {0, 1}}},
        {0x64FFFFFF, 0x00FFFFFF, {}},
        {0xFF000000, 0x64000000, {{-1, 0}, {0, -1}, {0, 1}}},
        {0xFF000000, 0x63000000, {{1, 0}, {-1, 0}, {0, -1}, {0, 1}}},
        {0xFF000000, 0xFF000000, {{-1, 0}, {0, -1}, {0, 1}, {2, 0}, {1, -1}, {1, 1}}},
    };
    for (const SCase& c : cases)
    {
        const QLMFramework::CSprite sprite(Texture(2, 1, {c.left, c.right}), 0, 0, 2, 1);
        EXPECT_EQ(Outline(sprite, 0, 0, 1.0f), c.starts) << std::hex << c.left << " " << c.right;
    }
}

TEST_F(SpriteOutlineTest, OnlyTheSpritesTextureRectangleCounts)
{
    // Opaque texels at (2, 1) and (3, 1) of a 4 x 2 texture; the sprite shows only (2, 1).
    const HTEXTURE texture = Texture(4, 2, {0, 0, 0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF});
    // Texel (3, 1) is opaque but lies outside the rectangle, so it counts as a gap and the point
    // at (101, 100) is drawn. Positions are counted from the rectangle's corner, not the
    // texture's.
    const QLMFramework::CSprite sprite(texture, 2, 1, 1, 1);
    EXPECT_EQ(Outline(sprite, 100, 100, 1.0f),
              (std::vector<SPoint>{{101, 100}, {99, 100}, {100, 99}, {100, 101}}));
}

TEST_F(SpriteOutlineTest, NegativeScaleMirrorsTheOutlineWithTheSprite)
{
    // The opaque texel is the left one of two; the hot spot at the sprite's left edge.
    const QLMFramework::CSprite sprite(Texture(2, 1, {0xFFFFFFFF, 0}), 0, 0, 2, 1);
    EXPECT_EQ(Outline(sprite, 50, 50, 1.0f), (std::vector<SPoint>{{51, 50}, {49, 50}, {50, 49}, {50, 51}}));
    // Only the sign of the scale matters here: -0.5 turns the right point from 51 to 49 and keeps
    // it a whole pixel away from 50.
    EXPECT_EQ(Outline(sprite, 50, 50, -0.5f), (std::vector<SPoint>{{49, 50}, {51, 50}, {50, 49}, {50, 51}}));
}

TEST_F(SpriteOutlineTest, SpritesWithoutTexelsDrawNothing)
{
    const QLMFramework::CSprite untextured(0, 0, 0, 8, 8);
    EXPECT_TRUE(Outline(untextured, 0, 0, 1.0f).empty());
    // The rectangle starts past the 1 by 1 texture and is far larger than it; the outline has to
    // be cut to the texels that exist, which are none here.
    const QLMFramework::CSprite beyond(Texture(1, 1, {0xFFFFFFFF}), 5, 5, 1e9f, 1e9f);
    EXPECT_TRUE(Outline(beyond, 0, 0, 1.0f).empty());
}

} // namespace
