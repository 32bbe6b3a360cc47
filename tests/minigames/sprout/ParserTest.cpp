#include "minigames/sprout/SproutParser.h"

#include "framework/xml/XMLParser.h"
#include "minigames/sprout/SproutLevelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace QLMFramework;
using P = CPieceEntity;

// The level reader filling a game screen straight, without the scramble that opening a level adds.
class ParserTest : public QLMTest::CSproutLevelTest
{
protected:
    // Reads the body, inside a root element, into a new game screen.
    CMiniGame_1_Screen* Read(const std::string& body)
    {
        QLMTest::WriteTextFile("data/Location/Sprout/test.xml",
                               "<?xml version=\"1.0\"?>\n<level>\n" + body + "</level>\n");
        m_pScreen = new CMiniGame_1_Screen("sprout");
        m_pScreen->SetLayer(40.0f);
        Manager().AddEntity(m_pScreen);
        CMiniGame_1_Parser parser(*m_pScreen);
        EXPECT_TRUE(LoadXmlFile("data\\Location\\Sprout\\test.xml", &parser));
        return m_pScreen;
    }
    // The grid row by row, rows parted by '/': '.' an empty cell, 'S' a seed, 'E' the flower cell,
    // a pipe by its type's digit, followed by '*' when it carries a bonus.
    std::string Grid()
    {
        std::string grid;
        for (int row = 0; row < m_pScreen->GetRowCount(); ++row)
        {
            if (row > 0)
                grid += '/';
            for (int column = 0; column < m_pScreen->GetColumnCount(); ++column)
            {
                const P* piece = Piece(column, row);
                if (!piece)
                    grid += '.';
                else if (piece->GetRole() == P::ROLE_SEED)
                    grid += 'S';
                else if (piece->GetRole() == P::ROLE_FLOWER)
                    grid += 'E';
                else
                    grid += static_cast<char>('0' + piece->GetType());
                if (piece && !piece->GetBonusKey().empty())
                    grid += '*';
            }
        }
        return grid;
    }
};

// A level in the usual order builds fully: the grid's size, centre and speed, the pieces placed
// around the centre when "field" ends (their ends from their words), the bonus keys on their
// pieces, and the seed, half grown, as the piece the sprout starts in.
TEST_F(ParserTest, ALevelInTheUsualOrderBuildsTheWholeGrid)
{
    Read("<size columns=\"3\" rows=\"2\"/>\n<coord x=\"300\" y=\"200\"/>\n<speed value=\"20\"/>\n"
         "<unit char=\"a\" type=\"NORTH_SOUTH\"/>\n<unit char=\"b\" type=\"SOUTH_WEST\"/>\n"
         "<unit char=\"s\" type=\"STONE\"/>\n<unit char=\"x\" type=\"TWIG\"/>\n"
         "<bonus_unit char=\"w\" key=\"TEXT_MATCH3_WOOD_BONUS\"/>\n"
         "<bonus_unit char=\"k\" key=\"TEXT_MATCH3_SKINES_BONUS\"/>\n"
         "<field>\nEab\nSsx\n</field>\n<bonus>\n.wk\n...\n</bonus>\n");
    EXPECT_EQ(Grid(), "E0*5*/S76");
    EXPECT_EQ(m_pScreen->m_fSpeed, 20.0f);
    const struct
    {
        int column, row;
        float x, y;
    } places[] = {{0, 0, 225, 150}, {1, 0, 275, 150}, {2, 0, 325, 150}, {0, 1, 225, 200}, {2, 1, 325, 200}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(std::to_string(place.column) + ", " + std::to_string(place.row));
        P* piece = Piece(place.column, place.row);
        EXPECT_EQ(piece->GetWorldX(), place.x);
        EXPECT_EQ(piece->GetWorldY(), place.y);
        EXPECT_EQ(piece->m_fLayer, 41.0f);
        EXPECT_EQ(piece->m_pParent, m_pScreen);
    }
    EXPECT_EQ(Piece(1, 0)->GetBonusKey(), "TEXT_MATCH3_WOOD_BONUS");
    EXPECT_EQ(Piece(2, 0)->GetBonusKey(), "TEXT_MATCH3_SKINES_BONUS");
    EXPECT_EQ(Piece(1, 0)->GetEntryEnd(), P::END_NORTH);
    EXPECT_EQ(Piece(1, 0)->GetExitEnd(), P::END_SOUTH);
    EXPECT_EQ(m_pScreen->GetCurrentPiece(), Piece(0, 1));
    EXPECT_EQ(Piece(0, 1)->GetProgress(), 0.5f);
    EXPECT_EQ(Piece(0, 0)->GetFlowerSprite(), "StartFlower_1") << "level 0's flower group";
}

// What the order of the elements and the unit characters make of a level.
TEST_F(ParserTest, TheOrderOfElementsAndTheUnitCharactersDecideThePieces)
{
    const struct
    {
        const char* what;
        const char* body;
        const char* grid;
        bool seed;
    } cases[] = {
        {"a field before the size has no cells to fill", "<field>S</field><size a=\"1\" b=\"1\"/>", ".",
         false},
        {"a bonus before the field marks nothing",
         "<size a=\"1\" b=\"1\"/><unit a=\"a\" b=\"STONE\"/><bonus_unit a=\"w\" "
         "b=\"TEXT_MATCH3_WOOD_BONUS\"/>"
         "<bonus>w</bonus><field>a</field>",
         "7", false},
        {"every 's' a stone", "<size a=\"3\" b=\"1\"/><unit a=\"s\" b=\"STONE\"/><field>sSs</field>", "7S7",
         true},
        {"a unit 'S' leaves no seed",
         "<size a=\"2\" b=\"1\"/><unit a=\"S\" b=\"EAST_WEST\"/><field>SS</field>", "11", false},
        {"a unit 'E' leaves no flower cell",
         "<size a=\"2\" b=\"1\"/><unit a=\"E\" b=\"NORTH_WEST\"/><field>ES</field>", "3S", true},
        {"type words are compared exactly",
         "<size a=\"2\" b=\"1\"/><unit a=\"a\" b=\"stone\"/><field>aS</field>", "6S", true},
        {"a later unit replaces an earlier one",
         "<size a=\"2\" b=\"1\"/><unit a=\"a\" b=\"NORTH_SOUTH\"/><unit a=\"a\" "
         "b=\"SOUTH_EAST\"/><field>aS</field>",
         "4S", true},
        {"a later bonus unit replaces an earlier one",
         "<size a=\"2\" b=\"1\"/><unit a=\"a\" b=\"EAST_WEST\"/><bonus_unit a=\"w\" b=\"\"/>"
         "<bonus_unit a=\"w\" b=\"TEXT_MATCH3_WOOD_BONUS\"/><field>aS</field><bonus>w.</bonus>",
         "1*S", true},
        {"only the first character of a unit counts",
         "<size a=\"2\" b=\"1\"/><unit a=\"ab\" b=\"STONE\"/><field>ab</field>", "7.", false},
        {"attributes past the second are ignored",
         "<size a=\"2\" b=\"1\" c=\"9\"/><unit a=\"a\" b=\"STONE\" c=\"NORTH_SOUTH\"/><field>aE</field>",
         "7E", false},
        {"numbers are read from the start of the value", "<size a=\"2 columns\" b=\"1x\"/><field>SE</field>",
         "SE", true},
        {"a value that is no number reads 0", "<size a=\"two\" b=\"1\"/><field>SE</field>", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Read(c.body);
        EXPECT_EQ(Grid(), c.grid);
        EXPECT_EQ(m_pScreen->GetCurrentPiece() != nullptr, c.seed);
        Discard();
    }
}

// Two seeds: the later in row order is where the sprout starts; the other stays half grown.
TEST_F(ParserTest, OfTwoSeedsTheLaterInRowOrderIsWhereTheSproutStarts)
{
    Read("<size a=\"2\" b=\"2\"/><field>.S\nS.</field>");
    EXPECT_EQ(Grid(), ".S/S.");
    EXPECT_EQ(m_pScreen->GetCurrentPiece(), Piece(0, 1));
    EXPECT_EQ(Piece(1, 0)->GetProgress(), 0.5f);
}

// A level without speed grows at 10, one without a centre is centred on (400, 300), and a centre
// given after the field moves none of its pieces.
TEST_F(ParserTest, SpeedAndCentreHaveDefaultsAndACentreAfterTheFieldMovesNothing)
{
    Read("<size a=\"2\" b=\"1\"/><field>SE</field><coord x=\"100\" y=\"120\"/>");
    EXPECT_EQ(m_pScreen->m_fSpeed, 10.0f);
    EXPECT_EQ(Piece(0, 0)->GetWorldX(), 350.0f);
    EXPECT_EQ(Piece(1, 0)->GetWorldX(), 400.0f);
    EXPECT_EQ(Piece(0, 0)->GetWorldY(), 275.0f);
    EXPECT_EQ(m_pScreen->m_fCentreX, 100.0f);
    EXPECT_EQ(m_pScreen->m_fCentreY, 120.0f);
}

// An element missing a value it is read by is ignored as a whole (and logged), instead of reading
// past the end of its attributes; the level's other elements still count.
TEST_F(ParserTest, AnElementMissingAValueIsIgnored)
{
    const struct
    {
        const char* what;
        const char* body;
        const char* grid;
        float speed, x;
    } cases[] = {
        {"size", "<size a=\"2\"/><field>SE</field>", "", 10.0f, 400.0f},
        {"coord", "<coord x=\"100\"/><size a=\"1\" b=\"1\"/><field>S</field>", "S", 10.0f, 400.0f},
        {"speed", "<speed/><size a=\"1\" b=\"1\"/><field>S</field>", "S", 10.0f, 400.0f},
        {"unit", "<size a=\"2\" b=\"1\"/><unit a=\"a\"/><field>aS</field>", ".S", 10.0f, 400.0f},
        {"unit without a character", "<size a=\"2\" b=\"1\"/><unit a=\"\" b=\"STONE\"/><field>aS</field>",
         ".S", 10.0f, 400.0f},
        {"bonus_unit",
         "<size a=\"2\" b=\"1\"/><unit a=\"a\" b=\"STONE\"/><bonus_unit "
         "a=\"w\"/><field>aS</field><bonus>w.</bonus>",
         "7S", 10.0f, 400.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t logged = Log().size();
        Read(c.body);
        EXPECT_EQ(Grid(), c.grid);
        EXPECT_EQ(m_pScreen->m_fSpeed, c.speed);
        EXPECT_EQ(m_pScreen->m_fCentreX, c.x);
        EXPECT_NE(Log().find("skipped", logged), std::string::npos);
        Discard();
    }
}

// A "field" or "bonus" text shorter than the grid fills what it covers and leaves the rest empty
// (logged), never reading past its end; a grid larger than any field text could fill is skipped.
TEST_F(ParserTest, ShortTextsFillWhatTheyCoverAndHugeGridsAreSkipped)
{
    const struct
    {
        const char* what;
        const char* body;
        const char* grid;
        const char* logged;
    } cases[] = {
        {"short field", "<size a=\"3\" b=\"2\"/><field>SE\n</field>", "SE./...",
         "\"field\" shorter than its grid"},
        {"short bonus",
         "<size a=\"3\" b=\"1\"/><unit a=\"a\" b=\"EAST_WEST\"/><bonus_unit a=\"w\" "
         "b=\"TEXT_MATCH3_WOOD_BONUS\"/>"
         "<field>aaa</field><bonus>w</bonus>",
         "1*11", "\"bonus\" shorter than its grid"},
        {"huge grid", "<size a=\"100000\" b=\"100000\"/><field>S</field>", "",
         "grid of 100000 x 100000 cells"},
        {"long row", "<size a=\"100000\" b=\"0\"/><field>S</field>", "", "grid of 100000 x 0 cells"},
        {"negative size", "<size a=\"-3\" b=\"2\"/><field>S</field>", "", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t logged = Log().size();
        Read(c.body);
        EXPECT_EQ(Grid(), c.grid);
        if (c.logged)
        {
            EXPECT_NE(Log().find(c.logged, logged), std::string::npos) << Log();
        }
        Discard();
    }
}

// The level file's type words, compared exactly; every other word is a piece without ends.
TEST_F(ParserTest, TypeWordsNameThePipes)
{
    const struct
    {
        const char* word;
        int type;
    } cases[] = {
        {"NORTH_SOUTH", P::TYPE_NORTH_SOUTH},
        {"EAST_WEST", P::TYPE_EAST_WEST},
        {"NORTH_EAST", P::TYPE_NORTH_EAST},
        {"NORTH_WEST", P::TYPE_NORTH_WEST},
        {"SOUTH_EAST", P::TYPE_SOUTH_EAST},
        {"SOUTH_WEST", P::TYPE_SOUTH_WEST},
        {"STONE", P::TYPE_STONE},
        {"stone", P::TYPE_BLIND},
        {"", P::TYPE_BLIND},
        {"NORTH_SOUTH ", P::TYPE_BLIND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMiniGame_1_Parser::PieceTypeFromWord(c.word), c.type) << '"' << c.word << '"';
}

} // namespace
