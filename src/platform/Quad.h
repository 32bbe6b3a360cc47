#pragma once

#include <cstdint>

// The drawing record handed to the core. Field order and widths are a contract between the kit
// and the core, so keep both structs plain.

using HTEXTURE = std::uint32_t;

enum : int
{
    BLEND_COLORADD = 1,
    BLEND_ALPHABLEND = 2,
    BLEND_ZWRITE = 4,
    BLEND_DEFAULT = BLEND_ALPHABLEND,
};

struct SVertex
{
    float x = 0.0f, y = 0.0f;
    float z = 0.0f;
    std::uint32_t col = 0;
    float tx = 0.0f, ty = 0.0f;
    float tx2 = 0.0f, ty2 = 0.0f;
};

struct SQuad
{
    SVertex v[4];
    HTEXTURE tex = 0;
    int blend = BLEND_DEFAULT;
    HTEXTURE tex2 = 0;
    int blend2 = BLEND_DEFAULT;
    float tex2u = 0.0f, tex2v = 0.0f;
    float scale1 = 1.0f, scale2 = 1.0f;
};
