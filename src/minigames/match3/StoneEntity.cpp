#include "minigames/match3/StoneEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/match3/Match3Effects.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

using A = CAnimationEffector;

CSprite* FindSprite(const CEntity& entity, const std::string& name)
{
    ResourceManager* resources = ResourcesOf(entity);
    return resources ? resources->GetSprite(name) : nullptr;
}

} // namespace

CStoneEntity::CStoneEntity(CStoneListener* listener, const std::string& spriteName, char letter,
                           const std::string& content)
    : m_pListener(listener), m_pSprite(FindSprite(*this, spriteName)), m_cLetter(letter), m_sContent(content)
{
    Hide();
}

void CStoneEntity::Update(float)
{
    if (CAnimationEffector* appear = LiveChild(*this, m_pAppear); !appear || appear->m_bPaused)
    {
        if (appear)
            appear->Kill();
        m_pAppear.Reset();
    }
    if (CShakeEffector* shake = LiveChild(*this, m_pShake); !shake || shake->m_bPaused)
    {
        if (shake)
            shake->Kill();
        m_pShake.Reset();
    }
}

void CStoneEntity::Render()
{
    if (!m_pSprite)
        return;
    m_pSprite->SetColor(ColorWithAlpha(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

void CStoneEntity::Appear(float delay)
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pAppear.IsSet() || !manager)
        return;
    Show();
    m_pAppear = StartOneShotEffector(*this, *manager,
                                     {
                                         {A::TRACK_SCALE, 0.0f, 0.0f},
                                         {A::TRACK_ANGLE, 0.0f, -2.5f},
                                         {A::TRACK_ALPHA, 0.0f, 0.0f},
                                         {A::TRACK_SCALE, delay + 0.3f, 1.2f},
                                         {A::TRACK_ANGLE, delay + 0.3f, 0.0f},
                                         {A::TRACK_ALPHA, delay + 0.3f, 1.0f},
                                         {A::TRACK_SCALE, delay + 0.5f, 1.0f},
                                     });
}

// The sparks stand on their own, so they live their second after the stone is gone.
void CStoneEntity::Break()
{
    if (m_bBroken)
        return;
    m_bBroken = true;
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* sparks = new CParticleEntity();
        sparks->SetPosition(GetWorldX(), GetWorldY());
        sparks->SetLayer(20.0f);
        sparks->SetSystem("data\\Particle\\piece_expl.psi", "Part08");
        sparks->Fire();
        manager->AddEntity(sparks);
        auto* mortal = new CMortalEffector(1.0f);
        mortal->SetParent(sparks);
        manager->AddEntity(mortal);
    }
    PlaySound(*this, "StoneDes");
    Kill();
}

// The shake pauses itself once it has died down, which also puts the stone back, and the update
// then lets it go. A timed kill would not do: it would be paused along with the shake, and killing
// a shake in mid-jiggle leaves the stone off its place.
void CStoneEntity::Shake()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    CShakeEffector* shake = LiveChild(*this, m_pShake);
    if (!shake)
    {
        shake = new CShakeEffector();
        shake->SetParent(this);
        manager->AddEntity(shake);
        m_pShake = shake;
    }
    shake->Pause();
    shake->Start(2.0f, 2.0f, 30.0f);
    shake->m_bDecaying = true;
    shake->m_fDecayRate = 10.0f;
    shake->Resume();
}

} // namespace QLMFramework
