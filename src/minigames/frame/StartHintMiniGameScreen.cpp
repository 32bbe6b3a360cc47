#include "minigames/frame/StartHintMiniGameScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
constexpr float kLayer = 50.0f;
// Only a click on OK closes the rules: no key does.
const SWindowButton kOkLook{kOk,   0.0f, 140.0f, 1.0f, "ButtonWhite", "OK", 0xFFFFE40E, 120.0f,
                            60.0f, 1.0f, 1.0f,   1.0f, 0.0f,          0.0f, {}};

// The box the rules wrap in, from the window's middle.
constexpr float kTextLeft = -200.0f;
constexpr float kTextTop = -140.0f;
constexpr float kTextWidth = 400.0f;
constexpr float kTextHeight = 220.0f;
constexpr float kTextScale = 0.9f;
// The frame is as wide as the rules' box and a margin on its parchment, 440 of its 512 pixels.
constexpr float kParchmentWidth = 440.0f;
constexpr float kTextMargin = 12.0f;
const SWindowPlate kPlate{400.0f, 300.0f, -1.0f, (kTextWidth + 2.0f * kTextMargin) / kParchmentWidth, 0.88f};

} // namespace

CStartHintMiniGameScreen::CStartHintMiniGameScreen(const std::string& name) : CScreenEntity(name)
{
    SetLayer(kLayer);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = AddWindowPlate(*this, kPlate);
        m_pOk = AddWindowButton(kOkLook, this, *m_pWindow);
        manager->PushScreen(this);
    }
}

CStartHintMiniGameScreen::~CStartHintMiniGameScreen()
{
    // The parts may have been deleted before the window in the same sweep, and leaving the stack
    // deactivates the window once more.
    m_pWindow = nullptr;
    m_pOk = nullptr;
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

std::array<CEntity*, 3> CStartHintMiniGameScreen::GetParts()
{
    return {this, m_pWindow, m_pOk};
}

void CStartHintMiniGameScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (m_sText.empty() || !font || !m_pWindow)
        return;
    // The text is drawn as it stands: a "%" in a translation is no format directive.
    font->SetColor(ColorWithAlpha(GetWorldAlpha(), kParchmentInk));
    font->SetScale(kTextScale);
    font->RenderInBox(m_pWindow->GetWorldX() + kTextLeft, m_pWindow->GetWorldY() + kTextTop, kTextWidth,
                      kTextHeight, TEXT_CENTER, m_sText);
    font->SetScale(1.0f);
}

void CStartHintMiniGameScreen::OnActivate()
{
    if (!m_bClosing)
        ActivateQuestionParts(*this, GetParts());
}

void CStartHintMiniGameScreen::OnDeactivate()
{
    if (!m_bClosing)
        PauseQuestionParts(GetParts());
}

void CStartHintMiniGameScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name == kOk)
        Close();
}

void CStartHintMiniGameScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

bool OpenRulesOnce(CEntity& game, std::int32_t miniGame, const std::string& textKey)
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    SLevelProgress* progress = profile ? profile->GetLevelProgress(miniGame) : nullptr;
    EntityManager* manager = ManagerOf(game);
    // Only once the game has faded in completely, so the rules never show over a half-drawn game.
    if (game.GetWorldAlpha() != 1.0f || !progress || !progress->hint || !manager)
        return false;
    progress->hint = false;
    auto* rules = new CStartHintMiniGameScreen("");
    rules->SetText(GetWindowText(textKey));
    manager->AddEntity(rules);
    return true;
}

} // namespace QLMFramework
