#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/Enums.h"
#include "kit/Geometry.h"
#include "ui/HintPlacement.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CBestTextEntity;
class CMyButtonEntity;
class CSpriteEntity;
class CObject;
class CTerrainEntity;
class CTotemParticleMiniGame;

// The tutorial's hint window: a picture with a text, a pulsing arrow and, for some hints, a line
// asking for a click. While any is open, clicks on the island and several of the island screen's
// buttons wait. Its parts are children handed to the entity manager; the window draws nothing itself.
class CHintGlobalScreen : public CScreenEntity, public CButtonListener
{
public:
    // Invisible (alpha 0) until FocusOn's glide ends or SetWindowPosition places it.
    CHintGlobalScreen();
    // Also drops the hint from the world's pending list, so it is not offered again, and from its
    // open hint list.
    ~CHintGlobalScreen() override;

    // Hint windows alive right now, closing ones included.
    static int GetOpenCount() { return s_nOpenCount; }
    // The running game's island world, or null.
    static CTerrainEntity* GetTerrain();
    // Whether a hint window other than those of the ids is open and not on its way out: while one
    // stays, none of theirs can open (one hint window at a time).
    static bool IsOtherStaying(std::initializer_list<std::int32_t> own);

    // Fades, comes where the view already is for ShowBy and, in click-to-continue mode at full
    // opacity, closes on a mouse press.
    void Update(float dt) override;
    // The parts draw themselves.
    void Render() override {}
    // Leave a closing window alone: its fade-out must finish.
    void OnActivate() override;
    void OnDeactivate() override;

    // The string table's text of the key at that point of the picture; a missing key shows
    // nothing. The scale argument is not used: every hint text has the same size.
    void SetText(const std::string& key, const CVector& position, float scale);
    // With true the footer "CLICK_TO_CONTINUE" shows and a press closes the window.
    void SetClickToContinue(bool clickToContinue);
    bool IsClickToContinue() const { return m_pFooter.IsSet(); }
    // Screen pixels, at once; the window starts fading in. The board stays on the screen.
    void SetWindowPosition(const CVector& point);
    // Glides the island until the island point is at the screen centre (400 pixels a second, through
    // the owner of the player's attention) and puts the window at the centre plus the offset, its
    // board on the screen; it shows once the glide is over, aiming and attaching to its target.
    void FocusOn(const CVector& point, float offsetX, float offsetY);
    // The same without moving the view: the window stands by the screen point plus the offset and
    // shows at once, aiming and attaching as after a glide; AimAt then never moves the view.
    void ShowBy(const CVector& screenPoint, float offsetX, float offsetY);
    // The pulsing arrow "HintPointer" at that point of the picture, turned by the angle (radians)
    // and stretched along its length by the factor.
    void ShowPointer(const CVector& position, float angle, float length = 1.0f);
    // A second arrow the same way, for a lesson about two things apart.
    void ShowSecondPointer(const CVector& position, float angle, float length = 1.0f);
    // Once the glide is over, the arrow points at the target as PointAt places it. The box is where
    // the target is drawn on the screen now; the glide ends low enough to leave room for the board
    // above it.
    void AimAt(const CRect& box);
    // Follows the object once the glide is over, and points at where it is drawn.
    void AimAt(CObject& object);
    // At once, from where the box stands on the screen now: the board takes the side and the
    // distance that leave the box and what is to be kept clear in sight (see PlaceHint), and the
    // arrow runs from under its edge onto the box; a second box gets the second arrow, and without
    // one none shows. Where no place leaves all of it in sight, the arrows may cross what they
    // should not, and then the board may cover it.
    void PointAt(const CRect& box, const SKeepClear& clear,
                 const std::optional<CRect>& second = std::nullopt);
    // The same over the island, leaving in sight what the island screen shows (GetIslandKeepClear).
    // Until the window has come in full it is placed again whenever that changes under it: the
    // player selects another person, the selected person walks under it, or what it follows takes
    // its board off the screen.
    void PointAt(const CRect& box, const std::optional<CRect>& second = std::nullopt);
    // For a lesson about nothing on the screen: no arrow, and the board at the place nearest its own
    // that leaves in sight what is to be kept clear.
    void StandClear(const SKeepClear& clear);
    // The same over the island, placed again as PointAt's.
    void StandClear();
    // What a lesson over the island leaves in sight: the selected person, with room for a few
    // steps, what the panel tells (the counters, the status line, the person's panel) and the
    // island screen's buttons; the people about the board had rather not cover. Empty without an
    // island screen.
    static SKeepClear GetIslandKeepClear();
    void HidePointer();
    // Shrinks the board, its texts and its arrows by the factor about the board's hot spot, for a
    // window with little room to leave clear; the arrows keep their places on the board.
    void SetBoardScale(float scale);
    // Gone at once, without a fade: for a window that never showed.
    virtual void Remove();
    // Gone at once, never seen: the lesson stays to come again.
    void Withdraw();
    // Fades out; a window still gliding in never showed and goes at once, or it would come in at
    // the glide's end and stay for good.
    void Close() override;

    CSpriteEntity* GetBackground() const { return m_pBackground; }
    // Each null once gone.
    CSpriteEntity* GetPointer() const;
    CSpriteEntity* GetSecondPointer() const;
    CBestTextEntity* GetTextEntity() const;
    CBestTextEntity* GetFooter() const;
    CMyButtonEntity* GetRegion() const { return m_pRegion; }
    // The view's glide that this window waits for, or none.
    CAnimationEffector* GetGlide() const;

    // An EHint code, set by whoever opens the window.
    std::int32_t m_nHintId = HINT_NONE;
    // The entity the window attaches to once it has glided in, or none. Not owned: a target that
    // dies before then is forgotten.
    CEntityRef<CEntity> m_pTarget;

private:
    // Glides the island until its offset is the view, as far as the island's edges let it.
    void GlideTo(CVector view);
    // The view has come: the window aims at its target, shows and attaches to it.
    void Arrive();
    // The board's top and bottom from the window's point, and the arrow's length from its tail;
    // false without their pictures.
    bool MeasureArrow(float& boardTop, float& boardBottom, float& reach) const;
    // The board's and the arrow's sizes on the screen at the board's scale; false without their
    // pictures.
    bool MeasureShape(SHintShape& shape) const;
    // Where the board stands on the screen now; the shape measured, so the board has its picture.
    CRect BoardOnScreen(const SHintShape& shape) const;
    // Moves the window so that its board covers the screen box, its parts with it.
    void MoveBoardTo(const CRect& board);
    // The pulsing arrow in the part's place, from its tail to its tip on the screen.
    void RunPointer(CEntityRef<CSpriteEntity>& part, const SArrowPlace& arrow);
    // Moves the board inside the screen when its place would put part of it outside; the arrow
    // keeps its place on the screen.
    void KeepBoardOnScreen();
    // Keeps the window's place and size on the screen; from then on it moves with the target.
    void AttachToTarget(CEntity& target);
    // Kills the part when it is still a child of the parent, and forgets it.
    template <class T> static void DropPart(CEntityRef<T>& part, const CEntity& parent);
    // A pulsing arrow in the part's place.
    void MakePointer(CEntityRef<CSpriteEntity>& part, const CVector& position, float angle, float length);
    CBestTextEntity* MakeText(const std::string& key, float x, float y, float depth, float scale);

    static int s_nOpenCount;

    CSpriteEntity* m_pBackground = nullptr;
    // How far the board was moved to stay on the screen.
    CVector m_BoardShift{0.0f, 0.0f};
    CEntityRef<CSpriteEntity> m_pPointer;
    CEntityRef<CSpriteEntity> m_pSecondPointer;
    CEntityRef<CBestTextEntity> m_pText;
    CEntityRef<CBestTextEntity> m_pFooter;
    // Swallows clicks on the window, so they do not reach the island below.
    CMyButtonEntity* m_pRegion = nullptr;
    // Waiting for the view to come (a glide, or for ShowBy the first update) before it shows.
    bool m_bArriving = false;
    bool m_bGliding = false;
    // Taken back unseen: the lesson is still to come.
    bool m_bKeepPending = false;
    // Where the glide takes the island's offset.
    CVector m_GlideEnd{0.0f, 0.0f};
    // The box the arrow points at once the glide is over, from the target's position.
    std::optional<CRect> m_Aim;
    // Set by ShowBy: the window comes where the view already is.
    bool m_bKeepView = false;
    // What the window was placed by over the island, and the person selected then: a window about
    // nothing has no box.
    struct SIslandPlacement
    {
        std::optional<CRect> box;
        std::optional<CRect> second;
        std::int32_t selected;
    };
    std::optional<SIslandPlacement> m_IslandPlacement;
    // The island's selected person's id, or -1.
    static std::int32_t SelectedId();
    // Another person is selected than when the window was placed over the island, the one selected
    // stands under its board or an arrow, or its board has left the screen.
    bool IsOutOfPlace();
};

// Leads the player to a totem or the stable before its mini-game: the view glides there, a spark
// zigzags down onto it and then the game opens. Meanwhile it sits on the screen stack, so the island
// below holds still.
class CHintScreenTotem : public CEntity
{
public:
    // The first object of the kind on the running game's island (for the well, the one at cell
    // (44, 27)); with one, the view glides until the object plus the offset is at the screen centre.
    CHintScreenTotem(std::int32_t kind, float offsetX, float offsetY);
    ~CHintScreenTotem() override;

    // Without an island it goes. Once the view has arrived the spark sets off; once it has landed
    // the object's game opens. Its glide comes through the owner of the player's attention: a
    // press of the player's takes the lead back, to come again.
    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The mini-game of a totem or the stable; other kinds open nothing.
    static void OpenMiniGame(std::int32_t kind);
    // The lead to the building of that kind on the running game's island, in its turn among what
    // comes unasked (see CPlayerAttention).
    static void BringLead(std::int32_t kind, float offsetX, float offsetY);
    // The mini-game a totem or the stable leads to; none for other kinds.
    static std::optional<std::int32_t> MiniGameOf(std::int32_t kind);

    CTotemParticleMiniGame* GetMarker() const { return m_pMarker; }

private:
    // Looked up each time by its cell and kind: it may have been pulled down meanwhile.
    CObject* FindObject() const;

    CVector m_Cell;
    // NONE when there was no object to lead to.
    std::int32_t m_nKind = NONE;
    CTotemParticleMiniGame* m_pMarker = nullptr;
    bool m_bArrived = false;
    float m_fOffsetX;
    float m_fOffsetY;
};

} // namespace QLMFramework
