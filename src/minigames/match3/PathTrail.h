#pragma once

#include "framework/scene/Entity.h"

#include <cstddef>
#include <vector>

namespace QLMFramework
{

class CMatch3Field;
class CParticleEntity;
class CTMovEffector;

// Moves the position one cell the way a path letter ("L", "R", "U", "D") points; false, and no
// move, for any other letter.
bool StepAlongPath(char letter, int& column, int& row);

// A spark trail that races along the walker's path from a cell, one cell per pitch / 300 s, and
// fades out where the path ends. It reads the path from the field, its parent.
class CPathTrail : public CEntity
{
public:
    // Must be made a child of the field before it is handed to the entity manager.
    CPathTrail(int column, int row);

    // Steps on to the next path cell once the last step has arrived; stops emitting at the end of
    // the path or at a cell it has passed before, and kills itself once its sparks are gone.
    void Update(float dt) override;
    // Lights the sparks at the start cell when the field adopts the trail.
    void OnAttached() override;

    int GetColumn() const { return m_nColumn; }
    int GetRow() const { return m_nRow; }
    CParticleEntity* GetParticles() const { return m_pParticles; }

private:
    // Stops the emission and marks the trail as ended.
    void StopEmitting();
    // The index into the visited cells; their count for a place off the field's grid.
    std::size_t VisitIndex(int column, int row) const;
    bool IsVisited(int column, int row) const;
    void MarkVisited(int column, int row);

    int m_nColumn;
    int m_nRow;
    float m_fPitch;
    CMatch3Field* m_pField = nullptr;
    // Children: they die with the trail.
    CParticleEntity* m_pParticles = nullptr;
    CTMovEffector* m_pMover = nullptr;
    // The cells passed so far, row by row over the field's grid.
    std::vector<bool> m_Visited;
    bool m_bStopped = false;
};

} // namespace QLMFramework
