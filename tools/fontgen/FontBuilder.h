#pragma once

#include <string>

namespace QLMFontGen
{

// How one of the game's fonts looks and how the game will draw it.
struct SFontStyle
{
    std::string sStem;         // "<stem>.fnt" and its atlas "<stem>.png"
    std::string sFace;         // typeface file
    std::string sFallbackFace; // for the characters sFace lacks
    int nPixelSize = 16;
    float fTracking = 0.0f; // the tracking and line spacing the game sets on the font
    float fSpacing = 1.0f;
    float fOutline = 0.0f; // radius of a soft dark outline baked around the glyphs; 0 for none
};

// Renders every code page 1252 character of the style, packs the glyph cells into a
// power-of-two atlas and writes "<stem>.fnt" and "<stem>.png" into the folder, which must exist.
// The same inputs give the same bytes. Failures throw std::runtime_error.
void BuildFont(const SFontStyle& style, const std::string& folder);

} // namespace QLMFontGen
