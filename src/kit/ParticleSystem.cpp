/*
 * Simulates and draws a moving emitter with a fixed array of particles. Settings come from a
 * binary record or from the caller; Fire and Stop switch emission through fAge, and MoveTo sets
 * the path along which births are spread. Update ages and moves the live particles first, then
 * spawns new ones, and Render draws the result through a borrowed sprite. Live particles fill the
 * array's first nParticlesAlive entries without gaps, and the other methods depend on that. In
 * fAge, -2 means stopped, -1 endless, and 0 or more the seconds since firing.
 */
#include "kit/ParticleSystem.h"

#include "kit/Sprite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace QLMFramework
{

namespace
{

constexpr float HALF_PI = std::numbers::pi_v<float> / 2.0f;

// The files were written on a little-endian 32-bit machine; assembling the bytes keeps the
// reading right whatever this machine's byte order.
std::uint32_t ReadU32(const unsigned char* bytes, std::size_t offset)
{
    // Does no bounds check; the constructor compares the data size with PARTICLE_INFO_SIZE before
    // any field is read.
    const unsigned char* p = bytes + offset;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float ReadFloat(const unsigned char* bytes, std::size_t offset)
{
    return std::bit_cast<float>(ReadU32(bytes, offset));
}

CColor ReadColor(const unsigned char* bytes, std::size_t offset)
{
    return CColor(ReadFloat(bytes, offset), ReadFloat(bytes, offset + 4), ReadFloat(bytes, offset + 8),
                  ReadFloat(bytes, offset + 12));
}

// Field by field from the fixed offsets of the record; the sprite slot (0) and the padding after
// the relative flag (29 to 31) are skipped.
void ReadInfo(const unsigned char* bytes, SParticleSystemInfo& info)
{
    // Reinterprets the 32 bits, so a negative number in the file stays negative.
    info.nEmission = std::bit_cast<std::int32_t>(ReadU32(bytes, 4));
    info.fLifetime = ReadFloat(bytes, 8);
    info.fParticleLifeMin = ReadFloat(bytes, 12);
    info.fParticleLifeMax = ReadFloat(bytes, 16);
    info.fDirection = ReadFloat(bytes, 20);
    info.fSpread = ReadFloat(bytes, 24);
    info.bRelative = bytes[28] != 0;
    info.fSpeedMin = ReadFloat(bytes, 32);
    info.fSpeedMax = ReadFloat(bytes, 36);
    info.fGravityMin = ReadFloat(bytes, 40);
    info.fGravityMax = ReadFloat(bytes, 44);
    info.fRadialAccelMin = ReadFloat(bytes, 48);
    info.fRadialAccelMax = ReadFloat(bytes, 52);
    info.fTangentialAccelMin = ReadFloat(bytes, 56);
    info.fTangentialAccelMax = ReadFloat(bytes, 60);
    info.fSizeStart = ReadFloat(bytes, 64);
    info.fSizeEnd = ReadFloat(bytes, 68);
    info.fSizeVar = ReadFloat(bytes, 72);
    info.fSpinStart = ReadFloat(bytes, 76);
    info.fSpinEnd = ReadFloat(bytes, 80);
    info.fSpinVar = ReadFloat(bytes, 84);
    info.colColorStart = ReadColor(bytes, 88);
    info.colColorEnd = ReadColor(bytes, 104);
    info.fColorVar = ReadFloat(bytes, 120);
    info.fAlphaVar = ReadFloat(bytes, 124);
}

// A value from start towards end, as far as var (0 to 1) allows.
float RandomTowards(QLMPlatform::CCore* core, float start, float end, float var)
{
    // With start 10, end 20 and var 0.5 the result lies between 10 and 15; with var 0 it is start.
    return core->Random_Float(start, start + (end - start) * var);
}

} // namespace

CParticleSystem::CParticleSystem(const std::string& filename, CSprite* sprite)
    : pCore(QLMPlatform::CCore::Acquire())
{
    std::uint32_t size = 0;
    void* data = pCore->Resource_Load(filename, &size);
    if (!data)
        pCore->System_Log("Particle file %s cannot be loaded.", filename.c_str());
    else if (size < PARTICLE_INFO_SIZE)
        pCore->System_Log("Particle file %s is too short: %u bytes of %u.", filename.c_str(),
                          static_cast<unsigned>(size), static_cast<unsigned>(PARTICLE_INFO_SIZE));
    else
        ReadInfo(static_cast<const unsigned char*>(data), info);
    // ReadInfo has copied the values out by now, and data that was too short must be freed as
    // well.
    if (data)
        pCore->Resource_Free(data);
    // Set after reading and also after a failed load, since the record's own sprite slot is not
    // used.
    info.sprite = sprite;
}

CParticleSystem::CParticleSystem(const SParticleSystemInfo& psi)
    : info(psi), pCore(QLMPlatform::CCore::Acquire())
{
}

CParticleSystem::CParticleSystem(const CParticleSystem& other) : pCore(QLMPlatform::CCore::Acquire())
{
    // The new object acquires its own core reference, because each destructor releases one.
    CopyState(other);
}

CParticleSystem& CParticleSystem::operator=(const CParticleSystem& other)
{
    if (this != &other)
        CopyState(other);
    return *this;
}

CParticleSystem::~CParticleSystem()
{
    pCore->Release();
}

void CParticleSystem::CopyState(const CParticleSystem& other)
{
    // Copies the simulation state but not pCore, so an assigned object keeps the reference it
    // already holds.
    info = other.info;
    fAge = other.fAge;
    fEmissionResidue = other.fEmissionResidue;
    vecPrevLocation = other.vecPrevLocation;
    vecLocation = other.vecLocation;
    fTx = other.fTx;
    fTy = other.fTy;
    fScale = other.fScale;
    nParticlesAlive = other.nParticlesAlive;
    rectBoundingBox = other.rectBoundingBox;
    bUpdateBoundingBox = other.bUpdateBoundingBox;
    // Entries past the live count are left alone, as SpawnParticle fills a slot before it is
    // counted.
    std::copy_n(other.particles, other.nParticlesAlive, particles);
}

void CParticleSystem::Fire()
{
    // A lifetime of exactly -1 runs until Stop; any other starts counting from 0. Particles still
    // alive from an earlier firing stay.
    fAge = info.fLifetime == -1.0f ? -1.0f : 0.0f;
}

void CParticleSystem::Stop(bool bKillParticles)
{
    // Ends emission only: without bKillParticles the live particles go on moving in Update until
    // they reach their terminal age.
    fAge = -2.0f;
    if (bKillParticles)
    {
        nParticlesAlive = 0;
        rectBoundingBox.Clear();
    }
}

void CParticleSystem::FireAt(float x, float y)
{
    // Stopping first makes MoveTo set the previous location to the new spot as well, so no births
    // are strewn along the way from the old one.
    Stop();
    MoveTo(x, y);
    Fire();
}

void CParticleSystem::MoveTo(float x, float y, bool bMoveParticles)
{
    if (bMoveParticles)
    {
        const CVector d(x - vecLocation.x, y - vecLocation.y);
        for (int i = 0; i < nParticlesAlive; ++i)
            particles[i].vecLocation += d;
        // Moves the previous location by the same offset, so the stretch on which births are
        // placed keeps its shape and the jump itself leaves no trail.
        vecPrevLocation += d;
    }
    else if (fAge == -2.0f)
        vecPrevLocation = CVector(x, y);
    else
        vecPrevLocation = vecLocation;
    // Must come last, as the branches above still need the old location. A running emitter moved
    // from (0, 0) to (10, 0) keeps (0, 0) as previous, and the next births are spread between the
    // two.
    vecLocation = CVector(x, y);
}

void CParticleSystem::Transpose(float x, float y)
{
    fTx = x;
    fTy = y;
}

void CParticleSystem::Update(float dt)
{
    // The negative states -1 and -2 do not count time.
    if (fAge >= 0.0f)
    {
        fAge += dt;
        // Reaching the lifetime stops the emitter before the emission step below, so this update
        // adds no births.
        if (fAge >= info.fLifetime)
            fAge = -2.0f;
    }
    // The box is rebuilt in each update from the surviving particles and the new births; it covers
    // their positions, not their drawn size.
    if (bUpdateBoundingBox)
        rectBoundingBox.Clear();

    int i = 0;
    while (i < nParticlesAlive)
    {
        SParticle& p = particles[i];
        p.fAge += dt;
        if (p.fAge >= p.fTerminalAge)
        {
            // The last live one takes the place and is handled next, so nothing shifts.
            --nParticlesAlive;
            p = particles[nParticlesAlive];
            continue;
        }
        // Unit vector from the emitter to the particle. A particle exactly on the emitter gets (0,
        // 0), and so neither radial nor tangential pull.
        CVector radial = p.vecLocation - vecLocation;
        radial.Normalize();
        // A quarter turn of the radial direction: (1, 0) becomes (0, 1), which is clockwise on
        // screen.
        CVector tangential(-radial.y, radial.x);
        radial *= p.fRadialAccel;
        tangential *= p.fTangentialAccel;
        p.vecVelocity += (radial + tangential) * dt;
        p.vecVelocity.y += p.fGravity * dt;
        // Uses the velocity just updated above; swapping the order would change every path.
        p.vecLocation += p.vecVelocity * dt;
        p.fSpin += p.fSpinDelta * dt;
        p.fSize += p.fSizeDelta * dt;
        p.colColor += p.colColorDelta * dt;
        if (bUpdateBoundingBox)
            rectBoundingBox.Encapsulate(p.vecLocation.x, p.vecLocation.y);
        ++i;
    }

    if (fAge != -2.0f)
    {
        // The residue carries the rounding error over, so the rate holds on average. At 100 per
        // second and dt 0.016, 1.6 gives 2 births and residue -0.4; the next update needs 1.2,
        // giving 1 birth and residue 0.2.
        const float needed = static_cast<float>(info.nEmission) * dt + fEmissionResidue;
        // Rounded in float: a huge or broken rate must not overflow an int conversion.
        const float births = std::nearbyint(needed);
        fEmissionResidue = needed - births;
        // Births that find no room are lost; the residue does not grow for them.
        for (float n = 0.0f; n < births && nParticlesAlive < MAX_PARTICLES; n += 1.0f)
            SpawnParticle();
    }
    // Follows the spawning, which needs the old value. Without a further move both locations are
    // now equal, and later births start around one point.
    vecPrevLocation = vecLocation;
}

void CParticleSystem::SpawnParticle()
{
    // The random values are drawn in a fixed order, so a seeded core repeats a picture exactly.
    SParticle& p = particles[nParticlesAlive];
    // Births come after the ageing loop, so a new particle is first aged and moved in the next
    // update.
    p.fAge = 0.0f;
    p.fTerminalAge = pCore->Random_Float(info.fParticleLifeMin, info.fParticleLifeMax);

    // Picks a random point on the stretch travelled since the previous location, so a fast emitter
    // leaves a trail rather than clumps; the next two lines scatter it by up to 2 on each axis.
    p.vecLocation = vecPrevLocation + (vecLocation - vecPrevLocation) * pCore->Random_Float(0.0f, 1.0f);
    p.vecLocation.x += pCore->Random_Float(-2.0f, 2.0f);
    p.vecLocation.y += pCore->Random_Float(-2.0f, 2.0f);

    // Direction 0 points up, as -pi / 2 gives the vector (0, -1) and y grows downwards. The spread
    // is centred on the direction, half to either side.
    float angle = info.fDirection - HALF_PI + pCore->Random_Float(0.0f, info.fSpread) - info.fSpread / 2.0f;
    // Turns the direction to point back along the movement. After a move to the right the angle to
    // the previous location is pi, and HALF_PI cancels the one subtracted above, so direction 0
    // shoots left.
    if (info.bRelative)
        angle += (vecPrevLocation - vecLocation).GetAngle() + HALF_PI;
    p.vecVelocity =
        CVector(std::cos(angle), std::sin(angle)) * pCore->Random_Float(info.fSpeedMin, info.fSpeedMax);

    p.fGravity = pCore->Random_Float(info.fGravityMin, info.fGravityMax);
    p.fRadialAccel = pCore->Random_Float(info.fRadialAccelMin, info.fRadialAccelMax);
    p.fTangentialAccel = pCore->Random_Float(info.fTangentialAccelMin, info.fTangentialAccelMax);

    p.fSize = RandomTowards(pCore, info.fSizeStart, info.fSizeEnd, info.fSizeVar);
    // The rate that brings the size to its end value at the terminal age: from 10 to 20 over 2
    // seconds it is 5. Spin and colour below work the same way.
    p.fSizeDelta = (info.fSizeEnd - p.fSize) / p.fTerminalAge;

    p.fSpin = RandomTowards(pCore, info.fSpinStart, info.fSpinEnd, info.fSpinVar);
    p.fSpinDelta = (info.fSpinEnd - p.fSpin) / p.fTerminalAge;

    const CColor& start = info.colColorStart;
    const CColor& end = info.colColorEnd;
    p.colColor.r = RandomTowards(pCore, start.r, end.r, info.fColorVar);
    p.colColor.g = RandomTowards(pCore, start.g, end.g, info.fColorVar);
    p.colColor.b = RandomTowards(pCore, start.b, end.b, info.fColorVar);
    p.colColor.a = RandomTowards(pCore, start.a, end.a, info.fAlphaVar);
    p.colColorDelta.r = (end.r - p.colColor.r) / p.fTerminalAge;
    p.colColorDelta.g = (end.g - p.colColor.g) / p.fTerminalAge;
    p.colColorDelta.b = (end.b - p.colColor.b) / p.fTerminalAge;
    p.colColorDelta.a = (end.a - p.colColor.a) / p.fTerminalAge;

    // Update's loop has already passed, so a birth has to add itself to the box.
    if (bUpdateBoundingBox)
        rectBoundingBox.Encapsulate(p.vecLocation.x, p.vecLocation.y);
    // Counts the slot only once it is filled. The caller must have checked that there is room.
    ++nParticlesAlive;
}

void CParticleSystem::Render()
{
    CSprite* sprite = info.sprite;
    if (!sprite)
    {
        // Logs once per object, since Render would otherwise repeat the message in every frame.
        if (!bNoSpriteLogged)
            pCore->System_Log("Particle system has no sprite; its particles are not drawn.");
        bNoSpriteLogged = true;
        return;
    }
    // The sprite may be in use elsewhere, so its colour is saved here and put back after the loop.
    const std::uint32_t oldColor = sprite->GetColor(0);
    // A negative red in the start colour is a switch: the sprite keeps its own red, green and
    // blue, and the particles supply only alpha.
    const bool bKeepSpriteColor = info.colColorStart.r < 0.0f;
    for (int i = 0; i < nParticlesAlive; ++i)
    {
        const SParticle& p = particles[i];
        std::uint32_t color;
        if (bKeepSpriteColor)
        {
            // Half to even, wrapped to 32 bits like the other channels of a hardware colour.
            const auto alpha =
                static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llrint(p.colColor.a * 255.0f)));
            color = (oldColor & 0x00FFFFFFu) | (alpha << 24);
        }
        else
            color = p.colColor.GetHWColor();
        sprite->SetColor(color);
        // fScale enlarges size and positions alike, while the transposition is added afterwards
        // unscaled.
        const float scale = p.fSize * fScale;
        sprite->RenderEx(p.vecLocation.x * fScale + fTx, p.vecLocation.y * fScale + fTy, p.fSpin * p.fAge,
                         scale, scale);
    }
    sprite->SetColor(oldColor);
}

void CParticleSystem::GetPosition(float* x, float* y) const
{
    *x = vecLocation.x;
    *y = vecLocation.y;
}

void CParticleSystem::GetTransposition(float* x, float* y) const
{
    *x = fTx;
    *y = fTy;
}

const SParticle& CParticleSystem::GetParticle(int index) const
{
    // An index outside the live range gives this shared default particle, so the reference is
    // always valid. A reference to a live one may show another particle after Update, which
    // refills freed slots.
    static const SParticle none;
    return index >= 0 && index < nParticlesAlive ? particles[index] : none;
}

CRect* CParticleSystem::GetBoundingBox(CRect* rect) const
{
    *rect = rectBoundingBox;
    // Scaled like the drawn positions but without the transposition, which the caller must add for
    // screen coordinates. The copied bClean still marks a box that holds no point.
    rect->x1 *= fScale;
    rect->y1 *= fScale;
    rect->x2 *= fScale;
    rect->y2 *= fScale;
    return rect;
}

} // namespace QLMFramework
