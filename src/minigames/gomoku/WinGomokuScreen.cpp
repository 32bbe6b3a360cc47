#include "minigames/gomoku/WinGomokuScreen.h"

namespace QLMFramework
{

namespace
{

constexpr float kWindowX = 410.0f, kWindowY = 290.0f;
// Large enough for the verdict over the eggs.
constexpr float kFrameScaleX = 0.65f, kFrameScaleY = 0.75f;
constexpr float kTextWidth = 240.0f;
constexpr float kOkY = 100.0f;

} // namespace

CWinGomokuScreen::CWinGomokuScreen(const std::string& name, CQuestionListener* owner)
    : CWinMiniGameScreen(name, owner)
{
    SetLayout(kFrameScaleX, kFrameScaleY, kTextWidth, kOkY);
    MoveTo(kWindowX, kWindowY);
}

} // namespace QLMFramework
