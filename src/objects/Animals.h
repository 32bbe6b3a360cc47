#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/Route.h"
#include "kit/FrameWatch.h"
#include "kit/Geometry.h"
#include "objects/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CAnimEntity;
class CBodyDinoEntity;
class CNestEntity;
class CNet;
class CSoundTrack;
class CSpriteEntity;
class CTerrainEntity;
class CTimer;
class CTMovEffector;

// A dinosaur roaming the island on its own: it wanders, grazes and eats the leaves of bare palms,
// and follows the stable's decoy to lay its eggs in the nest. Its body covers the 3 x 3 block
// around its cell, and it does one thing at a time.
class CDinoEntity : public CEntity
{
public:
    // Marks its block on the island's grid and stands facing down at the cell.
    CDinoEntity(CNet* net, const CVector& cell, std::int32_t type);

    // Steps along the route, starts and ends its command, picks a new one when idle, and plays
    // the sounds of what it does.
    void Update(float dt) override;
    // "x", "y" (its cell), "type" and the queue as "commands".
    virtual bool SaveToXml(TiXmlElement& element);
    // Reads the queue; the world has read the cell and type. False for a damaged command or one the
    // dinosaur does not carry out.
    virtual bool LoadFromXml(const TiXmlElement& element);

    // The bottom centre of the cell, in island pixels.
    static CVector GetPixelPosition(const CVector& cell);
    // Lower dinosaurs draw in front, like objects; its shadow below and its body above.
    void UpdateDepth();

    // The command replaces the whole queue and the route.
    bool SetCommand(std::unique_ptr<SHumanCommand> command);
    void RemoveFrontCommand();
    void ClearCommands();
    bool HasCommand(std::int32_t state) const;
    const std::vector<std::unique_ptr<SHumanCommand>>& GetCommands() const { return m_Commands; }
    // A random destination within the window around it, never inside the stable; at most nine
    // path searches, and none without a game under way.
    void CreateCommandExploreIsland(int width, int height);
    // Sends it to eat the decoy from two cells right of it, or else two cells above it.
    void AddCommandDecoy(const CVector& decoyCell);

    // NONE_STATE stands still on the walking part.
    void SetAction(std::int32_t action, int mode);
    void SetDirection(int direction);
    // The facing from one cell toward another; the current facing for the same cell.
    int GetDirectionTo(const CVector& from, const CVector& to) const;
    bool IsNear(const SHumanCommand& command, int distance) const;
    // Every cell its block would newly cover is free.
    bool CanStepTo(const CVector& cell) const;
    // Carries the block's marks on the grid to the new cell.
    void MoveToCell(const CVector& cell);
    void PlaySound(const std::string& name);

    std::int32_t GetAction() const { return m_nAction; }
    int GetDirection() const { return m_nDirection; }
    CBodyDinoEntity* GetBody() const { return m_pBody; }
    bool IsStepping() const;

    CTMovEffector* m_pMover = nullptr;
    SRoute m_Route;
    CNet* m_pNet;
    CBodyDinoEntity* m_pBody = nullptr;
    CVector m_Cell;
    std::int32_t m_nAction = NONE_STATE;
    int m_nDirection = 3;
    std::int32_t m_nType;
    CSpriteEntity* m_pShadow = nullptr;

private:
    // Reached through the net; none without one.
    CTerrainEntity* GetWorld() const;
    CSoundTrack* FindTrack(const std::string& name) const;
    // Makes the child its own and hands it to the entity manager; without one the child is deleted.
    bool Adopt(CEntity* child);
    // Holds the walking part of its facing on the frame it shows.
    void StandStill();
    bool FindRoute(const CVector& goal);
    void StartWalk(SHumanCommand& command);
    bool IsPartPlaying(std::int32_t action) const;
    // The frame the action's part shows in the current facing; -1 without one.
    int GetPartFrame(std::int32_t action) const;
    // The nest of the island's stable; none while the island has no stable.
    CNestEntity* GetNest() const;
    // A decoy or eggs without a stable to go with them: the command goes and the dinosaur roams.
    void GiveUpStable();

    void WalkRoute();
    void ExecuteCommand();
    void ExecuteFeedTree(SHumanCommand& command);
    void ExecuteGoToDecoy(SHumanCommand& command);
    void ChooseIdleActivity();
    void UpdateAction();
    void EatDecoy();
    void LayEggs();
    void UpdateSounds(float dt);

    std::vector<std::unique_ptr<SHumanCommand>> m_Commands;
    // Walking time not yet drawn for a roar.
    float m_fRoarClock = 0.0f;
    // The bite's frame of the grazing, as last seen.
    CFrameWatch m_EatWatch;
};

// A gopher popping up between the gopher points: it seeks, gets up, eats and gets down again, and
// every minute, while nobody looks, it jumps to another gopher point out of view. It marks its cell
// and its left neighbour GOPHER; only its animation draws.
class CGopherEntity : public CObject
{
public:
    explicit CGopherEntity(const CVector& cell);

    // Steps the cycle once the animation has ended by itself.
    void Update(float dt) override;
    // Frees the GOPHER marks it left around its old cell and marks the new one; cells outside the
    // grid are skipped.
    void SetCell(const CVector& cell) override;
    // Appends its own "gopher" to the document's "Gopher" element.
    bool SaveToXml(TiXmlElement& gophers) override;
    // From its "gopher" element; false for a cell outside the grid or a facing other than 1 or -1.
    bool LoadFromXml(const TiXmlElement& element) override;
    // The jump; the blink of other objects does not concern it.
    void OnTimer(int timerId, int eventId) override;
    // A world that adopts it learns of its marks only now.
    void OnAttached() override;

    void UpdateDepth();
    // The facing is the horizontal scale: 1 or -1. The picture's hot spot is mirrored with it so
    // the gopher stays on its cell.
    void SetFacing(float facing);
    void PlaySeek();
    void PlayEat();
    void PlayGetUp();
    void PlayGetDown();

    CAnimEntity* m_pAnimation = nullptr;
    // The step of the cycle: STAMP, CURTSEY_UP, EAT_STATE or CURTSEY_DOWN.
    std::int32_t m_nActivity = STAMP;

private:
    // The animation child takes its own copy of the named animation, never looping, else the cycle
    // would stop at it.
    void PlayAnimation(const char* name, bool backwards);
    void MirrorHotSpot();
    void JumpToAnotherPoint();

    // Only a gopher that marked cells frees them: one just made stands nowhere yet.
    bool m_bMarked = false;
};

// The gopher points: the cells between which every gopher moves, each listed once. The list is
// shared by all gophers and outlives any one world.
void AddGopherSpawnPoint(const CVector& cell);
const std::vector<CVector>& GetGopherSpawnPoints();
// A world being cleared or reloaded starts without points.
void ClearGopherSpawnPoints();

// A wave rolling onto the shore: it waits up to 5 seconds, plays once at a random size and waits
// again. Only its animation draws.
class CWaveEntity : public CEntity, public CTimerListener
{
public:
    CWaveEntity();
    // A wave that never joined the entity manager takes its timer and animation with it.
    ~CWaveEntity() override;

    void Update(float dt) override;
    void OnTimer(int timerId, int eventId) override;

    void StartTimer();
    void StartAnimation();
    void CancelStartTimer();
    // The point lies in the box of the picture as drawn; a wave without a picture contains nothing.
    bool ContainsPoint(const CVector& point);
    // Appends its own "wave" with its world position to the document's "Wave" element.
    bool SaveToXml(TiXmlElement& waves);
    // Moves the wave to the saved world position.
    bool LoadFromXml(const TiXmlElement& element);

    CAnimEntity* m_pAnimation = nullptr;
    CTimer* m_pStartTimer = nullptr;
};

} // namespace QLMFramework
