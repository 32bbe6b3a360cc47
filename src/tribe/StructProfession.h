#pragma once

#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

// A person's five work skills and whether it is the tribe's shaman. A skill's whole part is its
// level (0 to 3), the rest the way to the next level.
struct StructProfession
{
    static constexpr float kTopSkill = 3.0f;

    // Each stores the skill, anything above 3 as 3.
    void SetLumberer(float skill) { m_fLumberer = Capped(skill); }
    void SetBuilder(float skill) { m_fBuilder = Capped(skill); }
    void SetGatherer(float skill) { m_fGatherer = Capped(skill); }
    void SetFisherman(float skill) { m_fFisherman = Capped(skill); }
    void SetGetter(float skill) { m_fGetter = Capped(skill); }
    void SetShaman(bool shaman) { m_bShaman = shaman; }

    float GetLumberer() const { return m_fLumberer; }
    float GetBuilder() const { return m_fBuilder; }
    float GetGatherer() const { return m_fGatherer; }
    float GetFisherman() const { return m_fFisherman; }
    float GetGetter() const { return m_fGetter; }
    bool IsShaman() const { return m_bShaman; }

    int GetLumbererLevel() const { return LevelOf(m_fLumberer); }
    int GetBuilderLevel() const { return LevelOf(m_fBuilder); }
    int GetGathererLevel() const { return LevelOf(m_fGatherer); }
    int GetFishermanLevel() const { return LevelOf(m_fFisherman); }
    int GetGetterLevel() const { return LevelOf(m_fGetter); }
    float GetLumbererProgress() const { return ProgressOf(m_fLumberer); }
    float GetBuilderProgress() const { return ProgressOf(m_fBuilder); }
    float GetGathererProgress() const { return ProgressOf(m_fGatherer); }
    float GetFishermanProgress() const { return ProgressOf(m_fFisherman); }
    float GetGetterProgress() const { return ProgressOf(m_fGetter); }

    static float Capped(float skill) { return std::min(skill, kTopSkill); }
    // Cut toward zero.
    static int LevelOf(float skill) { return CutToInt(skill); }
    // The skill less its floor.
    static float ProgressOf(float skill) { return skill - std::floor(skill); }

    // Every second of a work trains its skill by a thousandth; other states train nothing.
    void AddExperience(std::int32_t state, float dt);

    // Appends "proffesion".
    void SaveToXml(TiXmlElement& element) const;
    // Reads the first "proffesion" child; a missing element or attribute keeps what it had. A skill
    // that is not a number, or below 0, fails the load: no island trains one so.
    bool LoadFromXml(const TiXmlElement& element);

    float m_fLumberer = 0.0f;
    float m_fBuilder = 0.0f;
    float m_fGatherer = 0.0f;
    float m_fFisherman = 0.0f;
    float m_fGetter = 0.0f;
    bool m_bShaman = false;
};

// What the person gathers or carries, and how much of it.
struct StructGather
{
    // What a load is, in the numbering of the basket's contents and the status line's texts.
    enum : std::int32_t
    {
        LOAD_BANANAS,
        LOAD_COCONUTS,
        LOAD_WOOD,
        LOAD_STONE,
        LOAD_FISH,
        LOAD_BREAD,
        LOAD_MAIZE,
        LOAD_GRASS,
        LOAD_SKINS,
        LOAD_PRECIOUS_STONE,
        LOAD_EGGS,
        LOAD_MEAL,
        LOAD_NOTHING
    };

    // Work of another kind starts with an empty load.
    void SetState(std::int32_t state)
    {
        if (state != m_nGatherState)
            m_fLoad = 0.0f;
        m_nGatherState = state;
    }
    void Set(std::int32_t state, float load)
    {
        m_nGatherState = state;
        m_fLoad = load;
    }
    std::int32_t GetGatherState() const { return m_nGatherState; }

    std::int32_t GetResourceKind() const;
    // The buildings that take in what was picked up, in place of the list's old content.
    void GetDepotKinds(std::vector<std::int32_t>& kinds) const;

    // Appends "Gather" with the state by name.
    void SaveToXml(TiXmlElement& element) const;
    // Reads the first "Gather" child; a missing element or attribute keeps what it had, and a name
    // outside the table of states is NONE_STATE. A load that is not a number, or below 0, fails the
    // load.
    bool LoadFromXml(const TiXmlElement& element);

    float m_fLoad = 0.0f;
    std::int32_t m_nGatherState = NONE_STATE;
};

} // namespace QLMFramework
