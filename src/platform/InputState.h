#pragma once

#include <cstddef>
#include <deque>

namespace QLMPlatform
{

// Windows virtual-key numbers, which the game's code compares against.
enum : int
{
    KEY_LBUTTON = 1,
    KEY_RBUTTON = 2,
    KEY_MBUTTON = 4,
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,
    KEY_ESCAPE = 27,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_0 = 48,
    KEY_A = 65,
    KEY_NUMPAD0 = 96,
    KEY_F1 = 112,
    KEY_NUMLOCK = 144,
    KEY_COUNT = 256
};

enum : int
{
    INPUT_KEYDOWN = 1,
    INPUT_KEYUP,
    INPUT_MBUTTONDOWN,
    INPUT_MBUTTONUP,
    INPUT_MOUSEMOVE,
    INPUT_MOUSEWHEEL
};

struct SInputEvent
{
    int type = 0;
    int key = 0;
    int chr = 0;
    int wheel = 0;
    float x = 0.0f, y = 0.0f;
};

// Input as the game sees it during one frame: held keys, the edges of this frame, the typed
// character and a queue of events. Both back ends feed it; the frame loop clears the edges.
// A frame has one typed character, so a key typed in a frame that already has one waits, with
// every press and release after it, for the frames that follow: each such frame gets the next
// typed key, and nothing typed faster than the frames run is lost or reordered.
class CInputState
{
public:
    void PressKey(int key, int chr = 0);
    void ReleaseKey(int key);
    void MoveMouse(float x, float y);
    void Wheel(int steps);
    void SetMouseOver(bool over) { m_bMouseOver = over; }
    // Clears the per-frame part (edges, character and unread events), then hands the next frame
    // the keys that waited, up to and including the next typed one.
    void EndFrame();

    bool KeyDown(int key) const { return Valid(key) && m_KeyDown[key]; }
    bool KeyUp(int key) const { return Valid(key) && m_KeyUp[key]; }
    bool GetKeyState(int key) const { return Valid(key) && m_KeyHeld[key]; }
    bool AnyButtonHeld() const;
    int GetChar() const { return m_nChar; }
    bool IsMouseOver() const { return m_bMouseOver; }
    float GetMouseX() const { return m_fMouseX; }
    float GetMouseY() const { return m_fMouseY; }
    bool PopEvent(SInputEvent* event);

private:
    static bool Valid(int key) { return key > 0 && key < KEY_COUNT; }
    void Push(int type, int key, int chr);
    void ApplyPress(int key, int chr);
    void ApplyRelease(int key);

    // A press (with its character) or a release that waits for a later frame.
    struct SWaitingKey
    {
        bool bPress = false;
        int key = 0;
        int chr = 0;
    };
    // Far more than anyone types between two frames; past it, keys are dropped.
    static constexpr std::size_t kMaxWaitingKeys = 256;

    bool m_KeyHeld[KEY_COUNT] = {};
    bool m_KeyDown[KEY_COUNT] = {};
    bool m_KeyUp[KEY_COUNT] = {};
    int m_nChar = 0;
    bool m_bMouseOver = false;
    float m_fMouseX = 0.0f, m_fMouseY = 0.0f;
    std::deque<SInputEvent> m_Events;
    std::deque<SWaitingKey> m_Waiting;
};

} // namespace QLMPlatform
