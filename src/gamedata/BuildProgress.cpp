/*
 * Keeps the account of one construction, from its costs to its completion, and stores it as XML.
 * InitFromPrototype copies the costs and limits of a prototype, AddProgress then raises the work
 * done until IsComplete reports true. The prototype itself is not held: only its id is, and the
 * totals that include the following stage look it up again in the game data at every call. Saving
 * and loading meet through the child names, which have to match on both sides.
 */
#include "gamedata/BuildProgress.h"

#include "framework/util/Conversions.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/RecordXml.h"
#include "gamedata/UniqueObject.h"

#include <tinyxml.h>

#include <algorithm>

namespace QLMFramework
{

namespace
{

// The prototype of the stage after the one the record builds; none when there is no such stage.
const SUniqueObject* FindNextStage(std::int32_t id, SBuildProgress::NextStageRule nextStage)
{
    // A plain function pointer, so it may be null and has to be tested before the call.
    if (!nextStage)
        return nullptr;
    const GameDataManager& data = GetGameDataManager();
    const SUniqueObject* current = data.GetPrototypeById(id);
    if (!current)
        return nullptr;
    // The record stores an id, but the rule works on kinds, hence the step through the current
    // prototype and the second lookup by kind.
    const std::int32_t next = nextStage(current->m_nKind);
    // A prototype whose kind name was not known reads NONE too; it is nobody's next stage.
    return next == NONE ? nullptr : data.GetPrototypeByKind(next);
}

// The value is written only when there is text, so a failed read leaves the old one. Whatever text
// is there counts as read; its form is not checked here.
bool ReadRequiredFloat(const TiXmlElement& element, const char* name, float& value)
{
    const char* text = FindChildText(element, name);
    if (!text)
        return false;
    value = StringToFloat(text);
    return true;
}

bool ReadRequiredInt(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    const char* text = FindChildText(element, name);
    if (!text)
        return false;
    value = StringToInt(text);
    return true;
}

} // namespace

void SBuildProgress::InitFromPrototype(const SUniqueObject& prototype)
{
    Building = 0.0f;
    MaxBuilding = prototype.m_fMaxBuild;
    // Costs are whole numbers in the prototype and floats here, where they stand beside fractional
    // shares.
    MaxWood = static_cast<float>(prototype.m_BuildCost.GetWood());
    MaxStones = static_cast<float>(prototype.m_BuildCost.GetStones());
    MaxSkines = static_cast<float>(prototype.m_BuildCost.GetSkins());
    id = prototype.m_nId;
    CurrState = prototype.m_nCurrStateBuild;
    MaxState = prototype.m_nMaxStateBuild;
    Wood = Stones = Skines = 0.0f;
    WoodTimer = StonesTimer = SkinesTimer = 0;
}

// The cap stores MaxBuilding itself: with 9.75 of 10 done, work of 0.5 gives 10.25 and is stored
// as 10.
void SBuildProgress::AddProgress(float work)
{
    Building = std::min(Building + work, MaxBuilding);
}

bool SBuildProgress::IsComplete() const
{
    // Exact equality works because AddProgress ends on the very value of MaxBuilding; a cap that
    // only came close would never complete. A default record, 0 of 0, counts as complete.
    return Building == MaxBuilding;
}

// With MaxWood 20 and a following stage that costs 15 the result is 35.
float SBuildProgress::GetWoodIncludingNextStage(NextStageRule nextStage) const
{
    const SUniqueObject* next = FindNextStage(id, nextStage);
    return next ? MaxWood + static_cast<float>(next->m_BuildCost.GetWood()) : Wood;
}

float SBuildProgress::GetStonesIncludingNextStage(NextStageRule nextStage) const
{
    const SUniqueObject* next = FindNextStage(id, nextStage);
    return next ? MaxStones + static_cast<float>(next->m_BuildCost.GetStones()) : Stones;
}

float SBuildProgress::GetSkinsIncludingNextStage(NextStageRule nextStage) const
{
    const SUniqueObject* next = FindNextStage(id, nextStage);
    return next ? MaxSkines + static_cast<float>(next->m_BuildCost.GetSkins()) : Skines;
}

void SBuildProgress::SaveToXml(TiXmlElement& element) const
{
    AppendTextChild(element, "MaxWood", FloatToString(MaxWood));
    AppendTextChild(element, "MaxStones", FloatToString(MaxStones));
    AppendTextChild(element, "MaxSkines", FloatToString(MaxSkines));
    AppendTextChild(element, "Building", FloatToString(Building));
    AppendTextChild(element, "MaxBuilding", FloatToString(MaxBuilding));
    AppendTextChild(element, "id", IntToString(id));
    AppendTextChild(element, "Wood", FloatToString(Wood));
    AppendTextChild(element, "Stones", FloatToString(Stones));
    AppendTextChild(element, "Skines", FloatToString(Skines));
    AppendTextChild(element, "WoodTimer", IntToString(WoodTimer));
    AppendTextChild(element, "StonesTimer", IntToString(StonesTimer));
    AppendTextChild(element, "SkinesTimer", IntToString(SkinesTimer));
    AppendTextChild(element, "CurrState", IntToString(CurrState));
    AppendTextChild(element, "MaxState", IntToString(MaxState));
}

bool SBuildProgress::LoadFromXml(const TiXmlElement& element)
{
    // The chain stops at the first failure, so after false the record may mix new and old values.
    const bool costsRead = ReadRequiredFloat(element, "MaxWood", MaxWood) &&
                           ReadRequiredFloat(element, "MaxStones", MaxStones) &&
                           ReadRequiredFloat(element, "MaxSkines", MaxSkines) &&
                           ReadRequiredFloat(element, "Building", Building) &&
                           ReadRequiredFloat(element, "MaxBuilding", MaxBuilding) &&
                           ReadRequiredInt(element, "id", id) && ReadRequiredFloat(element, "Wood", Wood) &&
                           ReadRequiredFloat(element, "Stones", Stones) &&
                           ReadRequiredFloat(element, "Skines", Skines);
    if (!costsRead)
        return false;
    ReadIntChild(element, "WoodTimer", WoodTimer);
    ReadIntChild(element, "StonesTimer", StonesTimer);
    ReadIntChild(element, "SkinesTimer", SkinesTimer);
    // CurrState is already replaced when MaxState turns out to be missing.
    return ReadRequiredInt(element, "CurrState", CurrState) && ReadRequiredInt(element, "MaxState", MaxState);
}

} // namespace QLMFramework
