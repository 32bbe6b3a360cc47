#pragma once

#include "kit/FrameWatch.h"
#include "kit/Sprite.h"

#include <cstdint>
#include <vector>

namespace QLMFramework
{

// A sprite whose texture rectangle steps through equal frames laid out in rows of one texture, at a
// fixed rate: forwards, backwards or back and forth, once or in a loop.
class CAnimation : public CSprite
{
public:
    enum EModeBits
    {
        ANIM_REVERSE = 1,
        ANIM_PINGPONG = 2,
        ANIM_LOOP = 4,
    };

    // x, y, w, h are the first frame in texels; later frames follow it to the right, then row by row.
    CAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h);

    // Rewinds to the first frame (the last in reverse modes) and plays from the start of it: the
    // next Update counts all its time.
    void Play();
    void Stop() { bPlaying = false; }
    // Goes on from the frame shown, without rewinding.
    void Resume() { bPlaying = true; }
    // Rewinds like Play but leaves the play state alone.
    void SetMode(int mode);
    // Frame numbers wrap around; -1 is the last frame.
    void SetFrame(int frame);
    void SetSpeed(float fps) { fSpeed = 1.0f / fps; }
    // dt in seconds; several frames may pass in one call, and each counts as entered.
    void Update(float dt);

    bool IsPlaying() const { return bPlaying; }
    int GetMode() const { return Mode; }
    int GetFrame() const { return nCurFrame; }
    int GetFrames() const { return nFrames; }
    // Frames per second.
    float GetSpeed() const { return 1.0f / fSpeed; }
    // Seconds gathered towards the next frame. Lets one animation step in time with another.
    float GetTimeSinceFrame() const { return fSinceLastFrame; }
    void SetTimeSinceFrame(float seconds) { fSinceLastFrame = seconds; }
    // How many times playing has stepped onto the frame, also where one update passed over it;
    // a frame set by hand or by a rewind is not counted. A copy goes on from the original's counts.
    // An animation of more than kMaxCountedFrames frames counts nothing.
    std::uint32_t GetEntries(int frame) const;
    static constexpr int kMaxCountedFrames = 4096;
    // A number no other animation of the run had, never 0: what tells animations apart. An
    // address would not, since a deleted animation's memory may come back for another one. A copy
    // is another animation; one assigned to keeps its own.
    std::uint64_t GetSerial() const { return m_Serial.Get(); }

private:
    class CSerial
    {
    public:
        CSerial();
        CSerial(const CSerial&) : CSerial() {}
        CSerial& operator=(const CSerial&) { return *this; }
        std::uint64_t Get() const { return m_nValue; }

    private:
        std::uint64_t m_nValue;
    };

    // Once per animation, so a broken one does not flood the log at every frame.
    void LogFault(const char* what);
    // What happens when the next frame would leave the range at either end.
    void OnEndReached(bool bPastEnd);
    // Counts the frame just stepped onto.
    void CountEntry();

    int orig_width = 0;
    bool bPlaying = false;
    float fSpeed = 0.0f;
    float fSinceLastFrame = 0.0f;
    int Mode = ANIM_LOOP;
    int nDelta = 1;
    int nFrames = 0;
    int nCurFrame = 0;
    bool bFaultLogged = false;
    // Per frame; empty until the first step.
    std::vector<std::uint32_t> m_Entries;
    CSerial m_Serial;
};

} // namespace QLMFramework
