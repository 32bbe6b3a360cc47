#pragma once

#include "kit/Geometry.h"

#include <optional>
#include <vector>

namespace QLMFramework
{

// Where a lesson's board stands and its arrows run, found from where the things it points at and
// what it must leave in sight stand on the screen now: every place of the board on the screen is
// weighed with the shortest arrows out of its sides, and the lightest place that covers nothing
// wins. Plain geometry in screen pixels, so it is tested without a game.

// What a lesson's board and arrows leave in sight.
struct SKeepClear
{
    // What the board never covers.
    std::vector<CRect> board;
    // What no arrow crosses, but one that holds what the arrow points at or lies inside it.
    std::vector<CRect> arrows;
    // What the board covers only where every place that leaves it clear is far worse: the people
    // about.
    std::vector<CRect> rather;
};

// The sizes a placement works with, in screen pixels.
struct SHintShape
{
    float screenWidth = 800.0f, screenHeight = 600.0f;
    float boardWidth = 0.0f, boardHeight = 0.0f;
    // How far the arrow's tail sits inside the board's edge and its tip inside the thing, so it is
    // seen to come out of one and touch the other.
    float tailUnder = 0.0f, tipInto = 0.0f;
    // The arrow's outline from its tail: the stub behind the tail, the shaft's half width, the
    // head's half width at its shoulders and its length to the tip. Its least length, tail to tip,
    // keeps a little shaft out of the board.
    float stub = 0.0f, shaftHalf = 0.0f, headHalf = 0.0f, headLength = 0.0f, shortest = 0.0f;
    // How far the arrow's pulse draws its head back towards the tail.
    float pulse = 0.0f;
};

// An arrow from its tail under the board's edge to its tip on its thing.
struct SArrowPlace
{
    CVector tail;
    CVector tip;
};

struct SHintPlace
{
    CRect board;
    SArrowPlace arrow;
    std::optional<SArrowPlace> second;
};

// The board's place and its arrow onto the thing (and its second arrow onto the second thing, for a
// lesson about two): the board on the screen, clear of the things and of what it must leave in
// sight, each arrow out of one of its sides onto its thing, crossing nothing it must leave in sight.
// The arrows run as short as they can and rather down than across or up; the board covers the
// people about only where it must. None when no place leaves everything in sight.
std::optional<SHintPlace> PlaceHint(const SHintShape& shape, const CRect& thing,
                                    const std::optional<CRect>& second, const SKeepClear& clear);

// A board without an arrow: the place on the screen nearest the board's own that covers nothing it
// must leave in sight and as few of the people about as it can; none when there is no such place.
std::optional<CRect> PlaceBoard(const SHintShape& shape, const CRect& board, const SKeepClear& clear);

// Whether the arrow, drawn as the shape says, crosses the box anywhere its pulse takes it.
bool ArrowCrosses(const SHintShape& shape, const SArrowPlace& arrow, const CRect& box);

} // namespace QLMFramework
