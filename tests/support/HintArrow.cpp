/*
 * Turns a sprite entity's hot spot, world position, scale and angle into screen geometry: a tip, a
 * box and a spread of points. Each function works from the state at the moment of the call and
 * keeps nothing, and the entity must already have a sprite.
 */
#include "support/HintArrow.h"

#include "framework/scene/VisualEntities.h"
#include "kit/Sprite.h"

#include <cmath>

namespace QLMTest
{

using namespace QLMFramework;

// The tip lies straight below the hot spot at angle 0; turning (0, reach) by the angle gives
// (-reach sin, reach cos).
CVector TipOf(CSpriteEntity& pointer)
{
    const CSprite* sprite = pointer.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float reach = (sprite->GetHeight() - hotY) * pointer.GetWorldScaleY();
    const float angle = pointer.GetWorldAngle();
    return CVector(pointer.GetWorldX() - reach * std::sin(angle),
                   pointer.GetWorldY() + reach * std::cos(angle));
}

CRect DrawnBox(CSpriteEntity& picture)
{
    const CSprite* sprite = picture.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    // Absolute scales keep left below right for a mirrored picture; the angle is not read, so the
    // box suits unturned pictures.
    const float left = picture.GetWorldX() - hotX * std::abs(picture.GetWorldScaleX());
    const float top = picture.GetWorldY() - hotY * std::abs(picture.GetWorldScaleY());
    return CRect(left, top, left + sprite->GetWidth() * std::abs(picture.GetWorldScaleX()),
                 top + sprite->GetHeight() * std::abs(picture.GetWorldScaleY()));
}

// Stretched along its length, the arrow grows only its shaft: the head keeps the picture's size.
std::vector<CVector> ArrowBody(CSpriteEntity& pointer)
{
    // The picture's shaft spans 16 to 32 across down to 40, straight down to the shoulders at 36;
    // the head below it narrows from 2 to 46 down to its point at 70.
    constexpr float kShaftLeft = 16.0f, kShaftRight = 32.0f, kShoulders = 36.0f, kHeadTop = 40.0f,
                    kPoint = 70.0f, kMiddle = 24.0f;
    constexpr float kHeadHalf = 22.0f, kStep = 2.0f;
    const CSprite* sprite = pointer.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float angle = pointer.GetWorldAngle();
    const float across = std::abs(pointer.GetWorldScaleX()), along = pointer.GetWorldScaleY();
    // The full stretched length less the unstretched head: height 72, hotY 6, along 1.5 and across
    // 1 give 99 - 36 = 63, so shaft is 63 / 30 = 2.1.
    const float shoulders =
        (sprite->GetHeight() - hotY) * along - (sprite->GetHeight() - kShoulders) * across;
    const float shaft = shoulders / (kShoulders - hotY);
    std::vector<CVector> points;
    for (float y = kStep; y < kPoint; y += kStep)
    {
        const float half =
            y < kHeadTop ? (kShaftRight - kShaftLeft) / 2.0f : kHeadHalf * (kPoint - y) / (kPoint - kHeadTop);
        // The pieces meet at the hot spot (0) and at the shoulders, so the points leave no gap
        // there.
        const float distance = y < hotY         ? (y - hotY) * across
                               : y < kShoulders ? (y - hotY) * shaft
                                                : shoulders + (y - kShoulders) * across;
        for (float x = kMiddle - half; x <= kMiddle + half; x += kStep)
        {
            CVector local((x - hotX) * across, distance);
            // Turned while still relative to the hot spot, then moved to its world position.
            local.Rotate(angle);
            points.push_back(local + CVector(pointer.GetWorldX(), pointer.GetWorldY()));
        }
    }
    return points;
}

} // namespace QLMTest
