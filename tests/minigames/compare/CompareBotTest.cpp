#include "minigames/compare/BttnCompare.h"
#include "minigames/compare/CompareScreen.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace QLMFramework;

// The six things found by a bot with the mouse: the first three on the left picture, the rest on
// the right.
class CompareBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    void FindTheSix(const CCompareScreen& game)
    {
        for (int pair = 1; pair <= 6; ++pair)
        {
            const std::string spot = (pair <= 3 ? "Left_" : "Right_") + std::to_string(pair);
            ASSERT_TRUE(m_Bot.ClickButton(spot));
            EXPECT_EQ(game.CountFound(), pair);
        }
    }
};

// From the island, opened there by hand as the water tower's first work opens it: the rules read,
// the six things clicked, the first three on the left picture and the rest on the right, the win
// read, and the island back with the 50 experience in the profile.
TEST_F(CompareBotTest, ABotFindsTheSixThingsFromTheIslandOpenedByHandAndEarnsItsExperience)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const int experience = Profile().GetExperience();
    CCompareScreen* game = EnterFromTheIslandByHand<CCompareScreen>(MAGIC_PLACE_COMPARE);
    ASSERT_NE(game, nullptr);
    ASSERT_NO_FATAL_FAILURE(FindTheSix(*game));
    ASSERT_TRUE(TakeTheResultBackToTheIsland(5.0f));
    EXPECT_EQ(Profile().GetExperience(), experience + 50);
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, the six things found, the win read, and the list back, the game having paid nothing.
TEST_F(CompareBotTest, APlayerWhoWonTheCampaignFindsTheSixThingsFromTheGamesListAndComesBackToIt)
{
    const int experience = Profile().GetExperience();
    CCompareScreen* game = EnterFromTheGamesList<CCompareScreen>("ButtonMiniGameCompare");
    ASSERT_NE(game, nullptr);
    ASSERT_NO_FATAL_FAILURE(FindTheSix(*game));
    ASSERT_TRUE(TakeTheResultBackToTheGamesList(5.0f));
    EXPECT_EQ(Profile().GetExperience(), experience);
}

} // namespace
