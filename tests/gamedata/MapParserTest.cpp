#include "gamedata/MapParser.h"

#include "gamedata/DataFileFixture.h"
#include "gamedata/GameDataManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;
using QLMFramework::SUniqueObject;

class MapParserTest : public QLMTest::CDataFileTest
{
protected:
    // Loads one description file holding the given units into the manager.
    bool Load(const std::string& units, const std::string& name = "map.xml")
    {
        return m_Data.LoadObjectPrototypes(Write(name, "<Map>" + units + "</Map>"));
    }
    // The only prototype a one-unit file gave.
    const SUniqueObject& Only()
    {
        EXPECT_EQ(m_Data.m_Prototypes.size(), 1u);
        static const SUniqueObject none;
        return m_Data.m_Prototypes.empty() ? none : *m_Data.m_Prototypes.front();
    }

    GameDataManager m_Data;
};

TEST_F(MapParserTest, UnitWithOnlyIdAndTypeKeepsTheDefaults)
{
    ASSERT_TRUE(Load("<unit><id>7</id><type>WELL</type></unit>"));
    const SUniqueObject& object = Only();
    EXPECT_EQ(object.m_nId, 7);
    EXPECT_EQ(object.m_nKind, 28);
    EXPECT_TRUE(object.m_sTexture.empty());
    EXPECT_EQ(object.m_nResGroup, -1);
    EXPECT_FLOAT_EQ(object.m_fMaxBuild, 1.0f);
    EXPECT_EQ(object.m_nCurrStateBuild, 0);
    EXPECT_EQ(object.m_nMaxStateBuild, 2);
    EXPECT_TRUE(object.m_Field.empty());
    EXPECT_FALSE(object.HasTextureRect());
    EXPECT_FLOAT_EQ(object.FindAnchorCell().x, 0.0f);
    EXPECT_FLOAT_EQ(object.FindAnchorCell().y, 0.0f);
}

TEST_F(MapParserTest, FootprintTextIsAPictureReadColumnByColumn)
{
    struct SCase
    {
        const char* field;
    } const cases[] = {
        {"<field width=\"3\" height=\"2\">0X0GGT</field>"},
        {"<field width=\"3\" height=\"2\">0X0\nGGT</field>"},
        {"<field a=\"3\" b=\"2\">0X0\r\nGGT\n</field>"},
    };
    for (const SCase& c : cases)
    {
        GameDataManager data;
        ASSERT_TRUE(data.LoadObjectPrototypes(
            Write("field.xml", std::string("<Map><unit><id>1</id>") + c.field + "</unit></Map>")));
        ASSERT_EQ(data.m_Prototypes.size(), 1u);
        const SUniqueObject& object = *data.m_Prototypes.front();
        EXPECT_EQ(object.m_Field, (std::vector<std::string>{"0G", "XG", "0T"})) << c.field;
        EXPECT_EQ(object.m_nFieldRows, 3u);
        EXPECT_EQ(object.m_nFieldRowLength, 2u);
        EXPECT_FLOAT_EQ(object.FindAnchorCell().x, 1.0f);
        EXPECT_FLOAT_EQ(object.FindAnchorCell().y, 0.0f);
    }
    EXPECT_EQ(CoreLog(), "");
}

TEST_F(MapParserTest, NumbersAreReadAsTheirElementsSay)
{
    using Getter = std::function<double(const SUniqueObject&)>;
    struct SCase
    {
        const char* element;
        const char* text;
        Getter get;
        double expected;
    } const cases[] = {
        {"id", " 42x", [](const SUniqueObject& o) { return o.m_nId; }, 42},
        {"hot_x", "12.7", [](const SUniqueObject& o) { return o.m_fHotX; }, 12},
        {"hot_y", "-3.9", [](const SUniqueObject& o) { return o.m_fHotY; }, -3},
        {"res_group", "4.8", [](const SUniqueObject& o) { return o.m_nResGroup; }, 4},
        {"curr_state_build", "1", [](const SUniqueObject& o) { return o.m_nCurrStateBuild; }, 1},
        {"max_state_build", "3", [](const SUniqueObject& o) { return o.m_nMaxStateBuild; }, 3},
        {"offProgressBuild_x", "7.5", [](const SUniqueObject& o) { return o.m_fOffProgressBuildX; }, 7},
        {"offProgressBuild_y", "-140", [](const SUniqueObject& o) { return o.m_fOffProgressBuildY; }, -140},
        {"wood", "2.7", [](const SUniqueObject& o) { return o.m_Resources.GetWood(); }, 2},
        {"stones", "-2.7", [](const SUniqueObject& o) { return o.m_Resources.GetStones(); }, -2},
        {"skines", "5abc", [](const SUniqueObject& o) { return o.m_Resources.GetSkins(); }, 5},
        {"wood", "abc", [](const SUniqueObject& o) { return o.m_Resources.GetWood(); }, 0},
        {"wood", "1e30", [](const SUniqueObject& o) { return o.m_Resources.GetWood(); }, 2147483647},
        {"bananas", "2.7", [](const SUniqueObject& o) { return o.m_Resources.GetBananas(); }, 2.7f},
        {"coco", "0.25", [](const SUniqueObject& o) { return o.m_Resources.GetCoco(); }, 0.25},
        {"eggs", "12", [](const SUniqueObject& o) { return o.m_Resources.GetEggs(); }, 12},
        {"fish", "3.5", [](const SUniqueObject& o) { return o.m_Resources.GetFish(); }, 3.5},
        {"bake", "60", [](const SUniqueObject& o) { return o.m_Resources.GetBake(); }, 60},
        {"wood_build", "3.9", [](const SUniqueObject& o) { return o.m_BuildCost.GetWood(); }, 3},
        {"stones_build", "15", [](const SUniqueObject& o) { return o.m_BuildCost.GetStones(); }, 15},
        {"skines_build", "2.2", [](const SUniqueObject& o) { return o.m_BuildCost.GetSkins(); }, 2},
        {"max_build", "0.75", [](const SUniqueObject& o) { return o.m_fMaxBuild; }, 0.75},
        {"texture", "Hut_1", [](const SUniqueObject& o) { return o.m_sTexture == "Hut_1"; }, 1},
    };
    for (const SCase& c : cases)
    {
        GameDataManager data;
        const std::string element = std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
        ASSERT_TRUE(
            data.LoadObjectPrototypes(Write("n.xml", "<Map><unit><id>1</id>" + element + "</unit></Map>")));
        ASSERT_EQ(data.m_Prototypes.size(), 1u);
        EXPECT_DOUBLE_EQ(c.get(*data.m_Prototypes.front()), c.expected) << element;
    }
}

TEST_F(MapParserTest, TextureRectangleIsReadFromItsFourElements)
{
    ASSERT_TRUE(
        Load("<unit><id>1</id><texture_rect><x>10</x><y>20.5</y><width>100</width><height>140</height>"
             "</texture_rect><x>99</x></unit>"));
    const SUniqueObject& object = Only();
    EXPECT_TRUE(object.HasTextureRect());
    EXPECT_FLOAT_EQ(object.m_TextureRect.x1, 10.0f);
    EXPECT_FLOAT_EQ(object.m_TextureRect.y1, 20.5f);
    EXPECT_FLOAT_EQ(object.m_TextureRect.x2, 100.0f);
    EXPECT_FLOAT_EQ(object.m_TextureRect.y2, 140.0f);

    GameDataManager zero;
    ASSERT_TRUE(zero.LoadObjectPrototypes(Write(
        "zero.xml", "<Map><unit><id>2</id><texture_rect><x>0</x><y>0</y><width>0</width><height>0</height>"
                    "</texture_rect></unit></Map>")));
    EXPECT_FALSE(zero.m_Prototypes.front()->HasTextureRect());
}

TEST_F(MapParserTest, AnElementGivenTwiceKeepsItsLastValue)
{
    ASSERT_TRUE(Load("<unit><id>1</id><wood>3</wood><bananas>2.5</bananas><type>WELL</type><wood>5</wood>"
                     "<bananas>0.1</bananas><type>NO_SUCH_KIND</type></unit>"));
    const SUniqueObject& object = Only();
    EXPECT_EQ(object.m_Resources.GetWood(), 5);
    EXPECT_FLOAT_EQ(object.m_Resources.GetBananas(), 0.1f);
    EXPECT_EQ(object.m_nKind, 500);
}

TEST_F(MapParserTest, UnitsAreFoundAtAnyDepthAndReadTheirElementsAtAnyDepth)
{
    ASSERT_TRUE(
        Load("<group><unit note=\"ignored\"><id>1</id><part><type>OVEN</type><deeper><wood>4</wood></deeper>"
             "</part></unit></group><unit><id>2</id></unit>"));
    ASSERT_EQ(m_Data.m_Prototypes.size(), 2u);
    EXPECT_EQ(m_Data.m_Prototypes[0]->m_nId, 1);
    EXPECT_EQ(m_Data.m_Prototypes[0]->m_nKind, 46);
    EXPECT_EQ(m_Data.m_Prototypes[0]->m_Resources.GetWood(), 4);
    EXPECT_EQ(m_Data.m_Prototypes[1]->m_nId, 2);
}

TEST_F(MapParserTest, UnitInsideAUnitIsNoPrototypeOfItsOwn)
{
    ASSERT_TRUE(Load("<unit><id>1</id><type>WELL</type><unit><id>9</id><wood>3</wood></unit></unit>"));
    const SUniqueObject& object = Only();
    EXPECT_EQ(object.m_nId, 9);
    EXPECT_EQ(object.m_nKind, 28);
    EXPECT_EQ(object.m_Resources.GetWood(), 3);
}

TEST_F(MapParserTest, FilesAppendAndLookupsFindTheFirstMatch)
{
    ASSERT_TRUE(Load("<unit><id>5</id><type>HUT_1</type><texture>first</texture></unit>", "a.xml"));
    ASSERT_TRUE(
        Load("<unit><id>5</id><type>HUT_2</type></unit><unit><id>6</id><type>HUT_1</type></unit>", "b.xml"));
    ASSERT_EQ(m_Data.m_Prototypes.size(), 3u);
    ASSERT_NE(m_Data.GetPrototypeById(5), nullptr);
    EXPECT_EQ(m_Data.GetPrototypeById(5)->m_sTexture, "first");
    EXPECT_EQ(m_Data.GetPrototypeById(5), m_Data.m_Prototypes[0].get());
    EXPECT_EQ(m_Data.GetPrototypeByKind(9), m_Data.m_Prototypes[0].get());
    EXPECT_EQ(m_Data.GetPrototypeByKind(12), m_Data.m_Prototypes[1].get());
    EXPECT_EQ(m_Data.GetPrototypeById(6), m_Data.m_Prototypes[2].get());
    EXPECT_EQ(m_Data.GetPrototypeById(7), nullptr);
    EXPECT_EQ(m_Data.GetPrototypeByKind(28), nullptr);
}

TEST_F(MapParserTest, MalformedFileKeepsCompletedUnitsAndDropsTheCutOffOne)
{
    EXPECT_FALSE(Load("<unit><id>1</id></unit><unit><id>2</id><type>WELL</wood></unit>"));
    ASSERT_EQ(m_Data.m_Prototypes.size(), 1u);
    EXPECT_EQ(m_Data.m_Prototypes.front()->m_nId, 1);
    EXPECT_NE(CoreLog().find("XML Error"), std::string::npos);
}

TEST_F(MapParserTest, MissingFileAddsNothing)
{
    EXPECT_FALSE(m_Data.LoadObjectPrototypes(Path("absent.xml")));
    EXPECT_TRUE(m_Data.m_Prototypes.empty());
    EXPECT_NE(CoreLog().find("Can't open XML file"), std::string::npos);
}

TEST_F(MapParserTest, UnitWithoutIdIsDroppedAndLogged)
{
    ASSERT_TRUE(Load("<unit><type>WELL</type></unit><unit><id>0</id><type>OVEN</type></unit>"));
    ASSERT_EQ(m_Data.m_Prototypes.size(), 1u);
    EXPECT_EQ(m_Data.m_Prototypes.front()->m_nKind, 46);
    EXPECT_NE(CoreLog().find("without an \"id\""), std::string::npos);
}

TEST_F(MapParserTest, FootprintSizesAndTextsThatDoNotMatchNeverReadPastTheText)
{
    struct SCase
    {
        const char* field;
        std::vector<std::string> rows;
        std::uint32_t rowCount, rowLength;
        bool logged;
    } const cases[] = {
        {"<field width=\"2\" height=\"2\">XG</field>", {"X-", "G-"}, 2, 2, true},
        {"<field width=\"2\" height=\"1\">XGTTT</field>", {"X", "G"}, 2, 1, true},
        {"<field width=\"2\">XG</field>", {"", ""}, 2, 0, true},
        {"<field>XG</field>", {}, 0, 0, true},
        {"<field width=\"-3\" height=\"2\">XG</field>", {}, 0, 2, true},
        {"<field width=\"2.9\" height=\"1.2\">XG</field>", {"X", "G"}, 2, 1, false},
        {"<field width=\"30\" height=\"30\">X</field>", {}, 0, 0, true},
        {"<field width=\"100000\" height=\"100000\">X</field>", {}, 0, 0, true},
    };
    for (const SCase& c : cases)
    {
        RestartLog();
        GameDataManager data;
        ASSERT_TRUE(data.LoadObjectPrototypes(
            Write("f.xml", std::string("<Map><unit><id>1</id>") + c.field + "</unit></Map>")));
        ASSERT_EQ(data.m_Prototypes.size(), 1u);
        const SUniqueObject& object = *data.m_Prototypes.front();
        EXPECT_EQ(object.m_Field, c.rows) << c.field;
        EXPECT_EQ(object.m_nFieldRows, c.rowCount) << c.field;
        EXPECT_EQ(object.m_nFieldRowLength, c.rowLength) << c.field;
        EXPECT_EQ(CoreLog().empty(), !c.logged) << c.field;
    }
}

TEST_F(MapParserTest, ConstructionLimitsThatWouldStallABuildingAreRefused)
{
    struct SCase
    {
        const char* elements;
        float maxBuild;
        int currState, maxState;
        bool refused;
    } const cases[] = {
        {"<max_build>0</max_build>", 1.0f, 0, 2, true},
        {"<max_build>-1</max_build>", 1.0f, 0, 2, true},
        {"<max_build>none</max_build>", 1.0f, 0, 2, true},
        {"<max_build>0.5</max_build><max_build>0</max_build>", 0.5f, 0, 2, true},
        {"<max_state_build>0</max_state_build>", 1.0f, 0, 2, true},
        {"<max_state_build>1</max_state_build>", 1.0f, 0, 1, false},
        {"<curr_state_build>-1</curr_state_build>", 1.0f, 0, 2, true},
        {"<curr_state_build>1</curr_state_build><max_build>0.01</max_build>", 0.01f, 1, 2, false},
    };
    for (const SCase& c : cases)
    {
        RestartLog();
        GameDataManager data;
        ASSERT_TRUE(data.LoadObjectPrototypes(
            Write("l.xml", std::string("<Map><unit><id>1</id>") + c.elements + "</unit></Map>")));
        ASSERT_EQ(data.m_Prototypes.size(), 1u);
        const SUniqueObject& object = *data.m_Prototypes.front();
        EXPECT_FLOAT_EQ(object.m_fMaxBuild, c.maxBuild) << c.elements;
        EXPECT_EQ(object.m_nCurrStateBuild, c.currState) << c.elements;
        EXPECT_EQ(object.m_nMaxStateBuild, c.maxState) << c.elements;
        EXPECT_EQ(CoreLog().empty(), !c.refused) << c.elements;
    }
}

} // namespace
