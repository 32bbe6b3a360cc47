#pragma once

#include "kit/Sprite.h"
#include "platform/Core.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QLMFramework
{

// Alignment bits of the text drawing operations. The vertical ones count only in boxes.
enum : int
{
    TEXT_LEFT = 0,
    TEXT_RIGHT = 1,
    TEXT_CENTER = 2,
    TEXT_HORZMASK = 3,
    TEXT_TOP = 0,
    TEXT_BOTTOM = 4,
    TEXT_MIDDLE = 8,
    TEXT_VERTMASK = 12,
};

// Texts on the cream parchment and on the light buttons: white would not read on them. Dark enough
// to read on the orange buttons too.
constexpr std::uint32_t kParchmentInk = 0x002A1606u;

// A bitmap font: a texture of glyph images and a "[HGEFONT]" file naming each glyph's rectangle,
// drawn glyph by glyph as sprites. Texts are bytes, so there are 256 glyph slots. The two font
// classes below share all of this and differ only in how a line is placed and rounded.
class CFontBase
{
public:
    virtual ~CFontBase();
    CFontBase(const CFontBase&) = delete;
    CFontBase& operator=(const CFontBase&) = delete;

    // Draws the text from (x, y); each line is aligned by itself at x. The text is drawn as it is:
    // callers format numbers and names into it themselves.
    void Render(float x, float y, int align, std::string_view text);
    // Word-wraps the text into the box w wide, aligns it in the box by all alignment bits, draws it.
    void RenderInBox(float x, float y, float w, float h, int align, std::string_view text);

    // Width of the first line, scaled; never below 0.
    float GetStringWidth(std::string_view text) const;
    // Width of the first line without the floor at 0, or with allLines the widest line, scaled.
    float GetTextWidth(std::string_view text, bool allLines = false) const;

    // Colour, depth and blend stay in force on every glyph for all later drawing. A glyph takes them
    // when it is next drawn or handed out, so setting them costs the same for any number of glyphs.
    void SetColor(std::uint32_t color);
    void SetZ(float z);
    void SetBlendMode(int blend);
    std::uint32_t GetColor() const { return dwCol; }
    float GetZ() const { return fZ; }
    int GetBlendMode() const { return nBlend; }

    void SetScale(float scale) { fScale = scale; }
    void SetProportion(float proportion) { fProportion = proportion; }
    void SetRotation(float rot) { fRot = rot; }
    // Extra space after every glyph in unscaled pixels; negative for glyphs with built-in margins.
    void SetTracking(float tracking) { fTracking = tracking; }
    // Line height factor; the sign matters only to the script font.
    void SetSpacing(float spacing) { fSpacing = spacing; }
    float GetScale() const { return fScale; }
    float GetProportion() const { return fProportion; }
    float GetRotation() const { return fRot; }
    float GetTracking() const { return fTracking; }
    float GetSpacing() const { return fSpacing; }
    // The tallest glyph read, unscaled.
    float GetHeight() const { return fHeight; }
    // The glyph of a code, or null when the font has none (or the code is outside 0 to 255). It
    // shows the font's colour, depth and blend in force now.
    CSprite* GetSprite(int code) const;

protected:
    // Reads the font file through the core (see the classes below for what a failure leaves).
    explicit CFontBase(const std::string& filename);

    float fScale = 1.0f;
    float fProportion = 1.0f;
    float fRot = 0.0f;
    float fTracking = 0.0f;
    float fSpacing = 1.0f;
    float fHeight = 0.0f;

private:
    // The width a line is aligned and wrapped by.
    virtual float LayoutWidth(std::string_view line) const = 0;
    // A centring offset (half the free room) made whole.
    virtual float RoundCentre(float offset) const = 0;
    // How far "\n" moves the pen down.
    virtual float LineStep() const = 0;
    // Draws a glyph at pen offset d along the line from (x, y); cosRot and sinRot are of fRot.
    virtual void DrawGlyph(CSprite& glyph, float x, float y, float d, float cosRot, float sinRot) = 0;

    void Load(const std::string& filename);
    // The unscaled width of a line up to its "\n" or end; advances pos to that point.
    float MeasureLine(std::string_view text, std::size_t& pos) const;
    // The code drawn for a byte: its own glyph, else "?", else -1 (the byte takes no room).
    int SelectGlyph(char c) const;
    // The pen offset a line starts at.
    float LineStart(int horz, std::string_view line) const;
    // Breaks the text into lines no wider than w where words allow; returns the line count.
    int WrapWords(std::string& text, float w) const;
    // The glyph of a code the font has, given the colour, depth and blend set since it last took them.
    CSprite& Glyph(int code) const;

    QLMPlatform::CCore* m_pCore = nullptr;
    HTEXTURE hTexture = 0;
    // Every texture the file loaded: glyphs of an earlier "Bitmap" line still draw from theirs.
    std::vector<HTEXTURE> m_Textures;
    std::array<std::unique_ptr<CSprite>, 256> letters;
    std::array<float, 256> pre = {};
    std::array<float, 256> post = {};
    std::uint32_t dwCol = 0xFFFFFFFF;
    float fZ = 0.5f;
    int nBlend = BLEND_DEFAULT;
    // The glyphs that have not yet taken the value last set. Only a setting marks them: until then
    // each glyph keeps what it has, as it did when every setting went to every glyph at once.
    mutable std::bitset<256> m_ColorDue, m_ZDue, m_BlendDue;
};

// The game's font, used for every font of the font registry. Glyphs follow a baseline turned by
// the rotation; centring offsets are truncated and the line step is never upwards.
class CFont : public CFontBase
{
public:
    // A file that cannot be read gives an empty font (nothing logged); a wrong first line gives an
    // empty font and a log line. The core keeps no mipmaps, so the flag changes nothing.
    explicit CFont(const std::string& filename, bool bMipmap = false);

private:
    float LayoutWidth(std::string_view line) const override;
    float RoundCentre(float offset) const override;
    float LineStep() const override;
    void DrawGlyph(CSprite& glyph, float x, float y, float d, float cosRot, float sinRot) override;
};

// The resource script's font. Glyphs sit on the unturned line, each turned about its own corner;
// centring and the line step round to the nearest whole pixel (halves to even), and widths are not
// floored at 0.
class CScriptFont : public CFontBase
{
public:
    explicit CScriptFont(const std::string& filename, bool bMipmap = false);

private:
    float LayoutWidth(std::string_view line) const override;
    float RoundCentre(float offset) const override;
    float LineStep() const override;
    void DrawGlyph(CSprite& glyph, float x, float y, float d, float cosRot, float sinRot) override;
};

} // namespace QLMFramework
