#include "minigames/sprout/PieceEntity.h"
#include "minigames/sprout/SproutScreen.h"
#include "minigames/sprout/StartSproutScreen.h"

#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/sprout/SproutWay.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The sprout played by a bot with the mouse: it finds a way from the seed to the flower through the
// pieces, and clicks each piece of the way, from the seed on, until it lies as the way needs it,
// ahead of the growing sprout.
class SproutBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    // Plays the level on top until its result shows: the score it showed, or -1 when it was lost or
    // never ended.
    int PlayLevel()
    {
        CMiniGame_1_Screen* game = m_Bot.AwaitTop<CMiniGame_1_Screen>(3.0f, "a sprout level");
        if (!game)
            return -1;
        const std::vector<QLMTest::SSproutStep> way = QLMTest::CSproutWayFinder(*game).Find();
        m_Bot.Note("found a way of " + std::to_string(way.size()) + " pieces");
        // The first click only starts the sprout, wherever it falls.
        m_Bot.Click(100.0f, 450.0f);
        for (const QLMTest::SSproutStep& step : way)
        {
            CPieceEntity* piece =
                game->GetPieceAt(static_cast<float>(step.column), static_cast<float>(step.row));
            for (int turn = 0; turn < 4 && piece->GetType() != step.type; ++turn)
            {
                m_Bot.Note("turns the piece at " + std::to_string(step.column) + "," +
                           std::to_string(step.row));
                m_Bot.Click(piece->GetWorldX(), piece->GetWorldY());
                m_Bot.WaitUntil([piece] { return !piece->IsTurning(); }, 1.0f, "the turn");
            }
        }
        if (!m_Bot.AwaitTop<CWinMiniGameScreen>(60.0f, "the flower") || game->IsLost())
            return -1;
        const int score = static_cast<int>(game->GetScore());
        m_Bot.ClickButton("OK");
        return score;
    }
    // From the meadow, the levels up to the count played in turn, each from the meadow's Play once
    // its flower is chosen: the sum of their scores.
    void GrowLevels(int count, int& scores)
    {
        scores = 0;
        for (int level = 0; level < count; ++level)
        {
            SCOPED_TRACE(level + 1);
            CStartSproutScreen* meadow = m_Bot.AwaitTop<CStartSproutScreen>(5.0f, "the meadow");
            ASSERT_NE(meadow, nullptr);
            ASSERT_TRUE(m_Bot.WaitUntil([meadow, level] { return meadow->GetSelectedLevel() == level; }, 3.0f,
                                        "the next flower chosen"));
            m_Bot.Wait(1.5f);
            ASSERT_TRUE(m_Bot.ClickButton("Play"));
            const int score = PlayLevel();
            ASSERT_GE(score, 0) << "won";
            scores += score;
        }
        ASSERT_NE(m_Bot.AwaitTop<CStartSproutScreen>(5.0f, "the meadow"), nullptr);
    }
};

// From the island, opened there by hand as the second totem opens it: the rules read, levels 1 and
// 2 played from the meadow's Play, and the island back through Exit with both scores as experience
// in the profile and level 3 open.
TEST_F(SproutBotTest, ABotGrowsLevelsOneAndTwoFromTheIslandOpenedByHandAndEarnsTheirScores)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const int experience = Profile().GetExperience();
    CStartSproutScreen* meadow = EnterFromTheIslandByHand<CStartSproutScreen>(MAGIC_PLACE_SPROUT);
    ASSERT_NE(meadow, nullptr);
    int scores = 0;
    ASSERT_NO_FATAL_FAILURE(GrowLevels(2, scores));
    EXPECT_GT(scores, 0) << "a campaign counts the score";
    ASSERT_TRUE(m_Bot.ClickButton("Back"));
    ASSERT_TRUE(BackOnTheIsland(15.0f));
    EXPECT_EQ(Profile().GetExperience(), experience + scores);
    EXPECT_EQ(Profile().GetLevelProgress(MAGIC_PLACE_SPROUT)->level_cur, 2);
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, level 1 played from the meadow's Play, and the list back through the meadow's Back
// with level 2 open, the game having counted no score and paid nothing.
TEST_F(SproutBotTest, APlayerWhoWonTheCampaignGrowsLevelOneFromTheGamesListAndComesBackToIt)
{
    const int experience = Profile().GetExperience();
    ASSERT_NE(EnterFromTheGamesList<CStartSproutScreen>("ButtonMiniGameSprout"), nullptr);
    int scores = 0;
    ASSERT_NO_FATAL_FAILURE(GrowLevels(1, scores));
    EXPECT_EQ(scores, 0) << "no score to earn without a campaign";
    ASSERT_TRUE(m_Bot.ClickButton("Back"));
    ASSERT_TRUE(BackOnTheGamesList(5.0f));
    EXPECT_EQ(Profile().GetExperience(), experience);
    EXPECT_EQ(Profile().GetLevelProgress(MAGIC_PLACE_SPROUT)->level_cur, 1);
}

} // namespace
