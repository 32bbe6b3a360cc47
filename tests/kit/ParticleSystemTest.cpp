/*
 * Drives the particle system with fixed time steps and checks what it reads, emits, moves, logs
 * and draws. A system is described either by a 128-byte record built in memory and written to a
 * temporary folder, or by a settings struct filled in code. Each test then fires the system, calls
 * Update with chosen steps, and reads back the live particles, or the quads that the headless core
 * collected between the start and end of a scene. The fixture owns the core, its log file and one
 * shared sprite. It seeds the random generator, so birth jitter repeats from run to run. Expected
 * counts follow from emission times step, rounded, with the remainder carried on.
 */
#include "kit/ParticleSystem.h"

#include "kit/Sprite.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CParticleSystem;
using QLMFramework::CRect;
using QLMFramework::CSprite;
using QLMFramework::CVector;
using QLMFramework::SParticle;
using QLMFramework::SParticleSystemInfo;
using QLMPlatform::CHeadlessCore;

constexpr float PI = std::numbers::pi_v<float>;

// A particle file built byte by byte, little-endian, as the game's tools wrote it.
class CPsiBytes
{
public:
    // Shifts the value out low byte first, so the file layout does not depend on the byte order of
    // the machine running the test. 0x00000102 at offset 4 becomes the bytes 02 01 00 00. The
    // indexing does not grow the buffer: offset + 3 must lie inside it.
    void PutU32(std::size_t offset, std::uint32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            m_Bytes[offset + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    }
    // Stores the exact bit pattern, which lets the tests compare the value read back with plain
    // equality.
    void PutFloat(std::size_t offset, float value) { PutU32(offset, std::bit_cast<std::uint32_t>(value)); }
    void PutByte(std::size_t offset, unsigned char value) { m_Bytes[offset] = value; }
    void Append(unsigned char value) { m_Bytes.push_back(value); }
    void Truncate(std::size_t size) { m_Bytes.resize(size); }

    // Binary mode keeps a 0x0A byte from being expanded to a line break of two bytes on Windows,
    // which would shift every later offset. The stream closes when the function returns, so a
    // system can load the file straight afterwards.
    void Write(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(m_Bytes.data()),
                  static_cast<std::streamsize>(m_Bytes.size()));
    }

private:
    // The parentheses matter: with braces, {128, 0} would be a list of two elements instead of 128
    // zero bytes.
    std::vector<unsigned char> m_Bytes = std::vector<unsigned char>(128, 0);
};

// Particles that stand still and live long: each test adds only what it looks at.
SParticleSystemInfo StillInfo(int emission)
{
    SParticleSystemInfo info;
    info.nEmission = emission;
    // A lifetime of -1 fires without end; the system's age then stays at -1 however many updates
    // run.
    info.fLifetime = -1.0f;
    // Far longer than the few seconds a test simulates, so a particle dies only where a test
    // shortens its life. Equal limits also take the chance out of the draw.
    info.fParticleLifeMin = 100.0f;
    info.fParticleLifeMax = 100.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 1.0f;
    info.colColorStart.Set(1.0f, 1.0f, 1.0f, 1.0f);
    info.colColorEnd.Set(1.0f, 1.0f, 1.0f, 1.0f);
    return info;
}

// The search resumes one character after each hit, so overlapping matches count as well: "aa"
// occurs twice in "aaa". An empty part would match at every position and give the text length plus
// one.
int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own core, log and
// random sequence. Systems are locals of the test body and are therefore destroyed before the core
// is released here.
class ParticleSystemTest : public ::testing::Test
{
protected:
    ParticleSystemTest()
    {
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
        // Tests that look at positions depend on this: jitter and places along a path come from
        // the core's generator.
        m_pCore->Random_Seed(4242);
    }
    // The destructor body runs before the members are destroyed, so the core is released while the
    // folder object holding its log still exists.
    ~ParticleSystemTest() override { m_pCore->Release(); }

    std::string Log() const { return QLMTest::ReadFile(m_Folder.Path() + "core.log"); }

    // Draws one complete scene and returns its quads by value, so the result stays valid when a
    // test renders again.
    std::vector<SQuad> RenderQuads(CParticleSystem& system)
    {
        m_pCore->Gfx_BeginScene();
        system.Render();
        m_pCore->Gfx_EndScene();
        return m_pCore->GetQuads();
    }

    // How many particles each update gives birth to (none die in these runs).
    static std::vector<int> BirthsPerUpdate(CParticleSystem& system, float dt, int updates)
    {
        std::vector<int> births;
        for (int i = 0; i < updates; ++i)
        {
            // The difference is births minus deaths, so it equals the births only while no
            // particle reaches its terminal age during the run.
            const int before = system.GetParticlesAlive();
            system.Update(dt);
            births.push_back(system.GetParticlesAlive() - before);
        }
        return births;
    }

    // Declared first because members are built in declaration order and destroyed in reverse: the
    // folder outlives everything below it.
    QLMTest::CTempFolder m_Folder;
    CHeadlessCore* m_pCore = new CHeadlessCore();
    CSprite m_Sprite{0, 0.0f, 0.0f, 4.0f, 4.0f};
};

// Every float in the table has a different value, so two swapped fields or a read at a shifted
// offset shows up as a mismatch. The same table drives both the writing and the checking.
TEST_F(ParticleSystemTest, ReadsEveryFieldFromItsByteOffset)
{
    CPsiBytes psi;
    // The sprite handed to the constructor must win over whatever these four bytes hold.
    psi.PutU32(0, 0xDEADBEEF); // the old sprite pointer slot
    // 0x0102 is 1 * 256 + 2 = 258. It needs two bytes, so a reader that took only one byte or
    // swapped the order would give another number.
    psi.PutU32(4, 0x00000102);
    psi.PutByte(28, 1);
    psi.PutByte(29, 0x7F); // padding that must not leak into any field
    psi.PutByte(30, 0x7F);
    psi.PutByte(31, 0x7F);
    struct SFloatField
    {
        std::size_t offset;
        // A pointer to member lets one loop reach a different field of the struct for each row.
        float SParticleSystemInfo::*field;
        float value;
    };
    const SFloatField floats[] = {
        {8, &SParticleSystemInfo::fLifetime, -1.0f},
        {12, &SParticleSystemInfo::fParticleLifeMin, 0.5f},
        {16, &SParticleSystemInfo::fParticleLifeMax, 1.25f},
        {20, &SParticleSystemInfo::fDirection, 3.5f},
        {24, &SParticleSystemInfo::fSpread, 0.75f},
        {32, &SParticleSystemInfo::fSpeedMin, 10.0f},
        {36, &SParticleSystemInfo::fSpeedMax, 20.0f},
        {40, &SParticleSystemInfo::fGravityMin, -30.0f},
        {44, &SParticleSystemInfo::fGravityMax, 40.0f},
        {48, &SParticleSystemInfo::fRadialAccelMin, -5.5f},
        {52, &SParticleSystemInfo::fRadialAccelMax, 6.5f},
        {56, &SParticleSystemInfo::fTangentialAccelMin, -7.5f},
        {60, &SParticleSystemInfo::fTangentialAccelMax, 8.5f},
        {64, &SParticleSystemInfo::fSizeStart, 0.25f},
        {68, &SParticleSystemInfo::fSizeEnd, 2.0f},
        {72, &SParticleSystemInfo::fSizeVar, 0.125f},
        {76, &SParticleSystemInfo::fSpinStart, -1.5f},
        {80, &SParticleSystemInfo::fSpinEnd, 2.5f},
        {84, &SParticleSystemInfo::fSpinVar, 0.375f},
        {120, &SParticleSystemInfo::fColorVar, 0.625f},
        {124, &SParticleSystemInfo::fAlphaVar, 0.875f},
    };
    for (const SFloatField& f : floats)
        psi.PutFloat(f.offset, f.value);
    const float colours[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.9f, 0.8f, 0.7f, 0.6f};
    // The eight channels fill offsets 88 to 116: start colour at 88, 92, 96 and 100, end colour at
    // 104, 108, 112 and 116. That is exactly the gap between the spin variation at 84 and the
    // colour variation at 120.
    for (std::size_t i = 0; i < 8; ++i)
        psi.PutFloat(88 + 4 * i, colours[i]);
    psi.Append(0xAB); // anything after the record is ignored
    psi.Write(m_Folder.Path() + "fire.psi");

    const CParticleSystem system(m_Folder.Path() + "fire.psi", &m_Sprite);

    const SParticleSystemInfo& info = system.info;
    EXPECT_EQ(info.sprite, &m_Sprite);
    EXPECT_EQ(info.nEmission, 258);
    EXPECT_TRUE(info.bRelative);
    for (const SFloatField& f : floats)
        EXPECT_EQ(info.*f.field, f.value) << "offset " << f.offset;
    EXPECT_EQ(info.colColorStart, QLMFramework::CColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(info.colColorEnd, QLMFramework::CColor(0.9f, 0.8f, 0.7f, 0.6f));
    // -2 is the age of a system that is not firing; loading alone does not start it.
    EXPECT_EQ(system.GetAge(), -2.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
    EXPECT_EQ(system.GetScale(), 1.0f);
    // An empty log shows that the 129th byte is not treated as an error.
    EXPECT_EQ(Log(), "");
}

// The emission is signed, so 32 set bits read as -1. Byte 28 stays 0 while byte 29 is 1: a reader
// that took the flag as a four-byte integer would see 256 and turn it on.
TEST_F(ParticleSystemTest, NegativeEmissionAndClearedFlagReadAsWritten)
{
    CPsiBytes psi;
    psi.PutU32(4, 0xFFFFFFFF);
    psi.PutByte(29, 1); // a set padding byte next to a clear flag
    psi.Write(m_Folder.Path() + "neg.psi");

    const CParticleSystem system(m_Folder.Path() + "neg.psi", &m_Sprite);

    EXPECT_EQ(system.info.nEmission, -1);
    EXPECT_FALSE(system.info.bRelative);
}

// The sizes cover no file, no bytes, and one byte less than a full record. Each refused file must
// leave the settings at zero, with only the sprite from the constructor in place.
TEST_F(ParticleSystemTest, ShortOrMissingFileIsRefusedWithALogLineNeverOverRead)
{
    struct SCase
    {
        const char* name;
        int size; // -1: no file at all
        const char* logged;
    };
    const SCase cases[] = {
        {"missing.psi", -1, "cannot be loaded"},
        {"empty.psi", 0, "is too short: 0 bytes of 128"},
        {"short.psi", 127, "is too short: 127 bytes of 128"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_Folder.Path() + c.name;
        if (c.size >= 0)
        {
            CPsiBytes psi;
            // Non-zero filler makes a partial read visible: any byte copied from the 127 would
            // leave a field different from zero.
            for (int i = 0; i < 128; ++i)
                psi.PutByte(static_cast<std::size_t>(i), 0x41);
            // Must follow the fill, because PutByte writes to existing positions and does not
            // extend the buffer.
            psi.Truncate(static_cast<std::size_t>(c.size));
            psi.Write(path);
        }

        CParticleSystem system(path, &m_Sprite);

        EXPECT_EQ(system.info.sprite, &m_Sprite);
        EXPECT_EQ(system.info.nEmission, 0);
        EXPECT_EQ(system.info.fParticleLifeMax, 0.0f);
        EXPECT_EQ(system.info.colColorStart, QLMFramework::CColor());
        // The log keeps growing over the three cases; including the path makes each search match
        // the line of its own file.
        EXPECT_NE(Log().find(std::string("Particle file ") + path + " " + c.logged), std::string::npos);
        // A record of zeros: safe to drive and draws nothing.
        system.FireAt(10.0f, 10.0f);
        system.Update(0.5f);
        system.MoveTo(20.0f, 20.0f, true);
        system.Update(0.5f);
        EXPECT_EQ(system.GetParticlesAlive(), 0);
        EXPECT_TRUE(RenderQuads(system).empty());
        system.Stop(true);
    }
}

TEST_F(ParticleSystemTest, EmissionResidueCarriesBetweenUpdatesAndHalvesRoundToEven)
{
    struct SCase
    {
        const char* name;
        int emission;
        float dt;
        std::vector<int> births;
    };
    // In the first row each step adds 0.3. The sums run 0.3 (0 born), 0.6 (1 born, residue -0.4),
    // -0.1, 0.2, 0.5 (none born), 0.8 (1 born, residue -0.2), 0.1, 0.4, 0.7 (1 born, residue -0.3)
    // and 0.0. Rounding up leaves a negative residue, which the following steps have to work off;
    // in the last row 1.5 gives 2 and then 1.5 - 0.5 gives 1.
    const SCase cases[] = {
        {"ten per second in 0.03 s steps", 10, 0.03f, {0, 1, 0, 0, 0, 1, 0, 0, 1, 0}},
        {"2.5 per step rounds down to 2, then 3 from the residue", 250, 0.01f, {2, 3, 2, 3}},
        {"1.5 per step rounds up to 2, then 1", 150, 0.01f, {2, 1, 2, 1}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CParticleSystem system(StillInfo(c.emission));
        system.Fire();
        EXPECT_EQ(BirthsPerUpdate(system, c.dt, static_cast<int>(c.births.size())), c.births);
    }
}

TEST_F(ParticleSystemTest, NoBirthBeyondFiveHundredUntilParticlesDie)
{
    SParticleSystemInfo info = StillInfo(600);
    info.fParticleLifeMin = info.fParticleLifeMax = 1.5f;
    CParticleSystem system(info);
    system.Fire();

    system.Update(1.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 500);
    system.Update(1.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 500);
    // A newborn is not aged in the update that creates it: born at age 0 in the first update, it
    // reaches 1.0 in the second. That is below its life of 1.5, so no room has opened yet.
    EXPECT_EQ(system.GetParticle(0).fAge, 1.0f);

    // All die at 2 s of age; the same update fills the room again with newborns.
    system.Update(1.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 500);
    EXPECT_EQ(system.GetParticle(0).fAge, 0.0f);
    EXPECT_EQ(system.GetParticle(499).fAge, 0.0f);
}

// The first update asks for 600 births and has room for 500. If the missing 100 stayed in the
// residue, they would appear as soon as there was space.
TEST_F(ParticleSystemTest, ParticlesLostForLackOfRoomDoNotRaiseTheResidue)
{
    CParticleSystem system(StillInfo(600));
    system.Fire();
    system.Update(1.0f);
    ASSERT_EQ(system.GetParticlesAlive(), 500);

    // Room has to be made first; a full system would hide leftover births.
    system.Stop(true);
    system.Fire();
    // A step of 0 s asks for no births of its own, so any particle here could come only from a
    // carried residue.
    system.Update(0.0f);

    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, DeadParticleIsReplacedByTheLastLiveOneWhichIsHandledNext)
{
    // Four particles A, B, C, D born one per update at x = 100, 200, 300, 400.
    SParticleSystemInfo info = StillInfo(10);
    info.sprite = &m_Sprite;
    CParticleSystem system(info);
    const float lives[4] = {0.35f, 10.0f, 10.0f, 0.05f};
    for (int i = 0; i < 4; ++i)
    {
        // The settings are read at the moment of birth, so changing them between updates gives
        // each particle its own life. Ten per second in steps of 0.1 s is one birth per update.
        system.info.fParticleLifeMin = system.info.fParticleLifeMax = lives[i];
        system.FireAt(100.0f * static_cast<float>(i + 1), 0.0f);
        system.Update(0.1f);
    }
    ASSERT_EQ(system.GetParticlesAlive(), 4);
    // Without this a fifth particle would be born in the next update and spoil the count.
    system.Stop();

    // A dies, D takes its place and dies at once, then C takes the place.
    system.Update(0.1f);

    ASSERT_EQ(system.GetParticlesAlive(), 2);
    // Before this update the ages are A 0.3, B 0.2, C 0.1 and D 0. After it A is at 0.4, past its
    // 0.35, and D at 0.1, past its 0.05. Slot 0 therefore ends with C at age 0.2, and slot 1 still
    // holds B at age 0.3. A loop that moved on after filling a slot would leave D alive there.
    EXPECT_NEAR(system.GetParticle(0).vecLocation.x, 300.0f, 2.0f);
    EXPECT_FLOAT_EQ(system.GetParticle(0).fAge, 0.2f);
    EXPECT_NEAR(system.GetParticle(1).vecLocation.x, 200.0f, 2.0f);
    EXPECT_FLOAT_EQ(system.GetParticle(1).fAge, 0.3f);
    const std::vector<SQuad> quads = RenderQuads(system);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].v[0].x, 300.0f, 2.0f);
    EXPECT_NEAR(quads[1].v[0].x, 200.0f, 2.0f);
}

// Draws the expected values from the generator itself, then rewinds it with the same seed and lets
// the system make the same draws. Adding, dropping or reordering a draw in the birth code shifts
// every later value and fails here.
TEST_F(ParticleSystemTest, RandomValuesAreDrawnInTheDocumentedOrder)
{
    SParticleSystemInfo info;
    info.nEmission = 1;
    info.fLifetime = -1.0f;
    info.fParticleLifeMin = 1.0f;
    info.fParticleLifeMax = 2.0f;
    info.fDirection = 0.5f;
    info.fSpread = 1.0f;
    info.fSpeedMin = 10.0f;
    info.fSpeedMax = 20.0f;
    info.fGravityMin = 30.0f;
    info.fGravityMax = 40.0f;
    info.fRadialAccelMin = 50.0f;
    info.fRadialAccelMax = 60.0f;
    info.fTangentialAccelMin = 70.0f;
    info.fTangentialAccelMax = 80.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 3.0f;
    info.fSizeVar = 0.5f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 4.0f;
    info.fSpinVar = 0.25f;
    info.colColorStart.Set(0.0f, 0.25f, 0.5f, 0.25f);
    info.colColorEnd.Set(1.0f, 0.75f, 1.0f, 1.0f);
    info.fColorVar = 0.5f;
    info.fAlphaVar = 0.5f;
    CParticleSystem system(info);
    system.FireAt(10.0f, 20.0f);
    system.MoveTo(110.0f, 20.0f); // running, so the birth lies on the way from x 10 to 110

    m_pCore->Random_Seed(77);
    const float life = m_pCore->Random_Float(1.0f, 2.0f);
    const float along = m_pCore->Random_Float(0.0f, 1.0f);
    const float jitterX = m_pCore->Random_Float(-2.0f, 2.0f);
    const float jitterY = m_pCore->Random_Float(-2.0f, 2.0f);
    const float spread = m_pCore->Random_Float(0.0f, 1.0f);
    const float speed = m_pCore->Random_Float(10.0f, 20.0f);
    const float gravity = m_pCore->Random_Float(30.0f, 40.0f);
    const float radial = m_pCore->Random_Float(50.0f, 60.0f);
    const float tangential = m_pCore->Random_Float(70.0f, 80.0f);
    // A varied quantity is drawn between start and start + (end - start) * variation. For size
    // that is 1 to 1 + 2 * 0.5 = 2, for spin 0 to 4 * 0.25 = 1, for alpha 0.25 to 0.25 + 0.75 *
    // 0.5 = 0.625.
    const float size = m_pCore->Random_Float(1.0f, 2.0f);
    const float spin = m_pCore->Random_Float(0.0f, 1.0f);
    const float red = m_pCore->Random_Float(0.0f, 0.5f);
    const float green = m_pCore->Random_Float(0.25f, 0.5f);
    const float blue = m_pCore->Random_Float(0.5f, 0.75f);
    const float alpha = m_pCore->Random_Float(0.25f, 0.625f);
    const float nextLife = m_pCore->Random_Float(1.0f, 2.0f);

    m_pCore->Random_Seed(77);
    system.Update(1.0f);

    ASSERT_EQ(system.GetParticlesAlive(), 1);

    const SParticle& p = system.GetParticle(0);
    EXPECT_FLOAT_EQ(p.fTerminalAge, life);
    EXPECT_NEAR(p.vecLocation.x, 10.0f + 100.0f * along + jitterX, 1e-4f);
    EXPECT_FLOAT_EQ(p.vecLocation.y, 20.0f + jitterY);
    // Direction 0.5 with spread 1 starts the cone at straight up: angle = spread draw - pi / 2.
    EXPECT_NEAR(p.vecVelocity.x, std::sin(spread) * speed, 1e-4f);
    // cos(s - pi / 2) is sin(s) and sin(s - pi / 2) is -cos(s). The minus sign means up, because y
    // grows downwards.
    EXPECT_NEAR(p.vecVelocity.y, -std::cos(spread) * speed, 1e-4f);
    EXPECT_FLOAT_EQ(p.fGravity, gravity);
    EXPECT_FLOAT_EQ(p.fRadialAccel, radial);
    EXPECT_FLOAT_EQ(p.fTangentialAccel, tangential);
    EXPECT_FLOAT_EQ(p.fSize, size);
    EXPECT_FLOAT_EQ(p.fSpin, spin);
    EXPECT_FLOAT_EQ(p.colColor.r, red);
    EXPECT_FLOAT_EQ(p.colColor.g, green);
    EXPECT_FLOAT_EQ(p.colColor.b, blue);
    EXPECT_FLOAT_EQ(p.colColor.a, alpha);

    // The next birth starts where the last draw of the first one ended.
    system.Update(1.0f);
    ASSERT_EQ(system.GetParticlesAlive(), 2);
    EXPECT_FLOAT_EQ(system.GetParticle(1).fTerminalAge, nextLife);
}

TEST_F(ParticleSystemTest, RelativeDirectionFollowsTheEmittersMovement)
{
    SParticleSystemInfo info = StillInfo(1);
    info.bRelative = true;
    info.fSpeedMin = info.fSpeedMax = 50.0f;
    CParticleSystem system(info);
    system.FireAt(0.0f, 0.0f);
    // No update runs between the two calls, so the system still has (0, 0) as the place it came
    // from and can derive a heading.
    system.MoveTo(100.0f, 0.0f);

    system.Update(1.0f);

    // Direction 0 taken against a move to the right points back along the way it came.
    ASSERT_EQ(system.GetParticlesAlive(), 1);
    EXPECT_NEAR(system.GetParticle(0).vecVelocity.x, -50.0f, 1e-3f);
    EXPECT_NEAR(system.GetParticle(0).vecVelocity.y, 0.0f, 1e-3f);
}

// One particle is born, then the emitter is moved away and a single step of 1 s is checked,
// halfway through a life of 2 s.
TEST_F(ParticleSystemTest, ParticlesAccelerateAndInterpolateTowardsTheirEndValues)
{
    SParticleSystemInfo info = StillInfo(1);
    info.fParticleLifeMin = info.fParticleLifeMax = 2.0f;
    info.fGravityMin = info.fGravityMax = 5.0f;
    info.fRadialAccelMin = info.fRadialAccelMax = 10.0f;
    info.fTangentialAccelMin = info.fTangentialAccelMax = 20.0f;
    info.fSizeEnd = 3.0f;
    info.fSpinStart = 1.0f;
    info.fSpinEnd = 0.0f;
    info.colColorEnd.Set(0.0f, 1.0f, 0.5f, 0.0f);
    CParticleSystem system(info);
    system.FireAt(0.0f, 0.0f);
    system.Update(1.0f);
    // Keeps the second update from adding a particle, so index 0 is the only one.
    system.Stop();
    const CVector born = system.GetParticle(0).vecLocation;
    // Far to the left, so the particle sees the emitter straight along x.
    system.MoveTo(-1000.0f, 0.0f);

    system.Update(1.0f);

    const SParticle& p = system.GetParticle(0);
    // Loose enough for the approximate normalisation and the birth jitter.
    EXPECT_NEAR(p.vecVelocity.x, 10.0f, 0.1f);
    // The particle lies to the right of the emitter, so the radial 10 acts along +x and the
    // tangential 20 along +y, where gravity adds 5. The location moves by the full 10 and 25
    // because the new velocity is applied in the same step.
    EXPECT_NEAR(p.vecVelocity.y, 25.0f, 0.1f);
    EXPECT_NEAR(p.vecLocation.x, born.x + 10.0f, 0.1f);
    EXPECT_NEAR(p.vecLocation.y, born.y + 25.0f, 0.1f);
    // Halfway through life the values are midway: size 1 to 3 gives 2, spin 1 to 0 gives 0.5, and
    // blue 1 to 0.5 gives 0.75.
    EXPECT_FLOAT_EQ(p.fSize, 2.0f);
    EXPECT_FLOAT_EQ(p.fSpin, 0.5f);
    EXPECT_EQ(p.colColor, QLMFramework::CColor(0.5f, 1.0f, 0.75f, 0.5f));
}

TEST_F(ParticleSystemTest, BoundingBoxTracksTheLiveParticlesAndScalesWithoutTheOffset)
{
    SParticleSystemInfo info = StillInfo(100);
    info.fSpeedMin = info.fSpeedMax = 100.0f; // direction 0: straight up
    CParticleSystem system(info);
    system.TrackBoundingBox(true);
    system.FireAt(50.0f, 0.0f);
    system.Update(0.1f);
    system.Stop();
    ASSERT_EQ(system.GetParticlesAlive(), 10);

    system.Update(1.0f);

    CRect box;
    system.GetBoundingBox(&box);
    EXPECT_FALSE(box.bClean);
    // The start values lie outside any reachable position, so the first particle replaces all
    // four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < system.GetParticlesAlive(); ++i)
    {
        const CVector& at = system.GetParticle(i).vecLocation;
        minX = std::fmin(minX, at.x);
        maxX = std::fmax(maxX, at.x);
        minY = std::fmin(minY, at.y);
        maxY = std::fmax(maxY, at.y);
    }
    // Exact comparison works because the box is built from the very same location values.
    EXPECT_EQ(box.x1, minX);
    EXPECT_EQ(box.x2, maxX);
    EXPECT_EQ(box.y1, minY);
    EXPECT_EQ(box.y2, maxY);
    // Rebuilt every update: the birth spot around y 0 is no longer inside.
    EXPECT_LT(box.y2, -90.0f);

    system.SetScale(2.0f);
    system.Transpose(30.0f, 40.0f);
    CRect scaled;
    system.GetBoundingBox(&scaled);
    // Only the scale enters the box; with the offset included the edge would be 30 further right.
    EXPECT_EQ(scaled.x1, 2.0f * minX);
    EXPECT_EQ(scaled.y2, 2.0f * maxY);

    system.Stop(true);
    system.GetBoundingBox(&box);
    EXPECT_TRUE(box.bClean);
}

// Ten particles are alive here, yet the box stays empty because tracking was not switched on.
TEST_F(ParticleSystemTest, UntrackedBoundingBoxStaysEmpty)
{
    CParticleSystem system(StillInfo(100));
    system.Fire();
    system.Update(0.1f);

    CRect box;
    system.GetBoundingBox(&box);
    EXPECT_TRUE(box.bClean);
}

TEST_F(ParticleSystemTest, FireStartsEitherFiringStateAndTheLifetimeStopsEmission)
{
    struct SCase
    {
        float lifetime;
        float ageAfterFire;
        float ageAfterHalfSecond;
    };
    // Rows hold lifetime, age after Fire, and age after 0.5 s. Endless firing stays at -1, a
    // lifetime of 1 counts up from 0, and a lifetime of 0.5 is used up by exactly this step and
    // falls back to -2. The step has an exact binary value, so plain equality holds.
    const SCase cases[] = {{-1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, 0.5f}, {0.5f, 0.0f, -2.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.lifetime);
        SParticleSystemInfo info = StillInfo(10);
        info.fLifetime = c.lifetime;
        CParticleSystem system(info);
        EXPECT_EQ(system.GetAge(), -2.0f);
        system.Fire();
        EXPECT_EQ(system.GetAge(), c.ageAfterFire);
        system.Update(0.5f);
        EXPECT_EQ(system.GetAge(), c.ageAfterHalfSecond);
    }
}

TEST_F(ParticleSystemTest, AfterItsLifetimeTheEmitterStopsAndParticlesLiveOut)
{
    SParticleSystemInfo info = StillInfo(10);
    info.fLifetime = 1.0f;
    info.fParticleLifeMin = info.fParticleLifeMax = 5.0f;
    CParticleSystem system(info);
    system.Fire();

    // 2.5 per update: 2, then 3 with the residue, 2, and none once the second of firing is over.
    EXPECT_EQ(BirthsPerUpdate(system, 0.25f, 6), (std::vector<int>{2, 3, 2, 0, 0, 0}));
    EXPECT_EQ(system.GetAge(), -2.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 7);

    // The youngest particles were born in the third update and are 0.75 s old; five more seconds
    // take even them past their life of 5.
    system.Update(5.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, StopKeepsParticlesUnlessKilled)
{
    CParticleSystem system(StillInfo(100));
    system.Fire();
    system.Update(0.1f);
    ASSERT_EQ(system.GetParticlesAlive(), 10);

    system.Stop();
    system.Update(0.1f);
    EXPECT_EQ(system.GetAge(), -2.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 10);

    system.Stop(true);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
    EXPECT_TRUE(RenderQuads(system).empty());
}

TEST_F(ParticleSystemTest, FireAtStartsOnlyAroundTheNewSpotWhileMoveToLeavesATrail)
{
    struct SCase
    {
        bool fireAt;
        bool trail;
    };
    for (const SCase c : {SCase{true, false}, SCase{false, true}})
    {
        SCOPED_TRACE(c.fireAt ? "FireAt" : "MoveTo");
        CParticleSystem system(StillInfo(1000));
        system.FireAt(0.0f, 0.0f);
        system.Update(0.1f);
        // Nobody dies in this run, so newborns are appended and occupy the indices from this count
        // upwards.
        const int before = system.GetParticlesAlive();
        if (c.fireAt)
            system.FireAt(1000.0f, 500.0f);
        else
            system.MoveTo(1000.0f, 500.0f);

        system.Update(0.1f);

        bool anyFar = false;
        for (int i = before; i < system.GetParticlesAlive(); ++i)
        {
            const CVector& at = system.GetParticle(i).vecLocation;
            // Birth jitter reaches at most 2 in each axis, so anything further away must have been
            // placed along the path from the old position.
            anyFar = anyFar || std::fabs(at.x - 1000.0f) > 2.0f || std::fabs(at.y - 500.0f) > 2.0f;
        }
        EXPECT_EQ(anyFar, c.trail);
        float x = 0.0f, y = 0.0f;
        system.GetPosition(&x, &y);
        EXPECT_EQ(x, 1000.0f);
        EXPECT_EQ(y, 500.0f);
    }
}

TEST_F(ParticleSystemTest, MoveToWithParticlesShiftsThemAndTheEmittersPath)
{
    CParticleSystem system(StillInfo(100));
    system.FireAt(10.0f, 10.0f);
    system.Update(0.1f);
    const int before = system.GetParticlesAlive();
    std::vector<CVector> old;
    for (int i = 0; i < before; ++i)
        old.push_back(system.GetParticle(i).vecLocation);

    // The emitter goes from (10, 10) to (40, -10), so each live particle must shift by +30 and
    // -20.
    system.MoveTo(40.0f, -10.0f, true);

    for (int i = 0; i < before; ++i)
    {
        EXPECT_FLOAT_EQ(system.GetParticle(i).vecLocation.x, old[static_cast<std::size_t>(i)].x + 30.0f);
        EXPECT_FLOAT_EQ(system.GetParticle(i).vecLocation.y, old[static_cast<std::size_t>(i)].y - 20.0f);
    }
    // The path moved along too, so new births leave no trail.
    system.Update(0.1f);
    for (int i = before; i < system.GetParticlesAlive(); ++i)
    {
        EXPECT_NEAR(system.GetParticle(i).vecLocation.x, 40.0f, 2.0f);
        EXPECT_NEAR(system.GetParticle(i).vecLocation.y, -10.0f, 2.0f);
    }
}

TEST_F(ParticleSystemTest, RenderColoursEachParticleAndRestoresTheSpriteColour)
{
    // 2.5 and 64.5 sit exactly between two integers: they round to the even one.
    const float g = 2.5f / 255.0f;
    const float a = 64.5f / 255.0f;
    struct SCase
    {
        const char* name;
        QLMFramework::CColor colour;
        std::uint32_t spriteColour;
        std::uint32_t drawn;
    };
    // Alpha 64.5 rounds to 64 = 0x40 and green 2.5 to 2, which gives 0x40FF0200. In the second row
    // the sprite's 0x123456 is kept and only its alpha 0x80 is replaced by the particle's 0x40.
    const SCase cases[] = {
        {"particle colour", {1.0f, g, 0.0f, a}, 0xFFFFFFFF, 0x40FF0200},
        {"negative red keeps the sprite colour", {-1.0f, g, 0.0f, a}, 0x80123456, 0x40123456},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SParticleSystemInfo info = StillInfo(20);
        info.sprite = &m_Sprite;
        // Equal start and end colours keep the second update from changing the value under test.
        info.colColorStart = info.colColorEnd = c.colour;
        CParticleSystem system(info);
        system.Fire();
        system.Update(0.1f);
        system.Update(0.1f);
        m_Sprite.SetColor(c.spriteColour);

        const std::vector<SQuad> quads = RenderQuads(system);

        ASSERT_EQ(quads.size(), 4u);
        for (const SQuad& q : quads)
            for (const SVertex& v : q.v)
                EXPECT_EQ(v.col, c.drawn);
        // Render recolours the shared sprite while drawing, so each corner is checked for having
        // its own colour back.
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(m_Sprite.GetColor(corner), c.spriteColour);
    }
}

TEST_F(ParticleSystemTest, RenderPlacesScaledSpunParticlesAtTheOffset)
{
    CSprite sprite(0, 0.0f, 0.0f, 10.0f, 10.0f);
    sprite.SetHotSpot(5.0f, 5.0f);
    SParticleSystemInfo info = StillInfo(1);
    info.sprite = &sprite;
    // Size 0.5 and the system scale of 2 cancel out, so the 10 pixel sprite is drawn at its
    // natural size with corners 5 from its centre.
    info.fSizeStart = info.fSizeEnd = 0.5f;
    info.fSpinStart = info.fSpinEnd = PI;
    CParticleSystem system(info);
    system.FireAt(100.0f, 50.0f);
    system.Update(1.0f);
    system.Stop();
    system.Update(0.5f); // age 0.5: turned by a quarter
    system.SetScale(2.0f);
    system.Transpose(10.0f, 20.0f);

    const std::vector<SQuad> quads = RenderQuads(system);

    ASSERT_EQ(quads.size(), 1u);
    const CVector at = system.GetParticle(0).vecLocation;
    // The location is scaled first and the offset added afterwards, so the offset itself is not
    // doubled.
    const float cx = at.x * 2.0f + 10.0f, cy = at.y * 2.0f + 20.0f;
    // Drawn 10 pixels wide about the hot spot; a quarter turn clockwise takes the top-left
    // corner to the top-right.
    const float expected[4][2] = {{5, -5}, {5, 5}, {-5, 5}, {-5, -5}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(quads[0].v[i].x, cx + expected[i][0], 1e-3f) << "corner " << i;
        EXPECT_NEAR(quads[0].v[i].y, cy + expected[i][1], 1e-3f) << "corner " << i;
    }
}

// Rendering twice shows that the missing sprite is reported once per system and not once per
// frame.
TEST_F(ParticleSystemTest, SystemWithoutSpriteSkipsDrawingAndLogsOnce)
{
    CParticleSystem system(StillInfo(100));
    system.Fire();
    system.Update(0.1f);
    ASSERT_EQ(system.GetParticlesAlive(), 10);

    EXPECT_TRUE(RenderQuads(system).empty());
    EXPECT_TRUE(RenderQuads(system).empty());

    EXPECT_EQ(CountOccurrences(Log(), "no sprite"), 1);
}

TEST_F(ParticleSystemTest, CopyIsExactAndIndependent)
{
    SParticleSystemInfo info = StillInfo(100);
    info.sprite = &m_Sprite;
    CParticleSystem original(info);
    original.FireAt(5.0f, 6.0f);
    original.SetScale(3.0f);
    original.Update(0.1f);
    // Taken after the original exists, so the difference of one below belongs to the copy alone.
    const int refs = m_pCore->GetRefCount();

    CParticleSystem copy(original);

    EXPECT_EQ(m_pCore->GetRefCount(), refs + 1);
    EXPECT_EQ(copy.info.sprite, &m_Sprite);
    EXPECT_EQ(copy.GetAge(), -1.0f);
    EXPECT_EQ(copy.GetScale(), 3.0f);
    ASSERT_EQ(copy.GetParticlesAlive(), original.GetParticlesAlive());
    for (int i = 0; i < copy.GetParticlesAlive(); ++i)
        EXPECT_EQ(copy.GetParticle(i).vecLocation, original.GetParticle(i).vecLocation);

    // Killing the copy's particles must not touch the original, so the two cannot share particle
    // storage.
    copy.Stop(true);
    EXPECT_EQ(original.GetParticlesAlive(), 10);

    // Starts without particles or emission, so the ten found afterwards can come only from the
    // assignment.
    CParticleSystem assigned(StillInfo(0));
    assigned = original;
    EXPECT_EQ(assigned.GetParticlesAlive(), 10);
    EXPECT_EQ(assigned.GetParticle(9).vecLocation, original.GetParticle(9).vecLocation);
}

TEST_F(ParticleSystemTest, ParticleIndexOutsideTheLiveOnesGivesZeros)
{
    CParticleSystem system(StillInfo(100));
    system.FireAt(30.0f, 30.0f);
    system.Update(0.1f);

    // Ten particles are alive, so 10 is the first index past them and 500 the first past the
    // capacity. They were born near (30, 30), so a zero location cannot be mistaken for a live
    // particle.
    for (int index : {-1, 10, 500})
        EXPECT_EQ(system.GetParticle(index).vecLocation, CVector()) << index;
}

} // namespace
