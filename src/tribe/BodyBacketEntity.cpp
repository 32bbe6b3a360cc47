/*
 * Saves and loads which load the basket holds, and shows that load over the basket's own picture.
 * The basket parts are built by CreateParts, while the load is built again by CreateContent
 * whenever the action or the direction is set. Both of those go through SetActionAndContent, which
 * stores the kind even when no load is drawn. Loading sets only the number, so the load appears
 * with the next SetActionAndContent.
 */
#include "tribe/BodyBacketEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/Conversions.h"
#include "gamedata/Enums.h"
#include "tribe/AnimStateBody.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr char kElement[] = "BodyBacket";
constexpr char kKindAttribute[] = "backet_collect";
constexpr float kContentDepth = 0.000001f;

// Indexed by resource kind, so the order is fixed and the count must equal kNothing: kind 1 gives
// BacketWithCoco.
constexpr const char* kContentWords[] = {
    "BacketWithBanana", "BacketWithCoco",  "BacketWithWood", "BacketWithStone",
    "BacketWithFish",   "BacketWithBread", "BacketWithCorn", "BacketWithGrass",
    "BacketWithSkines", "BacketWithGems",  "BacketWithEggs", "BacketWithMeal",
};
constexpr std::int32_t kFishKind = 4;

} // namespace

bool CBodyBacketEntity::SaveToXml(TiXmlElement& element) const
{
    TiXmlElement basket(kElement);
    basket.SetAttribute(kKindAttribute, IntToString(m_nContentKind));
    element.InsertEndChild(basket);
    return true;
}

bool CBodyBacketEntity::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* basket = element.FirstChildElement(kElement);
    if (!basket)
        return true;
    const char* text = basket->Attribute(kKindAttribute);
    if (!text)
        return true;
    std::int32_t kind = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, kind);
    // The whole text must be the number: "7" is taken, while an empty text, "7x", "-1" and "13"
    // are refused before the old kind is touched.
    if (error != std::errc() || stop != end || kind < 0 || kind > kNothing)
        return false;
    m_nContentKind = kind;
    return true;
}

void CBodyBacketEntity::HideParts()
{
    CPartBodyEntity::HideParts();
    RemoveContent();
}

void CBodyBacketEntity::RemoveParts()
{
    CPartBodyEntity::RemoveParts();
    RemoveContent();
}

void CBodyBacketEntity::CreateParts(bool isMan)
{
    m_bMan = isMan;
    RemoveParts();
    CreatePart(PART_GATHER_FRUIT, "GatherFruitBacket", CAnimStateBody::MASK_LEFT);
    CreatePart(PART_CARRY, "CarryBacket", CAnimStateBody::MASK_ALL);
    // Men do not fish with a basket.
    if (!isMan)
        CreatePart(PART_FISH, "FishBacket", CAnimStateBody::MASK_LEFT);
}

// The name joins action and load: carrying kind 0 gives CarryBacketWithBanana in all five
// directions, gathering it gives GatherFruitBacketWithBanana facing left only. Without an entity
// manager the old load is gone and m_pContent stays null.
void CBodyBacketEntity::CreateContent(int state, std::int32_t kind)
{
    RemoveContent();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    const bool carrying = state == TAKE_GATHER_STATE;
    std::string baseName;
    if (state == FISH_STATE && kind == kFishKind)
        baseName = "FishBacket";
    else
    {
        baseName = carrying ? "Carry" : "GatherFruit";
        if (kind >= 0 && kind < kNothing)
            baseName += kContentWords[kind];
    }
    m_pContent = new CAnimStateBody(
        m_bMan, baseName, carrying ? CAnimStateBody::MASK_ALL : CAnimStateBody::MASK_LEFT, m_nColor);
    m_pContent->SetParent(this);
    m_pContent->SetDepth(kContentDepth);
    manager->AddEntity(m_pContent);
}

void CBodyBacketEntity::SetActionAndContent(int state, int mode, std::int32_t kind, const CAnimEntity* follow)
{
    m_nContentKind = kind;
    if (!SetAction(state, mode) || !follow)
    {
        RemoveContent();
        return;
    }
    CreateContent(state, kind);
    if (!m_pContent)
        return;
    // The load plays as the basket does, so it neither stops nor loops apart from the body.
    m_pContent->SetMode(mode);
    // SetMode rewinds, so the frame is copied after it; the other way round the load would start
    // over while the body is further on.
    m_pContent->SyncWith(follow);
    m_pContent->ShowDirection(m_nDirection);
}

void CBodyBacketEntity::SetDirectionSynced(int direction, const CAnimEntity* follow)
{
    // Stored first, because SetActionAndContent shows the load in m_nDirection.
    m_nDirection = direction;
    SetActionAndContent(m_nState, m_nMode, m_nContentKind, follow);
}

void CBodyBacketEntity::RemoveContent()
{
    if (m_pContent)
        m_pContent->Kill();
    m_pContent = nullptr;
}

void CBodyBacketEntity::SetDepth(float depth)
{
    CEntity::SetDepth(depth);
    if (m_pContent)
        m_pContent->SetDepth(kContentDepth);
}

} // namespace QLMFramework
