#pragma once

#include "framework/scene/EntityRef.h"
#include "objects/Object.h"

#include <cstdint>
#include <memory>

class TiXmlElement;

namespace QLMFramework
{

class CAnimationEffector;
class CAnimEntity;
class CParticleEntity;
class CSpriteEntity;
class CTMovEffector;
class CTimer;
struct SHumanCommand;

// The pterodactyls' nest, where a pterodactyl drops a precious stone. The stone sparkles until the
// player clicks it away, which turns it into experience.
class CNestPterodactlyEntity : public CObject
{
public:
    using CObject::CObject;
    // Takes the stone and what belongs to it along.
    ~CNestPterodactlyEntity() override;

    // Takes the stone when the player clicks it; ends a finished drop.
    void Update(float dt) override;
    // Adds "eggs" to the object's element: whether a stone lies in the nest.
    bool SaveToXml(TiXmlElement& element) override;
    bool LoadFromXml(const TiXmlElement& element) override;
    // The sparkle fires again.
    void OnTimer(int timerId, int eventId) override;

    bool HasStone() const { return m_bHasStone; }
    // With the animation the stone drops into the nest; without it, it simply lies there. A stone
    // already there is replaced.
    void PutStone(bool animated);
    void RemoveStone();
    // Not while the tutorial still wants the player to leave for the map first.
    bool CanTakeStone() const;

    CSpriteEntity* GetStone() const;
    CAnimationEffector* GetDrop() const { return m_pDrop; }
    CParticleEntity* GetSparkle() const { return m_pSparkle; }

    // Kept apart from the picture, which cannot be made without an entity manager.
    bool m_bHasStone = false;

private:
    // The golden flight shows the points, which the player has from the click on: a game saved
    // or left during the flight keeps them.
    void TakeStone();

    CEntityRef<CSpriteEntity> m_pStone;
    CAnimationEffector* m_pDrop = nullptr;
    CEntityRef<CTimer> m_pSparkleTimer;
    CParticleEntity* m_pSparkle = nullptr;
};

// A pterodactyl flying over the island, from beyond one edge to beyond the other, now and then
// with a precious stone for an empty nest. Its cell is the target of its flight, which may lie
// beyond the island's edge; it has no picture of its own, so it is never under the mouse.
class CPterodactylEntity : public CObject
{
public:
    // The columns beyond the island's edges where the crossings turn.
    static constexpr float kWestColumn = -10.0f;
    static constexpr float kEastColumn = 170.0f;

    CPterodactylEntity();
    ~CPterodactylEntity() override;

    // Notices the end of a flight and goes on with its command in the same frame.
    void Update(float dt) override;
    // Appends its own "ptero" to the document's "Pterodactyl" element.
    bool SaveToXml(TiXmlElement& pterodactyls) override;
    // The flight toward the saved target goes on at once from the saved position.
    bool LoadFromXml(const TiXmlElement& element) override;

    // Replaces the command it had.
    void SetCommand(std::unique_ptr<SHumanCommand> command);
    void ClearCommands();
    bool HasCommand(std::int32_t state) const;
    const SHumanCommand* GetCommand() const { return m_pCommand.get(); }
    // Whether a pterodactyl of the island has a command of that state.
    bool AnyHasCommand(std::int32_t state) const;

    // Starts the flight to the cell unless one is under way.
    void FlyTo(const CVector& cell);
    // The next crossing: from an edge to the other one on a new row, else on in its direction.
    void FlyAcross();
    // Takes a stone to the nearest empty nest unless another pterodactyl carries one already.
    bool TryFlyToNest();
    CVector GetPixelPosition() const;

    CTMovEffector* GetMover() const { return m_pMover; }
    CAnimEntity* GetFlyAnimation() const { return m_pFlyAnimation; }
    CAnimEntity* GetShadow() const { return m_pShadow; }

private:
    void CheckArrival();
    void ExecuteCommand();
    // At the nest's cell: the stone drops into an empty nest. A nest gone or filled meanwhile
    // sends the stone on, or the pterodactyl would wait there for good and, counting as the
    // carrier, keep every other stone from the nests.
    void DropStone();
    void JumpToRow(float row);

    CAnimEntity* m_pFlyAnimation = nullptr;
    CAnimEntity* m_pShadow = nullptr;
    CTMovEffector* m_pMover = nullptr;
    std::unique_ptr<SHumanCommand> m_pCommand;
};

// A taken stone flying from its nest along a curve to the experience counter, shrinking on the
// way, with a golden trail. In screen pixels, without a parent, never saved; it goes when it
// arrives.
class CGoldPterodactylEntity : public CEntity
{
public:
    // The experience counter, a little below its middle.
    static constexpr float kEndX = 530.0f;
    static constexpr float kEndY = 572.0f;
    static constexpr float kFlightSeconds = 2.5f;

    explicit CGoldPterodactylEntity(const CVector& start);
    ~CGoldPterodactylEntity() override;

    void Update(float dt) override;

    CSpriteEntity* GetStone() const { return m_pStone; }
    CParticleEntity* GetTrail() const { return m_pTrail; }

private:
    // The entity's flight along the curve, not started yet.
    static CAnimationEffector* CreateFlightEffector(CEntity& entity, const CVector& start);

    CSpriteEntity* m_pStone = nullptr;
    CParticleEntity* m_pTrail = nullptr;
    CAnimationEffector* m_pFlight = nullptr;
};

} // namespace QLMFramework
