#pragma once

#include "artgen/ArtManifest.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// The whole manifest resolved: every texture with its final size and the cells painted on it, and
// every name checked against the others (unique per type, references declared, groups agreeing,
// rectangles and frames inside their texture).

// One painted area of a texture: a sprite's rectangle, one frame, or one state of a layout.
struct SCell
{
    const SArtEntry* pEntry = nullptr;
    int nX = 0, nY = 0; // top-left on the texture; the size is the entry's
    int nFrame = 0;
    EState eState = EState::ANY;
};

struct STexturePlan
{
    std::string sName;
    std::string sFile; // under data/, '/'-separated
    int nGroup = 0;
    int nWidth = 0, nHeight = 0;
    std::vector<SCell> Cells;
};

struct SCatalog
{
    std::vector<SArtFile> Files; // the entries the plans point into
    std::vector<STexturePlan> Textures;
};

// Checks the files together; faults are appended to errors. The catalog is complete only when
// no fault was found.
SCatalog BuildCatalog(std::vector<SArtFile> files, std::vector<std::string>& errors);

// Where frame n of an animation whose first frame is (x, y, w, h) lies on an image imageWidth wide:
// to the right of the first frame up to the image's right edge, then row by row from the image's
// left edge, as the game's animations step through them.
void FramePosition(int imageWidth, int x, int y, int w, int h, int n, int& frameX, int& frameY);

// The texture an entry draws on: its own (named after it) or the one it names.
const std::string& TextureOf(const SArtEntry& entry);
// Files under data/, '/'-separated.
std::string TextureFileOf(const SArtEntry& entry);
std::string ParticleFileOf(const SArtEntry& entry);

} // namespace QLMArtGen
