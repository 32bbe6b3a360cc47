#include "ui/ToolsScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/HintGlobalScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <numbers>

namespace QLMFramework
{

namespace
{

// The tools' pictures; both windows hold them, so the group is counted, not purged by whichever
// window closes first.
constexpr int kToolsGroup = 206;
constexpr int kEnter = 13;

struct SToolRow
{
    std::int32_t nTool;
    const char* pPicture;
    float x, y; // on the tools board
    const char* pMessageKey;
    float fAngle; // in the take-tools window
};

const SToolRow kTools[] = {
    {TOOLS_AX, "AxTools", 323, 128, "TOOLS_TAKE_WINDOW_AX", 0.0f},
    {TOOLS_BASKET, "BasketTools", 596, 281, "TOOLS_TAKE_WINDOW_BASKET", 0.0f},
    {TOOLS_PICK, "PickTools", 599, 125, "TOOLS_TAKE_WINDOW_PICK", 0.0f},
    {TOOLS_LANCE, "LanceTools", 124, 281, "TOOLS_TAKE_WINDOW_LANCE", std::numbers::pi_v<float> / 2},
    {TOOLS_BAG, "BagTools", 332, 439, "TOOLS_TAKE_WINDOW_BAG", 0.0f},
    {TOOLS_MOLOT, "MolotTools", 332, 282, "TOOLS_TAKE_WINDOW_MOLOT", 0.0f},
    {TOOLS_LASSO, "LassoTools", 601, 439, "TOOLS_TAKE_WINDOW_LASSO", 0.0f},
};

const SWindowButton kDoneButton{"Done", 400,  560,  1,    "ButtonWhite", "OK", 0xFFD3F900, 130,
                                60,     1.0f, 1.0f, 1.0f, 0.0f,          0.0f, {kEnter}};
const CVector kBoardPoint{400.0f, 300.0f};
constexpr float kPictureDepth = 1.0f;

// The board's lesson, read and clicked away: in the bottom right corner, over the lasso's hollow,
// still empty when the lesson comes with the first tools, and clear of the Done button.
const CVector kHintPoint{640.0f, 650.0f};
const CVector kHintTextOffset{0.0f, -45.0f};
const CVector kHintArrow{0.0f, 50.0f};
constexpr float kHintTextScale = 0.55f;

const SWindowButton kOkButton{"OK", 0, 150, 1, "ButtonWhite", "OK", 0xFFB0DE18, 130, 60, 1.0f, 1.0f, 0.8f};
const SWindowPlate kPlate{410.0f, 290.0f, -1.0f, 0.7f, 0.9f};
constexpr float kTakeToolsLayer = 20.0f;
const CVector kToolPicture{0.0f, -70.0f};
constexpr float kToolPictureDepth = 2.0f;
constexpr float kHeaderRise = 180.0f;
constexpr float kHeaderScale = 1.1f;
constexpr float kMessageScale = 0.8f;
// As wide as the parchment inside the frame's rim, so no word runs onto the wood.
constexpr float kMessageWidth = 280.0f, kMessageHeight = 340.0f;

EntityManager* Manager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pEntityManager : nullptr;
}

// The lesson is still to be shown and read: the window waits for it.
bool IsLessonAwaited()
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    const CTerrainEntity* world = GetGameWorld();
    return profile && profile->use_hint && world && world->IsHintPending(HINT_FAST_TOOL_SCREEN) &&
           !CHintGlobalScreen::IsOtherStaying({HINT_FAST_TOOL_SCREEN});
}

} // namespace

CToolsScreen::CToolsScreen()
{
    GetResGroupCounter().Acquire(kToolsGroup);
    m_pCloseButton = AddWindowButton(kDoneButton, this, *this);
    SetAlpha(0.2f);
    FadeIn();
    if (EntityManager* manager = Manager())
        manager->PushScreen(this);
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    for (const SToolRow& row : kTools)
    {
        if (profile && profile->HasTool(row.nTool))
            AddToolPicture(row.pPicture, row.x, row.y);
    }
}

// The pictures and the button are children and die with the window.
CToolsScreen::~CToolsScreen()
{
    if (EntityManager* manager = Manager())
        manager->RemoveScreen(this);
    GetResGroupCounter().Release(kToolsGroup);
}

void CToolsScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing || m_bDead || GetWorldAlpha() != 1.0f)
        return;
    CTerrainEntity* world = GetGameWorld();
    if (!world)
        return;
    // The window shows the board itself: the lesson comes without an arrow.
    if (CHintGlobalScreen* hint =
            world->ShowHintWithPointer(HINT_FAST_TOOL_SCREEN, "TEXT_HINT_FAST_TOOL_SCREEN", kHintTextOffset,
                                       true, kHintTextScale, kHintPoint, kHintArrow, 0.0f))
    {
        hint->SetLayer(GetWorldLayer() + 1.0f);
        hint->HidePointer();
    }
}

void CToolsScreen::Render()
{
    if (CSprite* board = GetWindowSprite("WindowTools"))
    {
        board->SetColor(ColorWithAlpha(GetWorldAlpha()));
        board->Render(kBoardPoint.x, kBoardPoint.y);
    }
}

// A window deleted by the manager's sweep may be activated or deactivated on its way out; its
// children may already be gone then, so nothing is touched.
void CToolsScreen::OnActivate()
{
    if (m_bClosing || m_bDead)
        return;
    PlayWindowMusic();
    Resume();
    if (CMyButtonEntity* close = LiveDescendant(*this, m_pCloseButton))
        close->Resume();
}

// Pausing the window pauses everything on it.
void CToolsScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

void CToolsScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    if (name == "Done" && !IsLessonAwaited())
        Close();
}

void CToolsScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

void CToolsScreen::AddToolPicture(const std::string& textureName, float x, float y)
{
    auto* picture = new CSpriteEntity();
    picture->SetParent(this);
    picture->SetSpriteFromTexture(textureName);
    picture->SetPosition(x, y);
    picture->SetDepth(kPictureDepth);
    AddWindowEntity(picture);
}

CTakeToolsScreen::CTakeToolsScreen(std::int32_t tool)
{
    GetResGroupCounter().Acquire(kToolsGroup);
    CWindowEntity* frame = AddWindowPlate(*this, kPlate);
    m_pFrame = frame;
    AddWindowButton(kOkButton, this, *frame);
    SetAlpha(0.2f);
    FadeIn();
    if (EntityManager* manager = Manager())
        manager->PushScreen(this);
    SetLayer(kTakeToolsLayer);
    SetTool(tool);
}

CTakeToolsScreen::~CTakeToolsScreen()
{
    GetResGroupCounter().Release(kToolsGroup);
    if (EntityManager* manager = Manager())
        manager->RemoveScreen(this);
}

void CTakeToolsScreen::SetTool(std::int32_t tool)
{
    for (const SToolRow& row : kTools)
    {
        if (row.nTool != tool)
            continue;
        m_sMessage = GetWindowText(row.pMessageKey);
        CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
        if (!frame)
            return;
        auto* picture = new CSpriteEntity();
        picture->SetParent(frame);
        picture->SetSprite(GetWindowSprite(row.pPicture));
        picture->SetPosition(kToolPicture.x, kToolPicture.y);
        picture->SetAngle(row.fAngle);
        picture->SetDepth(kToolPictureDepth);
        AddWindowEntity(picture);
        return;
    }
}

void CTakeToolsScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!font || !frame)
        return;
    const float x = frame->GetWorldX(), y = frame->GetWorldY(), alpha = GetWorldAlpha();
    PrintText(*font, x, y - kHeaderRise, TEXT_CENTER, kHeaderScale, ColorWithAlpha(alpha, kParchmentInk),
              GetWindowText("TOOLS_TAKE_WINDOW_HEADER"));
    if (m_sMessage.empty())
        return;
    font->SetColor(ColorWithAlpha(alpha, kParchmentAccentInk));
    font->SetScale(kMessageScale);
    font->RenderInBox(x - kMessageWidth / 2, y, kMessageWidth, kMessageHeight, TEXT_CENTER, m_sMessage);
    font->SetScale(1.0f);
}

void CTakeToolsScreen::OnActivate()
{
    if (m_bClosing || m_bDead)
        return;
    PlayWindowMusic();
    Resume();
}

void CTakeToolsScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

void CTakeToolsScreen::OnButtonPress(const std::string& name)
{
    if (name != "OK")
        return;
    PlayWindowSound("ButtonPress");
    Close();
}

void CTakeToolsScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

} // namespace QLMFramework
