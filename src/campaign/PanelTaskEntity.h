#pragma once

#include "framework/scene/Entity.h"
#include "kit/Geometry.h"

#include <vector>

namespace QLMFramework
{

class CSprite;

// The content of the new-task window: the heading, the current task's text, picture and hint and,
// for a build task, the materials the building takes. It looks the task up each time it draws, so
// it always shows the task that is current.
class CPanelTaskEntity : public CEntity
{
public:
    // At the panel's world position, with its world alpha; without a current task only the
    // backdrop and the heading.
    void Render() override;
    // One material: the sprite at the point and "x<count>" to its right. Nothing for a null sprite
    // but the count.
    void DrawIndicator(CSprite* sprite, float px, float py, int count);
    // Where the materials' pictures and counts stand on the screen.
    CRect GetMaterialsBox();
    // Where the texts stand on the screen: the task's heading and text, the hint's heading and
    // its first lines and the materials' heading.
    std::vector<CRect> GetTextAreas();
};

} // namespace QLMFramework
