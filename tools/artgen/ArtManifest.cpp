#include "artgen/ArtManifest.h"

#include "artgen/DrawOpReader.h"
#include "artgen/ManifestValues.h"

#include <cmath>
#include <set>

namespace QLMArtGen
{

namespace
{

constexpr unsigned TEX = 1, SPR = 2, ANI = 4, PAR = 8, ATL = 16, PNT = 32;
constexpr int MAX_NAME = 127;     // the resource manager's limit
constexpr int MAX_TEXTURE = 4096; // keeps a slip of the pen from asking for gigabytes
constexpr int MAX_FRAMES = 1024;
constexpr int MAX_EMISSION = 10000;
constexpr int ATLAS_WIDTH = 1024; // unless told

unsigned KindBit(EKind kind)
{
    switch (kind)
    {
    case EKind::TEXTURE:
        return TEX;
    case EKind::SPRITE:
        return SPR;
    case EKind::ANIMATION:
        return ANI;
    case EKind::PARTICLE:
        return PAR;
    case EKind::ATLAS:
        return ATL;
    case EKind::PAINTING:
        return PNT;
    }
    return 0;
}

const char* KindName(EKind kind)
{
    switch (kind)
    {
    case EKind::TEXTURE:
        return "texture";
    case EKind::SPRITE:
        return "sprite";
    case EKind::ANIMATION:
        return "animation";
    case EKind::PARTICLE:
        return "particle";
    case EKind::ATLAS:
        return "atlas";
    case EKind::PAINTING:
        return "painting";
    }
    return "";
}

std::string WithArticle(EKind kind)
{
    const bool vowel = kind == EKind::ANIMATION || kind == EKind::ATLAS;
    return std::string(vowel ? "an " : "a ") + KindName(kind);
}

// Names go into the resource script between double quotes, which end at a quote or a line end.
bool IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_NAME || name != Trim(name))
        return false;
    for (char c : name)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Safe in a file name on every system and in the script's quoted strings.
bool IsFileSafe(const std::string& text)
{
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.'))
            return false;
    return !text.empty();
}

bool IsValidFile(const std::string& path, const std::string& extension)
{
    if (path.size() <= extension.size() ||
        path.compare(path.size() - extension.size(), std::string::npos, extension) != 0)
        return false;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!IsFileSafe(part) || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

using Reader = std::string (*)(const std::string& value, SArtEntry& entry);

struct SKey
{
    const char* sName;
    unsigned nKinds;
    Reader Read;
};

std::string Expect(bool ok, const char* what)
{
    return ok ? std::string() : std::string("expected ") + what;
}

std::string ReadGroup(const std::string& v, SArtEntry& e)
{
    return Expect(ReadInt(v, e.nGroup) && e.nGroup >= 0, "a resource group, 0 or more");
}

std::string ReadOwnSize(const std::string& v, SArtEntry& e)
{
    e.bHasSize = ReadSize(v, e.nWidth, e.nHeight) && e.nWidth <= MAX_TEXTURE && e.nHeight <= MAX_TEXTURE;
    return Expect(e.bHasSize, "WxH, each 1 to 4096");
}

std::string ReadTexture(const std::string& v, SArtEntry& e)
{
    e.sTexture = v;
    return Expect(IsValidName(v), "a texture name");
}

std::string ReadPainting(const std::string& v, SArtEntry& e)
{
    e.sPainting = v;
    return Expect(IsValidName(v), "a painting name");
}

std::string ReadRect(const std::string& v, SArtEntry& e)
{
    std::vector<double> n;
    if (!ReadNumbers(v, 4, n))
        return "expected x, y, w, h";
    for (double d : n)
        if (d < 0.0 || d > MAX_TEXTURE || d != std::trunc(d))
            return "expected whole pixels from 0 to 4096";
    e.nRectX = static_cast<int>(n[0]);
    e.nRectY = static_cast<int>(n[1]);
    e.nWidth = static_cast<int>(n[2]);
    e.nHeight = static_cast<int>(n[3]);
    e.bHasRect = e.nWidth > 0 && e.nHeight > 0;
    return Expect(e.bHasRect, "a rectangle of some size");
}

std::string ReadLayout(const std::string& v, SArtEntry& e)
{
    if (v == "plain")
        e.eLayout = ELayout::PLAIN;
    else if (v == "button")
        e.eLayout = ELayout::BUTTON;
    else if (v == "checkbox")
        e.eLayout = ELayout::CHECKBOX;
    else
        return "expected plain, button or checkbox";
    return {};
}

std::string ReadHover(const std::string& v, SArtEntry& e)
{
    if (v == "lighter")
        e.bLightHover = true;
    else if (v == "drawn")
        e.bLightHover = false;
    else
        return "expected lighter or drawn";
    return {};
}

std::string ReadFile(const std::string& v, SArtEntry& e)
{
    e.sFile = v;
    const bool particle = e.eKind == EKind::PARTICLE;
    return Expect(IsValidFile(v, particle ? ".psi" : ".png"),
                  particle ? "a path under data/ ending in .psi" : "a path under data/ ending in .png");
}

std::string ReadHotSpot(const std::string& v, SArtEntry& e)
{
    if (v == "center")
    {
        e.bHotCentre = true;
        return {};
    }
    std::vector<double> n;
    if (!ReadNumbers(v, 2, n) || std::fabs(n[0]) > MAX_TEXTURE || std::fabs(n[1]) > MAX_TEXTURE)
        return "expected x, y (within 4096 pixels) or center";
    e.fHotX = n[0];
    e.fHotY = n[1];
    return {};
}

// A comma list of constants applied in turn to the start value.
std::string ReadConstants(const std::string& v, int& bits, bool (*apply)(const std::string&, int&))
{
    std::size_t start = 0;
    while (true)
    {
        const std::size_t comma = v.find(',', start);
        const std::string constant =
            Trim(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!apply(constant, bits))
            return "unknown constant '" + constant + "'";
        if (comma == std::string::npos)
            return {};
        start = comma + 1;
    }
}

std::string ReadBlend(const std::string& v, SArtEntry& e)
{
    e.bHasBlend = true;
    return ReadConstants(v, e.nBlend, ApplyBlendConstant);
}

std::string ReadMode(const std::string& v, SArtEntry& e)
{
    return ReadConstants(v, e.nMode, ApplyModeConstant);
}

std::string ReadFrames(const std::string& v, SArtEntry& e)
{
    return Expect(ReadInt(v, e.nFrames) && e.nFrames >= 1 && e.nFrames <= MAX_FRAMES, "1 to 1024 frames");
}

std::string ReadFps(const std::string& v, SArtEntry& e)
{
    return Expect(ReadNumber(v, e.fFps) && e.fFps > 0.0 && e.fFps <= 1000.0,
                  "frames per second, above 0 up to 1000");
}

std::string ReadColumns(const std::string& v, SArtEntry& e)
{
    return Expect(ReadInt(v, e.nColumns) && e.nColumns >= 1, "1 or more columns");
}

std::string ReadAtlas(const std::string& v, SArtEntry& e)
{
    e.sAtlas = v;
    return Expect(IsValidName(v), "an atlas name");
}

std::string ReadTrim(const std::string& v, SArtEntry& e)
{
    return Expect(ReadYesNo(v, e.bTrim), "yes or no");
}

std::string ReadAtlasWidth(const std::string& v, SArtEntry& e)
{
    return Expect(ReadInt(v, e.nWidth) && e.nWidth >= 1 && e.nWidth <= MAX_TEXTURE, "1 to 4096 pixels");
}

std::string ReadDraw(const std::string& v, SArtEntry& e)
{
    SDrawOp op;
    op.Pos = e.Pos;
    std::string error = ReadDrawOp(v, op);
    if (error.empty())
        e.Draws.push_back(op);
    return error;
}

std::string ReadSprite(const std::string& v, SArtEntry& e)
{
    e.sSprite = v;
    return Expect(IsValidName(v), "a sprite name");
}

std::string ReadEmission(const std::string& v, SArtEntry& e)
{
    return Expect(ReadInt(v, e.Particle.nEmission) && e.Particle.nEmission >= 0 &&
                      e.Particle.nEmission <= MAX_EMISSION,
                  "0 to 10000 particles per second");
}

std::string ReadLifetime(const std::string& v, SArtEntry& e)
{
    if (v == "forever")
    {
        e.Particle.fLifetime = -1.0;
        return {};
    }
    return Expect(ReadNumber(v, e.Particle.fLifetime) && e.Particle.fLifetime > 0.0,
                  "seconds above 0 or forever");
}

std::string ReadLife(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRange(v, e.Particle.Life) && e.Particle.Life.fMin > 0.0, "seconds above 0, min..max");
}

std::string ReadDirection(const std::string& v, SArtEntry& e)
{
    return Expect(ReadNumber(v, e.Particle.fDirection), "degrees");
}

std::string ReadSpread(const std::string& v, SArtEntry& e)
{
    return Expect(ReadNumber(v, e.Particle.fSpread) && e.Particle.fSpread >= 0.0 &&
                      e.Particle.fSpread <= 360.0,
                  "0 to 360 degrees");
}

std::string ReadRelative(const std::string& v, SArtEntry& e)
{
    return Expect(ReadYesNo(v, e.Particle.bRelative), "yes or no");
}

std::string ReadSpeed(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRange(v, e.Particle.Speed), "min..max");
}

std::string ReadGravity(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRange(v, e.Particle.Gravity), "min..max");
}

std::string ReadRadial(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRange(v, e.Particle.Radial), "min..max");
}

std::string ReadTangential(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRange(v, e.Particle.Tangential), "min..max");
}

std::string ReadParticleSize(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRamp(v, e.Particle.Size) && e.Particle.Size.fStart >= 0.0 &&
                      e.Particle.Size.fEnd >= 0.0,
                  "start -> end [var v], scales of 0 or more");
}

std::string ReadSpin(const std::string& v, SArtEntry& e)
{
    return Expect(ReadRamp(v, e.Particle.Spin), "start -> end [var v]");
}

// "C -> C", then optionally "var v" and "alphavar v" in that order.
std::string ReadParticleColour(const std::string& v, SArtEntry& e)
{
    const char* expected = "expected AARRGGBB -> AARRGGBB [var v] [alphavar v]";
    std::vector<std::string> words;
    SplitWords(v, words);
    SParticleSettings& p = e.Particle;
    if (words.size() < 3 || words[1] != "->" || !ReadColour(words[0], p.ColourStart) ||
        !ReadColour(words[2], p.ColourEnd))
        return expected;
    std::size_t i = 3;
    p.fColourVar = p.fAlphaVar = 0.0;
    for (const char* key : {"var", "alphavar"})
    {
        double& target = std::string(key) == "var" ? p.fColourVar : p.fAlphaVar;
        if (i < words.size() && words[i] == key)
        {
            if (i + 1 >= words.size() || !ReadNumber(words[i + 1], target) || target < 0.0 || target > 1.0)
                return expected;
            i += 2;
        }
    }
    return i == words.size() ? std::string() : expected;
}

const SKey kKeys[] = {
    {"group", TEX | SPR | ANI | PAR | ATL, ReadGroup},
    {"size", TEX | SPR | ANI | PNT, ReadOwnSize},
    {"texture", SPR | ANI, ReadTexture},
    {"painting", TEX, ReadPainting},
    {"rect", TEX | SPR | ANI, ReadRect},
    {"layout", TEX, ReadLayout},
    {"hover", TEX, ReadHover},
    {"file", TEX | SPR | ANI | PAR | ATL, ReadFile},
    {"width", ATL, ReadAtlasWidth},
    {"atlas", SPR | ANI, ReadAtlas},
    {"trim", SPR | ANI, ReadTrim},
    {"hotspot", SPR | ANI, ReadHotSpot},
    {"blend", SPR | ANI, ReadBlend},
    {"frames", ANI, ReadFrames},
    {"fps", ANI, ReadFps},
    {"mode", ANI, ReadMode},
    {"columns", ANI, ReadColumns},
    {"draw", TEX | SPR | ANI | PNT, ReadDraw},
    {"sprite", PAR, ReadSprite},
    {"emission", PAR, ReadEmission},
    {"lifetime", PAR, ReadLifetime},
    {"life", PAR, ReadLife},
    {"direction", PAR, ReadDirection},
    {"spread", PAR, ReadSpread},
    {"relative", PAR, ReadRelative},
    {"speed", PAR, ReadSpeed},
    {"gravity", PAR, ReadGravity},
    {"radial", PAR, ReadRadial},
    {"tangential", PAR, ReadTangential},
    {"size", PAR, ReadParticleSize},
    {"spin", PAR, ReadSpin},
    {"colour", PAR, ReadParticleColour},
};

const SKey* FindKey(const std::string& name, EKind kind)
{
    for (const SKey& key : kKeys)
        if (name == key.sName && (key.nKinds & KindBit(kind)))
            return &key;
    return nullptr;
}

// Reads one file line by line, holding the entry being read.
class CFileReader
{
public:
    CFileReader(const std::string& fileName, std::vector<std::string>& errors) : m_Errors(errors)
    {
        m_Pos.sFile = fileName;
    }

    void ReadLine(const std::string& rawLine, int lineNumber);
    void Finish() { CloseEntry(); }
    std::vector<SArtEntry>& Entries() { return m_Entries; }

private:
    void Fail(const SSourcePos& pos, const std::string& message)
    {
        m_Errors.push_back(FormatError(pos, message));
        m_bFailed = true;
    }
    void OpenEntry(const std::string& line);
    void ReadSetting(const std::string& line);
    void CloseEntry();
    void CheckEntry();

    std::vector<std::string>& m_Errors;
    SSourcePos m_Pos;
    std::vector<SArtEntry> m_Entries;
    bool m_bOpen = false;     // an entry is being read
    bool m_bFailed = false;   // it had a fault and will be dropped
    bool m_bSkipping = false; // its header was unreadable: its settings are not checked
    SArtEntry m_Entry;
    std::set<std::string> m_Seen;
};

// Cuts a "#" comment, leaving any inside double quotes.
std::string StripComment(const std::string& line)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

void CFileReader::ReadLine(const std::string& rawLine, int lineNumber)
{
    m_Pos.nLine = lineNumber;
    const std::string line = StripComment(rawLine);
    if (Trim(line).empty())
        return;
    if (line[0] == ' ' || line[0] == '\t')
        ReadSetting(Trim(line));
    else
        OpenEntry(Trim(line));
}

void CFileReader::OpenEntry(const std::string& line)
{
    CloseEntry();
    m_Entry = SArtEntry();
    m_Entry.Pos = m_Pos;
    m_Seen.clear();
    m_bOpen = true;
    m_bFailed = false;
    m_bSkipping = false;
    std::vector<std::string> words;
    const bool closed = SplitWords(line, words);
    if (!closed || words.size() != 2)
    {
        Fail(m_Pos,
             "expected an entry: texture, sprite, animation, particle, atlas or painting, then its name");
        m_bSkipping = true;
        return;
    }
    const std::string& kind = words[0];
    if (kind == "texture")
        m_Entry.eKind = EKind::TEXTURE;
    else if (kind == "sprite")
        m_Entry.eKind = EKind::SPRITE;
    else if (kind == "animation")
        m_Entry.eKind = EKind::ANIMATION;
    else if (kind == "particle")
        m_Entry.eKind = EKind::PARTICLE;
    else if (kind == "atlas")
    {
        m_Entry.eKind = EKind::ATLAS;
        m_Entry.nWidth = ATLAS_WIDTH;
    }
    else if (kind == "painting")
        m_Entry.eKind = EKind::PAINTING;
    else
    {
        Fail(m_Pos,
             "unknown kind '" + kind + "': expected texture, sprite, animation, particle, atlas or painting");
        m_bSkipping = true;
        return;
    }
    m_Entry.sName = words[1];
    if (!IsValidName(m_Entry.sName))
        Fail(m_Pos, "a name is 1 to 127 characters without double quotes or control characters");
}

void CFileReader::ReadSetting(const std::string& line)
{
    if (!m_bOpen)
    {
        Fail(m_Pos, "a setting outside an entry (entries start at the left margin)");
        return;
    }
    if (m_bSkipping)
        return;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
    {
        Fail(m_Pos, "expected 'key = value'");
        return;
    }
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    const SKey* found = FindKey(key, m_Entry.eKind);
    if (!found)
    {
        Fail(m_Pos, "'" + key + "' is no setting of " + WithArticle(m_Entry.eKind));
        return;
    }
    if (key != "draw" && !m_Seen.insert(key).second)
    {
        Fail(m_Pos, "'" + key + "' given twice");
        return;
    }
    const SSourcePos entryPos = m_Entry.Pos;
    m_Entry.Pos = m_Pos; // so a draw line remembers its own line
    const std::string error = found->Read(value, m_Entry);
    m_Entry.Pos = entryPos;
    if (!error.empty())
        Fail(m_Pos, key + " = " + value + ": " + error);
}

void CFileReader::CheckEntry()
{
    // A setting that failed to read would be reported again as missing.
    if (m_bFailed)
        return;
    SArtEntry& e = m_Entry;
    const SSourcePos& at = e.Pos;
    auto need = [&](const char* key)
    {
        if (!m_Seen.count(key))
            Fail(at, std::string(KindName(e.eKind)) + " " + e.sName + " needs '" + key + "'");
    };
    if (e.eKind != EKind::PAINTING)
        need("group");
    switch (e.eKind)
    {
    case EKind::TEXTURE:
    {
        const bool cut = m_Seen.count("painting") || m_Seen.count("rect");
        if (!cut)
            need("size");
        else if (!(m_Seen.count("painting") && m_Seen.count("rect")))
            Fail(at, "a texture cut from a painting needs both 'painting' and 'rect'");
        else if (e.bHasSize)
            Fail(at, "give either 'size' (a picture of its own) or 'painting' and 'rect'");
        else if (!e.Draws.empty() || m_Seen.count("layout"))
            Fail(at, "a texture cut from a painting shows it as painted: draw on the painting");
        break;
    }
    case EKind::PAINTING:
        need("size");
        break;
    case EKind::ANIMATION:
        need("frames");
        need("fps");
        if (m_Seen.count("columns") && !e.bHasSize)
            Fail(at, "'columns' lays out an own texture: give 'size', not 'texture' and 'rect'");
        [[fallthrough]];
    case EKind::SPRITE:
    {
        const bool shared = m_Seen.count("texture") || m_Seen.count("rect");
        if (e.bHasSize == shared)
            Fail(at, "give either 'size' (an own texture) or 'texture' and 'rect' (a shared one)");
        else if (shared && !(m_Seen.count("texture") && m_Seen.count("rect")))
            Fail(at, "a shared texture needs both 'texture' and 'rect'");
        if (shared && m_Seen.count("file"))
            Fail(at, "'file' belongs to the shared texture's own entry");
        if (shared && m_Seen.count("atlas"))
            Fail(at, "'atlas' packs a picture of its own: give 'size', not 'texture' and 'rect'");
        if (shared && e.bTrim)
            Fail(at, "'trim' cuts a picture of its own: give 'size', not 'texture' and 'rect'");
        break;
    }
    case EKind::ATLAS:
        break;
    case EKind::PARTICLE:
        for (const char* key : {"sprite", "emission", "lifetime", "life"})
            need(key);
        break;
    }
    if (e.bHotCentre)
    {
        e.fHotX = e.nWidth / 2.0;
        e.fHotY = e.nHeight / 2.0;
    }
    const bool ownFile = e.eKind == EKind::TEXTURE || e.eKind == EKind::PARTICLE || e.eKind == EKind::ATLAS ||
                         (e.bHasSize && e.eKind != EKind::PAINTING);
    if (ownFile && e.sFile.empty() && !IsFileSafe(e.sName))
        Fail(at, "the name makes no file name: give 'file'");
    for (const SDrawOp& op : e.Draws)
    {
        if (op.eLabel == SDrawOp::LABEL_FRAME && e.eKind != EKind::ANIMATION)
            Fail(op.Pos, "label=frame belongs to animations");
        if (op.bHasTurn && e.eKind != EKind::ANIMATION)
            Fail(op.Pos, "turn belongs to animations");
        if (op.nLastFrame >= 0 && e.eKind != EKind::ANIMATION)
            Fail(op.Pos, "frames belongs to animations");
        else if (op.nLastFrame >= e.nFrames)
            Fail(op.Pos, "frames names a frame the animation does not have");
        const bool buttonState = op.eOnly == EState::REST || op.eOnly == EState::HOVER;
        const bool boxState = op.eOnly == EState::OFF || op.eOnly == EState::ON;
        if ((buttonState && e.eLayout != ELayout::BUTTON) || (boxState && e.eLayout != ELayout::CHECKBOX))
            Fail(op.Pos, "'only' names a state the entry's layout does not have");
    }
    if (m_Seen.count("hover") && e.eLayout != ELayout::BUTTON)
        Fail(at, "'hover' belongs to layout button");
}

void CFileReader::CloseEntry()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    if (m_bSkipping)
        return;
    CheckEntry();
    if (!m_bFailed)
        m_Entries.push_back(m_Entry);
}

} // namespace

std::string FormatError(const SSourcePos& pos, const std::string& message)
{
    return pos.sFile + ":" + std::to_string(pos.nLine) + ": " + message;
}

bool ApplyBlendConstant(const std::string& constant, int& bits)
{
    if (constant == "COLORMUL")
        bits &= ~1;
    else if (constant == "COLORADD")
        bits |= 1;
    else if (constant == "ALPHABLEND")
        bits |= 2;
    else if (constant == "ALPHAADD")
        bits &= ~2;
    else if (constant == "ZWRITE")
        bits |= 4;
    else if (constant == "NOZWRITE")
        bits &= ~4;
    else
        return false;
    return true;
}

bool ApplyModeConstant(const std::string& constant, int& bits)
{
    if (constant == "FORWARD")
        bits &= ~1;
    else if (constant == "REVERSE")
        bits |= 1;
    else if (constant == "PINGPONG")
        bits |= 2;
    else if (constant == "NOPINGPONG")
        bits &= ~2;
    else if (constant == "LOOP")
        bits |= 4;
    else if (constant == "NOLOOP")
        bits &= ~4;
    else
        return false;
    return true;
}

void ForEachLine(const std::string& text, const std::function<void(const std::string&, int)>& read)
{
    std::size_t start = 0;
    int line = 1;
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string content = text.substr(start, end - start);
        if (!content.empty() && content.back() == '\r')
            content.pop_back();
        read(content, line++);
        start = end + 1;
    }
}

SArtFile ParseArtFile(const std::string& text, const std::string& fileName, std::vector<std::string>& errors)
{
    CFileReader reader(fileName, errors);
    ForEachLine(text, [&reader](const std::string& content, int line) { reader.ReadLine(content, line); });
    reader.Finish();
    SArtFile file;
    const std::size_t slash = fileName.find_last_of('/');
    file.sStem = fileName.substr(slash == std::string::npos ? 0 : slash + 1);
    if (file.sStem.size() > 4 && file.sStem.compare(file.sStem.size() - 4, 4, ".art") == 0)
        file.sStem.resize(file.sStem.size() - 4);
    file.Entries = std::move(reader.Entries());
    return file;
}

} // namespace QLMArtGen
