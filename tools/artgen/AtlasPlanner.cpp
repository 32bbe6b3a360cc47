#include "artgen/AtlasPlanner.h"

#include "artgen/AtlasPacker.h"
#include "artgen/TextureCanvas.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace QLMArtGen
{

namespace
{

constexpr int MAX_TEXTURE = 4096;

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

STexturePlan* FindPlan(SCatalog& catalog, const std::string& name)
{
    for (STexturePlan& plan : catalog.Textures)
        if (plan.sName == name)
            return &plan;
    return nullptr;
}

// Where the picture lies once cut: its top-left frame on the texture and its hot spot moved with
// the cut, so every texel lands on the screen where it did.
SPlacement Placed(const SArtEntry& e, const std::string& texture, int x, int y, const SRect& cut)
{
    return {texture, {x, y, cut.nW, cut.nH}, e.fHotX - cut.nX, e.fHotY - cut.nY};
}

// Trims, packs and places the pictures of one catalog, in that order: packing needs every cut,
// and the sprites showing part of a picture need its place.
class CAtlasPlanner
{
public:
    CAtlasPlanner(SCatalog& catalog, std::vector<std::string>& errors) : m_Catalog(catalog), m_Errors(errors)
    {
    }

    void Run();

private:
    void Fail(const SSourcePos& pos, const std::string& message)
    {
        m_Errors.push_back(FormatError(pos, message));
    }
    void PackAtlas(const SArtEntry& atlas);
    void PlaceShowingSprite(const SArtEntry& e, const SArtEntry& picture);

    SCatalog& m_Catalog;
    std::vector<std::string>& m_Errors;
    std::map<const SArtEntry*, SRect> m_Cuts;           // every packed or trimmed picture
    std::map<std::string, const SArtEntry*> m_Reshaped; // the same by name
};

void CAtlasPlanner::Run()
{
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            if (!IsReshaped(e, m_Catalog.ePacking))
                continue;
            SRect cut{0, 0, e.nWidth, e.nHeight};
            if (e.bTrim && !FindTrim(e, cut))
            {
                Fail(e.Pos, "trim = yes, but " + Quoted(e.sName) + " shows nothing to keep");
                continue;
            }
            m_Cuts.emplace(&e, cut);
            m_Reshaped.emplace(e.sName, &e);
            if (!e.sAtlas.empty())
                continue;
            // Trimmed on a texture of its own.
            STexturePlan* plan = FindPlan(m_Catalog, e.sName);
            if (!plan)
                continue;
            LayOutOwnTexture(e, cut, *plan);
            m_Catalog.Placements[&e] = Placed(e, e.sName, 0, 0, cut);
        }
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
            if (e.eKind == EKind::ATLAS)
                PackAtlas(e);
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            const auto picture = m_Reshaped.find(e.sTexture);
            if (e.eKind == EKind::SPRITE && !e.bHasSize && picture != m_Reshaped.end())
                PlaceShowingSprite(e, *picture->second);
        }
}

void CAtlasPlanner::PackAtlas(const SArtEntry& atlas)
{
    STexturePlan* plan = FindPlan(m_Catalog, atlas.sName);
    if (!plan)
        return;
    std::vector<const SArtEntry*> members;
    for (const auto& [e, cut] : m_Cuts)
        if (e->sAtlas == atlas.sName)
            members.push_back(e);
    // Tall pictures first, long runs before short ones: the rows fill from the top with few holes.
    auto order = [&](const SArtEntry* e)
    {
        const SRect& cut = m_Cuts.at(e);
        return std::make_tuple(-cut.nH, -cut.nW * e->nFrames, std::cref(e->sName));
    };
    std::sort(members.begin(), members.end(),
              [&](const SArtEntry* a, const SArtEntry* b) { return order(a) < order(b); });
    CAtlasPacker packer(atlas.nWidth);
    plan->Cells.clear();
    for (const SArtEntry* e : members)
    {
        const SRect& cut = m_Cuts.at(e);
        int x = 0, y = 0;
        if (!packer.Place(cut.nW, cut.nH, e->nFrames, x, y))
            continue; // a frame wider than the atlas, reported with the catalog
        for (int n = 0; n < e->nFrames; ++n)
        {
            SCell cell{e, x, y, n, EState::ANY, cut};
            FramePosition(atlas.nWidth, x, y, cut.nW, cut.nH, n, cell.nX, cell.nY);
            plan->Cells.push_back(cell);
        }
        m_Catalog.Placements[e] = Placed(*e, atlas.sName, x, y, cut);
    }
    plan->nHeight = packer.Height();
    if (plan->nHeight > MAX_TEXTURE)
        Fail(atlas.Pos, "atlas " + Quoted(atlas.sName) + " would be " + std::to_string(plan->nHeight) +
                            " pixels high, over 4096: make it wider or move pictures to another atlas");
}

// A sprite naming a packed or trimmed picture's texture shows the same texels where they went.
void CAtlasPlanner::PlaceShowingSprite(const SArtEntry& e, const SArtEntry& picture)
{
    const auto placed = m_Catalog.Placements.find(&picture);
    if (placed == m_Catalog.Placements.end())
        return;
    const SRect& cut = m_Cuts.at(&picture);
    if (e.nRectX < cut.nX || e.nRectY < cut.nY || e.nRectX + e.nWidth > cut.nX + cut.nW ||
        e.nRectY + e.nHeight > cut.nY + cut.nH)
    {
        Fail(e.Pos, "the rectangle reaches past what trimming keeps of " + Quoted(picture.sName) + " (" +
                        std::to_string(cut.nX) + ", " + std::to_string(cut.nY) + ", " +
                        std::to_string(cut.nW) + ", " + std::to_string(cut.nH) + ")");
        return;
    }
    const SRect& on = placed->second.Rect;
    m_Catalog.Placements[&e] = {placed->second.sTexture,
                                {on.nX + e.nRectX - cut.nX, on.nY + e.nRectY - cut.nY, e.nWidth, e.nHeight},
                                e.fHotX,
                                e.fHotY};
}

} // namespace

void TrimAndPack(SCatalog& catalog, std::vector<std::string>& errors)
{
    if (catalog.ePacking == EPacking::ATLASES)
        CAtlasPlanner(catalog, errors).Run();
}

bool FindTrim(const SArtEntry& entry, SRect& cut)
{
    int left = entry.nWidth, top = entry.nHeight, right = 0, bottom = 0;
    CTextureCanvas canvas(entry.nWidth, entry.nHeight);
    for (int n = 0; n < entry.nFrames; ++n)
    {
        canvas.Clear();
        canvas.PaintPicture(WholeCell(entry, 0, 0, n, EState::ANY));
        SRect box;
        if (!canvas.FindVisibleBox(box))
            continue;
        left = std::min(left, box.nX);
        top = std::min(top, box.nY);
        right = std::max(right, box.nX + box.nW);
        bottom = std::max(bottom, box.nY + box.nH);
    }
    if (right <= left)
        return false;
    // The margin keeps sampling at the cut's edge from reaching whatever lies next to it.
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, entry.nWidth);
    bottom = std::min(bottom + 1, entry.nHeight);
    cut = {left, top, right - left, bottom - top};
    return true;
}

} // namespace QLMArtGen
