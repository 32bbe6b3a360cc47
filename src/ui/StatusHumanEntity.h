#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CHumanEntity;
class CSprite;

// The plate above the resource panel that says in one line what the person shown is doing. It
// hides behind the panel while nobody is shown and slides up out of it when a person is set.
class CStatusHumanEntity : public CEntity
{
public:
    // The plate rests at these heights below the panel's centre: hidden and shown.
    static constexpr float kHiddenY = -45.0f;
    static constexpr float kShownY = -69.0f;

    // Hidden, nobody shown. The panel makes it its child.
    CStatusHumanEntity();
    ~CStatusHumanEntity() override;

    // Starts a slide when the plate rests where the person setting does not want it. A running
    // slide always ends first, so the plate never stops halfway.
    void Update(float dt) override;
    // The plate, and the line of the person shown.
    void Render() override;

    // Null takes the person away. The plate follows in the next updates.
    void SetHuman(const CHumanEntity* person);
    // What the person does: the action at the head of its queue, or an idle remark. Empty for a
    // person that is not on the island.
    std::string GetActionText() const;
    // The name of what a carrier brings, by its load's kind; empty for no load.
    static std::string GetResourceText(std::int32_t kind);
    // 24 pixels in 0.7 seconds of scaled time, from where the plate is.
    void SlideUp();
    void SlideDown();
    // A slide has not ended yet.
    bool IsSliding() const;
    // Whether the plate shows above the panel: risen, or on its way up or down.
    bool IsUp() const;
    // Where the plate stands on the screen risen.
    CRect GetRisenBox();

private:
    void Slide(float offset);

    std::optional<std::int32_t> m_HumanId;
    CEntityRef<CAnimationEffector> m_pSlide; // a child while a slide runs
};

} // namespace QLMFramework
