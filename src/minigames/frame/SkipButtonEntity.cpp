#include "minigames/frame/SkipButtonEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

constexpr int kStepTimerId = 3;
constexpr int kStepEvent = 113;
constexpr int kEnableEvent = 114;
constexpr float kStepTime = 0.1f;
constexpr float kEnableTime = 3.0f;
// Filling stops at this width, a little short of the button's own 138 pixels.
constexpr float kFullWidth = 137.0f;
constexpr float kOverlayHeight = 70.0f;
// The fill speed is divided into this many parts per step.
constexpr float kStepDivisor = 600.0f;
const char* const kStepMessage = "update_skip";
constexpr float kCornerX = 70.0f, kCornerY = 45.0f;
constexpr float kHitWidth = 125.0f, kHitHeight = 60.0f;
constexpr float kCaptionX = -2.0f;

constexpr std::uint32_t kEnabledColor = 0xFF00FFE5u;
constexpr std::uint32_t kOverlayRgb = 0x0000FFE5u;
constexpr std::uint32_t kOverlayCaptionRgb = 0x009BFFFFu;

struct SPulseKey
{
    float time, scale;
};
constexpr SPulseKey kPulse[] = {{1.0f, 1.0f}, {1.5f, 1.2f}, {2.0f, 0.9f}, {2.5f, 1.2f}, {3.0f, 1.0f}};

} // namespace

CSkipButtonEntity::CSkipButtonEntity(const std::string& name, CButtonListener* listener)
    : CMyButtonEntity(name, listener)
{
    m_bUpdatable = false;
}

CSkipButtonEntity* CSkipButtonEntity::MakeFor(CEntity& screen, CButtonListener* listener,
                                              const std::string& name, float captionScale, float captionY)
{
    auto* skip = new CSkipButtonEntity(name, listener);
    skip->SetParent(&screen);
    // Starts the filling.
    skip->SetSprites("ButtonWhite");
    skip->SetLabel("SKIP");
    skip->SetPosition(kCornerX, kCornerY);
    skip->SetRectCentered(kHitWidth, kHitHeight);
    skip->m_Hotkeys = {QLMPlatform::KEY_ESCAPE};
    skip->m_fCaptionScale = captionScale;
    skip->m_fCaptionX = kCaptionX;
    skip->m_fCaptionY = captionY;
    if (!GetGameDataManager().m_pGameController)
    {
        skip->Enable();
        skip->SetLabel("EXIT");
    }
    return skip;
}

// The timers and the pulse are children and die with the button.
CSkipButtonEntity::~CSkipButtonEntity() = default;

void CSkipButtonEntity::Update(float dt)
{
    CMyButtonEntity::Update(dt);
    // The pulse pauses itself at its end.
    if (CAnimationEffector* pulse = LiveChild(*this, m_pPulse); pulse && pulse->m_bPaused)
    {
        pulse->Kill();
        m_pPulse.Reset();
    }
}

void CSkipButtonEntity::Render()
{
    CMyButtonEntity::Render();
    if (!IsFilling())
        return;
    const float scaleY = GetWorldScaleY();
    // The sprite reads a vertical scale of 0 as "same as horizontal".
    if (m_pOverlay && scaleY != 0.0f)
    {
        m_pOverlay->SetColor(ColorWithAlpha(GetWorldAlpha(), kOverlayRgb));
        m_pOverlay->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), scaleY);
    }
    if (!m_sCaption.empty())
        DrawOverlayCaption();
}

// The caption is drawn as it stands: a "%" in a translation is no format.
void CSkipButtonEntity::DrawOverlayCaption()
{
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!m_pFont || !strings)
        return;
    // The registry's font is shared, so its settings are put back after drawing.
    m_pFont->SetScale(m_fCaptionScale);
    m_pFont->SetRotation(GetWorldAngle());
    m_pFont->SetColor(ColorWithAlpha(GetWorldAlpha(), kOverlayCaptionRgb));
    m_pFont->Render(GetWorldX() + m_fCaptionX, GetWorldY() - m_pFont->GetHeight() / 2 + m_fCaptionY,
                    TEXT_CENTER, strings->GetText(m_sCaption));
    m_pFont->SetRotation(0.0f);
    m_pFont->SetScale(1.0f);
    m_pFont->SetZ(1.0f);
}

void CSkipButtonEntity::OnMessage(const std::string& name, int /*value*/)
{
    if (name == kStepMessage)
        StepFill();
}

void CSkipButtonEntity::OnTimer(int timerId, int eventId)
{
    if (timerId != kStepTimerId)
        return;
    if (eventId == kStepEvent)
    {
        DropStepTimer();
        OnMessage(kStepMessage, 1);
    }
    else if (eventId == kEnableEvent)
        Enable();
}

void CSkipButtonEntity::SetSprites(const std::string& spriteName)
{
    CMyButtonEntity::SetSprites(spriteName);
    m_pOverlay.reset();
    ResourceManager* resources = ResourcesOf(*this);
    const CSprite* source = resources ? resources->GetSprite(spriteName) : nullptr;
    // Without the picture the button still fills, unseen, and becomes clickable in time.
    if (source && m_pNormal)
    {
        const float width = source->GetWidth(), height = source->GetHeight();
        m_pOverlay = std::make_unique<CSprite>(source->GetTexture(), 0.0f, 0.0f, width, height / 2);
        m_pOverlay->SetHotSpot(width / 2, height / 4);
    }
    m_fFill = 0.0f;
    m_fFillSpeed = 100.0f;
    StepFill();
}

void CSkipButtonEntity::Enable()
{
    DropStepTimer();
    m_nColor = kEnabledColor;
    m_bUpdatable = true;
}

bool CSkipButtonEntity::IsFilling() const
{
    return IsLiveChild(*this, m_pStepTimer);
}

// The fill is summed in single precision: the 822nd sum stays just below the full width, so the
// 823rd step ends the filling.
void CSkipButtonEntity::StepFill()
{
    m_fFill += m_fFillSpeed / kStepDivisor;
    if (m_pOverlay)
        m_pOverlay->SetTextureRect(0.0f, 0.0f, m_fFill, kOverlayHeight);
    if (m_fFill < kFullWidth)
    {
        StartStepTimer(kStepEvent, kStepTime);
        return;
    }
    StartPulse();
    StartStepTimer(kEnableEvent, kEnableTime);
}

void CSkipButtonEntity::StartStepTimer(int eventId, float seconds)
{
    DropStepTimer();
    EntityManager* manager = ManagerOf(*this);
    // Nobody would own the timer.
    if (!manager)
        return;
    auto* timer = new CTimer(kStepTimerId, this);
    timer->SetParent(this);
    timer->m_nMode = CTimer::MODE_ONCE;
    timer->AddEvent(eventId, seconds);
    timer->Resume();
    manager->AddEntity(timer);
    m_pStepTimer = timer;
}

void CSkipButtonEntity::DropStepTimer()
{
    if (CTimer* timer = LiveChild(*this, m_pStepTimer))
        timer->Kill();
    m_pStepTimer.Reset();
}

void CSkipButtonEntity::StartPulse()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    if (CAnimationEffector* old = LiveChild(*this, m_pPulse))
        old->Kill();
    auto* pulse = new CAnimationEffector();
    pulse->m_nMode = CAnimationEffector::MODE_ONCE;
    pulse->SetParent(this);
    for (const SPulseKey& key : kPulse)
        pulse->AddKey(CAnimationEffector::TRACK_SCALE, key.time, key.scale);
    pulse->Start();
    manager->AddEntity(pulse);
    m_pPulse = pulse;
}

} // namespace QLMFramework
