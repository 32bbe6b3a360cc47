#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

class CSprite;
struct SBuildProgress;

// The bar over a construction site: the whole building's progress, one equal section per stage,
// drawn as the full picture clipped over the empty one. Its site fades it with the mouse.
class CProgressBuildEntity : public CEntity
{
public:
    // Invisible and not updated: the site sets its alpha.
    explicit CProgressBuildEntity(const SBuildProgress* record);
    ~CProgressBuildEntity() override;

    // Never quite opaque, so the site shows through. Over a site whose builders found a material
    // missing, that material's idea bubble shows above the bar whether the bar shows or not.
    void Render() override;

private:
    void RenderShortage();

    // The site's.
    const SBuildProgress* m_pRecord;
    // The resource manager's.
    CSprite* m_pEmpty = nullptr;
    CSprite* m_pFull = nullptr;
};

} // namespace QLMFramework
