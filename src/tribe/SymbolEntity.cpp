#include "tribe/SymbolEntity.h"

#include "kit/Geometry.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "ui/WindowSupport.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// From the top right over the left side and the bottom back up the right side.
constexpr CSymbolEntity::SIndicatorPlace kPlaces[] = {
    {13, -29, 1.55f},  {7, -32, 1.5f},    {1, -34, 1.1f},    {-6, -35, 0.95f},   {-13, -35, 0.8f},
    {-20, -33, 0.6f},  {-27, -30, 0.25f}, {-34, -26, 0.05f}, {-39, -20, -0.15f}, {-43, -13, -0.3f},
    {-46, -6, -0.35f}, {-48, 2, -0.5f},   {-48, 10, -0.75f}, {-46, 18, -0.85f},  {-43, 26, -1.05f},
    {-38, 32, -1.3f},  {-33, 38, -1.5f},  {-27, 43, -1.7f},  {-20, 46, -1.9f},   {-13, 48, -2.2f},
    {-6, 48, -2.45f},  {2, 47, -2.55f},   {9, 44, -2.75f},   {15, 40, -2.9f},    {21, 35, -3.0f},
    {26, 29, 0.1f},    {30, 23, -0.15f},  {33, 16, -0.3f},   {34, 9, -0.5f},     {34, 1, -0.85f},
    {32, -7, -1.0f},   {29, -14, -1.15f}, {24, -20, -1.31f}, {19, -25, -1.51f},
};

// Red through orange, yellow, green and blue to violet.
constexpr std::uint32_t kRainbow[][2] = {
    {0xFF0000, 0xFFA000}, {0xFFA000, 0xFFFF00}, {0xFFFF00, 0x00FF00},
    {0x00FF00, 0x00CCFF}, {0x00CCFF, 0x0000FF}, {0x0000FF, 0x8B00FF},
};
constexpr int kColorsPerGradient = 6;
constexpr std::uint32_t kRed = 0xFF0000;

const CVector kManOffset{-5.0f, 9.0f};
const CVector kWomanOffset{-5.0f, 9.0f};
const CVector kChildOffset{0.0f, 9.0f};
// A person is drawn as a child while its whole age is below 10, so at exactly 10 it already has
// its adult face: the sprites, the offset and the tint always agree.
constexpr int kChildAge = 10;
// A look belongs to nobody; it is shown grown up.
constexpr int kLookFaceAge = 43;

struct SIndicatorTables
{
    std::vector<CSymbolEntity::SIndicatorPlace> man, woman;
    std::vector<std::uint32_t> colors;
};

SIndicatorTables& Tables()
{
    static SIndicatorTables tables;
    return tables;
}

int LitPlaces(int age, int lifeSpan, int places)
{
    if (lifeSpan <= 0 || age <= 0)
        return 0;
    // Whole years from a save may be anything; the product stays within 64 bits.
    const std::int64_t lit = std::int64_t{age} * places / lifeSpan;
    return static_cast<int>(std::min<std::int64_t>(lit, places));
}

std::string NumberedName(const char* man, const char* woman, bool isMan, std::int32_t number)
{
    return (isMan ? man : woman) + std::to_string(number);
}

const char* OrnamentName(const std::string& correction)
{
    if (correction == "bone")
        return "PortraitManBone";
    if (correction == "flower")
        return "PortraitWomanFlower";
    return nullptr;
}

void DrawSprite(const std::string& name, std::uint32_t color, float x, float y)
{
    if (CSprite* sprite = GetWindowSprite(name))
    {
        sprite->SetColor(color);
        sprite->Render(x, y);
    }
}

} // namespace

CSymbolEntity::CSymbolEntity(std::int32_t personId) : m_PersonId(personId)
{
    InitIndicatorTables();
    if (const CHumanEntity* person = FindGameHuman(personId))
        TakeFrom(*person);
}

CSymbolEntity::CSymbolEntity(const SHumanLook& look) : m_Look(look)
{
    InitIndicatorTables();
    m_bUpdatable = false;
}

void CSymbolEntity::Render()
{
    if (m_PersonId && m_Look)
    {
        if (const CHumanEntity* person = FindGameHuman(*m_PersonId))
            TakeFrom(*person);
    }
    if (!m_Look)
        return;
    DrawIndicator(m_Look->m_bSex, m_nAge, m_nLifeSpan);
    DrawFace(*m_Look, m_PersonId ? m_nAge : kLookFaceAge);
}

std::string CSymbolEntity::GetFaceSpriteName(const SHumanLook& look)
{
    return NumberedName("PortraitManFace", "PortraitWomanFace", look.m_bSex, look.m_nFace);
}

std::string CSymbolEntity::GetBackSpriteName(const SHumanLook& look)
{
    return NumberedName("PortraitManBack", "PortraitWomanBack", look.m_bSex, look.m_Hair.m_nType);
}

std::string CSymbolEntity::GetFrontSpriteName(const SHumanLook& look)
{
    return NumberedName("PortraitManFront", "PortraitWomanFront", look.m_bSex, look.m_Hair.m_nType);
}

void CSymbolEntity::InitIndicatorTables()
{
    SIndicatorTables& tables = Tables();
    if (tables.man.empty())
        tables.man.assign(std::begin(kPlaces), std::end(kPlaces));
    if (tables.woman.empty())
        tables.woman = tables.man;
    if (tables.colors.empty())
    {
        for (const auto& gradient : kRainbow)
            MakeGradient(gradient[0], gradient[1], kColorsPerGradient, tables.colors);
    }
}

void CSymbolEntity::MakeGradient(std::uint32_t from, std::uint32_t to, int count,
                                 std::vector<std::uint32_t>& out)
{
    if (count <= 0)
        return;
    const auto steps = static_cast<std::uint32_t>(count);
    for (std::uint32_t k = 0; k < steps; ++k)
    {
        std::uint32_t color = 0xFF000000u;
        for (const int shift : {16, 8, 0})
        {
            const std::uint32_t a = (from >> shift) & 0xFF;
            const std::uint32_t b = (to >> shift) & 0xFF;
            const std::uint32_t channel = b >= a ? a + k * ((b - a) / steps) : a - k * ((a - b) / steps);
            color |= channel << shift;
        }
        out.push_back(color);
    }
}

std::uint32_t CSymbolEntity::GetIndicatorColor(int index)
{
    InitIndicatorTables();
    const std::vector<std::uint32_t>& colors = Tables().colors;
    if (index < 0 || static_cast<std::size_t>(index) >= colors.size())
        return kRed;
    return colors[static_cast<std::size_t>(index)] & 0x00FFFFFFu;
}

const std::vector<CSymbolEntity::SIndicatorPlace>& CSymbolEntity::GetIndicatorPlaces(bool man)
{
    InitIndicatorTables();
    return man ? Tables().man : Tables().woman;
}

void CSymbolEntity::DrawIndicator(bool man, int age, int lifeSpan)
{
    const float x = GetWorldX(), y = GetWorldY();
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    DrawSprite("IndicatorMan", white, x, y);
    const std::vector<SIndicatorPlace>& places = GetIndicatorPlaces(man);
    if (CSprite* bead = GetWindowSprite("PartIndicator"))
    {
        bead->SetColor(white);
        for (const SIndicatorPlace& place : places)
            bead->RenderEx(x + place.x, y + place.y, place.angle, 1.0f);
    }
    const int lit = LitPlaces(age, lifeSpan, static_cast<int>(places.size()));
    CSprite* litBead = GetWindowSprite("PartIndicatorWhite");
    for (int i = 0; litBead && i < lit; ++i)
    {
        const SIndicatorPlace& place = places[static_cast<std::size_t>(i)];
        litBead->SetColor(ColorWithAlpha(alpha, GetIndicatorColor(i)));
        litBead->RenderEx(x + place.x, y + place.y, place.angle, 1.0f);
    }
}

void CSymbolEntity::DrawFace(const SHumanLook& look, int age)
{
    const bool child = age < kChildAge;
    const CVector offset = child ? kChildOffset : look.m_bSex ? kManOffset : kWomanOffset;
    const float x = GetWorldX() + offset.x, y = GetWorldY() + offset.y;
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    const std::uint32_t hair = ColorWithAlpha(alpha, look.m_Hair.m_nColor);
    if (child)
    {
        DrawSprite("PortraitBabyFace", ColorWithAlpha(alpha, look.m_nBodyColor), x, y);
        DrawSprite(look.m_bSex ? "PortraitBabyForelock" : "PortraitBabyBow", white, x, y);
        return;
    }
    const std::string& correction = look.m_Hair.m_sCorrection;
    const bool bald = correction == "without";
    if (!bald)
        DrawSprite(GetBackSpriteName(look), hair, x, y);
    DrawSprite(GetFaceSpriteName(look), ColorWithAlpha(alpha, look.m_nBodyColor), x, y);
    if (!bald)
        DrawSprite(GetFrontSpriteName(look), hair, x, y);
    if (const char* ornament = OrnamentName(correction))
        DrawSprite(ornament, white, x, y);
}

void CSymbolEntity::TakeFrom(const CHumanEntity& person)
{
    m_Look = person.GetLook();
    m_nAge = TruncToInt(person.GetAge());
    m_nLifeSpan = TruncToInt(person.GetLifeSpan());
}

} // namespace QLMFramework
