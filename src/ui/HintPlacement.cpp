#include "ui/HintPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace QLMFramework
{

namespace
{

// The boards tried lie this far apart across and down the screen.
constexpr float kBoardStep = 10.0f;
// Where along a side of the board an arrow may come out, as shares of the side, the middle first;
// an arrow out of a corner looks lost.
constexpr float kTailShares[] = {0.5f, 0.35f, 0.65f, 0.2f, 0.8f, 0.08f, 0.92f};
// An arrow leaves its side at most 60 degrees off straight out of it.
constexpr float kLeastOutward = 0.5f;
// What each pixel of an arrow weighs against the way it runs, where it comes out and what the board
// covers: an arrow across weighs as 40 pixels more than one straight down and one up as 80, a
// slanting one up to 40 more than the nearest of those, and each person the board covers as 250.
constexpr float kUpWeight = 40.0f;
constexpr float kSlantWeight = 40.0f;
constexpr float kOffMiddleWeight = 30.0f;
constexpr float kCoveredWeight = 250.0f;

struct SSide
{
    // Where along the board the side lies, as shares of its width and height, and which way is out.
    CVector from, to, out;
};
const std::array<SSide, 4> kSides{{
    {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}},
    {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}},
    {{0.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}},
    {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}},
}};

CVector Middle(const CRect& box)
{
    return CVector((box.x1 + box.x2) / 2.0f, (box.y1 + box.y2) / 2.0f);
}

bool Holds(const CRect& box, const CVector& point)
{
    return point.x >= box.x1 && point.x <= box.x2 && point.y >= box.y1 && point.y <= box.y2;
}

// A part an arrow may cross on its way to the thing: one the thing lies in (the panel round a
// button) or one that lies in the thing.
bool BelongsTo(const CRect& part, const CRect& thing)
{
    return Holds(part, Middle(thing)) || Holds(thing, Middle(part));
}

// Where an arrow from the tail may end on the thing, a little inside it: the point nearest the tail,
// the middle and the corners; the middle across a thing too small for that.
std::array<CVector, 6> TipsFor(const CVector& tail, const CRect& thing, float into)
{
    const auto along = [into](float at, float low, float high)
    { return high - low > 2.0f * into ? std::clamp(at, low + into, high - into) : (low + high) / 2.0f; };
    const auto at = [&thing, &along](float x, float y)
    { return CVector(along(x, thing.x1, thing.x2), along(y, thing.y1, thing.y2)); };
    return {at(tail.x, tail.y),     Middle(thing),          at(thing.x1, thing.y1),
            at(thing.x2, thing.y1), at(thing.x1, thing.y2), at(thing.x2, thing.y2)};
}

// Convex outline against a box: apart when one axis of either separates them.
template <std::size_t N> bool Touches(const std::array<CVector, N>& outline, const CRect& box)
{
    const auto apart = [&outline, &box](const CVector& axis)
    {
        float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (const CVector& point : outline)
        {
            low = std::min(low, point.Dot(axis));
            high = std::max(high, point.Dot(axis));
        }
        float boxLow = std::numeric_limits<float>::max(), boxHigh = std::numeric_limits<float>::lowest();
        for (const CVector& corner : {CVector(box.x1, box.y1), CVector(box.x2, box.y1),
                                      CVector(box.x1, box.y2), CVector(box.x2, box.y2)})
        {
            boxLow = std::min(boxLow, corner.Dot(axis));
            boxHigh = std::max(boxHigh, corner.Dot(axis));
        }
        return high <= boxLow || boxHigh <= low;
    };
    if (apart(CVector(1.0f, 0.0f)) || apart(CVector(0.0f, 1.0f)))
        return false;
    for (std::size_t i = 0; i < N; ++i)
    {
        const CVector edge = outline[(i + 1) % N] - outline[i];
        if (apart(CVector(-edge.y, edge.x)))
            return false;
    }
    return true;
}

bool Overlaps(const CRect& a, const CRect& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

bool OverlapsAny(const CRect& board, std::span<const CRect> boxes)
{
    return std::any_of(boxes.begin(), boxes.end(),
                       [&board](const CRect& box) { return Overlaps(board, box); });
}

float CoveredWeight(const CRect& board, const SKeepClear& clear)
{
    return kCoveredWeight *
           static_cast<float>(std::count_if(clear.rather.begin(), clear.rather.end(),
                                            [&board](const CRect& box) { return Overlaps(board, box); }));
}

// The boards' top left corners tried: every few pixels, the screen's edges, and right beside each
// box the board must leave clear.
std::vector<CVector> BoardCorners(const SHintShape& shape, std::span<const CRect> clear)
{
    const auto steps = [](float room, std::vector<float> beside)
    {
        std::vector<float> at;
        for (float x = 0.0f; x < room; x += kBoardStep)
            at.push_back(x);
        at.push_back(std::max(room, 0.0f));
        for (float& x : beside)
        {
            if (x >= 0.0f && x <= room)
                at.push_back(x);
        }
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        return at;
    };
    std::vector<float> besideX, besideY;
    for (const CRect& box : clear)
    {
        besideX.insert(besideX.end(), {box.x2, box.x1 - shape.boardWidth});
        besideY.insert(besideY.end(), {box.y2, box.y1 - shape.boardHeight});
    }
    std::vector<CVector> corners;
    const std::vector<float> xs = steps(shape.screenWidth - shape.boardWidth, besideX);
    for (const float y : steps(shape.screenHeight - shape.boardHeight, besideY))
    {
        for (const float x : xs)
            corners.emplace_back(x, y);
    }
    return corners;
}

// The arrow as drawn: its shaft from the stub behind the tail to the head's shoulders, and its head
// wherever the pulse takes it, from drawn back to reaching the tip.
struct SArrowOutline
{
    std::array<CVector, 4> shaft;
    std::array<CVector, 5> head;
};

SArrowOutline OutlineOf(const SHintShape& shape, const SArrowPlace& arrow)
{
    CVector along = arrow.tip - arrow.tail;
    const float length = along.GetLength();
    along *= length > 0.0f ? 1.0f / length : 0.0f;
    const CVector across(-along.y, along.x);
    const CVector back = arrow.tail - along * shape.stub;
    const CVector shoulders = arrow.tip - along * shape.headLength;
    const CVector drawnBack = shoulders - along * shape.pulse;
    return {{back + across * shape.shaftHalf, shoulders + across * shape.shaftHalf,
             shoulders - across * shape.shaftHalf, back - across * shape.shaftHalf},
            {drawnBack + across * shape.headHalf, shoulders + across * shape.headHalf, arrow.tip,
             shoulders - across * shape.headHalf, drawnBack - across * shape.headHalf}};
}

struct SArrowChoice
{
    SArrowPlace place;
    float weight = std::numeric_limits<float>::max();
};

// The lightest arrow out of the board onto the thing that crosses none of the boxes but those that
// belong to it.
std::optional<SArrowChoice> BestArrow(const SHintShape& shape, const CRect& board, const CRect& thing,
                                      std::span<const CRect> avoid, float enough)
{
    std::optional<SArrowChoice> best;
    const CVector size(board.x2 - board.x1, board.y2 - board.y1);
    for (const SSide& side : kSides)
    {
        for (const float share : kTailShares)
        {
            const CVector edge = CVector(board.x1, board.y1) +
                                 CVector((side.from.x + (side.to.x - side.from.x) * share) * size.x,
                                         (side.from.y + (side.to.y - side.from.y) * share) * size.y);
            const CVector tail = edge - side.out * shape.tailUnder;
            for (const CVector& tip : TipsFor(tail, thing, shape.tipInto))
            {
                const CVector run = tip - tail;
                const float length = run.GetLength();
                if (length < shape.shortest || run.Dot(side.out) < kLeastOutward * length ||
                    Holds(board, tip))
                    continue;
                // The sine of twice the angle: 0 along an axis, 1 half way between.
                const float slant = 2.0f * std::abs(run.x * run.y) / (length * length);
                const float weight = length + kUpWeight * (1.0f - run.y / length) + kSlantWeight * slant +
                                     kOffMiddleWeight * std::abs(share - 0.5f) * 2.0f;
                if (weight >= std::min(enough, best ? best->weight : enough))
                    continue;
                const SArrowPlace place{tail, tip};
                // The head comes out of the board in full, some shaft before it, and only the head
                // reaches into the thing.
                const SArrowOutline outline = OutlineOf(shape, place);
                if (Touches(outline.head, board) || Touches(outline.shaft, thing) ||
                    std::any_of(avoid.begin(), avoid.end(),
                                [&](const CRect& box)
                                { return !BelongsTo(box, thing) && ArrowCrosses(shape, place, box); }))
                    continue;
                best = SArrowChoice{place, weight};
            }
        }
    }
    return best;
}

CRect BoardAt(const SHintShape& shape, const CVector& corner)
{
    return CRect(corner.x, corner.y, corner.x + shape.boardWidth, corner.y + shape.boardHeight);
}

} // namespace

bool ArrowCrosses(const SHintShape& shape, const SArrowPlace& arrow, const CRect& box)
{
    const SArrowOutline outline = OutlineOf(shape, arrow);
    return Touches(outline.shaft, box) || Touches(outline.head, box);
}

std::optional<SHintPlace> PlaceHint(const SHintShape& shape, const CRect& thing,
                                    const std::optional<CRect>& second, const SKeepClear& clear)
{
    // Each arrow keeps off the other's thing too.
    std::vector<CRect> firstAvoid = clear.arrows, secondAvoid = clear.arrows;
    if (second)
        firstAvoid.push_back(*second);
    secondAvoid.push_back(thing);
    std::optional<SHintPlace> best;
    float bestWeight = std::numeric_limits<float>::max();
    std::vector<CRect> around = clear.board;
    around.push_back(thing);
    if (second)
        around.push_back(*second);
    for (const CVector& corner : BoardCorners(shape, around))
    {
        const CRect board = BoardAt(shape, corner);
        if (Overlaps(board, thing) || (second && Overlaps(board, *second)) || OverlapsAny(board, clear.board))
            continue;
        const float covered = CoveredWeight(board, clear);
        if (covered >= bestWeight)
            continue;
        const std::optional<SArrowChoice> arrow =
            BestArrow(shape, board, thing, firstAvoid, bestWeight - covered);
        if (!arrow)
            continue;
        std::optional<SArrowChoice> other;
        if (second)
        {
            other = BestArrow(shape, board, *second, secondAvoid, bestWeight - covered - arrow->weight);
            if (!other)
                continue;
        }
        bestWeight = covered + arrow->weight + (other ? other->weight : 0.0f);
        best = SHintPlace{board, arrow->place, other ? std::optional(other->place) : std::nullopt};
    }
    return best;
}

std::optional<CRect> PlaceBoard(const SHintShape& shape, const CRect& board, const SKeepClear& clear)
{
    std::optional<CRect> best;
    float bestWeight = std::numeric_limits<float>::max();
    for (const CVector& corner : BoardCorners(shape, clear.board))
    {
        const CRect place = BoardAt(shape, corner);
        if (OverlapsAny(place, clear.board))
            continue;
        const float weight = (corner - CVector(board.x1, board.y1)).GetLength() + CoveredWeight(place, clear);
        if (weight < bestWeight)
        {
            bestWeight = weight;
            best = place;
        }
    }
    return best;
}

} // namespace QLMFramework
