/*
 * Lays particle settings out at fixed byte offsets in a 128-byte record. The helpers for ranges,
 * ramps and colours go through PutFloat, which hands its bits to PutU32. None of them checks its
 * offset, so the list in MakeParticleRecord alone keeps fields from overlapping or running past
 * the end.
 */
#include "artgen/ParticleRecord.h"

#include <bit>
#include <numbers>

namespace QLMArtGen
{

namespace
{

// Byte by byte, so the file is the same whatever the byte order of the machine that builds it.
void PutU32(ParticleRecord& record, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutFloat(ParticleRecord& record, std::size_t offset, double value)
{
    // Narrowed to single precision first, then the bits are taken unchanged: 1.0 is 0x3F800000 and
    // is stored as 00 00 80 3F.
    PutU32(record, offset, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

void PutRange(ParticleRecord& record, std::size_t offset, const SRange& range)
{
    PutFloat(record, offset, range.fMin);
    PutFloat(record, offset + 4, range.fMax);
}

void PutRamp(ParticleRecord& record, std::size_t offset, const SRamp& ramp)
{
    PutFloat(record, offset, ramp.fStart);
    PutFloat(record, offset + 4, ramp.fEnd);
    PutFloat(record, offset + 8, ramp.fVar);
}

void PutColour(ParticleRecord& record, std::size_t offset, const SColour& colour)
{
    PutFloat(record, offset, colour.r);
    PutFloat(record, offset + 4, colour.g);
    PutFloat(record, offset + 8, colour.b);
    PutFloat(record, offset + 12, colour.a);
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

ParticleRecord MakeParticleRecord(const SParticleSettings& s)
{
    // The braces zero the whole array, which the bytes not written below rely on. Each offset is
    // the previous one plus the field's width: Size takes three floats from 64, so Spin starts at
    // 76.
    ParticleRecord record{};
    PutU32(record, 4, static_cast<std::uint32_t>(s.nEmission));
    PutFloat(record, 8, s.fLifetime);
    PutRange(record, 12, s.Life);
    PutFloat(record, 20, Radians(s.fDirection));
    PutFloat(record, 24, Radians(s.fSpread));
    record[28] = s.bRelative ? 1 : 0;
    PutRange(record, 32, s.Speed);
    PutRange(record, 40, s.Gravity);
    PutRange(record, 48, s.Radial);
    PutRange(record, 56, s.Tangential);
    PutRamp(record, 64, s.Size);
    PutRamp(record, 76, s.Spin);
    PutColour(record, 88, s.ColourStart);
    PutColour(record, 104, s.ColourEnd);
    PutFloat(record, 120, s.fColourVar);
    PutFloat(record, 124, s.fAlphaVar);
    return record;
}

} // namespace QLMArtGen
