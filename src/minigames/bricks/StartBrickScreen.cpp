/*
 * Builds the bricks level map and carries the player from it into a level or back out. The
 * constructor makes one icon per level entry, opens the reached ones from the profile's progress
 * and pushes the finished screen. Icons and buttons then report presses by name to OnButtonPress,
 * which moves the mark, starts the marked level or leaves. The mark is kept only as a flag in the
 * icons, so the current level is found by scanning them. Resource groups are taken at
 * construction, and the destructor gives them back only when the release flag was set on the way
 * out.
 */
#include "minigames/bricks/StartBrickScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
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
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/bricks/BricksParser.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "platform/Quad.h"
#include "ui/WindowSupport.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// The level pictures, and the match-three pieces the bricks show.
constexpr int kGroups[] = {345, 111};
// These are both the buttons' names and the keys OnButtonPress compares. Icons are named by plain
// numbers, so the two kinds cannot collide.
const char* const kPlay = "Play";
const char* const kBack = "Back";
constexpr float kButtonY = 45.0f;
constexpr float kPlayX = 70.0f, kBackX = 270.0f;
constexpr float kButtonWidth = 130.0f, kButtonHeight = 58.0f;
constexpr float kButtonDepth = 100.0f;
constexpr float kStartAlpha = 0.5f;
constexpr float kBackgroundX = 400.0f, kBackgroundY = 300.0f;

// PictureOf appends the level's number to this prefix.
const char* const kPictureName = "Brick_Icon_";
// A won level's picture shows its finished frame at once; the level won last plays from the start.
constexpr float kFinishedHeadStart = 3.0f;
constexpr float kPlayedHeadStart = 0.0f;
// The speed is the inverse of this, 0.8 frames per second, so the finished head start of 3 s is
// worth 2.4 frame times.
constexpr float kPictureFrameSeconds = 1.25f;
constexpr float kPictureDepth = 5.0f;
constexpr float kMarkerDepth = 7.0f;
constexpr float kPressedScale = 0.95f, kHoveredScale = 1.05f;
// A level's framed place on the map's picture, as large as the marker.
constexpr float kSpotWidth = 134.0f, kSpotHeight = 114.0f;

// Where the all-levels message has its text and OK.
constexpr float kCompleteTextY = -90.0f, kCompleteOkY = 90.0f;

// Null when no game controller is set; each caller here checks for that.
CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

// Null without an active profile, which the map treats as no level won. It is fetched anew at each
// use, so no pointer into a profile is kept.
SLevelProgress* Progress()
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return profile ? profile->GetLevelProgress(MAGIC_PLACE_BRICK) : nullptr;
}

// Takes the index from 0 while the resources count from 1: level 0 gives "Brick_Icon_1".
std::string PictureOf(std::size_t level)
{
    return kPictureName + std::to_string(level + 1);
}

} // namespace

CBrickMapIcon::CBrickMapIcon(const std::string& name, CButtonListener* listener) : m_pListener(listener)
{
    SetName(name);
}

void CBrickMapIcon::Update(float dt)
{
    if (m_bOpen)
        CGUIEntity::Update(dt);
}

void CBrickMapIcon::Render()
{
    // Pressed is tested first, so an icon that is both pressed and hovered shrinks.
    SetScale(m_bPressed ? kPressedScale : m_bOver ? kHoveredScale : 1.0f);
    // The picture of a level not yet reached is greyed as its place is.
    if (CAnimEntity* picture = GetPicture())
        picture->m_nColor = m_bOpen ? 0xFFFFFFFFu : ClosedLevelColor(1.0f);
    if (m_bOpen || !m_pEngine || !m_pEngine->m_pCore)
        return;
    // A level not yet reached is greyed over, as the other level maps grey theirs.
    const float x = GetWorldX(), y = GetWorldY();
    SQuad veil;
    // The corners run around the rectangle in order, so neighbouring vertices share an edge. An
    // icon at (400, 300) is veiled from 333 to 467 across and from 243 to 357 down.
    const float corners[4][2] = {{x - kSpotWidth / 2, y - kSpotHeight / 2},
                                 {x + kSpotWidth / 2, y - kSpotHeight / 2},
                                 {x + kSpotWidth / 2, y + kSpotHeight / 2},
                                 {x - kSpotWidth / 2, y + kSpotHeight / 2}};
    for (int i = 0; i < 4; ++i)
    {
        veil.v[i].x = corners[i][0];
        veil.v[i].y = corners[i][1];
        // The veil is not an entity of its own, so it takes the icon's alpha here to fade along
        // with the map.
        veil.v[i].col = ClosedLevelColor(GetWorldAlpha());
    }
    m_pEngine->m_pCore->Gfx_RenderQuad(&veil);
}

void CBrickMapIcon::OnMouseOver(bool over)
{
    // A closed icon neither keeps the hover state nor reports it, so it makes no sound through the
    // listener.
    if (!m_bOpen)
        return;
    m_bOver = over;
    ReportMouseOver(m_pListener, GetName(), over);
}

void CBrickMapIcon::OnLeftButton(bool down)
{
    // Stored before the open check, so a release clears the pressed state whatever the icon's
    // state is. Only the press is reported, and that comes last because the listener may re-mark
    // this icon or close the map from inside the call.
    m_bPressed = down;
    if (m_bOpen && down && m_pListener)
        m_pListener->OnButtonPress(GetName());
}

void CBrickMapIcon::SetCurrent(bool current)
{
    // The flag is set before the marker is attempted, so GetCurrentLevel finds this icon even when
    // no marker could be made. Any old marker goes first, so marking twice does not stack two.
    m_bCurrent = current;
    if (CSpriteEntity* old = GetMarker())
        old->Kill();
    m_pMarker.Reset();
    EntityManager* manager = ManagerOf(*this);
    ResourceManager* resources = ResourcesOf(*this);
    if (!current || !manager || !resources)
        return;
    auto* marker = new CSpriteEntity();
    marker->SetSprite(resources->GetSprite("Crayon"));
    marker->SetParent(this);
    marker->SetDepth(kMarkerDepth);
    manager->AddEntity(marker);
    m_pMarker = marker;
    // The rectangle only grows: when the mark moves to another icon, this one keeps the larger
    // size.
    if (const CSprite* sprite = marker->GetSprite())
        GrowRect(sprite->GetWidth(), sprite->GetHeight());
}

void CBrickMapIcon::SetPicture(const std::string& animation, float headStart)
{
    // An icon can get a picture more than once, as the constructor does for the level won last, so
    // the earlier one has to be killed first.
    if (CAnimEntity* old = GetPicture())
        old->Kill();
    m_pPicture.Reset();
    EntityManager* manager = ManagerOf(*this);
    ResourceManager* resources = ResourcesOf(*this);
    if (!manager || !resources)
        return;
    auto* picture = new CAnimEntity();
    picture->SetAnimation(resources->GetAnimation(animation));
    picture->SetParent(this);
    picture->SetDepth(kPictureDepth);
    manager->AddEntity(picture);
    m_pPicture = picture;
    // Without an animation the picture entity stays as a child, but there is nothing to play and
    // no frame size to grow to.
    CAnimation* frames = picture->GetAnimation();
    if (!frames)
        return;
    frames->SetMode(0);
    frames->SetSpeed(1.0f / kPictureFrameSeconds);
    frames->Play();
    frames->SetTimeSinceFrame(headStart);
    GrowRect(frames->GetWidth(), frames->GetHeight());
}

void CBrickMapIcon::SetCoveredPicture(const std::string& animation)
{
    // Started from zero and stopped within the same call, so no time passes and the first frame
    // stays up.
    SetPicture(animation, kPlayedHeadStart);
    if (CAnimEntity* picture = GetPicture(); picture && picture->GetAnimation())
        picture->GetAnimation()->Stop();
}

CSpriteEntity* CBrickMapIcon::GetMarker() const
{
    return LiveChild(*this, m_pMarker);
}

CAnimEntity* CBrickMapIcon::GetPicture() const
{
    return LiveChild(*this, m_pPicture);
}

void CBrickMapIcon::GrowRect(float width, float height)
{
    // Both sides must be larger. A 100 by 80 rectangle offered 120 by 70 stays as it is, since
    // taking it would lose height.
    if (width > m_Rect.x2 - m_Rect.x1 && height > m_Rect.y2 - m_Rect.y1)
        SetRectCentered(width, height);
}

CStartBrickScreen::CStartBrickScreen()
{
    // Acquired before the early return below, so the groups are held even by a screen that gets no
    // parts.
    for (int group : kGroups)
        GetResGroupCounter().Acquire(group);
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

    const GameDataManager& data = GetGameDataManager();
    const std::int32_t count = data.GetLevelCount(MAGIC_PLACE_BRICK);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const SLevelEntry* entry = data.GetLevelEntry(MAGIC_PLACE_BRICK, static_cast<std::uint32_t>(i));
        // The name is the index plus one. OnButtonPress turns it back into an index by the icon's
        // place in m_Icons, so that vector must stay in level order.
        auto* icon = new CBrickMapIcon(std::to_string(i + 1), this);
        icon->SetParent(this);
        // An icon without a level entry is still added, at its default position, so that indices
        // and level numbers keep matching.
        if (entry)
            icon->SetPosition(entry->m_fX, entry->m_fY);
        icon->SetDepth(static_cast<float>(i + 1));
        manager->AddEntity(icon);
        m_Icons.push_back(icon);
    }

    const SLevelProgress* progress = Progress();
    const std::size_t levels = m_Icons.size();
    // level_cur counts the levels won and so is also the index of the next one. It is raised to at
    // least 0 first, because a negative value cast to size_t would become huge and open every
    // level.
    const std::size_t current = progress ? static_cast<std::size_t>(std::max(progress->level_cur, 0)) : 0;
    // With level_cur 3 of 10, icons 0 to 2 open as finished, icon 2 is then restarted from its
    // first frame, icons 3 to 9 are covered, and icon 3 is opened and marked.
    for (std::size_t j = 0; j < std::min(current, levels); ++j)
    {
        m_Icons[j]->SetOpen(true);
        m_Icons[j]->SetPicture(PictureOf(j), kFinishedHeadStart);
    }
    // The second test matters when the progress runs past the level list: the level won last then
    // has no icon to play on.
    if (current > 0 && current - 1 < levels)
    {
        m_Icons[current - 1]->SetOpen(true);
        m_Icons[current - 1]->SetPicture(PictureOf(current - 1), kPlayedHeadStart);
    }
    // A level not won yet shows its picture still covered by its bricks, its first frame: an empty
    // place read as a missing picture.
    for (std::size_t j = current; j < levels; ++j)
        m_Icons[j]->SetCoveredPicture(PictureOf(j));
    // Past the last level (all won) the last one is current.
    if (levels > 0)
    {
        // With 10 levels and a progress of 10 this picks index 9, where the plain value would read
        // past the end.
        CBrickMapIcon& chosen = *m_Icons[std::min(current, levels - 1)];
        chosen.SetCurrent(true);
        chosen.SetOpen(true);
        // Once the whole game is complete the last picture no longer plays its reveal; this
        // replaces the one started above.
        if (progress && progress->complete)
            m_Icons[levels - 1]->SetPicture(PictureOf(levels - 1), kFinishedHeadStart);
    }

    SetAlpha(kStartAlpha);
    FadeIn();
    // Pushed last, when the buttons, icons and marks are all in place.
    manager->PushScreen(this);
}

CStartBrickScreen::~CStartBrickScreen()
{
    if (m_bReleaseGroups)
    {
        for (int group : kGroups)
            GetResGroupCounter().Release(group);
    }
    // The levels won since the map opened are kept even when the program ends here.
    GetGameDataManager().SaveUsers();
}

int CStartBrickScreen::GetCurrentLevel() const
{
    const auto current = std::find_if(m_Icons.begin(), m_Icons.end(),
                                      [](const CBrickMapIcon* icon) { return icon->IsCurrent(); });
    return current != m_Icons.end() ? static_cast<int>(current - m_Icons.begin()) : -1;
}

void CStartBrickScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    EntityManager* manager = ManagerOf(*this);
    // Nothing opens during the fade. The test is for exactly 1, so the fade has to end on that
    // value.
    if (GetWorldAlpha() != 1.0f || !manager)
        return;
    OpenRulesOnce(*this, MAGIC_PLACE_BRICK, "TEXT_START_BRICK_GAME");
    SLevelProgress* progress = Progress();
    if (progress && progress->complete && progress->HasHint(HINT_LEVELS_COMPLETE_BRICKS))
    {
        // Removed before the message opens, so later updates do not open it again; the
        // destructor's save makes that last.
        progress->RemoveHint(HINT_LEVELS_COMPLETE_BRICKS);
        OpenLevelsCompleteMessage(*this, this, GetWindowText("TEXT_HINT_LEVELS_COMPLETE_BRICKS"),
                                  kCompleteTextY, kCompleteOkY);
    }
}

void CStartBrickScreen::Render()
{
    CSprite* background = GetWindowSprite("BrickStartBackground");
    if (!background)
        return;
    background->SetColor(ColorWithAlpha(GetWorldAlpha()));
    background->Render(kBackgroundX, kBackgroundY);
}

void CStartBrickScreen::OnActivate()
{
    SetWindowRunning(*this, {m_pPlay, m_pBack}, true);
}

void CStartBrickScreen::OnDeactivate()
{
    SetWindowRunning(*this, {m_pPlay, m_pBack}, false);
}

void CStartBrickScreen::OnButtonPress(const std::string& name)
{
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    if (name == kBack)
    {
        // The flag set further down is read by the destructor, so this relies on Leave closing the
        // screen without deleting it on the spot.
        Leave();
        if (CPlayScreen* controller = Controller())
            controller->OpenTerrainScreen();
        m_bReleaseGroups = true;
        return;
    }
    if (name == kPlay)
    {
        // Without a level there is nothing to leave for.
        if (GetCurrentLevel() >= 0)
            LeaveToPlay(GetCurrentLevel());
        return;
    }
    const auto found = std::find_if(m_Icons.begin(), m_Icons.end(),
                                    [&name](const CBrickMapIcon* icon) { return icon->GetName() == name; });
    if (found == m_Icons.end())
        return;
    // The first press on an open icon only marks it, and a second one plays it.
    if ((*found)->IsCurrent())
    {
        LeaveToPlay(static_cast<std::int32_t>(found - m_Icons.begin()));
        return;
    }
    // Every mark is cleared before the new one is set, which keeps exactly one icon current.
    for (CBrickMapIcon* icon : m_Icons)
    {
        if (icon->IsCurrent())
            icon->SetCurrent(false);
    }
    (*found)->SetCurrent(true);
}

void CStartBrickScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CStartBrickScreen::LeaveToPlay(std::int32_t level)
{
    Leave();
    PlayLevel(level);
}

void CStartBrickScreen::PlayLevel(std::int32_t level)
{
    if (CPlayScreen* controller = Controller())
        controller->OpenMiniGameLevel(MAGIC_PLACE_BRICK, level);
    else
        OpenBricksLevel(level);
}

} // namespace QLMFramework
