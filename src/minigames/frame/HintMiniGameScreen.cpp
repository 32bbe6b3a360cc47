#include "minigames/frame/HintMiniGameScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Font.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <numbers>

namespace QLMFramework
{

namespace
{

// Above this line the panel would leave the screen at the top, so it turns over.
constexpr float kTurnOverBelowY = 150.0f;
constexpr float kPanelY = -140.0f;
constexpr float kPointerY = 50.0f;
constexpr float kPanelDepth = -10.0f;
constexpr float kPointerDepth = -5.0f;
constexpr float kContinueY = 40.0f;
constexpr float kContinueDepth = 1.1f;
constexpr float kContinueScale = 0.8f;
constexpr float kTextDepth = 1.0f;
constexpr float kTextScale = 0.85f;
constexpr float kTextWidth = 280.0f;
constexpr float kTextHeight = 100.0f;
// The pointer squeezes to 90 % of its height and back every 1.4 seconds.
constexpr float kPulseHalfPeriod = 0.7f;
constexpr float kPulseLow = 0.9f;

CSpriteEntity* AddSprite(CEntity& parent, const char* name, float y, float depth)
{
    auto* sprite = new CSpriteEntity();
    sprite->UseSprite(GetWindowSprite(name));
    sprite->SetParent(&parent);
    sprite->SetPosition(0.0f, y);
    sprite->SetDepth(depth);
    AddWindowEntity(sprite);
    return sprite;
}

CBestTextEntity* AddText(CEntity& parent, const std::string& key, float x, float y, float depth, float scale)
{
    auto* text = new CBestTextEntity();
    text->SetParent(&parent);
    text->SetPosition(x, y);
    text->SetDepth(depth);
    text->SetScale(scale);
    text->m_pFont = GetWindowFont("History");
    text->SetText(GetWindowText(key));
    AddWindowEntity(text);
    return text;
}

} // namespace

CHintMiniGameScreen::CHintMiniGameScreen()
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pPanel = AddSprite(*this, "HintBG", kPanelY, kPanelDepth);
        m_pPointer = AddSprite(*m_pPanel, "HintPointer", kPointerY, kPointerDepth);
        auto* pulse = new CAnimationEffector();
        pulse->m_nMode = CAnimationEffector::MODE_LOOP;
        pulse->SetParent(m_pPointer);
        pulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, 0.0f, 1.0f);
        pulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, kPulseHalfPeriod, kPulseLow);
        pulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, 2.0f * kPulseHalfPeriod, 1.0f);
        pulse->Start();
        manager->AddEntity(pulse);
        m_pContinue =
            AddText(*m_pPanel, "CLICK_TO_CONTINUE", 0.0f, kContinueY, kContinueDepth, kContinueScale);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

CHintMiniGameScreen::~CHintMiniGameScreen()
{
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

void CHintMiniGameScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core &&
        (core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) || core->Input_KeyDown(QLMPlatform::KEY_RBUTTON)))
        Close();
}

void CHintMiniGameScreen::OnActivate()
{
    if (!m_bClosing)
        Resume();
}

void CHintMiniGameScreen::OnDeactivate()
{
    if (!m_bClosing)
        Pause();
}

void CHintMiniGameScreen::PlaceAt(float x, float y)
{
    SetWorldPosition(x, y);
    if (!m_pPanel || !m_pPointer)
        return;
    const bool turnOver = y < kTurnOverBelowY;
    m_pPanel->SetPosition(0.0f, turnOver ? -kPanelY : kPanelY);
    m_pPointer->SetPosition(0.0f, turnOver ? -kPointerY : kPointerY);
    m_pPointer->SetAngle(turnOver ? -std::numbers::pi_v<float> : 0.0f);
}

void CHintMiniGameScreen::SetText(const std::string& key, float x, float y)
{
    if (!m_pPanel)
        return;
    if (m_pText)
        m_pText->Kill();
    m_pText = AddText(*m_pPanel, key, x, y, kTextDepth, kTextScale);
    m_pText->SetBox(kTextWidth, kTextHeight);
    m_pText->m_nAlign = TEXT_CENTER | TEXT_MIDDLE;
}

} // namespace QLMFramework
