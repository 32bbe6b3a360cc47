#pragma once

#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CHumanEntity;

// The small read-only panel of the selected person at the bottom of the island view: the name,
// the four needs as bars and the shaman and illness marks. The island screen opens and closes it
// with the selection; it is not put on the screen stack.
class CInfoHumanScreen : public CScreenEntity
{
public:
    // Fades in from 0.2.
    explicit CInfoHumanScreen(const CHumanEntity& person);
    ~CInfoHumanScreen() override;

    // Draws the person's live values every frame; nothing of a person that has left the island.
    void Render() override;

    std::int32_t GetHumanId() const { return m_nHumanId; }

private:
    void RenderName(const std::string& name, float alpha);

    std::int32_t m_nHumanId;
};

// A need or progress bar: the plate "InterfaceBoneBasis" with its hot spot at the point, and the
// fill "InterfaceBoneMaska" 5 pixels in, cut to the share value / maximum of its width. A fill
// narrower than a pixel, or a maximum that is not above 0, shows the plate alone.
void DrawNeedBar(const CVector& point, float value, float maximum, float alpha);

// The shaman mark "SmileShaman" at the point, with a half-size illness mark at the second point
// when the shaman is ill too; for an ill person who is no shaman, the illness mark "SmileIll" at
// the point, full size.
void DrawHumanMarks(const CHumanEntity& person, const CVector& point, const CVector& secondPoint,
                    float alpha);

} // namespace QLMFramework
