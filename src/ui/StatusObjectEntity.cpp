/*
 * Describes one object in a small window with an icon, a name and a description. FindContent picks
 * a table row and a construction stage from the object's kind, and BuildContent turns them into
 * child entities once, when the window is constructed. A CObjectWatch placed under the object
 * links the two lifetimes: its destructor clears the window's pointers, and the window's
 * destructor clears the watch's. GetObject goes through the watch as well, so an object that has
 * been killed is no longer handed out.
 */
#include "ui/StatusObjectEntity.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <array>
#include <string>

namespace QLMFramework
{

// Tells its window when the object it sits on dies: killing the object kills the watch with it,
// and whichever of watch and window goes first unhooks the other.
class CObjectWatch : public CEntity
{
public:
    explicit CObjectWatch(CStatusObjectEntity& window) : m_pWindow(&window)
    {
        // Neither updated nor drawn: the watch is there for its destructor alone.
        m_bUpdatable = false;
        m_bRenderable = false;
    }
    ~CObjectWatch() override
    {
        // Null when the window went first and has unhooked itself.
        if (!m_pWindow)
            return;
        // Both pointers are cleared together: GetObject then returns null, and the window's
        // destructor finds no watch to kill.
        m_pWindow->m_pObject = nullptr;
        m_pWindow->m_pWatch = nullptr;
    }

    // Not owned. The window's destructor sets it to null, so this must stay reachable from there.
    CStatusObjectEntity* m_pWindow;
};

namespace
{

// What the window says about one kind, or about a building and its two construction stages (the
// two codes after it). A stage whose kind the player may not build yet gets its own description.
struct SObjectContent
{
    std::int32_t nKind;
    bool bStages;
    const char* pIcon; // of the kind or the finished building; stages swap "_Icon" for their own
    std::array<const char*, 3> Names; // by code from nKind; null keeps "TEXT_NAME_BUILDING"
    const char* pDescription;
    // The index is the stage less one, since a finished building needs no such text.
    std::array<const char*, 2> NotPermitted; // by stage
    CVector descriptionOffset;               // with the description key
    CVector notPermittedOffset;              // with a not-permitted key
};

constexpr const char* kNoKey = nullptr;

// A row without stages matches at stage 0 only, so its null second and third names and its null
// not-permitted keys are not read.
SObjectContent Single(std::int32_t kind, const char* icon, const char* name, const char* description)
{
    return {kind, false, icon, {name, kNoKey, kNoKey}, description, {kNoKey, kNoKey}, {}, {}};
}

// For buildings that bear one name and one not-permitted text throughout, with no shift of the
// text. Rows that differ in any of this are written out in full in the table.
SObjectContent Building(std::int32_t kind, const char* icon, const char* name, const char* description,
                        const char* notPermitted)
{
    return {kind, true, icon, {name, name, name}, description, {notPermitted, notPermitted}, {}, {}};
}

// Searched from the top, and the first match wins. A row with stages claims three codes in a row,
// so a kind that fell on another row's stage codes further up would not be found by its own row.
// Null names are allowed: both stages of HUT_SHAMAN show "TEXT_NAME_BUILDING".
const SObjectContent kContent[] = {
    Single(PALM_1_EMPTY, "Palm_1_Icon", "TEXT_NAME_PALM", "TEXT_DESCRIPTION_NAME_PALM"),
    Single(PALM_2_EMPTY, "Palm_2_Icon", "TEXT_NAME_PALM", "TEXT_DESCRIPTION_NAME_PALM"),
    Single(PALM_3_EMPTY, "Palm_3_Icon", "TEXT_NAME_PALM", "TEXT_DESCRIPTION_NAME_PALM"),
    Single(PALM_1_BANAN, "Palm_Gasipaes_Icon", "TEXT_NAME_PALM_BANAN", "TEXT_DESCRIPTION_NAME_PALM_BANAN"),
    Single(PALM_2_BANAN, "Palm_Gasipaes_Icon", "TEXT_NAME_PALM_BANAN", "TEXT_DESCRIPTION_NAME_PALM_BANAN"),
    Single(PALM_3_BANAN, "Palm_Gasipaes_Icon", "TEXT_NAME_PALM_BANAN", "TEXT_DESCRIPTION_NAME_PALM_BANAN"),
    Single(PALM_1_COCO, "Palm_Coco_Icon", "TEXT_NAME_PALM_COCO", "TEXT_DESCRIPTION_NAME_PALM_COCO"),
    Single(PALM_2_COCO, "Palm_Coco_Icon", "TEXT_NAME_PALM_COCO", "TEXT_DESCRIPTION_NAME_PALM_COCO"),
    Single(PALM_3_COCO, "Palm_Coco_Icon", "TEXT_NAME_PALM_COCO", "TEXT_DESCRIPTION_NAME_PALM_COCO"),
    Building(HUT_1, "Hut_1_Icon", "TEXT_NAME_HUT", "TEXT_DESCRIPTION_NAME_HUT",
             "TEXT_DESCRIPTION_NAME_HUT_IM"),
    Building(HUT_2, "Hut_2_Icon", "TEXT_NAME_HUT", "TEXT_DESCRIPTION_NAME_HUT",
             "TEXT_DESCRIPTION_NAME_HUT_IM"),
    Building(HUT_3, "Hut_3_Icon", "TEXT_NAME_HUT", "TEXT_DESCRIPTION_NAME_HUT",
             "TEXT_DESCRIPTION_NAME_HUT_IM"),
    {HUT_SHAMAN,
     true,
     "Shaman_Icon",
     {"TEXT_NAME_HUT_SHAMAN", kNoKey, kNoKey},
     "TEXT_DESCRIPTION_NAME_HUT_SHAMAN",
     {"TEXT_DESCRIPTION_NAME_HUT_SHAMAN_IM", "TEXT_DESCRIPTION_NAME_HUT_SHAMAN_IM"},
     {10.0f, 2.0f},
     {10.0f, 2.0f}},
    {HUT_DEPOT_EAT,
     true,
     "Depot_Eat_Icon",
     {"TEXT_NAME_HUT_DEPOT_EAT", "TEXT_NAME_HUT_DEPOT_EAT", "TEXT_NAME_HUT_DEPOT_EAT_BASIS_1"},
     "TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT",
     {"TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT_BASIS_1_IM", "TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT_BASIS_2_IM"},
     {10.0f, -2.0f},
     {}},
    {HUT_DEPOT_WOOD,
     true,
     "Depot_Wood_Icon",
     {"TEXT_NAME_HUT_DEPOT_WOOD", "TEXT_NAME_HUT_DEPOT_WOOD_BASIS_1", "TEXT_NAME_HUT_DEPOT_WOOD_BASIS_2"},
     "TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD",
     {"TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD_BASIS_1_IM", "TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD_BASIS_2_IM"},
     {},
     {10.0f, 2.0f}},
    Building(WELL, "Well_Icon", "TEXT_NAME_WELL", "TEXT_DESCRIPTION_NAME_WELL",
             "TEXT_DESCRIPTION_NAME_WELL_IM"),
    {KINDER_GARTEN,
     true,
     "Kindergarten_Icon",
     {"TEXT_NAME_KINDER_GARTEN", "TEXT_NAME_KINDER_GARTEN", "TEXT_NAME_KINDER_GARTEN"},
     "TEXT_DESCRIPTION_NAME_KINDER_GARTEN",
     {"TEXT_DESCRIPTION_NAME_KINDER_GARTEN_IM", "TEXT_DESCRIPTION_NAME_KINDER_GARTEN_IM"},
     {10.0f, 10.0f},
     {}},
    Building(STABLE, "Stable_Icon", "TEXT_NAME_STABLE", "TEXT_DESCRIPTION_NAME_STABLE",
             "TEXT_DESCRIPTION_NAME_STABLE_IM"),
    Building(GARTEN, "Garden_Icon", "TEXT_NAME_GARTEN", "TEXT_DESCRIPTION_NAME_GARTEN",
             "TEXT_DESCRIPTION_NAME_GARTEN_IM"),
    Building(MILL, "Mill_Icon", "TEXT_NAME_MILL", "TEXT_DESCRIPTION_NAME_MILL",
             "TEXT_DESCRIPTION_NAME_MILL_IM"),
    Building(OVEN, "Oven_Icon", "TEXT_NAME_OVEN", "TEXT_DESCRIPTION_NAME_OVEN",
             "TEXT_DESCRIPTION_NAME_OVEN_IM"),
    Building(SWING, "Swing_Icon", "TEXT_NAME_SWING", "TEXT_DESCRIPTION_NAME_SWING",
             "TEXT_DESCRIPTION_NAME_SWING_IM"),
    Single(STONE, "Stone_Icon", "TEXT_NAME_STONE", "TEXT_DESCRIPTION_NAME_STONE"),
    Building(BRIDGE, "Bridge_Icon", "TEXT_NAME_BRIDGE", "TEXT_DESCRIPTION_NAME_BRIDGE",
             "TEXT_DESCRIPTION_NAME_BRIDGE_IM"),
    Building(TOTEM_1, "Totem_1_Icon", "TEXT_NAME_TOTEM", "TEXT_DESCRIPTION_NAME_TOTEM_1",
             "TEXT_DESCRIPTION_NAME_TOTEM_1_IM"),
    Building(TOTEM_2, "Totem_2_Icon", "TEXT_NAME_TOTEM", "TEXT_DESCRIPTION_NAME_TOTEM_2",
             "TEXT_DESCRIPTION_NAME_TOTEM_2_IM"),
    Building(TOTEM_3, "Totem_3_Icon", "TEXT_NAME_TOTEM", "TEXT_DESCRIPTION_NAME_TOTEM_3",
             "TEXT_DESCRIPTION_NAME_TOTEM_3_IM"),
    Building(CAMP, "Camp_Icon", "TEXT_NAME_CAMP", "TEXT_DESCRIPTION_NAME_CAMP",
             "TEXT_DESCRIPTION_NAME_CAMP_IM"),
    Building(SHIPYARD, "Shipyard_Icon", "TEXT_NAME_SHIPYARD", "TEXT_DESCRIPTION_NAME_SHIPYARD",
             "TEXT_DESCRIPTION_NAME_SHIPYARD_IM"),
    Single(PTERODACTYL_NEST, "Nest_Icon", "TEXT_NAME_NEST", "TEXT_DESCRIPTION_NAME_NEST"),
    Building(WATER_TOWER, "Watertower_Icon", "TEXT_NAME_WATER_TOWER", "TEXT_DESCRIPTION_NAME_WATER_TOWER",
             "TEXT_DESCRIPTION_NAME_WATER_TOWER_IM"),
};

// Ferns are one kind: the shaman's fern of longevity reads differently from an ordinary one.
const SObjectContent kLongevityFern = Single(FERN_HEALTH, "Fern_Shaman_Icon", "TEXT_NAME_FERN_LONGEVITY",
                                             "TEXT_DESCRIPTION_NAME_FERN_LONGEVITY");
const SObjectContent kFern = Single(FERN_HEALTH, "Fern_Icon", "TEXT_NAME_FERN", "TEXT_DESCRIPTION_NAME_FERN");

const CVector kWindowPoint{400.0f, 530.0f};
// This and the next two points are offsets from the window, because the parts are its children:
// with the window at 400, 530 the icon stands at 300, 540.
const CVector kIconPoint{-100.0f, 10.0f};
const CVector kNamePoint{34.0f, -29.0f};
const CVector kDescriptionPoint{28.0f, 8.0f};
constexpr float kIconDepth = 10.0f;
constexpr float kNameDepth = 1.0f;
constexpr float kDescriptionDepth = 2.0f;
constexpr float kNameScale = 1.1f;
constexpr float kDescriptionScale = 0.4f;
constexpr float kDescriptionBoxWidth = 180.0f;
constexpr float kDescriptionBoxHeight = 40.0f;
// Our icons are cut from the objects' own pictures, so larger ones are shrunk to this room: round
// the icon's place and clear of the people's slot below and right of it.
constexpr float kIconRoom = 72.0f;

// The row that covers the object's code, and which of its codes that is (0 for the kind itself).
const SObjectContent* FindContent(CObject& object, std::int32_t kind, int& stage)
{
    stage = 0;
    if (kind == FERN_HEALTH)
    {
        // The kind alone cannot tell the two ferns apart, so the object itself is asked. One that
        // is not a CGrassEntity reads as an ordinary fern.
        const auto* fern = dynamic_cast<const CGrassEntity*>(&object);
        return fern && fern->IsShamanFern() ? &kLongevityFern : &kFern;
    }
    for (const SObjectContent& row : kContent)
    {
        // One try for a single kind, three for a building: the code HUT_1 + 2 finds the row of
        // HUT_1 with stage 2.
        for (int code = 0; code <= (row.bStages ? 2 : 0); ++code)
        {
            if (kind == row.nKind + code)
            {
                stage = code;
                return &row;
            }
        }
    }
    // A kind without a row is allowed: BuildContent then adds nothing to the window.
    return nullptr;
}

// "Hut_1_Icon" becomes "Hut_1_Basis1_Icon" for the first stage.
std::string IconName(const SObjectContent& row, int stage)
{
    std::string name = row.pIcon;
    if (stage == 0)
        return name;
    const std::string suffix = "_Icon";
    // Cuts five characters off the end without looking at them, so the icon name of a row with
    // stages must end in "_Icon". At stage 2 "Hut_1_Icon" is cut to "Hut_1" and becomes
    // "Hut_1_Basis2_Icon".
    return name.substr(0, name.size() - suffix.size()) + "_Basis" + std::to_string(stage) + suffix;
}

// Makes the text a child of the window but does not register it. The caller passes the result to
// AddWindowEntity, after any further setting up such as the description's box.
CBestTextEntity* AddText(CEntity& window, const std::string& textKey, const CVector& point, float depth,
                         float scale, const char* font, int align)
{
    auto* text = new CBestTextEntity();
    text->SetParent(&window);
    text->SetText(GetWindowText(textKey));
    text->SetDepth(depth);
    text->SetPosition(point.x, point.y);
    text->SetScale(scale);
    text->m_pFont = GetWindowFont(font);
    text->m_nAlign = align;
    return text;
}

} // namespace

CStatusObjectEntity::CStatusObjectEntity(CObject* object)
{
    SetPosition(kWindowPoint.x, kWindowPoint.y);
    SetAlpha(0.0f);
    FadeIn();
    // Without an object the window still fades in, but it has no content and no watch.
    if (!object)
        return;
    BuildContent(*object);
    m_pObject = object;
    // Made even when the object's kind has no row, so GetObject also works for a window without
    // content.
    m_pWatch = new CObjectWatch(*this);
    // The parent is the object, not the window; this is what makes the watch die together with the
    // object.
    m_pWatch->SetParent(object);
    AddWindowEntity(m_pWatch);
}

CStatusObjectEntity::~CStatusObjectEntity()
{
    // Null when there was no object, or when the object went first and its watch has cleared the
    // pointer.
    if (!m_pWatch)
        return;
    // Unhook before the kill: a killed entity is deleted later, and the watch's destructor would
    // then write into a window that no longer exists.
    m_pWatch->m_pWindow = nullptr;
    m_pWatch->Kill();
}

void CStatusObjectEntity::Close()
{
    // Only a window that can be seen has something to fade out. At alpha 0 it is marked as closing
    // and killed at once instead.
    if (GetWorldAlpha() > 0.0f)
    {
        CScreenEntity::Close();
        return;
    }
    m_bClosing = true;
    Kill();
}

// A killed object still lies in memory until the manager deletes it, and so does its watch.
CObject* CStatusObjectEntity::GetObject() const
{
    // Between the kill and the deletion m_pObject is still set, so the watch's dead flag has to be
    // tested as well as its pointer. With no object, or after its deletion, the watch is null.
    return m_pWatch && !m_pWatch->m_bDead ? m_pObject : nullptr;
}

void CStatusObjectEntity::BuildContent(CObject& object)
{
    const std::int32_t kind = object.GetKind();
    int stage = 0;
    const SObjectContent* row = FindContent(object, kind, stage);
    if (!row)
        return;
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    // A finished building needs no permission, and without an active profile nothing is held back.
    // For a stage the question is put with the stage's own code, not with that of the finished
    // building.
    const bool permitted = stage == 0 || !profile || profile->IsBuildPermitted(kind);

    auto* icon = new CSpriteEntity();
    icon->SetParent(this);
    icon->SetDepth(kIconDepth);
    icon->SetPosition(kIconPoint.x, kIconPoint.y);
    icon->SetSprite(GetWindowSprite(IconName(*row, stage)));
    if (const CSprite* sprite = icon->GetSprite())
    {
        // The longer side decides, so the proportions are kept: a picture of 96 by 60 gets the
        // scale 72 / 96 = 0.75 and shows as 72 by 45. One that fits already is not enlarged.
        const float side = std::max(sprite->GetWidth(), sprite->GetHeight());
        if (side > kIconRoom)
            icon->SetScale(kIconRoom / side);
    }
    AddWindowEntity(icon);

    const char* nameKey = row->Names[static_cast<std::size_t>(stage)];
    AddWindowEntity(AddText(*this, nameKey ? nameKey : "TEXT_NAME_BUILDING", kNamePoint, kNameDepth,
                            kNameScale, "Zombi_1", TEXT_CENTER | TEXT_MIDDLE));

    const char* descriptionKey = row->pDescription;
    // The shift belongs to the text and not to the building: a finished KINDER_GARTEN has its
    // description at 28 + 10, 8 + 10, while its not-permitted text stays at 28, 8.
    CVector descriptionPoint = kDescriptionPoint + row->descriptionOffset;
    if (!permitted)
    {
        // Only stage 1 or 2 can be refused, so the index is 0 or 1 and does not fall below zero.
        descriptionKey = row->NotPermitted[static_cast<std::size_t>(stage - 1)];
        descriptionPoint = kDescriptionPoint + row->notPermittedOffset;
    }
    CBestTextEntity* description = AddText(*this, descriptionKey, descriptionPoint, kDescriptionDepth,
                                           kDescriptionScale, "Zombi_0", TEXT_CENTER);
    description->SetBox(kDescriptionBoxWidth, kDescriptionBoxHeight);
    AddWindowEntity(description);
}

} // namespace QLMFramework
