#pragma once

#include "ui/SlidingBandScreen.h"

namespace QLMFramework
{

// The notice that a person of the tribe has died: the text between two illness smileys on a pale
// band that slides down from the top edge of the screen.
class CDeadHumanScreen : public CSlidingBandScreen
{
public:
    // The creator sets layer 35 and hands it to the entity manager.
    CDeadHumanScreen();

    // The text along the band and the smileys beside it.
    void Render() override;
};

} // namespace QLMFramework
