#pragma once

namespace QLMFramework
{

// Random draws from the core's generator, both ends included. Without a core (tools, bare tests)
// every draw is the low end, so the island and the windows still answer.
int DrawRandomInt(int low, int high);
float DrawRandomFloat(float low, float high);

} // namespace QLMFramework
