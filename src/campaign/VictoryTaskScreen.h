#pragma once

#include "ui/SlidingBandScreen.h"

#include <string>

namespace QLMFramework
{

// The task-won window: the won task's text between two smileys and its hint on a pale band that
// slides down from the top of the screen.
class CVictoryTaskScreen : public CSlidingBandScreen
{
public:
    // Also clears the task-shown mark of the active profile and keeps what the band shows of the
    // won task. The island screen then sets layer 35 and hands it to the entity manager.
    CVictoryTaskScreen();

    // Banks the victory of the task won, once: what its commands change (CTask::RunVictoryCommands),
    // the move to the next task, whose window is asked for every 9 seconds from then on, 50
    // experience and a save. The band's OK banks it; the game controller banks it when the game is
    // left before that OK (the band up or aside), while the island is there to be saved with it.
    // False, with nothing done, without a task won and not banked yet.
    static bool BankVictory();

    // OK also banks the victory; what it shows comes on the island once the band has gone and
    // nothing stands over the island, unless the game has left the island meanwhile.
    void OnButtonPress(const std::string& name) override;

    // The won task's texts along the band, at the window's position; a text the task lacks is
    // left out.
    void Render() override;

private:
    // String-table keys; empty where the task lacks the text, or without a task won.
    std::string m_sText;
    std::string m_sHintText;
};

} // namespace QLMFramework
