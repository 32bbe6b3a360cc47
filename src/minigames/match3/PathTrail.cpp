/*
 * Sends a spark emitter along the walker's path. OnAttached makes the emitter and a mover that
 * carries it; Update then starts one leg after another, reading the next letter from the field's
 * cells. The trail's column and row name the cell the current leg heads for, not where the sparks
 * are. When the path ends the emission stops, and the trail dies after the last spark.
 */
#include "minigames/match3/PathTrail.h"

#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "kit/ParticleSystem.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/Match3Field.h"

namespace QLMFramework
{

// Rows count downwards, so 'U' lowers the row. The result is not checked against the grid; callers
// do that.
bool StepAlongPath(char letter, int& column, int& row)
{
    switch (letter)
    {
    case 'L':
        --column;
        return true;
    case 'R':
        ++column;
        return true;
    case 'U':
        --row;
        return true;
    case 'D':
        ++row;
        return true;
    default:
        return false;
    }
}

namespace
{

constexpr float kParticleDepth = 18.0f;
constexpr float kSpeed = 300.0f; // pixels per second

} // namespace

CPathTrail::CPathTrail(int column, int row) : m_nColumn(column), m_nRow(row), m_fPitch(GetCellPitch(*this)) {}

void CPathTrail::OnAttached()
{
    EntityManager* manager = ManagerOf(*this);
    // A second attachment must not make a second emitter.
    if (m_pParticles || !manager)
        return;
    m_pField = dynamic_cast<CMatch3Field*>(m_pParent);
    if (m_pField)
        m_Visited.assign(static_cast<std::size_t>(m_pField->GetColumns() * m_pField->GetRows()), false);
    // The start counts as passed, so a path that leads back to it ends there. This must follow the
    // assign, which wipes the marks.
    MarkVisited(m_nColumn, m_nRow);
    m_pParticles = new CParticleEntity();
    m_pParticles->SetParent(this);
    m_pParticles->SetPosition(static_cast<float>(m_nColumn) * m_fPitch,
                              static_cast<float>(m_nRow) * m_fPitch);
    m_pParticles->SetDepth(kParticleDepth);
    m_pParticles->SetSystem("data\\Particle\\trail_replace_path.psi", "Trace");
    m_pParticles->Fire();
    manager->AddEntity(m_pParticles);
    m_pMover = new CTMovEffector();
    // The mover's parent is the emitter, not the trail, since it is the emitter that moves.
    m_pMover->SetParent(m_pParticles);
    manager->AddEntity(m_pMover);
}

std::size_t CPathTrail::VisitIndex(int column, int row) const
{
    // The count of marks serves as "no such place": IsVisited then answers false and MarkVisited
    // does nothing. With 8 columns, column 3 of row 2 is index 19.
    if (!m_pField || column < 0 || row < 0 || column >= m_pField->GetColumns() || row >= m_pField->GetRows())
        return m_Visited.size();
    return static_cast<std::size_t>(row * m_pField->GetColumns() + column);
}

bool CPathTrail::IsVisited(int column, int row) const
{
    const std::size_t index = VisitIndex(column, row);
    return index < m_Visited.size() && m_Visited[index];
}

void CPathTrail::MarkVisited(int column, int row)
{
    const std::size_t index = VisitIndex(column, row);
    if (index < m_Visited.size())
        m_Visited[index] = true;
}

void CPathTrail::StopEmitting()
{
    if (CParticleSystem* system = m_pParticles->GetSystem())
        system->Stop();
    // Ends the stepping loop in Update for good; sparks already in the air live on.
    m_bStopped = true;
}

void CPathTrail::Update(float /*dt*/)
{
    if (!m_pParent || !m_pParticles)
        return;
    bool stepped = false;
    // The mover, made when the field adopted the trail, updates before it: a step started after an
    // arrival in this frame goes on at once with the time left over, so a long frame passes as many
    // cells as a row of short ones.
    while (!m_bStopped && !m_pMover->m_bActive)
    {
        const CCellEntity* cell =
            m_pField && m_pParent == m_pField ? m_pField->GetCell(m_nColumn, m_nRow) : nullptr;
        // StepAlongPath changes its arguments, so copies are tried and taken over only if the step
        // is allowed.
        int column = m_nColumn;
        int row = m_nRow;
        if (!cell || !StepAlongPath(cell->m_cDirection, column, row) || IsVisited(column, row))
            StopEmitting();
        else
        {
            MarkVisited(column, row);
            m_nColumn = column;
            m_nRow = row;
            stepped = true;
            m_pMover->StartLeg(static_cast<float>(column) * m_fPitch, static_cast<float>(row) * m_fPitch,
                               kSpeed);
        }
    }
    const CParticleSystem* system = m_pParticles->GetSystem();
    // A frame that started a leg never kills the trail, even if no spark is alive yet.
    if (!stepped && (!system || system->GetParticlesAlive() == 0))
        Kill();
}

} // namespace QLMFramework
