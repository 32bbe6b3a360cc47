#pragma once

#include "gamedata/Enums.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

// A player's progress in one mini-game: the level to play next, whether the game is unlocked and
// completed, whether its rules hint is still due, and the tutorial hints still pending in it.
struct SLevelProgress
{
    // Back to the first level, locked, rules hint due, not completed; the pending hints stay.
    void Reset();

    // Appended unless already present.
    void AddHint(EHint code);
    void RemoveHint(EHint code);
    bool HasHint(EHint code) const;
    // Only while a game runs: mini-games played from the main menu unlock nothing.
    void SetOpen(bool isOpen);

    // Appends "level_cur", "open", "hint", "complete" and, when hints are pending, "VecHint".
    void SaveToXml(TiXmlElement& element) const;
    // Missing children leave their fields unchanged; the pending hints are replaced. A level
    // below 0 is not taken (and logged): the mini-games index their level lists with it.
    void LoadFromXml(const TiXmlElement& element);

    std::int32_t level_cur = 0;
    bool open = false;
    bool hint = true;
    bool complete = false;
    // Without duplicates, in the order they were added.
    std::vector<EHint> VecHint;
};

} // namespace QLMFramework
