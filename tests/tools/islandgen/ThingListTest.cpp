/*
 * Checks ReadThingList, which turns a text list, one thing to a line, into SThing records. The
 * first test feeds it single lines and compares the whole record that comes back. The second mixes
 * things with comments and blank lines to pin the line numbers, and the third puts a bad line
 * between two good ones to pin the error text and the emptied result. Each case starts with a
 * fresh vector and error string, so nothing carries over from one to the next.
 */
#include "islandgen/ThingList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using QLMIslandGen::EThing;
using QLMIslandGen::ReadThingList;
using QLMIslandGen::SThing;

// One input line and the record it must give. Fields that a kind of line does not carry are
// expected as zero, false or empty, so a stray value left in them fails too.
struct SReadCase
{
    const char* pLine;
    EThing eKind;
    int nColumn;
    int nRow;
    // Where this word stands depends on the kind: "object 112 103 66" has it before the column and
    // row, "dino 100 44 2" after them.
    int nNumber;
    // False for a woman and also for every thing that is not human, so it only means something
    // together with the kind.
    bool bMan;
    float fAge;
    bool bShown;
    const char* pName;
};

TEST(ThingListTest, EveryKindOfLineReadsIntoItsThing)
{
    const SReadCase cases[] = {
        {"view 100 68", EThing::VIEW, 100, 68, 0, false, 0.0f, false, ""},
        {"object 112 103 66          ; shaman hut", EThing::OBJECT, 103, 66, 112, false, 0.0f, false, ""},
        {"human man 101 70 24", EThing::HUMAN, 101, 70, 0, true, 24.0f, false, ""},
        {"human woman 98 71 18.5", EThing::HUMAN, 98, 71, 0, false, 18.5f, false, ""},
        {"tools 5 109 66 shown", EThing::TOOLS, 109, 66, 5, false, 0.0f, true, ""},
        {"tools 0 60 34 hidden", EThing::TOOLS, 60, 34, 0, false, 0.0f, false, ""},
        {"stone 2 Totem_1_PreciousStone_3 76 72", EThing::STONE, 76, 72, 2, false, 0.0f, false,
         "Totem_1_PreciousStone_3"},
        {"fern 99 76", EThing::FERN, 99, 76, 0, false, 0.0f, false, ""},
        {"skins 110 75", EThing::SKINS, 110, 75, 0, false, 0.0f, false, ""},
        {"gopher 64 42", EThing::GOPHER, 64, 42, 0, false, 0.0f, false, ""},
        {"gopherpoint 44 76", EThing::GOPHER_POINT, 44, 76, 0, false, 0.0f, false, ""},
        {"dino 100 44 2", EThing::DINO, 100, 44, 2, false, 0.0f, false, ""},
        {"ptero 140 30", EThing::PTERO, 140, 30, 0, false, 0.0f, false, ""},
        {"wave 610 1912", EThing::WAVE, 610, 1912, 0, false, 0.0f, false, ""},
        {"hint HINT_FAST_BTTN_MAP", EThing::HINT, 0, 0, 0, false, 0.0f, false, "HINT_FAST_BTTN_MAP"},
        // Tabs, a Windows line end and a negative number (the builder judges where it lies).
        {"\tfern\t-3 7\r", EThing::FERN, -3, 7, 0, false, 0.0f, false, ""},
    };
    for (const SReadCase& c : cases)
    {
        SCOPED_TRACE(c.pLine);
        std::vector<SThing> things;
        std::string error;
        ASSERT_TRUE(ReadThingList(c.pLine, things, error)) << error;
        // Stops the test here if nothing was read, since front() on an empty vector is undefined.
        ASSERT_EQ(things.size(), 1u);
        const SThing& thing = things.front();
        EXPECT_EQ(thing.eKind, c.eKind);
        EXPECT_EQ(thing.nLine, 1);
        EXPECT_EQ(thing.nColumn, c.nColumn);
        EXPECT_EQ(thing.nRow, c.nRow);
        EXPECT_EQ(thing.nNumber, c.nNumber);
        EXPECT_EQ(thing.bMan, c.bMan);
        // Exact comparison works because 24 and 18.5 have exact binary forms.
        EXPECT_EQ(thing.fAge, c.fAge);
        EXPECT_EQ(thing.bShown, c.bShown);
        EXPECT_EQ(thing.sName, c.pName);
    }
}

TEST(ThingListTest, CommentsAndBlankLinesGiveNothingButCountAsLines)
{
    const std::string text = "; the island\n\n   \nfern 1 2 ; the shaman's\n;skins 3 4\ngopher 5 6";
    std::vector<SThing> things;
    std::string error;
    ASSERT_TRUE(ReadThingList(text, things, error)) << error;
    ASSERT_EQ(things.size(), 2u);
    EXPECT_EQ(things[0].eKind, EThing::FERN);
    EXPECT_EQ(things[0].nLine, 4);
    EXPECT_EQ(things[1].eKind, EThing::GOPHER);
    EXPECT_EQ(things[1].nLine, 6);
}

TEST(ThingListTest, ALineThatDoesNotReadStopsTheListAtItsNumber)
{
    struct SFaultCase
    {
        const char* pLine;
        const char* pError;
    };
    // A number must use up its whole word, so "1x" fails, and 99999999999 is beyond a 32-bit int.
    const SFaultCase cases[] = {
        {"tree 1 2", "line 2: 'tree' is no thing of the island"},
        {"fern 1", "line 2: fern takes 2 word(s), not 1"},
        {"fern 1 2 3", "line 2: fern takes 2 word(s), not 3"},
        {"object 1x 2 3", "line 2: '1x' does not read"},
        {"object 1 2.5 3", "line 2: '2.5' does not read"},
        {"human child 1 2 20", "line 2: 'child' does not read"},
        {"human man 1 2 old", "line 2: 'old' does not read"},
        {"human man 1 2 inf", "line 2: 'inf' does not read"},
        {"tools 1 2 3 visible", "line 2: 'visible' does not read"},
        {"wave 99999999999 3", "line 2: '99999999999' does not read"},
    };
    for (const SFaultCase& c : cases)
    {
        SCOPED_TRACE(c.pLine);
        std::vector<SThing> things;
        std::string error;
        // The bad line comes second, after a good fern, so the empty vector below shows that
        // things already read are not handed out either.
        EXPECT_FALSE(ReadThingList(std::string("fern 5 5\n") + c.pLine + "\nfern 6 6\n", things, error));
        EXPECT_EQ(error, c.pError);
        EXPECT_TRUE(things.empty());
    }
}

} // namespace
