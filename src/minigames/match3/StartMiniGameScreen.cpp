/*
 * Shows the map of match-three levels: a spot for each level, a tiger beside the chosen one, and
 * buttons to play or go back. The constructor builds these as child entities, opens the spots the
 * profile has reached and prepares the tiger's walk from the previous spot, which a one-shot timer
 * later starts. Spots and buttons all report by name to OnButtonPress, where a number means a
 * spot. The chosen level has no variable of its own: GetCurrentLevel looks for the spot marked
 * current, so exactly that mark decides what Play opens.
 */
#include "minigames/match3/StartMiniGameScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/match3/Match3Parser.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <charconv>

namespace QLMFramework
{

namespace
{

constexpr int kMapGroup = 111;
// These are both the button names and the strings OnButtonPress compares with; spots are named by
// numbers, so the two kinds cannot clash.
const char* const kPlay = "Play";
const char* const kBack = "Back";
constexpr float kButtonY = 45.0f;
constexpr float kPlayX = 70.0f, kBackX = 270.0f;
constexpr float kButtonWidth = 130.0f, kButtonHeight = 60.0f;
constexpr float kButtonDepth = 1.0f;
constexpr float kStartAlpha = 0.5f;

constexpr float kTigerDepth = 5.0f;
constexpr float kTigerScale = 0.8f;
// The tiger stands this far above its spot.
constexpr float kTigerAbove = 30.0f;
constexpr float kWalkSeconds = 0.7f;
constexpr int kStartTimerId = 1;
constexpr int kStartEvent = 101;
// Counted by the start timer; the walk itself then takes kWalkSeconds.
constexpr float kWalkDelay = 1.2f;

constexpr float kSpotDepth = 2.0f;
constexpr float kCloudDepth = 0.5f;
constexpr int kClouds = 6;
constexpr float kCloudsTop = 0.0f, kCloudsBottom = 300.0f;
constexpr float kMountainDepth = 0.9f;
constexpr float kMountainX = 400.0f, kMountainY = 300.0f;

// Plain RGB without alpha; Render adds the screen's current alpha.
constexpr std::uint32_t kSkyTop = 0x335BB0, kSkyBottom = 0x62B6DB;
constexpr float kScreenWidth = 800.0f, kScreenHeight = 600.0f;

// Where the all-levels message has its text and OK.
constexpr float kCompleteTextY = -110.0f, kCompleteOkY = 90.0f;

constexpr float kMarkerDepth = -0.1f;
constexpr float kMarkerSpin = 0.3f, kMarkerPulse = 0.1f;
// Factors on the spot's base scale, not absolute scales.
constexpr float kPressedScale = 0.9f, kHoveredScale = 1.1f;

// May be null: Back then just leaves, and Play opens the level itself.
CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

// Null without an active profile, so callers check it. It is looked up afresh on each use and not
// kept.
SLevelProgress* Progress()
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return profile ? profile->GetLevelProgress(MAGIC_PLACE_REPLACE) : nullptr;
}

} // namespace

CMiniGameMapIcon::CMiniGameMapIcon(const std::string& name, CButtonListener* listener) : m_pListener(listener)
{
    SetName(name);
}

CMiniGameMapIcon::~CMiniGameMapIcon() = default;

void CMiniGameMapIcon::Update(float dt)
{
    if (m_bOpen)
        CGUIEntity::Update(dt);
}

// The scale is worked out from the base scale every time, so the factors never pile up. Pressed
// wins over hovered: a spot that is both is drawn at 0.9 of its base scale, not 0.99.
void CMiniGameMapIcon::Render()
{
    float scale = m_fBaseScale;
    if (m_bPressed)
        scale *= kPressedScale;
    else if (m_bOver)
        scale *= kHoveredScale;
    SetScale(scale);
    if (!m_pSprite)
        return;
    m_pSprite->SetColor(m_bOpen ? ColorWithAlpha(GetWorldAlpha()) : ClosedLevelColor(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

// A closed spot neither grows under the mouse nor reports to the listener, so it makes no hover
// sound.
void CMiniGameMapIcon::OnMouseOver(bool over)
{
    if (!m_bOpen)
        return;
    m_bOver = over;
    ReportMouseOver(m_pListener, GetName(), over);
}

// The pressed flag follows the mouse button on any spot, so closed and current ones shrink too.
// Only an open spot that is not already current reports, so pressing the current one does not cut
// short the tiger's walk.
void CMiniGameMapIcon::OnLeftButton(bool down)
{
    m_bPressed = down;
    if (m_bOpen && !m_bCurrent)
        ReportLeftButton(m_pListener, GetName(), down);
}

// Keeps a copy, because Render recolours the sprite and all spots are given the same one. The
// mouse rectangle comes from the base scale, so it does not change with hovering; null removes the
// picture and leaves the rectangle as it was.
void CMiniGameMapIcon::SetSprite(const CSprite* sprite)
{
    m_pSprite = sprite ? std::make_unique<CSprite>(*sprite) : nullptr;
    if (m_pSprite)
        SetRectCentered(m_pSprite->GetWidth() * m_fBaseScale, m_pSprite->GetHeight() * m_fBaseScale);
}

// The mark is set before the manager is checked, so the spot counts as current even where no
// marker can be shown. Repeating true adds no second marker while the first one lives.
void CMiniGameMapIcon::SetCurrent(bool current)
{
    m_bCurrent = current;
    if (!current)
    {
        if (CSpriteEntity* marker = GetMarker())
            marker->Kill();
        m_pMarker.Reset();
        return;
    }
    EntityManager* manager = ManagerOf(*this);
    if (GetMarker() || !manager)
        return;
    auto* marker = new CSpriteEntity();
    marker->SetSpriteFromTexture("Shock");
    // Without the alpha-blend bit the light adds to what lies below.
    if (CSprite* sprite = marker->GetSprite())
        sprite->SetBlendMode(0);
    marker->SetParent(this);
    marker->SetDepth(kMarkerDepth);
    manager->AddEntity(marker);
    m_pMarker = marker;
    auto* glow = new CGlowEffector();
    glow->m_fSpinSpeed = kMarkerSpin;
    glow->m_fPulseSpeed = kMarkerPulse;
    glow->SetParent(marker);
    manager->AddEntity(glow);
}

CSpriteEntity* CMiniGameMapIcon::GetMarker() const
{
    return LiveChild(*this, m_pMarker);
}

CStartMiniGameScreen::CStartMiniGameScreen(const std::string& name) : CScreenEntity(name)
{
    // Held until the destructor, which gives it back only if Back set m_bReleaseGroup; leaving
    // through Play keeps the hold.
    GetResGroupCounter().Acquire(kMapGroup);
    EntityManager* manager = ManagerOf(*this);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (!manager)
        return;
    m_pPlay = AddWindowButton({kPlay, kPlayX, kButtonY, kButtonDepth, "ButtonWhite", "PLAY", 0xFFB0DE18,
                               kButtonWidth, kButtonHeight},
                              this, *this);
    m_pBack = AddWindowButton({kBack, kBackX, kButtonY, kButtonDepth, "ButtonWhite", "EXIT", 0xFFFF7200,
                               kButtonWidth, kButtonHeight},
                              this, *this);
    // Esc leaves the map as it leaves a level.
    m_pBack->m_Hotkeys = {QLMPlatform::KEY_ESCAPE};
    SetAlpha(kStartAlpha);
    FadeIn();

    // Has to exist before SetTigerAnimation, which uses it unchecked, and before MoveTiger, which
    // hangs the walk on it.
    m_pTiger = new CAnimEntity();
    m_pTiger->SetParent(this);
    m_pTiger->SetDepth(kTigerDepth);
    m_pTiger->SetScale(kTigerScale);
    manager->AddEntity(m_pTiger);
    SetTigerAnimation("TigerWait");

    ResourceManager* resources = ResourcesOf(*this);
    CSprite* spot = resources ? resources->GetSprite("PointSmall") : nullptr;
    const GameDataManager& data = GetGameDataManager();
    for (int i = 0; i < data.GetLevelCount(MAGIC_PLACE_REPLACE); ++i)
    {
        const SLevelEntry* entry = data.GetLevelEntry(MAGIC_PLACE_REPLACE, static_cast<std::uint32_t>(i));
        if (!entry)
            continue;
        auto* icon = new CMiniGameMapIcon(std::to_string(i), this);
        icon->SetParent(this);
        icon->SetPosition(entry->m_fX, entry->m_fY);
        icon->SetDepth(kSpotDepth);
        icon->SetSprite(spot);
        manager->AddEntity(icon);
        m_Icons.push_back(icon);
    }

    const SLevelProgress* progress = Progress();
    const int current = progress ? progress->level_cur : 0;
    // With level_cur 3 and ten spots, spots 0 to 3 open. Without a profile the current level is 0,
    // so just the first spot opens.
    for (int i = 0; i <= current && i < static_cast<int>(m_Icons.size()); ++i)
        m_Icons[static_cast<std::size_t>(i)]->m_bOpen = true;
    // A profile whose level lies past the list (a damaged file, a shorter list) plays the last one.
    const int shown = std::min(current, static_cast<int>(m_Icons.size()) - 1);
    // An empty level list gives -1 here, and then no spot is current and no walk is made.
    if (shown >= 0)
    {
        m_Icons[static_cast<std::size_t>(shown)]->SetCurrent(true);
        if (shown == 0)
            PlaceTiger(*m_Icons[0]);
        else
        {
            // For level 3 the tiger is put at spot 2 and given a walk to spot 3. The walk waits
            // for OnTimer to start it, so the tiger stands at the earlier spot until then.
            MoveTiger(*m_Icons[static_cast<std::size_t>(shown - 1)],
                      *m_Icons[static_cast<std::size_t>(shown)]);
            PlaceTiger(*m_Icons[static_cast<std::size_t>(shown - 1)]);
        }
    }

    manager->PushScreen(this);

    // Once all is complete there is no newly reached level to walk to, so the tiger goes straight
    // to the current spot.
    if (progress && progress->complete && shown >= 0)
    {
        DropTigerWalk();
        PlaceTiger(*m_Icons[static_cast<std::size_t>(shown)]);
    }

    AddDriftingClouds(*this, *manager, "CloudsMatch3", kClouds, kCloudDepth, kCloudsTop, kCloudsBottom);

    auto* mountain = new CSpriteEntity();
    mountain->SetSpriteFromTexture("Mountain");
    mountain->SetParent(this);
    mountain->SetDepth(kMountainDepth);
    mountain->SetPosition(kMountainX, kMountainY);
    manager->AddEntity(mountain);

    // Made even when there is no walk; OnTimer then merely removes it.
    auto* timer = new CTimer(kStartTimerId, this);
    timer->SetParent(this);
    timer->m_nMode = CTimer::MODE_ONCE;
    timer->AddEvent(kStartEvent, kWalkDelay);
    timer->Resume();
    manager->AddEntity(timer);
    m_pStartTimer = timer;
}

CStartMiniGameScreen::~CStartMiniGameScreen()
{
    if (m_bReleaseGroup)
        GetResGroupCounter().Release(kMapGroup);
    // The levels won since the map opened are kept even when the program ends here.
    GetGameDataManager().SaveUsers();
}

// If the animation cannot be found, the tiger keeps the one it has.
void CStartMiniGameScreen::SetTigerAnimation(const char* name)
{
    ResourceManager* resources = ResourcesOf(*this);
    CAnimation* animation = resources ? resources->GetAnimation(name) : nullptr;
    if (!animation)
        return;
    // A copy of its own: the game's board plays the same animations.
    m_pTiger->SetAnimation(animation);
    // Fetched back from the tiger so that the loop mode is set on its own copy and not on the
    // shared animation.
    m_pTiger->GetAnimation()->SetMode(CAnimation::ANIM_LOOP);
    m_pTiger->GetAnimation()->Play();
}

// A spot at y 200 puts the tiger at y 170. MoveTiger applies the same offset to its keys, so the
// walk starts and ends just where this would place it.
void CStartMiniGameScreen::PlaceTiger(const CMiniGameMapIcon& spot)
{
    m_pTiger->SetPosition(spot.m_fX, spot.m_fY - kTigerAbove);
}

// Needed before the tiger is placed by hand, as a walk still running would go on moving it. Does
// no harm when there is no walk.
void CStartMiniGameScreen::DropTigerWalk()
{
    if (CAnimationEffector* walk = GetTigerWalk())
        walk->Kill();
    m_pTigerWalk.Reset();
}

// The walk is a child of the tiger, not of the screen, so it has to be looked up there.
CAnimationEffector* CStartMiniGameScreen::GetTigerWalk() const
{
    return m_pTiger ? LiveChild(*m_pTiger, m_pTigerWalk) : nullptr;
}

// Prepares the walk without starting it, replacing any earlier one. From (100, 200) to (180, 150)
// the keys take x from 100 to 180 and y from 170 to 120 in 0.7 seconds.
void CStartMiniGameScreen::MoveTiger(const CMiniGameMapIcon& from, const CMiniGameMapIcon& to)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager || !m_pTiger)
        return;
    DropTigerWalk();
    auto* walk = new CAnimationEffector();
    walk->SetParent(m_pTiger);
    walk->m_nMode = CAnimationEffector::MODE_ONCE;
    walk->AddKey(CAnimationEffector::TRACK_X, 0.0f, from.m_fX);
    walk->AddKey(CAnimationEffector::TRACK_Y, 0.0f, from.m_fY - kTigerAbove);
    walk->AddKey(CAnimationEffector::TRACK_X, kWalkSeconds, to.m_fX);
    walk->AddKey(CAnimationEffector::TRACK_Y, kWalkSeconds, to.m_fY - kTigerAbove);
    manager->AddEntity(walk);
    m_pTigerWalk = walk;
    // Mirrors the tiger for a walk to the left. The sign is flipped relative to what it is now, so
    // this expects a tiger that has not been mirrored yet.
    if (to.m_fX < from.m_fX)
        m_pTiger->SetScaleX(-m_pTiger->GetScaleX());
}

// Gives -1 when no spot is current, which Play checks for.
int CStartMiniGameScreen::GetCurrentLevel() const
{
    for (std::size_t i = 0; i < m_Icons.size(); ++i)
    {
        if (m_Icons[i]->IsCurrent())
            return static_cast<int>(i);
    }
    return -1;
}

void CStartMiniGameScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    // There is no tiger when the constructor stopped early for want of an entity manager.
    if (!m_pTiger)
        return;
    OpenRulesOnce(*this, MAGIC_PLACE_REPLACE, "TEXT_START_MINI_GAME_2");
    SLevelProgress* progress = Progress();
    EntityManager* manager = ManagerOf(*this);
    // Waits until the screen is fully opaque, so the message does not open during the fade.
    if (GetWorldAlpha() == 1.0f && progress && progress->complete &&
        progress->HasHint(HINT_LEVELS_COMPLETE_MATCH3) && manager)
    {
        // Removed before the message opens; otherwise the next frame would open it again.
        progress->RemoveHint(HINT_LEVELS_COMPLETE_MATCH3);
        OpenLevelsCompleteMessage(*this, this, GetWindowText("TEXT_HINT_LEVELS_COMPLETE_MATCH3"),
                                  kCompleteTextY, kCompleteOkY);
    }
    const CAnimationEffector* walk = GetTigerWalk();
    // A walk is paused before it starts as well as after it ends. The start timer being gone tells
    // the two apart: without that check the walk would be dropped before it began.
    if (!IsLiveChild(*this, m_pStartTimer) && walk && walk->m_bPaused)
    {
        DropTigerWalk();
        SetTigerAnimation("TigerWait");
    }
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    CAnimation* frame = m_pTiger->GetAnimation();
    if (!core || !frame || !core->Input_KeyDown(QLMPlatform::KEY_LBUTTON))
        return;
    CRect box;
    // Uses the tiger's world position and scale, so the clickable box follows it along the walk.
    frame->GetBoundingBoxEx(m_pTiger->GetWorldX(), m_pTiger->GetWorldY(), m_pTiger->GetWorldAngle(),
                            m_pTiger->GetWorldScaleX(), m_pTiger->GetWorldScaleY(), &box);
    // Clicking the tiger acts as the Play button, with the same sound and the same check for a
    // closing screen.
    if (box.TestPoint(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY))
        OnButtonPress(kPlay);
}

void CStartMiniGameScreen::Render()
{
    if (!m_pEngine || !m_pEngine->m_pCore)
        return;
    // An untextured sprite over the whole screen: corners 0 and 1 take the top colour, 2 and 3 the
    // bottom one, and the blend between them makes the sky.
    CSprite sky(0, 0.0f, 0.0f, kScreenWidth, kScreenHeight);
    sky.SetBlendMode(BLEND_DEFAULT);
    const float alpha = GetWorldAlpha();
    sky.SetColor(ColorWithAlpha(alpha, kSkyTop), 0);
    sky.SetColor(ColorWithAlpha(alpha, kSkyTop), 1);
    sky.SetColor(ColorWithAlpha(alpha, kSkyBottom), 2);
    sky.SetColor(ColorWithAlpha(alpha, kSkyBottom), 3);
    sky.Render(0.0f, 0.0f);
}

// OnDeactivate names the same two buttons, so a button added to one list belongs in the other too.
void CStartMiniGameScreen::OnActivate()
{
    SetWindowRunning(*this, {m_pPlay, m_pBack}, true);
}

void CStartMiniGameScreen::OnDeactivate()
{
    SetWindowRunning(*this, {m_pPlay, m_pBack}, false);
}

void CStartMiniGameScreen::OnButtonPress(const std::string& name)
{
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    if (name == kBack)
        Back();
    else if (name == kPlay)
        Play();
    else
    {
        int level = -1;
        // The whole name must be a number within the list: "12" is accepted given at least 13
        // spots, while "12a" and "-1" are ignored.
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
        if (error != std::errc() || end != name.data() + name.size() || level < 0 ||
            level >= static_cast<int>(m_Icons.size()))
            return;
        // The old mark goes first, since GetCurrentLevel returns the lowest marked spot and would
        // otherwise go on reporting an earlier level.
        for (CMiniGameMapIcon* icon : m_Icons)
        {
            if (icon->IsCurrent())
                icon->SetCurrent(false);
        }
        CMiniGameMapIcon& chosen = *m_Icons[static_cast<std::size_t>(level)];
        chosen.SetCurrent(true);
        // The walk is dropped before the tiger is placed, and the waiting animation replaces the
        // walking one it may have been playing. If the start timer is still running, it will find
        // no walk to start.
        DropTigerWalk();
        PlaceTiger(chosen);
        SetTigerAnimation("TigerWait");
    }
}

void CStartMiniGameScreen::Back()
{
    Leave();
    m_bReleaseGroup = true;
    if (CPlayScreen* controller = Controller())
        controller->OpenTerrainScreen();
}

void CStartMiniGameScreen::Play()
{
    // Read before leaving, while the spots still hold the choice.
    const int level = GetCurrentLevel();
    Leave();
    if (level < 0)
        return;
    if (CPlayScreen* controller = Controller())
        controller->OpenMiniGameLevel(MAGIC_PLACE_REPLACE, level);
    else
        OpenMatch3Level(level);
}

void CStartMiniGameScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CStartMiniGameScreen::OnTimer(int timerId, int eventId)
{
    if (timerId != kStartTimerId || eventId != kStartEvent)
        return;
    // The timer is removed in the same call that starts the walk, because Update takes a paused
    // walk without a timer for a finished one.
    if (CTimer* timer = LiveChild(*this, m_pStartTimer))
        timer->Kill();
    m_pStartTimer.Reset();
    if (CAnimationEffector* walk = GetTigerWalk())
    {
        walk->Start();
        SetTigerAnimation("TigerRight");
    }
}

} // namespace QLMFramework
