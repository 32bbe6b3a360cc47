/*
 * Turns manifest entries into resource script text. WriteArtScript walks the entries in order and
 * puts an entry's texture block, if it has one, ahead of its sprite or animation block.
 * WriteMainScript writes a font block and then an Include line per stem. Both append to one
 * string, partly through a CBlockWriter that refers to it.
 */
#include "artgen/ScriptWriter.h"

#include <cstdio>

namespace QLMArtGen
{

namespace
{

// Nothing is escaped, so the text must not hold a double quote itself.
std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

// Each bit picks one word of a pair, so three words are written whatever the value: 6 gives
// COLORMUL, ALPHABLEND, ZWRITE.
std::string BlendConstants(int bits)
{
    return std::string(bits & 1 ? "COLORADD" : "COLORMUL") + ", " + (bits & 2 ? "ALPHABLEND" : "ALPHAADD") +
           ", " + (bits & 4 ? "ZWRITE" : "NOZWRITE");
}

// Works like BlendConstants: 5 gives REVERSE, NOPINGPONG, LOOP.
std::string ModeConstants(int bits)
{
    return std::string(bits & 1 ? "REVERSE" : "FORWARD") + ", " + (bits & 2 ? "PINGPONG" : "NOPINGPONG") +
           ", " + (bits & 4 ? "LOOP" : "NOLOOP");
}

// Keeps a reference to the caller's string, which must outlive it. It tracks no state, so the
// caller has to keep to Open, Set, Close.
class CBlockWriter
{
public:
    explicit CBlockWriter(std::string& text) : m_Text(text) {}

    void Open(const char* type, const std::string& name)
    {
        m_Text += std::string(type) + " " + Quote(name) + "\n{\n";
    }
    void Set(const char* key, const std::string& value)
    {
        m_Text += std::string("    ") + key + " = " + value + "\n";
    }
    void Close() { m_Text += "}\n\n"; }

private:
    std::string& m_Text;
};

void WriteTexture(CBlockWriter& out, const SArtEntry& e)
{
    out.Open("Texture", e.sName);
    out.Set("filename", Quote(GamePath(TextureFileOf(e))));
    out.Set("resgroup", std::to_string(e.nGroup));
    out.Close();
}

void WritePicture(CBlockWriter& out, const SArtEntry& e, const SPlacement& placement)
{
    const bool animation = e.eKind == EKind::ANIMATION;
    out.Open(animation ? "Animation" : "Sprite", e.sName);
    out.Set("texture", Quote(placement.sTexture));
    const SRect& r = placement.Rect;
    out.Set("rect", std::to_string(r.nX) + ", " + std::to_string(r.nY) + ", " + std::to_string(r.nW) + ", " +
                        std::to_string(r.nH));
    out.Set("hotspot", FormatNumber(placement.fHotX) + ", " + FormatNumber(placement.fHotY));
    // An entry without a blend gets no line at all, not a default value.
    if (e.bHasBlend)
        out.Set("blendmode", BlendConstants(e.nBlend));
    if (animation)
    {
        out.Set("frames", std::to_string(e.nFrames));
        out.Set("fps", FormatNumber(e.fFps));
        out.Set("mode", ModeConstants(e.nMode));
    }
    out.Set("resgroup", std::to_string(e.nGroup));
    out.Close();
}

// Textures, atlases when packing, and pictures of their own unless packed into an atlas.
bool DeclaresTexture(const SArtEntry& e, EPacking packing)
{
    const bool packs = packing == EPacking::ATLASES;
    if (e.eKind == EKind::ATLAS)
        return packs;
    if (e.eKind == EKind::PAINTING)
        return false;
    // A sized picture that names an atlas loses its own texture only while packing; without
    // packing it is declared like any other sized picture.
    return e.eKind == EKind::TEXTURE || (e.bHasSize && !(packs && !e.sAtlas.empty()));
}

void WriteParticle(CBlockWriter& out, const SArtEntry& e)
{
    out.Open("Particle", e.sName);
    out.Set("filename", Quote(GamePath(ParticleFileOf(e))));
    out.Set("sprite", Quote(e.sSprite));
    out.Set("resgroup", std::to_string(e.nGroup));
    out.Close();
}

} // namespace

std::string WriteArtScript(const SArtFile& file, const SCatalog& catalog)
{
    std::string text = "; Written by the art generator from data/art/" + file.sStem + file.sExtension +
                       ": change that file, not this one.\n\n";
    CBlockWriter out(text);
    for (const SArtEntry& e : file.Entries)
    {
        if (DeclaresTexture(e, catalog.ePacking))
            WriteTexture(out, e);
        // Placements are keyed by the entry's address, so file must be the very object the catalog
        // was built from; entries of a copy would not be found.
        if (e.eKind == EKind::SPRITE || e.eKind == EKind::ANIMATION)
            WritePicture(out, e, catalog.Placements.at(&e));
        else if (e.eKind == EKind::PARTICLE)
            WriteParticle(out, e);
    }
    return text;
}

std::string WriteMainScript(const std::vector<std::string>& stems)
{
    std::string text =
        "; The game's resources. Written by the art generator from data/art: change those files.\n\n";
    CBlockWriter out(text);
    // The font file itself comes from the font generator.
    out.Open("Font", "Main");
    out.Set("filename", Quote(GamePath("Font/main.fnt")));
    out.Set("resgroup", "1");
    out.Close();
    // The writer holds no buffer of its own, so adding to text directly keeps the includes after
    // the font block.
    for (const std::string& stem : stems)
        text += "Include " + Quote(GamePath(ArtScriptFile(stem))) + "\n";
    return text;
}

std::string ArtScriptFile(const std::string& stem)
{
    return "Resource/art/" + stem + ".res";
}

std::string GamePath(const std::string& file)
{
    // For example, Font/main.fnt becomes data\Font\main.fnt.
    std::string path = "data\\" + file;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string FormatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    // The format always prints a point for a finite value, so stripping cannot reach the whole
    // part: 1.5000 becomes 1.5, and 100.0000 stops at "100." before the point goes too.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // A tiny negative such as -0.00001 prints as -0.0000 and is stripped to -0.
    return text == "-0" ? "0" : text;
}

} // namespace QLMArtGen
