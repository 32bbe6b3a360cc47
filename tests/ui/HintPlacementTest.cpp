#include "ui/HintPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A lesson's board and its arrow at full size, as the hint window measures them.
SHintShape FullSize()
{
    SHintShape shape;
    shape.boardWidth = 320.0f;
    shape.boardHeight = 215.0f;
    shape.tailUnder = 12.0f;
    shape.tipInto = 4.0f;
    shape.stub = 8.0f;
    shape.shaftHalf = 8.0f;
    shape.headHalf = 22.0f;
    shape.headLength = 32.0f;
    shape.shortest = 52.0f;
    shape.pulse = 6.2f;
    return shape;
}

bool Holds(const CRect& box, const CVector& point, float margin = 0.0f)
{
    return point.x >= box.x1 - margin && point.x <= box.x2 + margin && point.y >= box.y1 - margin &&
           point.y <= box.y2 + margin;
}

bool Overlap(const CRect& a, const CRect& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// Points along the arrow's middle and along both edges of its shaft, a pixel apart, from the tail to
// where the head's shoulders stand.
std::vector<CVector> ShaftPoints(const SArrowPlace& arrow, float half, float headLength)
{
    CVector along = arrow.tip - arrow.tail;
    const float length = along.GetLength();
    along *= 1.0f / length;
    const CVector across(-along.y, along.x);
    std::vector<CVector> points;
    for (float at = 0.0f; at <= length - headLength; at += 1.0f)
    {
        for (const float side : {-half, 0.0f, half})
            points.push_back(arrow.tail + along * at + across * side);
    }
    return points;
}

std::string Describe(const CRect& box)
{
    return "(" + std::to_string(box.x1) + ", " + std::to_string(box.y1) + " to " + std::to_string(box.x2) +
           ", " + std::to_string(box.y2) + ")";
}

// The board on the screen, clear of the thing and of everything it must leave in sight; the arrow's
// tip inside the thing, outside the board; its shaft crossing nothing it must leave in sight.
void ExpectPlacedClear(const SHintShape& shape, const SHintPlace& place, const CRect& thing,
                       const SKeepClear& clear)
{
    const CRect& board = place.board;
    EXPECT_TRUE(board.x1 >= 0.0f && board.y1 >= 0.0f && board.x2 <= 800.0f && board.y2 <= 600.0f)
        << Describe(board);
    EXPECT_FALSE(Overlap(board, thing)) << Describe(board);
    for (const CRect& box : clear.board)
        EXPECT_FALSE(Overlap(board, box)) << "the board " << Describe(board) << " covers " << Describe(box);
    EXPECT_TRUE(Holds(thing, place.arrow.tip));
    EXPECT_FALSE(Holds(board, place.arrow.tip));
    EXPECT_TRUE(Holds(board, place.arrow.tail)) << "the arrow comes out from under the board";
    const std::vector<CVector> shaft = ShaftPoints(place.arrow, shape.shaftHalf, shape.headLength);
    for (const CRect& box : clear.arrows)
    {
        EXPECT_EQ(std::count_if(shaft.begin(), shaft.end(),
                                [&box](const CVector& point) { return Holds(box, point); }),
                  0)
            << "the shaft crosses " << Describe(box);
    }
}

struct SPlacementCase
{
    const char* name;
    CRect thing;
    SKeepClear clear;
};

// The panel's counters at the foot of the screen, the person selected in the middle of the island
// and the status line over the panel, as a lesson over the island finds them.
const CRect kFoodCounters(29.0f, 498.0f, 199.0f, 577.0f);
const CRect kStoreCounters(593.0f, 505.0f, 764.0f, 564.0f);
const CRect kSelected(383.0f, 249.0f, 437.0f, 352.0f);
const CRect kStatusLine(274.0f, 460.0f, 534.0f, 500.0f);

TEST(HintPlacementTest, TheBoardLeavesWhatItMustInSightAndItsArrowEndsOnItsThing)
{
    const SPlacementCase cases[] = {
        {"a button in the screen's corner beside the counters",
         CRect(692.0f, 571.0f, 782.0f, 601.0f),
         {{kFoodCounters, kStoreCounters, kStatusLine, kSelected}, {kSelected, kStatusLine}, {}}},
        {"a button in the top corner", CRect(5.0f, 5.0f, 95.0f, 35.0f), {{kSelected}, {kSelected}, {}}},
        {"a sign right under the status line's end, the selected person above it",
         CRect(228.0f, 468.0f, 252.0f, 492.0f),
         {{kStatusLine, kSelected, kFoodCounters}, {kStatusLine, kSelected}, {}}},
        {"a person on the island with the selected one beside them",
         CRect(460.0f, 260.0f, 490.0f, 340.0f),
         {{kSelected, kStatusLine}, {kSelected}, {}}},
        {"a button under a line of text the board may not cover nor the arrow cross",
         CRect(380.0f, 400.0f, 420.0f, 440.0f),
         {{CRect(340.0f, 360.0f, 460.0f, 390.0f)}, {CRect(340.0f, 360.0f, 460.0f, 390.0f)}, {}}},
    };
    for (const SPlacementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SHintShape shape = FullSize();
        const std::optional<SHintPlace> place = PlaceHint(shape, c.thing, std::nullopt, c.clear);
        ASSERT_TRUE(place.has_value());
        ExpectPlacedClear(shape, *place, c.thing, c.clear);
        EXPECT_FALSE(place->second.has_value());
    }
}

// The stores lesson's two arrows out of one board, one onto each end of the panel.
TEST(HintPlacementTest, ALessonAboutTwoThingsPointsAnArrowAtEach)
{
    const SKeepClear clear{{kStatusLine, kSelected}, {kStatusLine, kSelected}, {}};
    const SHintShape shape = FullSize();
    const std::optional<SHintPlace> place = PlaceHint(shape, kFoodCounters, kStoreCounters, clear);
    ASSERT_TRUE(place.has_value());
    ExpectPlacedClear(shape, *place, kFoodCounters, clear);
    ASSERT_TRUE(place->second.has_value());
    EXPECT_TRUE(Holds(kStoreCounters, place->second->tip));
    EXPECT_TRUE(Holds(place->board, place->second->tail));
    EXPECT_FALSE(Overlap(place->board, kStoreCounters));
}

// With room above, the arrow comes straight down onto its thing, as short as it can be and still
// show some shaft past the board's edge.
TEST(HintPlacementTest, WithRoomAboveTheArrowComesStraightDownShort)
{
    const CRect thing(380.0f, 400.0f, 420.0f, 440.0f);
    const SHintShape shape = FullSize();
    const std::optional<SHintPlace> place = PlaceHint(shape, thing, std::nullopt, SKeepClear{});
    ASSERT_TRUE(place.has_value());
    const CVector run = place->arrow.tip - place->arrow.tail;
    EXPECT_EQ(run.x, 0.0f);
    EXPECT_GT(run.y, 0.0f);
    EXPECT_LT(run.GetLength(), shape.shortest + 10.0f);
    EXPECT_LE(place->board.y2, thing.y1);
}

// The people about are left in sight where the board finds room elsewhere.
TEST(HintPlacementTest, TheBoardCoversThePeopleAboutOnlyWhereItMust)
{
    const CRect thing(380.0f, 400.0f, 420.0f, 440.0f);
    // A person standing where the shortest arrow's board would hang.
    const CRect person(385.0f, 250.0f, 415.0f, 330.0f);
    const SHintShape shape = FullSize();
    const std::optional<SHintPlace> place =
        PlaceHint(shape, thing, std::nullopt, SKeepClear{{}, {}, {person}});
    ASSERT_TRUE(place.has_value());
    EXPECT_FALSE(Overlap(place->board, person)) << Describe(place->board);
}

TEST(HintPlacementTest, WhereNothingLeavesEverythingInSightThereIsNoPlace)
{
    const CRect thing(380.0f, 280.0f, 420.0f, 320.0f);
    // Everything round the thing is to be left in sight.
    const SKeepClear clear{{CRect(0.0f, 0.0f, 800.0f, 270.0f), CRect(0.0f, 330.0f, 800.0f, 600.0f),
                            CRect(0.0f, 270.0f, 370.0f, 330.0f), CRect(430.0f, 270.0f, 800.0f, 330.0f)},
                           {},
                           {}};
    EXPECT_FALSE(PlaceHint(FullSize(), thing, std::nullopt, clear).has_value());
}

// A board about nothing moves off what it must leave in sight by as little as it can.
TEST(HintPlacementTest, ABoardAboutNothingStandsNearestItsOwnPlaceClearOfWhatItLeavesInSight)
{
    const SHintShape shape = FullSize();
    const CRect own(240.0f, 160.0f, 560.0f, 375.0f);
    const std::optional<CRect> place = PlaceBoard(shape, own, SKeepClear{{kSelected}, {}, {}});
    ASSERT_TRUE(place.has_value());
    EXPECT_FALSE(Overlap(*place, kSelected));
    // Up, clear of the person's head, is the nearest way out.
    EXPECT_EQ(place->x1, own.x1);
    EXPECT_EQ(place->y2, kSelected.y1);
}

} // namespace
