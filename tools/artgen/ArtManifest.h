#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QLMArtGen
{

class CTerrainMap;

// One .art file read into entries: what each resource is called, where it lives and how it is
// drawn. The format is described in data/art/README.art. Reading checks each line on its own;
// what needs the whole manifest (references, groups, fits) is checked by the catalog.

struct SSourcePos
{
    std::string sFile;
    int nLine = 0;
};

// "file:line: message", the form compilers use, so editors jump to it.
std::string FormatError(const SSourcePos& pos, const std::string& message);

// Straight (not premultiplied) colour, each channel 0 to 1.
struct SColour
{
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
    bool operator==(const SColour&) const = default;
};

struct SPaint
{
    enum EKind
    {
        NONE,
        SOLID,
        VERTICAL,   // first colour at the top of the box
        HORIZONTAL, // first colour at the left
        RADIAL      // first colour at the centre, second at the edge
    };
    EKind eKind = NONE;
    SColour From, To;
};

enum class EShape
{
    RECT,
    ROUNDRECT,
    ELLIPSE,
    STAR,
    POLYGON,
    PATH,
    TEXT,
    TERRAIN // a region of a terrain map, painted texel by texel
};

// One piece of a path: 'M' moves, 'L' draws a line, 'Q' and 'C' draw a quadratic and a cubic curve,
// 'Z' closes the figure. Points holds x and y in turn: the control points first, the end point last.
struct SPathStep
{
    char cCommand = 'M';
    std::vector<double> Points;
};

// Which state of a two-state texture a layer is painted in.
enum class EState
{
    ANY,
    REST,
    HOVER,
    OFF,
    ON
};

// One "draw" line: a layer painted into every cell of its entry.
struct SDrawOp
{
    SSourcePos Pos;
    EShape eShape = EShape::RECT;
    bool bHasBox = false; // without a box the shape fills the whole cell
    double fX = 0.0, fY = 0.0, fW = 0.0, fH = 0.0;
    double fRadius = 4.0;        // roundrect corners
    int nTips = 5;               // star
    double fInner = 0.45;        // star: inner radius as a share of the outer
    std::vector<double> Points;  // polygon, x and y in turn
    std::vector<SPathStep> Path; // path, its pieces in order
    SPaint Fill;
    bool bHasOutline = false;
    SColour Outline;
    double fLine = 2.0;
    double fAngle = 0.0;               // degrees, about the box centre
    double fSpin = 0.0;                // degrees added per animation frame
    double fMoveX = 0.0, fMoveY = 0.0; // pixels added per animation frame
    // The frames of an animation the layer is painted in; -1 as the last runs to the end.
    int nFirstFrame = 0, nLastFrame = -1;
    // A layer on a figure that turns about a vertical axis through its box centre: it shows at
    // fTurnAngle degrees round from the front and turns a further full circle over the frames.
    bool bHasTurn = false;
    double fTurnAngle = 0.0, fTurnRadius = 0.0;
    EState eOnly = EState::ANY;
    // Clears what the layers before it painted wherever its fill and outline would paint.
    bool bErase = false;
    enum ELabel
    {
        LABEL_TEXT,
        LABEL_NAME,
        LABEL_FRAME
    };
    ELabel eLabel = LABEL_TEXT;
    std::string sText;
    double fFont = 12.0;
    // Terrain: the map file as written (relative to the .art file), the island pixel that lands on
    // the box's top-left, the seed of its texture, and the map once read.
    std::string sMap;
    int nOriginX = 0, nOriginY = 0;
    int nSeed = 1;
    std::shared_ptr<const CTerrainMap> pTerrain;
};

enum class EKind
{
    TEXTURE,
    SPRITE,
    ANIMATION,
    PARTICLE,
    ATLAS,   // one texture that the pictures naming it are packed into
    PAINTING // a picture painted once and cut into textures; no resource of its own
};

enum class ELayout
{
    PLAIN,
    BUTTON,  // at rest on top, under the mouse below
    CHECKBOX // off on top, on below
};

// A min..max pair of the particle record.
struct SRange
{
    double fMin = 0.0, fMax = 0.0;
};

// A start -> end value with its variation, as the particle record keeps it.
struct SRamp
{
    double fStart = 0.0, fEnd = 0.0, fVar = 0.0;
};

struct SParticleSettings
{
    int nEmission = 0;
    double fLifetime = 0.0; // -1 runs until stopped
    SRange Life;
    double fDirection = 0.0, fSpread = 0.0; // degrees
    bool bRelative = false;
    SRange Speed, Gravity, Radial, Tangential;
    SRamp Size, Spin;
    SColour ColourStart, ColourEnd;
    double fColourVar = 0.0, fAlphaVar = 0.0;
};

struct SArtEntry
{
    SSourcePos Pos;
    EKind eKind = EKind::TEXTURE;
    std::string sName;
    int nGroup = 0;
    // Own picture: size of the texture, of one state of a layout, or of one frame. An atlas's
    // width.
    bool bHasSize = false;
    int nWidth = 0, nHeight = 0;
    // Shared picture: the texture named and the rectangle (the first frame for animations).
    std::string sTexture;
    bool bHasRect = false;
    int nRectX = 0, nRectY = 0;
    // A texture cut from the painting of that name: the rectangle is the part it shows.
    std::string sPainting;
    ELayout eLayout = ELayout::PLAIN;
    // A button's look under the mouse: its picture lightened, or only what its draws paint.
    bool bLightHover = true;
    std::string sFile; // under data/, '/'-separated; empty for the default
    double fHotX = 0.0, fHotY = 0.0;
    bool bHotCentre = false;
    bool bHasBlend = false;
    int nBlend = 2;
    int nFrames = 1;
    double fFps = 0.0;
    int nMode = 4;
    int nColumns = 0; // 0 chooses
    // An own picture packed into the atlas of that name instead of a texture of its own, and cut
    // to what its frames show.
    std::string sAtlas;
    bool bTrim = false;
    std::vector<SDrawOp> Draws;
    // Particle entries.
    std::string sSprite;
    SParticleSettings Particle;
};

struct SArtFile
{
    std::string sStem;               // file name without its extension
    std::string sExtension = ".art"; // ".poses" for a pose table
    std::vector<SArtEntry> Entries;
};

// Reads one manifest file's text. Every fault is appended to errors as "file:line: message";
// entries with faults are dropped.
SArtFile ParseArtFile(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);

// Hands each line of the text to read with its number from 1, without its line break ("\n" or
// "\r\n").
void ForEachLine(const std::string& text, const std::function<void(const std::string&, int)>& read);

// Blend and play-mode bits, changed by the constants in turn as the resource script does.
bool ApplyBlendConstant(const std::string& constant, int& bits);
bool ApplyModeConstant(const std::string& constant, int& bits);

} // namespace QLMArtGen
