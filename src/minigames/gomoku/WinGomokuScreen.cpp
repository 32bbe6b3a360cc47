#include "minigames/gomoku/WinGomokuScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/QuestionScreen.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
const SWindowPlate kPlate{410.0f, 290.0f, -1.0f, 0.5f, 0.6f};
const SWindowButton kOkLook{kOk,  0.0f,       75.0f,  10.0f, "ButtonWhite",
                            "OK", 0xFFFFE40E, 130.0f, 60.0f, 1.0f,
                            1.0f, 1.0f,       0.0f,   0.0f,  {QLMPlatform::KEY_ENTER}};
constexpr float kTextDepth = 1.0f;
constexpr float kTextScale = 0.8f;
constexpr float kTextWidth = 250.0f;

} // namespace

CWinGomokuScreen::CWinGomokuScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = AddWindowPlate(*this, kPlate);
        m_pOk = AddWindowButton(kOkLook, this, *m_pWindow);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

CWinGomokuScreen::~CWinGomokuScreen() = default;

std::array<CEntity*, 2> CWinGomokuScreen::GetParts() const
{
    return {m_pWindow, m_pOk};
}

void CWinGomokuScreen::OnActivate()
{
    ActivateQuestionParts(*this, GetParts());
}

void CWinGomokuScreen::OnDeactivate()
{
    if (!m_bClosing)
        PauseQuestionParts(GetParts());
}

void CWinGomokuScreen::OnButtonPress(const std::string& name)
{
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    if (name != kOk)
        return;
    Leave();
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), true);
}

void CWinGomokuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CWinGomokuScreen::SetText(const std::string& text, float x, float y)
{
    if (m_pText)
        m_pText->Kill();
    m_pText = nullptr;
    EntityManager* manager = ManagerOf(*this);
    if (!manager || !m_pWindow)
        return;
    m_pText = new CBestTextEntity();
    m_pText->SetParent(m_pWindow);
    m_pText->SetText(text);
    m_pText->SetDepth(kTextDepth);
    m_pText->SetPosition(x, y);
    m_pText->SetScale(kTextScale);
    m_pText->m_pFont = GetWindowFont("Zombi_0");
    m_pText->SetBox(kTextWidth, 0.0f);
    manager->AddEntity(m_pText);
}

} // namespace QLMFramework
