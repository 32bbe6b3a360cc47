#include "kit/Animation.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Wider than any texture's side: a frame placed or sized beyond it comes from a damaged script.
constexpr float kMaxTexels = 65536.0f;

int RoundToInt(float value)
{
    return static_cast<int>(std::lrint(value));
}

bool IsOnTexelGrid(float value)
{
    return std::fabs(value) <= kMaxTexels;
}

// Animations may be made on more than one thread.
std::atomic<std::uint64_t> g_nLastSerial{0};

} // namespace

CAnimation::CSerial::CSerial() : m_nValue(++g_nLastSerial) {}

CAnimation::CAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h)
    : CSprite(texture, x, y, w, h), orig_width(pCore ? pCore->Texture_GetWidth(texture, true) : 0),
      fSpeed(1.0f / fps), nFrames(frames)
{
    SetFrame(0);
}

void CAnimation::LogFault(const char* what)
{
    if (bFaultLogged || !pCore)
        return;
    bFaultLogged = true;
    pCore->System_Log("Animation: %s", what);
}

void CAnimation::Play()
{
    fSinceLastFrame = 0.0f;
    bPlaying = true;
    SetMode(Mode);
}

void CAnimation::SetMode(int mode)
{
    Mode = mode;
    if (mode & ANIM_REVERSE)
    {
        nDelta = -1;
        SetFrame(nFrames - 1);
    }
    else
    {
        nDelta = 1;
        SetFrame(0);
    }
}

void CAnimation::SetFrame(int frame)
{
    if (nFrames <= 0)
    {
        LogFault("no frames to show");
        return;
    }
    if (!IsOnTexelGrid(tx) || !IsOnTexelGrid(ty) || !IsOnTexelGrid(width) || !IsOnTexelGrid(height))
    {
        LogFault("a frame beyond any texture cannot be laid out");
        return;
    }
    // Frames are laid out on the whole-texel grid. Many frames of a wide rectangle reach past the
    // 32-bit integers.
    const std::int64_t frameWidth = RoundToInt(width), frameHeight = RoundToInt(height);
    if (frameWidth == 0)
    {
        LogFault("frames of width 0 cannot be laid out in rows");
        return;
    }
    frame %= nFrames;
    if (frame < 0)
        frame += nFrames;

    float x1 = tx + static_cast<float>(frame * frameWidth);
    float y1 = ty;
    if (x1 > static_cast<float>(orig_width - frameWidth))
    {
        // Past the first row: later rows start at the image's left edge, not at tx.
        const std::int64_t cols = orig_width / frameWidth;
        if (cols == 0)
        {
            LogFault("frames are wider than the texture image");
            return;
        }
        const std::int64_t rest = frame - (orig_width - RoundToInt(tx)) / frameWidth;
        x1 = static_cast<float>(frameWidth * (rest % cols));
        y1 = ty + static_cast<float>(frameHeight * (1 + rest / cols));
    }
    nCurFrame = frame;
    SetTexCoords(x1, y1, width, height);
    ReapplyFlip();
}

void CAnimation::OnEndReached(bool bPastEnd)
{
    // Per mode (reverse 1, ping-pong 2, loop 4): which modes stop, turn round or wrap at each end.
    enum
    {
        WRAP,
        STOP,
        TURN
    };
    static constexpr int kPastEnd[8] = {STOP, WRAP, TURN, STOP, WRAP, WRAP, TURN, TURN};
    static constexpr int kPastStart[8] = {WRAP, STOP, STOP, TURN, WRAP, WRAP, TURN, TURN};
    const int action = (bPastEnd ? kPastEnd : kPastStart)[Mode & 7];
    if (action == STOP)
        bPlaying = false;
    else if (action == TURN)
        nDelta = -nDelta;
}

void CAnimation::Update(float dt)
{
    if (!bPlaying)
        return;
    // A step of 0 or less would never use the time up.
    if (!(fSpeed > 0.0f))
    {
        LogFault("a frame rate of 0 or less cannot advance");
        return;
    }
    // The first update after Play counts too: every frame lasts its time, however long the steps.
    fSinceLastFrame += dt;

    while (fSinceLastFrame >= fSpeed)
    {
        fSinceLastFrame -= fSpeed;
        const int next = nCurFrame + nDelta;
        if (next == nFrames)
            OnEndReached(true);
        else if (next < 0)
            OnEndReached(false);
        if (bPlaying)
        {
            SetFrame(nCurFrame + nDelta);
            CountEntry();
        }
    }
}

void CAnimation::CountEntry()
{
    if (nFrames <= 0 || nFrames > kMaxCountedFrames)
        return;
    if (m_Entries.empty())
        m_Entries.assign(static_cast<std::size_t>(nFrames), 0u);
    ++m_Entries[static_cast<std::size_t>(nCurFrame)];
}

std::uint32_t CAnimation::GetEntries(int frame) const
{
    if (frame < 0 || static_cast<std::size_t>(frame) >= m_Entries.size())
        return 0;
    return m_Entries[static_cast<std::size_t>(frame)];
}

std::uint32_t CFrameWatch::Entered(const CAnimation& animation, int frame)
{
    const std::uint32_t entries = animation.GetEntries(frame);
    const std::uint32_t entered =
        m_nAnimation == animation.GetSerial() && m_nFrame == frame ? entries - m_nSeen : 0u;
    m_nAnimation = animation.GetSerial();
    m_nFrame = frame;
    m_nSeen = entries;
    return entered;
}

} // namespace QLMFramework
