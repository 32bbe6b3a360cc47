/*
 * Resolves the parsed art files into a catalog: the size and painted cells of textures, and the
 * rectangle a sprite or animation has on one. BuildCatalog hands its files to one builder run,
 * which walks them three times: names, then owned textures and atlases, then entries that refer to
 * those. Each pass looks names up in maps filled by the passes before it, so their order matters.
 * Faults are appended to the caller's list and the run goes on, so one run can report many. Rules
 * for packed or trimmed pictures are checked in loose builds too, so a manifest does not pass in
 * one packing and fail here in the other.
 */
#include "artgen/ArtCatalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace QLMArtGen
{

namespace
{

// PlanOwnTexture repeats this number in its error text, so change both together.
constexpr int MAX_TEXTURE = 4096;
// Counts only for an entry that gives no column count of its own.
constexpr int ROW_WIDTH = 1024; // an own animation texture is laid out up to this width

// A sprite or animation without a size shows a rectangle of another entry's texture and goes
// through PlaceOnSharedTexture instead.
bool OwnsPicture(const SArtEntry& e)
{
    return (e.eKind == EKind::SPRITE || e.eKind == EKind::ANIMATION) && e.bHasSize;
}

// A plain texture entry owns a texture but no picture: it gets no placement and is not packed or
// trimmed.
bool OwnsTexture(const SArtEntry& e)
{
    return e.eKind == EKind::TEXTURE || OwnsPicture(e);
}

// Packed or trimmed in the output that packs atlases.
bool AsksToReshape(const SArtEntry& e)
{
    return OwnsPicture(e) && (!e.sAtlas.empty() || e.bTrim);
}

// The lambda takes an unsigned char because tolower is undefined for the negative values a plain
// char may hold.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

SRect WholeOf(const SArtEntry& e)
{
    return {0, 0, e.nWidth, e.nHeight};
}

// Lives for a single Run. The maps hold pointers into m_Catalog.Files, so those vectors must not
// grow, shrink or be copied while it works.
class CCatalogBuilder
{
public:
    CCatalogBuilder(SCatalog& catalog, std::vector<std::string>& errors)
        : m_Catalog(catalog), m_Errors(errors)
    {
    }

    void Run();

private:
    void Fail(const SSourcePos& pos, const std::string& message)
    {
        m_Errors.push_back(FormatError(pos, message));
    }
    // Registers a name of one resource type; false (with a fault) when it is taken.
    bool Declare(std::map<std::string, const SArtEntry*>& names, const char* type, const SArtEntry& e);
    void DeclareFile(const std::string& file, const SArtEntry& e);
    void PlanOwnTexture(const SArtEntry& e);
    // A texture cut from a painting shows that rectangle of the painting, painted whole.
    void CutFromPainting(const SArtEntry& e, STexturePlan& plan);
    void PlanAtlas(const SArtEntry& e);
    void PlaceOnSharedTexture(const SArtEntry& e);
    // A sprite showing part of a picture that is packed or trimmed: it may only show it.
    void PlaceOnReshapedPicture(const SArtEntry& e, const SArtEntry& picture);
    void CheckAtlasMember(const SArtEntry& e);
    void CheckParticle(const SArtEntry& e);
    bool Reshapes(const SArtEntry& e) const { return IsReshaped(e, m_Catalog.ePacking); }

    SCatalog& m_Catalog;
    std::vector<std::string>& m_Errors;
    std::map<std::string, const SArtEntry*> m_Textures, m_Sprites, m_Animations, m_Particles;
    // Filled even for a picture whose own plan is dropped, so that a sprite naming it is told
    // apart from one naming an unknown texture.
    std::map<std::string, const SArtEntry*> m_Pictures; // own pictures by their texture's name
    std::map<std::string, const SArtEntry*> m_Atlases;
    std::map<std::string, const SArtEntry*> m_Paintings;
    // Starts at 0 in PlanAtlas and is raised by CheckAtlasMember; a count still 0 at the end of
    // Run is a fault.
    std::map<std::string, int> m_Members;                   // atlas name -> pictures naming it
    // Holds indices, not pointers, because m_Catalog.Textures may reallocate as plans are added.
    // Atlases are not entered here.
    std::map<std::string, std::size_t> m_Plans;             // texture name -> plan
    std::map<std::string, const SArtEntry*> m_FilesWritten; // lower-case file -> entry
};

bool CCatalogBuilder::Declare(std::map<std::string, const SArtEntry*>& names, const char* type,
                              const SArtEntry& e)
{
    // A failed emplace leaves the first entry in place, so a third declaration of a name is
    // reported against the first, not the second.
    const auto [it, added] = names.emplace(e.sName, &e);
    if (!added)
        Fail(e.Pos, std::string(type) + " " + Quoted(e.sName) + " is already declared at " +
                        it->second->Pos.sFile + ":" + std::to_string(it->second->Pos.nLine));
    return added;
}

// Two names that differ only in case would meet in one file where the game looks names up
// without regard to case.
void CCatalogBuilder::DeclareFile(const std::string& file, const SArtEntry& e)
{
    // Textures, atlases and particle systems share this one map, so a clash between files of
    // different kinds is found as well.
    const auto [it, added] = m_FilesWritten.emplace(Lower(file), &e);
    if (!added)
        Fail(e.Pos, "file " + file + " is also written for " + Quoted(it->second->sName));
}

// Lays the texture out in full and checks it even when the picture goes into an atlas and the plan
// is thrown away at the end.
void CCatalogBuilder::PlanOwnTexture(const SArtEntry& e)
{
    if (!Declare(m_Textures, "texture", e))
        return;
    STexturePlan plan;
    plan.sName = e.sName;
    plan.sFile = TextureFileOf(e);
    plan.nGroup = e.nGroup;
    DeclareFile(plan.sFile, e);
    // Must come before CutFromPainting, which replaces the cells but relies on the width and
    // height set here.
    LayOutOwnTexture(e, WholeOf(e), plan);
    if (!e.sPainting.empty())
        CutFromPainting(e, plan);
    // The loose output lays every picture out like this, so it must fit even when packed.
    if (plan.nWidth > MAX_TEXTURE || plan.nHeight > MAX_TEXTURE)
        Fail(e.Pos, "the texture would be " + SizeText(plan.nWidth, plan.nHeight) +
                        ", over 4096: give fewer frames or more columns");
    if (OwnsPicture(e))
    {
        m_Pictures.emplace(e.sName, &e);
        // The place of a packed or trimmed picture is not known yet, so no placement is recorded
        // for it here.
        if (!Reshapes(e))
            m_Catalog.Placements[&e] = {e.sName, WholeOf(e), e.fHotX, e.fHotY};
    }
    // A picture going into an atlas gets no texture of its own. One that is only trimmed names no
    // atlas and keeps its plan.
    if (Reshapes(e) && !e.sAtlas.empty())
        return;
    // The size before the push is the index the new plan will have.
    m_Plans.emplace(plan.sName, m_Catalog.Textures.size());
    m_Catalog.Textures.push_back(std::move(plan));
}

// The cells are cleared first, so after a fault the plan paints nothing rather than the entry's
// own layout.
void CCatalogBuilder::CutFromPainting(const SArtEntry& e, STexturePlan& plan)
{
    plan.Cells.clear();
    const auto painting = m_Paintings.find(e.sPainting);
    if (painting == m_Paintings.end())
    {
        Fail(e.Pos, "painting " + Quoted(e.sPainting) + " is not declared");
        return;
    }
    const SArtEntry& p = *painting->second;
    // Touching the edge is allowed: 64 pixels from x = 192 on a painting 256 wide end at 256,
    // which passes.
    if (e.nRectX + e.nWidth > p.nWidth || e.nRectY + e.nHeight > p.nHeight)
    {
        Fail(e.Pos, "the rectangle runs past the edge of painting " + Quoted(p.sName) + " (" +
                        SizeText(p.nWidth, p.nHeight) + ")");
        return;
    }
    // The cell points at the painting, not at the texture's entry. A 64x32 texture with its
    // rectangle at (100, 50) keeps that part of the painting and puts it at (0, 0) of the texture.
    plan.Cells.push_back({&p, 0, 0, 0, EState::ANY, {e.nRectX, e.nRectY, e.nWidth, e.nHeight}});
}

void CCatalogBuilder::PlanAtlas(const SArtEntry& e)
{
    if (!Declare(m_Textures, "texture", e))
        return;
    m_Atlases.emplace(e.sName, &e);
    m_Members.emplace(e.sName, 0);
    DeclareFile(TextureFileOf(e), e);
    // Name, file and member count are registered before this return, so a loose build finds the
    // same clashes and empty atlases although it makes no atlas texture.
    if (m_Catalog.ePacking == EPacking::LOOSE)
        return;
    // Its height and cells come with the packing.
    STexturePlan plan;
    plan.sName = e.sName;
    plan.sFile = TextureFileOf(e);
    plan.nGroup = e.nGroup;
    plan.nWidth = e.nWidth;
    m_Catalog.Textures.push_back(std::move(plan));
}

// The order of the lookups matters. An atlas or a packed picture has no entry in m_Plans and would
// be reported as undeclared, while a picture that is only trimmed has one that still shows the
// untrimmed layout.
void CCatalogBuilder::PlaceOnSharedTexture(const SArtEntry& e)
{
    if (m_Atlases.count(e.sTexture))
    {
        Fail(e.Pos, "texture " + Quoted(e.sTexture) + " is an atlas: name a picture packed into it");
        return;
    }
    const auto picture = m_Pictures.find(e.sTexture);
    // Asks what the entry wants, not what this packing does, so the limits on showing such a
    // picture hold in a loose build too.
    if (picture != m_Pictures.end() && AsksToReshape(*picture->second))
    {
        PlaceOnReshapedPicture(e, *picture->second);
        return;
    }
    const auto found = m_Plans.find(e.sTexture);
    if (found == m_Plans.end())
    {
        Fail(e.Pos, "texture " + Quoted(e.sTexture) + " is not declared");
        return;
    }
    STexturePlan& plan = m_Catalog.Textures[found->second];
    // A purge of the texture's group would leave this picture without its texels.
    if (plan.nGroup != e.nGroup)
        Fail(e.Pos, "group " + std::to_string(e.nGroup) + " differs from texture " + Quoted(plan.sName) +
                        "'s group " + std::to_string(plan.nGroup));
    std::vector<SCell> cells;
    for (int n = 0; n < e.nFrames; ++n)
    {
        // The first frame is the rectangle as given; the rest follow the game's stepping.
        SCell cell = WholeCell(e, e.nRectX, e.nRectY, n, EState::ANY);
        // Frame 0 must not go through FramePosition, which would wrap it and hide a fault: at x =
        // 80, 32 wide on a texture of 100, it would move to the start of the next row instead of
        // being reported as past the edge.
        if (n > 0)
            FramePosition(plan.nWidth, e.nRectX, e.nRectY, e.nWidth, e.nHeight, n, cell.nX, cell.nY);
        if (cell.nX + e.nWidth > plan.nWidth || cell.nY + e.nHeight > plan.nHeight)
        {
            Fail(e.Pos, (n == 0 ? std::string("the rectangle") : "frame " + std::to_string(n)) +
                            " runs past the edge of texture " + Quoted(plan.sName) + " (" +
                            SizeText(plan.nWidth, plan.nHeight) + ")");
            return;
        }
        // Collected apart from the plan, so an entry with one frame outside the texture adds none
        // of its cells.
        cells.push_back(cell);
    }
    // Without draw lines the entry only shows what others painted on the texture, so it adds no
    // cells.
    if (!e.Draws.empty())
        plan.Cells.insert(plan.Cells.end(), cells.begin(), cells.end());
    m_Catalog.Placements[&e] = {e.sTexture, {e.nRectX, e.nRectY, e.nWidth, e.nHeight}, e.fHotX, e.fHotY};
}

// Reports the first rule broken and stops there. The bound is the size of the picture, not of its
// texture, so the lower state of a two-state layout cannot be shown this way. Only a loose build
// records a placement here, since there the picture lies as drawn; otherwise the rectangle depends
// on packing and trimming still to come.
void CCatalogBuilder::PlaceOnReshapedPicture(const SArtEntry& e, const SArtEntry& picture)
{
    const std::string name = Quoted(picture.sName);
    if (e.eKind == EKind::ANIMATION)
        Fail(e.Pos, "an animation cannot step through " + name + ", which is packed or trimmed");
    else if (picture.eKind == EKind::ANIMATION)
        Fail(e.Pos, name + " is a packed or trimmed animation: a sprite may show a sprite's picture only");
    else if (!e.Draws.empty())
        Fail(e.Pos, "the draw lines would paint on " + name + ", which is packed or trimmed: draw on " +
                        name + " itself");
    else if (picture.nGroup != e.nGroup)
        Fail(e.Pos, "group " + std::to_string(e.nGroup) + " differs from picture " + name + "'s group " +
                        std::to_string(picture.nGroup));
    else if (e.nRectX + e.nWidth > picture.nWidth || e.nRectY + e.nHeight > picture.nHeight)
        Fail(e.Pos, "the rectangle runs past the edge of picture " + name + " (" +
                        SizeText(picture.nWidth, picture.nHeight) + ")");
    else if (!Reshapes(picture))
        m_Catalog.Placements[&e] = {e.sTexture, {e.nRectX, e.nRectY, e.nWidth, e.nHeight}, e.fHotX, e.fHotY};
}

void CCatalogBuilder::CheckAtlasMember(const SArtEntry& e)
{
    const auto atlas = m_Atlases.find(e.sAtlas);
    if (atlas == m_Atlases.end())
    {
        Fail(e.Pos, "atlas " + Quoted(e.sAtlas) + " is not declared");
        return;
    }
    // Counted before the checks below, so a picture with the wrong group or width does not also
    // make its atlas look empty.
    ++m_Members[e.sAtlas];
    const SArtEntry& a = *atlas->second;
    // A purge of the atlas's group would leave this picture without its texels.
    if (a.nGroup != e.nGroup)
        Fail(e.Pos, "group " + std::to_string(e.nGroup) + " differs from atlas " + Quoted(a.sName) +
                        "'s group " + std::to_string(a.nGroup));
    // Only the width can be checked, as an atlas has no height until it is packed. The untrimmed
    // width counts, even for a picture that will be trimmed.
    if (e.nWidth > a.nWidth)
        Fail(e.Pos, "frames " + std::to_string(e.nWidth) + " pixels wide do not fit atlas " +
                        Quoted(a.sName) + " (" + std::to_string(a.nWidth) + " wide)");
}

// Sprites have a map of their own, so naming an animation here is reported as an undeclared
// sprite.
void CCatalogBuilder::CheckParticle(const SArtEntry& e)
{
    const auto sprite = m_Sprites.find(e.sSprite);
    if (sprite == m_Sprites.end())
    {
        Fail(e.Pos,
             "sprite " + Quoted(e.sSprite) + " is not declared (a particle system draws with a sprite)");
        return;
    }
    // The system keeps a pointer to the sprite: purging the sprite's group alone would leave it dangling.
    if (sprite->second->nGroup != e.nGroup)
        Fail(e.Pos, "group " + std::to_string(e.nGroup) + " differs from sprite " + Quoted(e.sSprite) +
                        "'s group " + std::to_string(sprite->second->nGroup));
}

void CCatalogBuilder::Run()
{
    // Names first, so a duplicate sprite is reported as such and not again as a duplicate of its
    // own texture, and a texture may be cut from a painting declared further on; then textures and
    // atlases, so a sprite may name a texture declared further on or in a later file.
    std::set<const SArtEntry*> rejected;
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            // The particle branch declares inside its condition. When the name is taken the
            // condition fails, the painting test after it fails too, and declared stays false, so
            // the entry is rejected.
            bool declared = true;
            if (e.eKind == EKind::SPRITE)
                declared = Declare(m_Sprites, "sprite", e);
            else if (e.eKind == EKind::ANIMATION)
                declared = Declare(m_Animations, "animation", e);
            else if (e.eKind == EKind::PARTICLE && (declared = Declare(m_Particles, "particle", e)))
                DeclareFile(ParticleFileOf(e), e);
            else if (e.eKind == EKind::PAINTING)
                declared = Declare(m_Paintings, "painting", e);
            if (!declared)
                rejected.insert(&e);
        }
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            // Only a name lost in the first pass skips an entry. One whose texture name is taken
            // in this pass still has its atlas checked in the next.
            if (rejected.count(&e))
                continue;
            if (OwnsTexture(e))
                PlanOwnTexture(e);
            else if (e.eKind == EKind::ATLAS)
                PlanAtlas(e);
        }
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            if (rejected.count(&e))
                continue;
            if ((e.eKind == EKind::SPRITE || e.eKind == EKind::ANIMATION) && !e.bHasSize)
                PlaceOnSharedTexture(e);
            else if (e.eKind == EKind::PARTICLE)
                CheckParticle(e);
            else if (OwnsPicture(e) && !e.sAtlas.empty())
                CheckAtlasMember(e);
        }
    // Has to follow the third pass, which does the counting. The lookup by at() cannot fail,
    // because PlanAtlas fills both maps together.
    for (const auto& [name, members] : m_Members)
        if (members == 0)
            Fail(m_Atlases.at(name)->Pos, "atlas " + Quoted(name) + " holds no pictures");
}

} // namespace

// The cell keeps the address of the entry, which must outlive it; x and y are the position on the
// texture.
SCell WholeCell(const SArtEntry& entry, int x, int y, int frame, EState state)
{
    return {&entry, x, y, frame, state, WholeOf(entry)};
}

SCatalog BuildCatalog(std::vector<SArtFile> files, EPacking packing, std::vector<std::string>& errors)
{
    SCatalog catalog;
    catalog.ePacking = packing;
    // Moved in before the builder runs, because plans and placements store entry addresses. Moving
    // the finished catalog keeps them valid; a copy would still point into the original's files.
    catalog.Files = std::move(files);
    CCatalogBuilder(catalog, errors).Run();
    return catalog;
}

// On an image 100 wide with the first frame at (40, 0), 30x20: frame 1 lies at (70, 0), frame 2
// wraps to (0, 20), and frame 5 is the fourth wrapped one, at (0, 40).
void FramePosition(int imageWidth, int x, int y, int w, int h, int n, int& frameX, int& frameY)
{
    frameX = x + n * w;
    frameY = y;
    if (frameX > imageWidth - w && w > 0)
    {
        // At least 1, so a frame wider than the image does not lead to a division by zero below.
        const int columns = std::max(1, imageWidth / w);
        // Takes off the frames that fit on the first row, so n restarts at 0 on the first full
        // row.
        n -= (imageWidth - x) / w;
        frameX = w * (n % columns);
        frameY = y + h * (1 + n / columns);
    }
}

bool IsReshaped(const SArtEntry& entry, EPacking packing)
{
    return packing == EPacking::ATLASES && AsksToReshape(entry);
}

// Positions follow the size of the cut, so trimmed frames move closer together. Earlier cells are
// dropped, so a plan can be laid out again with another cut.
void LayOutOwnTexture(const SArtEntry& e, const SRect& cut, STexturePlan& plan)
{
    plan.Cells.clear();
    auto add = [&](int x, int y, int frame, EState state) {
        plan.Cells.push_back({&e, x, y, frame, state, cut});
    };
    if (e.eKind == EKind::ANIMATION)
    {
        // 24 frames 100 wide give 1024 / 100 = 10 columns and 3 rows; a frame wider than 1024 gets
        // one column. Without given columns, the cut's width must not be 0 and there must be at
        // least one frame.
        const int columns = e.nColumns > 0 ? e.nColumns : std::clamp(ROW_WIDTH / cut.nW, 1, e.nFrames);
        const int rows = (e.nFrames + columns - 1) / columns;
        plan.nWidth = columns * cut.nW;
        plan.nHeight = rows * cut.nH;
        for (int n = 0; n < e.nFrames; ++n)
            add((n % columns) * cut.nW, (n / columns) * cut.nH, n, EState::ANY);
    }
    else if (e.eLayout == ELayout::PLAIN)
    {
        plan.nWidth = cut.nW;
        plan.nHeight = cut.nH;
        add(0, 0, 0, EState::ANY);
    }
    else
    {
        // The two states are stacked, REST or OFF on top and HOVER or ON one cut height below. A
        // layout that is neither plain nor a button is treated as off and on.
        const bool button = e.eLayout == ELayout::BUTTON;
        plan.nWidth = cut.nW;
        plan.nHeight = 2 * cut.nH;
        add(0, 0, 0, button ? EState::REST : EState::OFF);
        add(0, cut.nH, 0, button ? EState::HOVER : EState::ON);
    }
}

// A file given in the entry wins; otherwise an entry named tree becomes Textures/tree.png.
std::string TextureFileOf(const SArtEntry& entry)
{
    return entry.sFile.empty() ? "Textures/" + entry.sName + ".png" : entry.sFile;
}

std::string ParticleFileOf(const SArtEntry& entry)
{
    return entry.sFile.empty() ? "Particle/" + entry.sName + ".psi" : entry.sFile;
}

} // namespace QLMArtGen
