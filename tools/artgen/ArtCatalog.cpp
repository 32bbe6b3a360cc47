#include "artgen/ArtCatalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace QLMArtGen
{

namespace
{

constexpr int MAX_TEXTURE = 4096;
constexpr int ROW_WIDTH = 1024; // an own animation texture is laid out up to this width

bool OwnsTexture(const SArtEntry& e)
{
    return e.eKind == EKind::TEXTURE ||
           ((e.eKind == EKind::SPRITE || e.eKind == EKind::ANIMATION) && e.bHasSize);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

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
    void PlaceOnSharedTexture(const SArtEntry& e);
    void CheckParticle(const SArtEntry& e);

    SCatalog& m_Catalog;
    std::vector<std::string>& m_Errors;
    std::map<std::string, const SArtEntry*> m_Textures, m_Sprites, m_Animations, m_Particles;
    std::map<std::string, std::size_t> m_Plans;             // texture name -> plan
    std::map<std::string, const SArtEntry*> m_FilesWritten; // lower-case file -> entry
};

bool CCatalogBuilder::Declare(std::map<std::string, const SArtEntry*>& names, const char* type,
                              const SArtEntry& e)
{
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
    const auto [it, added] = m_FilesWritten.emplace(Lower(file), &e);
    if (!added)
        Fail(e.Pos, "file " + file + " is also written for " + Quoted(it->second->sName));
}

void CCatalogBuilder::PlanOwnTexture(const SArtEntry& e)
{
    if (!Declare(m_Textures, "texture", e))
        return;
    STexturePlan plan;
    plan.sName = e.sName;
    plan.sFile = TextureFileOf(e);
    plan.nGroup = e.nGroup;
    DeclareFile(plan.sFile, e);
    if (e.eKind == EKind::ANIMATION)
    {
        const int columns = e.nColumns > 0 ? e.nColumns : std::clamp(ROW_WIDTH / e.nWidth, 1, e.nFrames);
        const int rows = (e.nFrames + columns - 1) / columns;
        plan.nWidth = columns * e.nWidth;
        plan.nHeight = rows * e.nHeight;
        for (int n = 0; n < e.nFrames; ++n)
            plan.Cells.push_back({&e, (n % columns) * e.nWidth, (n / columns) * e.nHeight, n, EState::ANY});
    }
    else if (e.eLayout == ELayout::PLAIN)
    {
        plan.nWidth = e.nWidth;
        plan.nHeight = e.nHeight;
        plan.Cells.push_back({&e, 0, 0, 0, EState::ANY});
    }
    else
    {
        const bool button = e.eLayout == ELayout::BUTTON;
        plan.nWidth = e.nWidth;
        plan.nHeight = 2 * e.nHeight;
        plan.Cells.push_back({&e, 0, 0, 0, button ? EState::REST : EState::OFF});
        plan.Cells.push_back({&e, 0, e.nHeight, 0, button ? EState::HOVER : EState::ON});
    }
    if (plan.nWidth > MAX_TEXTURE || plan.nHeight > MAX_TEXTURE)
        Fail(e.Pos, "the texture would be " + std::to_string(plan.nWidth) + "x" +
                        std::to_string(plan.nHeight) + ", over 4096: give fewer frames or more columns");
    m_Plans.emplace(plan.sName, m_Catalog.Textures.size());
    m_Catalog.Textures.push_back(std::move(plan));
}

void CCatalogBuilder::PlaceOnSharedTexture(const SArtEntry& e)
{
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
        SCell cell{&e, e.nRectX, e.nRectY, n, EState::ANY};
        if (n > 0)
            FramePosition(plan.nWidth, e.nRectX, e.nRectY, e.nWidth, e.nHeight, n, cell.nX, cell.nY);
        if (cell.nX + e.nWidth > plan.nWidth || cell.nY + e.nHeight > plan.nHeight)
        {
            Fail(e.Pos, (n == 0 ? std::string("the rectangle") : "frame " + std::to_string(n)) +
                            " runs past the edge of texture " + Quoted(plan.sName) + " (" +
                            std::to_string(plan.nWidth) + "x" + std::to_string(plan.nHeight) + ")");
            return;
        }
        cells.push_back(cell);
    }
    if (!e.Draws.empty())
        plan.Cells.insert(plan.Cells.end(), cells.begin(), cells.end());
}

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
    // own texture; then own textures, so a sprite may name a texture declared further on or in a
    // later file.
    std::set<const SArtEntry*> rejected;
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            bool declared = true;
            if (e.eKind == EKind::SPRITE)
                declared = Declare(m_Sprites, "sprite", e);
            else if (e.eKind == EKind::ANIMATION)
                declared = Declare(m_Animations, "animation", e);
            else if (e.eKind == EKind::PARTICLE && (declared = Declare(m_Particles, "particle", e)))
                DeclareFile(ParticleFileOf(e), e);
            if (!declared)
                rejected.insert(&e);
        }
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
            if (OwnsTexture(e) && !rejected.count(&e))
                PlanOwnTexture(e);
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
        {
            if (rejected.count(&e))
                continue;
            if ((e.eKind == EKind::SPRITE || e.eKind == EKind::ANIMATION) && !e.bHasSize)
                PlaceOnSharedTexture(e);
            else if (e.eKind == EKind::PARTICLE)
                CheckParticle(e);
        }
}

} // namespace

SCatalog BuildCatalog(std::vector<SArtFile> files, std::vector<std::string>& errors)
{
    SCatalog catalog;
    catalog.Files = std::move(files);
    CCatalogBuilder(catalog, errors).Run();
    return catalog;
}

void FramePosition(int imageWidth, int x, int y, int w, int h, int n, int& frameX, int& frameY)
{
    frameX = x + n * w;
    frameY = y;
    if (frameX > imageWidth - w && w > 0)
    {
        const int columns = std::max(1, imageWidth / w);
        n -= (imageWidth - x) / w;
        frameX = w * (n % columns);
        frameY = y + h * (1 + n / columns);
    }
}

const std::string& TextureOf(const SArtEntry& entry)
{
    return OwnsTexture(entry) ? entry.sName : entry.sTexture;
}

std::string TextureFileOf(const SArtEntry& entry)
{
    return entry.sFile.empty() ? "Textures/" + entry.sName + ".png" : entry.sFile;
}

std::string ParticleFileOf(const SArtEntry& entry)
{
    return entry.sFile.empty() ? "Particle/" + entry.sName + ".psi" : entry.sFile;
}

} // namespace QLMArtGen
