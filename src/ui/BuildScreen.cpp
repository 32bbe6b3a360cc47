#include "ui/BuildScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

constexpr int kEnter = 13;

struct SBuildingRow
{
    const char* pKindName;
    const char* pCaptionKey;
    float x, y; // from the frame's centre
};

const SBuildingRow kBuildings[] = {
    {"HUT_1", "TEXT_BUILDING_HUT_1", -130, -110},
    {"HUT_DEPOT_EAT", "TEXT_BUILDING_HUT_FOOD_STOTAGE", 130, -110},
    {"HUT_DEPOT_WOOD", "TEXT_BUILDING_HUT_WOOD_STOTAGE", -130, 80},
    {"SWING", "TEXT_BUILDING_SWING", 130, 80},
};

const SWindowButton kOkButton{"Ok", 0,    200,  5,    "ButtonWhite", "OK", 0xFFFFE40E, 130,
                              60,   1.0f, 1.0f, 0.8f, 0.0f,          5.0f, {kEnter}};
constexpr std::uint32_t kBuildingColor = 0xFFB0DE18;
constexpr float kBuildingDepth = 5.0f;
constexpr float kBuildingHitWidth = 180.0f, kBuildingHitHeight = 60.0f;
const CVector kFramePoint{400.0f, 310.0f};
constexpr float kFrameDepth = -2.0f;
constexpr float kPlateDepth = -0.1f;
constexpr float kPlateScaleX = 0.9f, kPlateScaleY = 1.18f;
constexpr float kTitlePlateRise = 260.0f;
constexpr float kTitlePlateScaleX = 0.25f, kTitlePlateScaleY = 0.2f;
constexpr float kTitleRise = 280.0f;
constexpr float kTitleScale = 1.2f;

EntityManager* Manager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pEntityManager : nullptr;
}

} // namespace

CBuildScreen::CBuildScreen() : CScreenEntity("BuildScreen")
{
    m_pFrame = new CWindowEntity();
    m_pFrame->SetParent(this);
    m_pFrame->SetPosition(kFramePoint.x, kFramePoint.y);
    m_pFrame->SetDepth(kFrameDepth);
    AddWindowEntity(m_pFrame);

    auto* plate = new CSpriteEntity();
    plate->SetParent(m_pFrame);
    plate->SetSpriteFromTexture("WindowOptimal");
    plate->SetDepth(kPlateDepth);
    plate->SetScaleX(kPlateScaleX);
    plate->SetScaleY(kPlateScaleY);
    AddWindowEntity(plate);

    m_pOkButton = AddWindowButton(kOkButton, this, *m_pFrame);
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    for (const SBuildingRow& row : kBuildings)
    {
        const std::int32_t kind = GetGameDataManager().GetObjectKindByName(row.pKindName);
        if (!profile || profile->IsBuildPermitted(kind))
            AddBuildButton(row.x, row.y, row.pKindName, row.pCaptionKey);
    }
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
}

void CBuildScreen::Render()
{
    if (!IsLiveDescendant(*this, m_pFrame))
        return;
    const float x = m_pFrame->GetWorldX(), y = m_pFrame->GetWorldY(), alpha = GetWorldAlpha();
    if (CSprite* plate = GetWindowSprite("WindowOptimal"))
    {
        plate->SetColor(ColorWithAlpha(alpha));
        plate->RenderEx(x, y - kTitlePlateRise, 0.0f, kTitlePlateScaleX, kTitlePlateScaleY);
    }
    if (CFont* font = GetWindowFont("Zombi_0"))
        PrintText(*font, x, y - kTitleRise, TEXT_CENTER, kTitleScale, ColorWithAlpha(alpha),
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
    if (IsLiveDescendant(*this, m_pOkButton))
        m_pOkButton->Resume();
    for (CMyButtonEntity* button : m_Buttons)
    {
        if (IsLiveDescendant(*this, button))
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

// Placing the chosen building comes with the placement ghost; until then a choice ends the window
// like OK.
void CBuildScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    const bool building = std::any_of(std::begin(kBuildings), std::end(kBuildings),
                                      [&name](const SBuildingRow& row) { return name == row.pKindName; });
    if (name == "Ok" || building)
        Close();
}

void CBuildScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

void CBuildScreen::AddBuildButton(float x, float y, const char* kindName, const char* captionKey)
{
    const SWindowButton look{
        kindName,          x, y, kBuildingDepth, "ButtonWhite", captionKey, kBuildingColor, kBuildingHitWidth,
        kBuildingHitHeight};
    m_Buttons.push_back(AddWindowButton(look, this, *m_pFrame));
}

} // namespace QLMFramework
