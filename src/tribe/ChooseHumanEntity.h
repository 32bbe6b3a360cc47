#pragma once

#include "framework/scene/ScreenEntity.h"

#include <cstdint>

namespace QLMFramework
{

class CHumanEntity;
class CSprite;

// The ring under the selected person, shaded from red-orange to green by how well its needs are
// met. A child of its person, so it dies with it.
class CChooseHumanEntity : public CScreenEntity
{
public:
    // Half transparent, fully opaque a quarter of a second later.
    explicit CChooseHumanEntity(CHumanEntity* person);

    // The top corners take a colour 0.3 further along the scale than the bottom ones; past full
    // needs the top looks 0.3 back instead.
    void Render() override;

    // 0 red-orange, 0.5 yellow, 1 green, with the marker's alpha.
    std::uint32_t NeedsColor(float value);
    // Each channel from + t x to - t x from, cut toward zero; the alpha byte is the marker's
    // world alpha.
    std::uint32_t BlendColor(std::uint32_t from, std::uint32_t to, float t);

private:
    CHumanEntity* m_pPerson;
    CSprite* m_pSprite = nullptr;
};

} // namespace QLMFramework
