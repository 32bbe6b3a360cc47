#include "minigames/gomoku/WinGomokuScreen.h"

namespace QLMFramework
{

namespace
{

constexpr float kWindowX = 410.0f, kWindowY = 290.0f;
constexpr float kFrameScaleX = 0.5f, kFrameScaleY = 0.6f;
constexpr float kTextWidth = 250.0f;
constexpr float kOkY = 75.0f;

} // namespace

CWinGomokuScreen::CWinGomokuScreen(const std::string& name, CQuestionListener* owner)
    : CWinMiniGameScreen(name, owner)
{
    SetLayout(kFrameScaleX, kFrameScaleY, kTextWidth, kOkY);
    MoveTo(kWindowX, kWindowY);
}

} // namespace QLMFramework
