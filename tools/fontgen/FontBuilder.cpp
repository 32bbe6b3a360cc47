#include "fontgen/FontBuilder.h"

#include "fontgen/Cp1252.h"
#include "fontgen/FontLayout.h"
#include "fontgen/GlyphRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace QLMFontGen
{

namespace
{

// Transparent texels between cells, so filtering at a glyph's edge never picks up its neighbour.
constexpr int kCellGap = 2;
// The outline is a shade, not a wall: the art behind still shows through a little.
constexpr float kOutlineOpacity = 0.7f;

struct SGlyph
{
    int nCode = 0;
    SGlyphImage image;
    SGlyphSpacing spacing;
};

// A glyph cell as straight (not premultiplied) alpha and a grey level: white ink, so the game can
// tint it through the vertex colour, over a black outline that tinting leaves dark.
struct SCellPixels
{
    int nWidth = 0, nHeight = 0;
    std::vector<float> alpha, grey;
};

SCellPixels ShadeCell(const SGlyphImage& image, int width, int height, int inkX, int inkY, float outline)
{
    SCellPixels cell{width, height, {}, {}};
    const std::size_t size = static_cast<std::size_t>(width) * height;
    std::vector<float> ink(size, 0.0f);
    for (int y = 0; y < image.nRows; ++y)
        for (int x = 0; x < image.nWidth; ++x)
            ink[static_cast<std::size_t>(y + inkY) * width + x + inkX] =
                image.coverage[static_cast<std::size_t>(y) * image.nWidth + x] / 255.0f;

    // The outline is the ink spread by a disc whose rim fades over one pixel.
    std::vector<float> shade(size, 0.0f);
    if (outline > 0.0f)
    {
        const int reach = static_cast<int>(std::ceil(outline + 0.5f));
        const int side = 2 * reach + 1;
        std::vector<float> rim(static_cast<std::size_t>(side) * side);
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                rim[static_cast<std::size_t>(dy + reach) * side + dx + reach] =
                    std::clamp(outline + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float strongest = 0.0f;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                    {
                        const int sx = x + dx, sy = y + dy;
                        if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                            strongest = std::max(
                                strongest, ink[static_cast<std::size_t>(sy) * width + sx] *
                                               rim[static_cast<std::size_t>(dy + reach) * side + dx + reach]);
                    }
                shade[static_cast<std::size_t>(y) * width + x] = strongest * kOutlineOpacity;
            }
    }

    cell.alpha.resize(size);
    cell.grey.resize(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        const float a = ink[i] + shade[i] * (1.0f - ink[i]);
        cell.alpha[i] = a;
        cell.grey[i] = a > 0.0f ? ink[i] / a : 0.0f;
    }
    return cell;
}

std::uint8_t ToByte(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Printable ASCII goes in quotes for a readable file; the double quote and everything else as hex.
std::string CharLine(const SGlyph& glyph, const SCellPlace& place, int height)
{
    char code[8];
    if (glyph.nCode > 0x20 && glyph.nCode < 0x7F && glyph.nCode != '"')
        std::snprintf(code, sizeof code, "\"%c\"", glyph.nCode);
    else
        std::snprintf(code, sizeof code, "%02X", glyph.nCode);
    std::ostringstream line;
    line << "Char=" << code << ',' << place.x << ',' << place.y << ',' << glyph.spacing.nWidth << ','
         << height << ',' << glyph.spacing.nPre << ',' << glyph.spacing.nPost << '\n';
    return line.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void BuildFont(const SFontStyle& style, const std::string& folder)
{
    const CGlyphRenderer renderer(style.sFace, style.sFallbackFace, style.nPixelSize);
    const int pad = style.fOutline > 0.0f ? static_cast<int>(std::ceil(style.fOutline)) + 1 : 1;

    std::vector<SGlyph> glyphs;
    int ascent = 0, descent = 0;
    for (int code = 0x20; code <= 0xFF; ++code)
    {
        const char32_t character = Cp1252ToUnicode(static_cast<unsigned char>(code));
        if (character == 0)
            continue;
        SGlyph glyph;
        glyph.nCode = code;
        glyph.image = renderer.Render(character);
        glyph.spacing =
            GlyphSpacing(glyph.image.nLeft, glyph.image.nWidth, glyph.image.nAdvance, pad, style.fTracking);
        if (glyph.image.nRows > 0)
        {
            ascent = std::max(ascent, glyph.image.nTop);
            descent = std::max(descent, glyph.image.nRows - glyph.image.nTop);
        }
        glyphs.push_back(std::move(glyph));
    }

    // Every cell has the font's full height with the baseline at the same row, so the game's
    // "tallest glyph" is the cell height and lines stack evenly. The ink hangs from the cell's
    // top: the game places text by the top-left of its first cell.
    const int baseline = pad + ascent;
    const int height = CellHeight(ascent + descent + 2 * pad, renderer.GetLineHeight(), style.fSpacing);

    std::vector<int> widths;
    for (const SGlyph& glyph : glyphs)
        widths.push_back(glyph.spacing.nWidth);
    const SAtlasLayout layout = PackCells(widths, height, kCellGap);

    // Filtering mixes the colour of clear texels into a glyph's edge: keep them the edge's colour.
    const std::uint8_t blankGrey = style.fOutline > 0.0f ? 0 : 255;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layout.nWidth) * layout.nHeight * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = blankGrey;

    std::string text = "[HGEFONT]\nBitmap=" + style.sStem + ".png\n";
    for (std::size_t g = 0; g < glyphs.size(); ++g)
    {
        const SGlyph& glyph = glyphs[g];
        const SCellPlace& place = layout.places[g];
        const SCellPixels cell = ShadeCell(glyph.image, glyph.spacing.nWidth, height, pad,
                                           baseline - glyph.image.nTop, style.fOutline);
        for (int y = 0; y < cell.nHeight; ++y)
            for (int x = 0; x < cell.nWidth; ++x)
            {
                const std::size_t from = static_cast<std::size_t>(y) * cell.nWidth + x;
                std::uint8_t* texel =
                    &rgba[(static_cast<std::size_t>(place.y + y) * layout.nWidth + place.x + x) * 4];
                const std::uint8_t grey = cell.alpha[from] > 0.0f ? ToByte(cell.grey[from]) : blankGrey;
                texel[0] = texel[1] = texel[2] = grey;
                texel[3] = ToByte(cell.alpha[from]);
            }
        text += CharLine(glyph, place, height);
    }

    const std::string png = folder + "/" + style.sStem + ".png";
    if (!stbi_write_png(png.c_str(), layout.nWidth, layout.nHeight, 4, rgba.data(), layout.nWidth * 4))
        throw std::runtime_error("cannot write " + png);
    WriteText(folder + "/" + style.sStem + ".fnt", text);
}

} // namespace QLMFontGen
