#pragma once

#include "gamedata/Enums.h"

#include <cstdint>
#include <vector>

namespace QLMFramework
{

// The numbers the tribe's behaviour shares.
namespace HumanRules
{

// Below 10 a child; up to 16 a youth; above that an adult.
constexpr float kChildAge = 10.0f;
constexpr float kAdultAge = 16.0f;
// Every thought of the tribe shows this long.
constexpr float kIdeaSeconds = 3.0f;
// How a command was queued.
constexpr std::int32_t kUrgent = 0;
constexpr std::int32_t kOrder = 1;
// Body action play modes.
constexpr std::int32_t kPlayOnce = 0;
constexpr std::int32_t kPlayBackwards = 1;
constexpr std::int32_t kPlayLoop = 4;
// The facings a worker turns to its work.
constexpr std::int32_t kFacingLeft = 0;
constexpr std::int32_t kFacingRight = 1;
// The person's timers and their one event: the yawn (never started) and the idle walk.
constexpr int kYawnTimerId = 3;
constexpr int kIdleWalkTimerId = 55;
constexpr int kPersonTimerEvent = 101;
// The stock must hold this many bananas for a dinosaurs' decoy, and gives them up for it.
constexpr float kDecoyBananas = 20.0f;
// The food depot and its construction sites, which all take in food.
inline const std::vector<std::int32_t> kFoodDepotKinds = {HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_1,
                                                          HUT_DEPOT_EAT_BASIS_2};

} // namespace HumanRules

} // namespace QLMFramework
