/*
 * Draws and times the small effects of the match-three board: a bonus word that floats up on keyed
 * alpha and height tracks, and an effector that kills its parent after a set time. The word only
 * reports that it is finished; whoever holds it must kill it.
 */
#include "minigames/match3/Match3Effects.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "kit/Font.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

CTextMatch3Entity::CTextMatch3Entity(const std::string& text) : m_sText(text) {}

void CTextMatch3Entity::Render()
{
    if (CFont* font = GetWindowFont("Zombi_0"))
        PrintText(*font, GetWorldX(), GetWorldY(), TEXT_CENTER, 1.0f, ColorWithAlpha(GetWorldAlpha()),
                  m_sText);
}

void CTextMatch3Entity::Start()
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pAnimation.IsSet() || !manager)
        return;
    using A = CAnimationEffector;
    // The height keys are built from m_fY as it is now, so the position must be set before Start:
    // from 100 the text ends at 80.
    m_pAnimation = StartOneShotEffector(*this, *manager,
                                        {
                                            {A::TRACK_ALPHA, 0.0f, 0.2f},
                                            {A::TRACK_ALPHA, 1.0f, 1.0f},
                                            {A::TRACK_ALPHA, 2.0f, 0.0f},
                                            {A::TRACK_Y, 0.0f, m_fY},
                                            {A::TRACK_Y, 2.0f, m_fY - 20.0f},
                                        });
}

bool CTextMatch3Entity::IsFinished() const
{
    const CAnimationEffector* animation = LiveChild(*this, m_pAnimation);
    // A started animation that is no longer a live child counts as finished, as does a paused one.
    return m_pAnimation.IsSet() && (!animation || animation->m_bPaused);
}

CMortalEffector::CMortalEffector(float lifetime) : m_fLifetime(lifetime) {}

void CMortalEffector::Update(float dt)
{
    if (m_fLifetime == 0.0f)
        return;
    m_fElapsed += dt;
    if (m_fElapsed > m_fLifetime && m_pParent)
        m_pParent->Kill();
}

} // namespace QLMFramework
