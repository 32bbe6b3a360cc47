#include "tribe/StructProfession.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "objects/Object.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

namespace QLMFramework
{

namespace
{

const char* const kProfessionElement = "proffesion";
const char* const kGatherElement = "Gather";
constexpr float kExperiencePerSecond = 0.001f;

// The skills in the order the document writes them.
struct SSkill
{
    const char* attribute;
    float StructProfession::*value;
    void (StructProfession::*set)(float);
};

const SSkill kSkills[] = {
    {"Lumberer", &StructProfession::m_fLumberer, &StructProfession::SetLumberer},
    {"Builder", &StructProfession::m_fBuilder, &StructProfession::SetBuilder},
    {"Gatherer", &StructProfession::m_fGatherer, &StructProfession::SetGatherer},
    {"Fisherman", &StructProfession::m_fFisherman, &StructProfession::SetFisherman},
    {"Getter", &StructProfession::m_fGetter, &StructProfession::SetGetter},
};

// Reads a number that no island holds below 0; false when the attribute has none.
bool ReadNonNegative(const TiXmlElement& element, const char* name, float& value)
{
    float read = 0.0f;
    if (!ReadDocumentFloat(element, name, read) || read < 0.0f)
        return false;
    value = read;
    return true;
}

} // namespace

void StructProfession::AddExperience(std::int32_t state, float dt)
{
    const float gain = dt * kExperiencePerSecond;
    switch (state)
    {
    case CHOP_STATE:
        SetLumberer(m_fLumberer + gain);
        return;
    case GATHER_FRUITS_BANANAS:
    case GATHER_FRUITS_COCO:
    case PLANT_COLLECT_STATE:
        SetGatherer(m_fGatherer + gain);
        return;
    case QUARRY_STONE:
        SetGetter(m_fGetter + gain);
        return;
    case BUILD_STATE:
        SetBuilder(m_fBuilder + gain);
        return;
    case FISH_STATE:
        SetFisherman(m_fFisherman + gain);
        return;
    default:
        return;
    }
}

void StructProfession::SaveToXml(TiXmlElement& element) const
{
    TiXmlElement* profession = element.InsertEndChild(TiXmlElement(kProfessionElement))->ToElement();
    for (const SSkill& skill : kSkills)
        profession->SetAttribute(skill.attribute, FloatToString(this->*skill.value));
    profession->SetAttribute("Shaman", BoolToString(m_bShaman));
}

bool StructProfession::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* profession = element.FirstChildElement(kProfessionElement);
    if (!profession)
        return true;
    for (const SSkill& skill : kSkills)
    {
        if (!profession->Attribute(skill.attribute))
            continue;
        float value = 0.0f;
        if (!ReadNonNegative(*profession, skill.attribute, value))
            return false;
        (this->*skill.set)(value);
    }
    if (const char* shaman = profession->Attribute("Shaman"))
        m_bShaman = StringToInt(shaman) != 0;
    return true;
}

std::int32_t StructGather::GetResourceKind() const
{
    switch (m_nGatherState)
    {
    case GATHER_FRUITS_BANANAS:
        return LOAD_BANANAS;
    case GATHER_FRUITS_COCO:
        return LOAD_COCONUTS;
    case CHOP_STATE:
        return LOAD_WOOD;
    case QUARRY_STONE:
        return LOAD_STONE;
    case FISH_STATE:
        return LOAD_FISH;
    case CARRY_BAKE_STATE:
        return LOAD_BREAD;
    case PLANT_COLLECT_STATE:
        return LOAD_MAIZE;
    case CURTSEY_GRASS:
        return LOAD_GRASS;
    case CURTSEY_SKINS:
        return LOAD_SKINS;
    case CURTSEY_PRECIOUS_STONE:
        return LOAD_PRECIOUS_STONE;
    case CURTSEY_EGGS:
        return LOAD_EGGS;
    case CARRY_MEAL_STATE:
        return LOAD_MEAL;
    default:
        return LOAD_NOTHING;
    }
}

void StructGather::GetDepotKinds(std::vector<std::int32_t>& kinds) const
{
    switch (m_nGatherState)
    {
    case CURTSEY_GRASS:
        kinds = {CAMP};
        return;
    case CURTSEY_SKINS:
        kinds = {HUT_DEPOT_WOOD_BASIS_1, HUT_DEPOT_WOOD_BASIS_2, HUT_DEPOT_WOOD};
        return;
    case CURTSEY_EGGS:
        kinds = {HUT_DEPOT_EAT_BASIS_1, HUT_DEPOT_EAT_BASIS_2, HUT_DEPOT_EAT};
        return;
    default:
        kinds = {HUT_SHAMAN};
        return;
    }
}

void StructGather::SaveToXml(TiXmlElement& element) const
{
    TiXmlElement* gather = element.InsertEndChild(TiXmlElement(kGatherElement))->ToElement();
    gather->SetAttribute("State", GetGameDataManager().GetHumanStateName(m_nGatherState));
    gather->SetAttribute("Value", FloatToString(m_fLoad));
}

bool StructGather::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* gather = element.FirstChildElement(kGatherElement);
    if (!gather)
        return true;
    if (gather->Attribute("Value") && !ReadNonNegative(*gather, "Value", m_fLoad))
        return false;
    if (const char* state = gather->Attribute("State"))
        m_nGatherState = GetGameDataManager().GetHumanStateByName(state);
    return true;
}

} // namespace QLMFramework
