/*
 * Builds queued commands, runs their retry timer and carries their lasting fields through XML
 * attributes. Each newly built command draws a serial from one process-wide counter, while a copy
 * keeps the serial of its source.
 */
#include "gamedata/HumanCommand.h"

#include "framework/util/Conversions.h"

#include <tinyxml.h>

#include <atomic>

namespace QLMFramework
{

namespace
{

void ReadInt(const TiXmlElement& element, const char* name, std::int32_t& value, std::int32_t fallback)
{
    const char* text = element.Attribute(name);
    value = text ? StringToInt(text) : fallback;
}

void ReadFloat(const TiXmlElement& element, const char* name, float& value, float fallback)
{
    const char* text = element.Attribute(name);
    value = text ? StringToFloat(text) : fallback;
}

} // namespace

SHumanCommand::SHumanCommand(std::int32_t queueState, std::int32_t action, const CVector& target)
    : humanState(action), pos(target), state(queueState)
{
}

// The target point stays at its default of (-1, -1), since this command names a person and not a
// place.
SHumanCommand::SHumanCommand(std::int32_t queueState, std::int32_t action,
                             std::optional<std::int32_t> partner)
    : humanState(action), state(queueState), partnerId(partner)
{
}

std::uint64_t SHumanCommand::NextSerial()
{
    static std::atomic<std::uint64_t> s_nNext{0};
    // Incrementing first makes 1 the first serial, and the atomic keeps two threads from drawing
    // the same one.
    return ++s_nNext;
}

void SHumanCommand::TickTimer(float dt)
{
    timer -= dt;
    // With timer 0.5 and dt 0.2, the third call passes below 0 and counts one retry. The timer
    // then rests at 0, so each further call with a positive dt counts another until SetTimer is
    // called.
    if (timer < 0.0f)
    {
        timer = 0.0f;
        ++counter;
    }
}

void SHumanCommand::SaveToXml(TiXmlElement& element) const
{
    element.SetAttribute("HumanState", IntToString(humanState).c_str());
    element.SetAttribute("pos_x", FloatToString(pos.x).c_str());
    element.SetAttribute("pos_y", FloatToString(pos.y).c_str());
    element.SetAttribute("cell_x", FloatToString(cell.x).c_str());
    element.SetAttribute("cell_y", FloatToString(cell.y).c_str());
    element.SetAttribute("State", IntToString(state).c_str());
    element.SetAttribute("approach_x", FloatToString(approach.x).c_str());
    element.SetAttribute("approach_y", FloatToString(approach.y).c_str());
}

void SHumanCommand::LoadFromXml(const TiXmlElement& element)
{
    // Taking the fallbacks from a fresh command keeps them equal to the header's initialisers; it
    // also uses up one serial.
    const SHumanCommand defaults;
    ReadInt(element, "HumanState", humanState, defaults.humanState);
    ReadFloat(element, "pos_x", pos.x, defaults.pos.x);
    ReadFloat(element, "pos_y", pos.y, defaults.pos.y);
    ReadFloat(element, "cell_x", cell.x, defaults.cell.x);
    ReadFloat(element, "cell_y", cell.y, defaults.cell.y);
    ReadInt(element, "State", state, defaults.state);
    ReadFloat(element, "approach_x", approach.x, defaults.approach.x);
    ReadFloat(element, "approach_y", approach.y, defaults.approach.y);
}

} // namespace QLMFramework
