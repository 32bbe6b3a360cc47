#pragma once

#include "gamedata/Enums.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace QLMFramework
{

struct SHumanCommand;

// Hunger, thirst, vivacity and tiredness, each from 0 (exhausted) to 7 (satisfied), and the food a
// person craves. Below 2 a need is critical and limits the commands the person takes.
struct StructNeeds
{
    static constexpr float kFull = 7.0f;
    static constexpr float kCritical = 2.0f;
    // Seconds between two checks of whether a need asks for a command.
    static constexpr float kCheckPeriod = 5.0f;

    virtual ~StructNeeds() = default;

    // Each stores the value clamped to 0..7.
    void SetHunger(float value);
    void SetThirst(float value);
    void SetVivacity(float value);
    void SetTiredness(float value);
    void Fill();
    // The four needs as one fraction of full: 0 exhausted, 1 satisfied.
    float GetAverage() const;

    // The needs run down, faster while a work command is queued. The need being served does not
    // fall; hunger and tiredness wait for the first dwelling. The check countdown runs only while
    // no need is served.
    void Decay(float dt, std::int32_t workState, std::int32_t needState, bool hutBuilt);
    // The first critical need, in the order hunger, thirst, vivacity, tiredness, decides which
    // commands pass; the idea says what the person thinks of it (empty for none).
    virtual bool AcceptsCommand(const SHumanCommand& command, std::string& idea) const;

    // Without a craving, one of the foods the stock marks as wanted, at random; none stays none.
    void PickWantEat();
    // The craving's idea, picking one first.
    std::string GetWantEatIdea();
    // The idea of the craved food being out.
    std::string GetNoEatIdea() const;

    // Appends "needs".
    void SaveToXml(TiXmlElement& element) const;
    // Reads the first "needs" child; a missing attribute keeps its value, a number no island could
    // hold fails the load.
    bool LoadFromXml(const TiXmlElement& element);

    std::int32_t m_nWantEat = WANT_EAT_NONE;
    float m_fHunger = kFull;
    float m_fThirst = kFull;
    float m_fVivacity = kFull;
    float m_fTiredness = kFull;
    // Not saved.
    float m_fCheckTime = kCheckPeriod;
};

} // namespace QLMFramework
