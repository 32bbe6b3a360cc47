#pragma once

#include "objects/Object.h"

namespace QLMFramework
{

// The lasso post inside the stable, where the tribe sets a decoy for the dinosaurs.
class CLassoEntity : public CObject
{
public:
    using CObject::CObject;

    bool HasDecoy() const { return m_bDecoy; }
    void ShowDecoy() { m_bDecoy = true; }
    // Where a person sets the decoy.
    const CVector& GetDecoyCell() const { return m_DecoyCell; }

    bool m_bDecoy = false;
    CVector m_DecoyCell{0.0f, 0.0f};
};

// The nest inside the stable, where a dinosaur lays its eggs.
class CNestEntity : public CObject
{
public:
    using CObject::CObject;

    bool HasEggs() const { return m_nEggs != 0; }
    void ClearEggs() { m_nEggs = 0; }
    // Where the eggs are taken.
    const CVector& GetEggCell() const { return m_EggCell; }

    int m_nEggs = 0;
    CVector m_EggCell{0.0f, 0.0f};
};

// The stable where the tribe gets eggs from the dinosaurs; it holds its lasso and nest.
class CStableEntity : public CObject
{
public:
    using CObject::CObject;

    // Inside the stable: a cell of its footprint marked 'P'. Dinosaurs and skins are kept out.
    bool IsEnclosureCell(const CVector& cell) const;

    // None until the stable makes them.
    CLassoEntity* GetLasso() const { return m_pLasso; }
    CNestEntity* GetNest() const { return m_pNest; }

    CLassoEntity* m_pLasso = nullptr;
    CNestEntity* m_pNest = nullptr;
};

} // namespace QLMFramework
