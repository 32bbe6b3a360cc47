/*
 * Turns a font file into one sprite per byte value and uses those sprites to measure, wrap and
 * draw text. Load fills the glyph table once; after that, measuring and drawing both pick glyphs
 * through SelectGlyph, so widths match what is drawn. RenderInBox wraps and places a text, then
 * hands it to Render, which calls the derived class for line width, rounding, line step and glyph
 * placement. The watcher, the hiding flag and the probe colour are shared by all fonts and act
 * inside Render.
 */
#include "kit/Font.h"

#include "kit/FontFile.h"
#include "kit/TextWatch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr int FALLBACK_GLYPH = '?';

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

std::function<void(const STextDrawn&)> g_TextWatcher;
bool g_bTextsHidden = false;
// While set, glyphs are drawn in this colour instead of the font's own.
std::optional<std::uint32_t> g_ProbeFill;
// The box the text being drawn was laid out in, while a boxed text is drawn.
std::optional<CRect> g_LayoutBox;

} // namespace

void WatchTexts(std::function<void(const STextDrawn&)> watcher)
{
    g_TextWatcher = std::move(watcher);
}

void HideTexts(bool hidden)
{
    g_bTextsHidden = hidden;
}

void ProbeTexts(std::optional<std::uint32_t> fill)
{
    g_ProbeFill = fill;
}

// Without a core the glyph table stays empty: texts then measure 0 and draw nothing.
CFontBase::CFontBase(const std::string& filename) : m_pCore(QLMPlatform::CCore::Acquire())
{
    if (m_pCore)
        Load(filename);
}

CFontBase::~CFontBase()
{
    // Members are destroyed only after this body, so the sprites are dropped by hand while their
    // textures and the core still exist.
    for (auto& letter : letters)
        letter.reset();
    if (!m_pCore)
        return;
    for (HTEXTURE texture : m_Textures)
        m_pCore->Texture_Free(texture);
    m_pCore->Release();
}

void CFontBase::Load(const std::string& filename)
{
    void* data = m_pCore->Resource_Load(filename);
    if (!data)
        return;
    // The loaded block ends in a spare zero byte, so it reads as one C string.
    const std::string text(static_cast<const char*>(data));
    // The text is already copied, so the block can go before parsing and no later return has to
    // free it.
    m_pCore->Resource_Free(data);

    const SFontFile file = ReadFontFile(text, filename);
    if (!file.bHeaderOk)
    {
        m_pCore->System_Log("Font %s has incorrect format.", filename.c_str());
        return;
    }
    // Order matters: a glyph line takes the texture of the latest bitmap line before it.
    for (const SFontLine& line : file.lines)
    {
        switch (line.kind)
        {
        case SFontLine::REJECTED:
            m_pCore->System_Log("%s", line.problem.c_str());
            break;
        case SFontLine::BITMAP:
            hTexture = m_pCore->Texture_Load(line.texture);
            // Glyphs read so far keep what they have; the rest of the file is not read.
            if (!hTexture)
                return;
            m_Textures.push_back(hTexture);
            break;
        case SFontLine::GLYPH:
            letters[line.code] =
                std::make_unique<CSprite>(hTexture, static_cast<float>(line.x), static_cast<float>(line.y),
                                          static_cast<float>(line.w), static_cast<float>(line.h));
            pre[line.code] = static_cast<float>(line.pre);
            post[line.code] = static_cast<float>(line.post);
            if (static_cast<float>(line.h) > fHeight)
                fHeight = static_cast<float>(line.h);
            break;
        }
    }
}

// The font keeps ownership of the sprite, so the pointer must not outlive the font.
CSprite* CFontBase::GetSprite(int code) const
{
    if (code < 0 || code >= static_cast<int>(letters.size()) || !letters[code])
        return nullptr;
    return &Glyph(code);
}

// The caller must have checked that the slot is filled. Each setting has its own mark, so a new
// colour does not overwrite a depth or blend changed directly on the sprite.
CSprite& CFontBase::Glyph(int code) const
{
    CSprite& glyph = *letters[code];
    if (m_ColorDue[code])
    {
        glyph.SetColor(dwCol);
        m_ColorDue.reset(code);
    }
    if (m_ZDue[code])
    {
        glyph.SetZ(fZ);
        m_ZDue.reset(code);
    }
    if (m_BlendDue[code])
    {
        glyph.SetBlendMode(nBlend);
        m_BlendDue.reset(code);
    }
    return glyph;
}

int CFontBase::SelectGlyph(char c) const
{
    // A plain char may be signed; without the cast a byte such as 0xE9 could index at -23 instead
    // of 233.
    const int code = static_cast<unsigned char>(c);
    if (letters[code])
        return code;
    if (letters[FALLBACK_GLYPH])
        return FALLBACK_GLYPH;
    return -1;
}

// Stops on the line break, not after it, so a caller that wants the next line must step over it.
float CFontBase::MeasureLine(std::string_view text, std::size_t& pos) const
{
    float width = 0.0f;
    for (; pos < text.size() && text[pos] != '\n'; ++pos)
    {
        const int code = SelectGlyph(text[pos]);
        if (code >= 0)
            width += letters[code]->GetWidth() + pre[code] + post[code] + fTracking;
    }
    return width;
}

float CFontBase::GetStringWidth(std::string_view text) const
{
    std::size_t pos = 0;
    float width = MeasureLine(text, pos);
    // Negative tracking can outweigh the glyphs: one 4 wide with tracking -6 would give -2,
    // reported as 0.
    if (width <= 0.0f)
        width = 0.0f;
    return width * fScale * fProportion;
}

float CFontBase::GetTextWidth(std::string_view text, bool allLines) const
{
    std::size_t pos = 0;
    if (!allLines)
        return MeasureLine(text, pos) * fScale * fProportion;
    // The widest line, not floored: a single line gives its own (possibly negative) width.
    float widest = 0.0f;
    // Lets the first line replace the starting 0 even when it is negative: widths -5 and -2 give
    // -2.
    bool first = true;
    while (pos < text.size())
    {
        const float width = MeasureLine(text, pos);
        if (first || width > widest)
            widest = width;
        first = false;
        // Skips a whole run of breaks, so blank lines between two texts are not measured.
        while (pos < text.size() && IsLineBreak(text[pos]))
            ++pos;
    }
    return widest * fScale * fProportion;
}

void CFontBase::SetColor(std::uint32_t color)
{
    dwCol = color;
    m_ColorDue.set();
}

void CFontBase::SetZ(float z)
{
    fZ = z;
    m_ZDue.set();
}

void CFontBase::SetBlendMode(int blend)
{
    nBlend = blend;
    m_BlendDue.set();
}

float CFontBase::LineStart(int horz, std::string_view line) const
{
    if (horz == TEXT_RIGHT)
        return -LayoutWidth(line);
    if (horz == TEXT_CENTER)
        return -RoundCentre(LayoutWidth(line) / 2.0f);
    return 0.0f;
}

void CFontBase::Render(float x, float y, int align, std::string_view text)
{
    const int horz = align & TEXT_HORZMASK;
    // The pen offset is kept apart from x and y, so the derived class decides whether it follows
    // the rotation.
    float d = LineStart(horz, text);
    const float cosRot = std::cos(fRot), sinRot = std::sin(fRot);
    STextDrawn drawn;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A new line goes straight down the screen whatever the rotation.
        if (text[i] == '\n')
        {
            y += LineStep();
            d = LineStart(horz, text.substr(i + 1));
            continue;
        }
        const int code = SelectGlyph(text[i]);
        if (code < 0)
            continue;
        // The space before the glyph goes in ahead of drawing, the width and the space after it
        // below; together they match what MeasureLine adds up.
        d += pre[code] * fScale * fProportion;
        CSprite& glyph = Glyph(code);
        if (g_ProbeFill && !g_bTextsHidden)
        {
            // The glyph takes its own colour again at its next draw.
            glyph.SetColor(*g_ProbeFill);
            m_ColorDue.set(static_cast<std::size_t>(code));
        }
        if (!g_bTextsHidden)
            DrawGlyph(glyph, x, y, d, cosRot, sinRot);
        // Boxes are gathered for hidden texts too, so the watcher still hears of them.
        if (g_TextWatcher)
        {
            CRect box;
            glyph.GetBoundingBoxEx(x + d * cosRot, y + d * sinRot, fRot, fScale * fProportion, fScale, &box);
            drawn.x1 = any ? std::min(drawn.x1, box.x1) : box.x1;
            drawn.y1 = any ? std::min(drawn.y1, box.y1) : box.y1;
            drawn.x2 = any ? std::max(drawn.x2, box.x2) : box.x2;
            drawn.y2 = any ? std::max(drawn.y2, box.y2) : box.y2;
            any = true;
        }
        d += (letters[code]->GetWidth() + post[code] + fTracking) * fScale * fProportion;
    }
    // A text without a single drawable glyph has no box and is not reported.
    if (!g_TextWatcher || !any)
        return;
    drawn.text = std::string(text);
    drawn.color = dwCol;
    drawn.lineHeight = fHeight * fScale;
    if (g_LayoutBox)
    {
        drawn.bBoxed = true;
        drawn.boxX1 = g_LayoutBox->x1;
        drawn.boxY1 = g_LayoutBox->y1;
        drawn.boxX2 = g_LayoutBox->x2;
        drawn.boxY2 = g_LayoutBox->y2;
    }
    g_TextWatcher(drawn);
}

// Turns blanks into line breaks in place, so the length never changes and the positions stay
// valid. If "aa bb" fits but "aa bb cc" does not, the blank at 5 becomes a break, the next line
// starts at 6, and the result is 2.
int CFontBase::WrapWords(std::string& text, float w) const
{
    constexpr std::size_t NONE = std::string::npos;
    std::size_t lineStart = 0, wordStart = 0, blankBefore = NONE;
    int count = 0;
    for (;;)
    {
        std::size_t wordEnd = text.find_first_of(" \n", wordStart);
        if (wordEnd == NONE)
            wordEnd = text.size();
        const std::string_view line = std::string_view(text).substr(lineStart, wordEnd - lineStart);
        if (LayoutWidth(line) > w)
        {
            if (blankBefore == NONE)
            {
                // The word starts its line: it stays whole there and the line ends after it.
                if (wordEnd < text.size())
                {
                    text[wordEnd] = '\n';
                    lineStart = wordEnd + 1;
                }
            }
            else
            {
                // The last blank before this word ends the line, and the word opens the next one.
                text[blankBefore] = '\n';
                lineStart = wordStart;
            }
            ++count;
        }
        if (wordEnd == text.size())
            return count + 1;
        if (text[wordEnd] == '\n')
        {
            lineStart = wordEnd + 1;
            ++count;
            // A blank from the finished line must not be used to break the new one.
            blankBefore = NONE;
        }
        else
            blankBefore = wordEnd;
        wordStart = wordEnd + 1;
    }
}

void CFontBase::RenderInBox(float x, float y, float w, float h, int align, std::string_view text)
{
    const float x0 = x, y0 = y;
    // Wrapping writes into the text, so it works on a copy.
    std::string lines(text);
    const int count = WrapWords(lines, w);
    // Measured the way the lines go: the game font steps down whatever the spacing's sign, so its
    // block is as tall downward; the script font's negative spacing stacks lines upward.
    const float textHeight =
        std::copysign(fHeight * fSpacing * fScale * static_cast<float>(count), LineStep());
    // Render aligns each line around x, so x moves to the box's right edge or centre. Vertically
    // the whole block is shifted: in a box 100 high, a block of 40 moves down 60 for bottom and 30
    // for middle.
    const int horz = align & TEXT_HORZMASK, vert = align & TEXT_VERTMASK;
    if (horz == TEXT_RIGHT)
        x += w;
    else if (horz == TEXT_CENTER)
        x += RoundCentre(w / 2.0f);
    if (vert == TEXT_BOTTOM)
        y += h - textHeight;
    else if (vert == TEXT_MIDDLE)
        y += RoundCentre((h - textHeight) / 2.0f);
    // Built from the saved corner, since x and y may have moved by now.
    if (g_TextWatcher)
        g_LayoutBox = CRect(x0, y0, x0 + w, y0 + h);
    Render(x, y, align, lines);
    // Cleared at once, or the next unboxed text would be reported with this box.
    g_LayoutBox.reset();
}

CFont::CFont(const std::string& filename, bool) : CFontBase(filename) {}

float CFont::LayoutWidth(std::string_view line) const
{
    return GetStringWidth(line);
}

float CFont::RoundCentre(float offset) const
{
    return std::trunc(offset);
}

// Truncates before dropping the sign: height 21 with spacing -1.25 gives -26.25, then -26, then
// 26.
float CFont::LineStep() const
{
    // Fonts with a negative spacing still step down.
    return std::fabs(std::trunc(fHeight * fScale * fSpacing));
}

// Projects the pen offset onto the turned baseline. The proportion stretches only the glyph's
// width.
void CFont::DrawGlyph(CSprite& glyph, float x, float y, float d, float cosRot, float sinRot)
{
    glyph.RenderEx(x + d * cosRot, y + d * sinRot, fRot, fScale * fProportion, fScale);
}

CScriptFont::CScriptFont(const std::string& filename, bool) : CFontBase(filename) {}

float CScriptFont::LayoutWidth(std::string_view line) const
{
    return GetTextWidth(line);
}

// The default rounding mode of std::nearbyint sends halves to the even neighbour.
float CScriptFont::RoundCentre(float offset) const
{
    return std::nearbyint(offset);
}

// The sign is kept, so a negative spacing moves each new line up.
float CScriptFont::LineStep() const
{
    return std::nearbyint(fHeight * fScale * fSpacing);
}

// The sine and cosine go unused: the pen moves only along x, while the rotation still turns each
// glyph.
void CScriptFont::DrawGlyph(CSprite& glyph, float x, float y, float d, float, float)
{
    glyph.RenderEx(x + d, y, fRot, fScale * fProportion, fScale);
}

} // namespace QLMFramework
