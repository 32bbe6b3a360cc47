#pragma once

#include <cstdint>

namespace QLMFramework
{

// Fast approximate 1 / sqrt(x): the bit-trick estimate and one Newton step. Vector normalisation
// rests on it; for 0 it gives a huge finite number, so a zero vector normalises to (0, 0).
float ComputeInvSqrt(float x);

// An axis-aligned rectangle that can grow around points; x2 and y2 are exclusive for point tests.
// A default-made rectangle holds no point yet (bClean).
class CRect
{
public:
    CRect() = default;
    CRect(float left, float top, float right, float bottom)
        : x1(left), y1(top), x2(right), y2(bottom), bClean(false)
    {
    }

    void Set(float left, float top, float right, float bottom);
    // Empties the rectangle; the corners stay until the next Encapsulate replaces them.
    void Clear() { bClean = true; }
    void Encapsulate(float x, float y);
    bool TestPoint(float x, float y) const;
    // Strict overlap on both axes: rectangles that only touch do not intersect.
    bool Intersect(const CRect& other) const;

    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool bClean = true;
};

// A 2D vector in screen terms: y grows downwards, so positive angles turn clockwise.
class CVector
{
public:
    CVector() = default;
    CVector(float vx, float vy) : x(vx), y(vy) {}

    CVector& operator+=(const CVector& other);
    CVector& operator-=(const CVector& other);
    CVector& operator*=(float s);
    CVector operator+(const CVector& other) const { return CVector(x + other.x, y + other.y); }
    CVector operator-(const CVector& other) const { return CVector(x - other.x, y - other.y); }
    CVector operator-() const { return CVector(-x, -y); }
    CVector operator*(float s) const { return CVector(x * s, y * s); }
    bool operator==(const CVector& other) const = default;

    float Dot(const CVector& other) const { return x * other.x + y * other.y; }
    // Rotates by a radians in place.
    CVector& Rotate(float a);
    float GetLength() const;
    // Scales to (about) unit length through ComputeInvSqrt; a zero vector stays zero.
    CVector& Normalize();
    // The direction of the vector, atan2(y, x).
    float GetAngle() const;
    // The angle between this vector and another, 0 to pi.
    float GetAngle(const CVector& other) const;

    float x = 0.0f, y = 0.0f;
};

// A colour as four float channels, nominally 0 to 1 but never clamped. Kept plain (four floats)
// because particle files carry colours as raw bytes.
class CColor
{
public:
    CColor() = default;
    CColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}

    void Set(float cr, float cg, float cb, float ca);
    void Clear() { Set(0.0f, 0.0f, 0.0f, 0.0f); }
    CColor& operator+=(const CColor& other);
    CColor operator+(const CColor& other) const;
    CColor operator-(const CColor& other) const;
    CColor operator*(float s) const;
    bool operator==(const CColor& other) const = default;

    // Each channel from a byte of an ARGB value, divided by 255.
    void SetHWColor(std::uint32_t argb);
    // ARGB with each channel times 255 rounded half to even, summed without masking (mod 2^32),
    // so a channel past 1.0 carries into the next byte up.
    std::uint32_t GetHWColor() const;

    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

} // namespace QLMFramework
