#pragma once

#include "framework/scene/ScreenEntity.h"
#include "framework/util/d2dArray.h"
#include "gamedata/Enums.h"

#include <cstdint>
#include <memory>

namespace QLMFramework
{

class CNet;
class CObject;

// One cell of the island's cell grid: what occupies it and the object whose footprint wrote it.
struct STerrainCell
{
    std::int32_t kind = NONE;
    CObject* owner = nullptr;
};

// The island world: the grid of 20 x 20 pixel cells that says what stands where, and the search
// grid that people and the dinosaur walk on.
class CTerrainEntity : public CScreenEntity
{
public:
    // Creates the net as a child of the world and hands it to the entity manager (keeps it itself
    // when there is none).
    CTerrainEntity();
    ~CTerrainEntity() override;

    static bool IsKindFree(std::int32_t kind) { return kind == PASSABILITY || kind == NONE; }

    // Island pixels; every cell's kind becomes NONE and the net takes the new size.
    void ResizeGrids(int width, int height);
    bool IsCellInside(int i, int j) const;
    // Cells of the 3 x 3 block outside the grid are skipped; owners stay as they are.
    void SetBlockKind(int x, int y, std::int32_t kind);
    bool IsCellFree(int x, int y) const;
    // The cell must lie inside the grid: the grid throws otherwise.
    bool IsCellKindFree(int x, int y) const;
    // All nine cells of the 3 x 3 block inside the grid and free.
    bool IsBlockFree(int x, int y) const;

    int GetColumns() const { return static_cast<int>(m_CellGrid.m_nWidth); }
    int GetRows() const { return static_cast<int>(m_CellGrid.m_nHeight); }

    CNet* m_pNet = nullptr;
    d2dArray<STerrainCell> m_CellGrid;

private:
    // Only without an entity manager (tools, bare tests): then nobody else would delete the net.
    std::unique_ptr<CNet> m_pUnmanagedNet;
};

} // namespace QLMFramework
