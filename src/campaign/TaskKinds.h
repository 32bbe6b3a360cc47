#pragma once

#include "campaign/Task.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CTaskManager;

// Each kind's Update runs once a frame while the task is not done and asks for the victory window
// when its goal is met; a refused window leaves the task to test again in the next frame.

// Build so many buildings of the listed kinds. Only finished buildings count: one under
// construction carries the kind of its stage.
class CBuildTask : public CTask
{
public:
    CBuildTask();

    // The kinds from "types" and the number from "value" (0 without it).
    bool Load(const TiXmlElement& task) override;
    void Update(float dt) override;

    // The build cost of the first listed building over both of its construction stages, and for a
    // totem the precious stones it needs; zeros for an empty list or a kind without a cost.
    void GetMaterials(float& wood, float& stones, float& skins, std::int32_t& gems) const;

private:
    bool IsGoalMet() const;

    // A kind listed twice counts twice.
    std::vector<std::int32_t> m_Kinds;
    std::vector<std::int32_t> m_SortedKinds;
    std::int32_t m_nValue = 0;
};

// Gather so much of a sum of resources, counted in the stock of the profile the task started with.
class CCollectionTask : public CTask
{
public:
    // The resource words from "types" and the sum from "value" (0 without it).
    bool Load(const TiXmlElement& task) override;
    void Update(float dt) override;

private:
    bool IsGoalMet() const;

    // A word listed twice counts twice; a word that names no resource adds nothing.
    std::vector<std::string> m_Words;
    float m_fValue = 0.0f;
};

// Hold at least a given amount of each of several resources in the active profile's stock.
class CGatherAllTask : public CTask
{
public:
    // Each "types" element's "type" and "value"; a later entry for a word replaces the earlier one.
    bool Load(const TiXmlElement& task) override;
    void Update(float dt) override;

private:
    bool IsGoalMet() const;

    // By word; a word that names no resource always passes.
    std::map<std::string, float> m_Requirements;
};

// Light the fire of the island's first camp.
class CFireTask : public CTask
{
public:
    void Update(float dt) override;

private:
    bool IsGoalMet() const;
};

// Harvest every ripe garden and have the mill's wheat waiting.
class CCollectionMaizeTask : public CTask
{
public:
    void Update(float dt) override;

private:
    bool IsGoalMet() const;
};

// Makes each kind known to the manager under the type word its task files name it by.
void RegisterTaskKinds(CTaskManager& manager);

} // namespace QLMFramework
