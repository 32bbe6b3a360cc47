/*
 * Supplies the float arithmetic for rectangles, vectors and colours. Most vector and colour
 * operations work channel by channel, while Normalize and the angle between two vectors rest on
 * ComputeInvSqrt and inherit its small error. Colours convert to and from packed ARGB without
 * clamping.
 */
#include "kit/Geometry.h"

#include <bit>
#include <cmath>

namespace QLMFramework
{

float ComputeInvSqrt(float x)
{
    // Shifting the bits right halves the exponent, and subtracting negates it, which gives a first
    // estimate. For x = 1 that is about 0.966, and the Newton step below brings it to about 0.998.
    const std::int32_t i = 0x5f3759df - (std::bit_cast<std::int32_t>(x) >> 1);
    const float y = std::bit_cast<float>(i);
    // 0.4999 rather than 0.5 in the Newton step: movement and angles must match the game's to the bit.
    return y * (1.5f - 0.4999f * x * y * y);
}

void CRect::Set(float left, float top, float right, float bottom)
{
    x1 = left;
    y1 = top;
    x2 = right;
    y2 = bottom;
    bClean = false;
}

void CRect::Encapsulate(float x, float y)
{
    // The first point replaces the corners; otherwise stale or zero corners would be pulled into
    // the box.
    if (bClean)
    {
        x1 = x2 = x;
        y1 = y2 = y;
        bClean = false;
        return;
    }
    if (x < x1)
        x1 = x;
    if (x > x2)
        x2 = x;
    if (y < y1)
        y1 = y;
    if (y > y2)
        y2 = y;
}

bool CRect::TestPoint(float x, float y) const
{
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool CRect::Intersect(const CRect& other) const
{
    // Compares twice the distance between centres with the sum of the sizes. For spans 0 to 10 and
    // 10 to 20 that is 20 < 20, so touching is no overlap.
    return std::fabs(x1 + x2 - other.x1 - other.x2) < (x2 - x1) + (other.x2 - other.x1) &&
           std::fabs(y1 + y2 - other.y1 - other.y2) < (y2 - y1) + (other.y2 - other.y1);
}

CVector& CVector::operator+=(const CVector& other)
{
    x += other.x;
    y += other.y;
    return *this;
}

CVector& CVector::operator-=(const CVector& other)
{
    x -= other.x;
    y -= other.y;
    return *this;
}

CVector& CVector::operator*=(float s)
{
    x *= s;
    y *= s;
    return *this;
}

CVector& CVector::Rotate(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    // Held aside because the line for y still needs the old x.
    const float rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
    return *this;
}

float CVector::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

CVector& CVector::Normalize()
{
    const float k = ComputeInvSqrt(x * x + y * y);
    x *= k;
    y *= k;
    return *this;
}

float CVector::GetAngle() const
{
    return std::atan2(y, x);
}

float CVector::GetAngle(const CVector& other) const
{
    // Works on copies, so neither operand is changed. A zero vector makes the dot product 0 and
    // the angle pi / 2.
    CVector a = *this, b = other;
    a.Normalize();
    b.Normalize();
    // The approximate normalisation can leave the dot product a hair past 1, where acos has no
    // value; parallel vectors must still give 0 (and opposite ones pi), not NaN.
    const float dot = std::fmax(-1.0f, std::fmin(1.0f, a.Dot(b)));
    return std::acos(dot);
}

void CColor::Set(float cr, float cg, float cb, float ca)
{
    r = cr;
    g = cg;
    b = cb;
    a = ca;
}

CColor& CColor::operator+=(const CColor& other)
{
    r += other.r;
    g += other.g;
    b += other.b;
    a += other.a;
    return *this;
}

CColor CColor::operator+(const CColor& other) const
{
    return CColor(r + other.r, g + other.g, b + other.b, a + other.a);
}

CColor CColor::operator-(const CColor& other) const
{
    return CColor(r - other.r, g - other.g, b - other.b, a - other.a);
}

CColor CColor::operator*(float s) const
{
    return CColor(r * s, g * s, b * s, a * s);
}

void CColor::SetHWColor(std::uint32_t argb)
{
    a = static_cast<float>(argb >> 24) / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(argb & 0xFF) / 255.0f;
}

namespace
{
// Channel times 255 in float, rounded half to even (the default rounding mode), wrapped to 32 bits.
std::uint32_t ChannelValue(float channel)
{
    // The step through a 64-bit integer lets negative channels wrap; 0.5 gives 127.5, rounded to
    // 128.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llrint(channel * 255.0f)));
}
} // namespace

std::uint32_t CColor::GetHWColor() const
{
    return (ChannelValue(a) << 24) + (ChannelValue(r) << 16) + (ChannelValue(g) << 8) + ChannelValue(b);
}

} // namespace QLMFramework
