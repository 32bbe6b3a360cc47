#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

class CAnimationEffector;
class CSprite;

// The no-entry sign over a site whose building was refused: it fades in for a second and out
// for another; its object then removes it.
class CNoBuildEntity : public CEntity
{
public:
    // Starts fading at once; not updated itself, its fading child moves its alpha.
    CNoBuildEntity();
    ~CNoBuildEntity() override;

    void Render() override;

    // The fade has run to its end (or never ran, without an entity manager).
    bool HasFaded() const;

private:
    // The resource manager's.
    CSprite* m_pSprite = nullptr;
    // A child, the entity manager's.
    CAnimationEffector* m_pFade = nullptr;
};

} // namespace QLMFramework
