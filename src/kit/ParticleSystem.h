#pragma once

#include "kit/Geometry.h"
#include "platform/Core.h"

#include <cstddef>
#include <string>

namespace QLMFramework
{

class CSprite;

// How an emitter behaves. A particle file starts with the same fields as a 128-byte little-endian
// record, where the sprite slot is 4 bytes and is ignored.
struct SParticleSystemInfo
{
    CSprite* sprite = nullptr; // draws every particle; not owned
    int nEmission = 0;         // particles per second
    float fLifetime = 0.0f;    // seconds of emission after firing; -1 runs until stopped
    float fParticleLifeMin = 0.0f, fParticleLifeMax = 0.0f;
    float fDirection = 0.0f; // radians, 0 straight up, clockwise
    float fSpread = 0.0f;    // full width of the cone
    bool bRelative = false;  // direction follows the emitter's movement
    float fSpeedMin = 0.0f, fSpeedMax = 0.0f;
    float fGravityMin = 0.0f, fGravityMax = 0.0f;
    float fRadialAccelMin = 0.0f, fRadialAccelMax = 0.0f;
    float fTangentialAccelMin = 0.0f, fTangentialAccelMax = 0.0f;
    float fSizeStart = 0.0f, fSizeEnd = 0.0f, fSizeVar = 0.0f;
    float fSpinStart = 0.0f, fSpinEnd = 0.0f, fSpinVar = 0.0f;
    CColor colColorStart; // a negative r keeps the sprite's colour and fades only the alpha
    CColor colColorEnd;
    float fColorVar = 0.0f, fAlphaVar = 0.0f;
};

// Size of the record at the start of a particle file.
inline constexpr std::size_t PARTICLE_INFO_SIZE = 128;
inline constexpr int MAX_PARTICLES = 500;

struct SParticle
{
    CVector vecLocation; // unscaled, relative to the emitter's origin
    CVector vecVelocity;
    float fGravity = 0.0f;
    float fRadialAccel = 0.0f;
    float fTangentialAccel = 0.0f;
    float fSpin = 0.0f;
    float fSpinDelta = 0.0f;
    float fSize = 0.0f;
    float fSizeDelta = 0.0f;
    CColor colColor;
    CColor colColorDelta;
    float fAge = 0.0f;
    float fTerminalAge = 0.0f;
};

// An emitter of up to 500 particles drawn with one shared sprite. All particles live inside the
// object, so nothing is allocated after construction. Holds a core reference for its lifetime.
class CParticleSystem
{
public:
    // Reads the record from the file; a missing or short file leaves a record of zeros (which
    // emits nothing) and a log line. The system starts stopped.
    CParticleSystem(const std::string& filename, CSprite* sprite);
    explicit CParticleSystem(const SParticleSystemInfo& psi);
    // An exact copy, live particles included, with its own core reference.
    CParticleSystem(const CParticleSystem& other);
    CParticleSystem& operator=(const CParticleSystem& other);
    ~CParticleSystem();

    // Draws the live particles with the sprite, whose colour is left as it was. Without a sprite
    // nothing is drawn.
    void Render();
    // Stop (particles kept), move without moving particles, then fire: no trail from the old spot.
    void FireAt(float x, float y);
    void Fire();
    // With bKillParticles the live particles vanish at once; otherwise they live out their lives.
    void Stop(bool bKillParticles = false);
    // Ages the emitter and the particles by dt seconds, then emits.
    void Update(float dt);
    // A running emitter moved without moving its particles spreads the next births along the way.
    void MoveTo(float x, float y, bool bMoveParticles = false);
    // Drawing offset, added after scaling.
    void Transpose(float x, float y);
    void SetScale(float scale) { fScale = scale; }
    void TrackBoundingBox(bool bTrack) { bUpdateBoundingBox = bTrack; }

    int GetParticlesAlive() const { return nParticlesAlive; }
    // The live particles in drawing order, 0 to GetParticlesAlive() - 1; any other index gives a
    // particle of zeros.
    const SParticle& GetParticle(int index) const;
    // -2 stopped, -1 firing without end, otherwise seconds since firing.
    float GetAge() const { return fAge; }
    // The emission has run out or was stopped; live particles may remain.
    bool IsStopped() const { return fAge == -2.0f; }
    void GetPosition(float* x, float* y) const;
    void GetTransposition(float* x, float* y) const;
    float GetScale() const { return fScale; }
    bool IsTrackingBoundingBox() const { return bUpdateBoundingBox; }
    // The tracked box scaled by the system's scale (the offset is not added).
    CRect* GetBoundingBox(CRect* rect) const;

    // Public because callers adjust the emission rate and lifetime after loading.
    SParticleSystemInfo info;

private:
    void SpawnParticle();
    void CopyState(const CParticleSystem& other);

    QLMPlatform::CCore* pCore = nullptr;
    float fAge = -2.0f;
    float fEmissionResidue = 0.0f;
    CVector vecPrevLocation;
    CVector vecLocation;
    float fTx = 0.0f, fTy = 0.0f;
    float fScale = 1.0f;
    int nParticlesAlive = 0;
    CRect rectBoundingBox;
    bool bUpdateBoundingBox = false;
    bool bNoSpriteLogged = false;
    SParticle particles[MAX_PARTICLES];
};

} // namespace QLMFramework
