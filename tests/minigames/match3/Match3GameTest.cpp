#include "minigames/match3/ReplaceField.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/DemoBoard.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/match3/StoneEntity.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

GameDataManager& Data()
{
    return GetGameDataManager();
}

using QLMTest::CBoardOwner;
constexpr int kSize = QLMTest::kDemoBoardSize;
constexpr int kMaxMoves = 400;

// A match-three level built as the level reader builds it, on the game's own art, and played
// by a small bot that takes the legal move breaking most of what the level needs gone, in the game
// of a player who has won the campaign.
class Match3GameTest : public QLMTest::CMenuGameTest
{
protected:
    void SetUp() override
    {
        QLMTest::SaveTheProfileOfAPlayerWhoWonTheCampaign(m_Session);
        CMenuGameTest::SetUp();
    }

    // Straight runs of three equal pieces anywhere on the board.
    static int CountRuns(const CReplaceField& field)
    {
        const auto typeAt = [&field](int column, int row)
        {
            CItemEntity* item = field.GetItem(column, row);
            // The walker and the chest have types of their own below 0; a hole matches nothing.
            return item && item->GetType() >= 0 ? item->GetType() : -1000 - column - row * kSize;
        };
        int runs = 0;
        for (int row = 0; row < kSize; ++row)
        {
            for (int column = 0; column < kSize; ++column)
            {
                const int type = typeAt(column, row);
                if (type < 0)
                    continue;
                if (column + 2 < kSize && typeAt(column + 1, row) == type && typeAt(column + 2, row) == type)
                    ++runs;
                if (row + 2 < kSize && typeAt(column, row + 1) == type && typeAt(column, row + 2) == type)
                    ++runs;
            }
        }
        return runs;
    }

    // The cells whose piece the level needs gone: every stone's, and the path cell ahead of the
    // walker.
    static std::vector<SMatch3Pos> Wanted(const CReplaceField& field)
    {
        std::vector<SMatch3Pos> wanted;
        for (int row = 0; row < field.GetRows(); ++row)
        {
            for (int column = 0; column < field.GetColumns(); ++column)
            {
                CItemEntity* item = field.GetItem(column, row);
                if (field.GetStone(column, row) && item)
                    wanted.push_back({column, row});
                const CCellEntity* cell = field.GetCell(column, row);
                if (!item || item->GetType() != CMatch3Field::kWalkerType || !cell)
                    continue;
                const char way = cell->m_cDirection;
                const SMatch3Pos ahead{column + (way == 'R') - (way == 'L'),
                                       row + (way == 'D') - (way == 'U')};
                if (field.GetItem(ahead.m_nColumn, ahead.m_nRow))
                    wanted.push_back(ahead);
            }
        }
        return wanted;
    }
    // The legal swap that breaks most of the wanted pieces, the first of equals.
    static bool ChooseMove(CReplaceField& field, SMatch3Pos& first, SMatch3Pos& second)
    {
        SMatch3GridCopy copy;
        copy.m_nColumns = field.GetColumns();
        copy.m_nRows = field.GetRows();
        copy.m_Slots.resize(static_cast<std::size_t>(copy.m_nColumns * copy.m_nRows));
        for (int column = 0; column < copy.m_nColumns; ++column)
        {
            for (int row = 0; row < copy.m_nRows; ++row)
            {
                CItemEntity* item = field.GetItem(column, row);
                SMatch3GridCopy::SSlot& slot = copy.At(column, row);
                slot.m_bPresent = item && !item->m_bMarked;
                slot.m_nType = item ? item->GetType() : 0;
                slot.m_bSwappable = CReplaceField::IsSwappable(item);
            }
        }
        const std::vector<SMatch3Pos> wanted = Wanted(field);
        // Without a move that breaks a wanted piece, a legal one as near the first as there is
        // stirs the pieces round it.
        const auto distance = [&wanted](const SMatch3Pos& at)
        {
            return wanted.empty() ? 0
                                  : std::abs(at.m_nColumn - wanted[0].m_nColumn) +
                                        std::abs(at.m_nRow - wanted[0].m_nRow);
        };
        int best = 0;
        int nearest = 1 << 20;
        SMatch3Pos nearFirst, nearSecond;
        for (int column = 0; column < copy.m_nColumns; ++column)
        {
            for (int row = 0; row < copy.m_nRows; ++row)
            {
                for (const SMatch3Pos other : {SMatch3Pos{column + 1, row}, SMatch3Pos{column, row + 1}})
                {
                    if (other.m_nColumn >= copy.m_nColumns || other.m_nRow >= copy.m_nRows ||
                        !copy.At(column, row).m_bSwappable ||
                        !copy.At(other.m_nColumn, other.m_nRow).m_bSwappable)
                        continue;
                    std::swap(copy.At(column, row), copy.At(other.m_nColumn, other.m_nRow));
                    int broken = 0;
                    for (const SMatch3Pos& at : wanted)
                        broken += CReplaceField::WouldMatch(copy, at.m_nColumn, at.m_nRow) ? 1 : 0;
                    const bool legal = CReplaceField::WouldMatch(copy, column, row) ||
                                       CReplaceField::WouldMatch(copy, other.m_nColumn, other.m_nRow);
                    std::swap(copy.At(column, row), copy.At(other.m_nColumn, other.m_nRow));
                    if (legal && distance({column, row}) < nearest)
                    {
                        nearest = distance({column, row});
                        nearFirst = {column, row};
                        nearSecond = other;
                    }
                    if (broken > best)
                    {
                        best = broken;
                        first = {column, row};
                        second = other;
                    }
                }
            }
        }
        if (best == 0 && nearFirst.IsSet())
        {
            first = nearFirst;
            second = nearSecond;
        }
        return best > 0 || nearFirst.IsSet() || field.FindMove(first, second);
    }

    void ClickCell(const CReplaceField& field, const SMatch3Pos& at)
    {
        CCellEntity* cell = field.GetCell(at.m_nColumn, at.m_nRow);
        ASSERT_NE(cell, nullptr);
        m_Session.Click(cell->GetWorldX(), cell->GetWorldY());
    }

    // From the main menu's games list, the rules read and the first spot opened with Play, its
    // pointing hints read and clicked away, as they stop the board while they stand: its field.
    void OpenTheFirstSpotAndReadItsHints(CReplaceField*& field)
    {
        ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("MiniGame"));
        ASSERT_TRUE(
            StepUntil([this] { return TopIs<CMiniGameScreen>() && Top()->GetWorldAlpha() == 1.0f; }, 3.0f));
        ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("ButtonMiniGameMatch3"));
        ASSERT_TRUE(StepUntil([this] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 5.0f));
        ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("OK"));
        ASSERT_TRUE(StepUntil([&] { return Top() == Map(); }, 2.0f));
        ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("Play"));
        ASSERT_TRUE(StepUntil([this] { return TopIs<CMatch3Screen>() != nullptr; }, 3.0f));
        field = TopIs<CMatch3Screen>()->GetField();
        ASSERT_NE(field, nullptr);
        // The board's pointing hints read and clicked away, as they stop the board while they stand.
        ASSERT_TRUE(StepUntil([&] { return field->IsPlaying() && field->IsSettled(); }, 20.0f));
        m_Session.Advance(2.0f);
        for (int hints = 0; hints < 5 && TopIs<CHintMiniGameScreen>(); ++hints)
        {
            m_Session.Click(400.0f, 300.0f);
            ASSERT_TRUE(StepUntil([this] { return TopIs<CMatch3Screen>() != nullptr; }, 3.0f));
            m_Session.Advance(0.5f);
        }
        ASSERT_NE(TopIs<CMatch3Screen>(), nullptr);
    }

    // The level map on the screen stack that is not on its way out, or null.
    CStartMiniGameScreen* Map()
    {
        for (CEntity* screen : Manager().GetScreenStack())
        {
            if (auto* found = dynamic_cast<CStartMiniGameScreen*>(screen); found && !found->m_bClosing)
                return found;
        }
        return nullptr;
    }
    // From the map, the chosen spot opened with Play and played until its result shows: its field.
    void PlayTheSpot(CReplaceField*& field)
    {
        ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("Play"));
        ASSERT_TRUE(StepUntil([this] { return TopIs<CMatch3Screen>() != nullptr; }, 3.0f))
            << "Play opens the level";
        field = TopIs<CMatch3Screen>()->GetField();
        ASSERT_NE(field, nullptr);
        int moves = 0;
        while (!TopIs<CWinMiniGameScreen>() && moves < kMaxMoves)
        {
            ASSERT_TRUE(StepUntil(
                [&]
                {
                    return TopIs<CWinMiniGameScreen>() != nullptr ||
                           (field->IsPlaying() && field->IsSettled() && !field->GetSwapA().IsSet());
                },
                20.0f));
            m_Session.Step();
            SMatch3Pos first, second;
            if (TopIs<CWinMiniGameScreen>() || !field->IsSettled() || !field->IsPlaying() ||
                !ChooseMove(*field, first, second))
                continue;
            ClickCell(*field, first);
            ClickCell(*field, second);
            ++moves;
        }
        ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 10.0f))
            << "after " << moves << " moves";
        EXPECT_EQ(Top()->GetName(), "WinScreen");
    }
};

TEST_F(Match3GameTest, ABotPlaysTheBoardUntilTheChestIsOpenAndTheStonesAreBroken)
{
    std::srand(43);
    StartNewGame();
    ASSERT_NE(Data().m_pGameController, nullptr);
    // As the island does when it sends the player into a game.
    Data().m_pGameController->SaveAndCloseTerrainScreen();
    const SCargo before = Profile().m_Cargo;

    auto* owner = new CBoardOwner();
    owner->SetLayer(15.0f);
    Manager().AddEntity(owner);
    Manager().PushScreen(owner);
    CReplaceField* field = QLMTest::BuildDemoBoard(*owner, 200.0f, 100.0f);
    ASSERT_TRUE(field->HasStones());
    ASSERT_TRUE(StepUntil([field] { return field->IsPlaying() && field->IsSettled(); }, 5.0f));
    EXPECT_EQ(CountRuns(*field), 0) << "the board fills without a run";
    EXPECT_NE(dynamic_cast<CLockItem*>(field->GetItem(4, 3)), nullptr) << "the chained piece on its stone";

    int moves = 0;
    std::size_t mostTexts = 0;
    while (owner->m_nCompleted == 0 && moves < kMaxMoves)
    {
        ASSERT_TRUE(StepUntil(
            [&]
            {
                mostTexts = std::max(mostTexts, field->GetBonusTexts().size());
                // A swap is over once it made a run or went back.
                return owner->m_nCompleted != 0 || (field->IsSettled() && !field->GetSwapA().IsSet());
            },
            20.0f))
            << "the board settles after move " << moves;
        if (owner->m_nCompleted != 0)
            break;
        // The frame in which the board found a run must pass before a move is chosen.
        m_Session.Step();
        if (!field->IsSettled())
            continue;
        SMatch3Pos first, second;
        if (!ChooseMove(*field, first, second))
        {
            // The board warns and reshuffles by itself.
            m_Session.Advance(1.0f);
            continue;
        }
        ClickCell(*field, first);
        ClickCell(*field, second);
        ++moves;
    }
    ASSERT_EQ(owner->m_nCompleted, 1)
        << "after " << moves << " moves; stones left " << field->HasStones() << ", chest open "
        << field->IsChestOpen() << ", pieces still in the way " << Wanted(*field).size();
    EXPECT_EQ(owner->m_nFailed, 0);
    EXPECT_FALSE(field->HasStones());
    EXPECT_TRUE(field->IsChestOpen());
    EXPECT_GT(mostTexts, 0u) << "bonus texts rose";

    const SCargo& collected = field->GetCollected();
    EXPECT_EQ(collected.GetWood(), 1) << "the chained stone's wood";
    EXPECT_FLOAT_EQ(collected.GetFish(), 1.0f);
    EXPECT_FLOAT_EQ(collected.GetBananas(), 1.0f) << "the chest's content";
    EXPECT_EQ(Profile().m_Cargo.GetWood(), before.GetWood() + collected.GetWood())
        << "paid with a controller";
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetFish(), before.GetFish() + collected.GetFish());
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetBananas(), before.GetBananas() + collected.GetBananas());
}

// The campaign sends the player to the mountain (the island opens it by hand here): the rules
// once, the first spot played by the bot through the real level file, the stock paid as the result
// window opens, and back on the map the tiger walks on to the second spot.
TEST_F(Match3GameTest, FromTheIslandOpenedByHandALevelIsPlayedPaidAndTheTigerWalksOn)
{
    std::srand(44);
    StartNewGame();
    ASSERT_NE(Data().m_pGameController, nullptr);
    Data().m_pGameController->OpenMiniGame(MAGIC_PLACE_REPLACE);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 5.0f))
        << "the rules";
    m_Session.Click(400.0f, 440.0f);
    ASSERT_TRUE(StepUntil([&] { return Top() == Map(); }, 2.0f));
    EXPECT_EQ(Map()->GetCurrentLevel(), 0);

    const SCargo before = Profile().m_Cargo;
    CReplaceField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayTheSpot(field));
    EXPECT_EQ(field->m_nLevel, 0);
    const SCargo& collected = field->GetCollected();
    EXPECT_GT(collected.GetWood() + collected.GetStones() + collected.GetSkins() +
                  static_cast<int>(collected.GetBananas() + collected.GetCoco() + collected.GetFish()),
              0);
    EXPECT_EQ(Profile().m_Cargo.GetWood(), before.GetWood() + collected.GetWood()) << "paid in a campaign";
    EXPECT_EQ(Profile().m_Cargo.GetStones(), before.GetStones() + collected.GetStones());
    EXPECT_EQ(Profile().GetLevelProgress(MAGIC_PLACE_REPLACE)->level_cur, 1) << "the next spot opens";

    m_Session.Advance(0.6f);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    ASSERT_TRUE(StepUntil([&] { return Map() != nullptr && Top() == Map(); }, 5.0f)) << "back on the map";
    CStartMiniGameScreen* back = Map();
    EXPECT_EQ(back->GetCurrentLevel(), 1);
    ASSERT_TRUE(StepUntil(
        [back] { return back->GetTigerWalk() != nullptr && !back->GetTigerWalk()->m_bPaused; }, 3.0f))
        << "the tiger sets off after a moment";
    const CMiniGameMapIcon* spot = back->GetIcons().at(1);
    ASSERT_TRUE(StepUntil([back] { return back->GetTigerWalk() == nullptr; }, 3.0f));
    EXPECT_NEAR(back->GetTiger()->GetWorldX(), const_cast<CMiniGameMapIcon*>(spot)->GetWorldX(), 1.0f);
    EXPECT_NEAR(back->GetTiger()->GetWorldY(), const_cast<CMiniGameMapIcon*>(spot)->GetWorldY() - 30.0f,
                1.0f);
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules once, the first spot played by the bot, the result telling the level complete with nothing
// paid, and back on the map its Back returns to the list with the second spot open.
// How far, at most, a piece's picture has left its place on the board: its shake's rest point.
float FarthestShake(const CReplaceField& field)
{
    float farthest = 0.0f;
    for (int row = 0; row < field.GetRows(); ++row)
    {
        for (int column = 0; column < field.GetColumns(); ++column)
        {
            const CItemEntity* item = field.GetItem(column, row);
            if (!item)
                continue;
            for (const CEntity* picture : item->m_Children)
            {
                for (const CEntity* child : picture->m_Children)
                {
                    if (const auto* shake = dynamic_cast<const CShakeEffector*>(child))
                        farthest = std::max(
                            farthest, std::hypot(picture->m_fX - shake->m_fX, picture->m_fY - shake->m_fY));
                }
            }
        }
    }
    return farthest;
}

// A player who opens a board from the games list, reads its pointing hints and then leaves it
// alone is shown a move within 15 seconds: two pieces sway more than a tenth of a piece from their places,
// where the jiggle under the pointer stays within two pixels.
TEST_F(Match3GameTest, APlayerWhoLeavesTheBoardAloneIsShownAMovePlainlyWithinFifteenSeconds)
{
    std::srand(44);
    CReplaceField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheFirstSpotAndReadItsHints(field));
    float idle = 0.0f;
    while (idle < 15.0f && FarthestShake(*field) <= 5.0f)
    {
        m_Session.Step();
        idle += m_Session.GetDt();
    }
    EXPECT_GT(FarthestShake(*field), 5.0f) << "a move shown plainly within 15 s";
    int swaying = 0;
    for (int row = 0; row < field->GetRows(); ++row)
    {
        for (int column = 0; column < field->GetColumns(); ++column)
        {
            const CItemEntity* item = field->GetItem(column, row);
            swaying += item && item->IsSelected() ? 1 : 0;
        }
    }
    EXPECT_GE(swaying, 2) << "the two pieces of one move, and perhaps the one under the pointer";
}

// Two pieces chosen and swaying as the move hint chooses them; with the mouse off the board no
// piece jiggles under it.
bool ShowsAMove(const CReplaceField& field)
{
    int selected = 0;
    for (int row = 0; row < field.GetRows(); ++row)
    {
        for (int column = 0; column < field.GetColumns(); ++column)
        {
            const CItemEntity* item = field.GetItem(column, row);
            selected += item && item->IsSelected() ? 1 : 0;
        }
    }
    return selected >= 2;
}

// The move hint waits ten of the player's seconds after the player's last press on the board,
// whether it made a move or chose a piece. The game's clock runs faster than the player's, and
// a press that only chose a piece did not count: a hint came six and a half seconds after a move.
TEST_F(Match3GameTest, TheMoveHintBeginsTenSecondsAfterTheLastMoveOrPress)
{
    std::srand(44);
    CReplaceField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheFirstSpotAndReadItsHints(field));
    const float dt = m_Session.GetDt();
    // The player's seconds from a click on a piece, whose press and release take two frames, until
    // the hint begins; the mouse then rests off the board.
    const auto hintAfterClicking = [&](const SMatch3Pos& at)
    {
        ClickCell(*field, at);
        m_Session.MoveMouse(790.0f, 590.0f);
        float since = 2.0f * dt;
        while (since < 30.0f && !ShowsAMove(*field))
        {
            m_Session.Step();
            since += dt;
        }
        return since;
    };
    struct SPress
    {
        const char* what;
        bool move;
    };
    for (const SPress press : {SPress{"a move", true}, SPress{"a piece chosen", false}})
    {
        SCOPED_TRACE(press.what);
        ASSERT_TRUE(StepUntil([&] { return ShowsAMove(*field); }, 30.0f)) << "a hint to go by";
        m_Session.Advance(5.0f);
        SMatch3Pos first, second;
        ASSERT_TRUE(field->IsSettled() && field->FindMove(first, second));
        if (press.move)
            ClickCell(*field, first);
        const float since = hintAfterClicking(press.move ? second : first);
        // Within a frame, as the frames add up.
        EXPECT_NEAR(since, 10.0f, 1.5f * dt);
    }
}

TEST_F(Match3GameTest, APlayerWhoWonTheCampaignPlaysASpotFromTheGamesListAndComesBackToIt)
{
    std::srand(44);
    const auto listShown = [this]
    {
        auto* list = TopIs<CMiniGameScreen>();
        return list && list->GetWorldAlpha() == 1.0f;
    };
    ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("MiniGame"));
    ASSERT_TRUE(StepUntil(listShown, 3.0f)) << "the games list";
    ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("ButtonMiniGameMatch3"));
    ASSERT_TRUE(StepUntil([this] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 5.0f))
        << "the rules";
    ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("OK"));
    ASSERT_TRUE(StepUntil([&] { return Top() == Map(); }, 2.0f)) << "the map";

    const SCargo before = Profile().m_Cargo;
    CReplaceField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayTheSpot(field));
    EXPECT_EQ(Profile().m_Cargo.GetWood(), before.GetWood()) << "nothing paid without a campaign";
    EXPECT_EQ(Profile().m_Cargo.GetStones(), before.GetStones());
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetBananas(), before.GetBananas());
    EXPECT_EQ(Profile().GetLevelProgress(MAGIC_PLACE_REPLACE)->level_cur, 1) << "the next spot opens";

    m_Session.Advance(0.6f);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    ASSERT_TRUE(StepUntil([&] { return Map() != nullptr && Top() == Map(); }, 5.0f)) << "back on the map";
    ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("Back"));
    ASSERT_TRUE(StepUntil(listShown, 5.0f)) << "back on the games list";
}

} // namespace
