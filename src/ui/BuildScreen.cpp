#include "ui/BuildScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "objects/ButtonBuildEntity.h"
#include "objects/MouseBuildObject.h"
#include "ui/HintGlobalScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <limits>
#include <optional>

namespace QLMFramework
{

namespace
{

// The cards and the lock; only this window draws them.
constexpr int kCardsGroup = 108;
constexpr int kEnter = 13;

struct SBuildingRow
{
    const char* pKindName;
    const char* pCaptionKey;
    float x, y; // from the frame's centre
    float fPreviewScale;
};

const SBuildingRow kBuildings[] = {
    {"HUT_1", "TEXT_BUILDING_HUT_1", -130, -110, 0.45f},
    {"HUT_DEPOT_EAT", "TEXT_BUILDING_HUT_FOOD_STOTAGE", 130, -110, 0.35f},
    {"HUT_DEPOT_WOOD", "TEXT_BUILDING_HUT_WOOD_STOTAGE", -130, 80, 0.35f},
    {"SWING", "TEXT_BUILDING_SWING", 130, 80, 0.65f},
};

// The dwelling styles in the order that breaks a tie between equally many.
constexpr std::int32_t kHutStyles[] = {HUT_1, HUT_2, HUT_3};

const SWindowButton kOkButton{"Ok", 0,    200,  5,    "ButtonWhite", "OK", 0xFFFFE40E, 130,
                              60,   1.0f, 1.0f, 0.8f, 0.0f,          5.0f, {kEnter}};
constexpr float kBuildingDepth = 5.0f;
const SWindowPlate kPlate{400.0f, 310.0f, -2.0f, 0.9f, 1.18f};
constexpr float kTitlePlateRise = 260.0f;
constexpr float kTitlePlateScaleX = 0.25f, kTitlePlateScaleY = 0.2f;
constexpr float kTitleRise = 280.0f;
constexpr float kTitleScale = 1.2f;
constexpr float kGhostLayer = 15.0f;

// The swing's lesson: a window beside the swing's card until it is placed clear of the cards the
// player may choose and of OK, pointing at the swing's card.
const CVector kHintPoint{520.0f, 400.0f};
const CVector kHintTextOffset{0.0f, -45.0f};
const CVector kHintArrow{0.0f, 50.0f};
constexpr float kHintTextScale = 0.55f;

EntityManager* Manager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pEntityManager : nullptr;
}

// The first prototype of the dwelling style the island has fewest of; the card's own prototype
// when that style has none.
std::int32_t LeastBuiltHut(const CTerrainEntity& world, std::int32_t cardUnitId)
{
    std::int32_t least = kHutStyles[0];
    int fewest = std::numeric_limits<int>::max();
    for (const std::int32_t style : kHutStyles)
    {
        const int count = world.CountObjectsOfKind(style);
        if (count < fewest)
        {
            least = style;
            fewest = count;
        }
    }
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeByKind(least);
    return prototype ? prototype->m_nId : cardUnitId;
}

} // namespace

CBuildScreen::CBuildScreen() : CScreenEntity("BuildScreen")
{
    GetResGroupCounter().Acquire(kCardsGroup);
    CWindowEntity* frame = AddWindowPlate(*this, kPlate);
    m_pFrame = frame;
    m_pOkButton = AddWindowButton(kOkButton, this, *frame);
    for (const SBuildingRow& row : kBuildings)
        AddBuildButton(*frame, row.x, row.y, row.pKindName, row.fPreviewScale, row.pCaptionKey);
    SetAlpha(0.2f);
    FadeIn();
    if (EntityManager* manager = Manager())
        manager->PushScreen(this);
}

// The frame and everything on it are children and die with the window.
CBuildScreen::~CBuildScreen()
{
    if (EntityManager* manager = Manager())
        manager->RemoveScreen(this);
    GetResGroupCounter().Release(kCardsGroup);
}

void CBuildScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing || m_bDead || GetWorldAlpha() != 1.0f)
        return;
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    CTerrainEntity* world = GetGameWorld();
    if (!profile || !world || !profile->IsBuildPermitted(SWING))
        return;
    if (CHintGlobalScreen* hint =
            world->ShowHintWithPointer(HINT_FAST_BUILD_SWING, "TEXT_HINT_FAST_BUILD_SWING", kHintTextOffset,
                                       false, kHintTextScale, kHintPoint, kHintArrow, 0.0f))
    {
        hint->SetLayer(GetWorldLayer() + 1.0f);
        SKeepClear clear;
        std::optional<CRect> swing;
        for (CButtonBuildEntity* card : GetBuildButtons())
        {
            if (card && card->GetName() == "SWING")
                swing = card->m_Rect;
            else if (card && !card->IsLocked())
                clear.board.push_back(card->m_Rect);
        }
        if (const CMyButtonEntity* ok = LiveDescendant(*this, m_pOkButton))
            clear.board.push_back(ok->m_Rect);
        clear.arrows = clear.board;
        if (swing)
            hint->PointAt(*swing, clear);
    }
}

void CBuildScreen::Render()
{
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!frame)
        return;
    const float x = frame->GetWorldX(), y = frame->GetWorldY(), alpha = GetWorldAlpha();
    if (CSprite* plate = GetWindowSprite("WindowOptimal"))
    {
        plate->SetColor(ColorWithAlpha(alpha));
        plate->RenderEx(x, y - kTitlePlateRise, 0.0f, kTitlePlateScaleX, kTitlePlateScaleY);
    }
    if (CFont* font = GetWindowFont("Zombi_0"))
        PrintText(*font, x, y - kTitleRise, TEXT_CENTER, kTitleScale, ColorWithAlpha(alpha, kParchmentInk),
                  GetWindowText("TEXT_BUILDING_SCREEN"));
}

// A window deleted by the manager's sweep may be activated or deactivated on its way out; its
// children may already be gone then, so nothing is touched.
void CBuildScreen::OnActivate()
{
    if (m_bClosing || m_bDead)
        return;
    PlayWindowMusic();
    Resume();
    if (CMyButtonEntity* ok = LiveDescendant(*this, m_pOkButton))
        ok->Resume();
    for (CButtonBuildEntity* button : GetBuildButtons())
    {
        if (button)
            button->Resume();
    }
}

// Pausing the window pauses everything on it.
void CBuildScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

// A card reports its press with its pressed flag set, and keeps it. A window on its way out
// places nothing more.
void CBuildScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    if (m_bClosing || m_bDead)
        return;
    if (name == "Ok" && CHintGlobalScreen::GetOpenCount() == 0)
    {
        Close();
        return;
    }
    for (CButtonBuildEntity* button : GetBuildButtons())
    {
        if (!button || !button->IsPressed())
            continue;
        PlaceGhost(button->GetUnitId());
        Close();
        return;
    }
}

void CBuildScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

std::vector<CButtonBuildEntity*> CBuildScreen::GetBuildButtons() const
{
    std::vector<CButtonBuildEntity*> buttons;
    for (const CEntityRef<CButtonBuildEntity>& button : m_Buttons)
        buttons.push_back(LiveDescendant(*this, button));
    return buttons;
}

void CBuildScreen::AddBuildButton(CWindowEntity& frame, float x, float y, const char* kindName,
                                  float previewScale, const char* captionKey)
{
    auto* button = new CButtonBuildEntity(kindName, this);
    button->SetParent(&frame);
    button->SetPosition(x, y);
    button->SetDepth(kBuildingDepth);
    button->SetObject(kindName, previewScale);
    button->SetLabel(captionKey);
    AddWindowEntity(button);
    m_Buttons.push_back(button);
}

void CBuildScreen::PlaceGhost(std::int32_t unitId)
{
    const SUniqueObject* unit = GetGameDataManager().GetPrototypeById(unitId);
    CTerrainEntity* world = GetGameWorld();
    if (!unit || !world)
        return;
    // The swing's lesson stays open over the island until the swing is chosen, and while any hint
    // window is open nobody builds: another choice closes it too, and it comes back with the window.
    if (const CHintGlobalScreen* hint = world->GetCurrentHint();
        hint && hint->m_nHintId == HINT_FAST_BUILD_SWING)
    {
        if (unit->m_nKind != SWING)
            world->m_PendingHints.push_back(HINT_FAST_BUILD_SWING);
        world->CloseHint(HINT_FAST_BUILD_SWING);
    }
    CMouseBuildObject* ghost = nullptr;
    if (unit->m_nKind == HUT_1)
        ghost = new CMouseBuildHut(LeastBuiltHut(*world, unitId));
    else if (unit->m_nKind == SWING)
        ghost = new CMouseBuildSwing(unitId);
    else
        ghost = new CMouseBuildObject(unitId);
    ghost->SetParent(world);
    ghost->SetLayer(kGhostLayer);
    AddWindowEntity(ghost);
    world->m_pPlacementGhost = ghost;
}

} // namespace QLMFramework
