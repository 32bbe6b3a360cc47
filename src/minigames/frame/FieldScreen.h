#pragma once

#include "framework/scene/Entity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

// What a mini-game's board tells the screen that owns it. A level ends with exactly one of
// OnLevelComplete and OnLevelFailed; every call comes from inside the field's own update or
// operations, so the owner may kill the field (and itself) from any of them.
class CFieldListener
{
public:
    // Every piece has gone after CFieldScreen::Clear.
    virtual void OnFieldClosed() {}
    // Once, in the frame the level's goal is first reached during play.
    virtual void OnLevelComplete() {}
    // Once, in the frame the field finds that the level can no longer be won.
    virtual void OnLevelFailed() {}
    // Once, when the count-down of the unspent level time has run out.
    virtual void OnTimeCounted() {}

protected:
    ~CFieldListener() = default;
};

// The board of a mini-game: the level being played, its clock and the time bar. A plain entity,
// never a screen: its owner makes it a child of the game screen. Derived fields add the pieces and
// the play; the owner reads and sets the public state below.
class CFieldScreen : public CEntity
{
public:
    // The listener must outlive the field.
    CFieldScreen(const std::string& name, CFieldListener& listener);

    // The bar's fill and the count-down, at one level time per second of dt; derived fields call
    // it first in their own update.
    void Update(float dt) override;

    // Removes every piece and tells the listener once the last has gone; the base has none and
    // tells it at once, from inside the call.
    virtual void Clear();
    virtual bool IsComplete() const;
    // Only once the elapsed time is past the level time, not when it just reaches it.
    virtual bool IsTimeOver() const;
    // The bar empties and then fills within the next second.
    virtual void SetLevelTime(float seconds);

    // Seconds; the derived field adds each frame's time while its level is played.
    float m_fLevelTime = 0.0f;
    float m_fElapsedTime = 0.0f;
    // -level time is an empty bar, 0 a full one. The owner starts the count-down by setting the
    // bar to 0 and counting on.
    float m_fBarValue = 0.0f;
    bool m_bFilling = false;
    bool m_bCounting = false;
    // The index in the mini-game's level list, set by whoever opened the level.
    std::int32_t m_nLevel = 0;

private:
    CFieldListener& m_Listener;
    // Seconds since the count-down's last tick sound.
    float m_fTickClock = 0.0f;
};

} // namespace QLMFramework
