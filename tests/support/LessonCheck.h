#pragma once

#include "kit/TextWatch.h"
#include "support/HintArrow.h"

#include <string>
#include <vector>

namespace QLMFramework
{
class CHintGlobalScreen;
class EntityManager;
} // namespace QLMFramework

// The rules a tutorial lesson's window is judged by where it stands, shared by the lessons'
// screenshots and the campaign bot's tutorial runs: one table says what each lesson points at and
// names, so a lesson is held to the same rules in a prepared scene and where a game puts it.
namespace QLMTest
{

// The texts of a picture a player sees, given the layer of what drew each: those of the screen on
// top of the stack and above it; what the island draws under a window is hidden.
std::vector<QLMFramework::STextDrawn> TextsInSight(QLMFramework::EntityManager& manager,
                                                   const std::vector<QLMFramework::STextDrawn>& texts,
                                                   const std::vector<float>& layers);

// The lesson the window shows, judged on the picture just drawn, whose texts are given: its board on
// the screen; for a lesson about a thing, its arrow's tip on that thing and outside the board, and
// the board clear of it; for a lesson about nothing, no arrow. The board leaves in sight what the
// lesson names and, over the island, the selected person, the status line, the selected person's
// panel and the counters; its arrows cross none of what it names, the selected person, the island's
// buttons but the one they point at, nor any text but the board's own and the thing's. Each fault
// names the lesson and what it covers or misses; none when the lesson passes. A lesson the table
// does not know is a fault too.
std::vector<std::string> JudgeLesson(QLMFramework::CHintGlobalScreen& window,
                                     const std::vector<QLMFramework::STextDrawn>& texts);

} // namespace QLMTest
