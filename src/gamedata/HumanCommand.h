#pragma once

#include "gamedata/Enums.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <optional>

class TiXmlElement;

namespace QLMFramework
{

// One queued action of a person or of the dinosaur: what to do, where, how it was queued, and the
// little run-time state its execution needs. Only the "what" and "where" reach the save file.
struct SHumanCommand
{
    SHumanCommand() = default;
    SHumanCommand(std::int32_t queueState, std::int32_t action, const CVector& target);
    // The partner is held by person id, never by address: a person can die while a command
    // naming it still sits in someone's queue, and the island looks the id up each time.
    SHumanCommand(std::int32_t queueState, std::int32_t action, std::optional<std::int32_t> partner);

    // Lowers the timer by dt; running out below 0 stops it at 0 and counts one more retry.
    void TickTimer(float dt);
    void SetTimer(float seconds) { timer = seconds; }
    void SetStarted(bool flag) { started = flag; }
    void SetRunning(bool flag) { running = flag; }
    // The walk to the command's place is over: the command is taken up again from its start.
    void EndWalk()
    {
        if (running)
            started = running = false;
    }
    CVector& GetTargetPoint() { return pos; }
    const CVector& GetTargetPoint() const { return pos; }
    void SetTargetPoint(const CVector& target) { pos = target; }
    // The person writes its target cell through this reference.
    CVector& GetCellPoint() { return cell; }
    const CVector& GetCellPoint() const { return cell; }

    // Sets "HumanState", "pos_x", "pos_y", "cell_x", "cell_y", "State", "approach_x" and
    // "approach_y" on the caller's element, in that order.
    void SaveToXml(TiXmlElement& element) const;
    // Reads the eight attributes back; a missing one puts its field at the default. The run-time
    // fields and the partner keep what they had.
    void LoadFromXml(const TiXmlElement& element);

    std::int32_t humanState = NONE_STATE;
    CVector pos{-1.0f, -1.0f};
    // 1: the player's order; 0: an urgent need; anything else is not queued.
    std::int32_t state = 0;
    bool started = false;
    // (-1, -1): nothing to walk to before acting.
    CVector approach{-1.0f, -1.0f};
    CVector cell{0.0f, 0.0f};
    bool running = false;
    float timer = 0.0f;
    std::int32_t counter = 0;
    std::optional<std::int32_t> partnerId;
    // Tells this command from the one queued after it, which may live at the same address.
    std::uint64_t serial = NextSerial();

private:
    static std::uint64_t NextSerial();
};

} // namespace QLMFramework
