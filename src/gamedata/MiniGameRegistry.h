#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace QLMFramework
{

class CScreenEntity;

// How the game controller reaches a mini-game without knowing its screens: each mini-game registers
// the makers of its entry and level screens under its identifier (the MAGIC_PLACE codes).
struct SMiniGameMakers
{
    // Makes the entry screen, not yet handed to the entity manager: the opener gives it its layer
    // (and a parent) first. Null for a game that opens straight at its first level.
    std::function<CScreenEntity*()> entry;
    // Opens level number level (from 0): the screen is made and handed to the entity manager.
    // Returns it, or null when nothing opened (a level the list lacks).
    std::function<CScreenEntity*(std::int32_t level)> level;
    // An entry screen that shares the controller's fate when the controller goes.
    bool entryIsControllersChild = true;
};

class CMiniGameRegistry
{
public:
    // Replaces what the identifier had.
    void Register(std::int32_t miniGame, SMiniGameMakers makers);
    // Null for an identifier nobody registered.
    const SMiniGameMakers* Find(std::int32_t miniGame) const;
    void Clear();

private:
    std::map<std::int32_t, SMiniGameMakers> m_Games;
};

// The process's registry; the mini-games fill it at start-up.
CMiniGameRegistry& GetMiniGameRegistry();

} // namespace QLMFramework
