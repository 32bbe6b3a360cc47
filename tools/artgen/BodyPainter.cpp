/*
 * Poses a jointed figure and turns it into drawing operations for its body and for the things worn
 * or carried on it. The constructor does the geometry once: joints are worked out in the person's
 * own frame, projected by Screen, and stored as parts sorted from far to near. The Paint methods
 * then append operations for one frame. PaintBody emits the stored parts as they are, while dress,
 * hair, bone, flower, basket and load go through Compose, which erases from them what nearer body
 * parts hide. So a separately painted layer fits over a body of the same figure, pose and facing.
 */
#include "artgen/BodyPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace QLMArtGen
{

namespace
{

using SVec = CBodyPainter::SVec;
using SPoint = CBodyPainter::SPoint;
using SPart = CBodyPainter::SPart;

// The soles stand this far below the hot spot, whatever the figure's size.
constexpr double SOLES_BELOW_HOT_SPOT = 50.0;
// The island is seen from above at a slant: nearer points lie lower on the screen.
constexpr double SLANT = 0.3;
// The dark rim round every limb, head and trunk, both sides together.
constexpr double RIM = 2.4;
// Half the root of two, about 0.707, gives the diagonal facings length one, so depths and the
// visibility thresholds mean the same in each facing.
constexpr double DIAGONAL = std::numbers::sqrt2 / 2.0;

SVec operator+(const SVec& a, const SVec& b)
{
    return {a.f + b.f, a.s + b.s, a.u + b.u};
}
SVec operator-(const SVec& a, const SVec& b)
{
    return {a.f - b.f, a.s - b.s, a.u - b.u};
}
SVec operator*(const SVec& a, double k)
{
    return {a.f * k, a.s * k, a.u * k};
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Takes red from the top byte of 0xRRGGBB down to blue in the lowest, scaled to 0 to 1: 0xFF8000
// becomes 1.0, 0.50, 0.0.
SColour Rgb(std::uint32_t rgb, double alpha = 1.0)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

SColour Grey(double level)
{
    return {level, level, level, 1.0};
}

// The layers the game tints are grey to the last texel, rims and faces included: the tint gives them
// their colour, and the renderer holds a grey picture in half the memory.
const SColour OUTLINE = Rgb(0x303030);
// Lighter than OUTLINE, so cloth gets a softer edge than the limbs.
const SColour CLOTH_RIM = Rgb(0x4B4B4B);

// A round-capped stroke through the points; one point makes a dot.
SDrawOp Stroke(const std::vector<SPoint>& points, double width, const SColour& colour)
{
    // The points must not be empty, since the path starts at the first one.
    SDrawOp op;
    op.eShape = EShape::PATH;
    // With several points the lines start at the second. With a single point the loop starts at 0
    // instead and draws a line from the point to itself, whose round caps make the dot.
    op.Path.push_back({'M', {points[0].x, points[0].y}});
    for (std::size_t i = points.size() > 1 ? 1 : 0; i < points.size(); ++i)
        op.Path.push_back({'L', {points[i].x, points[i].y}});
    op.bHasOutline = true;
    op.Outline = colour;
    op.fLine = width;
    return op;
}

// The width is the dot's diameter, not its radius.
SDrawOp Dot(const SPoint& at, double width, const SColour& colour)
{
    return Stroke({at}, width, colour);
}

// A filled polygon; a gradient runs over its bounding box.
SDrawOp Polygon(const std::vector<SPoint>& points, const SPaint& fill, const SColour& rim, double line)
{
    SDrawOp op;
    op.eShape = EShape::POLYGON;
    // The box starts as the first point and grows, so the list must hold at least one.
    double left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const SPoint& p : points)
    {
        op.Points.push_back(p.x);
        op.Points.push_back(p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    op.bHasBox = true;
    op.fX = left;
    op.fY = top;
    // At least one pixel each way, so a polygon seen edge-on still gives its gradient a box with
    // some extent.
    op.fW = std::max(right - left, 1.0);
    op.fH = std::max(bottom - top, 1.0);
    op.Fill = fill;
    op.bHasOutline = line > 0.0;
    op.Outline = rim;
    op.fLine = line > 0.0 ? line : 2.0;
    return op;
}

SPaint Solid(const SColour& colour)
{
    return {SPaint::SOLID, colour, colour};
}

SPaint Gradient(SPaint::EKind kind, std::uint32_t from, std::uint32_t to)
{
    return {kind, Rgb(from), Rgb(to)};
}

// Takes its operation by value, so the caller's original still paints while the copy cuts the same
// shape away.
SDrawOp Erasing(SDrawOp op)
{
    op.bErase = true;
    return op;
}

// The convex hull, anticlockwise on the screen.
std::vector<SPoint> Hull(std::vector<SPoint> points)
{
    // Sorted by x and then y, as the two sweeps below need: one runs left to right along one side
    // of the hull, the other comes back along the other side.
    std::sort(points.begin(), points.end(),
              [](const SPoint& a, const SPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Fewer than three points have no inside and come back merely sorted.
    if (points.size() < 3)
        return points;
    auto cross = [](const SPoint& o, const SPoint& a, const SPoint& b)
    { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Both sweeps together push fewer than twice the number of points, so the buffer needs no
    // growing.
    std::vector<SPoint> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // Drops the last corner while it turns the wrong way or lies on a straight line. For
        // (0,0), (0,1), (1,0) the product is -1, so (0,1) is dropped from this side and picked up
        // by the sweep back.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0)
            --k;
        hull[k++] = points[i];
    }
    // The sweep back starts at the second to last point, as the last is already on the hull. The
    // bound k + 1 keeps it from popping corners that the first sweep settled.
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0)
            --k;
        hull[k++] = points[i - 1];
    }
    // The sweep back ends on the point the first one began with, so the repeated corner is cut
    // off.
    hull.resize(k - 1);
    return hull;
}

// Points round an ellipse about c, spanning a with radius ra and b with radius rb.
std::vector<SVec> Ring(const SVec& c, const SVec& a, double ra, const SVec& b, double rb, int count = 12)
{
    std::vector<SVec> ring;
    for (int k = 0; k < count; ++k)
    {
        // Twelve points lie 30 degrees apart, beginning at c + a * ra. The ring isn't closed by
        // repeating its first point, and its order goes round, so it can serve as a polygon
        // directly.
        const double t = 2.0 * std::numbers::pi * k / count;
        ring.push_back(c + a * (ra * std::cos(t)) + b * (rb * std::sin(t)));
    }
    return ring;
}

// One row of the table that PaintDress reads. The shares are relative to the figure, so a style
// fits bodies of any proportion, while the flare is in pixels.
struct SDressStyle
{
    const char* sName;
    double fTop;   // share of the trunk above the hips
    double fHem;   // down the legs: 0 to 1 the thigh, 1 to 2 the shin
    double fFlare; // the hem's reach beyond the legs
    double fBand;  // a band round the chest from this share of the trunk up to BAND_TOP, or 0
    bool bBelt, bSpots, bFringe;
};

// IsDressStyle and PaintDress both search this table, so a new row is accepted and painted without
// further changes. The wrap is the one style with a chest band, from 0.62 of the trunk up to
// BAND_TOP.
const SDressStyle DRESS_STYLES[] = {
    {"loincloth", 0.16, 0.42, 1.6, 0.0, true, false, false},
    {"tunic", 0.88, 0.9, 2.8, 0.0, true, false, true},
    {"spotted", 0.86, 0.62, 2.4, 0.0, false, true, false},
    {"wrap", 0.16, 0.62, 2.4, 0.62, true, false, false},
    {"gown", 0.9, 1.35, 3.6, 0.0, true, false, false},
};

// Where a dress's chest band ends, as a share of the trunk.
constexpr double BAND_TOP = 0.88;

// These names must agree with the ones HairParts compares against. The style "short" has no branch
// there and gets just the cap, back and brow that all styles share.
const char* const HAIR_STYLES[] = {"short", "mane", "beard", "long", "bun", "braids", "tuft", "tails"};

} // namespace

bool IsDressStyle(const std::string& style)
{
    return std::any_of(std::begin(DRESS_STYLES), std::end(DRESS_STYLES),
                       [&](const SDressStyle& d) { return style == d.sName; });
}

bool IsHairStyle(const std::string& style)
{
    return std::find(std::begin(HAIR_STYLES), std::end(HAIR_STYLES), style) != std::end(HAIR_STYLES);
}

// The order of the steps matters: legs first, because they settle how high the hips are, then
// trunk, head, arms and tool, then the depths, and last the parts, which read all of these. The
// facing indexes a table of five rows and so must lie from 0 to 4.
CBodyPainter::CBodyPainter(const SBodyFigure& figure, const SBodyPose& pose, int facing, ETool tool,
                           EBasketAt basket)
    : m_Figure(figure), m_eTool(tool), m_eBasket(basket)
{
    // Left, Up, Down, LeftUp, LeftDown: where the person faces on the screen.
    static const double FACINGS[5][2] = {
        {-1.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}, {-DIAGONAL, -DIAGONAL}, {-DIAGONAL, DIAGONAL}};
    // The facing as a direction on the ground: x to the right of the screen, z towards the viewer.
    m_fFx = FACINGS[facing][0];
    m_fFz = FACINGS[facing][1];
    // The person's left is the facing turned by a quarter. Facing down (0, 1) it is (1, 0), the
    // right of the screen; facing left (-1, 0) it is (0, 1), towards the viewer.
    m_fSx = m_fFz;
    m_fSz = -m_fFx;

    const SBodyFigure& f = figure;
    const SLimbPose* legs[2] = {&pose.LegLeft, &pose.LegRight};
    const SLimbPose* arms[2] = {&pose.ArmLeft, &pose.ArmRight};
    auto legDir = [](double swing, double spread, double side) -> SVec
    {
        // The result has length one whatever the angles, so multiplying by a bone's length gives
        // exactly that length. Swing 0 and spread 0 point straight down, and a swing of 90 points
        // straight ahead.
        const double a = Radians(swing), s = Radians(spread);
        return {std::sin(a) * std::cos(s), side * std::sin(s), -std::cos(a) * std::cos(s)};
    };
    // Moves the legs in by half their width so their outer edges line up with the hips. Hips of 14
    // and limbs of 6 give 7 - 3 = 4; on narrow hips the second term keeps the legs from falling
    // into one.
    const double hipHalf = std::max(f.fHips / 2.0 - f.fLimb / 2.0, f.fLimb * 0.3);
    // Starts at the height of the hips, which are still at zero, so a pose with its legs held up
    // rests on the hips.
    double lowest = 0.0;
    for (int i = 0; i < 2; ++i)
    {
        const double side = i == 0 ? 1.0 : -1.0;
        // A bent knee takes the shin backwards, hence the minus; at the elbow the bend is added,
        // as the forearm folds forwards.
        const double shin = legs[i]->fSwing - legs[i]->fBend;
        m_Hips[i] = {0.0, side * hipHalf, 0.0};
        m_Knees[i] = m_Hips[i] + legDir(legs[i]->fSwing, legs[i]->fSpread, side) * f.fThigh;
        m_Ankles[i] = m_Knees[i] + legDir(shin, legs[i]->fSpread, side) * f.fShin;
        // The foot stands at a right angle to the shin: with the shin upright it points straight
        // ahead, and with the shin swung back to -90 it points straight down.
        m_Toes[i] = m_Ankles[i] + SVec{std::cos(Radians(shin)), 0.0, std::sin(Radians(shin))} * f.fFoot;
        lowest = std::min({lowest, m_Knees[i].u, m_Ankles[i].u, m_Toes[i].u});
    }
    // The lowest point of the legs, outline and all, rests on the ground.
    const SVec lift{0.0, 0.0, (f.fLimb * 0.85 + RIM) / 2.0 - lowest};
    // Legs are moved as a whole, so their shape stays. With limbs of 10 and a lowest joint at -40
    // the lift is (8.5 + 2.4) / 2 + 40 = 45.45, which leaves that joint 5.45 above the ground,
    // half of its outlined stroke.
    for (int i = 0; i < 2; ++i)
        for (SVec* v : {&m_Hips[i], &m_Knees[i], &m_Ankles[i], &m_Toes[i]})
            *v = *v + lift;
    // The hips' centre was the origin until now, so its lifted place is the lift itself.
    m_HipCentre = lift;

    const double twist = Radians(pose.fTwist), lean = Radians(pose.fLean), nod = Radians(pose.fNod);
    const SVec up{0.0, 0.0, 1.0};
    const SVec turnedForward{std::cos(twist), std::sin(twist), 0.0};
    // Twist, lean and nod are applied in that order. Leaning turns the trunk about its left axis
    // and nodding turns the head about the same one, so this axis serves the head as well and
    // remains level.
    m_TrunkLeft = {-std::sin(twist), std::cos(twist), 0.0};
    m_Up = turnedForward * std::sin(lean) + up * std::cos(lean);
    m_TrunkForward = turnedForward * std::cos(lean) - up * std::sin(lean);
    m_Neck = m_HipCentre + m_Up * f.fTorso;
    // A positive nod tips the crown forwards and the face down, on top of whatever the trunk
    // already leans.
    m_HeadUp = m_Up * std::cos(nod) + m_TrunkForward * std::sin(nod);
    m_HeadForward = m_TrunkForward * std::cos(nod) - m_Up * std::sin(nod);
    m_HeadCentre = m_Neck + m_Up * f.fNeck + m_HeadUp * (f.fHead / 2.0);

    // Like legDir, but measured along the trunk's axes, so the arms follow when the trunk twists
    // or leans while the legs stay where they stand.
    auto armDir = [&](double swing, double spread, double side) -> SVec
    {
        const double a = Radians(swing), s = Radians(spread);
        return m_TrunkForward * (std::sin(a) * std::cos(s)) + m_TrunkLeft * (side * std::sin(s)) -
               m_Up * (std::cos(a) * std::cos(s));
    };
    // The arms are 0.9 of a limb wide, so 0.45 moves them in by half of that and their outer edge
    // meets the shoulders' width: shoulders of 20 with limbs of 6 give 10 - 2.7 = 7.3.
    const double shoulderHalf = f.fShoulders / 2.0 - f.fLimb * 0.45;
    for (int i = 0; i < 2; ++i)
    {
        const double side = i == 0 ? 1.0 : -1.0;
        m_Shoulders[i] = m_Neck - m_Up * (f.fLimb * 0.45) + m_TrunkLeft * (side * shoulderHalf);
        m_Elbows[i] = m_Shoulders[i] + armDir(arms[i]->fSwing, arms[i]->fSpread, side) * f.fUpperArm;
        m_Hands[i] =
            m_Elbows[i] + armDir(arms[i]->fSwing + arms[i]->fBend, arms[i]->fSpread, side) * f.fForearm;
    }
    // The tool is held in the left hand, index 0. At a tool angle of 0 it carries on the line of
    // the forearm.
    const double toolAngle = pose.ArmLeft.fSwing + pose.ArmLeft.fBend + pose.fTool;
    m_ToolStart = m_Hands[0];
    m_ToolDir = armDir(toolAngle, pose.ArmLeft.fSpread, 1.0);
    // The blade leads as the tool swings forward and down.
    m_ToolNormal = armDir(toolAngle - 90.0, pose.ArmLeft.fSpread, 1.0);

    // AddLimb shades by the trunk's depth, and the parts below sort by these two values, so both
    // must be set before the first part is added.
    m_fTrunkDepth = Depth(m_HipCentre + m_Up * (f.fTorso / 2.0));
    m_fHeadDepth = Depth(m_HeadCentre) + 1.0;
    // The legs' bias of -1 puts them behind the trunk when they stand level with it, and the arms'
    // 0.3 puts those in front.
    for (int i = 0; i < 2; ++i)
        AddLimb({m_Hips[i], m_Knees[i], m_Ankles[i]}, {m_Ankles[i], m_Toes[i]}, f.fLimb, f.fLimb * 0.85, -1.0,
                {});
    AddTorso();
    // The tool goes in as part of the left arm, so the two share one depth and the hand is painted
    // over the shaft.
    AddLimb({m_Shoulders[0], m_Elbows[0], m_Hands[0]}, {m_Hands[0]}, f.fLimb * 0.9, f.fLimb * 1.15, 0.3,
            ToolDraws());
    AddLimb({m_Shoulders[1], m_Elbows[1], m_Hands[1]}, {m_Hands[1]}, f.fLimb * 0.9, f.fLimb * 1.15, 0.3, {});
    AddHead();
    // Far to near, the order PaintBody paints in. Parts of equal depth keep the order they were
    // added in.
    std::stable_sort(m_Body.begin(), m_Body.end(),
                     [](const SPart& a, const SPart& b) { return a.fDepth < b.fDepth; });
}

// Height moves a point straight up, and depth moves it down by SLANT: a point 10 nearer the viewer
// lies 3 pixels lower. A point at height 0 and depth 0 lands 50 below the hot spot.
CBodyPainter::SPoint CBodyPainter::Screen(const SVec& v) const
{
    const double x = v.f * m_fFx + v.s * m_fSx;
    return {m_Figure.fHotX + x, m_Figure.fHotY + SOLES_BELOW_HOT_SPOT - v.u + SLANT * Depth(v)};
}

// How far a point lies towards the viewer; larger is nearer. Height plays no part. Given a
// direction of length one, it tells how much that direction faces the viewer, from -1 to 1.
double CBodyPainter::Depth(const SVec& v) const
{
    return v.f * m_fFz + v.s * m_fSz;
}

// Walks half a level circle in 13 points, from the right of the screen through the point nearest
// the viewer to the left. The slant flattens it: a radius of 10 sags by 3 pixels in the middle.
std::vector<CBodyPainter::SPoint> CBodyPainter::FrontArc(const SVec& centre, double radius) const
{
    // In the person's frame: to the right of the screen, and towards the viewer.
    const SVec right{m_fFx, m_fSx, 0.0}, towards{m_fFz, m_fSz, 0.0};
    std::vector<SPoint> arc;
    for (int k = 0; k <= 12; ++k)
    {
        const double t = std::numbers::pi * k / 12.0;
        arc.push_back(Screen(centre + right * (std::cos(t) * radius) + towards * (std::sin(t) * radius)));
    }
    return arc;
}

// Builds one part from a chain of joints and its end, a foot or a hand. Needs at least two joints,
// since the depth is averaged over those after the first.
void CBodyPainter::AddLimb(const std::vector<SVec>& joints, const std::vector<SVec>& end, double width,
                           double endWidth, double bias, std::vector<SDrawOp> before)
{
    SPart part;
    double depth = 0.0;
    // Leaves out the hip or shoulder, so the part that swings decides whether the limb passes
    // before or behind the trunk.
    for (std::size_t i = 1; i < joints.size(); ++i)
        depth += Depth(joints[i]) / static_cast<double>(joints.size() - 1);
    part.fDepth = depth + bias;
    // The far limbs are a shade darker, so crossing limbs part.
    const double nearness = std::clamp(0.5 + (depth - m_fTrunkDepth) / 12.0, 0.0, 1.0);
    // Measured without the bias: level with the trunk the grey is 0.87, and from 6 nearer or
    // farther on it stays at 0.96 or 0.78.
    const SColour skin = Grey(0.78 + 0.18 * nearness);
    std::vector<SPoint> line, tip;
    for (const SVec& v : joints)
        line.push_back(Screen(v));
    for (const SVec& v : end)
        tip.push_back(Screen(v));
    // Both rims are painted before either fill, so the limb runs into its foot or hand without a
    // dark line between them.
    const SDrawOp rims[2] = {Stroke(line, width + RIM, OUTLINE), Stroke(tip, endWidth + RIM, OUTLINE)};
    // The erasing copies must be made before the list is moved into the part's own drawings.
    for (const SDrawOp& op : before)
        part.Silhouette.push_back(Erasing(op));
    part.Draws = std::move(before);
    for (const SDrawOp& rim : rims)
    {
        part.Draws.push_back(rim);
        // Rims are wider than the fills, so cutting along them alone removes the whole limb.
        part.Silhouette.push_back(Erasing(rim));
    }
    part.Draws.push_back(Stroke(line, width, skin));
    part.Draws.push_back(Stroke(tip, endWidth, skin));
    m_Body.push_back(std::move(part));
}

// Hulls a ring below the neck and one above the hips into a single outline. As the rings follow
// the trunk's axes, the outline narrows or widens by itself when the figure turns or twists.
void CBodyPainter::AddTorso()
{
    const SBodyFigure& f = m_Figure;
    const double depthHalf = f.fShoulders * 0.27;
    std::vector<SVec> rings =
        Ring(m_Neck - m_Up * (f.fLimb * 0.6), m_TrunkLeft, f.fShoulders / 2.0, m_TrunkForward, depthHalf);
    const std::vector<SVec> hips =
        Ring(m_HipCentre + m_Up * 1.5, m_TrunkLeft, f.fHips / 2.0, m_TrunkForward, depthHalf * 0.95);
    rings.insert(rings.end(), hips.begin(), hips.end());
    std::vector<SPoint> points;
    for (const SVec& v : rings)
        points.push_back(Screen(v));
    const SDrawOp trunk =
        Polygon(Hull(points), Gradient(SPaint::HORIZONTAL, 0xFCFCFC, 0xD8D8D8), OUTLINE, RIM);
    m_Body.push_back({m_fTrunkDepth, {trunk}, {Erasing(trunk)}});
}

void CBodyPainter::AddHead()
{
    const SBodyFigure& f = m_Figure;
    const double r = f.fHead / 2.0;
    const std::vector<SPoint> neck = {Screen(m_Neck - m_Up * 1.5), Screen(m_HeadCentre)};
    const SPoint head = Screen(m_HeadCentre);
    // Seen from the side the face's depth is 0 and the nose shows; facing diagonally away it is
    // about -0.71 and the nose is left out. A twist or nod shifts these values.
    const bool nose = Depth(m_HeadForward) > -0.3;
    const SPoint noseAt = Screen(m_HeadCentre + m_HeadForward * (r * 0.95) - m_HeadUp * (r * 0.15));
    SPart part;
    part.fDepth = m_fHeadDepth;
    part.Draws = {Stroke(neck, f.fLimb * 1.05 + RIM, OUTLINE), Dot(head, f.fHead + RIM, OUTLINE)};
    if (nose)
        part.Draws.push_back(Dot(noseAt, r * 0.42 + RIM, OUTLINE));
    // Taken while the list holds just the outlines. The fills and the face come later and add
    // nothing to what the head cuts away.
    for (const SDrawOp& op : part.Draws)
        part.Silhouette.push_back(Erasing(op));
    part.Draws.push_back(Stroke(neck, f.fLimb * 1.05, Grey(0.86)));
    part.Draws.push_back(Dot(head, f.fHead, Grey(0.96)));
    if (nose)
        part.Draws.push_back(Dot(noseAt, r * 0.42, Grey(0.93)));
    // Ears on the sides that face the viewer, eyes where the face does.
    for (double side : {1.0, -1.0})
    {
        // With an untwisted trunk the ears have depth 0 facing up or down, so both show, and 1 and
        // -1 facing left, so just the near one does.
        const SVec earOut = m_TrunkLeft * side;
        if (Depth(earOut) > -0.2)
        {
            const SPoint ear = Screen(m_HeadCentre + earOut * (r * 0.9) - m_HeadUp * (r * 0.1));
            part.Draws.push_back(Dot(ear, r * 0.38 + 1.6, OUTLINE));
            part.Draws.push_back(Dot(ear, r * 0.38, Grey(0.9)));
        }
        // The eyes sit 32 degrees to either side of the face. Facing diagonally down they have
        // depths of about 0.97 and 0.22, so the far one just passes the limit; facing left only
        // the near one is drawn.
        const SVec eyeOut =
            m_HeadForward * std::cos(Radians(32.0)) + m_TrunkLeft * (side * std::sin(Radians(32.0)));
        if (Depth(eyeOut) > 0.2)
            part.Draws.push_back(
                Dot(Screen(m_HeadCentre + eyeOut * (r * 0.78) + m_HeadUp * (r * 0.08)), 1.9, Rgb(0x171717)));
    }
    // For a level head this holds facing down and diagonally down, at 1 and 0.71, but not from the
    // side.
    if (Depth(m_HeadForward) > 0.55)
    {
        const SVec mouth = m_HeadCentre + m_HeadForward * (r * 0.9) - m_HeadUp * (r * 0.48);
        part.Draws.push_back(
            Stroke({Screen(mouth + m_TrunkLeft * (r * 0.22)), Screen(mouth - m_TrunkLeft * (r * 0.22))}, 1.0,
                   Rgb(0x5B5B5B)));
    }
    m_Body.push_back(std::move(part));
}

// Reads the tool's start and directions, so the constructor must set those first. No tool gives an
// empty list, which adds nothing to the arm.
std::vector<SDrawOp> CBodyPainter::ToolDraws() const
{
    const SColour dark = Rgb(0x262626), handle = Rgb(0x8C8C8C), stone = Rgb(0x6A6A6A);
    // Places a point by its distance from the hand along the tool and across it towards the blade.
    // Negative distances along lie behind the hand. These are pixels and don't grow with the
    // figure.
    auto at = [&](double along, double across)
    { return Screen(m_ToolStart + m_ToolDir * along + m_ToolNormal * across); };
    auto shaft = [&](double from, double to, double width)
    {
        return std::vector<SDrawOp>{Stroke({at(from, 0), at(to, 0)}, width + 2.0, dark),
                                    Stroke({at(from, 0), at(to, 0)}, width, handle)};
    };
    std::vector<SDrawOp> ops;
    switch (m_eTool)
    {
    case ETool::NONE:
        break;
    case ETool::AXE:
        ops = shaft(-3.0, 17.0, 2.4);
        // The head is added after the shaft and so covers it. Its positive side across is the one
        // that leads the swing, which is why the cutting edge lies at 6.5 to 7.5.
        ops.push_back(Polygon({at(12.0, -1.5), at(11.0, 6.5), at(14.5, 7.5), at(18.0, 6.5), at(17.0, -1.5)},
                              Solid(stone), dark, 1.2));
        break;
    case ETool::PICK:
        ops = shaft(-3.0, 19.0, 2.4);
        ops.push_back(
            Stroke({at(15.0, -7.0), at(18.5, -2.0), at(19.0, 0.0), at(18.5, 2.0), at(15.0, 7.5)}, 4.6, dark));
        ops.push_back(Stroke({at(15.0, -7.0), at(18.5, -2.0), at(19.0, 0.0), at(18.5, 2.0), at(15.0, 7.5)},
                             2.4, stone));
        break;
    case ETool::HAMMER:
        ops = shaft(-2.0, 11.0, 2.2);
        ops.push_back(Stroke({at(11.5, -3.5), at(11.5, 3.5)}, 7.5, dark));
        ops.push_back(Stroke({at(11.5, -3.5), at(11.5, 3.5)}, 5.3, stone));
        break;
    case ETool::SPEAR:
        // The shaft reaches 12 behind the hand and 26 ahead; the point starts at 25, so the two
        // overlap by one and no gap shows.
        ops = shaft(-12.0, 26.0, 2.0);
        ops.push_back(Polygon({at(25.0, -2.4), at(32.0, 0.0), at(25.0, 2.4)}, Solid(stone), dark, 1.2));
        break;
    case ETool::DUMMY:
        ops = {Dot(at(1.5, 0.0), 4.6, dark), Dot(at(1.5, 0.0), 2.8, Rgb(0xB0B0B0))};
        break;
    case ETool::FOOD:
        ops = {Stroke({at(-1.0, 0.0), at(3.0, 0.0)}, 3.4, dark),
               Stroke({at(-1.0, 0.0), at(3.0, 0.0)}, 1.6, Rgb(0xD0D0D0)), Dot(at(5.0, 0.0), 7.0, dark),
               Dot(at(5.0, 0.0), 5.0, stone)};
        break;
    }
    return ops;
}

bool CBodyPainter::SBox::Meets(const SBox& other) const
{
    // Boxes that merely touch count as meeting.
    return fLeft <= other.fRight && other.fLeft <= fRight && fTop <= other.fBottom && other.fTop <= fBottom;
}

// A box whose right lies left of its left is empty: adding one changes nothing, and adding to one
// takes over the other box whole.
void CBodyPainter::SBox::Add(const SBox& other)
{
    if (other.fRight < other.fLeft)
        return;
    if (fRight < fLeft)
    {
        *this = other;
        return;
    }
    fLeft = std::min(fLeft, other.fLeft);
    fTop = std::min(fTop, other.fTop);
    fRight = std::max(fRight, other.fRight);
    fBottom = std::max(fBottom, other.fBottom);
}

CBodyPainter::SBox CBodyPainter::BoxOf(const std::vector<SDrawOp>& ops)
{
    SBox box;
    for (const SDrawOp& op : ops)
    {
        // Half the line's width reaches past the points, plus one pixel to spare: a line of 5
        // gives 3.5. Too large a box costs a needless erasure at most, while too small a one would
        // leave hidden parts showing.
        const double reach = op.bHasOutline ? op.fLine / 2.0 + 1.0 : 1.0;
        auto add = [&](double x, double y) { box.Add({x - reach, y - reach, x + reach, y + reach}); };
        for (const SPathStep& step : op.Path)
            for (std::size_t i = 0; i + 1 < step.Points.size(); i += 2)
                add(step.Points[i], step.Points[i + 1]);
        for (std::size_t i = 0; i + 1 < op.Points.size(); i += 2)
            add(op.Points[i], op.Points[i + 1]);
    }
    return box;
}

// Merges the layer's parts with the body's and walks them from far to near. The layer's own parts
// are painted, while a body part contributes its silhouette, which erases what was painted behind
// it; anything painted afterwards stays whole.
void CBodyPainter::Compose(const std::vector<SPart>& layer, int frame, std::vector<SDrawOp>& ops) const
{
    std::vector<std::pair<const SPart*, bool>> parts;
    // The layer's parts go in first, so at equal depth the stable sort keeps them ahead and the
    // body part cuts them.
    for (const SPart& part : layer)
        parts.push_back({&part, true});
    for (const SPart& part : m_Body)
        parts.push_back({&part, false});
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.first->fDepth < b.first->fDepth; });
    // Only a silhouette over something the layer painted cuts anything away.
    SBox painted;
    for (const auto& [part, own] : parts)
    {
        // The box holds just what has been painted so far, so a body part farther away than the
        // whole layer is skipped.
        if (own)
            painted.Add(BoxOf(part->Draws));
        else if (!BoxOf(part->Silhouette).Meets(painted))
            continue;
        // Each operation is copied before its frame is set, so the stored body can serve further
        // layers and frames.
        for (SDrawOp op : own ? part->Draws : part->Silhouette)
        {
            op.nFirstFrame = op.nLastFrame = frame;
            ops.push_back(std::move(op));
        }
    }
}

void CBodyPainter::PaintBody(int frame, std::vector<SDrawOp>& ops) const
{
    // The constructor has already sorted the parts, so painting them in turn lets near ones cover
    // far ones.
    for (const SPart& part : m_Body)
        for (SDrawOp op : part.Draws)
        {
            op.nFirstFrame = op.nLastFrame = frame;
            ops.push_back(std::move(op));
        }
}

// Appends nothing for a style that isn't in the table.
void CBodyPainter::PaintDress(const std::string& style, int frame, std::vector<SDrawOp>& ops) const
{
    const auto found = std::find_if(std::begin(DRESS_STYLES), std::end(DRESS_STYLES),
                                    [&](const SDressStyle& d) { return style == d.sName; });
    if (found == std::end(DRESS_STYLES))
        return;
    const SDressStyle& d = *found;
    const SBodyFigure& f = m_Figure;
    const SVec across{0.0, 1.0, 0.0}, ahead{1.0, 0.0, 0.0};
    // Half the trunk's width at a share of its height, running from hips to shoulders, plus 1.2 to
    // clear the body. Hips of 16 and shoulders of 20 give 8 + 1 + 1.2 = 10.2 halfway up.
    auto widthAt = [&](double share) { return f.fHips / 2.0 + (f.fShoulders - f.fHips) / 2.0 * share + 1.2; };
    auto trunkRing = [&](double share, double extra)
    {
        const double half = widthAt(share) + extra;
        return Ring(m_HipCentre + m_Up * (f.fTorso * share), m_TrunkLeft, half, m_TrunkForward,
                    half * 0.58 + 0.6);
    };
    // Where the hem crosses each leg.
    SVec hems[2];
    // A hem of 0.9 lies nine tenths down the thigh; one of 1.35 lies 35 hundredths down the shin.
    // As it's measured along each leg, the skirt follows a stride.
    for (int i = 0; i < 2; ++i)
        hems[i] = d.fHem <= 1.0 ? m_Hips[i] + (m_Knees[i] - m_Hips[i]) * d.fHem
                                : m_Knees[i] + (m_Ankles[i] - m_Knees[i]) * (d.fHem - 1.0);
    const double hemRadius = f.fLimb / 2.0 + d.fFlare;
    // One hull round the top, the waist and both hems makes bodice and skirt a single piece that
    // spans the space between the legs.
    std::vector<SVec> shell = trunkRing(d.fTop, 0.0);
    const std::vector<SVec> waist = trunkRing(0.0, 0.3);
    shell.insert(shell.end(), waist.begin(), waist.end());
    for (const SVec& hem : hems)
    {
        const std::vector<SVec> ring = Ring(hem, across, hemRadius, ahead, hemRadius);
        shell.insert(shell.end(), ring.begin(), ring.end());
    }
    const SVec hemMiddle = (hems[0] + hems[1]) * 0.5;
    auto shape = [&](const std::vector<SVec>& points)
    {
        std::vector<SPoint> screen;
        for (const SVec& v : points)
            screen.push_back(Screen(v));
        return Polygon(Hull(screen), Gradient(SPaint::VERTICAL, 0xFFFFFF, 0xC4C4C4), CLOTH_RIM, 1.4);
    };
    const SColour seam = Grey(0.55);
    SPart part;
    // Just in front of the trunk but behind an arm level with it, which has 0.3. Because of its
    // bias of -1, a leg cuts into the skirt only once its knee and ankle average about 1.2 nearer
    // than the trunk's middle.
    part.fDepth = m_fTrunkDepth + 0.2;
    part.Draws.push_back(shape(shell));
    if (d.fBand > 0.0)
    {
        std::vector<SVec> band = trunkRing(d.fBand, 0.2);
        const std::vector<SVec> top = trunkRing(BAND_TOP, 0.2);
        band.insert(band.end(), top.begin(), top.end());
        part.Draws.push_back(shape(band));
    }
    if (d.bBelt)
    {
        const double share = 0.16;
        part.Draws.push_back(
            Stroke(FrontArc(m_HipCentre + m_Up * (f.fTorso * share), widthAt(share) + 0.3), 2.2, seam));
    }
    if (d.bFringe)
        for (int k = -3; k <= 3; ++k)
        {
            // Seven threads lie evenly about the middle of the hems. Dividing by 3.5 rather than 3
            // keeps the outermost at six sevenths of the reach, inside the skirt's edge.
            const SVec at = hemMiddle + m_TrunkLeft * (k * (hemRadius + f.fHips / 4.0) / 3.5);
            const SVec low = at + SVec{0.0, 0.0, -hemRadius * 0.2};
            // Seen from straight behind, the skirt hides its front hem.
            if (Depth(m_TrunkForward) > -0.9)
                part.Draws.push_back(
                    Stroke({Screen(low + SVec{0, 0, 1.5}), Screen(low - SVec{0, 0, 2.0})}, 1.2, seam));
        }
    if (d.bSpots)
        for (double share : {0.25, 0.5, 0.72})
            for (int k = 0; k < 6; ++k)
            {
                // Every other row is staggered by half a step round the trunk.
                const double t = Radians(60.0 * k + (share == 0.5 ? 30.0 : 0.0));
                // Spots on the far side or too close to the trunk's edge are left out, since
                // nothing else would hide them within this part.
                const SVec out = m_TrunkForward * std::cos(t) + m_TrunkLeft * std::sin(t);
                if (Depth(out) < 0.3 || share > d.fTop)
                    continue;
                const double half = widthAt(share);
                // The factor 0.58 is the one trunkRing flattens the trunk by, so the spots lie on
                // the cloth; both must change together.
                const SVec at = m_HipCentre + m_Up * (f.fTorso * share) +
                                m_TrunkForward * (std::cos(t) * half * 0.58) +
                                m_TrunkLeft * (std::sin(t) * half);
                part.Draws.push_back(Dot(Screen(at), 2.8, Grey(0.5)));
            }
    Compose({part}, frame, ops);
}

// Returns parts with no silhouettes, as Compose cuts with the body's alone. The constants added to
// the depths are weighed against the head's own 1.0: whatever sorts behind the head is cut by its
// outline.
std::vector<SPart> CBodyPainter::HairParts(const std::string& style, bool ownColours) const
{
    const double r = m_Figure.fHead / 2.0;
    // Own colours give a finished brown; otherwise the hair is grey, ready for tinting.
    const SColour fill = ownColours ? Rgb(0x5C3B22) : Grey(0.9);
    const SColour rim = ownColours ? Rgb(0x24160C) : Rgb(0x4A4A4A);
    const SColour strand = ownColours ? Rgb(0x3E2614) : Grey(0.68);
    const SVec& c = m_HeadCentre;
    const SVec& hu = m_HeadUp;
    const SVec& hf = m_HeadForward;
    const SVec& hl = m_TrunkLeft;
    std::vector<SPart> parts;
    auto add = [&](const std::vector<SVec>& line, double width, double depth)
    {
        std::vector<SPoint> points;
        for (const SVec& v : line)
            points.push_back(Screen(v));
        // Rim below and fill above, as one part. Several calls below add a strand to the part just
        // made through parts.back(), so no other part may come between.
        parts.push_back({depth, {Stroke(points, width + 2.2, rim), Stroke(points, width, fill)}, {}});
    };
    // The cap lies behind the head and shows round its top and back.
    add({c + hu * 1.2 - hf * 0.9}, m_Figure.fHead + 2.4 + (style == "mane" ? 1.6 : 0.0), m_fHeadDepth - 0.3);
    // The 1.2 puts the back of the head 0.2 in front of the head in a side view. With a level head
    // of radius 10 it lies 4.5 farther away when facing the viewer, so the face cuts it, and 4.5
    // nearer from behind, so it covers the head.
    const SVec back = c - hf * (r * 0.45) + hu * (r * 0.25);
    add({back}, r * 1.8, Depth(back) + 1.2);
    parts.back().Draws.push_back(
        Stroke({Screen(back + hu * (r * 0.5)), Screen(back - hf * (r * 0.4))}, 1.0, strand));
    // Swaps places with the back hair as the figure turns: it lies over the forehead from the
    // front, and from behind the head cuts it away.
    const SVec brow = c + hf * (r * 0.7) + hu * (r * 0.55);
    add({brow + hl * (r * 0.6) - hf * (r * 0.15), brow, brow - hl * (r * 0.6) - hf * (r * 0.15)}, 3.0,
        Depth(brow) + 1.3);
    if (style == "mane" || style == "long")
    {
        // In head radii below the head's centre, so long hair reaches 2.2 of them down the back.
        const double length = style == "long" ? 2.2 : 1.2;
        const SVec top = c - hf * (r * 0.5) + hu * (r * 0.2);
        add({top, c - hf * (r * 0.8) - hu * (r * length)}, r * 1.5, Depth(top) + 1.1);
        parts.back().Draws.push_back(
            Stroke({Screen(top - hf * (r * 0.3)), Screen(c - hf * (r * 0.85) - hu * (r * (length - 0.3)))},
                   1.0, strand));
    }
    if (style == "beard")
    {
        const SVec chin = c + hf * (r * 0.5) - hu * (r * 0.55);
        add({chin + hl * (r * 0.35), chin - hu * (r * 0.35), chin - hl * (r * 0.35)}, r * 0.75,
            Depth(chin) + 1.4);
    }
    if (style == "bun")
    {
        const SVec knot = c + hu * (r + 1.8) - hf * (r * 0.35);
        add({knot}, r * 1.05, Depth(knot) + 1.25);
    }
    if (style == "braids" || style == "tails")
        for (double side : {1.0, -1.0})
        {
            // Tails start above the head's centre, since the minus turns -0.2 into a rise, and
            // stand out sideways to 1.55 radii; braids start below it and hang 2.2 radii down.
            const SVec from = c + hl * (side * r * 0.85) - hu * (r * (style == "tails" ? -0.2 : 0.2));
            const SVec to = style == "tails" ? c + hl * (side * r * 1.55) - hu * (r * 0.35)
                                             : c + hl * (side * r * 0.95) + hf * (r * 0.2) - hu * (r * 2.2);
            // Sorted by its middle, so a braid that hangs on the far side goes behind the head.
            add({from, to}, style == "tails" ? 3.4 : 3.0, Depth((from + to) * 0.5) + 1.15);
            parts.back().Draws.push_back(Dot(Screen(to), 2.4, strand));
        }
    if (style == "tuft")
    {
        const SVec crown = c + hu * (r + 0.5);
        add({crown, crown + hu * 2.5 + hf * 1.2}, 2.4, Depth(crown) + 1.3);
    }
    return parts;
}

void CBodyPainter::PaintHair(const std::string& style, bool ownColours, int frame,
                             std::vector<SDrawOp>& ops) const
{
    Compose(HairParts(style, ownColours), frame, ops);
}

void CBodyPainter::PaintBone(int frame, std::vector<SDrawOp>& ops) const
{
    const double r = m_Figure.fHead / 2.0;
    // Sits near the crown and follows the head's axes, so it tips with a nod or lean.
    const SVec centre = m_HeadCentre + m_HeadUp * (r * 0.95) - m_HeadForward * (r * 0.15);
    const SVec along = m_TrunkLeft * 0.85 + m_HeadForward * 0.45 + m_HeadUp * 0.25;
    const SPoint a = Screen(centre + along * (r * 0.95)), b = Screen(centre - along * (r * 0.95));
    const SColour rim = Rgb(0x5C4C3A), bone = Rgb(0xF4F0E2);
    // The knobs sit across the bone's line on the screen.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::max(std::hypot(dx, dy), 0.01);
    // The bone's direction turned by a quarter and scaled to 1.4: a bone lying level gets knobs
    // 1.4 above and below its ends.
    const SPoint across{-dy / length * 1.4, dx / length * 1.4};
    SPart part;
    part.fDepth = Depth(centre) + 1.6;
    // The whole bone is painted in the rim colour first, 2 pixels wider, and then in its own, so
    // no rim shows where shaft and knobs join.
    for (int pass = 0; pass < 2; ++pass)
    {
        const SColour& colour = pass == 0 ? rim : bone;
        const double grow = pass == 0 ? 2.0 : 0.0;
        part.Draws.push_back(Stroke({a, b}, 2.4 + grow, colour));
        for (const SPoint& end : {a, b})
            for (double k : {1.0, -1.0})
                part.Draws.push_back(Dot({end.x + across.x * k, end.y + across.y * k}, 3.0 + grow, colour));
    }
    Compose({part}, frame, ops);
}

void CBodyPainter::PaintFlower(int frame, std::vector<SDrawOp>& ops) const
{
    const double r = m_Figure.fHead / 2.0;
    const SVec at =
        m_HeadCentre + m_TrunkLeft * (r * 0.8) + m_HeadUp * (r * 0.55) + m_HeadForward * (r * 0.1);
    const SPoint centre = Screen(at);
    SPart part;
    part.fDepth = Depth(at) + 1.5;
    // All rims come before all petals, so neighbouring petals merge instead of cutting each other
    // with their rims.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 5; ++k)
        {
            // Petals stand 72 degrees apart, the first straight up, as y grows downwards. They are
            // laid out on the screen, so the flower looks at the viewer however the head turns.
            const double t = Radians(72.0 * k - 90.0);
            const SPoint petal{centre.x + 2.2 * std::cos(t), centre.y + 2.2 * std::sin(t)};
            part.Draws.push_back(
                Dot(petal, pass == 0 ? 4.2 : 2.9, pass == 0 ? Rgb(0x6E1010) : Rgb(0xE23A36)));
        }
    part.Draws.push_back(Dot(centre, 3.4, Rgb(0x8A6410)));
    part.Draws.push_back(Dot(centre, 2.2, Rgb(0xF6D23C)));
    Compose({part}, frame, ops);
}

// Gives the centre of the basket's floor, the radius there, the radius of its opening and its
// height. PaintBasket and PaintLoad both take their shape from here, which keeps a load in line
// with its basket.
void CBodyPainter::BasketShape(SVec& bottom, double& low, double& high, double& tall) const
{
    const double r = m_Figure.fHead / 2.0;
    switch (m_eBasket)
    {
    case EBasketAt::HEAD:
        // Raised straight up rather than along the head's axis, so the basket stays upright when
        // the head tilts.
        bottom = m_HeadCentre + SVec{0.0, 0.0, r + 0.4};
        low = 5.0, high = 7.5, tall = 7.0;
        return;
    case EBasketAt::GROUND:
        // A fixed spot 15 ahead of the figure and 3 to its left, so it moves round with the facing
        // but not with the pose.
        bottom = {15.0, 3.0, 0.0};
        low = 6.0, high = 8.0, tall = 9.0;
        return;
    case EBasketAt::HANDS:
    case EBasketAt::NONE:
        // Midway between the hands and 3 below them, so the basket follows both arms.
        bottom = (m_Hands[0] + m_Hands[1]) * 0.5 - SVec{0.0, 0.0, 3.0};
        low = 5.5, high = 7.5, tall = 8.0;
        return;
    }
}

namespace
{

// What a basket holds, piled in its opening: shapes at offsets from the opening's centre, for an
// opening 8 pixels round.
struct SPiece
{
    enum EShape
    {
        DOT,
        STROKE
    };
    EShape eShape;
    // Offsets are in screen pixels with y downwards, so negative values pile up above the opening.
    // A single point becomes a dot when it goes through Stroke.
    std::vector<SPoint> Points;
    double fWidth;
    std::uint32_t nFill, nRim;
};

// Later pieces cover earlier ones, so the order in each list is from back to front.
std::vector<SPiece> ContentPieces(const std::string& content)
{
    using P = SPiece;
    if (content == "Banana")
        return {{P::STROKE, {{-6, -1}, {-3, -5}, {2, -5}}, 3.2, 0xE8CC3A, 0x6A5410},
                {P::STROKE, {{-2, 0}, {1, -4}, {6, -3}}, 3.2, 0xF0D84A, 0x6A5410},
                {P::STROKE, {{-5, -4}, {-1, -8}, {4, -8}}, 3.2, 0xE0C030, 0x6A5410}};
    if (content == "Coco")
        return {{P::DOT, {{-3, -2}}, 6.0, 0x6A4224, 0x2E1A0C},
                {P::DOT, {{3, -2}}, 6.0, 0x7A4E2A, 0x2E1A0C},
                {P::DOT, {{0, -6}}, 6.0, 0x6E4626, 0x2E1A0C}};
    if (content == "Wood")
        return {{P::STROKE, {{-6, 0}, {4, -9}}, 2.8, 0x8A5A2E, 0x3A2410},
                {P::STROKE, {{-2, 1}, {6, -7}}, 2.8, 0x9A6A3A, 0x3A2410},
                {P::STROKE, {{-6, -4}, {5, -3}}, 2.8, 0x7A4E26, 0x3A2410}};
    if (content == "Stone")
        return {{P::DOT, {{-3, -1}}, 5.0, 0x9A968E, 0x4A4640},
                {P::DOT, {{3, -1}}, 4.6, 0x8A867E, 0x4A4640},
                {P::DOT, {{0, -4}}, 5.0, 0xA8A49C, 0x4A4640},
                {P::DOT, {{-4, -5}}, 3.6, 0x908C84, 0x4A4640}};
    if (content == "Fish")
        return {{P::STROKE, {{-5, -2}, {2, -3}}, 3.6, 0x9AB4C4, 0x2E4250},
                {P::STROKE, {{-7, -4}, {-7, 0}}, 2.4, 0x7A94A4, 0x2E4250},
                {P::STROKE, {{-1, -6}, {5, -5}}, 3.6, 0xA8C0CE, 0x2E4250},
                {P::STROKE, {{7, -7}, {7, -3}}, 2.4, 0x7A94A4, 0x2E4250}};
    if (content == "Bread")
        return {{P::STROKE, {{-5, -2}, {0, -3}}, 4.8, 0xD8A860, 0x6A4A1A},
                {P::STROKE, {{1, -2}, {5, -4}}, 4.8, 0xC89850, 0x6A4A1A},
                {P::STROKE, {{-2, -6}, {2, -6}}, 4.4, 0xE0B470, 0x6A4A1A}};
    if (content == "Corn")
        return {{P::STROKE, {{-5, 0}, {-2, -8}}, 3.4, 0xF0C83A, 0x7A5A10},
                {P::STROKE, {{0, 0}, {1, -9}}, 3.4, 0xE8BC30, 0x7A5A10},
                {P::STROKE, {{5, 0}, {4, -8}}, 3.4, 0xF0C83A, 0x7A5A10},
                {P::STROKE, {{-4, 0}, {-6, -5}}, 1.4, 0x4AA03A, 0x2A601A},
                {P::STROKE, {{5, 0}, {7, -5}}, 1.4, 0x4AA03A, 0x2A601A}};
    if (content == "Grass")
        return {{P::STROKE, {{-5, 0}, {-7, -9}}, 1.6, 0x5AA83A, 0x2A5A1A},
                {P::STROKE, {{-2, 0}, {-2, -11}}, 1.6, 0x6AB84A, 0x2A5A1A},
                {P::STROKE, {{1, 0}, {3, -10}}, 1.6, 0x4E9A32, 0x2A5A1A},
                {P::STROKE, {{4, 0}, {7, -8}}, 1.6, 0x5AA83A, 0x2A5A1A},
                {P::STROKE, {{0, 0}, {-4, -7}}, 1.6, 0x62B040, 0x2A5A1A}};
    if (content == "Skines")
        return {{P::STROKE, {{-6, -2}, {-1, -5}, {5, -3}}, 4.6, 0xB07A4A, 0x5A3A1A},
                {P::STROKE, {{-4, -6}, {3, -8}}, 3.6, 0xA06A3E, 0x5A3A1A},
                {P::DOT, {{-1, -4}}, 1.6, 0x5A3A1A, 0x5A3A1A},
                {P::DOT, {{3, -4}}, 1.6, 0x5A3A1A, 0x5A3A1A}};
    // The white dots come last so they lie on the stones. Their rim is white too, which makes them
    // 1.0 + 1.8 = 2.8 wide.
    if (content == "Gems")
        return {{P::DOT, {{-4, -2}}, 4.0, 0xD83A4A, 0x3A1A1A}, {P::DOT, {{0, -4}}, 4.0, 0x3A7AE0, 0x1A2A4A},
                {P::DOT, {{4, -2}}, 4.0, 0x3AC06A, 0x1A3A22},  {P::DOT, {{-1, 0}}, 3.4, 0xE8D040, 0x4A3A10},
                {P::DOT, {{-4, -3}}, 1.0, 0xFFFFFF, 0xFFFFFF}, {P::DOT, {{0, -5}}, 1.0, 0xFFFFFF, 0xFFFFFF}};
    if (content == "Eggs")
        return {{P::STROKE, {{-3, -2}, {-3, -3}}, 4.4, 0xF6F0E0, 0x8A7A60},
                {P::STROKE, {{3, -2}, {3, -3}}, 4.4, 0xF0E8D4, 0x8A7A60},
                {P::STROKE, {{0, -5}, {0, -6}}, 4.4, 0xFAF6EA, 0x8A7A60}};
    if (content == "Meal")
        return {{P::DOT, {{-3, -2}}, 5.4, 0xB84A3A, 0x5A1A12},
                {P::DOT, {{3, -3}}, 5.0, 0xA84232, 0x5A1A12},
                {P::STROKE, {{-1, -5}, {5, -8}}, 1.8, 0xF0ECE0, 0x6A6050}};
    // An unknown name holds nothing, and PaintBasket then shows the empty opening.
    return {};
}

} // namespace

// Paints from the outside in: the wall, the weave, the dark opening over the wall's upper edge,
// and last the contents, which may rise above it.
void CBodyPainter::PaintBasket(const std::string& filled, int frame, std::vector<SDrawOp>& ops) const
{
    SVec bottom;
    double low = 0.0, high = 0.0, tall = 0.0;
    BasketShape(bottom, low, high, tall);
    const SVec across{0.0, 1.0, 0.0}, ahead{1.0, 0.0, 0.0}, up{0.0, 0.0, 1.0};
    const SColour rim = Rgb(0x4A3218), weave = Rgb(0x6E4A22), edge = Rgb(0xB08048);
    std::vector<SPoint> body, opening;
    for (const SVec& v : Ring(bottom, across, low, ahead, low, 16))
        body.push_back(Screen(v));
    for (const SVec& v : Ring(bottom + up * tall, across, high, ahead, high, 16))
        opening.push_back(Screen(v));
    body.insert(body.end(), opening.begin(), opening.end());
    SPart part;
    // On the head the floor has the depth of the head's centre, so 2.0 passes the head's 1.0 and
    // the basket covers the crown.
    part.fDepth = Depth(bottom) + 2.0;
    part.Draws.push_back(Polygon(Hull(body), Gradient(SPaint::VERTICAL, 0xC89A58, 0x8A602E), rim, 1.3));
    // The weave: rings round the front.
    for (double share : {0.35, 0.7})
        part.Draws.push_back(
            Stroke(FrontArc(bottom + up * (tall * share), low + (high - low) * share), 1.0, weave));
    part.Draws.push_back(Polygon(opening, Solid(Rgb(0x3A2612)), edge, 1.8));
    const SPoint mouth = Screen(bottom + up * tall);
    for (const SPiece& piece : ContentPieces(filled))
    {
        std::vector<SPoint> points;
        // The offsets scale with the opening: at a radius of 7.5 an offset of -6 becomes about
        // -5.6. The strokes' widths stay as they are.
        for (const SPoint& p : piece.Points)
            points.push_back({mouth.x + p.x * high / 8.0, mouth.y + p.y * high / 8.0});
        part.Draws.push_back(Stroke(points, piece.fWidth + 1.8, Rgb(piece.nRim)));
        part.Draws.push_back(Stroke(points, piece.fWidth, Rgb(piece.nFill)));
    }
    Compose({part}, frame, ops);
}

// Paints the contents without the basket, for a layer above one painted by PaintBasket. Place,
// scale and depth are worked out as they are there, so the body cuts both alike; change them
// together.
void CBodyPainter::PaintLoad(const std::string& content, int frame, std::vector<SDrawOp>& ops) const
{
    SVec bottom;
    double low = 0.0, high = 0.0, tall = 0.0;
    BasketShape(bottom, low, high, tall);
    const SPoint mouth = Screen(bottom + SVec{0.0, 0.0, tall});
    SPart part;
    part.fDepth = Depth(bottom) + 2.0;
    for (const SPiece& piece : ContentPieces(content))
    {
        std::vector<SPoint> points;
        for (const SPoint& p : piece.Points)
            points.push_back({mouth.x + p.x * high / 8.0, mouth.y + p.y * high / 8.0});
        part.Draws.push_back(Stroke(points, piece.fWidth + 1.8, Rgb(piece.nRim)));
        part.Draws.push_back(Stroke(points, piece.fWidth, Rgb(piece.nFill)));
    }
    // The basket's near rim stays in front of what it holds.
    const std::vector<SPoint> rim = FrontArc(bottom + SVec{0.0, 0.0, tall}, high);
    // The same colour and width as the edge of the opening in PaintBasket, so the repeated half of
    // the rim joins the other without a step.
    part.Draws.push_back(Stroke(rim, 1.8, Rgb(0xB08048)));
    Compose({part}, frame, ops);
}

} // namespace QLMArtGen
