#pragma once

#include "framework/scene/EntityRef.h"
#include "kit/Geometry.h"
#include "kit/TextWatch.h"
#include "support/PlayerBot.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{
class CHintGlobalScreen;
class CHumanEntity;
class CObject;
class CTerrainEntity;
class SPlayerProfile;
} // namespace QLMFramework

namespace QLMTest
{

// Plays the campaign from the main menu to the credits the way a person plays it: it reads the
// island, the task and the people to decide, and acts only with the mouse and the keys. It
// selects people and sends them to palms, stones, water, skins, tools, precious stones and
// building sites, places buildings from the build window, answers every window, and leaves each
// mini-game a task opens by the game's own ways out.
class CCampaignBot
{
public:
    struct SOptions
    {
        // Yes to the tutorial's question; every lesson is passed as it asks.
        bool bTutorial = false;
        // Game seconds into the campaign at which the bot leaves for the menu and continues the
        // saved game; below 0 for never.
        float fSaveAt = -1.0f;
        // Game seconds one task may take before the bot gives up on it.
        float fTaskLimit = 2400.0f;
        // The bot stops once it has won that many tasks; below 0 it plays to the credits.
        int nTasks = -1;
    };
    struct STaskTime
    {
        int nIndex;
        float fSeconds;
    };

    // With the tutorial on, the bot judges every lesson the first frame its window is fully shown
    // (see JudgeLesson), from the frames its hands step.
    CCampaignBot(CPlayerBot& hands, const SOptions& options);
    ~CCampaignBot();
    CCampaignBot(const CCampaignBot&) = delete;
    CCampaignBot& operator=(const CCampaignBot&) = delete;

    // From the main menu's Play to the menu after the credits; false when the bot got stuck,
    // with the reason in Failure().
    bool PlayCampaign();
    const std::vector<STaskTime>& Times() const { return m_Times; }
    // The task, the game time, what the bot was waiting for and its journal.
    std::string Failure() const { return m_sFailure; }
    // Each person seen still building, in status or pose, for a while after the site was finished.
    const std::vector<std::string>& IdleBuilders() const { return m_IdleBuilders; }
    // What the lessons shown so far cover or miss where the game put them, each with the game time.
    const std::vector<std::string>& LessonFaults() const { return m_LessonFaults; }

private:
    enum class EJob
    {
        Build,
        Chop,
        Quarry,
        Skins,
        Bananas,
        Coconuts,
        Fish,
        Decoy,
        Eggs,
        PreciousStone,
        Tool,
        Fire,
        Harvest,
        Meal,
        Bread,
        Fern,
        Heal,
        Longevity,
    };
    struct SJob
    {
        SJob(EJob kind, QLMFramework::CObject* object, const QLMFramework::CVector& cell, int workers,
             std::string what, std::int32_t only = 0);

        EJob kind;
        // Null for water. Frames stepped since the plan may have removed it: Target tells.
        QLMFramework::CObject* object;
        // Ends with the object, so a newcomer in its place in memory is not taken for it.
        std::weak_ptr<const void> life;
        QLMFramework::CVector cell;
        int nWorkers;
        std::string sWhat;
        // Only this person may take the job; 0 for anybody.
        std::int32_t nOnly;
    };
    // What the current task's file asks for.
    struct SGoal
    {
        std::string sType;
        std::vector<std::string> Words;
        int nValue = 0;
        std::map<std::string, float> Amounts;
    };
    struct SAssignment
    {
        SJob job;
        float fSince = 0.0f;
    };

    bool Fail(const std::string& waitingFor);
    // The stock, the people with their commands, the building sites and the precious stones.
    std::string DescribeIsland();
    // The placed objects whose pictures are drawn over the loose thing.
    std::string DrawnOver(QLMFramework::CObject& loose);
    QLMFramework::CTerrainEntity* World();
    QLMFramework::SPlayerProfile& Profile();
    bool IsOnIsland();

    // Front end and windows.
    bool StartNewGame();
    bool ReadStory();
    // Answers the window on top when it is not the island; true when it acted.
    bool AnswerWindow();
    // The hint window fully shown, if any: hint windows stand beside the screens, not on them.
    QLMFramework::CHintGlobalScreen* ShownHint();
    // Does what the tutorial's lesson on the island asks; true when it acted.
    bool FollowLesson();
    // Judges each lesson shown in full in this frame, once for each window.
    void JudgeShownLesson();
    // Sends the nearest grown-up who is not at it yet to the job.
    bool SendNearest(const SJob& job);
    bool LeaveMiniGame();
    // Clicks the button of that name on the screen on top, waiting a few seconds for it to be
    // clickable; when it does not come or is covered, the bot is stuck, failing with what it
    // wanted to click.
    bool ClickOnTop(const std::string& name, const std::string& what);
    bool SaveAndContinue();

    // The island.
    void PlayIsland();
    SGoal ReadGoal();
    std::vector<SJob> PlanJobs();
    void AddGoalJobs(std::vector<SJob>& jobs, const SGoal& goal);
    void AddFoodJobs(std::vector<SJob>& jobs, const std::vector<std::string>& words, int workers);
    // Places a building of the build window's card when the goal needs one more on the island.
    void PlaceWhatTheGoalNeeds(const SGoal& goal);
    // Woodcutters, quarriers and skin carriers for what the stock lacks, so many at each place.
    void AddMaterialJobs(std::vector<SJob>& jobs, float wood, float stones, float skins, int workers);
    // The ill go to the camp for healing grass, and ferns are picked to dry there.
    void AddHealingJobs(std::vector<SJob>& jobs);
    static std::string TargetOf(const SJob& job);
    bool IsIdle(QLMFramework::CHumanEntity& person);
    bool Give(QLMFramework::CHumanEntity& person, const SJob& job);
    // The person has something to do besides wandering.
    bool HasOrder(QLMFramework::CHumanEntity& person);
    // The person carries a load to a store: another order would drop it.
    static bool IsDelivering(const QLMFramework::CHumanEntity& person);
    // The person was sent to that job and is still at it.
    bool IsOn(QLMFramework::CHumanEntity& person, const SJob& job);
    bool PlaceBuilding(std::int32_t kind);
    // Up to count cells near the shaman where the building may stand and be walked round, nearest
    // first.
    std::vector<QLMFramework::CVector> FindBuildingPlaces(std::int32_t prototypeId, std::size_t count);

    // Hands on the island.
    QLMFramework::CVector ToScreen(const QLMFramework::CVector& island);
    bool BringIntoView(const QLMFramework::CVector& island);
    // Whether a click there lands on the island without the view scrolling under it.
    bool IsClickable(const QLMFramework::CVector& screen);
    // Moves the mouse over each candidate until the test holds; true with the mouse resting there.
    bool Aim(const std::vector<QLMFramework::CVector>& candidates, const std::function<bool()>& test);
    bool Select(QLMFramework::CHumanEntity& person);
    bool ClickOn(QLMFramework::CObject& object);
    bool ClickCell(const QLMFramework::CVector& cell);
    bool NobodyUnderMouse();
    // The object is still on the island: frames stepped since it was seen may have removed it.
    bool Exists(const QLMFramework::CObject* object);
    // The job's object while it is still on the island; null for water or once it has gone.
    QLMFramework::CObject* Target(const SJob& job);
    // Notes the people building, in status or pose, where no site is under construction any more.
    void WatchBuilders();

    CPlayerBot& m_Hands;
    SOptions m_Options;
    std::vector<STaskTime> m_Times;
    std::string m_sFailure;
    int m_nTask = -1;
    float m_fTaskStart = 0.0f;
    bool m_bSaved = false;
    // A failure that ends the campaign at once: what the bot needed is not there.
    bool m_bStuck = false;
    // Person id -> what the bot last sent the person to do.
    std::map<std::int32_t, SAssignment> m_Assignments;
    // A person and a target it refused, with the game time of the refusal.
    std::map<std::pair<std::int32_t, std::string>, float> m_Refused;
    float m_fNextPlan = 0.0f;
    // The lesson last acted on, and when the bot may try it again.
    std::int32_t m_nLesson = -1;
    float m_fLessonAgain = 0.0f;
    bool m_bWiggle = false;
    std::vector<SJob> m_LastPlan;
    // Person id -> the game time since which the person builds where nothing is being built.
    std::map<std::int32_t, float> m_BuildingSince;
    // The game time of the last look at the builders.
    float m_fLastWatch = 0.0f;
    std::vector<std::string> m_IdleBuilders;
    // The texts drawn in the frame being stepped while a lesson is open, and the layer of what drew
    // each.
    std::vector<QLMFramework::STextDrawn> m_FrameTexts;
    std::vector<float> m_FrameTextLayers;
    // The lesson windows judged that are still open.
    std::vector<QLMFramework::CEntityRef<QLMFramework::CHintGlobalScreen>> m_Judged;
    std::vector<std::string> m_LessonFaults;
};

} // namespace QLMTest
