#include "minigames/bricks/BrickEntity.h"
#include "minigames/bricks/BricksField.h"
#include "minigames/bricks/BricksScreen.h"
#include "minigames/bricks/StartBrickScreen.h"

#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "support/MiniGameBot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr int kMostTurns = 200;

bool IsTakeable(const CBrickEntity* brick)
{
    return brick->IsFree() && !brick->IsRemoved() && !brick->IsSelected() && !brick->IsTurning();
}

// The bricks played by a bot with the mouse: a free bonus brick alone, else two free bricks of one
// picture, the highest first, until the field is clear.
class BricksBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    // The bricks of the next turn: one bonus brick or a pair; empty when there is none.
    static std::vector<CBrickEntity*> ChooseTurn(const CBricksField& field)
    {
        const std::vector<CBrickEntity*>& bricks = field.GetBricks();
        for (CBrickEntity* brick : bricks)
        {
            if (IsTakeable(brick) && !brick->GetContent().empty())
                return {brick};
        }
        std::vector<CBrickEntity*> best;
        for (std::size_t a = 0; a < bricks.size(); ++a)
        {
            for (std::size_t b = a + 1; b < bricks.size(); ++b)
            {
                CBrickEntity* first = bricks[a];
                CBrickEntity* second = bricks[b];
                if (!IsTakeable(first) || !IsTakeable(second) || first->GetKind() != second->GetKind() ||
                    !first->GetContent().empty() || !second->GetContent().empty())
                    continue;
                if (best.empty() ||
                    first->m_fDepth + second->m_fDepth > best[0]->m_fDepth + best[1]->m_fDepth)
                    best = {first, second};
            }
        }
        return best;
    }
    // Plays until the field is clear or stuck: the turns it took.
    int Play(CBricksField& field)
    {
        int turns = 0;
        while (!field.IsComplete() && field.IsPlaying() && turns < kMostTurns)
        {
            const std::vector<CBrickEntity*> turn = ChooseTurn(field);
            if (turn.empty())
            {
                m_Bot.Frames();
                continue;
            }
            ++turns;
            for (CBrickEntity* brick : turn)
            {
                m_Bot.Note("turns over a brick of kind " + std::to_string(brick->GetKind()));
                const CRect& rect = brick->m_Rect;
                m_Bot.Click((rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
            }
            m_Bot.WaitUntil([&] { return field.GetFirst() == nullptr && field.GetSecond() == nullptr; }, 3.0f,
                            "the pair to go");
        }
        return turns;
    }
    // From the map, the chosen level played from its Play until its result shows: its field.
    void ClearTheLevel(CBricksField*& field)
    {
        ASSERT_TRUE(m_Bot.ClickButton("Play"));
        auto* game = m_Bot.AwaitTop<CBricksScreen>(5.0f, "the level");
        ASSERT_NE(game, nullptr);
        field = game->GetField();
        ASSERT_NE(field, nullptr);
        CBricksField* playing = field;
        ASSERT_TRUE(m_Bot.WaitUntil([playing] { return playing->HasMove(); }, 3.0f, "the bricks"));
        const int turns = Play(*field);
        ASSERT_TRUE(field->IsComplete()) << "after " << turns << " turns";
        ASSERT_NE(m_Bot.AwaitTop<CWinMiniGameScreen>(8.0f, "the result"), nullptr);
    }
};

// From the island, opened there by hand as the third totem opens it: the rules read, level 1 played
// from the map's Play, what the level paid in the stock with the result, and the island back
// through Exit keeping all of it.
TEST_F(BricksBotTest, ABotClearsLevelOneFromTheIslandOpenedByHandAndItsGoodsAreStored)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const SCargo before = Profile().m_Cargo;
    ASSERT_NE(EnterFromTheIslandByHand<CStartBrickScreen>(MAGIC_PLACE_BRICK), nullptr);
    CBricksField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(ClearTheLevel(field));
    const SCargo paid = field->GetStock();
    EXPECT_GT(paid.GetWood() + paid.GetStones() + paid.GetSkins(), 0) << "the level pays goods";
    EXPECT_EQ(Profile().m_Cargo.GetWood(), before.GetWood() + paid.GetWood());
    EXPECT_EQ(Profile().m_Cargo.GetStones(), before.GetStones() + paid.GetStones());
    EXPECT_EQ(Profile().m_Cargo.GetSkins(), before.GetSkins() + paid.GetSkins());
    EXPECT_EQ(Profile().GetLevelProgress(MAGIC_PLACE_BRICK)->level_cur, 1);
    ASSERT_TRUE(m_Bot.ClickButton("OK"));
    ASSERT_NE(m_Bot.AwaitTop<CStartBrickScreen>(8.0f, "the map"), nullptr);
    ASSERT_TRUE(m_Bot.ClickButton("Back"));
    ASSERT_TRUE(BackOnTheIsland(15.0f));
    // The island, loaded again, keeps all of it, though it passes what the stores have room for.
    const SCargo& room = World()->m_StorageCapacity;
    EXPECT_GT(before.GetWood() + paid.GetWood(), room.GetWood()) << "the stock passes the room";
    EXPECT_EQ(Profile().m_Cargo.GetWood(), before.GetWood() + paid.GetWood());
    EXPECT_EQ(Profile().m_Cargo.GetStones(), before.GetStones() + paid.GetStones());
    EXPECT_EQ(Profile().m_Cargo.GetSkins(), before.GetSkins() + paid.GetSkins());
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, level 1 played from the map's Play, and the list back through the map's Back with
// level 2 open, the game having paid nothing.
TEST_F(BricksBotTest, APlayerWhoWonTheCampaignClearsLevelOneFromTheGamesListAndComesBackToIt)
{
    const SCargo before = Profile().m_Cargo;
    ASSERT_NE(EnterFromTheGamesList<CStartBrickScreen>("ButtonMiniGameBrick"), nullptr);
    CBricksField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(ClearTheLevel(field));
    EXPECT_EQ(Profile().GetLevelProgress(MAGIC_PLACE_BRICK)->level_cur, 1);
    ASSERT_TRUE(m_Bot.ClickButton("OK"));
    ASSERT_NE(m_Bot.AwaitTop<CStartBrickScreen>(8.0f, "the map"), nullptr);
    ASSERT_TRUE(m_Bot.ClickButton("Back"));
    ASSERT_TRUE(BackOnTheGamesList(5.0f));
    EXPECT_EQ(Profile().m_Cargo.GetWood(), before.GetWood());
    EXPECT_EQ(Profile().m_Cargo.GetStones(), before.GetStones());
    EXPECT_EQ(Profile().m_Cargo.GetSkins(), before.GetSkins());
}

} // namespace
