/*
 * Shows the sprout levels as a meadow of flowers and starts the one the player picks. The screen
 * makes one CFlowerIcon per level entry, opens those up to the profile's current level and marks
 * that one with a butterfly and pollen. An icon reports mouse events under its name, the level
 * number as text, and OnButtonPress turns that back into a level. A first click moves the mark,
 * and a click on the marked flower or on Play leaves the map and opens the level, through the
 * controller if there is one.
 */
#include "minigames/sprout/StartSproutScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/sprout/SproutScenery.h"
#include "minigames/sprout/SproutScreen.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <charconv>
#include <cstdlib>
#include <iterator>

namespace QLMFramework
{

namespace
{

// The resource group this screen holds: counted up in the constructor and given back in the
// destructor when m_bReleaseGroup is set.
constexpr int kSproutGroup = 113;
const char* const kPlay = "Play";
const char* const kBack = "Back";
constexpr float kButtonY = 45.0f;
constexpr float kPlayX = 70.0f, kBackX = 270.0f;
constexpr float kButtonWidth = 130.0f, kButtonHeight = 60.0f;
constexpr float kButtonDepth = 1.0f;
constexpr float kStartAlpha = 0.5f;

// Summed with the flower's 100 + level, the stalk lies under the grass and the pollen just under
// the flower, the butterfly above everything.
constexpr float kFlowerDepth = 100.0f;
constexpr float kStalkDepth = -80.0f;
constexpr float kPollenDepth = -1.0f;
constexpr float kMarkerDepth = 200.0f;
// How long the butterfly takes from the previous flower. During this time a click on the flower
// does not start the level yet.
constexpr float kFlyInSeconds = 1.0f;
constexpr float kPressedScale = 0.9f, kHoveredScale = 1.1f;

constexpr float kGrassDepth = 50.0f;
constexpr float kGrassWidth = 257.0f, kGrassHeight = 63.0f;
struct SGrass
{
    float x, y;
    float scaleX;
};
// Position and horizontal stretch of each tuft. The constructor makes one sprite entity per entry,
// so a tuft is added or removed here alone.
constexpr SGrass kGrass[] = {{460.0f, 115.0f, 1.0f}, {300.0f, 210.0f, 1.0f}, {580.0f, 270.0f, 1.0f},
                             {190.0f, 295.0f, 1.0f}, {370.0f, 380.0f, 1.1f}, {610.0f, 475.0f, 1.1f},
                             {180.0f, 485.0f, 1.1f}};

// Seven levels to a bed; each bed has its flower and the line its stalks reach down to. The first
// bed's also serves the levels past the last bed.
constexpr int kLevelsPerBed = 7;
// baseY is the screen height at which the stalks of a bed end; a stalk's length is baseY less the
// flower's own y.
struct SBed
{
    const char* pFlower;
    float baseY;
};
constexpr SBed kBeds[] = {{"StartFlower_1", 500.0f}, {"StartFlower_2", 490.0f}, {"StartFlower_3", 395.0f},
                          {"StartFlower_4", 300.0f}, {"StartFlower_5", 286.0f}, {"StartFlower_6", 231.0f},
                          {"StartFlower_7", 137.0f}};

constexpr float kSkyDepth = -100.0f;
constexpr float kCloudBand = 400.0f;
constexpr std::uint32_t kSkyTop = 0xFF0F2166, kSkyBottom = 0xFF62B6DB;
constexpr float kBackgroundX = 400.0f, kBackgroundY = 300.0f;

// Where the all-levels message has its text and OK.
constexpr float kCompleteTextY = -110.0f, kCompleteOkY = 95.0f;

// Null when the game is played without a campaign, so callers test it and fall back to opening
// screens themselves.
CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

// Null without an active profile. The constructor then opens and marks no flower.
SLevelProgress* Progress()
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return profile ? profile->GetLevelProgress(MAGIC_PLACE_SPROUT) : nullptr;
}

CSprite* ResourceSprite(const CEntity& entity, const std::string& name)
{
    ResourceManager* resources = ResourcesOf(entity);
    return resources ? resources->GetSprite(name) : nullptr;
}

} // namespace

// The mirror factor is drawn once and kept, so a flower keeps its direction from frame to frame
// while neighbours with the same sprite may face either way.
CFlowerIcon::CFlowerIcon(const std::string& name, CButtonListener* listener)
    : m_pListener(listener), m_fMirror(std::rand() % 2 != 0 ? -1.0f : 1.0f)
{
    SetName(name);
}

CFlowerIcon::~CFlowerIcon() = default;

// A closed flower skips the base class update, but the look after the flight runs for every icon.
void CFlowerIcon::Update(float dt)
{
    if (m_bOpen)
        CGUIEntity::Update(dt);
    CAnimationEffector* flyIn = GetFlyIn();
    // A one-shot effector that has run out is paused. Removing it makes GetFlyIn return null,
    // which OnButtonPress takes as leave to start the level.
    if (flyIn && flyIn->IsWorldPaused())
    {
        flyIn->Kill();
        m_pFlyIn.Reset();
    }
}

void CFlowerIcon::Render()
{
    // Pressed wins over hovered. The scale is set just for this drawing, because GetWorldScaleX
    // and GetWorldScaleY read it, and put back to 1 at the end so that the stalk, butterfly and
    // pollen, which are children, do not keep it.
    SetScale(m_bPressed ? kPressedScale : (m_bOver ? kHoveredScale : 1.0f));
    if (CSprite* flower = m_sFlowerSprite.empty() ? nullptr : ResourceSprite(*this, m_sFlowerSprite))
    {
        flower->SetColor(m_bOpen ? ColorWithAlpha(GetWorldAlpha()) : ClosedLevelColor(GetWorldAlpha()));
        flower->RenderEx(GetWorldX(), GetWorldY(), m_fRotation, GetWorldScaleX() * m_fMirror,
                         GetWorldScaleY());
    }
    SetScale(1.0f);
}

CAnimationEffector* CFlowerIcon::GetFlyIn() const
{
    // The flight is a child of the butterfly, not of the icon, so it has to be looked up there;
    // when the butterfly is gone, so is the flight.
    const CAnimEntity* marker = GetMarker();
    return marker ? LiveChild(*marker, m_pFlyIn) : nullptr;
}

CAnimEntity* CFlowerIcon::GetMarker() const
{
    return LiveChild(*this, m_pMarker);
}

void CFlowerIcon::OnMouseOver(bool over)
{
    if (!m_bOpen)
        return;
    m_bOver = over;
    ReportMouseOver(m_pListener, GetName(), over);
}

void CFlowerIcon::OnLeftButton(bool down)
{
    // The pressed state is stored for closed flowers too, but only an open one tells the listener,
    // so a closed level cannot be started this way.
    m_bPressed = down;
    if (m_bOpen)
        ReportLeftButton(m_pListener, GetName(), down);
}

void CFlowerIcon::SetFlowerSprite(const std::string& sprite)
{
    m_sFlowerSprite = sprite;
    // The mouse rectangle follows the sprite's size around the flower's centre. A missing sprite
    // leaves it at 0 by 0.
    const CSprite* flower = ResourceSprite(*this, sprite);
    SetRectCentered(flower ? flower->GetWidth() : 0.0f, flower ? flower->GetHeight() : 0.0f);
}

void CFlowerIcon::AddStalk(float length)
{
    EntityManager* manager = ManagerOf(*this);
    // A negative length means the flower stands below the base line of its bed, where there is
    // nothing for a stalk to reach down to.
    if (length < 0.0f || !manager)
        return;
    auto* stalk = new CStalk(length);
    stalk->SetParent(this);
    stalk->SetDepth(kStalkDepth);
    manager->AddEntity(stalk);
}

// Clears the old mark first whatever the argument, then builds a new one if selected. Selecting a
// marked flower again therefore gives a fresh butterfly at rest, not a second one.
void CFlowerIcon::SetSelected(bool selected)
{
    m_bSelected = selected;
    if (CAnimEntity* marker = GetMarker())
        marker->Kill();
    m_pMarker.Reset();
    // The flight belonged to the butterfly just killed, so its reference goes along with it.
    m_pFlyIn.Reset();
    // The pollen file emits for ever: the flower left stops shedding, and what it shed drifts away.
    if (CParticleEntity* pollen = LiveChild(*this, m_pPollen); pollen && pollen->GetSystem())
        pollen->GetSystem()->Stop();
    m_pPollen.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!selected || !manager)
        return;
    auto* marker = new CAnimEntity();
    ResourceManager* resources = ResourcesOf(*this);
    if (CAnimation* flapping = resources ? resources->GetAnimation("ButterflyFly") : nullptr)
    {
        marker->SetAnimation(flapping);
        marker->GetAnimation()->Play();
    }
    marker->SetParent(this);
    marker->SetDepth(kMarkerDepth);
    manager->AddEntity(marker);
    m_pMarker = marker;

    auto* pollen = new CParticleEntity();
    pollen->SetParent(this);
    pollen->SetDepth(kPollenDepth);
    pollen->SetSystem("data\\Particle\\pollen.psi", "Part02");
    pollen->m_bMoveParticles = true;
    manager->AddEntity(pollen);
    pollen->Fire();
    m_pPollen = pollen;
}

// Works on the butterfly SetSelected(true) has made and does nothing without one.
void CFlowerIcon::FlyInFrom(float x, float y)
{
    CAnimEntity* marker = GetMarker();
    EntityManager* manager = ManagerOf(*this);
    if (!marker || !manager)
        return;
    // Two flights at once would both write the butterfly's position, so a running one ends first.
    if (CAnimationEffector* flyIn = LiveChild(*marker, m_pFlyIn))
        flyIn->Kill();
    // The butterfly's position is relative to its flower, so the start is turned into an offset
    // and the end is 0, 0. From a flower at 300, 210 to one at 460, 115 it starts at -160, 95 and
    // closes in within a second.
    m_pFlyIn = StartOneShotEffector(*marker, *manager,
                                    {{CAnimationEffector::TRACK_X, 0.0f, x - GetWorldX()},
                                     {CAnimationEffector::TRACK_X, kFlyInSeconds, 0.0f},
                                     {CAnimationEffector::TRACK_Y, 0.0f, y - GetWorldY()},
                                     {CAnimationEffector::TRACK_Y, kFlyInSeconds, 0.0f}});
}

// A stalk has nothing that changes with time: it starts paused and its Update is empty, and just
// Render does any work.
CStalk::CStalk(float length) : m_fLength(length)
{
    m_bPaused = true;
}

CStalk::~CStalk() = default;

void CStalk::Update(float /*dt*/) {}

void CStalk::Render()
{
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    CSprite* stalk = ResourceSprite(*this, "StartSproutStalk");
    if (!core || !stalk)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    const int width = static_cast<int>(stalk->GetWidth());
    // A clip of width 0 would mean the whole screen.
    if (width <= 0)
        return;
    // The sprite is drawn whole and the clip cuts it to length: a window as wide as the sprite,
    // centred on x and reaching m_fLength down from the flower. With x 300 and a width of 20 it
    // runs from 290 to 310.
    core->Gfx_SetClipping(static_cast<int>(x - stalk->GetWidth() / 2.0f), static_cast<int>(y), width,
                          static_cast<int>(m_fLength));
    stalk->SetColor(ColorWithAlpha(GetWorldAlpha()));
    stalk->Render(x, y);
    // Called without arguments it lifts the clip again; otherwise whatever is drawn next would be
    // cut to this narrow strip.
    core->Gfx_SetClipping();
}

CStartSproutScreen::CStartSproutScreen(const std::string& name) : CScreenEntity(name)
{
    // Counted before the early return, so the count goes up for every screen made, with or without
    // an entity manager.
    GetResGroupCounter().Acquire(kSproutGroup);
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

    for (const SGrass& grass : kGrass)
        AddGrass(grass.x, grass.y, grass.scaleX);

    const GameDataManager& data = GetGameDataManager();
    for (int i = 0; i < data.GetLevelCount(MAGIC_PLACE_SPROUT); ++i)
    {
        const SLevelEntry* entry = data.GetLevelEntry(MAGIC_PLACE_SPROUT, static_cast<std::uint32_t>(i));
        if (!entry)
            continue;
        // The name is how a click finds its level again: OnButtonPress reads the number back from
        // it, so it must stay a plain decimal number.
        auto* icon = new CFlowerIcon(std::to_string(i), this);
        icon->SetParent(this);
        icon->SetPosition(entry->m_fX, entry->m_fY);
        icon->SetDepth(kFlowerDepth + static_cast<float>(i));
        const auto [flower, baseY] = GetFlowerForLevel(i);
        icon->SetFlowerSprite(flower);
        // With the base line at 500 and the flower at y 350 the stalk is 150 long.
        icon->AddStalk(baseY - entry->m_fY);
        manager->AddEntity(icon);
        m_Icons.push_back(icon);
    }

    if (const SLevelProgress* progress = Progress())
    {
        const int current = progress->level_cur;
        const int icons = static_cast<int>(m_Icons.size());
        // The current level itself is included: with level_cur 4 the flowers 0 to 4 open. The
        // second bound covers progress that reaches past the end of the list.
        for (int i = 0; i <= current && i < icons; ++i)
            m_Icons[static_cast<std::size_t>(i)]->m_bOpen = true;
        if (current >= 0 && current < icons)
        {
            CFlowerIcon& chosen = *m_Icons[static_cast<std::size_t>(current)];
            chosen.SetSelected(true);
            // The butterfly comes over from the flower before, to show the step to the newest
            // level. The first level has no flower before it, and once all are complete there is
            // no step to show.
            if (current > 0 && !progress->complete)
            {
                const CFlowerIcon& previous = *m_Icons[static_cast<std::size_t>(current - 1)];
                chosen.FlyInFrom(previous.m_fX, previous.m_fY);
            }
        }
    }

    manager->PushScreen(this);

    auto* sky = new CBackgroundSproutEntity("Clouds", kCloudBand, kSkyTop, kSkyBottom);
    sky->SetParent(this);
    sky->SetDepth(kSkyDepth);
    manager->AddEntity(sky);
}

CStartSproutScreen::~CStartSproutScreen()
{
    // Back sets the flag. Play and a click on the marked flower do not, so the group stays counted
    // while the level is open.
    if (m_bReleaseGroup)
        GetResGroupCounter().Release(kSproutGroup);
}

std::pair<std::string, float> CStartSproutScreen::GetFlowerForLevel(int level)
{
    // Whole-number division gives the bed: levels 0 to 6 are bed 0, 7 to 13 bed 1, 48 is bed 6.
    // Level 49 would be bed 7, which does not exist, and falls back to the first, as does a
    // negative number.
    const int bed = level / kLevelsPerBed;
    const SBed& found = (bed > 0 && bed < static_cast<int>(std::size(kBeds))) ? kBeds[bed] : kBeds[0];
    return {found.pFlower, found.baseY};
}

void CStartSproutScreen::AddGrass(float x, float y, float scaleX)
{
    auto* grass = new CSpriteEntity();
    grass->CreateSprite("StartSproutGrass", 0.0f, 0.0f, kGrassWidth, kGrassHeight);
    grass->SetParent(this);
    grass->SetPosition(x, y);
    grass->SetDepth(kGrassDepth);
    grass->SetScaleX(scaleX);
    // The manager is used without a test, so this may be called only after the constructor has
    // made sure there is one.
    ManagerOf(*this)->AddEntity(grass);
}

int CStartSproutScreen::GetSelectedLevel() const
{
    for (std::size_t i = 0; i < m_Icons.size(); ++i)
    {
        if (m_Icons[i]->IsSelected())
            return static_cast<int>(i);
    }
    return -1;
}

void CStartSproutScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    EntityManager* manager = ManagerOf(*this);
    // The windows below wait until the map is wholly faded in, so none of them opens over a
    // half-visible screen.
    if (GetWorldAlpha() != 1.0f || !manager)
        return;
    OpenRulesOnce(*this, MAGIC_PLACE_SPROUT, "TEXT_START_SPROUT_GAME");
    SLevelProgress* progress = Progress();
    if (progress && progress->complete && progress->HasHint(HINT_LEVELS_COMPLETE_SPROUT))
    {
        // This runs on every update, so the hint is taken out of the profile as the message opens;
        // left in, it would open another one in the next frame.
        progress->RemoveHint(HINT_LEVELS_COMPLETE_SPROUT);
        OpenLevelsCompleteMessage(*this, this, GetWindowText("TEXT_HINT_LEVELS_COMPLETE_SPROUT"),
                                  kCompleteTextY, kCompleteOkY);
    }
}

void CStartSproutScreen::Render()
{
    CSprite* meadow = ResourceSprite(*this, "StartSproutBackground");
    if (!meadow)
        return;
    meadow->SetColor(ColorWithAlpha(GetWorldAlpha()));
    meadow->Render(kBackgroundX, kBackgroundY);
}

void CStartSproutScreen::OnActivate()
{
    SetWindowRunning(*this, {m_pPlay, m_pBack}, true);
}

void CStartSproutScreen::OnDeactivate()
{
    SetWindowRunning(*this, {m_pPlay, m_pBack}, false);
}

// Three kinds of names arrive here: the two buttons and, from the icons, a level number. The
// numbers are tried last, so a button name is never parsed.
void CStartSproutScreen::OnButtonPress(const std::string& name)
{
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    if (name == kBack)
    {
        Leave();
        if (CPlayScreen* controller = Controller())
            controller->OpenTerrainScreen();
        m_bReleaseGroup = true;
        return;
    }
    if (name == kPlay)
    {
        // Read before Leave, while the marks on the flowers still tell which level the player
        // chose.
        const int level = GetSelectedLevel();
        Leave();
        // Only an empty or unreadable level list leaves no flower chosen.
        if (level >= 0)
            PlayLevel(level);
        return;
    }
    int level = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
    // The whole name has to be a number: "12" passes, while "12a" stops early and an empty name
    // gives an error, and both are ignored.
    if (error != std::errc() || end != name.data() + name.size())
        return;
    for (std::size_t i = 0; i < m_Icons.size(); ++i)
    {
        CFlowerIcon& icon = *m_Icons[i];
        // The marks of the other flowers go in the same pass, so one flower is marked at the end.
        // Clicking 3 while 2 is marked clears 0 to 2, marks 3 and clears the rest.
        if (static_cast<int>(i) != level)
        {
            icon.SetSelected(false);
            continue;
        }
        // A click during the flight falls through to SetSelected, which replaces the butterfly
        // with one already sitting on the flower; the click after that starts the level.
        if (icon.IsSelected() && !icon.GetFlyIn())
        {
            Leave();
            PlayLevel(level);
            return;
        }
        icon.SetSelected(true);
    }
}

void CStartSproutScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

// Takes the level counted from 0, as both ways of opening expect it. Callers have called Leave
// first, so the map is already on its way out when the level opens.
void CStartSproutScreen::PlayLevel(int level)
{
    if (CPlayScreen* controller = Controller())
        controller->OpenMiniGameLevel(MAGIC_PLACE_SPROUT, level);
    else
        OpenSproutLevel(level);
}

} // namespace QLMFramework
