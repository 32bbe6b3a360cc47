#pragma once

#include "kit/Sprite.h"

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

    // Rewinds to the first frame (the last in reverse modes) and plays; the next Update only starts
    // the clock.
    void Play();
    void Stop() { bPlaying = false; }
    // Goes on from the frame shown, without rewinding.
    void Resume() { bPlaying = true; }
    // Rewinds like Play but leaves the play state alone.
    void SetMode(int mode);
    // Frame numbers wrap around; -1 is the last frame.
    void SetFrame(int frame);
    void SetSpeed(float fps) { fSpeed = 1.0f / fps; }
    // dt in seconds; several frames may pass in one call.
    void Update(float dt);

    bool IsPlaying() const { return bPlaying; }
    int GetMode() const { return Mode; }
    int GetFrame() const { return nCurFrame; }
    int GetFrames() const { return nFrames; }
    // Frames per second.
    float GetSpeed() const { return 1.0f / fSpeed; }
    // Seconds gathered towards the next frame; -1 until the first Update starts the clock. Lets
    // one animation step in time with another.
    float GetTimeSinceFrame() const { return fSinceLastFrame; }
    void SetTimeSinceFrame(float seconds) { fSinceLastFrame = seconds; }

private:
    // Once per animation, so a broken one does not flood the log at every frame.
    void LogFault(const char* what);
    // What happens when the next frame would leave the range at either end.
    void OnEndReached(bool bPastEnd);

    int orig_width = 0;
    bool bPlaying = false;
    float fSpeed = 0.0f;
    float fSinceLastFrame = -1.0f;
    int Mode = ANIM_LOOP;
    int nDelta = 1;
    int nFrames = 0;
    int nCurFrame = 0;
    bool bFaultLogged = false;
};

} // namespace QLMFramework
