/*
 * Fills the manager's lists from XML files and answers lookups in them. Names and levels are
 * picked out of a whole TinyXML document, while prototypes and dresses go through parser objects
 * that are given references to the lists. The lookups lend pointers into those lists, so a level
 * entry's pointer is good only until its list is loaded again. Drawing a sprite's outline stands
 * apart from this data: it works on the texels of the sprite's texture.
 */
#include "gamedata/GameDataManager.h"

#include "framework/app/Engine.h"
#include "framework/util/Conversions.h"
#include "framework/xml/XMLParser.h"
#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/DataReading.h"
#include "gamedata/MapParser.h"
#include "kit/Sprite.h"
#include "platform/Core.h"
#include "platform/FilePath.h"

#include <tinyxml.h>

#include <algorithm>

namespace QLMFramework
{

namespace
{

// Alpha above this is opaque and below it a gap; exactly this is neither.
const std::uint32_t kOutlineAlpha = 100;

// The data lists say their encoding in their declaration.
bool LoadDocument(const std::string& path, TiXmlDocument& document)
{
    std::string problem;
    if (ReadXmlDocument(QLMPlatform::ResolvePath(path), document, TIXML_DEFAULT_ENCODING,
                        QLMPlatform::kMaxFileBytes, &problem) == XML_FILE_PARSED)
        return true;
    LogDataProblem("ERROR: Can't load XML file (" + path + "): " + problem);
    return false;
}

// Empty when the child or its text is missing.
std::string ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

} // namespace

bool GameDataManager::LoadHumanNames(const std::string& path)
{
    // Both lists are emptied before the read, so a file that fails leaves no names rather than the
    // earlier ones.
    m_ManNames.clear();
    m_WomanNames.clear();
    TiXmlDocument document;
    if (!LoadDocument(path, document))
        return false;
    const TiXmlElement* list = document.FirstChildElement("Name");
    // A document without a "Name" element skips the loop and still counts as loaded, with both
    // lists empty.
    for (const TiXmlElement* child = list ? list->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
    {
        // An element without a name adds none: people must be called something.
        const char* text = child->GetText();
        if (!text)
            continue;
        const std::string element = child->Value();
        if (element == "woman")
            m_WomanNames.emplace_back(text);
        else if (element == "man")
            m_ManNames.emplace_back(text);
    }
    return true;
}

bool GameDataManager::LoadObjectPrototypes(const std::string& path)
{
    CMapParser parser(m_Prototypes);
    return LoadXmlFile(path, &parser);
}

bool GameDataManager::LoadDressCodes(bool isMan, const std::string& path)
{
    return isMan ? ParseDressFile(path, m_ManDresses, m_ManHairs, m_ManBodyColors)
                 : ParseDressFile(path, m_WomanDresses, m_WomanHairs, m_WomanBodyColors);
}

bool GameDataManager::ParseDressFile(const std::string& path, std::vector<SDress>& dresses,
                                     std::vector<SDress>& hairs, std::vector<std::uint32_t>& bodyColors)
{
    CDressCodeParser parser(dresses, hairs, bodyColors);
    return LoadXmlFile(path, &parser);
}

// The levels run from the root's first "level" to its last element, whatever their names.
bool GameDataManager::LoadLevelList(const std::string& path, std::int32_t miniGame)
{
    // The subscript creates the entry before the file is read. After a failed load GetLevelCount
    // therefore gives 0 for this mini-game, not the 1 of a mini-game that was never loaded.
    std::vector<SLevelEntry>& list = m_LevelLists[miniGame];
    list.clear();
    TiXmlDocument document;
    if (!LoadDocument(path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* level = root ? root->FirstChildElement("level") : nullptr; level;
         level = level->NextSiblingElement())
    {
        SLevelEntry entry;
        entry.m_sPath = ChildText(*level, "path");
        entry.m_fX = StringToFloat(ChildText(*level, "x"));
        entry.m_fY = StringToFloat(ChildText(*level, "y"));
        // A level without a path or a coordinate is still added, so an entry's index stays its
        // position in the file.
        list.push_back(entry);
    }
    return true;
}

// Scans the list from its start on each call. The pointer is lent: the list goes on owning the
// prototype.
const SUniqueObject* GameDataManager::GetPrototypeById(std::int32_t id) const
{
    for (const auto& prototype : m_Prototypes)
    {
        if (prototype->m_nId == id)
            return prototype.get();
    }
    return nullptr;
}

const SUniqueObject* GameDataManager::GetPrototypeByKind(std::int32_t kind) const
{
    for (const auto& prototype : m_Prototypes)
    {
        if (prototype->m_nKind == kind)
            return prototype.get();
    }
    return nullptr;
}

int GameDataManager::GetLevelCount(std::int32_t miniGame) const
{
    const auto it = m_LevelLists.find(miniGame);
    return it == m_LevelLists.end() ? 1 : static_cast<int>(it->second.size());
}

const SLevelEntry* GameDataManager::GetLevelEntry(std::int32_t miniGame, std::uint32_t index) const
{
    const auto it = m_LevelLists.find(miniGame);
    // The index is unsigned, so a negative number converted by a caller turns into a huge one and
    // fails this same test.
    if (it == m_LevelLists.end() || index >= it->second.size())
        return nullptr;
    return &it->second[index];
}

std::uint32_t GameDataManager::GetKindColor(std::int32_t kind)
{
    switch (kind)
    {
    case IMPASSABILITY:
        return 0xFFFF0000;
    case PASSABILITY:
        return 0xFF99BB33;
    case DEEP_WATER:
        return 0xFF0000FF;
    // The top byte is alpha: 0x2F is 47 of 255, a faint black, while the other colours are opaque.
    case NONE:
        return 0x2F000000;
    default:
        return 0xFF00FF99;
    }
}

CEngine* GameDataManager::GetEngine()
{
    // The qualified name matters: a bare GetEngine() would find this member first and call itself
    // without end.
    return QLMFramework::GetEngine();
}

void GameDataManager::DrawSpriteOutline(const CSprite& sprite, float x, float y, float hscale,
                                        std::uint32_t color)
{
    // Paired with the Release at the end; a return added after the null check must release the
    // core too.
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return;
    float tx = 0.0f, ty = 0.0f, w = 0.0f, h = 0.0f;
    sprite.GetTextureRect(&tx, &ty, &w, &h);
    const QLMPlatform::STexelView texels = core->Texture_Lock(sprite.GetTexture());
    // 64-bit so that no rectangle in a file can overflow the texel arithmetic.
    const std::int64_t left = CutToInt(tx), top = CutToInt(ty);
    // A negative size becomes 0, which leaves the loops below nothing to visit.
    const std::int64_t width = std::max(CutToInt(w), 0), height = std::max(CutToInt(h), 0);
    // Takes a position relative to the sprite's rectangle and gives the alpha there, 0 to 255. A
    // position outside the texture reads as 0, so the neighbour tests need no bounds check of
    // their own.
    auto alpha = [&](std::int64_t column, std::int64_t row)
    {
        const std::int64_t u = left + column, v = top + row;
        if (u < 0 || v < 0 || u >= texels.nWidth || v >= texels.nHeight)
            return std::uint32_t{0};
        return texels.Texel(static_cast<int>(u), static_cast<int>(v)) >> 24;
    };
    // Everything beyond the rectangle counts as a gap, even where the texture goes on. Without
    // that, an opaque texel of a neighbouring picture in the same texture would leave a hole in
    // the outline at the edge.
    auto isGap = [&](std::int64_t column, std::int64_t row) {
        return column < 0 || row < 0 || column >= width || row >= height ||
               alpha(column, row) < kOutlineAlpha;
    };

    // Texels outside the image are transparent, so only the part of the rectangle over the image
    // can give points; the order stays row by row, texel by texel.
    std::vector<CVector> points;
    points.reserve(1000);
    // The loop bounds clip the rectangle to the texture. With left -3, width 10 and a texture 5
    // wide, columns run from 3 to 7 and read texels 0 to 4.
    const std::int64_t rowEnd = std::min<std::int64_t>(height, texels.nHeight - top);
    const std::int64_t columnEnd = std::min<std::int64_t>(width, texels.nWidth - left);
    for (std::int64_t r = std::max<std::int64_t>(0, -top); r < rowEnd; ++r)
    {
        for (std::int64_t c = std::max<std::int64_t>(0, -left); c < columnEnd; ++c)
        {
            if (alpha(c, r) <= kOutlineAlpha)
                continue;
            const float fc = static_cast<float>(c), fr = static_cast<float>(r);
            // The point lies on the gap beside the opaque texel, not on the texel itself. A lone
            // texel gives four points, and a gap touched by several opaque texels is listed once
            // for each.
            if (isGap(c + 1, r))
                points.emplace_back(fc + 1.0f, fr);
            if (isGap(c - 1, r))
                points.emplace_back(fc - 1.0f, fr);
            if (isGap(c, r - 1))
                points.emplace_back(fc, fr - 1.0f);
            if (isGap(c, r + 1))
                points.emplace_back(fc, fr + 1.0f);
        }
    }

    float hx = 0.0f, hy = 0.0f;
    sprite.GetHotSpot(&hx, &hy);
    // Mirrors the points and the hot spot together within the width. With w 32, hot spot 10 and a
    // point at 5, the offset of -5 becomes 27 - 22 = 5. Only the sign of hscale counts; its size
    // does not stretch the outline.
    if (hscale < 0.0f)
    {
        hx = w - hx;
        for (CVector& point : points)
            point.x = w - point.x;
    }
    for (const CVector& point : points)
    {
        const float px = point.x - hx + x, py = point.y - hy + y;
        // Each point is drawn as a short diagonal, one unit right and down, so that the line has a
        // length.
        core->Gfx_RenderLine(px, py, px + 1.0f, py + 1.0f, color, 0.5f);
    }
    core->Release();
}

bool GameDataManager::IsAlphanumeric(char c)
{
    // Bytes from 128 up fall outside all three ranges whether char is signed or not, and the
    // answer does not depend on the locale.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace QLMFramework
