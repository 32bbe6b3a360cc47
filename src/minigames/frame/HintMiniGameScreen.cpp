#include "minigames/frame/HintMiniGameScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cmath>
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
// Beside a field the panel keeps this far from the field and the room's edges; the pointer comes
// out a little under the panel, clear of its round corners, and its tip ends this far inside the
// spot's piece, short of its centre.
constexpr float kFieldGap = 10.0f;
constexpr float kTailUnderPanel = 14.0f;
constexpr float kCornerClear = 44.0f;
constexpr float kTipShort = 10.0f;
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
        m_pPulse = new CAnimationEffector();
        m_pPulse->m_nMode = CAnimationEffector::MODE_LOOP;
        m_pPulse->SetParent(m_pPointer);
        Pulse(1.0f);
        manager->AddEntity(m_pPulse);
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
    m_pText->m_nAlign = TEXT_CENTER | TEXT_MIDDLE;
    FitTexts();
}

void CHintMiniGameScreen::FitTexts()
{
    const float scale = m_pPanel ? m_pPanel->m_fScaleX : 1.0f;
    if (m_pText)
    {
        m_pText->SetScale(kTextScale * scale);
        m_pText->SetBox(kTextWidth * scale, kTextHeight * scale);
    }
    if (m_pContinue)
        m_pContinue->SetScale(kContinueScale * scale);
}

void CHintMiniGameScreen::Pulse(float length)
{
    if (!m_pPulse)
        return;
    // A long pointer squeezes by as much as a short one, so its tip stays on the piece.
    m_pPulse->ClearKeys();
    m_pPulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, 0.0f, length);
    m_pPulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, kPulseHalfPeriod, length - (1.0f - kPulseLow));
    m_pPulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, 2.0f * kPulseHalfPeriod, length);
    m_pPulse->Start();
    m_pPointer->SetScaleY(length);
}

void CHintMiniGameScreen::StandBeside(const CRect& field, const CRect& room)
{
    const CSprite* board = m_pPanel ? m_pPanel->GetSprite() : nullptr;
    const CSprite* arrow = m_pPointer ? m_pPointer->GetSprite() : nullptr;
    if (!board || !arrow)
        return;
    const CVector spot(GetWorldX(), GetWorldY());
    const bool left = field.x1 - room.x1 >= room.x2 - field.x2;
    const float across = (left ? field.x1 - room.x1 : room.x2 - field.x2) - 2.0f * kFieldGap;
    const float scale = std::clamp(
        std::min(across / board->GetWidth(), (room.y2 - room.y1) / board->GetHeight()), 0.1f, 1.0f);
    const float width = board->GetWidth() * scale, height = board->GetHeight() * scale;
    const float boardLeft = left ? field.x1 - kFieldGap - width : field.x2 + kFieldGap;
    const float boardTop = std::clamp(spot.y - height / 2.0f, room.y1, room.y2 - height);
    float hotX = 0.0f, hotY = 0.0f;
    board->GetHotSpot(&hotX, &hotY);
    m_pPanel->SetScale(scale);
    m_pPanel->SetPosition(boardLeft + hotX * scale - spot.x, boardTop + hotY * scale - spot.y);
    FitTexts();

    // Out of the panel's edge that faces the field, level with the spot as far as the corners let.
    const CVector tail(
        left ? boardLeft + width - kTailUnderPanel * scale : boardLeft + kTailUnderPanel * scale,
        std::clamp(spot.y, boardTop + kCornerClear * scale, boardTop + height - kCornerClear * scale));
    CVector way = tail - spot;
    way.Normalize();
    const CVector tip = spot + way * kTipShort;
    const CVector shaft = tip - tail;
    arrow->GetHotSpot(&hotX, &hotY);
    const float reach = (arrow->GetHeight() - hotY) * scale;
    // The picture points down at angle 0 and turns about its tail.
    m_pPointer->SetAngle(std::atan2(-shaft.x, shaft.y));
    m_pPointer->SetPosition((tail.x - m_pPanel->GetWorldX()) / scale,
                            (tail.y - m_pPanel->GetWorldY()) / scale);
    Pulse(shaft.GetLength() / reach);
}

} // namespace QLMFramework
