/*
 * Pins the byte layout of a particle record from both sides. One set of settings goes through
 * MakeParticleRecord and its bytes are compared at fixed offsets; the same settings are then
 * written to a temporary file and read back by the game's CParticleSystem. A writer and a reader
 * that drifted apart would fail one of the two, even if each were consistent in itself.
 */
#include "artgen/ParticleRecord.h"

#include "kit/ParticleSystem.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

// Apart from the two angles, the reals are sums of a few powers of two, so narrowing them from
// double to float loses nothing and the tests can compare exactly.
SParticleSettings Distinct()
{
    SParticleSettings s;
    // Four different bytes, so a swapped byte order cannot go unnoticed.
    s.nEmission = 0x01020304;
    s.fLifetime = 1.0;
    s.Life = {0.5, 2.0};
    s.fDirection = 90.0;
    s.fSpread = 180.0;
    s.bRelative = true;
    s.Speed = {-2.0, 4.0};
    s.Gravity = {8.0, 16.0};
    s.Radial = {-1.0, 1.0};
    s.Tangential = {0.25, 0.75};
    s.Size = {1.5, 3.0, 0.5};
    s.Spin = {-4.0, 4.0, 1.0};
    s.ColourStart = {1.0, 0.5, 0.25, 1.0};
    // Blue lies above 1 on purpose of range: both tests expect 2.0 back, so colours must not be
    // clamped on the way.
    s.ColourEnd = {0.0, 0.125, 2.0, 0.0};
    s.fColourVar = 0.75;
    s.fAlphaVar = 0.0625;
    return s;
}

TEST(ParticleRecordTest, FieldsSitAtTheirOffsetsLittleEndian)
{
    const ParticleRecord r = MakeParticleRecord(Distinct());
    struct SBytes
    {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // Each case holds one little-endian 32-bit value: 0.5 is 0x3F000000 and so reads 00 00 00 3F.
    // Some offsets are left out, such as 68 between the start size and its variation; the end size
    // is checked by the read-back test instead.
    const SBytes cases[] = {
        {0, {0, 0, 0, 0}},               // the sprite slot
        {4, {0x04, 0x03, 0x02, 0x01}},   // emission, lowest byte first
        {8, {0x00, 0x00, 0x80, 0x3F}},   // 1.0
        {12, {0x00, 0x00, 0x00, 0x3F}},  // 0.5
        {16, {0x00, 0x00, 0x00, 0x40}},  // 2.0
        {20, {0xDB, 0x0F, 0xC9, 0x3F}},  // 90 degrees as pi / 2
        {24, {0xDB, 0x0F, 0x49, 0x40}},  // 180 degrees as pi
        {28, {0x01, 0x00, 0x00, 0x00}},  // relative, then three zero bytes
        {32, {0x00, 0x00, 0x00, 0xC0}},  // -2.0
        {36, {0x00, 0x00, 0x80, 0x40}},  // 4.0
        {40, {0x00, 0x00, 0x00, 0x41}},  // 8.0
        {44, {0x00, 0x00, 0x80, 0x41}},  // 16.0
        {48, {0x00, 0x00, 0x80, 0xBF}},  // -1.0
        {56, {0x00, 0x00, 0x80, 0x3E}},  // 0.25
        {64, {0x00, 0x00, 0xC0, 0x3F}},  // 1.5
        {72, {0x00, 0x00, 0x00, 0x3F}},  // size variation 0.5
        {76, {0x00, 0x00, 0x80, 0xC0}},  // -4.0
        {88, {0x00, 0x00, 0x80, 0x3F}},  // start red 1.0
        {92, {0x00, 0x00, 0x00, 0x3F}},  // start green 0.5
        {104, {0x00, 0x00, 0x00, 0x00}}, // end red 0
        {112, {0x00, 0x00, 0x00, 0x40}}, // end blue 2.0
        {116, {0x00, 0x00, 0x00, 0x00}}, // end alpha 0
        {120, {0x00, 0x00, 0x40, 0x3F}}, // colour variation 0.75
        {124, {0x00, 0x00, 0x80, 0x3D}}, // alpha variation 0.0625
    };
    // The sum binds tighter than the stream operator, so a failure in the last byte of the case at
    // 12 prints "offset 15".
    for (const SBytes& c : cases)
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(r[c.offset + i], c.bytes[i]) << "offset " << c.offset + i;
}

TEST(ParticleRecordTest, ForeverIsMinusOne)
{
    SParticleSettings s;
    // As a float -1 is 0xBF800000, which puts the sign byte 0xBF last, at offset 11.
    s.fLifetime = -1.0;
    const ParticleRecord r = MakeParticleRecord(s);
    EXPECT_EQ(r[8], 0x00);
    EXPECT_EQ(r[9], 0x00);
    EXPECT_EQ(r[10], 0x80);
    EXPECT_EQ(r[11], 0xBF);
}

TEST(ParticleRecordTest, TheGamesParticleSystemReadsTheRecordBack)
{
    QLMTest::CTempFolder folder;
    auto* core = new QLMPlatform::CHeadlessCore();
    const ParticleRecord r = MakeParticleRecord(Distinct());
    const std::string path = folder.Path() + "distinct.psi";
    // Binary mode matters: a text stream on Windows would widen each 0x0A byte to two and shift
    // the fields after it.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(r.data(), 1, r.size(), out);
    // Closing flushes the buffer, so the whole record is on disk before the particle system opens
    // the file.
    std::fclose(out);
    {
        // The inner block destroys the particle system before the core is released.
        QLMFramework::CParticleSystem system(path, nullptr);
        const QLMFramework::SParticleSystemInfo& info = system.info;
        EXPECT_EQ(info.nEmission, 0x01020304);
        EXPECT_EQ(info.fLifetime, 1.0f);
        EXPECT_EQ(info.fParticleLifeMin, 0.5f);
        EXPECT_EQ(info.fParticleLifeMax, 2.0f);
        // Pi / 2 has no exact float, so the angles are compared within a few units in the last
        // place.
        EXPECT_FLOAT_EQ(info.fDirection, 1.5707964f);
        EXPECT_FLOAT_EQ(info.fSpread, 3.1415927f);
        EXPECT_TRUE(info.bRelative);
        EXPECT_EQ(info.fSpeedMin, -2.0f);
        EXPECT_EQ(info.fSpeedMax, 4.0f);
        EXPECT_EQ(info.fGravityMax, 16.0f);
        EXPECT_EQ(info.fRadialAccelMin, -1.0f);
        EXPECT_EQ(info.fTangentialAccelMax, 0.75f);
        EXPECT_EQ(info.fSizeStart, 1.5f);
        EXPECT_EQ(info.fSizeEnd, 3.0f);
        EXPECT_EQ(info.fSizeVar, 0.5f);
        EXPECT_EQ(info.fSpinStart, -4.0f);
        EXPECT_EQ(info.fSpinVar, 1.0f);
        EXPECT_EQ(info.colColorStart, QLMFramework::CColor(1.0f, 0.5f, 0.25f, 1.0f));
        EXPECT_EQ(info.colColorEnd, QLMFramework::CColor(0.0f, 0.125f, 2.0f, 0.0f));
        EXPECT_EQ(info.fColorVar, 0.75f);
        EXPECT_EQ(info.fAlphaVar, 0.0625f);
    }
    core->Release();
}

} // namespace
