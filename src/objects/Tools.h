#pragma once

#include "gamedata/Enums.h"
#include "objects/Object.h"

#include <cstdint>

namespace QLMFramework
{

// The tools of one kind lying on the island, hidden until they are revealed.
class CToolsEntity : public CObject
{
public:
    explicit CToolsEntity(std::int32_t tool);

    std::int32_t GetKind() override { return TOOLS_OBJECT; }
    std::int32_t GetToolKind() const { return m_nTool; }

    // The ETool code.
    std::int32_t m_nTool;
};

// A pile of skins somewhere on the island.
class CSkinesEntity : public CObject
{
public:
    CSkinesEntity();

    std::int32_t GetKind() override { return SKINS; }

    // Shows the pile at the cell.
    void PlaceAtCell(const CVector& cell);
    // Moves the pile to a random cell out of view that the shaman can walk to; after 49 misses it
    // goes off the island to (-100, -100). Nothing without a world or a shaman.
    void RelocateRandomly();
};

} // namespace QLMFramework
