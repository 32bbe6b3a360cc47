#pragma once

#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace QLMFramework
{

class CHumanEntity;

// The small read-only panel of the selected person at the bottom of the island view: the
// portrait, the name, the four needs as bars and the shaman and illness marks. The island screen
// opens and closes it with the selection; it is not put on the screen stack.
class CInfoHumanScreen : public CScreenEntity
{
public:
    // Fades in from 0.2, with the person's portrait.
    explicit CInfoHumanScreen(const CHumanEntity& person);
    ~CInfoHumanScreen() override;

    // Draws the person's live values every frame. Once the person has left the island (it died
    // while shown), the panel keeps drawing what it drew last as it fades out; a panel that never
    // found its person draws nothing of it.
    void Render() override;

    std::int32_t GetHumanId() const { return m_nHumanId; }
    // The middle of the panel the person's sign, portrait, name, needs and buttons fill.
    static CRect GetArea();
    // Where the name and the needs' labels and bars are drawn.
    static CRect GetNameAndNeeds();
    // Where the shaman's or the sick person's sign is drawn.
    static CRect GetSign();

private:
    // What the panel drew last.
    struct SShown
    {
        std::string name;
        std::array<float, 4> needs;
        bool shaman, ill;
    };

    void AddPortrait();
    void RenderName(const std::string& name, float alpha);

    std::int32_t m_nHumanId;
    std::optional<SShown> m_Shown;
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
// The same from the two flags.
void DrawHumanMarks(bool shaman, bool ill, const CVector& point, const CVector& secondPoint, float alpha);

} // namespace QLMFramework
