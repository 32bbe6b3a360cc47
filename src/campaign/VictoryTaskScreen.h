#pragma once

#include "ui/SlidingBandScreen.h"

namespace QLMFramework
{

// The task-won window: the won task's text between two smileys and its hint on a pale band that
// slides down from the top of the screen.
class CVictoryTaskScreen : public CSlidingBandScreen
{
public:
    // Also clears the task-shown mark of the active profile. The island screen then sets layer 35
    // and hands it to the entity manager.
    CVictoryTaskScreen();
    // The won task's victory commands run, the campaign moves on to the next task, whose window
    // is asked for every 9 seconds from then on, the player earns 50 experience and the game is
    // saved. At the program's end the quit has saved already, and nothing is started.
    ~CVictoryTaskScreen() override;

    // The texts along the band, at the window's position; a text the task lacks is left out, and
    // nothing shows without a current task.
    void Render() override;
};

} // namespace QLMFramework
