#include "kit/Geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{

using QLMFramework::CColor;
using QLMFramework::ComputeInvSqrt;
using QLMFramework::CRect;
using QLMFramework::CVector;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(GeometryTest, InvSqrtIsTheBitTrickWithOneSkewedNewtonStep)
{
    // Worked by hand in single precision: 1.0 is 0x3F800000, so the estimate is
    // 0x5F3759DF - 0x1FC00000 = 0x3F7759DF (0.966215); 1.5 - 0.4999 * y * y = 1.0333076, and
    // y times that is 0x3F7F96F8. Powers of four only shift the exponent, so 4.0 and 0.25 share
    // the mantissa. 0 has no bits to shift: the estimate is the magic constant itself.
    const struct
    {
        float x;
        std::uint32_t bits;
    } cases[] = {
        {1.0f, 0x3F7F96F8}, {4.0f, 0x3EFF96F8}, {0.25f, 0x3FFF96F8}, {2.0f, 0x3F34FE2F}, {0.0f, 0x5F898367},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ComputeInvSqrt(c.x)), c.bits) << c.x;
    EXPECT_NEAR(ComputeInvSqrt(1.0f), 0.998397f, 1e-6f);
    EXPECT_NEAR(ComputeInvSqrt(4.0f), 0.5f, 0.5f * 0.002f);
    EXPECT_NE(ComputeInvSqrt(4.0f), 0.5f);
}

TEST(GeometryTest, EmptyRectangleTakesItsFirstPointAsBothCorners)
{
    CRect rect;
    EXPECT_TRUE(rect.bClean);
    rect.Encapsulate(5, 7);
    EXPECT_FALSE(rect.bClean);
    EXPECT_EQ(rect.x1, 5);
    EXPECT_EQ(rect.y1, 7);
    EXPECT_EQ(rect.x2, 5);
    EXPECT_EQ(rect.y2, 7);
    // The right and bottom edges are exclusive, so a single point holds nothing.
    EXPECT_FALSE(rect.TestPoint(5, 7));

    rect.Encapsulate(-1, 10);
    rect.Encapsulate(2, 8);
    EXPECT_EQ(rect.x1, -1);
    EXPECT_EQ(rect.y1, 7);
    EXPECT_EQ(rect.x2, 5);
    EXPECT_EQ(rect.y2, 10);

    // Clearing keeps the corners only until the next point replaces them.
    rect.Clear();
    EXPECT_TRUE(rect.bClean);
    EXPECT_EQ(rect.x1, -1);
    rect.Encapsulate(20, 30);
    EXPECT_EQ(rect.x1, 20);
    EXPECT_EQ(rect.y1, 30);
    EXPECT_EQ(rect.x2, 20);
    EXPECT_EQ(rect.y2, 30);
}

TEST(GeometryTest, RectanglesMadeFromValuesAreNotEmpty)
{
    EXPECT_FALSE(CRect(1, 2, 3, 4).bClean);
    CRect rect;
    rect.Set(1, 2, 3, 4);
    EXPECT_FALSE(rect.bClean);
    EXPECT_EQ(rect.x1, 1);
    EXPECT_EQ(rect.y1, 2);
    EXPECT_EQ(rect.x2, 3);
    EXPECT_EQ(rect.y2, 4);
    // A further point grows it rather than replacing it.
    rect.Encapsulate(10, 0);
    EXPECT_EQ(rect.x1, 1);
    EXPECT_EQ(rect.y1, 0);
    EXPECT_EQ(rect.x2, 10);
    EXPECT_EQ(rect.y2, 4);
}

TEST(GeometryTest, PointTestIncludesLeftAndTopEdgesOnly)
{
    const CRect rect(10, 20, 30, 40);
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},  {29.9f, 39.9f, true}, {20, 30, true},     {30, 30, false},
        {20, 40, false}, {9.99f, 30, false},   {20, 19.9f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(GeometryTest, RectanglesIntersectOnlyWhenTheyOverlapOnBothAxes)
{
    const CRect base(0, 0, 10, 10);
    const struct
    {
        CRect other;
        bool overlaps;
    } cases[] = {
        {{10, 0, 20, 10}, false},   {{0, 10, 10, 20}, false},  {{9.5f, 9.5f, 20, 20}, true},
        {{2, 2, 3, 3}, true},       {{-5, -5, 15, 15}, true},  {{20, 20, 30, 30}, false},
        {{5, 10.5f, 6, 12}, false}, {{-10, 2, 0.5f, 3}, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(base.Intersect(c.other), c.overlaps) << c.other.x1 << "," << c.other.y1;
        EXPECT_EQ(c.other.Intersect(base), c.overlaps) << c.other.x1 << "," << c.other.y1;
    }
}

TEST(GeometryTest, VectorArithmeticIsComponentwise)
{
    CVector v(1, 2);
    v += CVector(3, -5);
    EXPECT_EQ(v, CVector(4, -3));
    v *= 0.5f;
    EXPECT_EQ(v, CVector(2, -1.5f));
    v -= CVector(1, 1);
    EXPECT_EQ(v, CVector(1, -2.5f));
    EXPECT_EQ(CVector(1, 2) + CVector(3, 4), CVector(4, 6));
    EXPECT_EQ(CVector(1, 2) - CVector(3, 4), CVector(-2, -2));
    EXPECT_EQ(CVector(1, 2) * 3, CVector(3, 6));
    EXPECT_EQ(-CVector(1, -2), CVector(-1, 2));
    EXPECT_EQ(CVector(2, 3).Dot(CVector(4, -1)), 5);
    EXPECT_EQ(CVector(3, 4).GetLength(), 5);
}

TEST(GeometryTest, RotationTurnsClockwiseOnTheScreen)
{
    // y grows downwards: a quarter turn takes "right" to "down" and "down" to "left".
    const struct
    {
        CVector from;
        float angle;
        CVector to;
    } cases[] = {
        {{1, 0}, kPi / 2, {0, 1}},
        {{0, 1}, kPi / 2, {-1, 0}},
        {{2, 0}, kPi, {-2, 0}},
        {{1, 1}, -kPi / 2, {1, -1}},
    };
    for (const auto& c : cases)
    {
        CVector v = c.from;
        v.Rotate(c.angle);
        EXPECT_NEAR(v.x, c.to.x, 1e-6f) << c.angle;
        EXPECT_NEAR(v.y, c.to.y, 1e-6f) << c.angle;
    }
}

TEST(GeometryTest, NormalizeUsesTheApproximateInverseSquareRoot)
{
    // 3-4-5: 25 goes through the fast inverse square root, so the result is a little short of
    // (0.6, 0.8).
    CVector v(3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.59913528f);
    EXPECT_FLOAT_EQ(v.y, 0.79884702f);

    CVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, CVector(0, 0));
}

TEST(GeometryTest, AnglesOfAndBetweenVectors)
{
    EXPECT_FLOAT_EQ(CVector(0, 1).GetAngle(), kPi / 2);
    EXPECT_FLOAT_EQ(CVector(-1, 0).GetAngle(), kPi);
    EXPECT_FLOAT_EQ(CVector(1, -1).GetAngle(), -kPi / 4);
    EXPECT_FLOAT_EQ(CVector(1, 0).GetAngle(CVector(0, 2)), kPi / 2);
    EXPECT_NEAR(CVector(1, 1).GetAngle(CVector(-1, 1)), kPi / 2, 1e-3f);
}

TEST(GeometryTest, AngleBetweenParallelVectorsIsNotNaN)
{
    // 0.23 * 0.23 lands where the skewed Newton step overshoots: the "unit" vector comes out
    // 1.0001 long and the raw dot product exceeds 1, where acos has no value.
    const CVector v(0.23f, 0);
    EXPECT_EQ(v.GetAngle(v), 0.0f);
    EXPECT_FLOAT_EQ(v.GetAngle(-v), kPi);
}

TEST(GeometryTest, ColorChannelsAddAndScaleWithoutClamping)
{
    CColor c;
    EXPECT_EQ(c, CColor(0, 0, 0, 0));
    c.Set(0.5f, 0.25f, 1, 0.75f);
    c += CColor(0.75f, 0.25f, 0.5f, -1);
    EXPECT_EQ(c, CColor(1.25f, 0.5f, 1.5f, -0.25f));
    EXPECT_EQ(c * 2, CColor(2.5f, 1, 3, -0.5f));
    EXPECT_EQ(c - CColor(0.25f, 0.5f, 0.5f, 0.25f), CColor(1, 0, 1, -0.5f));
    EXPECT_EQ(c + CColor(0.25f, 0.5f, 0.5f, 0.25f), CColor(1.5f, 1, 2, 0));
    c.Clear();
    EXPECT_EQ(c, CColor());
}

TEST(GeometryTest, HardwareColorRoundsHalvesToEvenAndCarriesUnmasked)
{
    // The x.5 / 255 channels come back to exactly x.5 when multiplied by 255 in single precision.
    const struct
    {
        CColor color;
        std::uint32_t argb;
    } cases[] = {
        {{1, 1, 1, 1}, 0xFFFFFFFF},
        {{0, 0, 0, 0}, 0x00000000},
        {{1, 0, 0, 1}, 0xFFFF0000},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0x80808080},        // 127.5 -> 128
        {{0, 0, 0.5f / 255.0f, 0}, 0x00000000},        // 0.5 -> 0
        {{0, 0, 1.5f / 255.0f, 0}, 0x00000002},        // 1.5 -> 2
        {{0, 0, 2.5f / 255.0f, 0}, 0x00000002},        // 2.5 -> 2
        {{0, 3.5f / 255.0f, 0, 0}, 0x00000400},        // 3.5 -> 4
        {{1.1f, 1, 1, 1}, 0x0018FFFF},                 // red 280.5 -> 280 = 0x118: 0x01 spills into alpha
        {{0, 0, 1.0f + 1.0f / 255.0f, 0}, 0x00000100}, // blue 256 carries into green
        {{0, 0, -1.0f / 255.0f, 0}, 0xFFFFFFFF},       // blue -1 borrows through every byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.GetHWColor(), c.argb) << std::hex << c.argb;
}

TEST(GeometryTest, HardwareColorReadsBackWhatItWasSetFrom)
{
    for (std::uint32_t argb : {0xFFFFFFFFu, 0x00000000u, 0x80FF4001u, 0x7F0102FEu})
    {
        CColor c;
        c.SetHWColor(argb);
        EXPECT_EQ(c.GetHWColor(), argb) << std::hex << argb;
    }
    CColor c;
    c.SetHWColor(0xFF00FF00);
    EXPECT_EQ(c, CColor(0, 1, 0, 1));
}

} // namespace
