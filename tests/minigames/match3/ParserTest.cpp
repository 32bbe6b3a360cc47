#include "minigames/match3/Match3Parser.h"

#include "minigames/match3/CellEntity.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3LevelFixture.h"
#include "minigames/match3/StoneEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The board as read back: '-' a hole, '0' a plain cell, 'K' the walker, 'T' the chest, a stone's
// letter on a stone, with the path letters in a second picture.
struct SBoardPicture
{
    std::vector<std::string> cells;
    std::vector<std::string> path;
};

SBoardPicture Picture(const CMatch3Field& field)
{
    SBoardPicture picture;
    for (int row = 0; row < field.GetRows(); ++row)
    {
        std::string cells, path;
        for (int column = 0; column < field.GetColumns(); ++column)
        {
            const CCellEntity* cell = field.GetCell(column, row);
            char c = cell ? '0' : '-';
            if (const CStoneEntity* stone = field.GetStone(column, row))
                c = stone->GetLetter();
            else if (field.GetWalkerStart().Is(column, row))
                c = 'K';
            else if (field.GetChestCell().Is(column, row))
                c = 'T';
            cells += c;
            path += cell && cell->m_cDirection ? cell->m_cDirection : '-';
        }
        picture.cells.push_back(cells);
        picture.path.push_back(path);
    }
    return picture;
}

class Match3ParserTest : public QLMTest::CMatch3LevelTest
{
protected:
    // Opens the only level; the board it built, or null.
    CReplaceField* OpenBoard(std::int32_t level = 0)
    {
        m_pScreen = OpenMatch3Level(level);
        return m_pScreen ? m_pScreen->GetField() : nullptr;
    }

    CMatch3Screen* m_pScreen = nullptr;
};

// Every element of the table, the stones' keys (one lock, two locks, none), the rates in order, a
// "field" whose attributes carry other names, and elements the reader does not know, at the top and
// inside a unit, which change nothing.
TEST_F(Match3ParserTest, AWholeLevelBuildsItsScreenBoardUnitsStonesWalkerChestAndPath)
{
    AddLevel("<help>Swap them</help>\n"
             "<gameplay>replace</gameplay>\n"
             "<time>90</time>\n"
             "<content>fish</content>\n"
             "<music>loud</music>\n"
             "<unit><char>w</char><texture>ItemTex</texture><rate>1</rate><shine>9</shine></unit>\n"
             "<unit><char>b</char><texture>ItemTex</texture><rate>1</rate></unit>\n"
             "<unit><char>c</char><texture>ItemTex</texture><rate>2.5</rate></unit>\n"
             "<stone><char>A</char><texture>Stone</texture><key>w</key><content>wood</content></stone>\n"
             "<stone><char>B</char><texture>Stone</texture><dkey>b</dkey></stone>\n"
             "<stone><char>C</char><texture>Stone</texture></stone>\n"
             "<field left=\"120\" top=\"80\" wide=\"4\" high=\"3\">\n"
             "<active>\nK0A-\n0B0C\nD00T\n</active>\n"
             "<path>\nD---\nD---\nRRR-\n</path>\n"
             "</field>\n");
    CReplaceField* field = OpenBoard();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(m_pScreen->GetName(), "Match3Screen");
    EXPECT_EQ(m_pScreen->m_fLayer, 15.0f);
    EXPECT_EQ(Top(), m_pScreen);
    EXPECT_EQ(field->GetName(), "ReplaceField");
    EXPECT_EQ(field->m_fLayer, 18.0f);
    EXPECT_EQ(field->m_pParent, m_pScreen);
    EXPECT_EQ(field->m_fX, 120.0f);
    EXPECT_EQ(field->m_fY, 80.0f);
    EXPECT_EQ(field->m_fLevelTime, 90.0f);
    EXPECT_EQ(field->GetContent(), "fish");

    const struct
    {
        char c;
        float rate;
    } units[] = {{'w', 1.0f}, {'b', 1.0f}, {'c', 2.5f}};
    ASSERT_EQ(field->GetUnits().size(), std::size(units));
    for (std::size_t i = 0; i < std::size(units); ++i)
    {
        EXPECT_EQ(field->GetUnits()[i].m_cChar, units[i].c);
        EXPECT_EQ(field->GetUnits()[i].m_sTexture, "ItemTex");
        EXPECT_EQ(field->GetUnits()[i].m_fRate, units[i].rate);
    }

    const struct
    {
        char c;
        char key;
        bool doubleKey;
        const char* content;
        int column, row;
        int locks; // of the chained piece on the stone; 0 for none
    } stones[] = {
        {'A', 'w', false, "wood", 2, 0, 1}, {'B', 'b', true, "", 1, 1, 2}, {'C', 0, false, "", 3, 1, 0}};
    ASSERT_EQ(field->GetStoneKinds().size(), std::size(stones));
    for (std::size_t i = 0; i < std::size(stones); ++i)
    {
        SCOPED_TRACE(stones[i].c);
        const SMatch3Stone& kind = field->GetStoneKinds()[i];
        EXPECT_EQ(kind.m_cChar, stones[i].c);
        EXPECT_EQ(kind.m_sTexture, "Stone");
        EXPECT_EQ(kind.m_cKey, stones[i].key);
        EXPECT_EQ(kind.m_bDoubleKey, stones[i].doubleKey);
        EXPECT_EQ(kind.m_sContent, stones[i].content);
        auto* locked = dynamic_cast<CLockItem*>(field->GetItem(stones[i].column, stones[i].row));
        EXPECT_EQ(locked ? locked->GetLocks() : 0, stones[i].locks);
    }

    // 'D' names no stone kind: a plain cell.
    const SBoardPicture picture = Picture(*field);
    EXPECT_EQ(picture.cells, (std::vector<std::string>{"K0A-", "0B0C", "000T"}));
    EXPECT_EQ(picture.path, (std::vector<std::string>{"D---", "D---", "RRR-"}));
    EXPECT_EQ(field->m_nLevel, 0);
    EXPECT_EQ(Log(), "");
}

// The reader acts on elements only once "gameplay" "replace" has made the board; without it the
// screen stands without one.
TEST_F(Match3ParserTest, NothingIsBuiltBeforeOrWithoutGameplayReplace)
{
    const char* const board = "<unit><char>w</char><texture>ItemTex</texture></unit>\n"
                              "<field x=\"0\" y=\"0\" columns=\"2\" rows=\"1\"><active>00</active></field>\n";
    const struct
    {
        const char* what;
        std::string body;
        std::size_t units;
        int columns;
    } cases[] = {
        {"another game", std::string("<gameplay>swap</gameplay>\n") + board, 0, -1},
        {"replace after the board", std::string(board) + "<gameplay>replace</gameplay>\n", 0, 0},
        {"replace first", std::string("<gameplay>replace</gameplay>\n") + board, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data().m_LevelLists.erase(kMatch3);
        AddLevel(c.body);
        CReplaceField* field = OpenBoard();
        ASSERT_NE(m_pScreen, nullptr);
        if (c.columns < 0)
        {
            EXPECT_EQ(field, nullptr);
        }
        else
        {
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetUnits().size(), c.units);
            EXPECT_EQ(field->GetColumns(), c.columns);
        }
        m_pScreen->Kill();
        m_Session.Step();
    }
}

// A board text shorter than rows x columns lays what it has and leaves the rest as holes (read
// past its end before); a size the text could never describe is cut; a second "field" would
// orphan the first one's cells and is skipped. Each is logged.
TEST_F(Match3ParserTest, BoardTextsAndSizesThatDoNotFitAreBoundedAndLogged)
{
    const struct
    {
        const char* what;
        const char* field;
        std::vector<std::string> cells;
        std::vector<std::string> path;
        const char* logged;
    } cases[] = {
        {"short texts",
         "<field x=\"0\" y=\"0\" columns=\"3\" rows=\"2\"><active>K0T0</active><path>R</path></field>",
         {"K0T", "0--"},
         {"R--", "---"},
         "has 4 of its 6 places"},
        {"a size past the text's limit",
         "<field x=\"0\" y=\"0\" columns=\"3000000000\" rows=\"100000\"><active>0</active></field>",
         {},
         {},
         "cut to 511 x 1"},
        {"too many rows for the columns",
         "<field x=\"0\" y=\"0\" columns=\"100\" rows=\"100\"><active>0</active></field>",
         {},
         {},
         "cut to 100 x 5"},
        {"fewer than four attributes",
         "<field x=\"5\" y=\"5\" columns=\"3\"><active>000</active></field>",
         {},
         {},
         ""},
        {"a second field",
         "<field x=\"0\" y=\"0\" columns=\"2\" rows=\"1\"><active>0K</active></field>\n"
         "<field x=\"0\" y=\"0\" columns=\"1\" rows=\"1\"><active>0</active></field>",
         {"0K"},
         {"--"},
         "second \"field\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data().m_LevelLists.erase(kMatch3);
        AddLevel(std::string("<gameplay>replace</gameplay>\n") + c.field + "\n");
        const std::string logBefore = Log();
        CReplaceField* field = OpenBoard();
        ASSERT_NE(field, nullptr);
        if (!c.cells.empty())
        {
            const SBoardPicture picture = Picture(*field);
            EXPECT_EQ(picture.cells, c.cells);
            EXPECT_EQ(picture.path, c.path);
        }
        else
        {
            EXPECT_LE(field->GetColumns() * field->GetRows(), 511);
        }
        const std::string logged = Log().substr(logBefore.size());
        if (*c.logged)
        {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        }
        m_pScreen->Kill();
        m_Session.Step();
    }
}

// Only a level the list has opens; its number goes to the board.
TEST_F(Match3ParserTest, OpeningALevelSetsItsNumberAndALevelTheListLacksOpensNothing)
{
    for (int i = 0; i < 3; ++i)
        AddLevel("<gameplay>replace</gameplay>\n");
    CReplaceField* field = OpenBoard(2);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_nLevel, 2);
    const std::size_t stack = Manager().GetScreenStack().size();
    for (const std::int32_t level : {3, -1})
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(OpenMatch3Level(level), nullptr);
        EXPECT_EQ(Manager().GetScreenStack().size(), stack);
    }
}

// The twelve levels the game ships all read whole: a board with cells, pieces to grow and the
// reader's log silent.
TEST_F(Match3ParserTest, EveryShippedLevelReadsIntoABoard)
{
    const std::string data = VELMORIN_DATA_DIR;
    ASSERT_TRUE(Data().LoadLevelList(data + "/Location/replace.xml", kMatch3));
    auto& list = Data().m_LevelLists[kMatch3];
    ASSERT_EQ(list.size(), 12u);
    for (SLevelEntry& entry : list)
    {
        std::string path = entry.m_sPath.substr(std::string("data\\").size());
        std::replace(path.begin(), path.end(), '\\', '/');
        entry.m_sPath = data + "/" + path;
    }
    for (std::int32_t level = 0; level < 12; ++level)
    {
        SCOPED_TRACE(list[static_cast<std::size_t>(level)].m_sPath);
        CReplaceField* field = OpenBoard(level);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->m_nLevel, level);
        EXPECT_GE(field->GetUnits().size(), 5u);
        int cells = 0;
        for (int row = 0; row < field->GetRows(); ++row)
            for (int column = 0; column < field->GetColumns(); ++column)
                cells += field->GetCell(column, row) ? 1 : 0;
        EXPECT_GT(cells, 0);
        EXPECT_GT(field->m_fLevelTime, 0.0f);
        m_pScreen->Kill();
        m_Session.Step();
    }
    // The pieces' art is not in the test's script; only the reader's own lines count.
    EXPECT_EQ(Log().find("match-three"), std::string::npos) << Log();
}

} // namespace
