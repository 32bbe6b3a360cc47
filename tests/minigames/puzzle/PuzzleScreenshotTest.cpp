#include "minigames/puzzle/PuzzleScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "minigames/puzzle/PuzzleEntity.h"
#include "minigames/puzzle/PuzzleField.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// Where a piece was drawn, in whole pixels.
struct SPieceBox
{
    int left, top, right, bottom;
};

std::vector<SPieceBox> BoxesOf(CPuzzleField& field)
{
    std::vector<SPieceBox> boxes;
    for (CPuzzleEntity* piece : field.GetPieces())
    {
        const CRect box = piece->GetBoundingBox();
        boxes.push_back({static_cast<int>(box.x1), static_cast<int>(box.y1), static_cast<int>(box.x2),
                         static_cast<int>(box.y2)});
    }
    return boxes;
}

// How far the pieces lie, at most, from their homes relative to the first piece.
float Misplacement(CPuzzleField& field)
{
    const std::vector<CPuzzleEntity*>& pieces = field.GetPieces();
    float firstX = 0.0f, firstY = 0.0f, worst = 0.0f;
    pieces.front()->GetCorner(&firstX, &firstY);
    for (CPuzzleEntity* piece : pieces)
    {
        float x = 0.0f, y = 0.0f;
        piece->GetCorner(&x, &y);
        worst = std::max({worst, std::abs(x - firstX - piece->GetHomeX() + pieces.front()->GetHomeX()),
                          std::abs(y - firstY - piece->GetHomeY() + pieces.front()->GetHomeY())});
    }
    return worst;
}

// The rows from top to bottom where a line darker than the picture on both sides runs down columns
// x - 1 and x, where two pieces meet: the mat showing through their edges.
int SeamRows(const std::vector<std::uint32_t>& frame, int x, int top, int bottom)
{
    const auto brightness = [&](int at, int y)
    {
        const std::uint32_t c = frame[static_cast<std::size_t>(y * kScreenWidth + at)];
        return QLMTest::Channel(c, 16) + QLMTest::Channel(c, 8) + QLMTest::Channel(c, 0);
    };
    int dark = 0;
    for (int y = top; y < bottom; ++y)
    {
        const int sides = std::min(brightness(x - 3, y), brightness(x + 2, y));
        dark += std::min(brightness(x - 1, y), brightness(x, y)) + 60 < sides ? 1 : 0;
    }
    return dark;
}

// A camera on the shipped puzzle's first level, opened from the list with its rules read and its
// pieces laid out from a fixed seed; null when it does not open.
class CSeededPuzzleCamera : public QLMTest::CScreenshotCamera
{
protected:
    CTheGameScreenPuzzle* OpenSeededFirstLevel()
    {
        if (!QLMTest::SkipToPlayer(*this))
            return nullptr;
        m_pCore->Random_Seed(5);
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_PUZZLE)->hint = false;
        return OpenPuzzleLevel(0);
    }
};

// The shipped puzzle as the main menu's list opens it, for a player who has read its rules: its
// pieces scattered and partly turned over the puzzle's background.
class CScatteredCamera : public CSeededPuzzleCamera
{
public:
    CTheGameScreenPuzzle* m_pScreen = nullptr;

protected:
    bool Stage() override
    {
        m_pScreen = OpenSeededFirstLevel();
        return m_pScreen && m_pScreen->GetField() && !m_pScreen->GetField()->GetPieces().empty();
    }
};

// The shipped puzzle in a campaign, its pieces laid in place in the middle of the view as a player
// finishes it; kept once the result window has faded in over the whole picture.
class CFinishedCamera : public QLMTest::CScreenshotCamera
{
public:
    CTheGameScreenPuzzle* m_pScreen = nullptr;
    CPuzzleField* m_pField = nullptr;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        // The result follows 3 s after the last join; the clock is moved on so the run stays short.
        if (m_pField && m_pField->HasCompletionTimer() && !m_bHurried)
        {
            for (CEntity* child : m_pField->m_Children)
            {
                if (auto* timer = dynamic_cast<CTimer*>(child))
                    timer->SetTime(2.9f);
            }
            m_bHurried = true;
        }
        return quit;
    }

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_PUZZLE)->hint = false;
        m_pEntityManager->AddEntity(new CPlayScreen());
        m_pScreen = OpenPuzzleLevel(0);
        m_pField = m_pScreen ? m_pScreen->GetField() : nullptr;
        if (!m_pField || m_pField->GetPieces().empty())
            return false;
        float width = 0.0f, height = 0.0f;
        for (CPuzzleEntity* piece : m_pField->GetPieces())
        {
            width = std::max(width, piece->GetHomeX() + piece->GetSprite()->GetWidth());
            height = std::max(height, piece->GetHomeY() + piece->GetSprite()->GetHeight());
        }
        // A fraction of a pixel off, as pieces lie after the scattering and a hand's drags.
        const float left = static_cast<float>(static_cast<int>((800.0f - width) / 2)) + 0.4f;
        const float top = static_cast<float>(static_cast<int>((600.0f - height) / 2)) + 0.3f;
        for (CPuzzleEntity* piece : m_pField->GetPieces())
        {
            piece->SetAngle(0.0f);
            piece->SetWorldPosition(left + piece->GetHomeX() + piece->GetSprite()->GetWidth() / 2,
                                    top + piece->GetHomeY() + piece->GetSprite()->GetHeight() / 2);
        }
        return true;
    }
    bool IsReadyToKeep() override
    {
        const auto& stack = m_pEntityManager->GetScreenStack();
        auto* result = stack.empty() ? nullptr : dynamic_cast<CWinMiniGameScreen*>(stack.back());
        return result && result->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    bool m_bHurried = false;
};

using PuzzleScreenshotTest = QLMTest::CScreenshotTest;

// Every piece is painted (no white square) and lies whole inside the board's frame, clear of EXIT,
// which sits top left in its enabled colour.
TEST_F(PuzzleScreenshotTest, ThePiecesLieScatteredOverTheBackground)
{
    auto* game = new CScatteredCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SPieceBox> boxes;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/puzzle_scattered.png", frame,
                      [&] { boxes = BoxesOf(*game->m_pScreen->GetField()); }));
    EXPECT_GE(boxes.size(), 9u) << "a picture of a few rows and columns";
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(i);
        const SPieceBox& box = boxes[i];
        const int area = (box.right - box.left) * (box.bottom - box.top);
        EXPECT_LT(CountWhite(frame, box.left, box.top, box.right, box.bottom), area / 4) << "no white square";
        EXPECT_TRUE(box.left >= 23 && box.top >= 23 && box.right <= 777 && box.bottom <= 577)
            << "whole, inside the board's frame";
        EXPECT_FALSE(box.left < 135 && box.top < 75) << "clear of EXIT";
    }
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_TRUE(HasHueOf(at(70 - 50, 45), 0xFF00FFE5)) << "EXIT, clickable at once";
}

// The pieces, laid a fraction of a pixel off, make one picture in the middle of the view, each at
// its place and without seams between them, and the result window over it reads the experience
// won.
TEST_F(PuzzleScreenshotTest, TheFinishedPictureShowsItsResult)
{
    auto* game = new CFinishedCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SPieceBox> boxes;
    std::string result;
    float misplaced = -1.0f;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/puzzle_finished.png", frame,
                      [&]
                      {
                          boxes = BoxesOf(*game->m_pField);
                          result = game->m_pEntityManager->GetScreenStack().back()->GetName();
                          misplaced = Misplacement(*game->m_pField);
                      }));
    EXPECT_EQ(result, "WinScreen");
    EXPECT_LT(misplaced, 0.01f) << "every piece at its home from the first";
    ASSERT_FALSE(boxes.empty());
    SPieceBox whole = boxes.front();
    for (const SPieceBox& box : boxes)
    {
        whole.left = std::min(whole.left, box.left);
        whole.top = std::min(whole.top, box.top);
        whole.right = std::max(whole.right, box.right);
        whole.bottom = std::max(whole.bottom, box.bottom);
    }
    EXPECT_NEAR((whole.left + whole.right) / 2, 400, 2);
    EXPECT_NEAR((whole.top + whole.bottom) / 2, 300, 2);
    const int area = (whole.right - whole.left) * (whole.bottom - whole.top);
    EXPECT_LT(CountWhite(frame, whole.left, whole.top, whole.right, whole.bottom), area / 4);
    // Where two pieces meet, below the result window, no line darker than the picture on both sides.
    for (const SPieceBox& box : boxes)
    {
        if (box.left == whole.left)
            continue;
        EXPECT_LT(SeamRows(frame, box.left, whole.bottom - 100, whole.bottom - 5), 10)
            << "a seam where the piece at " << box.left << " meets its neighbour";
    }
}

// The shipped puzzle under way: the top row laid together where the picture belongs, joined into one
// block by the pieces themselves, the other pieces upright around it; kept once the row is joined.
class CBlockCamera : public CSeededPuzzleCamera
{
public:
    CPuzzleField* m_pField = nullptr;
    // Where the row's top-left corner is laid.
    float m_fLeft = 50.0f, m_fTop = 51.0f;

protected:
    bool Stage() override
    {
        CTheGameScreenPuzzle* screen = OpenSeededFirstLevel();
        m_pField = screen ? screen->GetField() : nullptr;
        if (!m_pField || m_pField->GetPieces().empty())
            return false;
        for (CPuzzleEntity* piece : m_pField->GetPieces())
        {
            piece->SetAngle(0.0f);
            if (piece->GetKy() == 0)
                piece->SetWorldPosition(m_fLeft + piece->GetHomeX() + piece->GetSprite()->GetWidth() / 2,
                                        m_fTop + piece->GetSprite()->GetHeight() / 2);
        }
        return true;
    }
    bool IsReadyToKeep() override
    {
        CPuzzleEntity* first = m_pField->FindPiece(0, 0);
        return first && first->GetGroup().size() == 1 && m_pField->FindPiece(1, 0)->GetGroup().size() == 2 &&
               m_pField->FindPiece(2, 0)->GetGroup().size() == 2 && CScreenshotCamera::IsReadyToKeep();
    }
};

// The joined row shows as one strip of the picture: its pieces meet edge to edge at their places.
TEST_F(PuzzleScreenshotTest, AJoinedRowLiesAsOneStripOfThePicture)
{
    auto* game = new CBlockCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SPieceBox> boxes;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/puzzle_block.png", frame,
                      [&] { boxes = BoxesOf(*game->m_pField); }));
    for (std::size_t i = 0; i + 1 < 4; ++i)
    {
        EXPECT_EQ(boxes[i].right, boxes[i + 1].left) << i;
        EXPECT_EQ(boxes[i].top, boxes[i + 1].top) << i;
    }
}

// The top row laid half a pixel off, as a hand's drags leave pieces, and joined; the other pieces
// laid apart below it, so nothing lies over its joins.
class CHalfPixelRowCamera : public CBlockCamera
{
protected:
    bool Stage() override
    {
        m_fLeft = 50.5f;
        m_fTop = 51.5f;
        if (!CBlockCamera::Stage())
            return false;
        int k = 0;
        for (CPuzzleEntity* piece : m_pField->GetPieces())
        {
            if (piece->GetKy() == 0)
                continue;
            // Farther apart than neighbours join, so they stay loose.
            piece->SetWorldPosition(120.0f + static_cast<float>(k % 4) * 190.0f,
                                    330.0f + static_cast<float>(k / 4) * 185.0f);
            ++k;
        }
        return true;
    }
};

// While the picture is put together, joined pieces show no dark line where they meet, wherever the
// hand laid them.
TEST_F(PuzzleScreenshotTest, AJoinedRowLaidHalfAPixelOffShowsNoSeams)
{
    auto* game = new CHalfPixelRowCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SPieceBox> boxes;
    std::vector<int> joints; // the first column of each piece, as drawn on whole pixels
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/puzzle_row_joined.png", frame,
                      [&]
                      {
                          boxes = BoxesOf(*game->m_pField);
                          for (CPuzzleEntity* piece : game->m_pField->GetPieces())
                          {
                              float x = 0.0f, y = 0.0f;
                              piece->GetCorner(&x, &y);
                              joints.push_back(static_cast<int>(std::round(x)));
                          }
                      }));
    for (std::size_t i = 0; i + 1 < 4; ++i)
    {
        EXPECT_EQ(boxes[i].right, boxes[i + 1].left) << i;
        EXPECT_LT(SeamRows(frame, joints[i + 1], boxes[i].top + 5, boxes[i].bottom - 5), 10)
            << "a seam where piece " << i + 1 << " meets its neighbour";
    }
}

} // namespace
