#include "world/TerrainEntity.h"

#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayMenuScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "ui/DeadHumanScreen.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "world/Net.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;

constexpr unsigned kSeed = 95;
// How long a player who has just clicked is left alone, in the player's seconds.
constexpr float kRest = 1.5f;

class AttentionOnAPreparedIslandTest;

// Something that comes to the player's eyes without the player asking, made due by hand on the
// starting island (or by the player's own click) while the player is at work.
struct SUnasked
{
    const char* what;
    // Before the player starts: hints, tasks, people set by hand.
    void (*prepare)(AttentionOnAPreparedIslandTest&);
    // Right after one of the player's clicks: what makes the thing due, by hand or by a click.
    void (*bring)(AttentionOnAPreparedIslandTest&);
    // The thing is due.
    bool (*due)(AttentionOnAPreparedIslandTest&);
    // The thing has come before the player's eyes.
    bool (*came)(AttentionOnAPreparedIslandTest&);
};

// A player's click on a person, after the thing was due.
struct SMoment
{
    const char* what;
    float seconds; // 0: the next frame
};

struct SFrames
{
    const char* what;
    float seconds;
};

// The starting island with every tool, hints off and a worker to send about; the player's clicks
// come through the mouse while the test keeps the player's clock and watches the view.
class AttentionOnAPreparedIslandTest : public QLMTest::CPreparedIslandTest<kSeed>
{
public:
    // The cases' steps set the island up as the fixture does.
    using CIslandGameTest::m_fFrameSeconds;
    using CIslandGameTest::m_pProfile;
    using CIslandGameTest::m_pScreen;
    using CIslandGameTest::m_pWorld;
    using CIslandGameTest::m_Session;
    using CIslandGameTest::StepUntil;
    using CPreparedIslandTest::m_pWorker;

    template <class T> T* FirstLive()
    {
        const std::vector<T*> live = m_Session.Live<T>();
        return live.empty() ? nullptr : live.front();
    }
    bool IsShown(CEntity* entity)
    {
        return entity && !entity->IsWorldHidden() && entity->GetWorldAlpha() > 0.0f;
    }
    bool LessonShown(std::int32_t id)
    {
        for (CHintGlobalScreen* hint : m_Session.Live<CHintGlobalScreen>())
        {
            if (hint->m_nHintId == id && IsShown(hint))
                return true;
        }
        return false;
    }
    void TakeTheTutorial(std::vector<std::int32_t> lessons)
    {
        m_pProfile->use_hint = true;
        m_pWorld->m_PendingHints = std::move(lessons);
    }
    // The task is the profile's, its window seen.
    void UnderTheTask(std::int32_t task)
    {
        m_pProfile->SetTask(task);
        m_pProfile->SetShowTask(true);
        ASSERT_TRUE(GetTaskManager().LoadTask(task));
    }
    // A grown-up of the tribe in view other than the worker and the one to die.
    CHumanEntity* Bystander()
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            CRect body;
            if (person == m_pWorker || person == m_pDying || person->IsDying() || person->IsHidden() ||
                person->GetAge() < 16.0f || !person->GetBodyBox(body))
                continue;
            const CVector middle((body.x1 + body.x2) / 2.0f, (body.y1 + body.y2) / 2.0f);
            if (middle.x > 30.0f && middle.x < 770.0f && middle.y > 30.0f && middle.y < 440.0f &&
                NobodyElseAt(*person, middle))
                return person;
        }
        return nullptr;
    }
    bool NobodyElseAt(CHumanEntity& person, const CVector& at)
    {
        for (CHumanEntity* other : m_pWorld->m_Humans)
        {
            CRect body;
            if (other != &person && other->GetBodyBox(body) && body.TestPoint(at.x, at.y))
                return false;
        }
        return true;
    }
    // A click on the middle of the person's body.
    bool ClickOn(CHumanEntity& person)
    {
        CRect body;
        if (!person.GetBodyBox(body))
            return false;
        m_Session.Click((body.x1 + body.x2) / 2.0f, (body.y1 + body.y2) / 2.0f);
        m_fSincePress = 0.0f;
        return true;
    }
    // Aims over the thing's picture until the island sees the mouse on it and on nothing in front of
    // it, then clicks there.
    void ClickOn(CObject& object)
    {
        const CRect box = object.m_pSprite ? object.GetDrawnBox(*object.m_pSprite)
                                           : CRect(object.GetWorldX(), object.GetWorldY(), object.GetWorldX(),
                                                   object.GetWorldY());
        CVector at((box.x1 + box.x2) / 2.0f, (box.y1 + box.y2) / 2.0f);
        for (float y = box.y2 - 4.0f; y > box.y1 && !IsFrontmostUnderMouse(object); y -= 6.0f)
        {
            for (float x = box.x1 + 3.0f; x < box.x2 && !IsFrontmostUnderMouse(object); x += 6.0f)
            {
                at = CVector(x, y);
                m_Session.MoveMouse(at.x, at.y);
                m_Session.Step();
            }
        }
        m_Session.Click(at.x, at.y);
        m_fSincePress = 0.0f;
    }
    bool IsFrontmostUnderMouse(CObject& object)
    {
        if (!object.IsMouseOver())
            return false;
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (person->IsMouseOver())
                return false;
        }
        for (CObject* other : m_pWorld->m_Objects)
        {
            if (other != &object && other->IsMouseOver() && other->GetWorldDepth() >= object.GetWorldDepth())
                return false;
        }
        return true;
    }
    // A point of the screen's island where only the ground lies, searched round the middle: a click
    // there with nobody selected does nothing but say the player is at work.
    bool FindGround()
    {
        const std::optional<CVector> ground = QLMTest::FindGroundNear(
            m_Session, *m_pWorld, CVector(400.0f, 240.0f), CRect(-300.0f, -120.0f, 300.0f, 120.0f));
        if (ground)
            m_Ground = *ground;
        return ground.has_value();
    }
    void ClickTheGround()
    {
        m_Session.Click(m_Ground.x, m_Ground.y);
        m_fSincePress = 0.0f;
    }
    // Nobody selected, with a right click on the ground.
    void Deselect()
    {
        m_Session.MoveMouse(m_Ground.x, m_Ground.y);
        m_Session.Tap(QLMPlatform::KEY_RBUTTON);
        m_fSincePress = 0.0f;
    }

    // Steps one frame, keeping the player's clock and what the view did.
    void Frame()
    {
        m_Session.Step();
        m_fSincePress += m_fFrameSeconds;
        const CVector view(m_pWorld->m_fX, m_pWorld->m_fY);
        if ((view.x != m_View.x || view.y != m_View.y) && m_fSincePress < kRest - m_fFrameSeconds &&
            m_sViewMoved.empty())
        {
            std::ostringstream moved;
            moved << "the view moved by " << view.x - m_View.x << ", " << view.y - m_View.y << " "
                  << m_fSincePress << " s after the player's click";
            m_sViewMoved = moved.str();
        }
        m_View = view;
    }
    void Frames(float seconds)
    {
        const int frames = std::max(1, static_cast<int>(std::lround(seconds / m_fFrameSeconds)));
        for (int frame = 0; frame < frames; ++frame)
            Frame();
    }

    // The tool that turns up for the worker to take.
    std::int32_t m_nTool = TOOLS_BASKET;
    CHumanEntity* m_pDying = nullptr;
    CObject* m_pPlaced = nullptr;
    bool m_bBrought = false;
    std::size_t m_nPeople = 0;
    std::int32_t m_nTask = 0;
    float m_fSincePress = 0.0f;
    CVector m_View{0.0f, 0.0f};
    CVector m_Ground{0.0f, 0.0f};
    std::string m_sViewMoved;
};

class UnaskedThingsOnAPreparedIslandTest : public AttentionOnAPreparedIslandTest,
                                           public ::testing::WithParamInterface<std::tuple<int, int, int>>
{
};

// Ways things are made due ------------------------------------------------------------------------

void NoPreparation(AttentionOnAPreparedIslandTest&) {}
void NothingBrought(AttentionOnAPreparedIslandTest&) {}

// The task window -----------------------------------------------------------------------------------
void TaskToAnnounce(AttentionOnAPreparedIslandTest& t)
{
    t.m_pProfile->SetTask(0);
    t.m_pProfile->SetShowTask(false);
}
bool TaskLoaded(AttentionOnAPreparedIslandTest&)
{
    return GetTaskManager().GetCurrentTask() != nullptr;
}
bool TaskWindowShown(AttentionOnAPreparedIslandTest& t)
{
    return t.IsShown(t.FirstLive<CNewTaskScreen>());
}

// "A new tool!" ------------------------------------------------------------------------------------
void ToolNearTheWorker(AttentionOnAPreparedIslandTest& t)
{
    t.m_pProfile->SetToolOwned(t.m_nTool, false);
    CToolsEntity* tool = t.m_pWorld->GetOrAddTools(t.m_nTool);
    ASSERT_NE(tool, nullptr);
    CVector cell;
    ASSERT_TRUE(t.m_pWorld->m_pNet->FindNearestFreeCell(t.m_pWorker->GetCell() + CVector(7.0f, 3.0f), cell));
    tool->ShowAtCell(cell);
    ASSERT_TRUE(t.StepUntil([tool] { return !tool->IsAppearing() && tool->GetWorldAlpha() == 1.0f; }, 5.0f));
}
void WorkerSentForTheTool(AttentionOnAPreparedIslandTest& t)
{
    CToolsEntity* tool = t.m_pWorld->FindToolsById(t.m_nTool);
    ASSERT_TRUE(tool && !tool->m_bHidden);
    ASSERT_TRUE(t.ClickOn(*t.m_pWorker));
    t.ClickOn(*tool);
    ASSERT_EQ(t.m_pWorker->GetCommands().size(), 1u) << "the worker goes for the tool";
    t.Deselect();
}
bool ToolTaken(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pProfile->HasTool(t.m_nTool);
}
bool ToolWindowShown(AttentionOnAPreparedIslandTest& t)
{
    return t.IsShown(t.FirstLive<CTakeToolsScreen>());
}

// The victory band ---------------------------------------------------------------------------------
void UnderTheWoodStoresTask(AttentionOnAPreparedIslandTest& t)
{
    t.UnderTheTask(1);
}
void WoodStoreBuilt(AttentionOnAPreparedIslandTest& t)
{
    if (!t.m_pPlaced)
        t.m_pPlaced = QLMTest::BuildNearMiddle(*t.m_pWorld, HUT_DEPOT_WOOD);
}
bool StorePlaced(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pPlaced != nullptr;
}
bool BandShown(AttentionOnAPreparedIslandTest& t)
{
    return t.IsShown(t.FirstLive<CVictoryTaskScreen>());
}

// The task's building set down finished by hand wins it; once its band shows, the player presses
// its Okay.
void CloseTheBandOfTheTaskWonByHand(AttentionOnAPreparedIslandTest& t, std::int32_t task,
                                    std::int32_t building)
{
    t.UnderTheTask(task);
    ASSERT_NE(QLMTest::BuildNearMiddle(*t.m_pWorld, building), nullptr);
    QLMTest::CPlayerBot hands(t.m_Session);
    ASSERT_TRUE(hands.WaitUntil([&t] { return BandShown(t); }, 6.0f, "the band"));
    t.Frames(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    t.m_fSincePress = 0.0f;
}

// The new couple -----------------------------------------------------------------------------------
// The food store's task won by hand and its band's Okay pressed: its victory brings a new couple.
void FoodStoresBandClosed(AttentionOnAPreparedIslandTest& t)
{
    t.m_nPeople = t.m_pWorld->m_Humans.size();
    CloseTheBandOfTheTaskWonByHand(t, 2, HUT_DEPOT_EAT);
}
bool CoupleArrived(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pWorld->m_Humans.size() == t.m_nPeople + 2;
}
bool CoupleWindowShown(AttentionOnAPreparedIslandTest& t)
{
    return t.IsShown(t.FirstLive<CNewPairHumanScreen>());
}

// A death -------------------------------------------------------------------------------------------
void SomeoneDies(AttentionOnAPreparedIslandTest& t)
{
    if (t.m_pDying)
        return;
    for (CHumanEntity* person : t.m_pWorld->m_Humans)
    {
        if (person != t.m_pWorker && !person->IsShaman() && person->GetAge() >= 16.0f)
        {
            t.m_pDying = person;
            break;
        }
    }
    if (t.m_pDying)
        t.m_pDying->SetAge(t.m_pDying->GetLifeSpan() + 1.0f);
}
bool Dying(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pDying && t.m_pDying->IsDying();
}
bool DeathNoticeShown(AttentionOnAPreparedIslandTest& t)
{
    return t.IsShown(t.FirstLive<CDeadHumanScreen>());
}

// A lesson that glides the view to its palm -----------------------------------------------------------
void CoconutLessonToCome(AttentionOnAPreparedIslandTest& t)
{
    if (t.m_pWorld->m_PendingHints.empty() && !t.m_pProfile->use_hint)
        t.TakeTheTutorial({HINT_FAST_COCONUT_TREE});
}
bool CoconutLessonPending(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pProfile->use_hint;
}
bool CoconutLessonShown(AttentionOnAPreparedIslandTest& t)
{
    return t.LessonShown(HINT_FAST_COCONUT_TREE);
}

// A refused building's lesson -----------------------------------------------------------------------
void ForbiddenSiteNearTheWorker(AttentionOnAPreparedIslandTest& t)
{
    t.TakeTheTutorial({HINT_FAST_NO_BUILD});
    t.m_pProfile->SetBuildPermission(HUT_DEPOT_EAT_BASIS_1, false);
    const CVector worker = t.m_pWorker->GetCell();
    t.m_pPlaced = QLMTest::BuildNearMiddle(*t.m_pWorld, HUT_DEPOT_EAT_BASIS_1,
                                           [worker](const CVector& cell) {
                                               return std::abs(cell.x - worker.x) < 12.0f &&
                                                      std::abs(cell.y - worker.y) < 8.0f;
                                           });
    ASSERT_NE(t.m_pPlaced, nullptr);
    t.m_Session.Step();
}
void ForbiddenSiteClicked(AttentionOnAPreparedIslandTest& t)
{
    ASSERT_NE(t.m_pPlaced, nullptr);
    ASSERT_TRUE(t.ClickOn(*t.m_pWorker));
    t.ClickOn(*t.m_pPlaced);
    t.Deselect();
}
bool SiteRefused(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pPlaced && t.m_pPlaced->m_pNoBuildMark;
}
bool NoBuildLessonShown(AttentionOnAPreparedIslandTest& t)
{
    return t.LessonShown(HINT_FAST_NO_BUILD);
}

// The shaman's fern's lesson ------------------------------------------------------------------------
void ShamansFernNearTheWorker(AttentionOnAPreparedIslandTest& t)
{
    t.TakeTheTutorial({HINT_FAST_MAGIC_FLOWER});
    const auto fern = std::find_if(t.m_pWorld->m_Grass.begin(), t.m_pWorld->m_Grass.end(),
                                   [](CGrassEntity* grass) { return grass->IsShamanFern(); });
    ASSERT_NE(fern, t.m_pWorld->m_Grass.end());
    // Somewhere in view near the worker where nothing stands in front of it.
    t.m_pPlaced = *fern;
    for (const CVector away :
         {CVector(-6.0f, 3.0f), CVector(6.0f, -3.0f), CVector(-5.0f, -4.0f), CVector(5.0f, 4.0f)})
    {
        CVector cell;
        ASSERT_TRUE(t.m_pWorld->m_pNet->FindNearestFreeCell(t.m_pWorker->GetCell() + away, cell));
        (*fern)->SetCell(cell);
        t.m_Session.Step();
        const CRect box = (*fern)->GetDrawnBox(*(*fern)->m_pSprite);
        bool clear = true;
        for (CObject* other : t.m_pWorld->m_Objects)
        {
            if (other != *fern && other->m_pSprite && other->GetDrawnBox(*other->m_pSprite).Intersect(box))
                clear = false;
        }
        if (clear)
            return;
    }
    FAIL() << "no clear place for the fern";
}
void FernClicked(AttentionOnAPreparedIslandTest& t)
{
    ASSERT_TRUE(t.ClickOn(*t.m_pWorker));
    t.ClickOn(*t.m_pPlaced);
    ASSERT_EQ(t.m_pWorker->GetIdea(), "IdeasQuestion") << "only the shaman takes the fern";
    t.Deselect();
    t.m_bBrought = true;
}
bool Brought(AttentionOnAPreparedIslandTest& t)
{
    return t.m_bBrought;
}
bool FernLessonShown(AttentionOnAPreparedIslandTest& t)
{
    return t.LessonShown(HINT_FAST_MAGIC_FLOWER);
}

// A growing-up lesson --------------------------------------------------------------------------------
void ChildAboutToTurnTen(AttentionOnAPreparedIslandTest& t)
{
    t.TakeTheTutorial({HINT_FAST_KINDER_GROWTH});
    for (CHumanEntity* person : t.m_pWorld->m_Humans)
    {
        if (person != t.m_pWorker && !person->IsShaman())
        {
            t.m_pDying = person;
            person->SetAge(10.0f - 0.0005f);
            return;
        }
    }
}
bool TurnedTen(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pDying && t.m_pDying->GetAge() >= 10.0f;
}
bool GrowthLessonShown(AttentionOnAPreparedIslandTest& t)
{
    return t.LessonShown(HINT_FAST_KINDER_GROWTH);
}

// The swing's lesson ----------------------------------------------------------------------------------
void SwingLessonToCome(AttentionOnAPreparedIslandTest& t)
{
    t.TakeTheTutorial({HINT_FAST_SELECT_SWING});
}
void SwingBuilt(AttentionOnAPreparedIslandTest& t)
{
    if (!t.m_pPlaced)
        t.m_pPlaced = QLMTest::BuildNearMiddle(*t.m_pWorld, SWING);
}
bool SwingStands(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pPlaced && t.m_pPlaced->GetWorldAlpha() == 1.0f;
}
bool SwingLessonShown(AttentionOnAPreparedIslandTest& t)
{
    return t.LessonShown(HINT_FAST_SELECT_SWING);
}

// The lead to the first totem's game after its victory --------------------------------------------------
void FirstTotemsBandClosed(AttentionOnAPreparedIslandTest& t)
{
    t.m_nTask = 4;
    CloseTheBandOfTheTaskWonByHand(t, 4, TOTEM_1);
}
bool TotemTaskWon(AttentionOnAPreparedIslandTest& t)
{
    return t.m_pProfile->GetTask() == t.m_nTask + 1;
}
bool LeadShown(AttentionOnAPreparedIslandTest& t)
{
    return t.FirstLive<CHintScreenTotem>() != nullptr;
}

const SUnasked kUnasked[] = {
    {"TheTaskWindow", TaskToAnnounce, NothingBrought, TaskLoaded, TaskWindowShown},
    {"ANewTool", ToolNearTheWorker, WorkerSentForTheTool, ToolTaken, ToolWindowShown},
    {"TheVictoryBand", UnderTheWoodStoresTask, WoodStoreBuilt, StorePlaced, BandShown},
    {"TheNewCouple", FoodStoresBandClosed, NothingBrought, CoupleArrived, CoupleWindowShown},
    {"ADeath", NoPreparation, SomeoneDies, Dying, DeathNoticeShown},
    {"AGlidingLesson", NoPreparation, CoconutLessonToCome, CoconutLessonPending, CoconutLessonShown},
    {"ARefusedBuildingsLesson", ForbiddenSiteNearTheWorker, ForbiddenSiteClicked, SiteRefused,
     NoBuildLessonShown},
    {"TheShamansFernsLesson", ShamansFernNearTheWorker, FernClicked, Brought, FernLessonShown},
    {"AGrowingUpLesson", ChildAboutToTurnTen, NothingBrought, TurnedTen, GrowthLessonShown},
    {"TheSwingsLesson", SwingLessonToCome, SwingBuilt, SwingStands, SwingLessonShown},
    {"TheLeadToTheTotemsGame", FirstTotemsBandClosed, NothingBrought, TotemTaskWon, LeadShown},
};
const SMoment kMoments[] = {{"OneFrameAfter", 0.0f},
                            {"AFifthOfASecondAfter", 0.2f},
                            {"HalfASecondAfter", 0.5f},
                            {"ASecondAfter", 1.0f}};
const SFrames kFrames[] = {{"At5Fps", 0.2f}, {"At60Fps", 1.0f / 60.0f}};

// Whatever comes without the player asking, it waits while the player is at work: a click on a person
// in the moments after it was due selects that person, the view stays where the player left it until
// the player has rested, and the thing comes after.
TEST_P(UnaskedThingsOnAPreparedIslandTest, AClickRightAfterItWasDueDoesWhatItAimedAtAndItComesAfter)
{
    const SUnasked& thing = kUnasked[std::get<0>(GetParam())];
    const SMoment& moment = kMoments[std::get<1>(GetParam())];
    SetFrameSeconds(kFrames[std::get<2>(GetParam())].seconds);
    ASSERT_NO_FATAL_FAILURE(thing.prepare(*this));
    ASSERT_TRUE(QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *m_pWorker));
    ASSERT_TRUE(FindGround());
    Deselect();
    m_View = CVector(m_pWorld->m_fX, m_pWorld->m_fY);
    m_sViewMoved.clear();

    // The player clicks about the island again and again, at work, until the thing is due.
    bool brought = false;
    for (float waited = 0.0f; !thing.due(*this); waited += m_fFrameSeconds)
    {
        ASSERT_LT(waited, 40.0f) << "the thing never became due";
        if (m_fSincePress >= 0.25f)
        {
            ClickTheGround();
            if (!brought)
            {
                ASSERT_NO_FATAL_FAILURE(thing.bring(*this));
                brought = true;
            }
            continue;
        }
        Frame();
    }
    ASSERT_TRUE(m_sViewMoved.empty()) << m_sViewMoved << " before the thing was due";
    if (moment.seconds > 0.0f)
        Frames(moment.seconds);
    else
        Frame();
    ASSERT_TRUE(m_sViewMoved.empty()) << m_sViewMoved;
    CHumanEntity* aim = Bystander();
    ASSERT_NE(aim, nullptr) << "nobody else in view to click";
    ASSERT_TRUE(ClickOn(*aim));
    EXPECT_TRUE(aim->IsSelected()) << "the click on " << aim->GetName() << " selects them";
    EXPECT_FALSE(thing.came(*this)) << "it came while the player was at work";

    bool came = false;
    for (float waited = 0.0f; !came && waited < 12.0f; waited += m_fFrameSeconds)
    {
        Frame();
        came = thing.came(*this);
    }
    EXPECT_TRUE(m_sViewMoved.empty()) << m_sViewMoved;
    EXPECT_TRUE(came) << "it comes once the player has rested";
}

INSTANTIATE_TEST_SUITE_P(ThingsSetByHand, UnaskedThingsOnAPreparedIslandTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kUnasked))),
                                            ::testing::Range(0, static_cast<int>(std::size(kMoments))),
                                            ::testing::Range(0, static_cast<int>(std::size(kFrames)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& info)
                         {
                             return std::string(kUnasked[std::get<0>(info.param)].what) +
                                    kMoments[std::get<1>(info.param)].what +
                                    kFrames[std::get<2>(info.param)].what;
                         });

// What comes unasked comes one thing at a time: "A new tool!" never stands with a lesson in sight,
// neither the basket's own lesson, which goes as the basket is taken, nor one on a button that stays
// until the player presses it, which hides while the window shows.
TEST_F(AttentionOnAPreparedIslandTest, ANewToolsWindowAndALessonAreNeverInSightTogether_ToolTurnedUpByHand)
{
    struct SCase
    {
        const char* what;
        std::int32_t lesson;
    };
    for (const SCase c : {SCase{"the basket's lesson", HINT_FAST_BASKET},
                          SCase{"the Map button's lesson", HINT_FAST_BTTN_MAP}})
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ToolNearTheWorker(*this));
        ASSERT_TRUE(QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *m_pWorker));
        ASSERT_TRUE(FindGround());
        TakeTheTutorial({c.lesson});
        ASSERT_TRUE(StepUntil([&] { return LessonShown(c.lesson); }, 5.0f)) << "the lesson in sight";
        ASSERT_NO_FATAL_FAILURE(WorkerSentForTheTool(*this));

        // The player leaves the island alone; the window comes and is answered.
        QLMTest::CPlayerBot hands(m_Session);
        bool window = false, both = false;
        for (float waited = 0.0f; waited < 30.0f && !(window && !ToolWindowShown(*this));
             waited += m_fFrameSeconds)
        {
            Frame();
            const bool windowShown = ToolWindowShown(*this);
            both = both || (windowShown && LessonShown(c.lesson));
            window = window || windowShown;
            if (windowShown && FirstLive<CTakeToolsScreen>()->GetWorldAlpha() == 1.0f &&
                hands.FindButtonOnTop("OK"))
            {
                ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
            }
        }
        EXPECT_FALSE(both) << "the lesson and the window in sight at once";
        EXPECT_TRUE(window) << "the tool's window came";
        if (c.lesson == HINT_FAST_BTTN_MAP)
        {
            EXPECT_TRUE(StepUntil([&] { return LessonShown(c.lesson); }, 2.0f)) << "the lesson is back";
            m_pWorld->CloseHint(c.lesson);
        }
        m_Session.Advance(1.0f);
    }
}

// Menu and Esc open the game's menu over a victory band, as they do over the island; the band is
// still there once the menu goes.
TEST_F(AttentionOnAPreparedIslandTest, MenuAndEscOpenTheMenuOverAVictoryBand_TaskWonByHand)
{
    ASSERT_NO_FATAL_FAILURE(UnderTheTask(1));
    ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_WOOD), nullptr);
    QLMTest::CPlayerBot hands(m_Session);
    const auto top = [this]
    {
        const auto& stack = m_Session.Engine().m_pEntityManager->GetScreenStack();
        return stack.empty() ? nullptr : stack.back();
    };
    struct SWay
    {
        const char* what;
        bool escape;
    };
    for (const SWay way : {SWay{"the Menu button", false}, SWay{"Esc", true}})
    {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(hands.WaitUntil(
            [&] { return dynamic_cast<CVictoryTaskScreen*>(top()) && top()->GetWorldAlpha() == 1.0f; }, 6.0f,
            "the band"));
        hands.Wait(1.0f);
        if (way.escape)
            hands.Key(QLMPlatform::KEY_ESCAPE);
        else
            hands.Click(75.0f, 586.0f);
        EXPECT_TRUE(hands.WaitUntil([&] { return dynamic_cast<CPlayMenuScreen*>(top()) != nullptr; }, 1.0f,
                                    "the game's menu"))
            << hands.Journal();
        ASSERT_TRUE(
            hands.WaitUntil([&hands] { return hands.FindButtonOnTop("1") != nullptr; }, 2.0f, "Continue"));
        ASSERT_TRUE(hands.ClickButton("1")) << hands.Journal();
    }
    ASSERT_TRUE(hands.WaitUntil([&] { return dynamic_cast<CVictoryTaskScreen*>(top()) != nullptr; }, 2.0f,
                                "the band again"));
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    EXPECT_TRUE(
        hands.WaitUntil([this] { return m_pProfile->GetTask() == 2; }, 3.0f, "the campaign moves on"));
}

// The view's glide to a tool a task turned up stops at the player's press, and the click it began
// sends the selected person for the tool.
TEST_F(AttentionOnAPreparedIslandTest,
       AClickDuringTheGlideToATurnedUpToolStopsItAndOrdersThePerson_TaskSetByHand)
{
    m_pProfile->SetToolOwned(TOOLS_PICK, false);
    m_pProfile->SetTask(5);
    m_pProfile->SetShowTask(false);
    ASSERT_TRUE(QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *m_pWorker));
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_TRUE(hands.WaitUntil(
        [this] { return TaskWindowShown(*this) && FirstLive<CNewTaskScreen>()->GetWorldAlpha() == 1.0f; },
        3.0f * CTerrainScreen::kTaskTimerSeconds, "the huts' task window"));
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    CToolsEntity* pick = m_pWorld->FindToolsById(TOOLS_PICK);
    ASSERT_TRUE(pick && !pick->m_bHidden) << "the pick turned up";
    // The player rests until the view sets off for the pick.
    const CVector from(m_pWorld->m_fX, m_pWorld->m_fY);
    ASSERT_TRUE(hands.WaitUntil([&] { return m_pWorld->m_fX != from.x || m_pWorld->m_fY != from.y; }, 5.0f,
                                "the glide to the pick"));
    // Once the pick is in sight and may be taken, while the view still glides, the player aims at it
    // and clicks.
    CVector at, view(m_pWorld->m_fX, m_pWorld->m_fY);
    bool gliding = true;
    int probe = 0;
    ASSERT_TRUE(hands.WaitUntil(
        [&]
        {
            const CVector now(m_pWorld->m_fX, m_pWorld->m_fY);
            gliding = now.x != view.x || now.y != view.y;
            view = now;
            if (pick->IsMouseOver() && pick->GetWorldAlpha() == 1.0f)
                return true;
            const CVector tool(pick->GetWorldX(), pick->GetWorldY());
            at = tool +
                 CVector(static_cast<float>(probe % 5 - 2) * 6.0f, -static_cast<float>(probe / 5 % 6) * 6.0f);
            ++probe;
            if (tool.x > 60.0f && tool.x < 740.0f && tool.y > 60.0f && tool.y < 440.0f)
                m_Session.MoveMouse(at.x, at.y);
            return false;
        },
        5.0f, "the pick in sight"));
    ASSERT_TRUE(gliding) << "the glide was over before the pick came in sight";
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    const CVector pressedAt(m_pWorld->m_fX, m_pWorld->m_fY);
    m_Session.Release(KEY_LBUTTON);
    m_Session.Step();
    const auto& commands = m_pWorker->GetCommands();
    EXPECT_TRUE(!commands.empty() && commands.front()->humanState == CURTSEY_TOOLS &&
                commands.front()->GetTargetPoint() == pick->m_Cell)
        << "the click at (" << at.x << ", " << at.y << ") sends the worker for the pick";
    m_Session.Advance(1.0f);
    EXPECT_EQ(CVector(m_pWorld->m_fX, m_pWorld->m_fY), pressedAt)
        << "the view stays where the press stopped it";
}

} // namespace

// The fern's lesson waits while the player acts; the shaman sent to the fern ate it meanwhile and it
// grew again elsewhere. The lesson pointed at the bare ground where it had stood; now it waits for
// the next order to a fern.
TEST_F(AttentionOnAPreparedIslandTest, TheFernsLessonAboutAFernEatenWhileThePlayerActedWaits_FernSetByHand)
{
    ASSERT_TRUE(FindGround());
    TakeTheTutorial({HINT_FAST_MAGIC_FLOWER});
    CHumanEntity* shaman = m_pWorld->FindShaman();
    ASSERT_NE(shaman, nullptr);
    const auto found = std::find_if(m_pWorld->m_Grass.begin(), m_pWorld->m_Grass.end(),
                                    [](CGrassEntity* grass) { return grass->IsShamanFern(); });
    ASSERT_NE(found, m_pWorld->m_Grass.end());
    CGrassEntity* fern = *found;
    CVector cell;
    ASSERT_TRUE(m_pWorld->m_pNet->FindNearestFreeCell(shaman->GetCell() + CVector(2.0f, 1.0f), cell));
    fern->SetCell(cell);
    ASSERT_TRUE(QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *shaman));
    ClickOn(*fern);
    ASSERT_TRUE(shaman->HasCommand(EAT_LONGEVITY_GRASS)) << "the shaman goes to eat the fern";
    Deselect();
    // The player keeps clicking about while the shaman eats.
    const auto eaten = [this, &cell]
    {
        const CGrassEntity* there = m_pWorld->FindGrassAtCell(cell);
        return !there || !there->IsShamanFern();
    };
    for (float waited = 0.0f; waited < 30.0f && !eaten(); waited += 0.5f)
    {
        ClickTheGround();
        m_Session.Advance(0.5f);
    }
    ASSERT_TRUE(eaten()) << "the shaman ate the fern";
    m_Session.Advance(CPlayerAttention::kQuietSeconds + 3.0f);
    EXPECT_FALSE(LessonShown(HINT_FAST_MAGIC_FLOWER)) << "no lesson about a fern that is not there";
    EXPECT_TRUE(m_pWorld->IsHintPending(HINT_FAST_MAGIC_FLOWER)) << "the lesson waits for the next fern";
}

// A growing-up lesson waits while the player acts; the child went into a hut meanwhile. The lesson
// came hidden inside with the child, yet open; now it waits for the next child to grow.
TEST_F(AttentionOnAPreparedIslandTest, AGrowingUpLessonAboutAChildGoneInsideWaits_ChildSetByHand)
{
    ASSERT_TRUE(FindGround());
    ChildAboutToTurnTen(*this);
    ASSERT_NE(m_pDying, nullptr);
    // The player keeps clicking about as the child turns ten and goes inside.
    for (float waited = 0.0f; waited < 5.0f && !TurnedTen(*this); waited += 0.5f)
    {
        ClickTheGround();
        m_Session.Advance(0.5f);
    }
    ASSERT_TRUE(TurnedTen(*this));
    m_pDying->Hide();
    ClickTheGround();
    m_Session.Advance(CPlayerAttention::kQuietSeconds + 3.0f);
    const std::vector<CHintGlobalScreen*> open = m_Session.Live<CHintGlobalScreen>();
    EXPECT_TRUE(std::none_of(open.begin(), open.end(),
                             [](const CHintGlobalScreen* hint)
                             { return hint->m_nHintId == HINT_FAST_KINDER_GROWTH; }))
        << "no lesson, not even one hidden with the child, about a child nobody sees";
    EXPECT_TRUE(m_pWorld->IsHintPending(HINT_FAST_KINDER_GROWTH)) << "the lesson waits for the next child";
}
