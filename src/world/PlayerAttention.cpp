/*
 * Decides when windows, lessons and view movements that the player did not ask for may appear, so
 * that they do not break into what he is doing. Requests wait under a key until the input has been
 * quiet and the island is on top, then one at a time is brought and becomes the current thing. Its
 * controls ignore presses for a short grace time, and a press beside it in that time sends it
 * aside to return later. Update runs the steps in a fixed order: input, closing windows, grace,
 * glide, next request. A window may hide a lesson that yields, which returns when the window is
 * gone.
 */
#include "world/PlayerAttention.h"

#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/ScreenEntity.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/GameDataManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/HintGlobalScreen.h"
#include "world/ChooseRegionEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <utility>

namespace QLMFramework
{

namespace
{

// Every control and every picture hanging under the entity, shown ones only for the pictures.
template <class Visit> void VisitDescendants(CEntity& entity, const Visit& visit)
{
    // The entity itself is not visited, and a dead child is skipped with everything under it. A
    // visitor must not add or remove children, because the list is being walked.
    for (CEntity* child : entity.m_Children)
    {
        if (child->m_bDead)
            continue;
        visit(*child);
        VisitDescendants(*child, visit);
    }
}

bool IsOverPicture(CEntity& entity, float x, float y)
{
    auto* picture = dynamic_cast<CSpriteEntity*>(&entity);
    CSprite* sprite = picture ? picture->GetSprite() : nullptr;
    // A picture without a sprite, or one hidden by itself or through its parents, cannot be hit.
    if (!sprite || entity.IsWorldHidden())
        return false;
    CRect box;
    sprite->GetBoundingBoxEx(entity.GetWorldX(), entity.GetWorldY(), entity.GetWorldAngle(),
                             entity.GetWorldScaleX(), entity.GetWorldScaleY(), &box);
    // The test uses the bounding box at the picture's place, angle and scale, so see-through
    // corners count as picture.
    return box.TestPoint(x, y);
}

void PauseControls(CEntity& window)
{
    // Undone by the Resume calls in RestoreYielded; a window that is going away is left paused.
    VisitDescendants(window,
                     [](CEntity& part)
                     {
                         if (auto* control = dynamic_cast<CGUIEntity*>(&part))
                             control->Pause();
                     });
}

bool IsOnStack(const EntityManager& manager, const CEntity& screen)
{
    const auto& stack = manager.GetScreenStack();
    return std::find(stack.begin(), stack.end(), &screen) != stack.end();
}

} // namespace

bool IsOnControlsOrPictures(CEntity& window, float x, float y)
{
    bool on = false;
    VisitDescendants(window,
                     [&on, x, y](CEntity& entity)
                     {
                         auto* control = dynamic_cast<CGUIEntity*>(&entity);
                         // The walk cannot be stopped early, but once something was hit the
                         // remaining entities are no longer tested.
                         on = on || (control && control->HitTest(x, y)) || IsOverPicture(entity, x, y);
                     });
    return on;
}

CPlayerAttention::CPlayerAttention(CTerrainScreen& island) : m_Island(island)
{
    SetName("attention");
    SetRenderable(false);
}

// The island may be gone already: only what the owner holds by reference is touched.
CPlayerAttention::~CPlayerAttention()
{
    // The world holds a plain pointer to the glide effector owned here, and StopGlide clears it
    // before it could dangle.
    StopGlide();
}

void CPlayerAttention::Update(float dt)
{
    if (!m_pEngine || !m_pEngine->m_pCore)
        return;
    const float scale = m_pEngine->m_fTimeScale;
    // The frame time comes scaled by the game speed; quiet and grace times must not be. At scale 2
    // a dt of 0.04 is 0.02 real seconds. A scale of 0 would divide by zero, so dt is taken as it
    // is.
    const float realDt = scale > 0.0f ? dt / scale : dt;
    WatchPlayer(realDt);
    // Input is still watched after Stop, but nothing is brought, held or moved any more.
    if (m_bStopped)
        return;
    // Closing windows leave the stack first, so the island can be on top again for BringNext in
    // the same frame. RunGrace empties the bookkeeping of a thing that has gone before the next
    // one is looked for.
    HandBackWhatGoes();
    RunGrace(realDt);
    RunGlide(dt);
    BringNext();
}

void CPlayerAttention::WatchPlayer(float realDt)
{
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    m_fSinceAct += realDt;
    m_fSinceMouseMove += realDt;
    const CVector mouse(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
    // The first frame has no earlier position to compare with, so it does not count as a move.
    // Mouse movement has its own timer and does not break the quiet.
    if (m_LastMouse && (mouse.x != m_LastMouse->x || mouse.y != m_LastMouse->y))
    {
        m_fSinceMouseMove = 0.0f;
        m_bMouseMoved = true;
    }
    m_LastMouse = mouse;
    bool acted = false;
    // Looks for a press or a release of any key; keys held down without either count only if
    // IsPlayerBusy names them.
    for (int key = 1; key < QLMPlatform::KEY_COUNT && !acted; ++key)
        acted = core.Input_KeyDown(key) || core.Input_KeyUp(key);
    if (acted || IsPlayerBusy())
        m_fSinceAct = 0.0f;
}

bool CPlayerAttention::IsPlayerBusy() const
{
    if (!m_pEngine || !m_pEngine->m_pCore)
        return false;
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    for (const int key : {QLMPlatform::KEY_LBUTTON, QLMPlatform::KEY_RBUTTON, QLMPlatform::KEY_UP,
                          QLMPlatform::KEY_DOWN, QLMPlatform::KEY_LEFT, QLMPlatform::KEY_RIGHT})
    {
        // The release is included, so the frame in which a button comes up still counts as busy.
        if (core.Input_GetKeyState(key) || core.Input_KeyDown(key) || core.Input_KeyUp(key))
            return true;
    }
    const CTerrainEntity* world = m_Island.m_pWorld;
    // Placing a building or dragging goes on between presses, so it counts as busy with no button
    // down.
    if (world &&
        ((world->m_pPlacementGhost && !world->m_pPlacementGhost->m_bDead) || world->m_pDragController))
        return true;
    return m_Island.IsMouseOverPanelButton() || m_Island.IsEdgeArrowScrolling();
}

bool CPlayerAttention::IsQuiet() const
{
    // The busy test is repeated although WatchPlayer resets the timer, because Bring can ask
    // between two updates, when the timer does not yet know of the latest input.
    return !IsPlayerBusy() && m_fSinceAct >= kQuietSeconds;
}

bool CPlayerAttention::IsStill() const
{
    const CTerrainEntity* world = m_Island.m_pWorld;
    // Stricter than quiet when a person is selected: the mouse must rest as well, because a moving
    // view would put other ground under the pointer just as an order is being aimed. With nobody
    // selected the mouse may move.
    return IsQuiet() && (m_fSinceMouseMove >= kQuietSeconds || !world || !world->FindSelectedHuman());
}

bool CPlayerAttention::IsIslandOnTop() const
{
    const EntityManager* manager = ManagerOf(*this);
    if (!manager || m_Island.m_bClosing)
        return false;
    // An island screen that only hosts a world stays off the stack.
    const auto& stack = manager->GetScreenStack();
    return stack.empty() || stack.back() == &m_Island;
}

// A lesson makes room only while the world still lists it among its open hints and it is not
// closing. Windows never yield.
bool CPlayerAttention::IsYielding(CEntity& current) const
{
    auto* lesson = dynamic_cast<CHintGlobalScreen*>(&current);
    const CTerrainEntity* world = m_Island.m_pWorld;
    return lesson && !lesson->m_bClosing && world &&
           std::find(world->m_OpenHints.begin(), world->m_OpenHints.end(), lesson) !=
               world->m_OpenHints.end();
}

bool CPlayerAttention::IsLessonInTheWay() const
{
    const CTerrainEntity* world = m_Island.m_pWorld;
    const auto yielding =
        world ? std::count_if(world->m_OpenHints.begin(), world->m_OpenHints.end(),
                              [](const CHintGlobalScreen* lesson) { return !lesson->m_bClosing; })
              : 0;
    // Open lessons beyond those the world lists as not closing are in the way: 3 open with 2
    // listed gives true, 2 with 2 gives false.
    return CHintGlobalScreen::GetOpenCount() > yielding;
}

bool CPlayerAttention::IsReady(SComing coming) const
{
    CEntity* current = m_Current.Get();
    // The place must be empty, or a window must be replacing a lesson that yields. There is room
    // for one hidden lesson, so while m_Yielded holds one no second lesson can be pushed under a
    // window.
    return !m_bStopped && (coming.bMovesView ? IsStill() : IsQuiet()) && !IsGliding() &&
           (!current || (coming.bWindow && !m_Yielded.Get() && IsYielding(*current))) && IsIslandOnTop();
}

// For things shown directly instead of through Bring: they may not overtake a waiting entry that
// could come now. While an entry is being brought the queue is ignored, or what that entry opens
// would be refused because of the others behind it.
bool CPlayerAttention::MayCome(SComing coming) const
{
    if (!IsReady(coming))
        return false;
    // What waited first comes first, unless it waits for what this does not.
    return m_bBringing || std::none_of(m_Waiting.begin(), m_Waiting.end(),
                                       [this](const SWaiting& entry) { return IsReady(entry.coming); });
}

bool CPlayerAttention::MayLessonCome(bool movesView) const
{
    const EntityManager* manager = ManagerOf(*this);
    if (m_bStopped || !manager || IsGliding())
        return false;
    CEntity* top = manager->GetScreenStack().empty() ? nullptr : manager->GetScreenStack().back();
    // With the island on top, or with no screen on the stack, a lesson follows the same rules as
    // other things, the quiet time included.
    if (!top || top == &m_Island)
        return MayCome(movesView ? kMovingView : kInPlace);
    // A lesson on the window over the island (the window that came unasked, or one the player opened
    // while nothing unasked was there) is part of what the player reads there: it only keeps out of
    // the middle of a press.
    CEntity* current = m_Current.Get();
    return !IsPlayerBusy() && (!current || current == top);
}

// A key that already waits has its entry replaced but keeps its place in the queue. The bring
// function may run before this call returns. It gives back the thing that came, or null when
// nothing stays to be looked after.
void CPlayerAttention::Bring(const std::string& key, std::function<CEntity*()> bring, SComing coming)
{
    if (m_bStopped)
        return;
    const auto waiting = std::find_if(m_Waiting.begin(), m_Waiting.end(),
                                      [&key](const SWaiting& entry) { return entry.key == key; });
    if (waiting != m_Waiting.end())
        *waiting = {key, std::move(bring), coming};
    else
        m_Waiting.push_back({key, std::move(bring), coming});
    BringNext();
}

bool CPlayerAttention::IsWaiting(const std::string& key) const
{
    return std::any_of(m_Waiting.begin(), m_Waiting.end(),
                       [&key](const SWaiting& waiting) { return waiting.key == key; });
}

void CPlayerAttention::BringNext()
{
    // A bring function may call Bring, which leads back here; the flag stops a second thing from
    // coming in the middle of the first.
    if (m_bBringing)
        return;
    // Takes the first entry that can come now, not simply the front one: a view movement waiting
    // for the mouse to rest does not hold up a window behind it.
    const auto ready = std::find_if(m_Waiting.begin(), m_Waiting.end(),
                                    [this](const SWaiting& entry) { return IsReady(entry.coming); });
    if (ready == m_Waiting.end())
        return;
    m_bBringing = true;
    {
        // Moved out and erased before it runs, because the function may add to m_Waiting and make
        // the iterator invalid.
        SWaiting next = std::move(*ready);
        m_Waiting.erase(ready);
        if (CEntity* came = next.bring ? next.bring() : nullptr)
        {
            Came(*came);
            // Came clears m_CurrentFrom, so the entry is stored after it, and only if the thing
            // took the place. AbandonGlide uses it to queue a lesson again.
            if (m_Current.Get() == came)
                m_CurrentFrom = std::move(next);
        }
    }
    m_bBringing = false;
}

// Makes the thing the current one and starts its grace time. Calling it again for the current
// thing starts the grace anew; for another thing, while the current one does not yield, it changes
// nothing.
void CPlayerAttention::Came(CEntity& thing)
{
    const bool window = !dynamic_cast<CHintGlobalScreen*>(&thing);
    // Anything that is not a lesson counts as a window. The hidden lesson is remembered in
    // m_Yielded and the place is emptied, so the code below treats the window as a first arrival.
    if (CEntity* current = m_Current.Get(); current && current != &thing && window && IsYielding(*current))
    {
        // The lesson the player is acting on hides while the window stands in its place.
        current->Hide();
        PauseControls(*current);
        m_Yielded = current;
        m_Current.Reset();
    }
    if (CEntity* current = m_Current.Get())
    {
        // A lesson on the window showing now belongs to it.
        if (current != &thing)
            return;
    }
    else
    {
        m_Current = &thing;
        m_CurrentFrom = {};
    }
    // Must come before the grace is set: ReleaseControls zeroes m_fGraceLeft and empties the list
    // that HoldControls fills.
    ReleaseControls();
    m_fGraceLeft = kGraceSeconds;
    HoldControls(thing);
    if (window)
        Watch(thing);
}

// Reverses what Came did to the lesson. It gets no new grace time, as the player has seen it
// already, and its origin is empty, so it would not be queued again if a glide were abandoned.
void CPlayerAttention::RestoreYielded()
{
    CEntity* lesson = m_Yielded.Get();
    m_Yielded.Reset();
    if (!lesson)
        return;
    lesson->Show();
    VisitDescendants(*lesson,
                     [](CEntity& part)
                     {
                         if (auto* control = dynamic_cast<CGUIEntity*>(&part))
                             control->Resume();
                     });
    m_Current = lesson;
    m_CurrentFrom = {};
}

// A window that comes back after being sent aside may still be listed, so duplicates are left out.
void CPlayerAttention::Watch(CEntity& window)
{
    const bool watched =
        std::any_of(m_Watched.begin(), m_Watched.end(),
                    [&window](const CEntityRef<CEntity>& held) { return held.Get() == &window; });
    if (!watched)
        m_Watched.emplace_back(&window);
}

void CPlayerAttention::HoldControls(CEntity& window)
{
    VisitDescendants(window,
                     [this](CEntity& entity)
                     {
                         if (auto* control = dynamic_cast<CGUIEntity*>(&entity))
                         {
                             // Holds the controls that exist at this moment; one added during the
                             // grace takes presses at once. The references let ReleaseControls
                             // pass over a control that died meanwhile.
                             control->m_bPressesHeld = true;
                             m_Held.emplace_back(control);
                         }
                     });
}

void CPlayerAttention::ReleaseControls()
{
    m_fGraceLeft = 0.0f;
    for (const CEntityRef<CGUIEntity>& control : m_Held)
    {
        if (CGUIEntity* live = control.Get())
            live->m_bPressesHeld = false;
    }
    m_Held.clear();
}

void CPlayerAttention::RunGrace(float realDt)
{
    CEntity* current = m_Current.Get();
    // The current thing is gone: the controls are released before a lesson hidden under it takes
    // the place again.
    if (!current)
    {
        m_CurrentFrom = {};
        ReleaseControls();
        RestoreYielded();
        return;
    }
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    const float x = m_pEngine->m_fMouseX, y = m_pEngine->m_fMouseY;
    const EntityManager* manager = ManagerOf(*this);
    const bool onTop =
        manager && !manager->GetScreenStack().empty() && manager->GetScreenStack().back() == current;
    if (IsInGrace())
    {
        // Counts in real time, so a faster game does not shorten the grace. In the frame where it
        // runs out, a press beside the window no longer sends it aside.
        m_fGraceLeft -= realDt;
        if (m_fGraceLeft <= 0.0f)
            ReleaseControls();
        // A press beside a window that has just come was aimed at what lies under it.
        else if (onTop && core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) && !IsOnFrame(*current, x, y))
        {
            SendAside(*current);
            // SendAside has emptied the place, so the menu test below must not use the window any
            // more.
            return;
        }
    }
    // The menu opens over a window that came unasked, as it does over the island.
    if (onTop && !IsGoing(*current) &&
        (core.Input_KeyDown(QLMPlatform::KEY_ESCAPE) ||
         (core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) && m_Island.IsMouseOverMenuButton() &&
          !IsOnFrame(*current, x, y))))
        m_Island.OpenGameMenu();
}

void CPlayerAttention::HandBackWhatGoes()
{
    EntityManager* manager = ManagerOf(*this);
    for (const CEntityRef<CEntity>& watched : m_Watched)
    {
        CEntity* window = watched.Get();
        // Windows that stay open are left alone; a reference whose window has died is dropped
        // below.
        if (!window || !IsGoing(*window))
            continue;
        // It goes off the stack at once and takes no more presses: the island takes the player's next
        // click while the window fades or slides away.
        if (manager && IsOnStack(*manager, *window))
            manager->RemoveScreen(window);
        PauseControls(*window);
    }
    // An entry goes when its window has died, or is closing and off the stack. One still on the
    // stack stays listed, so the next frame tries again.
    std::erase_if(m_Watched,
                  [this](const CEntityRef<CEntity>& watched)
                  {
                      CEntity* window = watched.Get();
                      return !window || (IsGoing(*window) &&
                                         !(ManagerOf(*this) && IsOnStack(*ManagerOf(*this), *window)));
                  });
}

bool CPlayerAttention::IsGoing(CEntity& window) const
{
    // An unasked window answers for itself. Other screens go by m_bClosing, and an entity that is
    // not a screen is never seen as going.
    if (auto* unasked = dynamic_cast<CUnaskedWindow*>(&window))
        return unasked->IsGoing();
    const auto* screen = dynamic_cast<const CScreenEntity*>(&window);
    return screen && screen->m_bClosing;
}

bool CPlayerAttention::IsOnFrame(CEntity& window, float x, float y) const
{
    if (auto* unasked = dynamic_cast<CUnaskedWindow*>(&window))
        return unasked->IsOnFrame(x, y);
    return IsOnControlsOrPictures(window, x, y);
}

void CPlayerAttention::SendAside(CEntity& window)
{
    // Released while the window can still be reached through the list; on its return Came holds
    // the controls again for a full grace time.
    ReleaseControls();
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(&window);
    window.Hide();
    m_Current.Reset();
    m_CurrentFrom = {};
    // Kept beside the queue entry because Stop drops the queue without running it and must still
    // find the hidden window to end it.
    m_Aside.emplace_back(&window);
    // The window can die while it waits. The reference then gives null, the function returns null
    // and nothing comes.
    const CEntityRef<CEntity> held(&window);
    // It comes back before anything else.
    m_Waiting.push_front({"aside " + std::to_string(++m_nAside),
                          [this, held]() -> CEntity*
                          {
                              CEntity* live = held.Get();
                              if (live)
                                  BringBack(*live);
                              // Clears out references to dead windows along with the one that has
                              // just come back.
                              std::erase_if(m_Aside, [live](const CEntityRef<CEntity>& aside)
                                            { return !aside.Get() || aside.Get() == live; });
                              return live;
                          },
                          kWindow});
}

// Puts the window back on the stack and lets it appear again. Screens without a Reappear of their
// own fade in from an alpha of 0.2.
void CPlayerAttention::BringBack(CEntity& window)
{
    if (EntityManager* manager = ManagerOf(*this))
        manager->PushScreen(&window);
    if (auto* unasked = dynamic_cast<CUnaskedWindow*>(&window))
        unasked->Reappear();
    else if (auto* screen = dynamic_cast<CScreenEntity*>(&window))
    {
        screen->SetAlpha(0.2f);
        screen->FadeIn();
    }
    window.Show();
}

void CPlayerAttention::Stop()
{
    // Set first, so that whatever the steps below set off can no longer bring anything: Bring
    // returns at once and IsReady is false.
    m_bStopped = true;
    // Must come before the queue is cleared, because it can put a lesson back at the front of
    // m_Waiting.
    AbandonGlide();
    ReleaseControls();
    m_Waiting.clear();
    // Never seen: they go without a word.
    for (const CEntityRef<CEntity>& aside : m_Aside)
    {
        if (CEntity* window = aside.Get())
            window->Kill();
    }
    m_Aside.clear();
    // Still there, not going yet: it goes with the island.
    if (CEntity* current = m_Current.Get();
        current && !dynamic_cast<CHintGlobalScreen*>(current) && !IsGoing(*current))
        current->Kill();
    m_Current.Reset();
}

CVector CPlayerAttention::ViewCentredOn(const CVector& point) const
{
    const float width = m_pEngine ? m_pEngine->m_fWidth : 800.0f;
    const float height = m_pEngine ? m_pEngine->m_fHeight : 600.0f;
    // The scroll offset that puts the point in the middle: on an 800 x 600 screen, point (1000,
    // 700) gives (-600, -400). Near the edges the clamp wins, and the point is then off centre.
    CVector view(width / 2.0f - point.x, height / 2.0f - point.y);
    CTerrainEntity::ClampScrollOffset(view);
    return view;
}

void CPlayerAttention::GlideForPlayer(const CVector& point)
{
    // A running lesson glide has to be given up properly so that its lesson is queued again;
    // StartGlide alone would just replace the effector.
    AbandonGlide();
    StartGlide(ViewCentredOn(point), EGlide::Player);
}

// Waits its turn like a window, but for a resting view. A new request under the same key replaces
// the point, so the view goes to the latest one.
void CPlayerAttention::GlideUnasked(const std::string& key, const CVector& point)
{
    Bring(
        key,
        [this, point]() -> CEntity*
        {
            // The view is worked out when the glide starts, with the screen size of that moment.
            // Returning null leaves the place of the current thing free.
            StartGlide(ViewCentredOn(point), EGlide::Unasked);
            return nullptr;
        },
        kMovingView);
}

void CPlayerAttention::GlideForLesson(CEntity& lesson, const CVector& view, std::function<void()> arrived)
{
    // The lesson that owns the running glide may aim it anew without being withdrawn; a glide of
    // another kind or lesson is given up first.
    if (IsGliding() && m_GlideLesson.Get() != &lesson)
        AbandonGlide();
    StartGlide(view, EGlide::Lesson);
    m_GlideLesson = &lesson;
    m_GlideArrived = std::move(arrived);
}

bool CPlayerAttention::IsGliding() const
{
    return m_pGlide != nullptr;
}

void CPlayerAttention::RunGlide(float dt)
{
    if (!m_pGlide)
        return;
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    CTerrainEntity* world = m_GlideWorld.Get();
    // A lesson that went while the view glided to it leaves the view where it is, as does an island
    // gone.
    if ((m_eGlide == EGlide::Lesson && !m_GlideLesson.Get()) || !world || m_pGlide->m_pParent != world)
    {
        StopGlide();
        return;
    }
    // A press takes the view back from glides the player did not ask for; his own glide runs on.
    if (m_eGlide != EGlide::Player &&
        (core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) || core.Input_KeyDown(QLMPlatform::KEY_RBUTTON)))
    {
        AbandonGlide();
        return;
    }
    // The view holds still while a window covers the island.
    if (world->IsWorldPaused())
        return;
    m_pGlide->Update(dt);
    // An effector pauses itself at its end: the view stands where it was taken.
    if (!m_pGlide->m_bPaused)
        return;
    // The callback is moved out because StopGlide clears it, and called last so that it finds no
    // glide running and may start another.
    std::function<void()> arrived = std::move(m_GlideArrived);
    StopGlide();
    if (arrived)
        arrived();
}

void CPlayerAttention::StartGlide(const CVector& view, EGlide kind)
{
    CTerrainEntity* world = m_Island.m_pWorld;
    m_pGlide.reset();
    if (!world)
        return;
    CVector target = view;
    CTerrainEntity::ClampScrollOffset(target);
    const CVector from(world->m_fX, world->m_fY);
    // Measured after clamping, so the speed is the same for each glide and twice the way takes
    // twice the time.
    const float duration = (target - from).GetLength() / kGlideSpeed;
    // A glide takes the view away from a drag in progress.
    if (world->m_pDragController)
    {
        // The drag works on the same view position and would pull against the glide.
        world->m_pDragController->Kill();
        world->m_pDragController = nullptr;
    }
    // Run here rather than by the entity manager, so its end is seen in the frame it comes.
    m_pGlide = std::make_unique<CAnimationEffector>();
    m_pGlide->m_nMode = 0;
    m_pGlide->SetParent(world);
    m_pGlide->AddKey(CAnimationEffector::TRACK_X, 0.0f, from.x);
    m_pGlide->AddKey(CAnimationEffector::TRACK_Y, 0.0f, from.y);
    m_pGlide->AddKey(CAnimationEffector::TRACK_X, duration, target.x);
    m_pGlide->AddKey(CAnimationEffector::TRACK_Y, duration, target.y);
    m_pGlide->Start();
    m_eGlide = kind;
    m_GlideWorld = world;
    // Lent, not given: m_pGlide stays the owner, and StopGlide takes the pointer back.
    world->m_pGlideEffector = m_pGlide.get();
}

void CPlayerAttention::StopGlide()
{
    m_pGlide.reset();
    m_eGlide = EGlide::None;
    m_GlideLesson.Reset();
    m_GlideArrived = nullptr;
    if (CTerrainEntity* world = m_GlideWorld.GetUndeleted())
        world->m_pGlideEffector = nullptr;
    m_GlideWorld.Reset();
}

void CPlayerAttention::AbandonGlide()
{
    // Lesson and kind are read first because StopGlide clears both.
    CEntity* lesson = m_GlideLesson.Get();
    const EGlide kind = m_eGlide;
    StopGlide();
    if (kind != EGlide::Lesson || !lesson)
        return;
    // The lesson never showed: it waits to come again, the way it came.
    SWaiting again;
    if (m_Current.Get() == lesson)
    {
        // Takes the entry the lesson came from and empties the place, so that it can come once
        // more through BringNext.
        again = std::move(m_CurrentFrom);
        m_CurrentFrom = {};
        m_Current.Reset();
    }
    if (auto* hint = dynamic_cast<CHintGlobalScreen*>(lesson))
        hint->Withdraw();
    else
        lesson->Kill();
    // A lesson that was not brought from the queue has no entry, so it is not queued again.
    // Otherwise it goes to the front and waits for a quiet moment like any other.
    if (again.bring)
        m_Waiting.push_front(std::move(again));
}

CPlayerAttention* GetPlayerAttention()
{
    CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
    // Null while there is no island screen, so callers must check before use.
    return island ? island->GetAttention() : nullptr;
}

} // namespace QLMFramework
