#pragma once

#include "framework/scene/Entity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimation;
class CParticleSystem;
class CSprite;

// Draws one sprite at the entity's world position, angle, scale and alpha. The sprite is either
// shared (a resource sprite, never deleted here) or owned. Never updated.
class CSpriteEntity : public CEntity
{
public:
    CSpriteEntity();
    ~CSpriteEntity() override;

    // Draws nothing without a sprite.
    void Render() override;

    // Shares the sprite; the colour becomes the sprite's (that of its first corner).
    void UseSprite(CSprite* sprite);
    // Owns a copy of the sprite; the colour becomes the copy's.
    void SetSprite(const CSprite* sprite);
    // Owns a new sprite on the rectangle of the resource texture of that name (no texture for an
    // empty name), hot spot in the middle, colour white.
    void CreateSprite(const std::string& textureName, float x, float y, float w, float h);
    // Owns a new sprite covering the texture's source image (not its padded size), hot spot in the
    // middle; an empty name gives a 1 x 1 sprite without texture. Colour white.
    void SetSpriteFromTexture(const std::string& textureName);

    CSprite* GetSprite() const { return m_pSprite; }
    bool OwnsSprite() const { return m_bOwnsSprite; }

    std::uint32_t m_nColor = 0xFFFFFFFF; // ARGB; the alpha byte is scaled by the world alpha

private:
    void DropSprite();

    CSprite* m_pSprite = nullptr;
    bool m_bOwnsSprite = false;
};

// Plays and draws one animation like a sprite entity draws its sprite. The animation is started
// by the caller through its own operations.
class CAnimEntity : public CEntity
{
public:
    CAnimEntity() = default;
    ~CAnimEntity() override;

    // Advances the animation by the scaled frame time.
    void Update(float dt) override;
    void Render() override;

    void UseAnimation(CAnimation* animation);
    void SetAnimation(const CAnimation* animation);
    // Owns a new animation on the resource texture of that name; x, y, w, h is the first frame.
    // Hot spot in the middle, colour white.
    void CreateAnimation(const std::string& textureName, int frames, float fps, float x, float y, float w,
                         float h);

    CAnimation* GetAnimation() const { return m_pAnimation; }
    bool OwnsAnimation() const { return m_bOwnsAnimation; }

    std::uint32_t m_nColor = 0xFFFFFFFF;

private:
    void DropAnimation();

    CAnimation* m_pAnimation = nullptr;
    bool m_bOwnsAnimation = false;
};

// Drives an owned particle system whose emitter follows the entity. Without a system it does
// nothing.
class CParticleEntity : public CEntity
{
public:
    CParticleEntity() = default;
    ~CParticleEntity() override;

    // A long frame steps the system in equal pieces of at most 0.03 s: its emission and particles
    // keep game time, and the births spread over the frame instead of coming as one burst. A
    // delayed Fire happens here.
    void Update(float dt) override;
    void Render() override;
    // The emitter follows; the live particles too with m_bMoveParticles. Not passed to children.
    void OnPositionChanged() override;
    // The system takes the larger world scale. Not passed to children.
    void OnScaleChanged() override;

    // Owns the system (replacing the old one) and puts its emitter on the entity's world position
    // without moving particles. The system keeps its own scale until the entity's scale changes.
    void SetSystem(CParticleSystem* system);
    // A new system from the particle file, drawn with the resource sprite of that name.
    void SetSystem(const std::string& particleFile, const std::string& spriteName);
    // Fires at the world position at once, or after m_fFireDelay seconds of updates.
    void Fire();

    CParticleSystem* GetSystem() const { return m_pSystem; }
    float GetDelayClock() const { return m_fDelayClock; }

    float m_fFireDelay = 0.0f;     // seconds; 0 fires at once
    bool m_bMoveParticles = false; // set for emitters that travel with their object

protected:
    CParticleSystem* m_pSystem = nullptr;

private:
    float m_fDelayClock = 0.0f;
    bool m_bNoSystemLogged = false;
};

// A particle entity drawn only at world scale 1, so its particles vanish while a window holding it
// is zoomed by an effector.
class CParticleEntityEx : public CParticleEntity
{
public:
    void Render() override;
};

} // namespace QLMFramework
