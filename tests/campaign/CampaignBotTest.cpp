#include "CampaignBot.h"

#include "campaign/TaskManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "support/MenuGame.h"
#include "support/PlayerBot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::CCampaignBot;

constexpr std::int32_t kEveryGame[] = {MAGIC_PLACE_REPLACE, MAGIC_PLACE_PUZZLE,  MAGIC_PLACE_GOMOKU,
                                       MAGIC_PLACE_SPROUT,  MAGIC_PLACE_ANIMALS, MAGIC_PLACE_TAILS,
                                       MAGIC_PLACE_COMPARE, MAGIC_PLACE_BRICK};
// The longest any task may take, in game seconds; the slowest of the bot's runs takes about 1,800.
constexpr float kTaskBound = 3000.0f;
// The frame time of a slow machine, the largest the core hands the game, and of a player's machine
// at vertical sync.
constexpr float kSlowFrameSeconds = 0.2f;
constexpr float kSyncedFrameSeconds = 1.0f / 60.0f;

// The whole campaign, from the main menu's Play to the credits, played by a bot that only moves
// the mouse, clicks, drags and presses keys. Each run leaves for the menu at a moment drawn from
// its seed and continues the saved game from there. BOTSEED picks another seed, BOTFPS another
// frame rate, BOTSAVEAT another moment to leave (game seconds), and BOTTASKS stops the run once that
// many tasks are won. BOTSAVES names a folder the players file and the saved games are copied to at
// the end, as seeds of the fuzz corpora.
class CampaignBotTest : public QLMTest::CMenuGameTest
{
protected:
    void Play(bool tutorial, unsigned defaultSeed, float defaultFrameSeconds)
    {
        const char* fps = std::getenv("BOTFPS");
        const float frameSeconds = fps ? 1.0f / std::strtof(fps, nullptr) : defaultFrameSeconds;
        const char* chosen = std::getenv("BOTSEED");
        const unsigned seed = chosen ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10)) : defaultSeed;
        CCampaignBot::SOptions options;
        const char* tasks = std::getenv("BOTTASKS");
        options.nTasks = tasks ? std::atoi(tasks) : -1;
        options.bTutorial = tutorial;
        options.fTaskLimit = kTaskBound;
        const char* saveAt = std::getenv("BOTSAVEAT");
        options.fSaveAt = saveAt ? std::strtof(saveAt, nullptr) : 300.0f + static_cast<float>(seed % 7000u);
        std::printf("seed %u, frames of %.4f s: leaves and continues the saved game at %.0f game seconds\n",
                    seed, static_cast<double>(frameSeconds), static_cast<double>(options.fSaveAt));
        // The game's random draws repeat from run to run.
        m_Session.Core().Random_Seed(static_cast<int>(seed));
        std::srand(seed);
        m_Session.SetDt(frameSeconds);

        QLMTest::CPlayerBot hands(m_Session);
        CCampaignBot bot(hands, options);
        const bool won = bot.PlayCampaign();
        float total = 0.0f;
        for (const CCampaignBot::STaskTime& time : bot.Times())
        {
            std::printf("task %2d %-34s won in %7.1f game seconds\n", time.nIndex,
                        GetTaskManager().GetTaskPaths()[static_cast<std::size_t>(time.nIndex)].c_str(),
                        static_cast<double>(time.fSeconds));
            total += time.fSeconds;
        }
        std::printf("campaign won in %.1f game seconds\n", static_cast<double>(total));
        // Every lesson the tutorial showed stood clear of what it is about, where the game put it.
        std::string lessons;
        for (const std::string& fault : bot.LessonFaults())
            lessons += fault + "\n";
        EXPECT_TRUE(lessons.empty()) << lessons;
        ASSERT_TRUE(won) << bot.Failure();
        if (const char* saves = std::getenv("BOTSAVES"))
        {
            for (const auto& file : std::filesystem::directory_iterator(GetGameDataManager().m_sUserFolder))
                if (file.path().extension() == ".xml")
                    std::filesystem::copy_file(file.path(),
                                               std::filesystem::path(saves) / file.path().filename(),
                                               std::filesystem::copy_options::overwrite_existing);
        }
        if (options.nTasks >= 0)
            return;
        // Every builder went on once its site was finished.
        EXPECT_EQ(bot.IdleBuilders(), std::vector<std::string>{});
        // Every picture of the run was whole: no texture freed or missing, no name that gave nothing.
        std::string faults;
        for (const std::string& fault : m_Session.TakeResourceFaults())
            faults += fault + "\n";
        EXPECT_TRUE(faults.empty()) << faults;

        SPlayerProfile& profile = Profile();
        EXPECT_TRUE(profile.win);
        EXPECT_FALSE(profile.HasSave()) << "a won campaign leaves no game to continue";
        EXPECT_EQ(bot.Times().size(), GetTaskManager().GetTaskPaths().size());
        for (const auto& [kind, allowed] : profile.GetBuildPermissions())
            EXPECT_TRUE(allowed) << GetGameDataManager().GetObjectKindName(kind) << " was never opened";
        for (const std::int32_t game : kEveryGame)
        {
            const SLevelProgress* progress = profile.GetLevelProgress(game);
            ASSERT_NE(progress, nullptr);
            EXPECT_TRUE(progress->open) << "game " << game << " was never reached";
        }
    }
};

TEST_F(CampaignBotTest, APlayerWinsTheCampaignWithHintsDeclined)
{
    Play(false, 20261216u, kSlowFrameSeconds);
}

// Every lesson of the tutorial is done as its window asks, so none of them can hold a player.
TEST_F(CampaignBotTest, APlayerWinsTheCampaignTakingTheTutorial)
{
    Play(true, 1217u, kSlowFrameSeconds);
}

// Twelve times the frames of the runs above: the sanitised build leaves these two to the optimised one.
TEST_F(CampaignBotTest, APlayerWinsTheCampaignWithHintsDeclinedAt60Fps)
{
    Play(false, 20261216u, kSyncedFrameSeconds);
}

TEST_F(CampaignBotTest, APlayerWinsTheCampaignTakingTheTutorialAt60Fps)
{
    Play(true, 1217u, kSyncedFrameSeconds);
}

} // namespace
