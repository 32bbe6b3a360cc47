#pragma once

namespace QLMFramework
{

// The island's random draws come from the core's generator, both ends included. Without a core
// (tools, bare tests) every draw is the low end, so the island still answers.
int DrawRandomInt(int low, int high);
float DrawRandomFloat(float low, float high);

} // namespace QLMFramework
