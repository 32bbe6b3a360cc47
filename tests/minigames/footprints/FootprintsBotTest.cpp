#include "minigames/footprints/AnimalsScreen.h"
#include "minigames/footprints/BttnFoot.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace QLMFramework;

// The footprints sorted by a bot with the mouse, as a bubble sort: it clicks a tile standing left
// of a smaller one, then that neighbour, so the two swap.
class FootprintsBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    static CBttnFoot* TileOnSlot(CAnimalsScreen& game, int slot)
    {
        for (CBttnFoot* tile : game.GetTiles())
        {
            if (tile->m_nSlot == slot)
                return tile;
        }
        return nullptr;
    }
    // The swaps it made; stops once every tile stands on its slot.
    int Sort(CAnimalsScreen& game)
    {
        int swaps = 0;
        for (bool swapped = true; swapped && swaps < 30;)
        {
            swapped = false;
            for (int slot = 0; slot + 1 < CBttnFoot::kSlotCount; ++slot)
            {
                CBttnFoot* left = TileOnSlot(game, slot);
                CBttnFoot* right = TileOnSlot(game, slot + 1);
                if (!left || !right || left->m_nCorrectSlot < right->m_nCorrectSlot)
                    continue;
                m_Bot.Note("swaps the tiles on slots " + std::to_string(slot) + " and " +
                           std::to_string(slot + 1));
                m_Bot.Click(left->GetWorldX(), left->GetWorldY());
                m_Bot.Click(right->GetWorldX(), right->GetWorldY());
                m_Bot.WaitUntil([&] { return !left->IsMoving() && !right->IsMoving(); }, 2.0f, "the swap");
                swapped = true;
                ++swaps;
            }
        }
        return swaps;
    }
    void SortAndExpectEveryTileOnItsSlot(CAnimalsScreen& game)
    {
        const int swaps = Sort(game);
        EXPECT_TRUE(std::all_of(game.GetTiles().begin(), game.GetTiles().end(),
                                [](const CBttnFoot* tile) { return tile->IsOnCorrectSlot(); }))
            << "after " << swaps << " swaps";
    }
};

// From the island, opened there by hand as the stable's first work opens it: the rules read, the
// six footprints sorted by swapping neighbours, the win read, and the island back with the 50
// experience in the profile.
TEST_F(FootprintsBotTest, ABotSortsTheFootprintsFromTheIslandOpenedByHandAndEarnsItsExperience)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const int experience = Profile().GetExperience();
    CAnimalsScreen* game = EnterFromTheIslandByHand<CAnimalsScreen>(MAGIC_PLACE_ANIMALS);
    ASSERT_NE(game, nullptr);
    SortAndExpectEveryTileOnItsSlot(*game);
    ASSERT_TRUE(TakeTheResultBackToTheIsland(6.0f));
    EXPECT_EQ(Profile().GetExperience(), experience + 50);
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, the footprints sorted, the win read, and the list back, the game having paid nothing.
TEST_F(FootprintsBotTest, APlayerWhoWonTheCampaignSortsTheFootprintsFromTheGamesListAndComesBackToIt)
{
    const int experience = Profile().GetExperience();
    CAnimalsScreen* game = EnterFromTheGamesList<CAnimalsScreen>("ButtonMiniGameAnimals");
    ASSERT_NE(game, nullptr);
    SortAndExpectEveryTileOnItsSlot(*game);
    ASSERT_TRUE(TakeTheResultBackToTheGamesList(6.0f));
    EXPECT_EQ(Profile().GetExperience(), experience);
}

} // namespace
