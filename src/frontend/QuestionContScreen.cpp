#include "frontend/QuestionContScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/QuestionScreen.h"
#include "kit/FontRegistry.h"
#include "platform/InputState.h"

namespace QLMFramework
{

namespace
{

const char* const kYes = "YES";
const char* const kNo = "NO";
const char* const kTextKey = "Q_CONTINUE";
const char* const kConfirmName = "DELETE_LAST_GAME";
const char* const kConfirmTextKey = "Q_DELETE_LAST_GAME";
constexpr float kFrameScaleY = 0.7f;
// The top of the text box, from the anchor.
constexpr float kTextTop = -120.0f;

} // namespace

CQuestionContScreen::CQuestionContScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pAnchor = AddQuestionAnchor(*this, *manager);
        m_pFrame = AddQuestionFrame(*m_pAnchor, kQuestionTextWidth, kFrameScaleY, *manager);
        // No hotkeys: a stray Enter must neither throw the last game away nor go on with it.
        m_pYes = AddQuestionButton({kYes, -100.0f, 90.0f, 0xFFB0DE18, {}}, *this, *m_pAnchor, *manager);
        m_pNo = AddQuestionButton({kNo, 100.0f, 90.0f, 0xFFFF7200, {}}, *this, *m_pAnchor, *manager);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
    m_pFont = GetFontRegistry().GetFont("Zombi_0");
}

CQuestionContScreen::~CQuestionContScreen() = default;

std::array<CEntity*, 3> CQuestionContScreen::GetParts() const
{
    return {m_pAnchor, m_pYes, m_pNo};
}

bool CQuestionContScreen::IsOnTop() const
{
    const EntityManager* manager = ManagerOf(*this);
    return manager && !manager->GetScreenStack().empty() && manager->GetScreenStack().back() == this;
}

void CQuestionContScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    // Esc is the confirmation's NO while that is on top, and must not close this window as well.
    // Off the stack (closing) the window takes no more keys.
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core && core->Input_KeyDown(QLMPlatform::KEY_ESCAPE) && IsOnTop())
        Leave();
}

void CQuestionContScreen::Render()
{
    DrawQuestionText(*this, m_pAnchor, m_pFont, kTextKey, kTextTop);
}

void CQuestionContScreen::OnActivate()
{
    ActivateQuestionParts(*this, GetParts());
}

void CQuestionContScreen::OnDeactivate()
{
    PauseQuestionParts(GetParts());
}

void CQuestionContScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name == kYes)
    {
        if (m_pOwner)
            m_pOwner->OnQuestionAnswer(GetName(), true);
        Leave();
    }
    else if (name == kNo)
    {
        EntityManager* manager = ManagerOf(*this);
        if (!manager)
            return;
        // Pushing the confirmation pauses this window's buttons until it goes.
        auto* confirm = new CQuestionScreen(kConfirmName, this);
        confirm->SetTextKey(kConfirmTextKey);
        confirm->SetLayer(GetWorldLayer() + 1.0f);
        manager->AddEntity(confirm);
    }
}

void CQuestionContScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CQuestionContScreen::OnQuestionAnswer(const std::string& /*question*/, bool yes)
{
    if (!yes)
        return;
    // The player gives the last game up: for the owner that is a no to going on with it.
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), false);
    Leave();
}

} // namespace QLMFramework
