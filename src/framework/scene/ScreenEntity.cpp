#include "framework/scene/ScreenEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{
constexpr float FADE_SPEED = 2.0f;
} // namespace

CScreenEntity::CScreenEntity(const std::string& name)
{
    SetName(name);
}

// The fade starts from the world alpha, so under a half-transparent parent the own alpha is
// overwritten with the combined value on the first step.
void CScreenEntity::Update(float dt)
{
    float a = GetWorldAlpha();
    if (m_bFadingIn && a < 1.0f)
    {
        a += FADE_SPEED * dt;
        m_fAlpha = std::clamp(a, 0.0f, 1.0f);
        if (a >= 1.0f)
            m_bFadingIn = false;
    }
    if (m_bFadingOut && a > 0.0f)
    {
        a -= FADE_SPEED * dt;
        m_fAlpha = std::clamp(a, 0.0f, 1.0f);
        if (a <= 0.0f)
        {
            m_bFadingOut = false;
            m_bHidden = true;
            UpdateRenderRegistration();
            if (m_bClosing)
                Kill();
        }
    }
}

void CScreenEntity::FadeOut()
{
    m_bFadingOut = true;
    m_bFadingIn = false;
}

void CScreenEntity::FadeIn()
{
    m_bFadingIn = true;
    m_bFadingOut = false;
    m_bHidden = false;
    UpdateRenderRegistration();
}

void CScreenEntity::Close()
{
    m_bClosing = true;
    FadeOut();
}

void CScreenEntity::Leave()
{
    Close();
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

} // namespace QLMFramework
