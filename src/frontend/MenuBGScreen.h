#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

// The picture behind the main menu, the menu's child: it follows the menu's fade and pauses with
// it.
class CMenuBGScreen : public CEntity
{
public:
    CMenuBGScreen();

    // "BGMainMenu" over the whole screen, at the world alpha.
    void Render() override;
};

} // namespace QLMFramework
