#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CParticleEntityEx;
class CTimer;

// A precious stone of a totem: hidden until a task reveals it, then a sparkling picture on the
// ground within 20 cells of its centre that a person picks up and carries to the shaman's hut. While
// it lies unnoticed off screen it moves now and then; a stone taken and not brought home comes back.
// The stone itself is never updated: its timers are entities of their own.
class CPuzzlePartEntity : public CObject
{
public:
    // The totems are numbered from 1; 0 is no totem.
    static constexpr std::int32_t kMaxTotem = 3;

    // Hidden, not found, not taken, without a picture or timers.
    CPuzzlePartEntity();

    // Also drops the relocation and the sparkle; a pending reveal and a running return stay.
    void Hide() override;
    // Clears found and taken and lays the stone on a cell of its window, which must lie off screen
    // while the stone is already in sight. Without an island world only the flags change.
    void Show() override;
    // Appends its own "stone" to the document's "PreciousStone" element.
    bool SaveToXml(TiXmlElement& stones) override;
    // False for a totem that does not exist, a damaged number, a shown stone outside the grid or a
    // damaged reveal.
    bool LoadFromXml(const TiXmlElement& element) override;
    // The relocation, the return, the sparkle and the reveal.
    void OnTimer(int timerId, int eventId) override;

    // In sight (not hidden along its parents), neither found nor taken, and lying at the cell.
    bool IsVisibleAt(const CVector& cell);
    bool IsTaken() const { return m_bTaken; }
    // Somebody of the island carries a precious stone to the shaman's hut.
    bool IsStoneBeingCarried() const;
    const CVector& GetCenter() const { return m_Center; }
    const std::string& GetTextureName() const { return m_sTextureName; }
    // Also takes the picture of that name; an empty name changes nothing.
    void SetTextureName(const std::string& name);
    // Shows the stone lying at the cell, neither found nor taken, with a new relocation timer and a
    // new sparkle.
    void PlaceAtCell(const CVector& cell);
    // Picked up: hidden and on its way, back on the ground after 5 seconds unless it is carried.
    void Take();
    // Delivered at the shaman's hut: hidden for good.
    void MarkFound();
    // Reveals the stone once the timer's clock, starting at elapsed, reaches the time (seconds).
    void StartShowTimer(float time, float elapsed);

    CTimer* GetRelocationTimer() const { return m_pRelocationTimer; }
    CTimer* GetReturnTimer() const { return m_pReturnTimer; }
    CTimer* GetShowTimer() const { return m_pShowTimer; }
    CParticleEntityEx* GetSparkle() const { return m_pSparkle; }

    std::int32_t m_nTotem = 0;
    bool m_bFound = false;
    bool m_bTaken = false;
    CVector m_Center{0.0f, 0.0f};

private:
    // A vacant cell of the window, off screen while the stone is in sight, that the shaman can walk
    // to; false when none turns up.
    bool PickWindowCell(CVector& cell);

    std::string m_sTextureName;
    CTimer* m_pRelocationTimer = nullptr;
    CTimer* m_pReturnTimer = nullptr;
    CTimer* m_pSparkleTimer = nullptr;
    CTimer* m_pShowTimer = nullptr;
    CParticleEntityEx* m_pSparkle = nullptr;
};

} // namespace QLMFramework
