#pragma once

#include "frontend/WinMiniGameScreen.h"

#include <string>

namespace QLMFramework
{

// The result of a gomoku game: the message window with OK (Enter), smaller and a little right of
// and above the middle, its text wrapped narrower. OK closes the window, takes it off the screen
// stack and then answers the owner yes under the window's name.
class CWinGomokuScreen : public CWinMiniGameScreen
{
public:
    // The creator sets the text and the layer and hands it to the entity manager. The owner must
    // outlive the window.
    CWinGomokuScreen(const std::string& name, CQuestionListener* owner);
};

} // namespace QLMFramework
