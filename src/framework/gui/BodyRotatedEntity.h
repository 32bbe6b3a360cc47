#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CButtonListener;
struct SHumanLook;

// The figure of a person on the profile screen and the person window, built from part animations
// (body, face, hair, dress, a hair ornament) after a look record. The parts spin by themselves; a
// press stops them and dragging turns the figure frame by frame, the next press sets it spinning.
class CBodyRotatedEntity : public CGUIEntity
{
public:
    enum EPart : int
    {
        PART_BODY,
        PART_FACE,
        PART_HAIR_FRONT,
        PART_HAIR_BACK,
        PART_ACCESSORY,
        PART_DRESS,
        PART_COUNT
    };

    // The listener is not owned, may be null and must outlive the figure.
    CBodyRotatedEntity(CButtonListener* listener, const std::string& name);
    // The parts are children; the entity manager deletes them with the figure.
    ~CBodyRotatedEntity() override;

    // Mouse dispatch, then the hit rectangle follows the body, then a drag turns the figure.
    void Update(float dt) override;
    // The parts draw themselves.
    void Render() override;
    // Both also end a drag.
    void Pause() override;
    void Resume() override;
    void OnMouseOver(bool over) override;
    // Does nothing while the figure or an ancestor is paused. Every press is reported to the
    // listener by the figure's name, after the parts were stopped or resumed.
    void OnLeftButton(bool down) override;
    // With a body the hit rectangle stays on the body's frame rather than being centred.
    void OnPositionChanged() override;

    // Both rebuild on the body's current frame, so a rebuilt figure keeps its facing. A part whose
    // animation the resource script lacks is left out and logged.
    void BuildFigure(const SHumanLook& look);
    void BuildBabyFigure(const SHumanLook& look);

    // Animation mode bits of CAnimation; every part stays on the body's frame.
    void SetPartsMode(int mode);
    // Wrapped into the frame range by each animation.
    void SetPartsFrame(int frame);
    // The body's; 0 without a body.
    int GetPartsFrame();
    int GetPartsFrameCount();
    void PauseParts();
    void ResumeParts();
    // True when some part is not paused, by itself or through an ancestor.
    bool IsAnyPartRunning();
    // The part entity, or null when the figure has none (never built, bald, or killed by others).
    CAnimEntity* GetPart(EPart part);

    static std::string GetBodyName(const SHumanLook& look);
    static std::string GetFaceName(const SHumanLook& look);
    static std::string GetHairFrontName(const SHumanLook& look);
    static std::string GetHairBackName(const SHumanLook& look);
    static std::string GetDressName(const SHumanLook& look);

    bool m_bTurnEnabled = true; // cleared: a press only reports the name
    bool m_bDragging = false;
    // The mouse at the last press; then the x from which the drag is counted.
    float m_fGrabX = 0.0f, m_fGrabY = 0.0f;

private:
    // A new playing part on that frame, or null when the animation is missing.
    CAnimEntity* AddPart(const std::string& animation, float depth, int frame, std::uint32_t color);
    void KillParts();
    // The hit rectangle becomes the body's frame; kept as it is without a body.
    void FitRectToBody();
    void TurnByDrag();

    CEntityRef<CAnimEntity> m_Parts[PART_COUNT];
    CButtonListener* m_pListener;
};

} // namespace QLMFramework
