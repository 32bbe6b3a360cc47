#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "kit/Geometry.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CGUIEntity;
class CTerrainEntity;
class CTerrainScreen;

// How a window that comes by itself differs from a plain fading one; none of it is required.
class CUnaskedWindow
{
public:
    virtual ~CUnaskedWindow() = default;
    // The window has begun to go (its Okay was pressed).
    virtual bool IsGoing() = 0;
    // Comes in again from the start of its way in (a fade, a slide), back from aside.
    virtual void Reappear() = 0;
    // Whether the screen point lies on what the player sees as the window.
    virtual bool IsOnFrame(float x, float y) = 0;
};

// The one owner of the player's attention on the island. A press, a drag, a held building or a
// moment ago's act belongs to the player: everything that comes unasked (a task's window, a new
// tool, a victory band, a new couple, a death notice, a lesson, a glide or jump of the view) asks
// it whether it may come now, comes one at a time, and is handed back when it goes. It keeps one
// clock, the player's (real) seconds, and runs first in every frame, whatever window is on top.
class CPlayerAttention : public CEntity
{
public:
    // What a thing that comes unasked waits for. A window takes the place of a lesson that waits for
    // the player to act on the island (the lesson hides meanwhile); what moves the view also waits
    // for the mouse to rest while someone is selected.
    struct SComing
    {
        bool bWindow;
        bool bMovesView;
    };
    static constexpr SComing kInPlace{false, false};
    static constexpr SComing kMovingView{false, true};
    static constexpr SComing kWindow{true, false};
    static constexpr SComing kWindowMovingView{true, true};

    // How long the player must have left everything alone before something comes unasked.
    static constexpr float kQuietSeconds = 1.5f;
    // A window that has just come takes no mouse press for this long: the player's click may have
    // been on its way to what lay under it.
    static constexpr float kGraceSeconds = 0.35f;
    // The speed of every glide of the view, in island pixels a second.
    static constexpr float kGlideSpeed = 400.0f;

    // Made by the island screen, ahead of everything else it makes.
    explicit CPlayerAttention(CTerrainScreen& island);
    ~CPlayerAttention() override;

    // Watches the player, runs the grace of what has just come, hands back what goes, stops an
    // unasked glide on the player's press and brings the next waiting thing.
    void Update(float dt) override;

    // The player ----------------------------------------------------------------------------------
    // A button or key is down, or pressed or let go in this frame, a drag or a building is in hand,
    // the view scrolls at the player's keys or edges, or the mouse rests on one of the island
    // screen's buttons.
    bool IsPlayerBusy() const;
    // Not busy, and no press or key for kQuietSeconds.
    bool IsQuiet() const;
    // Quiet, and, with a person selected, the mouse still for kQuietSeconds: a player moving the mouse
    // with someone selected is about to give an order, and a move of the view would carry the island
    // away from under it.
    bool IsStill() const;
    // The player's seconds since the last act.
    float GetSinceAct() const { return m_fSinceAct; }
    // The player has touched the mouse since the island opened.
    bool HasMouseMoved() const { return m_bMouseMoved; }

    // What comes unasked ------------------------------------------------------------------------
    // Whether a window, a lesson or a glide may come now: the player is quiet (still, for what moves
    // the view), nothing else that came unasked is still there, nothing waits before it and nothing
    // but the island lies over the island.
    bool MayCome(SComing coming) const;
    // The same for a lesson over the island; a lesson on a window over the island, which is part of
    // what the player reads there, only waits for a press to end and for nothing else unasked to be
    // showing.
    bool MayLessonCome(bool movesView) const;
    // Brings it at once when something may come, else first come first brought once it may. What
    // bring returns is what came (null when it came to nothing); a key names the thing, so that the
    // same thing asked twice waits once, and is brought by the later bring.
    void Bring(const std::string& key, std::function<CEntity*()> bring, SComing coming);
    // Something came by a way of its own that asked MayCome first: it is the one thing showing now.
    // A window has its grace and is handed back when it goes.
    void Came(CEntity& thing);
    // A lesson stands that a window may not take the place of: one the player reads and clicks away,
    // one on a window, or one on its way out.
    bool IsLessonInTheWay() const;
    // A window the player opened that is handed back the same way when it goes.
    void Watch(CEntity& window);
    // The thing showing now, or none.
    CEntity* GetCurrent() const { return m_Current.Get(); }
    bool IsInGrace() const { return m_fGraceLeft > 0.0f; }
    // Whether a waiting thing of that key has not come yet.
    bool IsWaiting(const std::string& key) const;
    // Windows that went aside are dropped unseen; nothing more comes.
    void Stop();

    // The view ------------------------------------------------------------------------------------
    // Glides the view until the island point is at the screen's centre, as far as the island's
    // edges let it. The player's own glide (locate, the portrait) replaces any other and is not
    // stopped by the player's presses.
    void GlideForPlayer(const CVector& point);
    // An unasked glide: it waits for its turn like any other thing; the player's press stops it.
    void GlideUnasked(const std::string& key, const CVector& point);
    // A lesson's glide to the view offset: the lesson shows once it has ended; a press of the
    // player's takes it back, and it comes again later.
    void GlideForLesson(CEntity& lesson, const CVector& view, std::function<void()> arrived);
    // The island's offset that puts the point at the screen's centre, kept inside the island.
    CVector ViewCentredOn(const CVector& point) const;
    bool IsGliding() const;
    void StopGlide();

private:
    struct SWaiting
    {
        std::string key;
        std::function<CEntity*()> bring;
        SComing coming = kInPlace;
    };
    enum class EGlide
    {
        None,
        Player,
        Unasked,
        Lesson,
    };

    void WatchPlayer(float realDt);
    void RunGrace(float realDt);
    void HandBackWhatGoes();
    void BringNext();
    // Sends the window off the stack and out of sight until the player has been quiet again.
    void SendAside(CEntity& window);
    void BringBack(CEntity& window);
    void HoldControls(CEntity& window);
    void ReleaseControls();
    bool IsGoing(CEntity& window) const;
    bool IsOnFrame(CEntity& window, float x, float y) const;
    bool IsIslandOnTop() const;
    // Something of that kind could come now, were nothing waiting before it.
    bool IsReady(SComing coming) const;
    // The lesson showing now waits for the player to act on the island: a window may come over it.
    bool IsYielding(CEntity& current) const;
    // The lesson hidden while a window stands in its place shows again once the window has gone.
    void RestoreYielded();
    void StartGlide(const CVector& view, EGlide kind);
    void RunGlide(float dt);
    // The glide was stopped before its end: a lesson waiting on it goes back to wait.
    void AbandonGlide();

    CTerrainScreen& m_Island;
    float m_fSinceAct = 1.0e9f;
    float m_fSinceMouseMove = 1.0e9f;
    std::optional<CVector> m_LastMouse;
    bool m_bMouseMoved = false;
    std::deque<SWaiting> m_Waiting;
    // Bringing a waiting thing now: it need not wait behind the others.
    bool m_bBringing = false;
    CEntityRef<CEntity> m_Current;
    CEntityRef<CEntity> m_Yielded;
    // The waiting entry the current thing came from, to wait again when it is taken back.
    SWaiting m_CurrentFrom;
    // Windows handed back when they go; the current one among them.
    std::vector<CEntityRef<CEntity>> m_Watched;
    float m_fGraceLeft = 0.0f;
    std::vector<CEntityRef<CGUIEntity>> m_Held;
    // Aside, first come first back.
    std::vector<CEntityRef<CEntity>> m_Aside;
    int m_nAside = 0;
    std::unique_ptr<CAnimationEffector> m_pGlide;
    CEntityRef<CTerrainEntity> m_GlideWorld;
    EGlide m_eGlide = EGlide::None;
    CEntityRef<CEntity> m_GlideLesson;
    std::function<void()> m_GlideArrived;
    bool m_bStopped = false;
};

// Whether the screen point lies on one of the window's controls or pictures.
bool IsOnControlsOrPictures(CEntity& window, float x, float y);

// The running game's owner of the player's attention, or none.
CPlayerAttention* GetPlayerAttention();

} // namespace QLMFramework
