#include "ui/NewPairHumanScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
constexpr float kLayer = 39.0f;
constexpr float kStartAlpha = 0.2f;
constexpr float kBackgroundScaleY = 0.6f;
constexpr float kTextScale = 0.95f;
// The box the message wraps in, from the frame.
constexpr float kTextLeft = -180.0f;
constexpr float kTextTop = -60.0f;
constexpr float kTextWidth = 360.0f;
constexpr float kTextHeight = 340.0f;

const SWindowButton kOkButton{kOk,        0.0f,   80.0f, 1.0f, "ButtonWhite", kOk,
                              0xFFB0DE18, 130.0f, 60.0f, 1.0f, 1.0f,          0.8f};

// The running game's island, looked up afresh: the island screen and its world may be deleted in
// the same sweep as the window, the world first (it then clears the screen's pointer). A dying
// screen's world is left alone.
CTerrainEntity* FindLiveIsland()
{
    const CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
    CTerrainEntity* world = screen && !screen->m_bDead ? screen->m_pWorld : nullptr;
    return world && !world->m_bDead && IsDescendantOf(*world, *screen) ? world : nullptr;
}

} // namespace

CNewPairHumanScreen::CNewPairHumanScreen()
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    EntityManager* manager = ManagerOf(*this);
    if (manager)
    {
        CWindowEntity* frame = AddQuestionAnchor(*this, *manager);
        // As wide as the message box needs, so the message stays on the parchment.
        AddQuestionFrame(*frame, kTextWidth, kBackgroundScaleY, *manager);
        AddWindowButton(kOkButton, this, *frame);
        m_pFrame = frame;
    }
    SetAlpha(kStartAlpha);
    FadeIn();
    if (manager)
        manager->PushScreen(this);
    SetLayer(kLayer);
}

CNewPairHumanScreen::~CNewPairHumanScreen()
{
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
    CTerrainEntity* island = FindLiveIsland();
    if (island && island->IsHintPending(HINT_FAST_BASKET))
        island->m_PendingHints.push_back(HINT_FAST_EAT_PANEL);
}

void CNewPairHumanScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!font || !frame)
        return;
    font->SetColor(ColorWithAlpha(GetWorldAlpha(), kParchmentAccentInk));
    font->SetScale(kTextScale);
    font->RenderInBox(frame->GetWorldX() + kTextLeft, frame->GetWorldY() + kTextTop, kTextWidth, kTextHeight,
                      TEXT_CENTER, GetWindowText("MESSAGE_NEW_PEOPLE"));
    font->SetScale(1.0f);
}

void CNewPairHumanScreen::OnActivate()
{
    if (m_bDead)
        return;
    PlayWindowMusic();
    Resume();
}

// Pausing the window pauses everything on it; a closing window fades out off the stack.
void CNewPairHumanScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

void CNewPairHumanScreen::OnButtonPress(const std::string& name)
{
    if (name != kOk)
        return;
    PlayWindowSound("ButtonPress");
    Close();
}

void CNewPairHumanScreen::OnButtonOver(const std::string& /*name*/)
{
    PlayWindowSound("MouseOver");
}

} // namespace QLMFramework
