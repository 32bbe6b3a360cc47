#include "framework/scene/AnimationEffector.h"

#include "framework/scene/EntityManager.h"

#include <algorithm>

namespace QLMFramework
{

CAnimationEffector::CAnimationEffector()
{
    m_bPaused = true;
}

void CAnimationEffector::SortTrack(Track& keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a->m_fTime < b->m_fTime; });
}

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

void CAnimationEffector::ApplyEnds(bool last)
{
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        const Track& keys = m_Tracks[i];
        if (!keys.empty())
            Apply(i + 1, last ? keys.back()->m_fValue : keys.front()->m_fValue);
    }
}

void CAnimationEffector::Update(float dt)
{
    if (!m_pParent)
        return;
    if (m_nMode & MODE_REVERSE)
        StepBackward(dt);
    else
        StepForward(dt);
}

// A cursor advances at most one key an update: a frame that passes several keys is caught up over
// the following frames.
void CAnimationEffector::StepForward(float dt)
{
    m_fTime += dt;
    if (m_fTime > m_fDuration)
    {
        if (m_nMode & MODE_PINGPONG)
        {
            m_nMode = MODE_PINGPONG | MODE_REVERSE;
            RewindBackward();
            Resume();
        }
        else if (m_nMode & MODE_LOOP)
        {
            RewindForward();
            Resume();
        }
        else
        {
            ApplyEnds(true);
            m_fTime = m_fDuration;
            Pause();
        }
        return;
    }
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        const Track& keys = m_Tracks[i];
        if (keys.empty())
            continue;
        const int count = static_cast<int>(keys.size());
        int& k = m_Cursors[i];
        if (k == -1 && m_fTime >= keys.front()->m_fTime)
            k = 0;
        if (k < 0 || k >= count - 1)
            continue;
        const SEffectorKey& a = *keys[k];
        const SEffectorKey& b = *keys[k + 1];
        Apply(i + 1,
              a.m_fValue + (m_fTime - a.m_fTime) * (b.m_fValue - a.m_fValue) / (b.m_fTime - a.m_fTime));
        if (b.m_fTime <= m_fTime)
        {
            ++k;
            Apply(i + 1, b.m_fValue);
        }
    }
}

void CAnimationEffector::StepBackward(float dt)
{
    m_fTime -= dt;
    if (m_fTime < 0.0f)
    {
        if (m_nMode & MODE_PINGPONG)
        {
            m_nMode = MODE_PINGPONG;
            RewindForward();
            Resume();
        }
        else if (m_nMode & MODE_LOOP)
        {
            RewindBackward();
            Resume();
        }
        else
        {
            ApplyEnds(false);
            m_fTime = 0.0f;
            Pause();
        }
        return;
    }
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        const Track& keys = m_Tracks[i];
        if (keys.empty())
            continue;
        const int count = static_cast<int>(keys.size());
        int& k = m_Cursors[i];
        if (k == count && m_fTime <= keys.back()->m_fTime)
            k = count - 1;
        if (k <= 0 || k >= count)
            continue;
        const SEffectorKey& a = *keys[k];
        const SEffectorKey& b = *keys[k - 1];
        Apply(i + 1,
              a.m_fValue + (m_fTime - a.m_fTime) * (b.m_fValue - a.m_fValue) / (b.m_fTime - a.m_fTime));
        if (b.m_fTime >= m_fTime)
        {
            --k;
            Apply(i + 1, b.m_fValue);
        }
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

SEffectorKey* CAnimationEffector::FindKey(int track, float time)
{
    if (!IsTrack(track))
        return nullptr;
    Track& keys = m_Tracks[track - 1];
    auto found = std::find_if(keys.begin(), keys.end(), [time](const auto& k) { return k->m_fTime == time; });
    return found != keys.end() ? found->get() : nullptr;
}

void CAnimationEffector::ClearKeys()
{
    for (Track& keys : m_Tracks)
        keys.clear();
}

void CAnimationEffector::Start()
{
    if (!m_pParent)
        return;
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
    std::fill(std::begin(m_Cursors), std::end(m_Cursors), -1);
    ApplyEnds(false);
    Pause();
}

void CAnimationEffector::RewindBackward()
{
    m_fTime = m_fDuration;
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
    effector->Start();
    manager.AddEntity(effector);
    return effector;
}

} // namespace QLMFramework
