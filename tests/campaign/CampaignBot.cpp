/*
 * Plays the campaign with mouse and keys alone, while reading the game's own objects to decide
 * what to do. PlayCampaign loops over the states of the game: a won task, a lesson, a window, or
 * the free island. On the island a plan of jobs is made, most urgent first, from the task's file,
 * the stores and the building sites, and people are selected and clicked to their targets. Most
 * clicks and moves let frames run, in which people and objects may vanish, so ids and life tokens
 * are carried across them. A failure leaves its report in m_sFailure.
 */
#include "CampaignBot.h"

#include "campaign/HistoryScreen.h"
#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/CreditsScreen.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/QuestionContScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Animation.h"
#include "kit/Sprite.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/frame/OneLevelScreen.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/GomokuScreen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/puzzle/PuzzleScreen.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "objects/Animals.h"
#include "objects/Camp.h"
#include "objects/Garden.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "platform/FilePath.h"
#include "platform/InputState.h"
#include "support/LessonCheck.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "ui/BuildScreen.h"
#include "ui/DeadHumanScreen.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/QuestionHintScreen.h"
#include "ui/ToolsScreen.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <typeinfo>

#include <tinyxml.h>

namespace QLMTest
{

using namespace QLMFramework;

namespace
{

// Where the island may be clicked without the edge arrows scrolling or the panel taking it.
constexpr float kViewLeft = 60.0f, kViewRight = 740.0f, kViewTop = 60.0f, kViewBottom = 400.0f;
// Where the view can scroll no further, the edge arrows move nothing: the island may be clicked
// out to the screen's edge on that side.
constexpr float kScreenLeft = 8.0f, kScreenRight = 792.0f, kScreenTop = 8.0f;
// The whole view moves at most this far in one drag, so the press stays on the island.
constexpr float kDragReachX = 600.0f, kDragReachY = 300.0f;
// How often the bot looks over its people, in game seconds.
constexpr float kPlanEvery = 4.0f;
// A person refused at a target is not sent there again for a while.
constexpr float kRefusalMemory = 120.0f;
// Turns cells into island pixels: the middle of cell x lies at x * kCell + kCell / 2.
constexpr float kCell = static_cast<float>(CTerrainEntity::kCellSize);
// Past this age the shaman eats the fern that makes it young again, before it falls ill.
constexpr float kShamanOld = 40.0f;
// A busy person is taken off its work only when it is that many cells nearer than an idle one.
constexpr float kBusyDetour = 30.0f;
// Grown-ups work; youths only gather and fish.
constexpr float kWorkingAge = 16.0f;
// Food units in the stores per grown-up below which spare hands gather rather than chop.
constexpr float kMealsAHead = 12.0f;

// Serves both cells and pixels, so the two points must be in the same unit.
float Distance(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Candidate points over a rectangle, the middle first.
std::vector<CVector> Spread(float left, float top, float right, float bottom)
{
    std::vector<CVector> points;
    const CVector middle((left + right) / 2.0f, (top + bottom) / 2.0f);
    // Cuts each side into sixths and takes the five inner marks, so no candidate lies on the
    // border: a side from 0 to 60 gives 10, 20, 30, 40 and 50, and the two sides together 25
    // points.
    for (int i = 1; i <= 5; ++i)
    {
        for (int j = 1; j <= 5; ++j)
            points.emplace_back(left + (right - left) * static_cast<float>(i) / 6.0f,
                                top + (bottom - top) * static_cast<float>(j) / 6.0f);
    }
    // Points at the same distance keep the order they were made in, so the same box is tried in
    // the same sequence on each run.
    std::stable_sort(points.begin(), points.end(),
                     [&middle](const CVector& a, const CVector& b)
                     { return Distance(a, middle) < Distance(b, middle); });
    return points;
}

} // namespace

// Installs two watchers when the tutorial is played: one gathers the texts drawn while a hint
// window exists, the other judges them after the frame and empties the lists. Without the tutorial
// neither is set.
CCampaignBot::CCampaignBot(CPlayerBot& hands, const SOptions& options) : m_Hands(hands), m_Options(options)
{
    if (!m_Options.bTutorial)
        return;
    // Only frames with a lesson open keep their texts: the check stays cheap over a whole campaign.
    WatchTexts(
        [this](const STextDrawn& text)
        {
            if (CHintGlobalScreen::GetOpenCount() == 0)
                return;
            // The layer goes into a second list at the same index as its text, so the two lists
            // must grow and be emptied together. With no active entity the layer counts as zero.
            CEntity* drawing = m_Hands.Manager().GetActiveEntity();
            m_FrameTexts.push_back(text);
            m_FrameTextLayers.push_back(drawing ? drawing->GetWorldLayer() : 0.0f);
        });
    m_Hands.WatchFrames(
        [this]
        {
            // Judging comes before the clearing: it works on the texts of the frame that has just
            // been drawn.
            JudgeShownLesson();
            m_FrameTexts.clear();
            m_FrameTextLayers.clear();
        });
}

// Both watchers hold this bot's address, so they are taken off before it goes. The same option
// guards both ends: a bot that set no watchers does not remove those of somebody else.
CCampaignBot::~CCampaignBot()
{
    if (!m_Options.bTutorial)
        return;
    WatchTexts(nullptr);
    m_Hands.WatchFrames(nullptr);
}

// Front end ---------------------------------------------------------------------------------------

std::string CCampaignBot::DescribeIsland()
{
    // Writes the state of the island as text for the failure report. The sections are meant for
    // reading, and nothing in the bot parses them back.
    std::ostringstream text;
    CTerrainEntity* world = World();
    // A failure can happen in the menu or the story, where there is no island or player yet.
    // Profile() further down does not check for null, so this test has to stay ahead of it.
    if (!world || !GetGameDataManager().GetActiveProfile())
        return "no island\n";
    const SCargo& stock = Profile().m_Cargo;
    text << "stock: wood " << stock.GetWood() << ", stones " << stock.GetStones() << ", skins "
         << stock.GetSkins() << ", bananas " << stock.GetBananas() << ", coconuts " << stock.GetCoco()
         << ", fish " << stock.GetFish() << ", eggs " << stock.GetEggs() << ", bread " << stock.GetBake()
         << "\ntools:";
    // Walks the tool numbers as consecutive values from the axe to the lasso, with a plus for a
    // tool the player has and a minus for one that is missing.
    for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
        text << " " << tool << (Profile().HasTool(tool) ? "+" : "-");
    // The index is what GetYield returns: 0 for bananas, 1 for coconuts. Palms with another yield
    // are skipped, as they would index past the arrays.
    int ripe[2] = {0, 0}, regrowing[2] = {0, 0};
    for (CObject* object : world->m_Objects)
    {
        if (auto* palm = dynamic_cast<CPalmEntity*>(object);
            palm && palm->GetYield() >= 0 && palm->GetYield() < 2)
            ++(palm->IsRegrowing() ? regrowing : ripe)[palm->GetYield()];
    }
    text << "\npalms: bananas " << ripe[0] << " bearing, " << regrowing[0] << " regrowing; coconuts "
         << ripe[1] << " bearing, " << regrowing[1] << " regrowing";
    text << "\njobs:";
    // This is the plan of the last round, so only its words and head counts are printed; the
    // objects it points to may be gone by now.
    for (const SJob& job : m_LastPlan)
        text << " " << job.sWhat << "x" << job.nWorkers;
    text << "\n";
    for (CHumanEntity* person : world->m_Humans)
    {
        // The four needs are printed in the order hunger, thirst, vivacity, tiredness.
        text << "  " << person->GetName() << " age " << person->GetAge() << " at (" << person->GetCell().x
             << ", " << person->GetCell().y << ") body " << person->GetBodyAction() << " idea '"
             << person->GetIdea() << "' needs " << person->m_fHunger << "/" << person->m_fThirst << "/"
             << person->m_fVivacity << "/" << person->m_fTiredness << " commands:";
        for (const auto& command : person->GetCommands())
            text << " " << command->humanState << "@(" << command->pos.x << "," << command->pos.y << ")";
        text << "\n";
    }
    for (CObject* object : world->m_Objects)
    {
        if (object->IsUnderConstruction())
        {
            const SBuildProgress& site = *object->m_pBuildProgress;
            // Each pair reads as done against wanted, so "wood 5/20" is a site that still takes
            // 15. A site marked "not open" is one the plan passes over, since the player may not
            // build that kind yet.
            text << "  site " << GetGameDataManager().GetObjectKindName(object->GetKind()) << " at ("
                 << object->m_Cell.x << ", " << object->m_Cell.y << ") " << site.Building << "/"
                 << site.MaxBuilding << " wood " << site.WoodTimer << "/" << site.MaxWood << " stones "
                 << site.StonesTimer << "/" << site.MaxStones << " skins " << site.SkinesTimer << "/"
                 << site.MaxSkines << (Profile().IsBuildPermitted(object->GetKind()) ? "" : " (not open)")
                 << "\n";
        }
    }
    for (CToolsEntity* tools : world->m_Tools)
    {
        text << "  tool " << tools->GetToolKind() << " at (" << tools->m_Cell.x << ", " << tools->m_Cell.y
             << ") hidden " << tools->m_bHidden << " alpha " << tools->GetWorldAlpha()
             << ", drawn over it:" << DrawnOver(*tools) << "\n";
    }
    // The two digits after "room beside it" tell whether the cell two columns to the right of the
    // decoy is free, then whether the one two rows above it is.
    if (CStableEntity* stable = world->m_pStable)
        text << "  stable: lasso shown " << stable->GetLasso()->IsWorldVisible() << " decoy "
             << stable->GetLasso()->HasDecoy() << " eggs " << stable->GetNest()->HasEggs() << " barrier open "
             << stable->IsBarrierOpen() << " decoy cell (" << stable->GetLasso()->GetDecoyCell().x << ", "
             << stable->GetLasso()->GetDecoyCell().y << ") room beside it "
             << world->IsBlockFree(CutToInt(stable->GetLasso()->GetDecoyCell().x + 2.0f),
                                   CutToInt(stable->GetLasso()->GetDecoyCell().y))
             << world->IsBlockFree(CutToInt(stable->GetLasso()->GetDecoyCell().x),
                                   CutToInt(stable->GetLasso()->GetDecoyCell().y - 2.0f))
             << "\n";
    for (CDinoEntity* dino : world->m_Dinos)
    {
        text << "  dinosaur at (" << dino->m_Cell.x << ", " << dino->m_Cell.y << ") action "
             << dino->GetAction();
        // The search is made just for its yes or no, and the route is thrown away. It ends two
        // cells to the right of the decoy, the first of the two places tested above.
        SRoute route;
        if (world->m_pStable && world->m_pNet)
            text << " has a way to the decoy "
                 << world->m_pNet->FindPathForDino(
                        dino->m_Cell, world->m_pStable->GetLasso()->GetDecoyCell() + CVector(2.0f, 0.0f),
                        route);
        text << " commands:";
        for (const auto& command : dino->GetCommands())
            text << " " << command->humanState << "@(" << command->pos.x << "," << command->pos.y << ")";
        text << "\n";
    }
    if (world->m_pStable)
    {
        text << "  inside the stable:";
        for (CHumanEntity* person : world->m_Humans)
        {
            if (world->m_pStable->IsEnclosureCell(person->GetCell()))
                text << " " << person->GetName();
        }
        text << "\n";
    }
    text << "  screens:";
    for (CEntity* screen : m_Hands.Manager().GetScreenStack())
    {
        const auto* hint = dynamic_cast<CHintGlobalScreen*>(screen);
        // The text of a type's name differs between compilers, so it is good for reading in a
        // report and not for comparing.
        text << " " << screen->GetName() << " (" << typeid(*screen).name() << ")"
             << (hint ? " hint " + std::to_string(hint->m_nHintId) : "") << " alpha "
             << screen->GetWorldAlpha();
    }
    text << "\n  hints " << (Profile().use_hint ? "on" : "off") << ", windows alive "
         << CHintGlobalScreen::GetOpenCount() << ":";
    // Walks all the manager's entities and not just the screen stack, so that a hint that is dead,
    // paused or fading shows up as well, with the flags that explain why it is not answered.
    for (CEntity* entity : m_Hands.Manager().GetEntities())
    {
        if (auto* hint = dynamic_cast<CHintGlobalScreen*>(entity))
            text << " [" << hint->m_nHintId << " alpha " << hint->GetWorldAlpha() << " paused "
                 << hint->IsWorldPaused() << " dead " << hint->m_bDead << " parent "
                 << (hint->m_pParent ? hint->m_pParent->GetName() : "none") << "]";
    }
    // A hint number of -1 here means that no hint is current.
    text << ", current " << (world->GetCurrentHint() ? world->GetCurrentHint()->m_nHintId : -1) << " of "
         << world->m_OpenHints.size() << ", island paused " << world->IsWorldPaused() << ", to come:";
    for (const std::int32_t hint : world->m_PendingHints)
        text << " " << hint;
    text << "\n";
    for (CPuzzlePartEntity* stone : world->m_PuzzleParts)
        text << "  stone of totem " << stone->m_nTotem << " at (" << stone->m_Cell.x << ", "
             << stone->m_Cell.y << ") hidden " << stone->IsWorldHidden() << " taken " << stone->m_bTaken
             << " found " << stone->m_bFound << ", drawn over it:" << DrawnOver(*stone) << "\n";
    return text.str();
}

std::string CCampaignBot::DrawnOver(CObject& loose)
{
    // Names the placed objects that cover the loose thing's drawn box, as kind@(x,y), which
    // explains in a report why a click cannot reach it. Without a sprite there is no box, and the
    // text stays empty.
    std::string names;
    if (!loose.m_pSprite)
        return names;
    const CRect box = loose.GetDrawnBox(*loose.m_pSprite);
    for (CObject* object : World()->m_Objects)
    {
        if (object->CoversBox(box))
            names += " " + GetGameDataManager().GetObjectKindName(object->GetKind()) + "@(" +
                     std::to_string(static_cast<int>(object->m_Cell.x)) + "," +
                     std::to_string(static_cast<int>(object->m_Cell.y)) + ")";
    }
    return names;
}

// Always returns false, so that a caller can end with "return Fail(...)". A second call replaces
// the first report, which is why PlayCampaign leaves at once when m_bStuck is set.
bool CCampaignBot::Fail(const std::string& waitingFor)
{
    std::ostringstream text;
    text << "stuck in task " << m_nTask << " at " << m_Hands.GameSeconds() << " game seconds ("
         << m_Hands.GameSeconds() - m_fTaskStart << " into the task), waiting for " << waitingFor << "\n"
         << DescribeIsland() << "journal:\n"
         << m_Hands.Journal();
    m_sFailure = text.str();
    return false;
}

// Asked afresh on each use rather than kept, because continuing a saved game brings a new island.
// It is null while there is none.
CTerrainEntity* CCampaignBot::World()
{
    return GetGameDataManager().GetTerrain();
}

// Needs an active profile. Where there may be none, as in the loop of PlayCampaign, the data
// manager is asked directly and the pointer checked.
SPlayerProfile& CCampaignBot::Profile()
{
    return *GetGameDataManager().GetActiveProfile();
}

// True when the island has fully faded in and no window lies over it, so that a click reaches the
// island. It is asked again after steps that let frames run, since a window can open in any of
// them.
bool CCampaignBot::IsOnIsland()
{
    CTerrainEntity* world = World();
    if (!world || world->GetWorldAlpha() != 1.0f)
        return false;
    return m_Hands.TopIs<CTerrainScreen>() != nullptr;
}

// Returns the first hint that is fully opaque and not on its way out. One that is still fading in
// does not count here; FollowLesson waits for it separately.
CHintGlobalScreen* CCampaignBot::ShownHint()
{
    for (CEntity* entity : m_Hands.Manager().GetEntities())
    {
        auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
        if (hint && hint->IsAlive() && !hint->m_bClosing && hint->GetWorldAlpha() == 1.0f)
            return hint;
    }
    return nullptr;
}

void CCampaignBot::JudgeShownLesson()
{
    if (CHintGlobalScreen::GetOpenCount() == 0)
        return;
    // Windows that are gone leave empty references behind; dropping them keeps the list as short
    // as the number of windows still there.
    std::erase_if(m_Judged, [](const CEntityRef<CHintGlobalScreen>& judged) { return !judged.Get(); });
    for (CEntity* entity : m_Hands.Manager().GetEntities())
    {
        // A window may be shown in full only in the frame a click closes it.
        auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
        // Each window is judged once, in the first frame that shows it in full. Unlike ShownHint,
        // this lets a closing window through.
        if (!hint || !hint->IsAlive() || hint->GetWorldAlpha() != 1.0f ||
            std::any_of(m_Judged.begin(), m_Judged.end(),
                        [hint](const CEntityRef<CHintGlobalScreen>& judged) { return judged.Get() == hint; }))
            continue;
        // Noted before the judging, so the next frame does not report the same faults again.
        m_Judged.emplace_back(hint);
        std::ostringstream when;
        when.setf(std::ios::fixed);
        when.precision(1);
        when << "at " << m_Hands.GameSeconds() << " s, ";
        for (const std::string& fault :
             JudgeLesson(*hint, TextsInSight(m_Hands.Manager(), m_FrameTexts, m_FrameTextLayers)))
            m_LessonFaults.push_back(when.str() + fault);
    }
}

bool CCampaignBot::ReadStory()
{
    // The condition also does the work: whenever it is asked and the slide is fully shown, it
    // clicks Continue. Anything else on top than the story counts as its end, so a call without an
    // open story succeeds too.
    return m_Hands.WaitUntil(
        [this]
        {
            auto* story = m_Hands.TopIs<CHistoryScreen>();
            if (!story)
                return true;
            if (story->GetSlide() && story->GetSlide()->GetWorldAlpha() == 1.0f)
                m_Hands.ClickButton("Continue");
            return false;
        },
        60.0f, "the story to end");
}

bool CCampaignBot::StartNewGame()
{
    // Expects the main menu to be on its way or open. Each step waits for its screen before it
    // clicks, and a step that times out returns false, which PlayCampaign turns into a report.
    if (!m_Hands.WaitUntil([this] { return m_Hands.FindButton("Play") != nullptr; }, 10.0f,
                           "the menu's Play"))
        return false;
    m_Hands.ClickButton("Play");
    if (!m_Hands.WaitUntil([this] { return m_Hands.TopIs<CHistoryScreen>() != nullptr; }, 10.0f,
                           "the opening story"))
        return false;
    if (!ReadStory())
        return false;
    const char* answer = m_Options.bTutorial ? "YES" : "NO";
    // The screen is asked for along with the button, because other question windows have a YES as
    // well.
    if (!m_Hands.WaitUntil([this, answer]
                           { return m_Hands.TopIs<CQuestionHintScreen>() && m_Hands.FindButton(answer); },
                           15.0f, "the hints question"))
        return false;
    m_Hands.ClickButton(answer);
    return true;
}

bool CCampaignBot::PlayCampaign()
{
    if (!StartNewGame())
        return Fail("a new game");
    // Read before the loop, so that the first pass does not take the starting task for one just
    // won.
    m_nTask = Profile().GetTask();
    m_fTaskStart = m_Hands.GameSeconds();
    // A pass that has acted starts over, as its clicks may have changed the screen, the task or
    // the whole island. The order of the tests is their rank: the end, a won task, the time limit,
    // saving, lessons, windows, then work on the island.
    while (true)
    {
        // ClickOnTop has already written its report, and another call of Fail would replace it
        // with a vaguer one.
        if (m_bStuck)
            return false;
        // The credits mean that the campaign is through, but the run counts as won only once they
        // have led back to the menu.
        if (m_Hands.TopIs<CCreditsScreen>())
        {
            m_Hands.Wait(2.0f);
            m_Hands.ClickButton("1");
            return m_Hands.WaitUntil([this] { return m_Hands.TopIs<CMenuScreen>() != nullptr; }, 20.0f,
                                     "the menu after the credits") ||
                   Fail("the menu after the credits");
        }
        // A win shows as a new task number in the profile. The pointer is checked because there
        // may be no active player at this moment.
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
            profile && profile->GetTask() != m_nTask)
        {
            m_Times.push_back({m_nTask, m_Hands.GameSeconds() - m_fTaskStart});
            m_Hands.Note("task " + std::to_string(m_nTask) + " won");
            m_nTask = profile->GetTask();
            m_fTaskStart = m_Hands.GameSeconds();
            // With nTasks at 3 the run ends when the third time is stored. A value the count never
            // equals, such as 0, lets it play on to the credits.
            if (static_cast<int>(m_Times.size()) == m_Options.nTasks)
                return true;
        }
        // The limit counts game seconds from the start of the present task, not of the whole run.
        if (m_Hands.GameSeconds() - m_fTaskStart > m_Options.fTaskLimit)
            return Fail("the task's goal");
        // Happens once a run, on the first pass that finds the island free after fSaveAt. A
        // negative fSaveAt turns it off, and the check on IsOnIsland puts it off while a window is
        // open.
        if (!m_bSaved && m_Options.fSaveAt >= 0.0f && m_Hands.GameSeconds() >= m_Options.fSaveAt &&
            IsOnIsland())
        {
            if (!SaveAndContinue())
                return Fail("the saved game to continue");
            m_bSaved = true;
            continue;
        }
        // Lessons go before windows, so that a lesson about a window gets its own click, such as
        // Rename, before AnswerWindow closes that window with its OK.
        if (FollowLesson())
            continue;
        if (AnswerWindow())
            continue;
        if (IsOnIsland())
        {
            WatchBuilders();
            // A player taking the tutorial waits for its first word, which comes once the hand has
            // touched the mouse, before anything else.
            if (!m_Options.bTutorial || !World()->IsHintPending(HINT_FAST_LEFT_BUTTON))
                PlayIsland();
            else
            {
                // Swaps between x 390 and 410, so that the mouse really moves on each pass instead
                // of resting on one point.
                m_bWiggle = !m_bWiggle;
                m_Hands.MoveTo(m_bWiggle ? 390.0f : 410.0f, 230.0f);
            }
        }
        // Time has to move on here, or a pass that found nothing to do would meet the same state
        // for ever.
        m_Hands.Wait(0.5f);
    }
}

// Returns true when it has dealt with the top screen, which makes the caller start a new pass;
// false leaves the pass to the island.
bool CCampaignBot::AnswerWindow()
{
    CEntity* top = m_Hands.Top();
    // A window that is still fading in is left alone until a later pass.
    if (!top || top->GetWorldAlpha() < 1.0f)
        return false;
    if (m_Hands.TopIs<CTerrainScreen>())
        return false;
    if (m_Hands.TopIs<CHistoryScreen>())
        return ReadStory();
    // The mini-games are sorted out before the search for buttons, as most of them take several
    // steps to leave.
    if (m_Hands.TopIs<CStartMiniGameScreen>() || m_Hands.TopIs<CStartSproutScreen>() ||
        m_Hands.TopIs<CStartBrickScreen>() || m_Hands.TopIs<CStartHintMiniGameScreen>() ||
        m_Hands.TopIs<CChoiceGomokuScreen>() || m_Hands.TopIs<CGomokuScreen>() ||
        m_Hands.TopIs<CTheGameScreenPuzzle>() || m_Hands.TopIs<COneLevelScreen>())
        return LeaveMiniGame();
    // The names are tried in this order and the first that fits is clicked. IsUnderTop keeps out a
    // button of the same name on a screen further down.
    for (const char* name : {"OK", "Ok", "Continue", "Done"})
    {
        if (CGUIEntity* button = m_Hands.FindButton(name); button && m_Hands.IsUnderTop(*button))
        {
            m_Hands.Note("window " + top->GetName() + ": " + name);
            return m_Hands.ClickButton(*button);
        }
    }
    return false;
}

bool CCampaignBot::FollowLesson()
{
    CTerrainEntity* world = World();
    // A player lets the view glide to a lesson and reads it as it comes in, before the next click or
    // drag; one held back under a window waits for the window to be answered.
    if (world && std::any_of(m_Hands.Manager().GetEntities().begin(), m_Hands.Manager().GetEntities().end(),
                             [](CEntity* entity)
                             {
                                 auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
                                 return hint && !hint->m_bClosing && !hint->IsWorldPaused() &&
                                        hint->GetWorldAlpha() < 1.0f;
                             }))
    {
        // Goes on by a single frame at a time, so the lesson is noticed as soon as it is fully
        // shown.
        m_Hands.Frames(1);
        return true;
    }
    CHintGlobalScreen* hint = ShownHint();
    if (!world || !hint)
        return false;
    const std::int32_t id = hint->m_nHintId;
    // Such a lesson asks for nothing but a click, so it is closed by clicking the middle of its
    // board, or the point 400, 300 if it has none.
    if (hint->IsClickToContinue())
    {
        m_Hands.Note("read the lesson " + std::to_string(id));
        CEntity* board = hint->GetBackground();
        m_Hands.Click(board ? board->GetWorldX() : 400.0f, board ? board->GetWorldY() : 300.0f);
        return true;
    }
    // What was done takes a moment to close the window.
    if (id == m_nLesson && m_Hands.GameSeconds() < m_fLessonAgain)
        return false;
    // The journal gets a line when the lesson changes, not for each new try at the same one.
    if (id != m_nLesson)
        m_Hands.Note("lesson " + std::to_string(id));
    m_nLesson = id;
    // If the action does not close the lesson, it is tried again after three seconds: done at 100,
    // it is repeated from 103 on. Until then the test above returns false and the other work goes
    // on.
    m_fLessonAgain = m_Hands.GameSeconds() + 3.0f;
    // Makes a building job for the first object of the kind. If none stands, the job has a null
    // object, which SendNearest refuses and the hut's case tests for itself.
    const auto stageJob = [world](std::int32_t kind)
    {
        CObject* stage = world->FindObjectOfKind(kind);
        return SJob{EJob::Build, stage, stage ? stage->m_Cell : CVector(-1.0f, -1.0f), 1,
                    "the lesson's stage"};
    };
    // Within the cases, true ends the pass, while false lets windows and the island's work have
    // their turn in the same pass.
    switch (id)
    {
    case HINT_FAST_LEFT_BUTTON:
    case HINT_FAST_SELECT_HUMAN:
        if (CHumanEntity* shaman = world->FindShaman())
            Select(*shaman);
        return true;
    case HINT_FAST_SELECT_ANOTHER_HUMAN:
        // Takes the first person who is neither selected, hidden nor dying. The return right after
        // the click matters, since frames have run and the list may have changed.
        for (CHumanEntity* person : world->m_Humans)
        {
            if (!person->IsSelected() && !person->IsHidden() && !person->IsDying())
            {
                Select(*person);
                return true;
            }
        }
        return false;
    case HINT_FAST_DESELECT_HUMAN:
        // The right click below needs a selection to undo, so the shaman is selected first when
        // nobody is.
        if (!world->FindSelectedHuman() && world->FindShaman())
            Select(*world->FindShaman());
        m_Hands.RightClick(400.0f, 230.0f);
        return true;
    case HINT_FAST_NEXT_HUMAN_BTTN:
    case HINT_FAST_INFORMATION_BUTTON:
        // Both buttons sit on the panel of a selected person.
        if (!world->FindSelectedHuman() && world->FindShaman())
            Select(*world->FindShaman());
        return m_Hands.ClickButton(id == HINT_FAST_NEXT_HUMAN_BTTN ? "NextHuman" : "Info");
    case HINT_FAST_RENAME_HUMAN:
        return m_Hands.ClickButton("Rename");
    case HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK:
        return m_Hands.ClickButton("OK");
    case HINT_FAST_SKILLS:
        return m_Hands.ClickButton("Lumberer");
    case HINT_FAST_HOLD_LEFT_CLICK:
        m_Hands.Drag(150.0f, 120.0f, 250.0f, 120.0f, 8);
        // The drag ends when its controller goes, a frame after the release.
        m_Hands.Frames(2);
        return true;
    case HINT_FAST_EDGE_SCREEN:
        // The mouse rests at the left edge until the view has moved a while.
        m_Hands.MoveTo(4.0f, 230.0f);
        m_Hands.Wait(1.0f);
        // The mouse goes back to the middle, or the view would keep scrolling for as long as it
        // rested at the edge.
        m_Hands.MoveTo(400.0f, 230.0f);
        return true;
    case HINT_FAST_BTTN_MAP:
        return m_Hands.ClickButton("Map");
    case HINT_FAST_MAP_QUICKLY_GO:
        // The place the arrow points at.
        if (CSpriteEntity* pointer = hint->GetPointer())
        {
            const CVector tip = TipOf(*pointer);
            m_Hands.Click(tip.x, tip.y);
        }
        return true;
    case HINT_FAST_BTTN_TOOL:
        return m_Hands.ClickButton("Tools");
    case HINT_BTTN_TASK:
        return m_Hands.ClickButton("Task");
    case HINT_FAST_BTTN_BUILD:
        return m_Hands.ClickButton("Build");
    case HINT_NEST_GOLD:
        // The nest is looked up by its fixed cell. The cast gives null if something else stands
        // there, so nothing is clicked by mistake.
        if (CObject* nest = dynamic_cast<CNestPterodactlyEntity*>(world->GetObjectAt(35, 58)))
            ClickOn(*nest);
        return true;
    case HINT_FAST_SHAMAN_HUT_HELP:
    {
        // Everybody lends a hand at the hut.
        const SJob job = stageJob(HUT_SHAMAN_BASIS_2);
        for (CHumanEntity* person : world->m_Humans)
        {
            // Whoever already has a building order is passed over, so when the lesson is repeated
            // only those not yet at it are asked.
            if (job.object && !person->HasCommand(BUILD_STATE) && !person->IsHidden() && !person->IsDying() &&
                person->GetAge() >= kWorkingAge)
                Give(*person, job);
        }
        return true;
    }
    case HINT_FAST_FRUIT_TREE:
    case HINT_FAST_COCONUT_TREE:
    {
        const bool bananas = id == HINT_FAST_FRUIT_TREE;
        // Both lessons need a palm that stands on the island; without one the result is false and
        // the ordinary work goes on.
        CObject* palm = world->FindObjectOfKind(bananas ? PALM_1_BANAN : PALM_3_COCO);
        return palm &&
               SendNearest({bananas ? EJob::Bananas : EJob::Coconuts, palm, palm->m_Cell, 1, "fruit"});
    }
    case HINT_FAST_TOTEM_1:
        return SendNearest(stageJob(TOTEM_1_BASIS_1));
    case HINT_FAST_WATER_TOWER:
        return SendNearest(stageJob(WATER_TOWER_BASIS_1));
    default:
        // The hammer, the basket and the shaman's hut come with the bot's own work.
        return false;
    }
}

// Sends one grown-up, the nearest in a straight line, who is neither on this job already nor has
// lately refused it. It returns false when there is no such person or the person found does not
// go.
bool CCampaignBot::SendNearest(const SJob& job)
{
    if (!job.object)
        return false;
    // Somebody who just refused it is not asked again at once: a player asks somebody else.
    const auto refusedLately = [this, &job](const CHumanEntity& person)
    {
        // Refusals are kept by person and target together, so somebody turned down here may still
        // be sent elsewhere. One noted at 300 seconds holds until 420.
        const auto refused = m_Refused.find({person.GetId(), TargetOf(job)});
        return refused != m_Refused.end() && m_Hands.GameSeconds() - refused->second < kRefusalMemory;
    };
    CHumanEntity* nearest = nullptr;
    for (CHumanEntity* person : World()->m_Humans)
    {
        // Only a truly shorter distance replaces the choice, so of two people equally near the
        // earlier in the list is sent.
        if (!person->IsHidden() && !person->IsDying() && person->GetAge() >= kWorkingAge &&
            !IsOn(*person, job) && !refusedLately(*person) &&
            (!nearest || Distance(person->GetCell(), job.cell) < Distance(nearest->GetCell(), job.cell)))
            nearest = person;
    }
    return nearest && Give(*nearest, job);
}

// A mini-game opened by the campaign is left as a player leaves it: a level map's Back, or the
// game's Skip once it has filled and a yes to giving up. Gomoku's side choice is passed with its
// PLAY first.
bool CCampaignBot::LeaveMiniGame()
{
    // Reads the top screen without a check, so it must be called with one there, as AnswerWindow
    // has made sure.
    m_Hands.Note("a mini-game opened: " + m_Hands.Top()->GetName());
    if (m_Hands.TopIs<CStartHintMiniGameScreen>())
        return m_Hands.ClickButton("OK");
    if (m_Hands.TopIs<CStartMiniGameScreen>() || m_Hands.TopIs<CStartSproutScreen>() ||
        m_Hands.TopIs<CStartBrickScreen>())
    {
        // If the click fails, the wait is skipped and the failure comes back at once instead of
        // after twenty seconds.
        return ClickOnTop("Back", "the level map's Back") &&
               m_Hands.WaitUntil([this] { return IsOnIsland(); }, 20.0f, "the island after a level map");
    }
    if (m_Hands.TopIs<CChoiceGomokuScreen>())
        return ClickOnTop("PLAY", "the side choice's PLAY");
    // Each game hands out its own Skip button. A top screen that is none of the three leaves the
    // pointer null, and the method gives up.
    CSkipButtonEntity* skip = nullptr;
    if (auto* gomoku = m_Hands.TopIs<CGomokuScreen>())
        skip = gomoku->GetSkipButton();
    else if (auto* puzzle = m_Hands.TopIs<CTheGameScreenPuzzle>())
        skip = puzzle->GetSkipButton();
    else if (auto* game = m_Hands.TopIs<COneLevelScreen>())
        skip = game->GetSkipButton();
    if (!skip)
        return false;
    // The button fills while game time passes, so the wait is long: up to ten minutes of game
    // time.
    if (!m_Hands.WaitUntil([skip] { return !skip->IsFilling(); }, 600.0f, "the Skip button to fill"))
        return false;
    // The give-up question is brought up with Escape, once the button has filled, rather than with
    // a click on the button itself.
    m_Hands.Key(QLMPlatform::KEY_ESCAPE);
    if (!m_Hands.WaitUntil([this] { return m_Hands.TopIs<CQuestionScreen>() != nullptr; }, 3.0f,
                           "the give-up question"))
        return false;
    m_Hands.Wait(0.6f);
    m_Hands.ClickButton("YES");
    return m_Hands.WaitUntil([this] { return IsOnIsland(); }, 20.0f, "the island after a game");
}

// A miss here ends the whole run: m_bStuck stops the loop of PlayCampaign, and the report names
// the button and the screen that was on top instead.
bool CCampaignBot::ClickOnTop(const std::string& name, const std::string& what)
{
    // The result of the wait is not needed, as the search on the next line decides whether the
    // button is there.
    m_Hands.WaitUntil([this, &name] { return m_Hands.FindButtonOnTop(name) != nullptr; }, 3.0f, what);
    CGUIEntity* button = m_Hands.FindButtonOnTop(name);
    const std::string top = m_Hands.Top() ? m_Hands.Top()->GetName() : "no screen";
    if (!button)
    {
        m_bStuck = true;
        return Fail(what + ": no button \"" + name + "\" a player could click on the screen on top, " + top);
    }
    if (!m_Hands.ClickButton(*button))
    {
        m_bStuck = true;
        return Fail(what + ": the button \"" + name + "\" on " + top + " is covered");
    }
    return true;
}

namespace
{

// What the campaign keeps of a player and the island's people, as the bot reads them.
struct SProfileShot
{
    std::int32_t task = 0;
    std::int32_t experience = 0;
    std::size_t people = 0;
    // Keyed by the names given in Shoot. Differences looks each of them up in both shots, so they
    // must have the same keys.
    std::map<std::string, float> stock;
    std::map<std::int32_t, bool> wantEat;
    // Holds closed kinds too, with false. WithVictory depends on that, since it changes only kinds
    // that have an entry.
    std::map<std::int32_t, bool> permissions;
    std::map<std::int32_t, bool> tools;
    // Games that are open to the player; one that is still closed is simply not in the set.
    std::set<std::int32_t> open;
};

// Copies plain values, so a shot outlives the island and the player it was taken from.
// SaveAndContinue needs this, as it compares one from before the menu with one from after it.
SProfileShot Shoot(const SPlayerProfile& profile, const CTerrainEntity& world)
{
    SProfileShot shot;
    shot.task = profile.GetTask();
    shot.experience = profile.GetExperience();
    shot.people = world.m_Humans.size();
    const SCargo& cargo = profile.m_Cargo;
    // Whole counts are turned into floats, so that they fit in one map with the foods, which come
    // in fractions.
    shot.stock = {{"wood", static_cast<float>(cargo.GetWood())},
                  {"stones", static_cast<float>(cargo.GetStones())},
                  {"skins", static_cast<float>(cargo.GetSkins())},
                  {"grass", static_cast<float>(cargo.GetGrass())},
                  {"bananas", cargo.GetBananas()},
                  {"coconuts", cargo.GetCoco()},
                  {"eggs", cargo.GetEggs()},
                  {"fish", cargo.GetFish()},
                  {"bread", cargo.GetBake()}};
    shot.wantEat = cargo.GetWantEat();
    shot.permissions = profile.GetBuildPermissions();
    shot.tools = profile.GetTools();
    for (const auto& [game, progress] : profile.GetLevelProgresses())
    {
        if (progress.open)
            shot.open.insert(game);
    }
    return shot;
}

// The shot with a victory banked on it: the next task, 50 experience and what its commands give.
SProfileShot WithVictory(SProfileShot shot, const std::vector<STaskCommand>& victory)
{
    // The shot was passed by value, so the caller's own one stays as it was before the victory.
    ++shot.task;
    shot.experience += 50;
    for (const STaskCommand& command : victory)
    {
        if (command.command == "OPEN_BUILD" || command.command == "CLOSE_BUILD")
        {
            // A kind the player has no entry for stays without one; adding it would make the two
            // shots differ by a key.
            if (shot.permissions.count(command.cell) != 0)
                shot.permissions[command.cell] = command.command == "OPEN_BUILD";
        }
        else if (command.command == "OPEN_WANT_EAT")
            shot.wantEat[command.wantEat] = true;
        else if (command.command == "CREATE_FAMILY")
            shot.people += 2;
        else if (command.command == "MINI_GAME")
        {
            // For MINI_GAME the number is a cell that is first translated into a game and may
            // stand for none; FAST_MINI_GAME below carries the game's number itself.
            if (const std::optional<std::int32_t> game = CHintScreenTotem::MiniGameOf(command.cell))
                shot.open.insert(*game);
        }
        else if (command.command == "FAST_MINI_GAME")
            shot.open.insert(command.cell);
    }
    return shot;
}

// Writes the flags in the order of their keys, so that equal maps give equal text: 1 on and 4 off
// become "1+ 4- ". This way a map can go through the same comparison and printing as a plain
// number.
template <class T> std::string Listed(const std::map<T, bool>& flags)
{
    std::ostringstream text;
    for (const auto& [key, on] : flags)
        text << key << (on ? "+ " : "- ");
    return text.str();
}

// The same for a set, where 2 and 5 become "2 5 ".
std::string Listed(const std::set<std::int32_t>& games)
{
    std::ostringstream text;
    for (const std::int32_t game : games)
        text << game << ' ';
    return text.str();
}

// Each part that differs, as expected and as found; empty when none does.
std::string Differences(const SProfileShot& expected, const SProfileShot& found)
{
    std::ostringstream text;
    const auto differ = [&text](const char* what, const auto& wanted, const auto& got)
    {
        // Compares exactly, fractions of food included, so an amount has to come back from the
        // saved game unchanged.
        if (wanted != got)
            text << what << ": expected " << wanted << ", found " << got << "; ";
    };
    differ("task", expected.task, found.task);
    differ("experience", expected.experience, found.experience);
    differ("people", expected.people, found.people);
    // at() throws if a name is missing. Both shots have the same nine names because both come from
    // Shoot.
    for (const auto& [name, amount] : expected.stock)
        differ(name.c_str(), amount, found.stock.at(name));
    differ("wanted foods", Listed(expected.wantEat), Listed(found.wantEat));
    differ("building permissions", Listed(expected.permissions), Listed(found.permissions));
    differ("tools", Listed(expected.tools), Listed(found.tools));
    differ("games open", Listed(expected.open), Listed(found.open));
    return text.str();
}

} // namespace

// Leaves for the main menu, continues the game and compares what the player had before and after.
// Returns true if nothing differs and the island is playable again; the details of a difference go
// to the journal.
bool CCampaignBot::SaveAndContinue()
{
    m_Hands.Note("leaving for the menu to continue the saved game");
    m_Hands.ClickButton("Menu");
    // Waits for the button named "4", which leads from the in-game menu to the main one.
    if (!m_Hands.WaitUntil([this] { return m_Hands.FindButton("4") != nullptr; }, 5.0f, "the in-game menu"))
        return false;
    // The island holds still under the menu. A victory whose band is up or aside has not been
    // banked yet: leaving banks it.
    const SProfileShot left = Shoot(Profile(), *World());
    const CTask* won = GetTaskManager().GetCurrentTask();
    // If task 7 is won but not yet banked, the game should come back in task 8 with 50 more
    // experience and whatever the victory's commands give. Otherwise it should come back just as
    // it was left.
    const SProfileShot expected = won && won->IsDone() ? WithVictory(left, won->GetVictoryCommands()) : left;
    m_Hands.ClickButton("4");
    if (!m_Hands.WaitUntil([this] { return m_Hands.TopIs<CMenuScreen>() && m_Hands.FindButton("Play"); },
                           20.0f, "the main menu"))
        return false;
    m_Hands.ClickButton("Play");
    if (!m_Hands.WaitUntil([this]
                           { return m_Hands.TopIs<CQuestionContScreen>() && m_Hands.FindButtonOnTop("YES"); },
                           5.0f, "the continue question"))
        return false;
    // Read as the continued island opens, before its first frame has run: its people go on with
    // what they were doing, a delivery as soon as that frame. The game goes on where it was left,
    // not from a new island, with nothing of the player's lost or added but the victory under way.
    std::optional<SProfileShot> continued;
    if (CGUIEntity* yes = m_Hands.FindButtonOnTop("YES"))
    {
        // The mouse is pressed and released by hand here, so that the code gets a look at the game
        // between the two steps and can catch the new island early.
        m_Hands.MoveTo((yes->m_Rect.x1 + yes->m_Rect.x2) / 2.0f, (yes->m_Rect.y1 + yes->m_Rect.y2) / 2.0f);
        m_Hands.Note("YES");
        for (const bool press : {true, false})
        {
            if (press)
                m_Hands.Session().Press(QLMPlatform::KEY_LBUTTON);
            else
                m_Hands.Session().Release(QLMPlatform::KEY_LBUTTON);
            m_Hands.Frames();
            // The first sight of the island counts; the test on continued keeps the second step
            // from taking a later shot over it.
            if (!continued && World())
                continued = Shoot(Profile(), *World());
        }
    }
    // The assignments speak of objects on the island that was left, so the people of the new one
    // start without any.
    m_Assignments.clear();
    if (!continued)
    {
        m_Hands.Note("no island after YES");
        return false;
    }
    const std::string differences = Differences(expected, *continued);
    m_Hands.Note("continued in task " + std::to_string(Profile().GetTask()) + " with " +
                 std::to_string(World()->m_Humans.size()) + " people" +
                 (differences.empty() ? "" : "; differs from what was left: " + differences));
    return differences.empty() &&
           m_Hands.WaitUntil([this] { return IsOnIsland(); }, 20.0f, "the continued island");
}

// Hands on the island ------------------------------------------------------------------------------

CVector CCampaignBot::ToScreen(const CVector& island)
{
    // The world's position is the scroll offset: with the world at x -300, the island point 500
    // shows at screen x 200. An island must exist.
    CTerrainEntity* world = World();
    return CVector(island.x + world->GetWorldX(), island.y + world->GetWorldY());
}

// Drags the view until the island point lies well inside the clickable part of the screen. It
// gives up when a window opens on the way, and it lets frames run, so callers must look up people
// and objects again.
bool CCampaignBot::BringIntoView(const CVector& island)
{
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        if (!IsOnIsland())
            return false;
        const CVector screen = ToScreen(island);
        // Asks for 40 pixels more than the click limits, that is x from 100 to 700 and y from 100
        // to 360, so that there is room to aim around the point as well.
        if (screen.x >= kViewLeft + 40.0f && screen.x <= kViewRight - 40.0f && screen.y >= kViewTop + 40.0f &&
            screen.y <= kViewBottom - 40.0f)
            return true;
        // The way to the point 400, 230, cut to what one drag can do: from screen x 1300 it is
        // -900, of which this drag does -600 and the next one the rest.
        const float dx = std::clamp(400.0f - screen.x, -kDragReachX, kDragReachX);
        const float dy = std::clamp(230.0f - screen.y, -kDragReachY, kDragReachY);
        // The drag is laid evenly around the middle, so neither end leaves the view: for -600 it
        // runs from x 700 to 100, for -300 from y 380 to 80.
        const CVector from(400.0f - dx / 2.0f, 230.0f - dy / 2.0f);
        m_Hands.Drag(from.x, from.y, from.x + dx, from.y + dy, 4);
    }
    if (!IsOnIsland())
        return false;
    // Near the island's edge the view stops before the point reaches the middle, however often it
    // is dragged. Then it is enough that the point can be clicked where it is.
    return IsClickable(ToScreen(island));
}

bool CCampaignBot::IsClickable(const CVector& screen)
{
    CTerrainEntity* world = World();
    if (!world)
        return false;
    // Asks for an offset one pixel further to the right. If the clamp gives back the present
    // offset, the view has reached the right edge and the arrow there does nothing.
    CVector further(world->GetWorldX() - 1.0f, 0.0f);
    CTerrainEntity::ClampScrollOffset(further);
    const bool leftmost = world->GetWorldX() >= 0.0f, topmost = world->GetWorldY() >= 0.0f;
    const bool rightmost = further.x == world->GetWorldX();
    // The left, right and top limits widen at the island's edge; the lower one does not, because
    // the panel lies below it wherever the view is.
    return screen.x >= (leftmost ? kScreenLeft : kViewLeft) &&
           screen.x <= (rightmost ? kScreenRight : kViewRight) &&
           screen.y >= (topmost ? kScreenTop : kViewTop) && screen.y <= kViewBottom;
}

bool CCampaignBot::NobodyUnderMouse()
{
    CTerrainEntity* world = World();
    for (CHumanEntity* person : world->m_Humans)
    {
        if (person->IsMouseOver())
            return false;
    }
    // Apart from people, this also rules out a button under the mouse and any other screen on top,
    // since either would take the click.
    const auto* screen = m_Hands.TopIs<CTerrainScreen>();
    return screen && !screen->IsMouseOverButton();
}

// Moves the real mouse to one candidate after another and asks the test there, as the tests read
// what lies under the mouse. On success the mouse stays at that point, so the caller has only to
// press.
bool CCampaignBot::Aim(const std::vector<CVector>& candidates, const std::function<bool()>& test)
{
    for (const CVector& point : candidates)
    {
        if (!IsClickable(point))
            continue;
        m_Hands.MoveTo(point.x, point.y);
        // A window may have come up meanwhile. The tests read the island, so the search ends
        // before asking one.
        if (!IsOnIsland())
            return false;
        if (test())
            return true;
    }
    return false;
}

// Clicks the person as a player does and returns true only if that person is selected afterwards.
// Somebody already selected is not clicked again.
bool CCampaignBot::Select(CHumanEntity& chosen)
{
    if (chosen.IsSelected())
        return true;
    // The number is kept because the reference may be dead after the next steps; from there on the
    // person is looked up by it.
    const std::int32_t id = chosen.GetId();
    if (!BringIntoView(
            CVector(chosen.GetWorldX() - World()->GetWorldX(), chosen.GetWorldY() - World()->GetWorldY())))
    {
        m_Hands.Note("the person does not come into view");
        return false;
    }
    // Frames went by: the person may have died meanwhile.
    CHumanEntity* person = World()->FindHumanById(id);
    // The box to aim at is that of the animation for the present action and direction. Without a
    // body or such an animation there is nothing to aim at, and the method gives up.
    CAnimEntity* frame =
        person && person->GetBody()
            ? person->GetBody()->GetPartAnimation(person->GetBodyAction(), person->GetDirection())
            : nullptr;
    if (!frame || !frame->GetAnimation())
        return false;
    CRect box;
    frame->GetAnimation()->GetBoundingBox(person->GetWorldX(), person->GetWorldY(), &box);
    const bool aimed = Aim(Spread(box.x1, box.y1, box.x2, box.y2),
                           [this, id]
                           {
                               // The person under the mouse the world would take: the deepest.
                               CHumanEntity* deepest = nullptr;
                               for (CHumanEntity* human : World()->m_Humans)
                               {
                                   // Of two people at the same depth the later in the list wins,
                                   // because of the "or equal".
                                   if (human->IsMouseOver() &&
                                       (!deepest || human->GetWorldDepth() >= deepest->GetWorldDepth()))
                                       deepest = human;
                               }
                               return deepest && deepest->GetId() == id;
                           });
    if (!aimed || !World()->FindHumanById(id))
    {
        m_Hands.Note("no point of the person lies clear of the others");
        return false;
    }
    m_Hands.PressAndRelease(QLMPlatform::KEY_LBUTTON);
    // The click ran the game on, so both the island and the person are asked for again before the
    // selection is read.
    CHumanEntity* selected = World() ? World()->FindHumanById(id) : nullptr;
    if (selected && !selected->IsSelected())
        m_Hands.Note("the click missed the person");
    return selected && selected->IsSelected();
}

// Finds a point where the mouse would hit this object and nothing that takes the click before it,
// then presses. True means that the click was made, not that it had an effect; Give checks that
// for itself.
bool CCampaignBot::ClickOn(CObject& object)
{
    CTerrainEntity* world = World();
    // A tool may be without a sprite and gets a box of 20 by 20 pixels below. Anything else
    // without one cannot be aimed at.
    if (!object.m_pSprite && !dynamic_cast<CToolsEntity*>(&object))
        return false;
    // Fetched now, since the notes further down may be written when the object is already gone.
    const std::string name = GetGameDataManager().GetObjectKindName(object.GetKind());
    const CVector centre(object.GetWorldX() - world->GetWorldX(), object.GetWorldY() - world->GetWorldY());
    // The frames stepped below may remove the object; only while it lives is its address its own.
    const std::weak_ptr<const void> life = object.GetLifeToken();
    const auto exists = [this, &object, &life] { return !life.expired() && Exists(&object); };
    if (!BringIntoView(centre) || !exists())
        return false;
    CRect box;
    // The box follows the sprite's angle and scale, so that the candidate points fall on the
    // object as it is drawn.
    if (object.m_pSprite)
        object.m_pSprite->GetBoundingBoxEx(object.GetWorldX(), object.GetWorldY(), object.GetWorldAngle(),
                                           object.m_fScaleX, object.m_fScaleY, &box);
    else
        box = CRect(object.GetWorldX() - 10.0f, object.GetWorldY() - 10.0f, object.GetWorldX() + 10.0f,
                    object.GetWorldY() + 10.0f);
    // Loose is whatever is not in the list of placed objects. That decides below which rule of
    // depth applies.
    const bool loose =
        std::find(world->m_Objects.begin(), world->m_Objects.end(), &object) == world->m_Objects.end();
    const bool aimed = Aim(Spread(box.x1, box.y1, box.x2, box.y2),
                           [this, &object, world, loose, &exists]
                           {
                               // The test for existence has to come first, because the last one
                               // reads the object.
                               if (!exists() || !NobodyUnderMouse() || !object.IsMouseOver())
                                   return false;
                               // The deepest placed object under the mouse takes the click; a
                               // loose thing (a stone, a tool, skins) wins only against those it
                               // lies in front of.
                               CObject* deepest = nullptr;
                               for (CObject* placed : world->m_Objects)
                               {
                                   if (placed->IsMouseOver() &&
                                       (!deepest || placed->GetWorldDepth() >= deepest->GetWorldDepth()))
                                       deepest = placed;
                               }
                               if (loose)
                                   return !deepest || object.GetWorldDepth() >= deepest->GetWorldDepth();
                               return deepest == &object;
                           });
    if (!aimed)
    {
        m_Hands.Note("could not aim at " + name);
        return false;
    }
    m_Hands.PressAndRelease(QLMPlatform::KEY_LBUTTON);
    return true;
}

// Clicks a bare cell, which fishing needs as its target is water and not an object. It returns
// false if anything else would take the click.
bool CCampaignBot::ClickCell(const CVector& cell)
{
    CTerrainEntity* world = World();
    const CVector centre(cell.x * kCell + kCell / 2.0f, cell.y * kCell + kCell / 2.0f);
    if (!BringIntoView(centre))
        return false;
    const CVector screen = ToScreen(centre);
    // Tries the middle and then two points five pixels off it, up to the left and down to the
    // right, in case the middle is taken.
    const bool aimed = Aim({screen, screen + CVector(-5.0f, -5.0f), screen + CVector(5.0f, 5.0f)},
                           [this, world, &cell]
                           {
                               if (!NobodyUnderMouse())
                                   return false;
                               for (CObject* placed : world->m_Objects)
                               {
                                   if (placed->IsMouseOver())
                                       return false;
                               }
                               // Asks the island itself which cell the mouse is over, so that a
                               // shift of the view since the point was worked out does not lead to
                               // a click on the neighbour.
                               const CVector mouse = world->GetMouseCell();
                               return mouse.x == cell.x && mouse.y == cell.y;
                           });
    if (!aimed)
        return false;
    m_Hands.PressAndRelease(QLMPlatform::KEY_LBUTTON);
    return true;
}

// The island ---------------------------------------------------------------------------------------

void CCampaignBot::WatchBuilders()
{
    // Longer than a builder takes to stand up and go, shorter than the bot takes to send it away.
    constexpr float kStaleSeconds = 3.0f;
    // A window over the island pauses it: whoever was standing up then is watched afresh after.
    if (m_Hands.GameSeconds() - m_fLastWatch > 2.0f || World()->IsWorldPaused())
        m_BuildingSince.clear();
    m_fLastWatch = m_Hands.GameSeconds();
    for (CHumanEntity* person : World()->m_Humans)
    {
        const auto& commands = person->GetCommands();
        // The status is the first command and the pose is what the body shows. Either of them
        // alone is enough to be watched, as one can be left over without the other.
        const bool buildingStatus = !commands.empty() && commands.front()->humanState == BUILD_STATE;
        const bool buildingPose = person->GetBodyAction() == BUILD_STATE;
        CObject* site = nullptr;
        if (buildingStatus)
        {
            const CVector at = commands.front()->pos;
            // Only the command tells where the site is; with the pose alone site stays null, which
            // counts as building at nothing.
            site = World()->GetObjectAt(static_cast<int>(at.x), static_cast<int>(at.y));
        }
        // Somebody who is not building, or who builds at a real unfinished site, is dropped from
        // the watch. A later spell is then timed from its own start.
        if ((!buildingStatus && !buildingPose) || (site && site->IsUnderConstruction()))
        {
            m_BuildingSince.erase(person->GetId());
            continue;
        }
        // An existing start time is kept: first seen at 100 seconds and still so at 103, the
        // person is reported. A negative time marks one reported already.
        const float since = m_BuildingSince.try_emplace(person->GetId(), m_Hands.GameSeconds()).first->second;
        if (m_Hands.GameSeconds() - since < kStaleSeconds || since < 0.0f)
            continue;
        m_IdleBuilders.push_back(
            person->GetName() + (buildingStatus ? " in the status" : "") +
            (buildingPose ? " in the pose" : "") + " of building at " +
            std::to_string(static_cast<int>(m_Hands.GameSeconds())) + " s in task " +
            std::to_string(m_nTask) + ", beside " +
            (site ? GetGameDataManager().GetObjectKindName(site->GetKind()) : "nothing") + " (body " +
            std::to_string(person->GetBodyAction()) +
            (buildingStatus ? std::string(commands.front()->started ? ", started" : "") +
                                  (commands.front()->running ? ", running" : "")
                            : std::string()) +
            ")");
        m_Hands.Note(m_IdleBuilders.back());
        // Told once for each time it happens.
        m_BuildingSince[person->GetId()] = -1.0f;
    }
}

// A grown-up who can be sent out and has nothing but walking to do. A stroll therefore counts as
// idle, and so does an empty list of commands.
bool CCampaignBot::IsIdle(CHumanEntity& person)
{
    if (person.IsDying() || person.IsHidden() || person.GetAge() < kWorkingAge)
        return false;
    for (const auto& command : person.GetCommands())
    {
        if (command->humanState != WALK_STATE)
            return false;
    }
    return true;
}

// Not the mere opposite of IsIdle, since age, hiding and dying play no part here. Give uses it to
// see whether a click was taken as an order.
bool CCampaignBot::HasOrder(CHumanEntity& person)
{
    for (const auto& command : person.GetCommands())
    {
        if (command->humanState != WALK_STATE)
            return true;
    }
    return false;
}

// Tells who is carrying a load with an order to bring it in. PlayIsland does not call such people
// away to another job.
bool CCampaignBot::IsDelivering(const CHumanEntity& person)
{
    const auto& commands = person.GetCommands();
    return person.m_fLoad > 0.0f &&
           std::any_of(commands.begin(), commands.end(),
                       [](const auto& command) { return command->humanState == TAKE_GATHER_STATE; });
}

// The key under which refusals are remembered: a job of kind 3 at cell 12, 40 gives "3@12,40". It
// is made from the place and not the object, so it needs no live pointer and still holds if
// another object comes to stand there.
std::string CCampaignBot::TargetOf(const SJob& job)
{
    std::ostringstream text;
    text << static_cast<int>(job.kind) << "@" << job.cell.x << "," << job.cell.y;
    return text.str();
}

// Takes the life token along with the pointer, while the object is known to live; later the token
// tells whether the address still means the same object. A job without an object, such as fishing,
// gets an empty token.
CCampaignBot::SJob::SJob(EJob kind, CObject* object, const CVector& cell, int workers, std::string what,
                         std::int32_t only)
    : kind(kind), object(object), life(object ? object->GetLifeToken() : std::weak_ptr<const void>()),
      cell(cell), nWorkers(workers), sWhat(std::move(what)), nOnly(only)
{
}

CObject* CCampaignBot::Target(const SJob& job)
{
    // The token is tested first, as an address alone might belong to a newcomer. The lists are
    // searched too, because an object may still be alive after the island has taken it out.
    return job.object && !job.life.expired() && Exists(job.object) ? job.object : nullptr;
}

bool CCampaignBot::Exists(const CObject* object)
{
    CTerrainEntity* world = World();
    if (!world || !object)
        return false;
    // Compares addresses without reading through the pointer, so the search may be made for an
    // object that no longer exists.
    const auto in = [object](const auto& list)
    { return std::find(list.begin(), list.end(), object) != list.end(); };
    if (in(world->m_Objects) || in(world->m_Tools) || in(world->m_Skins) || in(world->m_PuzzleParts) ||
        in(world->m_Grass))
        return true;
    // The stable's lasso and nest are its children, not placed objects of their own.
    const CStableEntity* stable = world->m_pStable;
    // These two count as present only while their stable is itself among the placed objects.
    return stable && in(world->m_Objects) == false &&
           (object == stable->GetLasso() || object == stable->GetNest()) &&
           std::find(world->m_Objects.begin(), world->m_Objects.end(), stable) != world->m_Objects.end();
}

// Selects the person, clicks the target and looks whether an order came of it. It runs many
// frames, so callers keep ids over the call and not pointers.
bool CCampaignBot::Give(CHumanEntity& person, const SJob& job)
{
    const std::int32_t id = person.GetId();
    const std::string name = person.GetName();
    // Tested before the first click, so that nobody is selected for a target that has already
    // gone.
    if (job.object && !Target(job))
        return false;
    if (!Select(person))
    {
        m_Hands.Note("could not select " + name);
        return false;
    }
    CHumanEntity* selected = World()->FindHumanById(id);
    if (!selected)
        return false;
    bool clicked = false;
    // Fishing has a cell and no object. For the rest Target is asked again, since the object may
    // have vanished while the person was being selected.
    if (job.kind == EJob::Fish)
        clicked = ClickCell(job.cell);
    else if (CObject* target = Target(job))
        clicked = ClickOn(*target);
    selected = World() ? World()->FindHumanById(id) : nullptr;
    if (!clicked || !selected)
        return false;
    // Gives the game two frames to turn the click into a command before the commands are read.
    m_Hands.Frames(2);
    const bool taken = HasOrder(*selected);
    m_Hands.Note(selected->GetName() + (taken ? " goes to " : " refused ") + job.sWhat);
    // A refusal is remembered only after a click that was really made. If the selection or the aim
    // fails, the method has returned before this, and the person may be asked again in the next
    // round.
    if (taken)
        m_Assignments.insert_or_assign(id, SAssignment{job, m_Hands.GameSeconds()});
    else
        m_Refused[{id, TargetOf(job)}] = m_Hands.GameSeconds();
    return taken;
}

bool CCampaignBot::IsOn(CHumanEntity& person, const SJob& job)
{
    const auto found = m_Assignments.find(person.GetId());
    // An idle person is on no job, whatever the assignment says: the work is over or was given up.
    if (found == m_Assignments.end() || IsIdle(person))
        return false;
    // The same object, told by its life rather than by an address a newcomer may have taken.
    const std::weak_ptr<const void>& was = found->second.job.life;
    // Neither token coming before the other means that they share one owner, which holds even
    // after the object's death. Two empty tokens count as the same as well, so for fishing the
    // kind and the cell decide.
    return found->second.job.kind == job.kind && found->second.job.cell == job.cell &&
           !was.owner_before(job.life) && !job.life.owner_before(was);
}

// One round of planning: release those who are done, keep people at work that is still wanted,
// then fill the gaps in the order of the plan. Between rounds, which lie kPlanEvery apart, it
// returns at once.
void CCampaignBot::PlayIsland()
{
    if (m_Hands.GameSeconds() < m_fNextPlan)
        return;
    m_fNextPlan = m_Hands.GameSeconds() + kPlanEvery;
    const std::vector<SJob> jobs = PlanJobs();
    m_LastPlan = jobs;
    // Planning may have placed a building and so let frames run, hence a new look at the screen.
    if (!IsOnIsland())
        return;
    // Who may work: grown-ups that are neither dying, nor inside a hut, nor seeing to a need.
    std::vector<std::int32_t> workers;
    for (CHumanEntity* person : World()->m_Humans)
    {
        // An assigned person who is idle has finished or given up. The note keeps the time spent
        // and the last idea, which helps to read the journal when a run gets stuck.
        if (m_Assignments.contains(person->GetId()) && IsIdle(*person))
        {
            const SAssignment& was = m_Assignments.at(person->GetId());
            m_Hands.Note(person->GetName() + " left " + was.job.sWhat + " after " +
                         std::to_string(static_cast<int>(m_Hands.GameSeconds() - was.fSince)) +
                         " s, thinking '" + person->GetIdea() + "'");
            m_Assignments.erase(person->GetId());
        }
        // Numbers are gathered instead of pointers, because the orders given further down let
        // frames run in which people may die.
        if (!person->IsDying() && !person->IsHidden() && person->GetAge() >= kWorkingAge &&
            person->FindNeedCommand() == NONE_STATE)
            workers.push_back(person->GetId());
    }
    // People stay at a job that is still wanted, the most urgent jobs first.
    std::map<std::int32_t, std::size_t> kept;
    // kept maps a person to a place in the plan, and staffed counts the people at each place. Both
    // last for this round only.
    std::vector<int> staffed(jobs.size(), 0);
    for (std::size_t i = 0; i < jobs.size(); ++i)
    {
        for (const std::int32_t id : workers)
        {
            CHumanEntity* person = World()->FindHumanById(id);
            // A job takes no more people than it wants: if two are at a job for one, the first
            // stays and the second is free for the jobs after it.
            if (!kept.contains(id) && staffed[i] < jobs[i].nWorkers && person && IsOn(*person, jobs[i]))
            {
                kept[id] = i;
                ++staffed[i];
            }
        }
    }
    // The rest go where work is missing: the nearest first, and idle people before busy ones.
    for (std::size_t i = 0; i < jobs.size() && IsOnIsland(); ++i)
    {
        const CVector target = jobs[i].cell;
        std::vector<std::pair<float, std::int32_t>> candidates;
        for (const std::int32_t id : workers)
        {
            CHumanEntity* person = World()->FindHumanById(id);
            // People carrying something in are left to finish, even if this job is more urgent.
            if (!person || kept.contains(id) || IsDelivering(*person))
                continue;
            // For fishing and for a target without a proper cell everybody counts as equally near,
            // so only being idle matters, and among equals the lower number goes first.
            const float distance =
                jobs[i].kind == EJob::Fish || target.x < 0.0f ? 0.0f : Distance(person->GetCell(), target);
            // Busy people are charged 30 cells: an idle person 50 cells off scores 50 and goes
            // before a busy one at 25, who scores 55.
            candidates.emplace_back(distance + (IsIdle(*person) ? 0.0f : kBusyDetour), id);
        }
        std::sort(candidates.begin(), candidates.end());
        int tries = 0;
        for (const auto& [score, id] : candidates)
        {
            // At most two people are asked for a job in a round, so that a target that turns
            // people away does not use up everyone.
            if (staffed[i] >= jobs[i].nWorkers || tries == 2 || !IsOnIsland())
                break;
            CHumanEntity* person = World()->FindHumanById(id);
            // Tested here, just before the order, since earlier orders have let frames run. Some
            // jobs are bound to one person, the ill are sent only to be healed, and only the
            // shaman lights the fire.
            if (kept.contains(id) || !person || (jobs[i].nOnly != 0 && jobs[i].nOnly != id) ||
                (person->IsIll() && jobs[i].kind != EJob::Heal) ||
                (jobs[i].kind == EJob::Fire && !person->IsShaman()))
                continue;
            const auto refused = m_Refused.find({id, TargetOf(jobs[i])});
            if (refused != m_Refused.end() && m_Hands.GameSeconds() - refused->second < kRefusalMemory)
                continue;
            ++tries;
            // Noted before the order is given, so somebody who refuses is not sent to yet another
            // job in the same round.
            kept[id] = i;
            if (Give(*person, jobs[i]))
                ++staffed[i];
        }
    }
    // Nobody stays selected, so the next click on the island does not send anyone.
    if (IsOnIsland() && World()->FindSelectedHuman())
        m_Hands.RightClick(400.0f, 230.0f);
}

// Reads the goal of the present task from its file. If the number is out of range or the file does
// not load, the goal stays empty, and its empty type leads to no goal jobs.
CCampaignBot::SGoal CCampaignBot::ReadGoal()
{
    SGoal goal;
    const std::vector<std::string>& paths = GetTaskManager().GetTaskPaths();
    const int task = Profile().GetTask();
    if (task < 0 || task >= static_cast<int>(paths.size()))
        return goal;
    TiXmlDocument document;
    if (!document.LoadFile(QLMPlatform::ResolvePath(paths[static_cast<std::size_t>(task)]).c_str()))
        return goal;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return goal;
    // Attribute gives null when there is none, and a string must not be made from null.
    goal.sType = root->Attribute("type") ? root->Attribute("type") : "";
    // Text that is not a number counts as 0.
    if (const TiXmlElement* value = root->FirstChildElement("value"); value && value->GetText())
        goal.nValue = std::atoi(value->GetText());
    const TiXmlElement* types = root->FirstChildElement("types");
    for (const TiXmlElement* entry = types ? types->FirstChildElement() : nullptr; entry;
         entry = entry->NextSiblingElement())
    {
        if (entry->GetText())
            goal.Words.emplace_back(entry->GetText());
        // An entry can give a word through its text, an amount through its attributes, or both:
        // type "fish" with value 20 is stored as an amount of 20 under "fish".
        if (entry->Attribute("type") && entry->Attribute("value"))
            goal.Amounts[entry->Attribute("type")] = static_cast<float>(std::atof(entry->Attribute("value")));
    }
    return goal;
}

// The work the island needs now, the most urgent first.
std::vector<CCampaignBot::SJob> CCampaignBot::PlanJobs()
{
    std::vector<SJob> jobs;
    CTerrainEntity* world = World();
    SPlayerProfile& profile = Profile();
    const SGoal goal = ReadGoal();
    // Comes before any job is made: placing a building clicks and lets frames run, which could
    // take away objects that the jobs point to.
    PlaceWhatTheGoalNeeds(goal);
    if (!IsOnIsland())
        return jobs;
    // Tools lying out are picked up first: every job waits for one.
    for (CToolsEntity* tools : world->m_Tools)
    {
        // A tool that is still hidden or fading in cannot be picked up yet, and one that the
        // player has already is not needed.
        if (!tools->IsWorldHidden() && tools->GetWorldAlpha() == 1.0f &&
            !profile.HasTool(tools->GetToolKind()))
            jobs.push_back(
                {EJob::Tool, tools, tools->m_Cell, 1, "tool " + std::to_string(tools->GetToolKind())});
    }
    AddHealingJobs(jobs);
    // The shaman's errands and the precious stones come before any other work.
    if (goal.sType == "fire")
    {
        auto* camp = dynamic_cast<CCampEntity*>(world->FindObjectOfKind(CAMP));
        if (camp && !camp->HasFire())
            jobs.push_back({EJob::Fire, camp, camp->m_Cell, 1, "light the fire"});
    }
    // The job carries the shaman's number, so PlayIsland gives it to nobody else.
    if (const CHumanEntity* shaman = world->FindShaman(); shaman && shaman->GetAge() > kShamanOld)
    {
        for (CGrassEntity* fern : world->m_Grass)
        {
            if (fern->IsShamanFern())
                jobs.push_back(
                    {EJob::Longevity, fern, fern->m_Cell, 1, "the shaman's fern", shaman->GetId()});
        }
    }
    for (CPuzzlePartEntity* stone : world->m_PuzzleParts)
    {
        if (!stone->IsWorldHidden() && !stone->m_bFound && !stone->m_bTaken)
            jobs.push_back({EJob::PreciousStone, stone, stone->m_Cell, 1, "precious stone"});
    }
    AddGoalJobs(jobs, goal);
    // Building sites the player may build, with what they still take. A site short of a material
    // keeps one builder while the others fetch it, before anything else.
    const SCargo& stock = profile.m_Cargo;
    // These sum what all the permitted sites take, while the three flags below say whether any
    // site is held up by an empty store.
    float wood = 0.0f, stones = 0.0f, skins = 0.0f;
    bool noWood = false, noStones = false, noSkins = false;
    std::vector<SJob> sites, blocked;
    for (CObject* object : world->m_Objects)
    {
        const std::int32_t kind = object->GetKind();
        if (!object->IsUnderConstruction() || !profile.IsBuildPermitted(kind))
            continue;
        // A totem's second stage waits for all its precious stones.
        const int totem = kind == TOTEM_1_BASIS_2   ? 1
                          : kind == TOTEM_2_BASIS_2 ? 2
                          : kind == TOTEM_3_BASIS_2 ? 3
                                                    : 0;
        // Left out of the sums as well, so that no wood or stone is fetched yet for a stage that
        // cannot begin.
        if (totem != 0 && !world->AreAllPuzzlePartsFound(totem))
            continue;
        const SBuildProgress& record = *object->m_pBuildProgress;
        // What this stage still takes, and all the stage after it.
        const SUniqueObject* target = GetGameDataManager().GetPrototypeById(record.id);
        // The next stage is found through the present one's prototype. At the last stage, or
        // without a prototype, it is null and adds nothing.
        const SUniqueObject* after = target ? GetGameDataManager().GetPrototypeByKind(
                                                  CTerrainEntity::GetNextBuildStageKind(target->m_nKind))
                                            : nullptr;
        // A stage that takes 20 wood and has 5, with 30 for the stage after it, adds 15 + 30 = 45.
        wood += record.MaxWood - static_cast<float>(record.WoodTimer) +
                (after ? after->m_BuildCost.GetWood() : 0);
        stones += record.MaxStones - static_cast<float>(record.StonesTimer) +
                  (after ? after->m_BuildCost.GetStones() : 0);
        skins += record.MaxSkines - static_cast<float>(record.SkinesTimer) +
                 (after ? after->m_BuildCost.GetSkins() : 0);
        // A material is lacking when the stage still takes some and the store has none at all; a
        // small stock is enough to keep the builders busy.
        const bool lacksWood = record.MaxWood > static_cast<float>(record.WoodTimer) && stock.GetWood() == 0;
        const bool lacksStones =
            record.MaxStones > static_cast<float>(record.StonesTimer) && stock.GetStones() == 0;
        const bool lacksSkins =
            record.MaxSkines > static_cast<float>(record.SkinesTimer) && stock.GetSkins() == 0;
        noWood = noWood || lacksWood;
        noStones = noStones || lacksStones;
        noSkins = noSkins || lacksSkins;
        const bool short_ = lacksWood || lacksStones || lacksSkins;
        SJob job{EJob::Build, object, object->m_Cell, short_ ? 1 : 3,
                 "build " + GetGameDataManager().GetObjectKindName(kind)};
        (short_ ? blocked : sites).push_back(job);
    }
    // Ahead of food and building come just the materials that hold up a site. The same needs are
    // added again further down with fewer hands, and as each entry is staffed on its own, a palm
    // in both can get three choppers.
    AddMaterialJobs(jobs, noWood ? wood : 0.0f, noStones ? stones : 0.0f, noSkins ? skins : 0.0f, 2);
    // The tribe must eat, or it stops working: a gatherer for every three grown-ups, more when the
    // stores run low.
    const float food =
        stock.GetBananas() + stock.GetCoco() + stock.GetFish() + stock.GetEggs() + stock.GetBake();
    int adults = 0;
    for (CHumanEntity* person : world->m_Humans)
        adults += person->GetAge() >= kWorkingAge ? 1 : 0;
    // The bait at the lasso takes a pile of bananas, which the tribe eats as they come in: while the
    // goal wants eggs and no bait lies out, every banana palm near home gets two gatherers first.
    const CLassoEntity* lasso = world->m_pStable ? world->m_pStable->GetLasso() : nullptr;
    const bool wantsEggs = std::find(goal.Words.begin(), goal.Words.end(), "eggs") != goal.Words.end() ||
                           goal.Amounts.contains("eggs");
    // Two bananas more than the bait takes are wanted, as some may be eaten before it is laid out.
    const bool baitShort =
        wantsEggs && lasso && !lasso->HasDecoy() && stock.GetBananas() < HumanRules::kDecoyBananas + 2.0f;
    // Seven grown-ups give (7 + 2) / 3 = 3 gatherers, and a fourth when there are fewer than 10
    // units of food.
    const int gatherers = (adults + 2) / 3 + (food < 10.0f ? 1 : 0);
    std::vector<SJob> meals;
    AddFoodJobs(meals, {"banan", "coco", "fish"}, 1);
    // Each kind of food in turn: a person who craves one that is missing eats twice as much of another.
    std::vector<SJob> mixed;
    if (baitShort)
    {
        // Works on copies, so the entries in meals keep their single gatherer while the urgent
        // ones ask for two.
        for (SJob meal : meals)
        {
            meal.nWorkers = 2;
            if (meal.kind == EJob::Bananas)
                jobs.push_back(meal);
        }
    }
    // The banana jobs have gone into the plan already. Their number is taken off here, or the loop
    // below would wait for entries it leaves out and never end.
    const std::size_t bananas =
        baitShort
            ? static_cast<std::size_t>(std::count_if(
                  meals.begin(), meals.end(), [](const SJob& meal) { return meal.kind == EJob::Bananas; }))
            : 0;
    // Each round takes the next job of each kind: two of bananas, one of coconuts and two of fish
    // come out as banana, coconut, fish, banana, fish. The loop ends because the words asked for
    // above give these three kinds alone; another word there needs its kind in this list.
    for (std::size_t round = 0; mixed.size() + bananas < meals.size(); ++round)
    {
        for (const EJob kind : {EJob::Bananas, EJob::Coconuts, EJob::Fish})
        {
            std::size_t seen = 0;
            for (const SJob& meal : meals)
            {
                // The count goes up only for jobs of the kind in question, so this picks the one
                // whose place among its kind equals the round.
                if (meal.kind == kind && seen++ == round && !(baitShort && kind == EJob::Bananas))
                    mixed.push_back(meal);
            }
        }
    }
    // Parts the daily gatherers from the spare ones. It is an iterator into mixed, so mixed must
    // not change until the last insert below.
    const auto first = mixed.begin() + std::min(mixed.size(), static_cast<std::size_t>(gatherers));
    jobs.insert(jobs.end(), mixed.begin(), first);
    jobs.insert(jobs.end(), sites.begin(), sites.end());
    AddMaterialJobs(jobs, wood, stones, skins, 1);
    jobs.insert(jobs.end(), blocked.begin(), blocked.end());
    // Idle hands gather food while the stores hold less than a few meals a head, else fill the
    // wood store while it has room.
    const bool hungry = food < kMealsAHead * static_cast<float>(adults);
    if (hungry)
        jobs.insert(jobs.end(), first, mixed.end());
    // Asks for as much wood as the store can hold, so a full store adds no job here.
    AddMaterialJobs(jobs, static_cast<float>(world->m_StorageCapacity.GetWood()), 0.0f, 0.0f, 1);
    if (!hungry)
        jobs.insert(jobs.end(), first, mixed.end());
    return jobs;
}

void CCampaignBot::AddHealingJobs(std::vector<SJob>& jobs)
{
    CTerrainEntity* world = World();
    auto* camp = dynamic_cast<CCampEntity*>(world->FindObjectOfKind(CAMP));
    // Healing is done at the fire, so without one there are neither healing jobs nor a fern to
    // fetch.
    if (!camp || !camp->HasFire())
        return;
    const std::int32_t grass = Profile().m_Cargo.GetGrass();
    bool ill = false;
    for (CHumanEntity* person : world->m_Humans)
    {
        if (!person->IsIll() || person->IsShaman() || person->IsDying())
            continue;
        ill = true;
        // One job for each person who is ill, bound to that person by number, since nobody can be
        // healed in another's place.
        if (grass > 0)
            jobs.push_back({EJob::Heal, camp, camp->m_Cell, 1, "healing grass", person->GetId()});
    }
    // With somebody ill one grass will do; otherwise two are kept in store, so with one left and
    // nobody ill a fern is still fetched.
    if (grass > (ill ? 0 : 1))
        return;
    for (CGrassEntity* fern : world->m_Grass)
    {
        if (!fern->IsShamanFern() && !fern->IsWorldHidden())
        {
            // One fern at a time: the search ends with the first that fits.
            jobs.push_back({EJob::Fern, fern, fern->m_Cell, 1, "fern"});
            return;
        }
    }
}

// Adds the gathering that the task itself asks for. Goals of other types get their work from
// elsewhere in the plan or add nothing here.
void CCampaignBot::AddGoalJobs(std::vector<SJob>& jobs, const SGoal& goal)
{
    if (goal.sType == "collection")
        AddFoodJobs(jobs, goal.Words, 1);
    if (goal.sType == "gather_all")
    {
        const SCargo& stock = Profile().m_Cargo;
        std::vector<std::string> short_;
        for (const auto& [word, amount] : goal.Amounts)
        {
            // Any word not named here is measured against the skins.
            const float held = word == "banan"    ? stock.GetBananas()
                               : word == "coco"   ? stock.GetCoco()
                               : word == "fish"   ? stock.GetFish()
                               : word == "eggs"   ? stock.GetEggs()
                               : word == "bread"  ? stock.GetBake()
                               : word == "woods"  ? static_cast<float>(stock.GetWood())
                               : word == "stones" ? static_cast<float>(stock.GetStones())
                                                  : static_cast<float>(stock.GetSkins());
            // Collects two more than the goal asks, as the tribe eats from the same stores: for 20
            // fish it goes on until there are 22.
            if (held < amount + 2.0f)
                short_.push_back(word);
        }
        // Words for materials may be in this list too; AddFoodJobs does not know them and adds
        // nothing for them.
        AddFoodJobs(jobs, short_, 1);
        const auto wants = [&short_](const char* word)
        { return std::find(short_.begin(), short_.end(), word) != short_.end(); };
        // The 1000 stands for "more than is in store", so that a wanted material passes the
        // comparison in AddMaterialJobs; 0 never passes it.
        AddMaterialJobs(jobs, wants("woods") ? 1000.0f : 0.0f, wants("stones") ? 1000.0f : 0.0f,
                        wants("skines") ? 1000.0f : 0.0f, 2);
    }
    if (goal.sType == "clear_maize")
        AddFoodJobs(jobs, {"bread"}, 1);
}

// Turns food words into jobs at places that can give that food now, the nearest to home first for
// fruit and fish. Unknown words are ignored. The workers count applies to the palms; the other
// jobs take one person each.
void CCampaignBot::AddFoodJobs(std::vector<SJob>& jobs, const std::vector<std::string>& words, int workers)
{
    CTerrainEntity* world = World();
    SPlayerProfile& profile = Profile();
    // A store that is still being built counts as well, from its first stage on.
    const bool store = world->CountObjectsOfKind(HUT_DEPOT_EAT) +
                           world->CountObjectsOfKind(HUT_DEPOT_EAT_BASIS_1) +
                           world->CountObjectsOfKind(HUT_DEPOT_EAT_BASIS_2) >
                       0;
    if (!store || !profile.HasTool(TOOLS_BASKET))
        return;
    const auto wants = [&words](const char* word)
    { return std::find(words.begin(), words.end(), word) != words.end(); };
    const CHumanEntity* shaman = world->FindShaman();
    // Home is where the shaman stands; without one a fixed cell takes its place, so that the
    // sorting still works.
    const CVector home = shaman ? shaman->GetCell() : CVector(100.0f, 70.0f);
    const auto byDistance = [&home](const CVector& a, const CVector& b)
    { return Distance(a, home) < Distance(b, home); };
    // A full store sends the gatherer away with the load.
    const SCargo& stock = profile.m_Cargo;
    const SCargo& room = world->m_StorageCapacity;
    // Stops short of a full store by three units: with room for 50, bananas are fetched while
    // there are fewer than 47.
    const bool bananas = wants("banan") && stock.GetBananas() + 3.0f < room.GetBananas();
    const bool coconuts = wants("coco") && stock.GetCoco() + 3.0f < room.GetCoco();
    std::vector<CPalmEntity*> palms;
    for (CObject* object : world->m_Objects)
    {
        auto* palm = dynamic_cast<CPalmEntity*>(object);
        // A palm regrows only once it is picked bare, so a last handful is worth the trip.
        if (!palm || palm->m_fFruit <= 0.0f || palm->IsRegrowing())
            continue;
        if ((palm->GetYield() == 0 && bananas) || (palm->GetYield() == 1 && coconuts))
            palms.push_back(palm);
    }
    std::sort(palms.begin(), palms.end(),
              [&](CPalmEntity* a, CPalmEntity* b) { return byDistance(a->m_Cell, b->m_Cell); });
    // The nearest palms of each kind, so that a kind whose palms stand further off still comes in.
    int taken[2] = {0, 0};
    for (CPalmEntity* palm : palms)
    {
        const bool banana = palm->GetYield() == 0;
        // Takes at most four palms of a kind; the count runs on past four without effect.
        if (taken[banana ? 0 : 1]++ < 4)
            jobs.push_back({banana ? EJob::Bananas : EJob::Coconuts, palm, palm->m_Cell, workers,
                            banana ? "bananas" : "coconuts"});
    }
    // Fish from the water beside the shore nearest home, once the well stands.
    if (wants("fish") && stock.GetFish() + 3.0f < room.GetFish() && profile.HasTool(TOOLS_LANCE) &&
        world->CountObjectsOfKind(WELL) > 0)
    {
        std::vector<CVector> water;
        for (const CVector& shore : world->m_ShoreCells)
        {
            for (const float side : {-1.0f, 1.0f})
            {
                const CVector cell(shore.x + side, shore.y);
                // The cell has to be tested first, because a negative coordinate turned into an
                // unsigned number would be far outside the grid.
                if (world->IsCellInside(static_cast<int>(cell.x), static_cast<int>(cell.y)) &&
                    world->m_CellGrid
                            .At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
                            .kind == DEEP_WATER)
                    water.push_back(cell);
            }
        }
        std::sort(water.begin(), water.end(), byDistance);
        // At most three cells get a fisher, one each.
        for (std::size_t i = 0; i < water.size() && i < 3; ++i)
            jobs.push_back({EJob::Fish, nullptr, water[i], 1, "fish"});
    }
    // Eggs: a banana laid out as bait at the lasso, then the eggs taken from the nest.
    if (wants("eggs") && world->m_pStable && profile.HasTool(TOOLS_LASSO))
    {
        CNestEntity* nest = world->m_pStable->GetNest();
        CLassoEntity* lasso = world->m_pStable->GetLasso();
        // Bait is laid only while there are no eggs, so the eggs are taken before a new round
        // begins.
        if (nest && nest->HasEggs())
            jobs.push_back({EJob::Eggs, nest, nest->m_Cell, 1, "eggs"});
        else if (lasso && !lasso->HasDecoy())
            jobs.push_back({EJob::Decoy, lasso, lasso->m_Cell, 1, "bait"});
    }
    // Bread: the maize harvested to the mill, its meal carried to the oven, the bread home.
    if (wants("bread"))
    {
        // The steps are added side by side and not in turn, so harvest, meal and bread may all be
        // in one plan. Meal is carried only when both the mill and the oven stand.
        for (CObject* object : world->m_Objects)
        {
            if (auto* garden = dynamic_cast<CGardenEntity*>(object);
                garden && garden->IsRipe() && profile.HasTool(TOOLS_BAG))
                jobs.push_back({EJob::Harvest, garden, garden->m_Cell, 1, "harvest"});
        }
        auto* mill = dynamic_cast<CMillEntity*>(world->FindObjectOfKind(MILL));
        auto* oven = dynamic_cast<COvenEntity*>(world->FindObjectOfKind(OVEN));
        if (mill && oven && mill->GetMealCount() > 0)
            jobs.push_back({EJob::Meal, mill, mill->m_Cell, 1, "meal"});
        if (oven && oven->GetBreadCount() > 0)
            jobs.push_back({EJob::Bread, oven, oven->m_Cell, 1, "bread"});
    }
}

// Places one building for a goal of the type "build" when too few are standing or under way. It
// adds no job; the site then turns up in the plan like any other.
void CCampaignBot::PlaceWhatTheGoalNeeds(const SGoal& goal)
{
    if (goal.sType != "build")
        return;
    CTerrainEntity* world = World();
    GameDataManager& data = GetGameDataManager();
    int standing = 0;
    std::int32_t card = NONE;
    for (const std::string& word : goal.Words)
    {
        const std::int32_t kind = data.GetObjectKindByName(word);
        // Counts the kind and the two numbers after it, so the order of the kinds in the
        // enumeration matters here.
        standing += world->CountObjectsOfKind(kind) + world->CountObjectsOfKind(kind + 1) +
                    world->CountObjectsOfKind(kind + 2);
        // The build window offers a hut for every style, the stores and the swing.
        const std::int32_t offered = (kind == HUT_2 || kind == HUT_3) ? HUT_1 : kind;
        // The first word of the goal that the build window offers decides what is placed; later
        // ones just add to the count.
        if (card == NONE &&
            (offered == HUT_1 || offered == HUT_DEPOT_EAT || offered == HUT_DEPOT_WOOD || offered == SWING))
            card = offered;
    }
    // With 3 wanted and 2 counted, one more is placed. At 3 it stops, and a kind the player may
    // not build yet is left alone.
    if (card == NONE || standing >= goal.nValue || !Profile().IsBuildPermitted(card))
        return;
    PlaceBuilding(card);
}

// Returns up to count cells where the building fits, the nearest to home first. The result may be
// shorter, or empty if the island is full.
std::vector<CVector> CCampaignBot::FindBuildingPlaces(std::int32_t prototypeId, std::size_t count)
{
    CTerrainEntity* world = World();
    const CHumanEntity* shaman = world->FindShaman();
    const CVector home = shaman ? shaman->GetCell() : CVector(100.0f, 70.0f);
    std::vector<CVector> cells;
    // Searches in square rings, from 4 cells away to 39, and stops as soon as there are enough.
    for (int radius = 4; radius < 40 && cells.size() < count; ++radius)
    {
        for (int dy = -radius; dy <= radius && cells.size() < count; ++dy)
        {
            for (int dx = -radius; dx <= radius && cells.size() < count; ++dx)
            {
                // Looks at the rim of the square only; the cells inside it belong to smaller
                // rings, and those nearer than 4 are left free round home.
                if (std::max(std::abs(dx), std::abs(dy)) != radius)
                    continue;
                const CVector candidate(home.x + static_cast<float>(dx), home.y + static_cast<float>(dy));
                // Room to walk round it: the cell below the footprint must be reachable from home.
                const CVector front(candidate.x, candidate.y + 3.0f);
                if (world->CanPlaceObject(prototypeId, candidate) && world->m_pNet &&
                    world->m_pNet->IsReachable(home, front))
                    cells.push_back(candidate);
            }
        }
    }
    return cells;
}

bool CCampaignBot::PlaceBuilding(std::int32_t kind)
{
    // Places the first is refused at (the game's click weighs what stands there now) are tried next.
    constexpr std::size_t kPlacesToTry = 4;
    GameDataManager& data = GetGameDataManager();
    const SUniqueObject* prototype = data.GetPrototypeByKind(kind);
    // A kind without a prototype gives no cells, so both cases end in the same note.
    const std::vector<CVector> cells =
        prototype ? FindBuildingPlaces(prototype->m_nId, kPlacesToTry) : std::vector<CVector>{};
    if (cells.empty())
    {
        m_Hands.Note("no place for " + data.GetObjectKindName(kind));
        return false;
    }
    const auto centreOf = [](const CVector& cell)
    { return CVector(cell.x * kCell + kCell / 2.0f, cell.y * kCell + kCell / 2.0f); };
    // The view is moved before the window opens, since it is not moved again once the building
    // hangs at the mouse.
    if (!BringIntoView(centreOf(cells.front())) || !m_Hands.ClickButton("Build"))
        return false;
    if (!m_Hands.WaitUntil(
            [this] { return m_Hands.TopIs<CBuildScreen>() && m_Hands.Top()->GetWorldAlpha() == 1.0f; }, 5.0f,
            "the build window"))
        return false;
    // The button of a building has the name of its kind. If it cannot be clicked, the window is
    // closed with its Ok, so that the bot is not left standing in it.
    if (!m_Hands.ClickButton(data.GetObjectKindName(kind)))
    {
        m_Hands.ClickButton("Ok");
        return false;
    }
    if (!m_Hands.WaitUntil([this] { return World() && World()->m_pPlacementGhost && IsOnIsland(); }, 5.0f,
                           "the building under the mouse"))
        return false;
    for (const CVector& cell : cells)
    {
        const CVector screen = ToScreen(centreOf(cell));
        // Only the first cell was brought into view; another one that lies outside it is passed
        // over.
        if (screen.x < kViewLeft || screen.x > kViewRight || screen.y < kViewTop || screen.y > kViewBottom)
            continue;
        m_Hands.MoveTo(screen.x, screen.y);
        m_Hands.PressAndRelease(QLMPlatform::KEY_LBUTTON);
        // Placed means both that something stands at the cell and that nothing hangs at the mouse
        // any more; either alone could be true after a refusal.
        if (World() && World()->GetObjectAt(static_cast<int>(cell.x), static_cast<int>(cell.y)) &&
            !World()->m_pPlacementGhost)
        {
            m_Hands.Note("placed " + data.GetObjectKindName(kind));
            return true;
        }
        m_Hands.Note("the island refused " + data.GetObjectKindName(kind) + " there");
    }
    // Nowhere it was tried: the building is let go rather than carried over the people.
    if (World() && World()->m_pPlacementGhost)
    {
        // The right button drops the building, or the next click meant for a person would try to
        // place it.
        m_Hands.PressAndRelease(QLMPlatform::KEY_RBUTTON);
        m_Hands.Note("let go of " + data.GetObjectKindName(kind));
    }
    return false;
}

// Adds chopping, quarrying and skins for each amount that is higher than the stock. The amounts
// are totals wanted in store, not what is missing, so 0 turns a material off.
void CCampaignBot::AddMaterialJobs(std::vector<SJob>& jobs, float wood, float stones, float skins,
                                   int workers)
{
    CTerrainEntity* world = World();
    SPlayerProfile& profile = Profile();
    const bool store = world->CountObjectsOfKind(HUT_DEPOT_WOOD) +
                           world->CountObjectsOfKind(HUT_DEPOT_WOOD_BASIS_1) +
                           world->CountObjectsOfKind(HUT_DEPOT_WOOD_BASIS_2) >
                       0;
    // All three materials go to this one store, so without at least a begun one nothing is
    // fetched.
    if (!store)
        return;
    const SCargo& stock = profile.m_Cargo;
    const CHumanEntity* shaman = world->FindShaman();
    const CVector home = shaman ? shaman->GetCell() : CVector(100.0f, 70.0f);
    // Returns all the objects that fit, sorted by distance from home; the loops below stop after
    // as many as they want.
    auto nearest = [&](const std::function<bool(CObject&)>& wanted)
    {
        std::vector<CObject*> found;
        for (CObject* object : world->m_Objects)
        {
            if (wanted(*object))
                found.push_back(object);
        }
        std::sort(found.begin(), found.end(),
                  [&home](CObject* a, CObject* b)
                  { return Distance(a->m_Cell, home) < Distance(b->m_Cell, home); });
        return found;
    };
    if (wood > static_cast<float>(stock.GetWood()) && profile.HasTool(TOOLS_AX))
    {
        int n = 0;
        for (CObject* palm : nearest(
                 [](CObject& o)
                 {
                     const std::int32_t k = o.GetKind();
                     // Just the palms without fruit are felled, so that chopping does not cost the
                     // tribe its food.
                     return k == PALM_1_EMPTY || k == PALM_2_EMPTY || k == PALM_3_EMPTY;
                 }))
        {
            jobs.push_back({EJob::Chop, palm, palm->m_Cell, workers, "chop"});
            if (++n == 4)
                break;
        }
    }
    if (stones > static_cast<float>(stock.GetStones()) && profile.HasTool(TOOLS_PICK))
    {
        int n = 0;
        for (CObject* rock : nearest([](CObject& o) { return o.GetKind() == STONE; }))
        {
            // A rock gets one more worker than asked, so the urgent call with 2 sends three. Two
            // rocks are worked at most.
            jobs.push_back({EJob::Quarry, rock, rock->m_Cell, workers + 1, "quarry"});
            if (++n == 2)
                break;
        }
    }
    // Skins need no tool here, and each visible pile becomes a job, in the island's order and not
    // by distance.
    if (skins > static_cast<float>(stock.GetSkins()))
    {
        for (CSkinesEntity* pile : world->m_Skins)
        {
            if (!pile->IsWorldHidden())
                jobs.push_back({EJob::Skins, pile, pile->m_Cell, workers, "skins"});
        }
    }
}

} // namespace QLMTest
