/*
 * Animates an entity's properties from sorted key lists that share one clock, m_fTime. Start sorts
 * the tracks, rewinds and resumes; each Update then moves the clock and lets Seek advance one
 * cursor per track and write the interpolated values to the parent through Apply. The bits of
 * m_nMode decide what happens when the clock leaves the range from 0 to m_fDuration. Cursors are
 * indexes into the key lists, so they belong to the keys present at the last rewind, and editing
 * keys does not adjust them.
 */
#include "framework/scene/AnimationEffector.h"

#include "framework/scene/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{
// Against a frame far longer than the animation.
constexpr int kMostLapsPerUpdate = 1000;
} // namespace

CAnimationEffector::CAnimationEffector()
{
    m_bPaused = true;
}

// Seek walks neighbouring keys and ApplyEnds takes the front and back ones, so both depend on
// ascending times.
void CAnimationEffector::SortTrack(Track& keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a->m_fTime < b->m_fTime; });
}

// Track numbers start at 1, while m_Tracks and m_Cursors start at 0; callers looping over the
// arrays pass i + 1. Position and single-axis scale are written straight into the fields, so the
// parent has to be notified after each write.
void CAnimationEffector::Apply(int track, float value)
{
    CEntity* p = m_pParent;
    if (!p)
        return;
    switch (track)
    {
    case TRACK_X:
        p->m_fX = value;
        p->OnPositionChanged();
        break;
    case TRACK_Y:
        p->m_fY = value;
        p->OnPositionChanged();
        break;
    case TRACK_ANGLE:
        p->m_fAngle = value;
        break;
    case TRACK_ALPHA:
        p->SetAlpha(value);
        break;
    case TRACK_SCALE:
        p->SetScale(value);
        break;
    case TRACK_SCALE_X:
        p->m_fScaleX = value;
        p->OnScaleChanged();
        break;
    case TRACK_SCALE_Y:
        p->m_fScaleY = value;
        p->OnScaleChanged();
        break;
    default:
        break;
    }
}

// Tracks are applied in number order, so where both exist the single-axis scale tracks overwrite
// what TRACK_SCALE has just set. Properties without keys keep their value.
void CAnimationEffector::ApplyEnds(bool last)
{
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        const Track& keys = m_Tracks[i];
        if (!keys.empty())
            Apply(i + 1, last ? keys.back()->m_fValue : keys.front()->m_fValue);
    }
}

// At an end the animation stops, starts again or turns around with the time that ran past the end
// (a long frame may go round several times), so its pace does not hang on the frame time.
void CAnimationEffector::Update(float dt)
{
    if (!m_pParent)
        return;
    float left = dt;
    for (int laps = 0; laps < kMostLapsPerUpdate; ++laps)
    {
        if (!(m_nMode & MODE_REVERSE))
        {
            const float end = m_fTime + left;
            // Landing exactly on the duration still counts as running. A once-only animation
            // therefore pauses in the next update that has time left over, not in this one.
            if (end <= m_fDuration)
            {
                m_fTime = end;
                Seek(false);
                return;
            }
            // With a duration of 2, a clock at 1.5 and a frame of 1, end is 2.5 and 0.5 is left
            // for the next lap, which starts from the rewound clock.
            left = end - m_fDuration;
            if (m_nMode & MODE_PINGPONG)
            {
                // Assigning the whole mode turns the direction and drops other bits; ping-pong is
                // tested before MODE_LOOP and wins when both are set.
                m_nMode = MODE_PINGPONG | MODE_REVERSE;
                RewindBackward();
            }
            else if (m_nMode & MODE_LOOP)
                RewindForward();
            else
            {
                ApplyEnds(true);
                m_fTime = m_fDuration;
                Pause();
                return;
            }
        }
        else
        {
            // Running backward mirrors the branch above: the clock falls toward 0, and an end of
            // -0.5 leaves 0.5 to spend.
            const float end = m_fTime - left;
            if (end >= 0.0f)
            {
                m_fTime = end;
                Seek(true);
                return;
            }
            left = -end;
            if (m_nMode & MODE_PINGPONG)
            {
                m_nMode = MODE_PINGPONG;
                RewindForward();
            }
            else if (m_nMode & MODE_LOOP)
                RewindBackward();
            else
            {
                ApplyEnds(false);
                m_fTime = 0.0f;
                Pause();
                return;
            }
        }
        // Both rewinds finish with Pause, so a repeating animation must be resumed here or it
        // would stop at its first turn.
        Resume();
        // A run of no length goes round once an update; whole rounds of a long frame are skipped.
        if (m_fDuration <= 0.0f)
            return;
        // A ping-pong round is there and back, so skipping whole rounds keeps the direction. With
        // a duration of 2 the round is 4, and 9 seconds left shrink to 1.
        const float round = (m_nMode & MODE_PINGPONG) ? 2.0f * m_fDuration : m_fDuration;
        if (left > round)
            left = std::fmod(left, round);
    }
}

// Every cursor catches up with the clock however many keys the frame passed, in the direction the
// clock runs, and the value lies between the key passed last and the next one.
void CAnimationEffector::Seek(bool backward)
{
    const int step = backward ? -1 : 1;
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        const Track& keys = m_Tracks[i];
        if (keys.empty())
            continue;
        const int count = static_cast<int>(keys.size());
        const auto inside = [count](int index) { return index >= 0 && index < count; };
        const auto key = [&keys](int index) -> const SEffectorKey&
        { return *keys[static_cast<std::size_t>(index)]; };
        const auto passed = [this, backward](const SEffectorKey& at)
        { return backward ? at.m_fTime >= m_fTime : at.m_fTime <= m_fTime; };
        int& k = m_Cursors[i];
        const int before = k;
        // A cursor moves only in the clock's direction and is never searched afresh, so changing
        // direction needs a rewind first.
        while (inside(k + step) && passed(key(k + step)))
            k += step;
        // The clock has not reached this track's first key in the running direction; the parent
        // keeps the end value that the rewind applied.
        if (!inside(k))
            continue;
        if (inside(k + step))
        {
            const SEffectorKey& a = key(k);
            const SEffectorKey& b = key(k + step);
            // The formula serves both directions. For keys (0, 0) and (2, 10) at time 0.5, forward
            // gives 0 + 0.5 * 10 / 2 = 2.5 and backward gives 10 + (-1.5) * (-10) / (-2) = 2.5.
            // AddKey keeps the times in a track distinct, which keeps the divisor from being zero;
            // a time edited through FindKey must respect that.
            Apply(i + 1,
                  a.m_fValue + (m_fTime - a.m_fTime) * (b.m_fValue - a.m_fValue) / (b.m_fTime - a.m_fTime));
        }
        else if (k != before)
            Apply(i + 1, key(k).m_fValue);
    }
}

void CAnimationEffector::AddKey(int track, float time, float value)
{
    if (!IsTrack(track))
        return;
    Track& keys = m_Tracks[track - 1];
    auto same = std::find_if(keys.begin(), keys.end(), [time](const auto& k) { return k->m_fTime == time; });
    if (same != keys.end())
        keys.erase(same);
    keys.push_back(std::make_unique<SEffectorKey>(time, value));
    SortTrack(keys);
    // The duration only grows here, and all tracks share it; a shorter track waits at its final
    // key until the clock ends.
    m_fDuration = std::max(m_fDuration, time);
}

void CAnimationEffector::RemoveKey(int track, float time)
{
    if (!IsTrack(track))
        return;
    Track& keys = m_Tracks[track - 1];
    auto found = std::find_if(keys.begin(), keys.end(), [time](const auto& k) { return k->m_fTime == time; });
    if (found != keys.end())
        keys.erase(found);
}

// The time must match exactly, as floats. The track keeps ownership, and the pointer survives
// sorting because only the unique_ptrs move; it dangles once the key is removed, cleared or
// replaced by AddKey.
SEffectorKey* CAnimationEffector::FindKey(int track, float time)
{
    if (!IsTrack(track))
        return nullptr;
    Track& keys = m_Tracks[track - 1];
    auto found = std::find_if(keys.begin(), keys.end(), [time](const auto& k) { return k->m_fTime == time; });
    return found != keys.end() ? found->get() : nullptr;
}

// m_fDuration and the cursors stay as they were, so new shorter keys still play within the old
// duration unless the caller resets it.
void CAnimationEffector::ClearKeys()
{
    for (Track& keys : m_Tracks)
        keys.clear();
}

void CAnimationEffector::Start()
{
    if (!m_pParent)
        return;
    // A key time changed through FindKey may have broken the order that AddKey maintains.
    for (Track& keys : m_Tracks)
        SortTrack(keys);
    if (m_nMode & MODE_REVERSE)
        RewindBackward();
    else
        RewindForward();
    Resume();
}

void CAnimationEffector::RewindForward()
{
    m_fTime = 0.0f;
    // -1 lies one step before the first key, so the next forward Seek can still pass key 0.
    std::fill(std::begin(m_Cursors), std::end(m_Cursors), -1);
    ApplyEnds(false);
    Pause();
}

void CAnimationEffector::RewindBackward()
{
    m_fTime = m_fDuration;
    // The key count lies one step beyond the last key, the mirror image of -1, so a backward Seek
    // can pass the last key first.
    for (int i = 0; i < TRACK_COUNT; ++i)
        m_Cursors[i] = static_cast<int>(m_Tracks[i].size());
    ApplyEnds(true);
    Pause();
}

int CAnimationEffector::GetCursor(int track) const
{
    return IsTrack(track) ? m_Cursors[track - 1] : -1;
}

std::size_t CAnimationEffector::GetKeyCount(int track) const
{
    return IsTrack(track) ? m_Tracks[track - 1].size() : 0;
}

CAnimationEffector* StartOneShotEffector(CEntity& target, EntityManager& manager,
                                         std::initializer_list<STrackKey> keys)
{
    auto* effector = new CAnimationEffector();
    effector->SetParent(&target);
    effector->m_nMode = 0;
    for (const STrackKey& key : keys)
        effector->AddKey(key.track, key.time, key.value);
    // Start does nothing without a parent and rewinds over the keys present, so it follows
    // SetParent and the AddKey calls. The target shows the first key values at once, before any
    // update.
    effector->Start();
    manager.AddEntity(effector);
    return effector;
}

} // namespace QLMFramework
