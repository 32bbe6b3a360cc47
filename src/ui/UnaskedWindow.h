#pragma once

#include "framework/scene/EntityRef.h"

#include <vector>

namespace QLMFramework
{

class CEntity;
class CGUIEntity;

// A window of the island that opens without the player asking. The player's click may have been on
// its way to what lay under it, so for a grace from its first drawn picture the window's controls
// take no mouse press (keys they take as ever): a press on its frame does nothing, and a press beside it
// sends the window aside, off the screen stack and unseen, for the island or the panel under it to take the
// whole click. The island screen brings it back once that click is over. A window that opens in the middle of
// a click goes aside at once, before it is drawn.
class CUnaskedWindow
{
public:
    // Real seconds, whatever the game's time scale: a player's reaction time.
    static constexpr float kGraceSeconds = 0.35f;

    explicit CUnaskedWindow(CEntity& window) : m_Window(window) {}
    virtual ~CUnaskedWindow() = default;
    CUnaskedWindow(const CUnaskedWindow&) = delete;
    CUnaskedWindow& operator=(const CUnaskedWindow&) = delete;

    // Called by whoever opened the window by itself, once it is on the screen stack.
    void ArriveUnasked();
    // Called by the island screen: the window is on the stack again, shown from the start of its
    // coming in, in its grace again.
    void ComeBack();
    // Aside, and not seen since: a window that goes from there has not been read, and its going
    // does nothing.
    bool IsAside() const { return m_bAside; }
    bool IsInGrace() const { return m_fGraceLeft > 0.0f; }

protected:
    // From the window's OnFrameStart, with its dt.
    void WatchArrival(float dt);
    // Whether the screen point lies on what the player sees as the window; by default its controls
    // and the pictures on it.
    virtual bool IsOnFrame(float x, float y);
    // The window's own way of coming in, from its start (a fade, a slide).
    virtual void Reappear() = 0;
    // From the window's OK, once its going has begun: it leaves the screen stack at once and its
    // controls take no more presses, so the island takes the player's next click while the window
    // goes, and the view keeps still for that click as after a click on the island. The window's
    // OnDeactivate must then leave its going running.
    void HandIslandBack();

private:
    void GoAside();
    // The controls take presses again.
    void EndGrace();

    CEntity& m_Window;
    float m_fGraceLeft = 0.0f;
    bool m_bAside = false;
    std::vector<CEntityRef<CGUIEntity>> m_Waiting;
};

} // namespace QLMFramework
