#pragma once

#include "ui/SlidingBandScreen.h"

namespace QLMFramework
{

// The task-won window: the win text on a pale band that slides down from the top of the screen.
class CVictoryTaskScreen : public CSlidingBandScreen
{
public:
    // Also clears the task-shown mark of the active profile. The island screen then sets layer 35
    // and hands it to the entity manager.
    CVictoryTaskScreen();

    // The text along the band, at the window's position.
    void Render() override;
};

} // namespace QLMFramework
