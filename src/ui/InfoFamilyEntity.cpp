/*
 * Builds and draws one relative's card. The constructor adds the portrait as a child and copies
 * the name once; Render then draws the plate, that copied name and the relation text, looking the
 * person up no more.
 */
#include "ui/InfoFamilyEntity.h"

#include "kit/Font.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "tribe/SymbolEntity.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

// From the card's position, which is the portrait's.
constexpr float kPlateX = 100.0f;
// Subtracted from the card's y: a card at y 300 prints its name at 280 and, with kRelationY added,
// the relation at 302.
constexpr float kNameRise = 20.0f;
constexpr float kNameScale = 0.5f;
constexpr float kRelationX = 89.0f, kRelationY = 2.0f;
constexpr float kRelationScale = 0.6f;
constexpr float kPortraitDepth = 1.0f;

} // namespace

CInfoFamilyEntity::CInfoFamilyEntity(const SFamilyMember& member) : m_Member(member)
{
    auto* portrait = new CSymbolEntity(member.m_nId);
    portrait->SetParent(this);
    portrait->SetDepth(kPortraitDepth);
    AddWindowEntity(portrait);
    if (const CHumanEntity* person = FindGameHuman(member.m_nId))
        m_sName = person->GetName();
    m_bUpdatable = false;
}

// The portrait is a child and dies with the card.
CInfoFamilyEntity::~CInfoFamilyEntity() = default;

void CInfoFamilyEntity::Render()
{
    const float x = GetWorldX(), y = GetWorldY();
    // One colour made from the world alpha serves the plate and both texts, so they fade together.
    const std::uint32_t white = ColorWithAlpha(GetWorldAlpha());
    if (CSprite* plate = GetWindowSprite("BilletFamily"))
    {
        plate->SetColor(white);
        plate->Render(x + kPlateX, y);
    }
    // Without the font the plate still shows.
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    PrintText(*font, x + kPlateX, y - kNameRise, TEXT_CENTER, kNameScale, white, m_sName);
    PrintText(*font, x + kRelationX, y + kRelationY, TEXT_CENTER, kRelationScale, white,
              GetWindowText(m_Member.GetRelationTextKey()));
}

} // namespace QLMFramework
