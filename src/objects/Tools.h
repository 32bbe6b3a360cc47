#pragma once

#include "gamedata/Enums.h"
#include "objects/Object.h"

#include <cstdint>
#include <vector>

namespace QLMFramework
{

class CParticleEntityEx;

// The tools of one kind lying on the island, hidden until they are revealed.
class CToolsEntity : public CObject
{
public:
    explicit CToolsEntity(std::int32_t tool);

    // Forgets the appearance burst once it has burnt out.
    void Update(float dt) override;

    std::int32_t GetKind() override { return TOOLS_OBJECT; }
    std::int32_t GetToolKind() const { return m_nTool; }
    // Also takes the tool's picture; codes outside the tool table draw as the axe.
    void SetToolKind(std::int32_t tool);
    // Tools lie in the middle of their cell.
    static CVector PositionOf(const CVector& cell);
    void SetCell(const CVector& cell) override;
    // A cell already listed is not listed twice.
    void AddSpawnPosition(const CVector& cell);
    // Shows the tool at once, without its burst.
    void ShowAtCell(const CVector& cell);
    // Shows a hidden tool with its burst at a random spawn position whose 3 x 3 block is vacant,
    // else near the middle of the island; it stays hidden when there is no room for it there either.
    // Prefers the places where no building or tree stands in front of it, its own or near the
    // middle, to those behind one.
    void RelocateRandomly();
    // The golden burst the tool appears with, in place of any before.
    void ShowCreateEffect();
    // Its burst is still under way.
    bool IsAppearing() const { return m_pCreateEffect != nullptr; }
    // Fills the world's "tools" element.
    bool SaveToXml(TiXmlElement& element) override;
    // False for a spawn position outside the grid or a shown tool whose cell lies outside it.
    bool LoadFromXml(const TiXmlElement& element) override;

    // The ETool code.
    std::int32_t m_nTool;
    // The cells where the tool may appear.
    std::vector<CVector> m_SpawnPositions;
    // A child while the burst is under way.
    CParticleEntityEx* m_pCreateEffect = nullptr;

private:
    void AppearAt(const CVector& cell);
    // The cell's 3 x 3 block is vacant and, when asked, the tool would be in sight there.
    bool HasRoomAt(const CVector& cell, bool inSight);
    bool AppearNearTheMiddle(bool inSight);
};

// A pile of skins somewhere on the island.
class CSkinesEntity : public CObject
{
public:
    // Moves every five minutes, when the player is not looking.
    CSkinesEntity();

    std::int32_t GetKind() override { return SKINS; }

    // Shows the pile at the cell.
    void PlaceAtCell(const CVector& cell);
    // Moves the pile to a random cell out of view and outside the stable that the shaman can walk
    // to; after 49 misses it goes off the island to (-100, -100). Nothing without a world or a
    // shaman.
    void RelocateRandomly();
    void OnTimer(int timerId, int eventId) override;
    // Appends its own "skin" to the document's "Skines" element.
    bool SaveToXml(TiXmlElement& skins) override;
    // False for a cell that is neither on the grid nor the place off the island.
    bool LoadFromXml(const TiXmlElement& element) override;
};

} // namespace QLMFramework
