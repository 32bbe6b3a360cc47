#pragma once

#include "artgen/ArtManifest.h"

#include <map>
#include <string>
#include <vector>

namespace QLMArtGen
{

// The whole manifest resolved: every texture with its final size and the cells painted on it,
// where each sprite and animation lies, and every name checked against the others (unique per
// type, references declared, groups agreeing, rectangles and frames inside their texture).

struct SRect
{
    int nX = 0, nY = 0, nW = 0, nH = 0;
    bool operator==(const SRect&) const = default;
};

// One painted area of a texture: a sprite's rectangle, one frame, or one state of a layout.
struct SCell
{
    const SArtEntry* pEntry = nullptr;
    int nX = 0, nY = 0; // top-left of the kept part on the texture
    int nFrame = 0;
    EState eState = EState::ANY;
    SRect Cut; // the part of the entry's painted picture that is kept: all of it unless trimmed
};

// A cell showing the whole of the entry's picture.
SCell WholeCell(const SArtEntry& entry, int x, int y, int frame, EState state);

struct STexturePlan
{
    std::string sName;
    std::string sFile; // under data/, '/'-separated
    int nGroup = 0;
    int nWidth = 0, nHeight = 0;
    std::vector<SCell> Cells;
};

// A sprite or animation as the resource script declares it: the texture, its rectangle there (the
// first frame's for animations) and its hot spot.
struct SPlacement
{
    std::string sTexture;
    SRect Rect;
    double fHotX = 0.0, fHotY = 0.0;
};

// ATLASES packs the pictures that name an atlas and trims those that ask for it; LOOSE gives every
// picture a texture of its own, as drawn, so both outputs show the same pixels on screen.
enum class EPacking
{
    ATLASES,
    LOOSE
};

struct SCatalog
{
    EPacking ePacking = EPacking::ATLASES;
    std::vector<SArtFile> Files; // the entries the plans point into
    std::vector<STexturePlan> Textures;
    std::map<const SArtEntry*, SPlacement> Placements; // every sprite and animation
};

// Checks the files together; faults are appended to errors. The catalog is complete only when
// no fault was found and, packing atlases, once TrimAndPack has run.
SCatalog BuildCatalog(std::vector<SArtFile> files, EPacking packing, std::vector<std::string>& errors);

// Whether the entry's picture is packed or trimmed in the catalog: another entry that names its
// texture shows it through the placement that packing and trimming give it.
bool IsReshaped(const SArtEntry& entry, EPacking packing);

// Where frame n of an animation whose first frame is (x, y, w, h) lies on an image imageWidth wide:
// to the right of the first frame up to the image's right edge, then row by row from the image's
// left edge, as the game's animations step through them.
void FramePosition(int imageWidth, int x, int y, int w, int h, int n, int& frameX, int& frameY);

// Sets the size and the cells of the texture an entry owns, keeping the cut part of each frame
// or state.
void LayOutOwnTexture(const SArtEntry& entry, const SRect& cut, STexturePlan& plan);
// Files under data/, '/'-separated.
std::string TextureFileOf(const SArtEntry& entry);
std::string ParticleFileOf(const SArtEntry& entry);

} // namespace QLMArtGen
