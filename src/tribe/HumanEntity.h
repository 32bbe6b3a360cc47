#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/Route.h"
#include "kit/FrameWatch.h"
#include "kit/Geometry.h"
#include "tribe/HumanMusic.h"
#include "tribe/StructNeeds.h"
#include "tribe/StructProfession.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CAnimationEffector;
class CBodyBacketEntity;
class CChooseHumanEntity;
class CIdeasEntity;
class CLoveEntity;
class CNet;
class CObject;
class CPartBodyEntity;
class CSoundTrack;
class CSpriteEntity;
class CTMovEffector;
class CTimer;
class CTerrainEntity;
class SCargo;
struct STerrainCell;

// The person's relatives, by id.
struct StructFamily
{
    void AddMember(const SFamilyMember& member) { m_Members.push_back(member); }
    // The first member with that id.
    void RemoveMember(std::int32_t id);
    void Clear() { m_Members.clear(); }

    std::vector<SFamilyMember> m_Members;
};

// One person of the tribe: stands on one cell of the island's grid and marks it taken, walks its
// route a cell a step, and is drawn by its body layers, shadow, marker and idea bubble, all of
// them its children. The person entity itself draws nothing.
class CHumanEntity : public CEntity,
                     public CTimerListener,
                     public StructNeeds,
                     public StructProfession,
                     public StructFamily,
                     public StructGather
{
public:
    // Starts hidden (inside a building) when asked to; otherwise it takes its cell, or the nearest
    // free one when its own is taken.
    CHumanEntity(CNet* net, std::int32_t id, const SHumanLook& look, float age, bool hidden,
                 const CVector& cell, const std::string& name);

    // One frame: the walk, the head command and its action, a child's play, the needs, the bubble,
    // death, and the selected person's hints.
    void Update(float dt) override;
    // The idle walk, and the yawn (which never comes: its timer is never started).
    void OnTimer(int timerId, int eventId) override;

    // Registers the person as the emitter of the track with its world, so the sound is heard at the
    // person. Nothing without a track or a world.
    void PlayPositionalSound(CSoundTrack* track);
    // The loaded sound of that name, played at the person.
    void PlaySound(const std::string& name);
    // What the person says when sent off, and when it answers; children call the adults.
    void PlayGoVoice();
    void PlayDialogVoice();

    std::int32_t GetId() const { return m_nId; }
    float GetAge() const { return m_fAge; }
    bool IsMale() const { return m_Look.m_bSex; }
    bool IsSelected() const { return m_bSelected; }
    bool IsHidden() const { return m_bHidden; }
    const std::string& GetName() const { return m_sName; }
    const CVector& GetCell() const { return m_Cell; }
    std::int32_t GetDirection() const { return m_nDirection; }
    std::int32_t GetBodyAction() const { return m_nBodyAction; }
    CPartBodyEntity* GetBody() const { return m_pBody; }
    CBodyBacketEntity* GetBasket() const { return m_pBasket; }
    CIdeasEntity* GetIdeaBubble() const { return m_pIdeas; }
    // The idea the bubble shows; empty without a bubble.
    std::string GetIdea() const;
    // The seconds the bubble has left; 0 without one.
    float GetIdeaTime() const;
    CChooseHumanEntity* GetChooseMarker() const { return m_pChoose; }
    CTMovEffector* GetMover() const { return m_pMover; }
    CLoveEntity* GetLove() const { return m_pLove; }
    SRoute& GetRoute() { return m_Route; }
    // What the status line says of an idle person.
    const std::string& GetIdleText() const { return m_sIdleText; }
    // What the status line says of a builder that stopped for a material its site still lacks:
    // waiting beside it ("BUILD_WAIT_STONES", ...) or, having given up, idle ("BUILD_NO_STONES",
    // ...); empty otherwise.
    std::string GetWaitText() const;
    // The site a builder gave up for want of wood, stones or skins, until it is given other orders.
    std::optional<CVector> GetAwaitedSite() const;

    // Selecting closes the tutorial's selection hints; it is refused while the swing hints are up,
    // and a dying person stays unselected.
    void SetSelected(bool selected);
    void SetLook(const SHumanLook& look);
    const SHumanLook& GetLook() const { return m_Look; }
    void SetName(const std::string& name);
    // Rows further down draw on top; within a row, columns to the right.
    void UpdateDepth();
    // Records the two as husband and wife; with the kiss, hearts rise between them.
    void PairWith(CHumanEntity& other, bool kiss);
    // Four hearts over the person (the visible ones at alpha 1) and the urgent IN_LOVE_STATE
    // command with the partner; the command, or null when it was refused.
    SHumanCommand* StartLove(float alpha, CHumanEntity* partner);
    // A couple's night: to the cell, or to the nearest dwelling with nobody inside; the queued
    // command, or null.
    SHumanCommand* QueueSex(CHumanEntity* partner, const CVector* cell);

    // The queue ------------------------------------------------------------------------------------

    // |dx| + |dy| to the cell, summed as reals and cut toward zero.
    int GetCellDistance(const CVector& cell) const;
    // An order (mode 1) must be accepted and then replaces the queue; a refused one ends what the
    // person was doing. Either way a load carried home stays in front and is delivered first. An
    // urgent command (mode 0) goes first, and on an idle person brings it back to its cell
    // afterwards. A dying person takes nothing. False when the command was dropped.
    bool AddCommand(std::unique_ptr<SHumanCommand> command);
    void ClearCommands();
    // Ends the head command: the person stands idle.
    void DropCurrentCommand();
    // The first command shared with that partner; false without one.
    bool RemoveCommandWith(const CHumanEntity& partner);
    // The state of the first queued need command; NONE_STATE without one or while bending.
    std::int32_t FindNeedCommand() const;
    bool HasNeedCommand() const;
    bool HasCommand(std::int32_t state) const;
    // The state of the first queued work command, or NONE_STATE.
    std::int32_t FindWorkCommand() const;
    // Illness, then the needs, then the age decide; a refusal shows why.
    bool CanAcceptCommand(const SHumanCommand& command);
    // The partners of the person's shared commands drop their side; its own commands stay.
    void CancelJointCommands();
    // Somebody courts this person.
    bool IsWantedAsPartner() const;
    // Family first (husband or wife), then a possible mate, then the nearest; null for nobody.
    CHumanEntity* FindPartner() const;
    // Two single adults of different sex less than 12 years apart.
    bool IsPossibleMate(const CHumanEntity& other) const;
    bool IsChildlessSpouse(const CHumanEntity& other) const;
    bool HasCommandWithCell(const CVector& cell) const;
    bool HasCommandWithApproachPoint(const CVector& cell) const;
    const std::deque<std::unique_ptr<SHumanCommand>>& GetCommands() const { return m_Commands; }
    // The island's person of that id; null when gone.
    CHumanEntity* FindHuman(std::int32_t id) const;

    // Needs, age and death ---------------------------------------------------------------------------

    void UpdateNeeds(float dt);
    // Urgent need commands: at that cell's building (the player's order, a loaded queue), or
    // without one at the place the person chooses. Nothing when already queued or nowhere to go.
    void QueueEat(const CVector* cell);
    void QueueDrink(const CVector* cell);
    void QueueSleep(const CVector* cell);
    // Courting that partner, or one the person finds; the queued command, or null.
    SHumanCommand* QueueIntercourse(CHumanEntity* partner);
    // The body is rebuilt when the age crosses 10 or 16; past the life span the person dies.
    void SetAge(float age);
    // The lesson on having grown past 10 or 16, about this person, in its turn.
    void BringGrowthLesson(CTerrainEntity& world, std::int32_t lesson);
    void SetLifeSpan(float age) { m_fLifeSpan = age; }
    float GetLifeSpan() const { return m_fLifeSpan; }
    void SetIll(bool ill) { m_fIllTime = ill ? 1.0f : 0.0f; }
    void SetIllTime(float seconds) { m_fIllTime = seconds; }
    float GetIllTime() const { return m_fIllTime; }
    bool IsIll() const { return m_fIllTime > 0.0f; }
    // Exhausted needs and a long illness kill; never the shaman.
    void CheckDeath(float dt);
    // Only one person of the island dies at a time, and none with a need command queued: the
    // callers try again later.
    void Die();
    bool IsDying() const { return m_pDeathFade != nullptr; }
    CAnimationEffector* GetDeathFade() const { return m_pDeathFade; }

    // Carrying the head command out ----------------------------------------------------------------

    void ExecuteCommand(float dt);
    // The started head command's action, followed through the body's animation.
    void UpdateAction(float dt);

    // Work -----------------------------------------------------------------------------------------

    // The load of the work the body plays grows; at one unit the person carries it to a depot.
    void UpdateWork(float dt);
    // What the person carries arrives at its receiving building.
    void DeliverGathered();
    // The sounds and chips of work on their frames of the body's animation.
    void UpdateWorkEffects();

    // Idle life ------------------------------------------------------------------------------------

    // Drops everything and walks to a random reachable cell in a box of cells round the person.
    void WalkToRandomCell(int width, int height);
    void WalkToKindergarten();
    bool IsInKindergarten() const;
    // A working adult that nobody else keeps busy.
    bool CanBeDiverted() const;
    // A child's pestering: the first adult of the island that can be diverted.
    void QueueDivert();
    // A child below 10 with nothing to do decides at the start of each stamping cycle.
    void UpdateChild(float dt);
    // One cycle's draw: a walk, a dummy, pestering an adult, a think or a swing, or nothing.
    void ChooseChildPlay();
    // The tutorial's hints about the selected person's panels, one at a time, in their order.
    void UpdateTutorialHints();
    void PickIdleText();

    // The box of the body's current frame holds the mouse; no pixel test.
    bool IsMouseOver();
    // The screen box of the body's current frame; false without one.
    bool GetBodyBox(CRect& box);
    // A new bubble replaces the old one at once.
    void ShowIdea(const std::string& idea, float seconds);
    // An order refused: the bubble, and the reason (a text key) the status line gives while the
    // bubble shows.
    void Refuse(const std::string& idea, const std::string& reason, float seconds);
    // The reason of the refusal whose bubble still shows; empty otherwise.
    std::string GetRefusal() const;
    // Rewinds the yawn timer; the player calls it with every order.
    void RestartIdleTimer();
    // The idle-walk timer while the body stands idle or stamps; null otherwise.
    CTimer* GetIdleWalkTimer() const;
    CTimer* GetYawnTimer() const;

    // Turns every layer; 0 to 7, other codes are refused.
    void SetDirection(std::int32_t direction);
    // The facing of a step from one cell to the next; the current facing for the same cell.
    std::int32_t DirectionTo(const CVector& from, const CVector& to) const;
    // Play modes: 0 once, 1 backwards once, 4 looping.
    void SetBodyAction(std::int32_t state, std::int32_t mode);
    // Shows the state with that load in the basket, in step with the body.
    void SetBodyActionFrame(std::int32_t state, std::int32_t mode, std::int32_t kind);
    // Inside a building the person draws nothing and frees its cell; coming out takes its cell,
    // or the nearest free one. The caller places the person.
    void SetHidden(bool hidden);
    // (Re)creates the layers for the sex and age.
    virtual void BuildBody();
    // The pixel point of the person's cell: where its feet stand, less the body's height.
    virtual CVector GetCellAnchor() const;
    // Leaves the old cell's mark and takes the new cell.
    void MoveToCell(const CVector& cell);
    // One walking step at a time: a step starts only once the previous one has arrived, and goes on
    // with the time the arrival left of its frame, so a long frame can take several steps.
    void FollowRoute(float dt);

    // Writes the needs, profession, family, basket, illness and "Music" on the person's element.
    virtual bool SaveToXml(TiXmlElement& element) const;
    virtual bool LoadFromXml(const TiXmlElement& element);

    CNet* m_pNet;
    std::int32_t m_nId;
    std::int32_t m_nBodyAction = NONE_STATE;
    SHumanMusic m_Music;

private:
    CTerrainEntity* GetWorld() const;
    // The active player's stock; null without a player.
    static SCargo* Stock();
    // Finds a path into the route; with needsRoute an empty route counts as no way. The walk
    // starts the command.
    bool WalkTo(SHumanCommand& command, const CVector& cell, bool needsRoute);
    bool IsNear(const CVector& cell) const;
    void FaceCell(const CVector& cell);
    void BendDown();
    void StandUp();
    // The person's way of saying it cannot.
    void Ask();
    // The body's animation of its action has played out.
    bool HasActionEnded() const;
    // A stroke of the work the body plays ended since the last look: its animation came round to
    // its first frame. Without a playing animation there is no stroke to wait for. Looked at every
    // update of the work, so that strokes played before the load was full do not count.
    bool HasStrokeEnded();
    void StopStamping();
    void KillLove();
    bool IsParentOrChild(const CHumanEntity& other) const;

    void ExecuteWalk(SHumanCommand& command);
    void ExecuteMeal(SHumanCommand& command);
    void ExecuteDrinkFromRiver(SHumanCommand& command);
    void ExecuteMeeting(SHumanCommand& command);
    void StartCourting(SHumanCommand& command, CHumanEntity& partner);
    void StartDiverting(SHumanCommand& command, CHumanEntity& partner);
    void ExecutePickUp(SHumanCommand& command);
    // The camp fire and the totems.
    void ExecuteAtObject(SHumanCommand& command);
    // Sleeping, and a couple's night, in a hut.
    void ExecuteInHut(SHumanCommand& command);
    void ExecuteSwing(SHumanCommand& command);
    // Felling, fruit gathering and quarrying.
    void ExecuteWork(SHumanCommand& command);
    // Carrying a load to its receiving building.
    void ExecuteCarry(SHumanCommand& command);
    void ExecuteBuild(SHumanCommand& command);
    // Ends a building command whose site was finished or pulled down while the builder waited out
    // a retry or walked there: the wait at once, the walk at the next cell. True when it ended one.
    bool LeaveSiteIfFinished(SHumanCommand& command);
    void ExecuteFishing(SHumanCommand& command);
    void ExecuteMaize(SHumanCommand& command);
    // Meal from the mill to the oven, bread from the oven to a food depot.
    void ExecuteCarryMeal(SHumanCommand& command);
    void ExecuteCarryBread(SHumanCommand& command);
    // Goods held at the target's building go on to the nearest receiving building with the person;
    // without a way there the person asks, then wanders that far, or gives up for 0.
    void CarryGoodsOn(SHumanCommand& command, std::int32_t state, std::int32_t held,
                      const std::vector<std::int32_t>& receivers, const std::function<void()>& takeOne,
                      int noWayWander);
    // Bananas from the stock for the dinosaurs' decoy, and the decoy carried to the lasso.
    void ExecuteDecoy(SHumanCommand& command);
    // No way or no place for now: the person asks and the command tries again a little later.
    void WaitAndAsk(SHumanCommand& command);
    // The queued carry of a load, taken out of the queue to go in front of an order; null when the
    // person carries nothing home.
    std::unique_ptr<SHumanCommand> TakeCarryUnderWay();
    // Behind the carry at the head waits an order given on the way: anything but the work that
    // filled the basket, which goes on by itself after the delivery.
    bool HasOrderBehindCarry() const;
    // The carry is over: an order given on the way goes on; without one the person wanders in a
    // box of that many cells.
    void EndCarry(int box);
    // The store was full: the person ends its carry as above, thinking of the idea.
    void LeaveFullStore(int box, const char* idea);
    // The island's object at the command's target point; null without one.
    CObject* ObjectAtTarget(const SHumanCommand& command) const;
    void UpdateMeal(SHumanCommand& command);
    void UpdateBuilding(SHumanCommand& command, float dt);
    void UpdatePickUp(SHumanCommand& command);
    void UpdateLongevityFern(SHumanCommand& command);
    void UpdateDecoyBananas(SHumanCommand& command);

    void RefillNeed(std::int32_t need, float dt);
    void Eat(float dt);
    void Court(float dt);
    void EndCourtship(CHumanEntity& partner);
    // The needs that ask for a command, once every few seconds.
    void QueueOwnNeeds();
    void QueueFood();
    void UpdateIdeaBubble(float dt);
    // Takes the person off the island once its death fade has run; true when it did.
    bool FinishDeath();
    // The grid cell the person stands on; null outside the grid or without a world.
    STerrainCell* GridCell() const;
    // Inside the grid and free for walking.
    bool IsWalkable(const CVector& cell) const;
    void LeaveCell();
    void TakeCell();
    // Hands a new child to the entity manager; false (and the child deleted) without one.
    bool Adopt(CEntity* child);
    void KillLayers();

    CPartBodyEntity* m_pBody = nullptr;
    CPartBodyEntity* m_pDress = nullptr;
    CPartBodyEntity* m_pHair = nullptr;
    CPartBodyEntity* m_pAccessory = nullptr;
    CBodyBacketEntity* m_pBasket = nullptr;
    CTMovEffector* m_pMover = nullptr;
    SRoute m_Route;
    CIdeasEntity* m_pIdeas = nullptr;
    // Whole numbers: column and row.
    CVector m_Cell;
    std::string m_sName;
    float m_fAge;
    // The age of death.
    float m_fLifeSpan = 43.0f;
    SHumanLook m_Look;
    std::deque<std::unique_ptr<SHumanCommand>> m_Commands;
    bool m_bSelected = false;
    // 0 to 7.
    std::int32_t m_nDirection = 3;
    CChooseHumanEntity* m_pChoose = nullptr;
    CSpriteEntity* m_pShadow = nullptr;
    CLoveEntity* m_pLove = nullptr;
    // Ill while above 0; seconds of illness.
    float m_fIllTime = 0.0f;
    CAnimationEffector* m_pDeathFade = nullptr;
    std::string m_sIdleText;
    // A builder who gave up for want of precious stones, found rather than stocked, says so in place
    // of its next idle remark.
    std::string m_sGaveUpText;
    // A builder who gave up for want of wood, stones or skins keeps saying so while that site still
    // lacks it, through its own strolls, until it is given other orders.
    struct SAwaitedSite
    {
        CVector cell;
        std::string idea;
    };
    std::optional<SAwaitedSite> m_AwaitedSite;
    // The reason of the refusal whose bubble shows; any other bubble clears it.
    std::string m_sRefusal;
    // Children of the person, checked before use.
    CEntityRef<CTimer> m_pYawnTimer;
    CEntityRef<CTimer> m_pIdleWalkTimer;
    // What the person last saw of its body's animations: the end of a work stroke, the frame of a
    // work's sound, and a child's start of a stamping cycle. A rebuilt body forgets them.
    CFrameWatch m_StrokeWatch;
    CFrameWatch m_WorkSoundWatch;
    CFrameWatch m_StampWatch;
};

} // namespace QLMFramework
