/*
 * Shows one person's full profile and lets the player rename the person, spend experience on
 * skills, stop or restart the figure and step to a neighbour in the list. The person is held by id
 * and looked up afresh for each use, so one who is gone leaves parts blank. The constructor builds
 * the lasting frame and buttons, Rebuild replaces the parts that depend on the person, and Render
 * draws texts and bars from live values. Presses arrive by name in OnButtonPress; Update settles
 * which professions can be trained before it offers the lessons.
 */
#include "ui/InfoMainHumanScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BodyRotatedEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "tribe/SymbolEntity.h"
#include "ui/ButtonRenameEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoFamilyEntity.h"
#include "ui/InfoHumanScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <numbers>

namespace QLMFramework
{

namespace
{

// The window's own pictures: the frame, and the level marks and family plates.
constexpr int kWindowGroups[] = {310, 211};
constexpr int kEnter = 13;

const CVector kFramePoint{400.0f, 300.0f};
constexpr float kFrameDepth = -2.0f;
const SWindowButton kOkButton{"Ok", 5,    260,  5,    "ButtonWhite", "OK", 0xFFB0DE18, 130,
                              56,   1.0f, 1.0f, 1.0f, 0.0f,          0.0f, {kEnter}};
// The label names what a press will do, so "STOP" has to agree with the starting value of
// m_bFigurePlaying: OnButtonPress rewrites the label only after a press.
const SWindowButton kPlayButton{"PlayAnim", -220, 230,  5,    "ButtonWhite", "STOP", 0xFFFF7200,
                                90,         40,   0.7f, 0.7f, 0.55f,         -3.0f,  8.0f};
constexpr float kCornerDepth = 1.0f;
constexpr float kStepScale = 0.9f;
constexpr float kStepHitWidth = 40.0f, kStepHitHeight = 34.0f;
constexpr float kProfessionScale = 0.7f;
constexpr float kProfessionHit = 30.0f;
constexpr float kIconDepth = 1.0f;

// Every point below is relative to the frame's centre.
// The name stands under the age, nearest the figure: the rename lesson's arrow comes up to it from
// below and crosses no other line on its way.
const CVector kName{-215.0f, -160.0f};
constexpr float kNameDepth = 5.0f;
constexpr float kNameScale = 0.8f;
const CVector kPortrait{30.0f, -140.0f};
constexpr float kPortraitDepth = 1.0f;
// One place for each family card, top to bottom. Rebuild leaves out the members beyond the last
// place.
const CVector kCardPlaces[] = {{-55.0f, 64.0f}, {-55.0f, 180.0f}};
constexpr float kCardDepth = 10.0f;
const CVector kFigure{-495.0f, -100.0f};
constexpr float kFigureDepth = 25.0f;
// Up to this age a person is shown as a baby; below it nobody trains at all.
constexpr float kChildAge = 10.0f;
// Up to this age a person refuses chopping, building and quarrying.
constexpr float kYouthAge = 16.0f;

const CVector kTitle{-5.0f, -285.0f};
constexpr float kTitleScale = 1.4f;
const CVector kAge{-215.0f, -212.0f};
constexpr float kAgeScale = 0.7f;
const CVector kMark{-90.0f, -185.0f};
const CVector kSecondMark{-78.0f, -169.0f};
constexpr float kNeedLabelScale = 0.9f;
const CVector kProfessionTitle{250.0f, -204.0f};
constexpr float kProfessionTitleScale = 1.3f;
constexpr float kProfessionLabelScale = 0.9f;
constexpr float kLevelMarkStep = 41.0f;
// Both inside the experience box, the number under its label.
const CVector kExperienceLabel{237.0f, 137.0f};
constexpr float kExperienceLabelScale = 0.6f;
const CVector kExperience{236.0f, 152.0f};
constexpr float kExperienceScale = 1.3f;

// Ten points of experience buy a tenth of a skill; fewer buy as much less.
constexpr float kExperiencePerStep = 10.0f;
constexpr float kSkillPerStep = 0.1f;

// One need: its label is centred on its point, its bar starts at its own point, and both are
// relative to the frame's centre. The member pointer lets one loop read all the needs from a
// person.
struct SNeedRow
{
    const char* pLabelKey;
    CVector label;
    CVector bar;
    float StructNeeds::*pValue;
};

// The order matters to GetLessonKeepClear, which spans the whole block from the first row's label
// to the last row's bar. The first row must stay top left and the last one bottom right.
const SNeedRow kNeeds[] = {
    {"TEXT_HUNGER", {-18.0f, -55.0f}, {-57.0f, -40.0f}, &StructNeeds::m_fHunger},
    {"TEXT_THIRST", {-18.0f, -30.0f}, {-57.0f, -15.0f}, &StructNeeds::m_fThirst},
    {"TEXT_VIVACITY", {69.0f, -55.0f}, {31.0f, -40.0f}, &StructNeeds::m_fVivacity},
    {"TEXT_TIREDNESS", {69.0f, -30.0f}, {31.0f, -15.0f}, &StructNeeds::m_fTiredness},
};

// Everything one trade puts on the window: the train button, the icon, the label, the skill bar
// and the level marks, with the member of the person that holds the skill.
struct SProfessionRow
{
    const char* pButton;
    CVector button;
    const char* pIcon;
    CVector icon;
    const char* pLabelKey;
    CVector label;
    CVector bar;
    CVector marks;
    float StructProfession::*pSkill;
    bool bYouthWork; // work a person above the child age and up to the youth age takes
};

// A row's index is cast to EProfession and also picks its entry in m_ProfessionButtons, so the
// rows must follow the order of the enum. The assertion below compares only the counts and would
// not notice two rows swapped. GetSkillsBox also relies on the first row being the top one and the
// last row the bottom one.
const SProfessionRow kProfessions[] = {
    {"Lumberer",
     {324, -125},
     "IdeasChop",
     {159, -126},
     "TEXT_LUMBERER",
     {252, -155},
     {210, -140},
     {209, -117},
     &StructProfession::m_fLumberer,
     false},
    {"Builder",
     {324, -72},
     "IdeasBuild",
     {159, -70},
     "TEXT_BUILDER",
     {252, -102},
     {210, -87},
     {209, -64},
     &StructProfession::m_fBuilder,
     false},
    {"Gatherer",
     {324, -19},
     "IdeasCollectAll",
     {159, -15},
     "TEXT_GETHERER",
     {252, -49},
     {210, -34},
     {209, -9},
     &StructProfession::m_fGatherer,
     true},
    {"Fisherman",
     {324, 37},
     "IdeasFish",
     {159, 35},
     "TEXT_FISHERMAN",
     {252, 8},
     {210, 23},
     {209, 48},
     &StructProfession::m_fFisherman,
     true},
    {"Getter",
     {324, 95},
     "IdeasStones",
     {159, 95},
     "TEXT_GETTER",
     {255, 65},
     {210, 80},
     {209, 105},
     &StructProfession::m_fGetter,
     false},
};
static_assert(std::size(kProfessions) == CInfoMainHumanScreen::PROFESSION_COUNT);
// Rebuild indexes kCardPlaces with anything below kFamilyPlaces, so a shorter table would be read
// past its end.
static_assert(std::size(kCardPlaces) == CInfoMainHumanScreen::kFamilyPlaces);

// The window's lessons: where each board opens on the screen (it hangs 250 pixels above and 68
// above the point, shrunk to 272 across) until it is placed clear of what the window shows.
struct SHintRow
{
    std::int32_t nId;
    const char* pTextKey;
    CVector place;
    CVector textOffset;
    // False for the rename and skills lessons, which are closed by the deed they teach:
    // OpenRenameWindow closes the one and Train the other.
    bool bClickToContinue;
};
constexpr float kHintBoardScale = 0.85f;

// Over the figure on the left, read and clicked away: the portrait, the needs, the skills and the
// family it tells of stay in sight.
const SHintRow kWindowHint{HINT_FAST_INFO_MAIN_HUMAN_SCREEN,
                           "TEXT_HINT_FAST_INFO_MAIN_HUMAN_SCREEN",
                           {148.0f, 405.0f},
                           {0.0f, -45.0f},
                           true};
// Pointing at the name.
const SHintRow kRenameHint{
    HINT_FAST_RENAME_HUMAN, "TEXT_HINT_FAST_RENAME_HUMAN", {148.0f, 440.0f}, {0.0f, -35.0f}, false};
// Pointing at the skills.
const SHintRow kSkillsHint{
    HINT_FAST_SKILLS, "TEXT_HINT_FAST_SKILLS", {148.0f, 570.0f}, {0.0f, -45.0f}, false};
const CVector kHintArrow{0.0f, 50.0f};
// How far the parts the lessons leave in sight reach round their points: the portrait's plate, a
// need's label and its bar, a family card's ring and its plate, a skill's icon and button and the
// lines of the tribe's experience.
constexpr float kPortraitHalf = 60.0f;
constexpr float kNeedLabelHalf = 40.0f, kNeedLabelAbove = 13.0f, kBarWidth = 80.0f, kBarHeight = 10.0f;
// The needs stand on a plate of their own, this much wider all round.
constexpr float kNeedsPlateMargin = 14.0f;
constexpr float kCardRing = 46.0f, kCardPlateX = 100.0f, kCardPlateHalfWidth = 75.0f,
                kCardPlateHalfHeight = 30.0f;
constexpr float kSkillIconHalf = 22.0f, kSkillButtonHalf = 15.0f, kSkillLabelAbove = 12.0f,
                kMarksHeight = 12.0f;
constexpr float kExperienceHalfWidth = 62.0f, kExperienceBelow = 45.0f;
constexpr float kHintTextScale = 0.55f;

// The window's lessons do not count: one of them open is what OK waits for.
bool IsOtherHintStaying()
{
    return CHintGlobalScreen::IsOtherStaying(
        {HINT_FAST_INFO_MAIN_HUMAN_SCREEN, HINT_FAST_RENAME_HUMAN, HINT_FAST_SKILLS});
}

// Gives null while there is no engine, so callers test the result before they push or remove the
// screen.
EntityManager* Manager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pEntityManager : nullptr;
}

// The reference is reset even when nothing live was found, so a later lookup cannot come upon the
// old entity.
template <class TEntity> void KillIfLive(const CEntity& root, CEntityRef<TEntity>& entity)
{
    if (TEntity* live = LiveDescendant(root, entity))
        live->Kill();
    entity.Reset();
}

} // namespace

// The frame comes first because the buttons, icons and name label are placed relative to it. The
// fade and the screen stack follow, and Rebuild comes last, since it needs both the frame and the
// name label in place.
CInfoMainHumanScreen::CInfoMainHumanScreen(std::int32_t humanId)
    : m_nHumanId(humanId), m_pProfile(GetGameDataManager().GetActiveProfile())
{
    // Taken before any entity is made, as the frame and marks use these pictures. Each Acquire
    // here is matched by one Release in the destructor.
    for (const int group : kWindowGroups)
        GetResGroupCounter().Acquire(group);
    auto* frame = new CWindowEntity();
    frame->SetParent(this);
    frame->SetSpriteName("WindowUser");
    frame->SetPosition(kFramePoint.x, kFramePoint.y);
    frame->SetDepth(kFrameDepth);
    AddWindowEntity(frame);
    m_pFrame = frame;

    m_pOkButton = AddWindowButton(kOkButton, this, *frame);
    auto* nameLabel = new CButtonRenameEntity("Rename", this);
    nameLabel->SetParent(frame);
    nameLabel->SetPosition(kName.x, kName.y);
    nameLabel->SetDepth(kNameDepth);
    nameLabel->m_fTextScale = kNameScale;
    // Stands in until Rebuild puts the person's name here, and stays if the person is not found.
    nameLabel->SetText(GetWindowText("RENAME"));
    AddWindowEntity(nameLabel);
    m_pNameLabel = nameLabel;
    m_pPlayButton = AddWindowButton(kPlayButton, this, *frame);
    // The negative horizontal scale mirrors the corner picture, so one picture serves both
    // directions.
    m_pNextButton = AddCornerButton(*frame, "HumanRight", 80.0f, -75.0f, kStepHitWidth, kStepHitHeight,
                                    -kStepScale, kStepScale);
    m_pPreviousButton = AddCornerButton(*frame, "HumanLeft", -31.0f, -75.0f, kStepHitWidth, kStepHitHeight,
                                        kStepScale, kStepScale);
    // The index is kept here, unlike in the icon loop below, because GetProfessionButton finds a
    // button by its profession's number.
    for (std::size_t i = 0; i < std::size(kProfessions); ++i)
    {
        const SProfessionRow& row = kProfessions[i];
        m_ProfessionButtons[i] =
            AddCornerButton(*frame, row.pButton, row.button.x, row.button.y, kProfessionHit, kProfessionHit,
                            -kProfessionScale, kProfessionScale);
    }
    for (const SProfessionRow& row : kProfessions)
        AddProfessionIcon(*frame, row.pIcon, row.icon.x, row.icon.y);
    // The window starts nearly transparent. Update holds the lessons back until the fade has
    // brought it to full alpha.
    SetAlpha(0.2f);
    FadeIn();
    if (EntityManager* manager = Manager())
        manager->PushScreen(this);
    Rebuild();
}

// The frame and everything on it are children and die with the window.
CInfoMainHumanScreen::~CInfoMainHumanScreen()
{
    for (const int group : kWindowGroups)
        GetResGroupCounter().Release(group);
}

// Fills in what all the corner buttons share: the depth, the picture, an empty label and white as
// the colour. Only the name, place, hit size and scale differ.
CMyButtonEntity* CInfoMainHumanScreen::AddCornerButton(CWindowEntity& frame, const char* name, float x,
                                                       float y, float hitWidth, float hitHeight, float scaleX,
                                                       float scaleY)
{
    const SWindowButton look{name,       x,        y,         kCornerDepth, "ButtonCorner", "",
                             0xFFFFFFFF, hitWidth, hitHeight, scaleX,       scaleY};
    return AddWindowButton(look, this, frame);
}

void CInfoMainHumanScreen::AddProfessionIcon(CWindowEntity& frame, const std::string& textureName, float x,
                                             float y)
{
    auto* icon = new CSpriteEntity();
    icon->SetParent(&frame);
    icon->SetSpriteFromTexture(textureName);
    icon->SetPosition(x, y);
    icon->SetDepth(kIconDepth);
    AddWindowEntity(icon);
}

// Null when the button is no longer live, so callers check it. A profession outside the array
// makes at() throw instead of reading past the end.
CMyButtonEntity* CInfoMainHumanScreen::GetProfessionButton(EProfession profession) const
{
    return LiveDescendant(*this, m_ProfessionButtons.at(static_cast<std::size_t>(profession)));
}

// A card that is gone stays in the list as null, so an index still means the same family place.
// Callers must skip the nulls.
std::vector<CInfoFamilyEntity*> CInfoMainHumanScreen::GetFamilyCards() const
{
    std::vector<CInfoFamilyEntity*> cards;
    for (const CEntityRef<CInfoFamilyEntity>& card : m_Cards)
        cards.push_back(LiveDescendant(*this, card));
    return cards;
}

CBodyRotatedEntity* CInfoMainHumanScreen::GetFigure() const
{
    return LiveDescendant(*this, m_pFigure);
}

// Collects the rectangles a lesson's board must not cover. Without a frame there is nothing to
// measure from, and the result is empty.
SKeepClear CInfoMainHumanScreen::GetLessonKeepClear(bool withButtons) const
{
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!frame)
        return {};
    const CVector at(frame->GetWorldX(), frame->GetWorldY());
    const CVector portrait = at + kPortrait;
    const SNeedRow& first = kNeeds[0];
    const SNeedRow& last = kNeeds[std::size(kNeeds) - 1];
    // With the frame at (400, 300) the portrait takes x 370 to 490 and y 100 to 220. The needs
    // take x 328 to 525 and y 218 to 309: the left edge is 400 - 18 - 40 - 14 and the right edge
    // 400 + 31 + 80 + 14.
    std::vector<CRect> parts{
        CRect(portrait.x - kPortraitHalf, portrait.y - kPortraitHalf, portrait.x + kPortraitHalf,
              portrait.y + kPortraitHalf),
        CRect(at.x + first.label.x - kNeedLabelHalf - kNeedsPlateMargin,
              at.y + first.label.y - kNeedLabelAbove - kNeedsPlateMargin,
              at.x + last.bar.x + kBarWidth + kNeedsPlateMargin,
              at.y + last.bar.y + kBarHeight + kNeedsPlateMargin),
        GetSkillsBox(),
        CRect(at.x + kExperience.x - kExperienceHalfWidth, at.y + kExperienceLabel.y - kSkillLabelAbove,
              at.x + kExperience.x + kExperienceHalfWidth, at.y + kExperience.y + kExperienceBelow)};
    for (CInfoFamilyEntity* card : GetFamilyCards())
    {
        if (!card)
            continue;
        // A card stands at the middle of its ring, and its plate is centred 100 pixels to the
        // right. Two rectangles are added, so the corners above and below the plate stay free for
        // the board.
        const CVector ring(card->GetWorldX(), card->GetWorldY()), plate = ring + CVector(kCardPlateX, 0.0f);
        parts.emplace_back(ring.x - kCardRing, ring.y - kCardRing, ring.x + kCardRing, ring.y + kCardRing);
        parts.emplace_back(plate.x - kCardPlateHalfWidth, plate.y - kCardPlateHalfHeight,
                           plate.x + kCardPlateHalfWidth, plate.y + kCardPlateHalfHeight);
    }
    // Under the rename window the buttons take no clicks.
    for (const CEntityRef<CMyButtonEntity>& button :
         withButtons ? std::vector{m_pOkButton, m_pPlayButton, m_pNextButton, m_pPreviousButton}
                     : std::vector<CEntityRef<CMyButtonEntity>>{})
    {
        if (const CMyButtonEntity* live = LiveDescendant(*this, button))
            parts.push_back(live->m_Rect);
    }
    return SKeepClear{parts, parts, {}};
}

// Spans the trades from the first row's icon and label to its button and the last row's marks.
// With the frame at (400, 300) that is x 537 to 739 and y 133 to 417. If the frame is gone, its
// usual place is used instead.
CRect CInfoMainHumanScreen::GetSkillsBox() const
{
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    const CVector at = frame ? CVector(frame->GetWorldX(), frame->GetWorldY()) : kFramePoint;
    const SProfessionRow& first = kProfessions[0];
    const SProfessionRow& last = kProfessions[std::size(kProfessions) - 1];
    return CRect(at.x + first.icon.x - kSkillIconHalf, at.y + first.label.y - kSkillLabelAbove,
                 at.x + first.button.x + kSkillButtonHalf, at.y + last.marks.y + kMarksHeight);
}

// Removes only what Rebuild makes anew. The frame, the buttons, the icons and the name label
// outlive a change of person.
void CInfoMainHumanScreen::KillRebuiltParts()
{
    KillIfLive(*this, m_pPortrait);
    for (CEntityRef<CInfoFamilyEntity>& card : m_Cards)
        KillIfLive(*this, card);
    m_Cards.clear();
    KillIfLive(*this, m_pFigure);
}

// Runs when the window opens, when the person changes and when the figure is stopped or started by
// its button. If the person is gone the old parts are still removed, and nobody's portrait, family
// or figure is shown.
void CInfoMainHumanScreen::Rebuild()
{
    const CHumanEntity* person = FindGameHuman(m_nHumanId);
    CBodyRotatedEntity* oldFigure = GetFigure();
    // Read before KillRebuiltParts, which destroys the old figure and its frame number with it.
    // The first build has no old figure and starts at 0.
    const int figureFrame = oldFigure ? oldFigure->GetPartsFrame() : 0;
    KillRebuiltParts();
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!person || !frame)
        return;

    auto* portrait = new CSymbolEntity(m_nHumanId);
    portrait->SetParent(frame);
    portrait->SetPosition(kPortrait.x, kPortrait.y);
    portrait->SetDepth(kPortraitDepth);
    AddWindowEntity(portrait);
    m_pPortrait = portrait;

    // The smaller of the two counts keeps both the member list and kCardPlaces within bounds. No
    // members means no cards.
    const std::size_t cards = std::min(person->m_Members.size(), kFamilyPlaces);
    for (std::size_t i = 0; i < cards; ++i)
    {
        auto* card = new CInfoFamilyEntity(person->m_Members[i]);
        card->SetParent(frame);
        card->SetPosition(kCardPlaces[i].x, kCardPlaces[i].y);
        card->SetDepth(kCardDepth);
        AddWindowEntity(card);
        m_Cards.push_back(card);
    }

    auto* figure = new CBodyRotatedEntity(this, "body");
    figure->SetParent(frame);
    figure->SetPosition(kFigure.x, kFigure.y);
    figure->SetDepth(kFigureDepth);
    AddWindowEntity(figure);
    // A person of exactly 10 still gets the baby figure.
    if (person->GetAge() > kChildAge)
        figure->BuildFigure(person->GetLook());
    else
        figure->BuildBabyFigure(person->GetLook());
    // The new figure has to be told the current state, because the flag belongs to the window and
    // outlives each figure.
    if (m_bFigurePlaying)
        figure->ResumeParts();
    else
        figure->PauseParts();
    // A rebuild never restarts the figure's turn.
    figure->SetPartsFrame(figureFrame);
    m_pFigure = figure;

    if (CButtonRenameEntity* nameLabel = LiveDescendant(*this, m_pNameLabel))
        nameLabel->SetText(person->GetName());
}

// The base class goes first and may close or kill the window, so the flags are tested after it.
void CInfoMainHumanScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing || m_bDead)
        return;
    // Must come before ShowHints: CanTrain reads the buttons' hidden flags, which would otherwise
    // be a frame old.
    UpdateProfessionButtons();
    if (GetWorldAlpha() == 1.0f)
        ShowHints();
}

// Works the buttons out from scratch every frame, so spent experience, a new person or a skill at
// its top shows without any notice from Train or Step.
void CInfoMainHumanScreen::UpdateProfessionButtons()
{
    const CHumanEntity* person = FindGameHuman(m_nHumanId);
    const bool hasExperience = m_pProfile && m_pProfile->GetExperience() != 0;
    for (std::size_t i = 0; i < m_ProfessionButtons.size(); ++i)
    {
        CMyButtonEntity* button = GetProfessionButton(static_cast<EProfession>(i));
        if (!button)
            continue;
        if (hasExperience && person)
            button->ShowAndResume();
        else
            button->HideAndPause();
    }
    // Must follow the loop, which shows every button again. Run earlier, its hiding would be
    // undone in the same frame.
    if (hasExperience && person)
        HideUntrainable(*person);
}

// Only ever hides. It counts on UpdateProfessionButtons having just shown the buttons, so a reason
// that has passed leaves no button hidden.
void CInfoMainHumanScreen::HideUntrainable(const CHumanEntity& person)
{
    const float age = person.GetAge();
    for (std::size_t i = 0; i < std::size(kProfessions); ++i)
    {
        const SProfessionRow& row = kProfessions[i];
        const bool top = person.*row.pSkill == StructProfession::kTopSkill;
        const bool child = age < kChildAge;
        // At 14 only the rows marked bYouthWork, Gatherer and Fisherman, keep their buttons. At 16
        // that still holds, and just above 16 all five are open again.
        const bool youth = age > kChildAge && age <= kYouthAge && !row.bYouthWork;
        CMyButtonEntity* button = GetProfessionButton(static_cast<EProfession>(i));
        if (button && (top || child || youth))
            button->HideAndPause();
    }
}

// Asks the buttons instead of repeating the age and skill rules, so the answer is as fresh as the
// last UpdateProfessionButtons. Experience is read live, since it can run out between two updates.
bool CInfoMainHumanScreen::CanTrain() const
{
    if (!m_pProfile || m_pProfile->GetExperience() == 0)
        return false;
    for (std::size_t i = 0; i < m_ProfessionButtons.size(); ++i)
    {
        const CMyButtonEntity* button = GetProfessionButton(static_cast<EProfession>(i));
        if (button && !button->m_bHidden)
            return true;
    }
    return false;
}

// Offers the lessons in a fixed order, one at a time: the window itself, the name, then the
// skills. A lesson that gives back a board ends the call, and null passes the turn to the next.
void CInfoMainHumanScreen::ShowHints()
{
    CTerrainEntity* world = GetGameWorld();
    if (!world)
        return;
    const auto show = [this, world](const SHintRow& row)
    {
        CHintGlobalScreen* hint =
            world->ShowHintWithPointer(row.nId, row.pTextKey, row.textOffset, row.bClickToContinue,
                                       kHintTextScale, row.place, kHintArrow, 0.0f);
        if (hint)
        {
            hint->SetBoardScale(kHintBoardScale);
            // One layer above the window, or the board could be drawn beneath the very thing it
            // explains.
            hint->SetLayer(GetWorldLayer() + 1.0f);
        }
        return hint;
    };
    // The window itself is what the first lesson is about: it comes without an arrow.
    if (CHintGlobalScreen* hint = show(kWindowHint))
    {
        hint->HidePointer();
        return;
    }
    if (CHintGlobalScreen* hint = show(kRenameHint))
    {
        // Called on every update while the lesson is up, so the arrow follows the label's current
        // rectangle. The board stays up even if the label is gone, only without being pointed.
        if (const CButtonRenameEntity* name = LiveDescendant(*this, m_pNameLabel))
            hint->PointAt(name->m_Rect, GetLessonKeepClear(true));
        return;
    }
    // With no button to press, the skills lesson would point at something the player cannot do, so
    // it waits.
    if (!CanTrain())
        return;
    if (CHintGlobalScreen* hint = show(kSkillsHint))
        hint->PointAt(GetSkillsBox(), GetLessonKeepClear(true));
}

// Tells whether OK has to wait. With hints switched off, no profile or world, or another lesson
// staying on the screen, OK is never held back.
bool CInfoMainHumanScreen::IsLessonAwaited() const
{
    const CTerrainEntity* world = GetGameWorld();
    if (!m_pProfile || !m_pProfile->use_hint || !world || IsOtherHintStaying())
        return false;
    // The skills lesson counts only while training is possible, the same condition under which
    // ShowHints opens it. Otherwise OK would wait for a board that does not come.
    return world->IsHintPending(HINT_FAST_RENAME_HUMAN) ||
           (world->IsHintPending(HINT_FAST_SKILLS) && CanTrain());
}

void CInfoMainHumanScreen::Render()
{
    const CHumanEntity* person = FindGameHuman(m_nHumanId);
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    // The person can vanish while the window is open. The texts and bars are then left out, as
    // there are no values to draw.
    if (!person || !frame)
        return;
    const float x = frame->GetWorldX(), y = frame->GetWorldY(), alpha = GetWorldAlpha();
    RenderHeader(*person, x, y, alpha);
    RenderNeeds(*person, x, y, alpha);
    RenderProfessions(*person, x, y, alpha);
    RenderExperience(x, y, alpha);
}

void CInfoMainHumanScreen::RenderHeader(const CHumanEntity& person, float x, float y, float alpha)
{
    if (CFont* font = GetWindowFont("Zombi_0"))
    {
        const std::uint32_t white = ColorWithAlpha(alpha);
        PrintText(*font, x + kTitle.x, y + kTitle.y, TEXT_CENTER, kTitleScale, white,
                  GetWindowText("TEXT_PROFILE"));
        PrintText(*font, x + kAge.x, y + kAge.y, TEXT_CENTER, kAgeScale, ColorWithAlpha(alpha, kParchmentInk),
                  GetAgeText(person.GetAge()));
    }
    // Outside the font check, so the shaman and illness marks appear even if the font is missing.
    DrawHumanMarks(person, CVector(x, y) + kMark, CVector(x, y) + kSecondMark, alpha);
}

void CInfoMainHumanScreen::RenderNeeds(const CHumanEntity& person, float x, float y, float alpha)
{
    if (CFont* small = GetWindowFont("Small"))
    {
        for (const SNeedRow& row : kNeeds)
            PrintText(*small, x + row.label.x, y + row.label.y, TEXT_CENTER, kNeedLabelScale,
                      ColorWithAlpha(alpha, kParchmentInk), GetWindowText(row.pLabelKey));
    }
    // A second loop, apart from the labels, so a missing font costs only the words and the bars
    // still show.
    for (const SNeedRow& row : kNeeds)
        DrawNeedBar(CVector(x, y) + row.bar, person.*row.pValue, StructNeeds::kFull, alpha);
}

void CInfoMainHumanScreen::RenderProfessions(const CHumanEntity& person, float x, float y, float alpha)
{
    if (CFont* small = GetWindowFont("Small"))
    {
        const std::uint32_t ink = ColorWithAlpha(alpha, kParchmentInk);
        PrintText(*small, x + kProfessionTitle.x, y + kProfessionTitle.y, TEXT_CENTER, kProfessionTitleScale,
                  ink, GetWindowText("TEXT_PROFESSION"));
        for (const SProfessionRow& row : kProfessions)
            PrintText(*small, x + row.label.x, y + row.label.y, TEXT_CENTER, kProfessionLabelScale, ink,
                      GetWindowText(row.pLabelKey));
    }
    for (const SProfessionRow& row : kProfessions)
    {
        const float skill = person.*row.pSkill;
        // The bar shows the progress that ProgressOf makes of the skill, out of 1, while the marks
        // below it show the level.
        DrawNeedBar(CVector(x, y) + row.bar, StructProfession::ProgressOf(skill), 1.0f, alpha);
        // The clamp must come before the cast: a level of -1 turned into an unsigned number would
        // be huge and fill every mark.
        DrawLevelMarks(x + row.marks.x, y + row.marks.y,
                       static_cast<unsigned>(std::max(StructProfession::LevelOf(skill), 0)), alpha);
    }
}

void CInfoMainHumanScreen::RenderExperience(float x, float y, float alpha)
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font || !m_pProfile)
        return;
    const std::uint32_t white = ColorWithAlpha(alpha);
    PrintText(*font, x + kExperienceLabel.x, y + kExperienceLabel.y, TEXT_CENTER, kExperienceLabelScale,
              white, GetWindowText("TEXT_SCORE_INFO_HUMAN"));
    PrintText(*font, x + kExperience.x, y + kExperience.y, TEXT_CENTER, kExperienceScale, white,
              std::to_string(m_pProfile->GetExperience()));
}

// Draws three marks in a row, 41 pixels apart. Level 2 gives full marks at x and x + 41 and an
// empty one at x + 82; a level above 3 just fills all three.
void CInfoMainHumanScreen::DrawLevelMarks(float x, float y, unsigned level, float alpha)
{
    constexpr unsigned kMarks = 3;
    CSprite* empty = GetWindowSprite("BoneEmptyProfession");
    CSprite* full = GetWindowSprite("BoneFullProfession");
    for (unsigned i = 0; i < kMarks; ++i)
    {
        CSprite* mark = i < level ? full : empty;
        if (!mark)
            continue;
        // The sprite carries its own colour, so the window's alpha is set before each draw.
        // Otherwise the marks would not fade with the rest.
        mark->SetColor(ColorWithAlpha(alpha));
        mark->Render(x + kLevelMarkStep * static_cast<float>(i), y);
    }
}

// Whole years above one year, months up to and including it: 17.9 gives 17 years, 0.5 gives 6
// months and exactly 1 gives 12 months.
std::string CInfoMainHumanScreen::GetAgeText(float age)
{
    int count = 0;
    std::string unit;
    if (age > 1.0f)
    {
        count = TruncToInt(age);
        unit = GetWindowText("TEXT_YEARS");
    }
    else
    {
        // A newborn of 0.05 comes to 0.6 months, which truncates to 0. The lower limit makes it 1,
        // so no age reads as nothing.
        count = std::max(TruncToInt(age * 12.0f), 1);
        unit = GetWindowText("TEXT_MONTHS");
    }
    return GetWindowText("TEXT_AGE") + " - " + std::to_string(count) + " " + unit;
}

// A window deleted by the manager's sweep may be activated or deactivated on its way out; its
// children may already be gone then, so nothing is touched.
void CInfoMainHumanScreen::OnActivate()
{
    if (m_bClosing || m_bDead)
        return;
    PlayWindowMusic();
    Resume();
    // The profession buttons are not in this list. The next Update shows and resumes those that
    // may be used, and resuming them here could wake ones that should stay hidden.
    for (CEntity* part : std::initializer_list<CEntity*>{
             LiveDescendant(*this, m_pOkButton), LiveDescendant(*this, m_pNameLabel),
             LiveDescendant(*this, m_pPlayButton), LiveDescendant(*this, m_pNextButton),
             LiveDescendant(*this, m_pPreviousButton), LiveDescendant(*this, m_pFigure)})
    {
        if (part)
            part->Resume();
    }
}

// Pausing the window pauses everything on it.
void CInfoMainHumanScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

// Tells the senders apart by name alone, so the strings here must match those given to the
// buttons, the name label and the figure when they were made.
void CInfoMainHumanScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    // A window on its way out takes no more presses.
    if (m_bClosing || m_bDead)
        return;
    if (name == "Ok")
    {
        // While a lesson is awaited the press does nothing beyond its sound, and the window stays
        // open.
        if (!IsLessonAwaited())
            Accept();
    }
    else if (name == "PlayAnim")
    {
        m_bFigurePlaying = !m_bFigurePlaying;
        if (CMyButtonEntity* play = LiveDescendant(*this, m_pPlayButton))
            play->SetLabel(m_bFigurePlaying ? "STOP" : "PLAY");
        // The new figure picks up the changed flag, and the saved frame number keeps its turn
        // where it was.
        Rebuild();
    }
    else if (name == "Rename")
        OpenRenameWindow();
    else if (name == "body")
    {
        // The figure has stopped or resumed its parts itself; the button follows it.
        CBodyRotatedEntity* figure = GetFigure();
        // Rebuild is not needed here, as the figure is already in its new state. If it is gone
        // there is nothing to ask, and the flag is simply turned over.
        m_bFigurePlaying = figure ? figure->IsAnyPartRunning() : !m_bFigurePlaying;
        if (CMyButtonEntity* play = LiveDescendant(*this, m_pPlayButton))
            play->SetLabel(m_bFigurePlaying ? "STOP" : "PLAY");
    }
    else if (name == "HumanRight")
        Step(1);
    else if (name == "HumanLeft")
        Step(-1);
    else
    {
        // The position of the matching row is the profession. A name that matches no row does
        // nothing.
        for (std::size_t i = 0; i < std::size(kProfessions); ++i)
        {
            if (name == kProfessions[i].pButton)
                Train(static_cast<EProfession>(i));
        }
    }
}

void CInfoMainHumanScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

// Receives the new name from the rename window. The person is looked up again, since it may have
// gone while that window was open.
void CInfoMainHumanScreen::OnQuestion(const std::string&, const std::string& text)
{
    CHumanEntity* person = FindGameHuman(m_nHumanId);
    if (!person)
        return;
    person->SetName(text);
    // The label is read back from the person, so it shows the name as stored and not as typed.
    if (CButtonRenameEntity* nameLabel = LiveDescendant(*this, m_pNameLabel))
        nameLabel->SetText(person->GetName());
}

void CInfoMainHumanScreen::OpenRenameWindow()
{
    const CHumanEntity* person = FindGameHuman(m_nHumanId);
    if (!person)
        return;
    // Opening the window is what the lesson asks for, so the lesson ends here, whether or not the
    // name is then changed.
    if (CTerrainEntity* world = GetGameWorld())
        world->CloseHint(HINT_FAST_RENAME_HUMAN);
    auto* window = new CRenameHumanScreen(this, person->GetName());
    // One layer above this window, so that it is not drawn beneath it.
    window->SetLayer(GetWorldLayer() + 1.0f);
    AddWindowEntity(window);
}

// Looks at neither the age nor the top skill. Those rules live in HideUntrainable, which hides the
// button, so any other caller must check them first.
void CInfoMainHumanScreen::Train(EProfession profession)
{
    CHumanEntity* person = FindGameHuman(m_nHumanId);
    if (!person || !m_pProfile)
        return;
    const std::int32_t experience = m_pProfile->GetExperience();
    // The share of a full step that can be paid for: 25 points give 1, and 4 points give 0.4,
    // which adds 0.04 to the skill. It is worked out before the points are taken off.
    const float share = std::min(static_cast<float>(experience) / kExperiencePerStep, 1.0f);
    m_pProfile->SetExperience(experience - static_cast<std::int32_t>(kExperiencePerStep));
    // A reference into the person, so the assignment below changes the person itself. Bars and
    // buttons follow on the next frame without a Rebuild.
    float& skill = person->*kProfessions[static_cast<std::size_t>(profession)].pSkill;
    skill = StructProfession::Capped(skill + kSkillPerStep * share);
    if (CTerrainEntity* world = GetGameWorld())
    {
        // Closes the skills lesson only if it is the one on the screen; training while another
        // lesson is open leaves that one alone.
        if (const CHintGlobalScreen* hint = world->GetCurrentHint();
            hint && hint->m_nHintId == HINT_FAST_SKILLS)
            world->CloseHint(HINT_FAST_SKILLS);
    }
}

// The island comes back at once, while the window still fades out above it.
void CInfoMainHumanScreen::Accept()
{
    Close();
    if (EntityManager* manager = Manager())
        manager->RemoveScreen(this);
    CTerrainEntity* world = GetGameWorld();
    if (!world)
        return;
    // Everyone is deselected first, so the person shown last becomes the only one selected, even
    // after stepping away from the one the window opened with.
    for (CHumanEntity* person : world->m_Humans)
        person->SetSelected(false);
    CHumanEntity* person = world->FindHumanById(m_nHumanId);
    if (!person)
        return;
    // A person inside a building cannot be picked on the island, but the view still goes there.
    if (!person->m_bHidden)
        person->SetSelected(true);
    const float cell = static_cast<float>(CTerrainEntity::kCellSize);
    // The cell's column and row become island pixels: cell (3, 2) lies three cell sizes across and
    // two down.
    world->CenterViewOn(CVector(person->GetCell().x * cell, person->GetCell().y * cell));
}

// Follows the order of the world's list of people and wraps at both ends. With a single person it
// comes back to the same one.
void CInfoMainHumanScreen::Step(int direction)
{
    const CTerrainEntity* world = GetGameWorld();
    if (!world || world->m_Humans.empty())
        return;
    const auto& people = world->m_Humans;
    const auto found =
        std::find_if(people.begin(), people.end(),
                     [this](const CHumanEntity* person) { return person->GetId() == m_nHumanId; });
    // Without the current person in the list there is no place to step from, so the window stays
    // as it is.
    if (found == people.end())
        return;
    const auto count = static_cast<std::ptrdiff_t>(people.size());
    // Adding the count keeps the sum from going below zero, where % would give a negative index.
    // Among 5 people, a step of -1 from 0 gives (0 - 1 + 5) % 5 = 4, and a step of 1 from 4 gives
    // 10 % 5 = 0.
    const std::ptrdiff_t next = ((found - people.begin()) + direction + count) % count;
    m_nHumanId = people[static_cast<std::size_t>(next)]->GetId();
    // Needed for the portrait, family, figure and name, which are built for one person. The drawn
    // values would follow the new id by themselves.
    Rebuild();
}

} // namespace QLMFramework
