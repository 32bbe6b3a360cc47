#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/Enums.h"
#include "kit/Geometry.h"

#include <vector>

namespace QLMFramework
{

class CDynamicWaterEntity;
class CPalmEntity;
class CTwigEntity;

// The living picture behind the main menu: the painted sea and sky, a small island of palms,
// drifting clouds, scrolling water, the circle logo and the title, and a palm crown of swaying
// twigs, framed by a mask. It is the menu's child: it follows the menu's fade and pauses with it.
class CMenuBGScreen : public CEntity
{
public:
    // Builds every part as a child handed to the entity manager; without a manager only the
    // painted picture remains.
    CMenuBGScreen();

    // "BGMainMenu" over the whole screen, at the world alpha.
    void Render() override;
    // The twigs are paused and resumed with the background, so their swaying stops with the menu.
    void Pause() override;
    void Resume() override;

    void AddTwig(float scale, float depthBase, float startAngle, const CVector& point);
    // A negative horizontal scale mirrors the twig.
    void AddTwigScaled(float scaleX, float scaleY, float depthBase, float startAngle, const CVector& point);
    // Nothing when the object descriptions have no palm of that kind.
    void AddPalm(const CVector& point, EObjectKind kind, float scale);
    // The island's 58 palms around the base point, in their fixed order, unsorted.
    void PlacePalms(const CVector& base);

    const std::vector<CTwigEntity*>& GetTwigs() const { return m_Twigs; }
    // Sorted from the back of the island to the front.
    const std::vector<CPalmEntity*>& GetPalms() const { return m_Palms; }
    const std::vector<CDynamicWaterEntity*>& GetWaters() const { return m_Waters; }

private:
    // Children; the entity manager owns them.
    std::vector<CTwigEntity*> m_Twigs;
    std::vector<CPalmEntity*> m_Palms;
    std::vector<CDynamicWaterEntity*> m_Waters;
};

} // namespace QLMFramework
