#include "framework/scene/VisualEntities.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityServices.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{

constexpr float MAX_PARTICLE_STEP = 0.03f;

// The colour with its alpha byte scaled by a, truncated. Alpha is public and may be written
// directly, so the byte is kept within 0..255 rather than spilling into the red channel.
std::uint32_t ScaleAlpha(std::uint32_t color, float a)
{
    const float alpha = std::clamp(static_cast<float>(color >> 24) * a, 0.0f, 255.0f);
    return (color & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
}

// Each entity sets its colour before drawing, so entities sharing one resource sprite each draw
// in their own colour. The shared sprite gets its own colours back afterwards: an entity that
// takes up the sprite later takes its colour from it, and must not inherit the faded alpha of one
// that was drawn on its way out.
void DrawAt(CEntity& entity, CSprite& sprite, std::uint32_t color)
{
    // The sprite reads a vertical scale of 0 as "same as horizontal", which would pop a picture
    // squeezed to nothing back to full height.
    const float scaleY = entity.GetWorldScaleY();
    if (scaleY == 0.0f)
        return;
    std::uint32_t own[4];
    for (int corner = 0; corner < 4; ++corner)
        own[corner] = sprite.GetColor(corner);
    sprite.SetColor(ScaleAlpha(color, entity.GetWorldAlpha()));
    sprite.RenderEx(entity.GetWorldX(), entity.GetWorldY(), entity.GetWorldAngle(), entity.GetWorldScaleX(),
                    scaleY);
    for (int corner = 0; corner < 4; ++corner)
        sprite.SetColor(own[corner], corner);
}

// An engine without a resource script has no manager: its names give no texture, so the
// pictures come out untextured rather than failing.
HTEXTURE TextureNamed(const CEntity& entity, const std::string& name)
{
    ResourceManager* resources = ResourcesOf(entity);
    return resources && !name.empty() ? resources->GetTexture(name) : 0;
}

} // namespace

CSpriteEntity::CSpriteEntity()
{
    m_bUpdatable = false;
}

CSpriteEntity::~CSpriteEntity()
{
    DropSprite();
}

void CSpriteEntity::Render()
{
    if (m_pSprite)
        DrawAt(*this, *m_pSprite, m_nColor);
}

void CSpriteEntity::DropSprite()
{
    if (m_bOwnsSprite)
        delete m_pSprite;
    m_pSprite = nullptr;
    m_bOwnsSprite = false;
}

// Passing the entity's own sprite back keeps it as it is, instead of sharing a deleted one.
void CSpriteEntity::UseSprite(CSprite* sprite)
{
    if (sprite != m_pSprite)
    {
        DropSprite();
        m_pSprite = sprite;
    }
    if (sprite)
        m_nColor = sprite->GetColor();
}

// The copy is made before the old sprite goes, so the entity's own sprite can be passed in.
void CSpriteEntity::SetSprite(const CSprite* sprite)
{
    CSprite* copy = sprite ? new CSprite(*sprite) : nullptr;
    DropSprite();
    if (!copy)
        return;
    m_pSprite = copy;
    m_bOwnsSprite = true;
    m_nColor = copy->GetColor();
}

void CSpriteEntity::CreateSprite(const std::string& textureName, float x, float y, float w, float h)
{
    DropSprite();
    m_pSprite = new CSprite(TextureNamed(*this, textureName), x, y, w, h);
    m_pSprite->SetHotSpot(w / 2, h / 2);
    m_bOwnsSprite = true;
    m_nColor = 0xFFFFFFFF;
}

void CSpriteEntity::SetSpriteFromTexture(const std::string& textureName)
{
    DropSprite();
    if (textureName.empty())
        m_pSprite = new CSprite(0, 0.0f, 0.0f, 1.0f, 1.0f);
    else
    {
        const HTEXTURE texture = TextureNamed(*this, textureName);
        const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
        const float w = core ? static_cast<float>(core->Texture_GetWidth(texture, true)) : 0.0f;
        const float h = core ? static_cast<float>(core->Texture_GetHeight(texture, true)) : 0.0f;
        m_pSprite = new CSprite(texture, 0.0f, 0.0f, w, h);
        m_pSprite->SetHotSpot(w / 2, h / 2);
    }
    m_bOwnsSprite = true;
    m_nColor = 0xFFFFFFFF;
}

CAnimEntity::~CAnimEntity()
{
    DropAnimation();
}

void CAnimEntity::Update(float dt)
{
    if (m_pAnimation)
        m_pAnimation->Update(dt);
}

void CAnimEntity::Render()
{
    if (m_pAnimation)
        DrawAt(*this, *m_pAnimation, m_nColor);
}

void CAnimEntity::DropAnimation()
{
    if (m_bOwnsAnimation)
        delete m_pAnimation;
    m_pAnimation = nullptr;
    m_bOwnsAnimation = false;
}

void CAnimEntity::UseAnimation(CAnimation* animation)
{
    if (animation != m_pAnimation)
    {
        DropAnimation();
        m_pAnimation = animation;
    }
    if (animation)
        m_nColor = animation->GetColor();
}

void CAnimEntity::SetAnimation(const CAnimation* animation)
{
    CAnimation* copy = animation ? new CAnimation(*animation) : nullptr;
    DropAnimation();
    if (!copy)
        return;
    m_pAnimation = copy;
    m_bOwnsAnimation = true;
    m_nColor = copy->GetColor();
}

void CAnimEntity::CreateAnimation(const std::string& textureName, int frames, float fps, float x, float y,
                                  float w, float h)
{
    DropAnimation();
    m_pAnimation = new CAnimation(TextureNamed(*this, textureName), frames, fps, x, y, w, h);
    m_pAnimation->SetHotSpot(w / 2, h / 2);
    m_bOwnsAnimation = true;
    m_nColor = 0xFFFFFFFF;
}

CParticleEntity::~CParticleEntity()
{
    delete m_pSystem;
}

void CParticleEntity::Update(float dt)
{
    if (!m_pSystem)
        return;
    const int pieces = std::max(1, static_cast<int>(std::ceil(dt / MAX_PARTICLE_STEP)));
    for (int piece = 0; piece < pieces; ++piece)
        m_pSystem->Update(dt / static_cast<float>(pieces));
    if (m_fFireDelay == 0.0f)
        return;
    m_fDelayClock += dt;
    if (m_fDelayClock >= m_fFireDelay)
    {
        m_pSystem->FireAt(GetWorldX(), GetWorldY());
        m_fFireDelay = 0.0f;
        m_fDelayClock = 0.0f;
    }
}

void CParticleEntity::Render()
{
    if (m_pSystem)
        m_pSystem->Render();
}

void CParticleEntity::OnPositionChanged()
{
    if (m_pSystem)
        m_pSystem->MoveTo(GetWorldX(), GetWorldY(), m_bMoveParticles);
}

void CParticleEntity::OnScaleChanged()
{
    if (m_pSystem)
        m_pSystem->SetScale(GetWorldScaleMax());
}

void CParticleEntity::SetSystem(CParticleSystem* system)
{
    if (system != m_pSystem)
        delete m_pSystem;
    m_pSystem = system;
    if (m_pSystem)
        m_pSystem->MoveTo(GetWorldX(), GetWorldY(), false);
}

void CParticleEntity::SetSystem(const std::string& particleFile, const std::string& spriteName)
{
    ResourceManager* resources = ResourcesOf(*this);
    SetSystem(new CParticleSystem(particleFile, resources ? resources->GetSprite(spriteName) : nullptr));
}

void CParticleEntity::Fire()
{
    m_fDelayClock = 0.0f;
    if (!m_pSystem)
    {
        if (!m_bNoSystemLogged && m_pEngine && m_pEngine->m_pCore)
            m_pEngine->m_pCore->System_Log("A particle entity without a system was fired.");
        m_bNoSystemLogged = true;
        return;
    }
    if (m_fFireDelay == 0.0f)
        m_pSystem->FireAt(GetWorldX(), GetWorldY());
}

void CParticleEntityEx::Render()
{
    if (GetWorldScaleX() == 1.0f)
        CParticleEntity::Render();
}

} // namespace QLMFramework
