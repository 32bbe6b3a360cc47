#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace QLMFontGen
{

// One character rasterised: 8-bit coverage of its ink and where that sits against the pen.
struct SGlyphImage
{
    int nWidth = 0, nRows = 0;
    int nLeft = 0;                      // ink's left edge right of the pen
    int nTop = 0;                       // ink's top edge above the baseline
    int nAdvance = 0;                   // whole pixels to the next pen position
    std::vector<std::uint8_t> coverage; // nWidth x nRows, row by row
};

// Rasterises characters of one typeface at one pixel size through FreeType. Characters the
// typeface lacks come from a fallback typeface at the same size, so every slot gets a glyph.
// Failures (a face that will not open, a character neither face has) throw std::runtime_error.
class CGlyphRenderer
{
public:
    CGlyphRenderer(const std::string& faceFile, const std::string& fallbackFile, int pixelSize);
    ~CGlyphRenderer();
    CGlyphRenderer(const CGlyphRenderer&) = delete;
    CGlyphRenderer& operator=(const CGlyphRenderer&) = delete;

    SGlyphImage Render(char32_t character) const;
    // The typeface's own distance between baselines, in whole pixels.
    int GetLineHeight() const;

private:
    FT_FaceRec_* OpenFace(const std::string& file, int pixelSize);

    FT_LibraryRec_* m_pLibrary = nullptr;
    FT_FaceRec_* m_pFace = nullptr;
    FT_FaceRec_* m_pFallback = nullptr;
};

} // namespace QLMFontGen
