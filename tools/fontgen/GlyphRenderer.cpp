/*
 * Turns single characters into 8-bit coverage images through FreeType. The constructor opens the
 * library and two faces at one pixel size, and they stay open until the destructor. Render asks
 * the main face first and the fallback second, then copies the pixels out of FreeType's own
 * buffer, which the next load on that face reuses. Line height comes from the main face alone,
 * whatever the fallback's glyphs measure.
 */
#include "fontgen/GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <stdexcept>

namespace QLMFontGen
{

namespace
{

// Light hinting keeps the typeface's shapes and spacing while snapping stems to the pixel rows,
// which is what small text on screen needs.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

// FreeType gives these distances in 1/64 pixel. Adding 32, half a pixel, before the shift rounds
// to the nearest: 608 (9.5 pixels) becomes 640 >> 6 = 10.
int RoundPixels(FT_Pos pos26dot6)
{
    return static_cast<int>((pos26dot6 + 32) >> 6);
}

std::string CharacterName(char32_t character)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

} // namespace

CGlyphRenderer::CGlyphRenderer(const std::string& faceFile, const std::string& fallbackFile, int pixelSize)
{
    if (FT_Init_FreeType(&m_pLibrary) != 0)
        throw std::runtime_error("FreeType does not start");
    try
    {
        m_pFace = OpenFace(faceFile, pixelSize);
        m_pFallback = OpenFace(fallbackFile, pixelSize);
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so cleanup happens here. The
        // fallback needs no check: it is opened last, so it is still null on any failure.
        if (m_pFace)
            FT_Done_Face(m_pFace);
        FT_Done_FreeType(m_pLibrary);
        throw;
    }
}

CGlyphRenderer::~CGlyphRenderer()
{
    FT_Done_Face(m_pFallback);
    FT_Done_Face(m_pFace);
    FT_Done_FreeType(m_pLibrary);
}

FT_FaceRec_* CGlyphRenderer::OpenFace(const std::string& file, int pixelSize)
{
    FT_Face face = nullptr;
    if (FT_New_Face(m_pLibrary, file.c_str(), 0, &face) != 0)
        throw std::runtime_error("cannot open the typeface " + file);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        // The caller has no handle yet, so its own cleanup could not close this face.
        FT_Done_Face(face);
        throw std::runtime_error("the typeface " + file + " has no Unicode map or no size " +
                                 std::to_string(pixelSize));
    }
    return face;
}

SGlyphImage CGlyphRenderer::Render(char32_t character) const
{
    FT_Face face = m_pFace;
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0)
    {
        // A glyph index counts only within its own face, so the fallback is searched anew; index 0
        // means the face lacks the character.
        face = m_pFallback;
        index = FT_Get_Char_Index(face, character);
    }
    if (index == 0)
        throw std::runtime_error("no typeface has the character " + CharacterName(character));
    if (FT_Load_Glyph(face, index, kLoadFlags) != 0)
        throw std::runtime_error("cannot render the character " + CharacterName(character));

    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Blank glyphs (the spaces) come back without pixels in any mode.
    if (bitmap.rows > 0 && bitmap.width > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        throw std::runtime_error("no grey levels for the character " + CharacterName(character));
    SGlyphImage image;
    image.nWidth = static_cast<int>(bitmap.width);
    image.nRows = static_cast<int>(bitmap.rows);
    image.nLeft = slot->bitmap_left;
    image.nTop = slot->bitmap_top;
    image.nAdvance = RoundPixels(slot->advance.x);
    image.coverage.resize(static_cast<std::size_t>(image.nWidth) * image.nRows);
    for (int y = 0; y < image.nRows; ++y)
    {
        // Bitmap rows lie pitch bytes apart, which can be more than the width; the copy is packed
        // without gaps.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < image.nWidth; ++x)
            image.coverage[static_cast<std::size_t>(y) * image.nWidth + x] = row[x];
    }
    return image;
}

int CGlyphRenderer::GetLineHeight() const
{
    return RoundPixels(m_pFace->size->metrics.height);
}

} // namespace QLMFontGen
