#pragma once

#include <cstdint>

class TiXmlElement;

namespace QLMFramework
{

struct SUniqueObject;

// The construction state of a building while it is being built: the work done and needed, the
// wood, stones and skins the work costs and how much of them was taken, and the construction
// stage. Saved as the "build_obj" child of its object in the island document.
struct SBuildProgress
{
    // The kind a finished construction stage turns into, NONE when none follows. The island world
    // owns this rule; a caller without a world passes none.
    using NextStageRule = std::int32_t (*)(std::int32_t kind);

    // Starts the construction of the prototype from nothing done and nothing taken.
    void InitFromPrototype(const SUniqueObject& prototype);
    // Never past MaxBuilding.
    void AddProgress(float work);
    bool IsComplete() const;
    // MaxWood plus the wood of the stage that follows; the owed share Wood when the rule, this
    // record's prototype or the next stage's prototype is missing. Stones and skins alike.
    float GetWoodIncludingNextStage(NextStageRule nextStage) const;
    float GetStonesIncludingNextStage(NextStageRule nextStage) const;
    float GetSkinsIncludingNextStage(NextStageRule nextStage) const;

    // Appends the fourteen values as text children of the element.
    void SaveToXml(TiXmlElement& element) const;
    // False at the first missing child (one without text counts as missing), with the values read
    // before it taken; the three counts of units taken may be missing and then stay as they are.
    bool LoadFromXml(const TiXmlElement& element);

    float Building = 0.0f;
    float MaxBuilding = 0.0f;
    float MaxWood = 0.0f;
    float MaxStones = 0.0f;
    float MaxSkines = 0.0f;
    // The prototype's id.
    std::int32_t id = 0;
    // The share of a unit owed by work already done and not yet taken from the stock.
    float Wood = 0.0f;
    float Stones = 0.0f;
    float Skines = 0.0f;
    // Whole units taken from the stock so far.
    std::int32_t WoodTimer = 0;
    std::int32_t StonesTimer = 0;
    std::int32_t SkinesTimer = 0;
    std::int32_t CurrState = 0;
    std::int32_t MaxState = 2;
};

} // namespace QLMFramework
