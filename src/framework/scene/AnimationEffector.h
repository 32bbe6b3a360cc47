#pragma once

#include "framework/scene/Effectors.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace QLMFramework
{

class CEntity;
class EntityManager;

// One key frame, owned by its track.
struct SEffectorKey
{
    SEffectorKey(float time, float value) : m_fTime(time), m_fValue(value) {}

    float m_fTime; // seconds from the start of the animation
    float m_fValue;
};

// Plays up to seven tracks of key frames on its parent, one per property, with linear
// interpolation: forward or backward, once, in a loop or back and forth. A non-repeating animation
// pauses the effector at its end, which is how creators (a button's fade) see that it is over.
class CAnimationEffector : public CEffector
{
public:
    enum : int
    {
        TRACK_X = 1,
        TRACK_Y,
        TRACK_ANGLE,
        TRACK_ALPHA,
        TRACK_SCALE, // both axes
        TRACK_SCALE_X,
        TRACK_SCALE_Y,
    };
    static constexpr int TRACK_COUNT = 7;

    enum : int
    {
        MODE_REVERSE = 1,
        MODE_ONCE = 2, // no effect of its own: 0 and 2 both play once forward
        MODE_LOOP = 4,
        MODE_PINGPONG = 8,
    };

    // Seven empty tracks, mode once forward, paused.
    CAnimationEffector();

    // Only with a parent. Every track follows the clock however many keys a frame passes; time
    // that runs past an end goes on in the next round or the other way.
    void Update(float dt) override;

    // Tracks 1 to 7; other numbers are ignored. A key at exactly the time of an existing one of the
    // track replaces it. Keys may come in any order.
    void AddKey(int track, float time, float value);
    // The duration is not reduced.
    void RemoveKey(int track, float time);
    SEffectorKey* FindKey(int track, float time);
    void ClearKeys();
    // Only with a parent: rewinds in the direction of the mode and plays.
    void Start();
    // Time 0, the first key of every track applied, paused.
    void RewindForward();
    // Time = duration, the last key of every track applied, paused. Snaps to the end state.
    void RewindBackward();

    int GetCursor(int track) const;
    std::size_t GetKeyCount(int track) const;

    float m_fDuration = 0.0f; // the latest key time ever added
    float m_fTime = 0.0f;
    int m_nMode = MODE_ONCE;

private:
    using Track = std::vector<std::unique_ptr<SEffectorKey>>;

    static bool IsTrack(int track) { return track >= 1 && track <= TRACK_COUNT; }
    void SortTrack(Track& keys);
    void Apply(int track, float value);
    // Every track that has keys shows its first (or last) key.
    void ApplyEnds(bool last);
    // Moves every cursor to the clock, running forward or backward, and applies the tracks' values
    // there.
    void Seek(bool backward);

    Track m_Tracks[TRACK_COUNT];
    // The key at or before the time going forward, at or after it going backward; -1 before the
    // first key, the key count after the last.
    int m_Cursors[TRACK_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
};

// A key of a table that lays out an animation: track, time and value.
struct STrackKey
{
    int track;
    float time;
    float value;
};

// An effector playing the keys once on the target, started and handed to the manager; it pauses
// itself at its end.
CAnimationEffector* StartOneShotEffector(CEntity& target, EntityManager& manager,
                                         std::initializer_list<STrackKey> keys);

} // namespace QLMFramework
