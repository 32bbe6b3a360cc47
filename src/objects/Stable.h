#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CSpriteEntity;
class CStableEntity;

// The lasso post inside the stable, where the tribe sets a decoy for the dinosaurs. Every ten
// seconds while a decoy stands it sends one dinosaur to it.
class CLassoEntity : public CObject
{
public:
    // Hidden unless the tribe owns the lasso tool; picking the tool up shows it.
    CLassoEntity();
    ~CLassoEntity() override;

    // A dinosaur on its way turns away while a person stands inside the stable.
    void Update(float dt) override;
    // Never under the mouse while hidden.
    bool IsMouseOver() override;
    // Writes "decoy" on the stable's element.
    bool SaveToXml(TiXmlElement& element) override;
    // A missing "decoy" keeps the decoy as it is.
    bool LoadFromXml(const TiXmlElement& element) override;
    // The ten-second call to a dinosaur.
    void OnTimer(int timerId, int eventId) override;

    bool HasDecoy() const { return m_pDecoyBasket != nullptr; }
    // A basket of fruit at the post, in place of any basket before.
    void ShowDecoy();
    void HideDecoy();
    // Where the decoy stands: fixed by the stable's cell.
    CVector GetDecoyCell() const;

    CSpriteEntity* m_pDecoyBasket = nullptr;
    CSpriteEntity* m_pDecoyFruit = nullptr;

private:
    // The stable the lasso stands in; null once it has gone.
    CStableEntity* GetStable() const;
};

// The nest inside the stable, where a dinosaur lays its eggs.
class CNestEntity : public CObject
{
public:
    CNestEntity();
    ~CNestEntity() override;

    // Writes "eggs" on the stable's element.
    bool SaveToXml(TiXmlElement& element) override;
    // A missing "eggs" keeps the eggs as they are.
    bool LoadFromXml(const TiXmlElement& element) override;

    bool HasEggs() const { return m_pEggs != nullptr; }
    // Only into an empty nest.
    void AddEggs();
    void ClearEggs();
    // Where the eggs are laid and taken: fixed by the stable's cell.
    CVector GetEggCell() const;

    CSpriteEntity* m_pEggs = nullptr;
};

// The stable where the tribe gets eggs from the dinosaurs; it holds its lasso and nest, and its
// barrier shuts a dinosaur in while it lays.
class CStableEntity : public CObject
{
public:
    // Builds the barrier, lasso and nest, reads its barrier and enclosure cells from the
    // prototype's footprint and opens the footprints game.
    CStableEntity(const SUniqueObject* prototype, float depth, const CVector& position);
    ~CStableEntity() override;

    // Swings the barrier after its state.
    void Update(float dt) override;
    // The lasso and nest move with the stable, and its cells are read again round the new cell:
    // a world that is not the game's gives the stable its world only when it places it.
    void SetCell(const CVector& cell) override;
    // Over the lasso, the nest or the stable itself.
    bool IsMouseOver() override;
    void StartBlink() override;
    // Always STABLE: the stable is counted and found as what it is wherever the mouse is.
    std::int32_t GetKind() override;
    // STABLE_LASSO over the lasso, STABLE_NEST over the nest, else STABLE: what a click means.
    std::int32_t GetKindUnderMouse();
    // The object's attributes, then a "stable" element with the barrier, decoy and eggs.
    bool SaveToXml(TiXmlElement& element) override;
    // Without a "stable" element, or without one of its attributes, that state stays as built.
    bool LoadFromXml(const TiXmlElement& element) override;

    // A closed barrier makes its cells impassable; the sprite follows in Update. The closed
    // cells belong to the stable, so pulling it down frees them and the island's document does
    // not keep them as rock.
    void SetBarrierState(bool open);
    bool IsBarrierOpen() const { return m_bBarrierOpen; }
    // Inside the stable: a cell of its footprint marked 'P'. Dinosaurs and skins are kept out.
    bool IsEnclosureCell(const CVector& cell) const;
    // Some person of the island stands inside.
    bool IsHumanInside() const;

    CLassoEntity* GetLasso() const { return m_pLasso; }
    CNestEntity* GetNest() const { return m_pNest; }
    CSpriteEntity* GetBarrier() const { return m_pBarrier; }
    const std::vector<CVector>& GetBarrierCells() const { return m_BarrierCells; }
    const std::vector<CVector>& GetEnclosureCells() const { return m_EnclosureCells; }

private:
    void StartBarrierSwing(float from, float to);
    // The footprint's 'B' and 'P' cells inside the island round the cell; none without a world.
    void ReadFootprintCells(const CVector& cell);

    CSpriteEntity* m_pBarrier = nullptr;
    CAnimationEffector* m_pBarrierSwing = nullptr;
    CLassoEntity* m_pLasso = nullptr;
    CNestEntity* m_pNest = nullptr;
    bool m_bBarrierOpen = false;
    std::vector<CVector> m_BarrierCells;
    std::vector<CVector> m_EnclosureCells;
};

} // namespace QLMFramework
