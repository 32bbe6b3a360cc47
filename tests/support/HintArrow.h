#pragma once

#include "kit/Geometry.h"

#include <vector>

namespace QLMFramework
{
class CSpriteEntity;
} // namespace QLMFramework

// Where a lesson's board and its pulsing arrow are drawn on the screen, read from their pictures as
// a player sees them.
namespace QLMTest
{

// Where the arrow's tip is on the screen: its picture points down from its hot spot at its tail,
// and is turned about it and stretched along its length with the pulse.
QLMFramework::CVector TipOf(QLMFramework::CSpriteEntity& pointer);
// Where a picture is drawn on the screen.
QLMFramework::CRect DrawnBox(QLMFramework::CSpriteEntity& picture);
// Points spread over the arrow's picture as it is drawn, 2 pixels apart: its shaft and its head.
std::vector<QLMFramework::CVector> ArrowBody(QLMFramework::CSpriteEntity& pointer);

} // namespace QLMTest
