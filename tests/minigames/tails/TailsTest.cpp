#include "minigames/tails/TailsScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/tails/BttnTail.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// The home of the piece in each cell, row by row; the gap counts as the centre's, which has no
// piece. The finished picture is 0 to 8 in order.
using SBoard = std::array<int, 9>;
constexpr int kGap = 4;
constexpr std::initializer_list<int> kCorners = {0, 2, 6, 8};
constexpr SBoard kSolved = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Every arrangement of eight pieces round a gap that slides can reach: half of 9!.
constexpr std::size_t kReachableBoards = 181440;

// The screen points of the cells, row by row, and where each cell's stone sits on its piece.
constexpr float kCellX[3] = {270.0f, 400.0f, 530.0f};
constexpr float kCellY[3] = {168.0f, 300.0f, 430.0f};
constexpr float kStoneOffsets[9][2] = {{3, 1},  {-2, 3}, {-4, 2},  {5, -1}, {-1, -1},
                                       {-9, 0}, {4, -6}, {-2, -7}, {-5, -4}};

// The core's generator with this seed makes the hundred shuffling slides come back to the finished
// picture.
constexpr int kSolvedSeed = 85984;

std::uint32_t Key(const SBoard& board)
{
    std::uint32_t key = 0;
    for (int home : board)
        key = key * 9u + static_cast<std::uint32_t>(home);
    return key;
}

int GapOf(const SBoard& board)
{
    for (int cell = 0; cell < 9; ++cell)
    {
        if (board[static_cast<std::size_t>(cell)] == kGap)
            return cell;
    }
    return -1;
}

// Every board the slides reach from the finished picture, each with the board one slide nearer to
// it: a breadth-first search over the whole puzzle.
const std::unordered_map<std::uint32_t, SBoard>& NearerBoards()
{
    static const std::unordered_map<std::uint32_t, SBoard> nearer = []
    {
        std::unordered_map<std::uint32_t, SBoard> found{{Key(kSolved), kSolved}};
        std::queue<SBoard> open;
        open.push(kSolved);
        while (!open.empty())
        {
            const SBoard board = open.front();
            open.pop();
            const int gap = GapOf(board);
            const int row = gap / 3, column = gap % 3;
            const int sides[4][2] = {
                {row - 1, column}, {row + 1, column}, {row, column - 1}, {row, column + 1}};
            for (const auto& side : sides)
            {
                if (side[0] < 0 || side[0] > 2 || side[1] < 0 || side[1] > 2)
                    continue;
                SBoard next = board;
                std::swap(next[static_cast<std::size_t>(gap)],
                          next[static_cast<std::size_t>(side[0] * 3 + side[1])]);
                if (found.emplace(Key(next), board).second)
                    open.push(next);
            }
        }
        return found;
    }();
    return nearer;
}

int AnimationEffectorsOn(CEntity& entity)
{
    int count = 0;
    for (CEntity* child : entity.m_Children)
        count += dynamic_cast<CAnimationEffector*>(child) && !child->m_bDead ? 1 : 0;
    return count;
}

bool IsPlaying(const CAnimEntity* entity)
{
    return entity && entity->GetAnimation() && entity->GetAnimation()->IsPlaying();
}

// The sliding board on the game folder, opened over the main menu as its games list does: without a
// game controller, at layer 47.
class TailsTest : public QLMTest::CMenuGameTest
{
protected:
    // The player has read the rules unless a test says otherwise.
    void SetUp() override
    {
        CMenuGameTest::SetUp();
        Profile().GetLevelProgress(MAGIC_PLACE_TAILS)->hint = false;
    }
    // A new board shuffled with the core's generator on that seed.
    CTailsScreen* Open(int seed)
    {
        m_Session.Core().Random_Seed(seed);
        auto* game = new CTailsScreen();
        game->SetLayer(47.0f);
        Manager().AddEntity(game);
        return game;
    }
    // The first board, over the seeds from 1 on, whose gap lies in one of the cells; null when
    // none of the first fifty does.
    CTailsScreen* OpenWithGapIn(std::initializer_list<int> cells)
    {
        for (int seed = 1; seed <= 50; ++seed)
        {
            CTailsScreen* game = Open(seed);
            if (std::find(cells.begin(), cells.end(), GapOf(Board(*game))) != cells.end())
                return game;
            Close(game);
        }
        return nullptr;
    }
    bool AwaitShown(CTailsScreen& game)
    {
        return StepUntil([&game] { return game.GetWorldAlpha() == 1.0f; }, 3.0f);
    }
    void Close(CTailsScreen* game)
    {
        Manager().RemoveScreen(game);
        game->Kill();
        m_Session.Step();
    }
    static SBoard Board(const CTailsScreen& game)
    {
        SBoard board{};
        for (int cell = 0; cell < 9; ++cell)
        {
            const CBttnTail* tile = game.GetTileAt(cell / 3, cell % 3);
            board[static_cast<std::size_t>(cell)] =
                tile ? tile->GetHomeCell().row * 3 + tile->GetHomeCell().column : kGap;
        }
        return board;
    }
    void ClickCell(int row, int column) { m_Session.Click(kCellX[column], kCellY[row]); }
    // Within a hundred frames, whatever their length.
    bool AwaitSlideEnd(CTailsScreen& game)
    {
        return m_Session.StepUntil([&game] { return game.GetMovingTile() == nullptr; }, 100) >= 0;
    }
    // Slides the pieces home by clicks along a shortest way, each slide waiting for the one before;
    // the last one is still sliding on return.
    void SolveByClicks(CTailsScreen& game)
    {
        SBoard board = Board(game);
        while (board != kSolved)
        {
            ASSERT_TRUE(AwaitSlideEnd(game));
            const SBoard next = NearerBoards().at(Key(board));
            const int moving = GapOf(next);
            ClickCell(moving / 3, moving % 3);
            board = Board(game);
            ASSERT_EQ(board, next) << "the piece next to the gap slid in";
        }
    }
    std::string Text(const char* key) { return m_Session.Engine().m_pStringManager->GetText(key); }
};

// Every shuffle can be solved, leaves the gap where an even number of slides can bring it, with
// the centre gem hidden until the win so a gap in the centre shows, and puts each piece, named
// after its home and found among the game's pictures, on its cell's centre with its home's stone
// over it.
TEST_F(TailsTest, EveryShuffleLeavesASolvableBoardOfTheEightPieces)
{
    ASSERT_EQ(NearerBoards().size(), kReachableBoards);
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8, 12345})
    {
        SCOPED_TRACE(seed);
        CTailsScreen* game = Open(seed);
        const SBoard board = Board(*game);
        EXPECT_TRUE(NearerBoards().count(Key(board))) << "a board slides cannot solve";
        const int gap = GapOf(board);
        EXPECT_TRUE(gap == 0 || gap == 2 || gap == 4 || gap == 6 || gap == 8) << gap;
        for (int cell = 0; cell < 9; ++cell)
        {
            CBttnTail* tile = game->GetTileAt(cell / 3, cell % 3);
            if (!tile)
                continue;
            const int home = board[static_cast<std::size_t>(cell)];
            EXPECT_EQ(tile->GetName(), "TailsGem_" + std::to_string(home / 3) + std::to_string(home % 3));
            EXPECT_FLOAT_EQ(tile->GetWorldX(), kCellX[cell % 3]);
            EXPECT_FLOAT_EQ(tile->GetWorldY(), kCellY[cell / 3]);
            EXPECT_FLOAT_EQ(tile->m_Rect.x2 - tile->m_Rect.x1, 120.0f)
                << "the hit box is the piece's picture";
            ASSERT_NE(tile->GetOverlay(), nullptr);
            EXPECT_NE(tile->GetOverlay()->GetAnimation(), nullptr);
            EXPECT_FLOAT_EQ(tile->GetOverlay()->GetWorldX(), kCellX[cell % 3] + kStoneOffsets[home][0]);
            EXPECT_FLOAT_EQ(tile->GetOverlay()->GetWorldY(), kCellY[cell / 3] + kStoneOffsets[home][1]);
            EXPECT_FALSE(tile->IsOverlayPlaying());
        }
        EXPECT_NE(game->GetBackground()->GetSprite(), nullptr);
        ASSERT_NE(game->GetCentreGem(), nullptr);
        EXPECT_NE(game->GetCentreGem()->GetAnimation(), nullptr);
        EXPECT_FLOAT_EQ(game->GetCentreGem()->GetWorldX(), 399.0f);
        EXPECT_FLOAT_EQ(game->GetCentreGem()->GetWorldY(), 299.0f);
        EXPECT_FALSE(IsPlaying(game->GetCentreGem()));
        EXPECT_TRUE(game->GetCentreGem()->IsWorldHidden()) << "a gap in the centre shows empty";
        EXPECT_EQ(game->GetTileAt(-1, 0), nullptr);
        EXPECT_EQ(game->GetTileAt(1, 3), nullptr);
        Close(game);
    }
}

// From a gap in the centre the first slide may bring any of the four side pieces into it; the
// second never takes it back, so the gap always goes on to a corner.
TEST_F(TailsTest, TheShuffleNeverTakesBackTheSlideBefore)
{
    std::vector<int> firstGaps;
    for (int seed = 1; seed <= 16; ++seed)
    {
        SCOPED_TRACE(seed);
        for (int moves : {1, 2})
        {
            CTailsScreen* game = OpenWithGapIn({4});
            ASSERT_NE(game, nullptr);
            m_Session.Core().Random_Seed(seed);
            game->Shuffle(moves);
            const int gap = GapOf(Board(*game));
            if (moves == 1)
            {
                ASSERT_TRUE(gap == 1 || gap == 3 || gap == 5 || gap == 7) << gap;
                firstGaps.push_back(gap);
            }
            else
            {
                EXPECT_TRUE(gap == 0 || gap == 2 || gap == 6 || gap == 8)
                    << "the second slide went back: " << gap;
            }
            Close(game);
        }
    }
    for (int side : {1, 3, 5, 7})
        EXPECT_NE(std::find(firstGaps.begin(), firstGaps.end(), side), firstGaps.end()) << side;
}

// With the gap in a corner: a piece diagonal to it or two cells away only shakes, once however
// often it is clicked, and comes back to rest on its cell; the piece beside the gap slides in with
// its sound, and while it slides no click does anything.
TEST_F(TailsTest, OnlyAPieceBesideTheGapSlidesAnyOtherShakes)
{
    CTailsScreen* game = OpenWithGapIn(kCorners);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(AwaitShown(*game));
    const SBoard start = Board(*game);
    const int gap = GapOf(start);
    const int row = gap / 3, column = gap % 3;
    // Towards the middle of the board from the corner.
    const int down = row == 0 ? 1 : -1, across = column == 0 ? 1 : -1;

    struct SShakeCase
    {
        const char* what;
        int row, column;
    };
    for (const SShakeCase& c : {SShakeCase{"diagonal", row + down, column + across},
                                SShakeCase{"two cells across", row, column + 2 * across},
                                SShakeCase{"two cells down", row + 2 * down, column}})
    {
        SCOPED_TRACE(c.what);
        CBttnTail* tile = game->GetTileAt(c.row, c.column);
        ASSERT_NE(tile, nullptr);
        ClickCell(c.row, c.column);
        EXPECT_TRUE(tile->IsShaking());
        EXPECT_FALSE(tile->IsSliding());
        EXPECT_FALSE(m_Session.SoundPlayed("MoveStone"));
        ClickCell(c.row, c.column);
        EXPECT_EQ(AnimationEffectorsOn(*tile), 1) << "no second shake while it shakes";
        EXPECT_EQ(Board(*game), start);
        ASSERT_TRUE(StepUntil([tile] { return !tile->IsShaking(); }, 2.0f));
        EXPECT_FLOAT_EQ(tile->GetWorldX(), kCellX[c.column]);
        EXPECT_FLOAT_EQ(tile->GetWorldY(), kCellY[c.row]);
    }

    CBttnTail* beside = game->GetTileAt(row, column + across);
    ClickCell(row, column + across);
    EXPECT_TRUE(beside->IsSliding());
    EXPECT_TRUE(m_Session.SoundPlayed("MoveStone"));
    EXPECT_EQ(game->GetTileAt(row, column), beside);
    EXPECT_EQ(game->GetTileAt(row, column + across), nullptr);
    EXPECT_EQ(game->GetMovingTile(), beside);
    // The new gap's neighbour below it, and a piece far from it: neither reacts during the slide.
    const SBoard sliding = Board(*game);
    CBttnTail* next = game->GetTileAt(row + down, column + across);
    CBttnTail* far = game->GetTileAt(row + 2 * down, column + 2 * across);
    ClickCell(row + down, column + across);
    ClickCell(row + 2 * down, column + 2 * across);
    EXPECT_EQ(Board(*game), sliding);
    EXPECT_FALSE(next->IsSliding() || next->IsShaking() || far->IsShaking());
    EXPECT_FALSE(m_Session.SoundPlayed("MoveStone"));
    ASSERT_TRUE(AwaitSlideEnd(*game));
    EXPECT_FLOAT_EQ(beside->GetWorldX(), kCellX[column]);
    EXPECT_FLOAT_EQ(beside->GetWorldY(), kCellY[row]);
}

// Quick clicks slide a piece into the gap while its shake still runs: it stays in the gap, the
// shake's end does not pull it back to the cell it shook on.
TEST_F(TailsTest, APieceThatSlidesWhileItShakesStaysInTheGap)
{
    CTailsScreen* game = OpenWithGapIn(kCorners);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(AwaitShown(*game));
    const int gap = GapOf(Board(*game));
    const int row = gap / 3, column = gap % 3;
    const int down = row == 0 ? 1 : -1, across = column == 0 ? 1 : -1;
    // A quick hand: frames of a hundredth of a second.
    m_Session.SetDt(0.01f);
    CBttnTail* shaker = game->GetTileAt(row + down, column + across);
    ClickCell(row + down, column + across);
    ASSERT_TRUE(shaker->IsShaking());
    ClickCell(row, column + across);
    ASSERT_TRUE(AwaitSlideEnd(*game));
    ClickCell(row + down, column + across);
    ASSERT_TRUE(shaker->IsSliding());
    EXPECT_EQ(game->GetTileAt(row, column + across), shaker);
    m_Session.Advance(1.5f);
    EXPECT_FALSE(shaker->IsSliding() || shaker->IsShaking());
    EXPECT_FLOAT_EQ(shaker->GetWorldX(), kCellX[column + across]);
    EXPECT_FLOAT_EQ(shaker->GetWorldY(), kCellY[row]);
}

// The rules show the first time once the board has faded in, and not again; the mouse over a piece
// is silent, over Skip it sounds.
TEST_F(TailsTest, TheRulesShowOnceAndOnlySkipSoundsUnderTheMouse)
{
    Profile().GetLevelProgress(MAGIC_PLACE_TAILS)->hint = true;
    CTailsScreen* game = Open(1);
    ASSERT_TRUE(AwaitShown(*game));
    m_Session.Step();
    auto* rules = TopIs<CStartHintMiniGameScreen>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetText(), Text("TEXT_START_TAILS_GAME"));
    EXPECT_FALSE(Profile().GetLevelProgress(MAGIC_PLACE_TAILS)->hint);
    m_Session.Click(400.0f, 440.0f);
    ASSERT_TRUE(StepUntil([&] { return Top() == game; }, 2.0f));

    m_Session.SoundPlayed("MouseOver");
    for (int cell = 0; cell < 9; ++cell)
    {
        m_Session.MoveMouse(kCellX[cell % 3], kCellY[cell / 3]);
        m_Session.Step();
    }
    EXPECT_FALSE(m_Session.SoundPlayed("MouseOver"));
    m_Session.MoveMouse(70.0f, 45.0f);
    m_Session.Step();
    EXPECT_TRUE(m_Session.SoundPlayed("MouseOver")) << "the over sound works at all";
    Close(game);

    game = Open(1);
    ASSERT_TRUE(AwaitShown(*game));
    m_Session.Advance(0.5f);
    EXPECT_EQ(Top(), game);
}

// A shuffle that ends on the finished picture is won in the board's first frame, before it has
// faded in; from then on the test is not made again, even when a stone stops.
TEST_F(TailsTest, AShuffleEndingSolvedIsWonInTheFirstFrameAndOnlyOnce)
{
    CTailsScreen* game = Open(kSolvedSeed);
    ASSERT_EQ(Board(*game), kSolved) << "the seed no longer gives the finished picture";
    EXPECT_FALSE(game->HasWinTimer());
    // A screen added between frames first runs in the second.
    const int frames = m_Session.StepUntil([game] { return game->HasWinTimer(); }, 2);
    ASSERT_GE(frames, 1);
    EXPECT_LT(game->GetWorldAlpha(), 1.0f);
    EXPECT_TRUE(game->GetSkipButton()->IsWorldHidden());
    EXPECT_TRUE(IsPlaying(game->GetCentreGem()));
    EXPECT_FALSE(game->GetCentreGem()->IsWorldHidden()) << "the centre gem comes with the win";
    // Stopped stones would pass the test again.
    std::vector<CBttnTail*> tiles;
    for (int cell = 0; cell < 9; ++cell)
    {
        if (CBttnTail* tile = game->GetTileAt(cell / 3, cell % 3))
        {
            EXPECT_TRUE(tile->IsOverlayPlaying()) << tile->GetName();
            tile->GetOverlay()->GetAnimation()->Stop();
            tiles.push_back(tile);
        }
    }
    m_Session.Step(3);
    for (const CBttnTail* tile : tiles)
        EXPECT_FALSE(tile->IsOverlayPlaying()) << "the solved test ran again";
}

// Slid home by clicks without a game controller: the board lights up when the last slide ends,
// pieces no longer move, and five seconds later the win reads "LEVELCOMPLETE" and pays nothing;
// its OK leaves the game.
TEST_F(TailsTest, SolvedByClicksItLightsUpAndWinsFiveSecondsLaterWithoutExperience)
{
    ASSERT_EQ(Data().m_pGameController, nullptr);
    CTailsScreen* game = Open(3);
    const CEntityRef held(game);
    ASSERT_TRUE(AwaitShown(*game));
    EXPECT_EQ(game->GetSkipButton()->GetLabel(), "EXIT");
    const int experience = Profile().GetExperience();
    ASSERT_NO_FATAL_FAILURE(SolveByClicks(*game));
    EXPECT_FALSE(game->HasWinTimer()) << "the last piece is still sliding";
    ASSERT_TRUE(StepUntil([game] { return game->HasWinTimer(); }, 1.0f));
    EXPECT_EQ(game->GetMovingTile(), nullptr);
    EXPECT_TRUE(game->GetSkipButton()->IsWorldHidden());
    EXPECT_TRUE(IsPlaying(game->GetCentreGem()));
    EXPECT_FALSE(game->GetCentreGem()->IsWorldHidden()) << "the centre gem comes with the win";
    for (int cell = 0; cell < 9; ++cell)
    {
        if (CBttnTail* tile = game->GetTileAt(cell / 3, cell % 3))
        {
            EXPECT_TRUE(tile->IsOverlayPlaying()) << tile->GetName();
        }
    }
    ClickCell(0, 1);
    EXPECT_FALSE(game->GetTileAt(0, 1)->IsSliding() || game->GetTileAt(0, 1)->IsShaking());
    EXPECT_EQ(Board(*game), kSolved);

    float waited = 2.0f * kDt * m_Session.Engine().m_fTimeScale;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            waited += kDt * m_Session.Engine().m_fTimeScale;
            return TopIs<CWinMiniGameScreen>() != nullptr;
        },
        5.0f));
    EXPECT_NEAR(waited, 5.0f, 0.2f) << "five seconds of game time after the win";
    EXPECT_EQ(TopIs<CWinMiniGameScreen>()->GetText()->m_sText, Text("LEVELCOMPLETE"));
    EXPECT_EQ(Profile().GetExperience(), experience);
    m_Session.Advance(0.6f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([&] { return IsMenuShown() && !m_Session.Holds(held); }, 2.0f));
}

} // namespace
