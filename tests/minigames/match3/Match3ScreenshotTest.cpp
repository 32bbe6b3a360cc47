#include "minigames/match3/ReplaceField.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/DemoBoard.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3Parser.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/StoneEntity.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::CountWhite;
using QLMTest::kScreenWidth;

constexpr float kBoardX = 302.0f, kBoardY = 127.0f;
// Each picture moves the game on by one frame at 60 a second, however long the machine took to draw
// it, so the moment kept is one of game time.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The demo board over the match-three backdrop; once it plays and has settled, the camera makes a
// legal move and keeps the picture while the run breaks and the pieces above fall.
class CMatch3Camera : public QLMTest::CScreenshotCamera
{
public:
    CReplaceField* m_pField = nullptr;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (m_pField && !m_bMoved && m_pField->IsPlaying() && m_pField->IsSettled())
        {
            SMatch3Pos first, second;
            m_bMoved = m_pField->FindMove(first, second) &&
                       m_pField->Swap(first.m_nColumn, first.m_nRow, second.m_nColumn, second.m_nRow);
        }
        if (m_bMoved)
            m_fSinceMove += dt;
        return quit;
    }

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        static_cast<QLMPlatform::CSdlCore*>(m_pCore)->SetFrameDelta(kFrameSeconds);
        std::srand(7);
        auto* owner = new QLMTest::CBoardOwner();
        owner->SetLayer(15.0f);
        m_pEntityManager->AddEntity(owner);
        m_pEntityManager->PushScreen(owner);
        auto* backdrop = new CSpriteEntity();
        backdrop->SetParent(owner);
        backdrop->SetPosition(400.0f, 300.0f);
        backdrop->SetDepth(-10.0f);
        backdrop->UseSprite(m_pResourceManager->GetSprite("Background_Replace"));
        m_pEntityManager->AddEntity(backdrop);
        m_pField = QLMTest::BuildDemoBoard(*owner, kBoardX, kBoardY);
        return true;
    }
    // In the middle of the cascade: the run has broken and the pieces above are on their way.
    bool IsReadyToKeep() override { return m_fSinceMove >= 0.3f && CScreenshotCamera::IsReadyToKeep(); }

private:
    bool m_bMoved = false;
    float m_fSinceMove = 0.0f;
};

using Match3ScreenshotTest = QLMTest::CScreenshotTest;

// Every cell of the board drawn (no white square, no hole where a cell is), a piece or a gap
// falling in each column, and nothing of the board outside its 8 x 8 cells.
TEST_F(Match3ScreenshotTest, TheBoardCascadesAfterAMove)
{
    auto* game = new CMatch3Camera();
    std::vector<std::uint32_t> frame;
    int moving = 0, cells = 0;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/match3_board.png", frame,
                      [&]
                      {
                          for (int row = 0; row < QLMTest::kDemoBoardSize; ++row)
                          {
                              for (int column = 0; column < QLMTest::kDemoBoardSize; ++column)
                              {
                                  cells += game->m_pField->GetCell(column, row) ? 1 : 0;
                                  CItemEntity* item = game->m_pField->GetItem(column, row);
                                  moving += item && !item->IsIdle() ? 1 : 0;
                              }
                          }
                      }));
    EXPECT_EQ(cells, 62) << "64 places, two holes";
    EXPECT_GT(moving, 0) << "kept mid-cascade";
    const int left = static_cast<int>(kBoardX) - 25, top = static_cast<int>(kBoardY) - 25;
    const int size = 50 * QLMTest::kDemoBoardSize;
    EXPECT_LT(CountWhite(frame, left, top, left + size, top + size), size * size / 20) << "no white square";
}

// The game screen on the first level as the map opens it without a controller, kept once the
// board has flown in, filled and settled.
class CLevelCamera : public QLMTest::CScreenshotCamera
{
public:
    CMatch3Screen* m_pScreen = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        std::srand(5);
        m_pScreen = OpenMatch3Level(0);
        return m_pScreen && m_pScreen->GetField();
    }
    bool IsReadyToKeep() override
    {
        CReplaceField* field = m_pScreen->GetField();
        // A lesson that comes over the board is kept once it has faded in, not half seen.
        const auto& entities = m_pEntityManager->GetEntities();
        const bool fading = std::any_of(entities.begin(), entities.end(),
                                        [](CEntity* entity) {
                                            return dynamic_cast<CHintMiniGameScreen*>(entity) &&
                                                   entity->GetWorldAlpha() != 1.0f;
                                        });
        return field && field->IsPlaying() && field->IsSettled() && !fading &&
               CScreenshotCamera::IsReadyToKeep();
    }
};

// The board of level 1 stands on the backdrop's slab, the Back button top left in its tint and
// "Level 1" on the signpost.
TEST_F(Match3ScreenshotTest, TheFirstLevelStandsOnItsBackdrop)
{
    auto* game = new CLevelCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/match3_level.png", frame));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_TRUE(QLMTest::HasHueOf(at(70 - 50, 45), 0xFFB0DE18)) << "Back";
    EXPECT_GT(CountWhite(frame, 45, 488, 145, 528), 40) << "the level's label";
}

// The hint's pointer, turned and stretched from the panel beside the board, ends on the first stone:
// its tip inside the stone's cell, not on a neighbour.
TEST_F(Match3ScreenshotTest, TheStoneHintPointsAtTheStone)
{
    // The first level with the lesson on stones still due.
    auto* game = new QLMTest::CBoardLessonCamera(0, HINT_MATCH3_HINT_STONE_DESTROY);
    std::vector<std::uint32_t> frame;
    float tipX = 0.0f, tipY = 0.0f, stoneX = 0.0f, stoneY = 0.0f;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/match3_stone_hint.png", frame,
                      [&]
                      {
                          CSpriteEntity* pointer = game->m_pHint->GetPointer();
                          const CSprite* sprite = pointer->GetSprite();
                          float hotX = 0.0f, hotY = 0.0f;
                          sprite->GetHotSpot(&hotX, &hotY);
                          // The picture points down from its tail at angle 0.
                          const float reach = (sprite->GetHeight() - hotY) * pointer->GetWorldScaleY();
                          tipX = pointer->GetWorldX() - reach * std::sin(pointer->GetWorldAngle());
                          tipY = pointer->GetWorldY() + reach * std::cos(pointer->GetWorldAngle());
                          CReplaceField* field = game->m_pScreen->GetField();
                          for (int row = field->GetRows() - 1; row >= 0; --row)
                          {
                              for (int column = field->GetColumns() - 1; column >= 0; --column)
                              {
                                  if (CStoneEntity* stone = field->GetStone(column, row))
                                  {
                                      stoneX = stone->GetWorldX();
                                      stoneY = stone->GetWorldY();
                                  }
                              }
                          }
                      }));
    // Inside the stone's cell, 50 pixels across.
    EXPECT_LT(std::abs(tipX - stoneX), 25.0f) << tipX << " for " << stoneX;
    EXPECT_LT(std::abs(tipY - stoneY), 25.0f) << tipY << " for " << stoneY;
}

// The first level won in a campaign: a few goods collected on the board, and the result window
// over it, kept once it has faded in. The win itself is called by hand, so the run stays short.
class CWonLevelCamera : public QLMTest::CScreenshotCamera
{
public:
    CMatch3Screen* m_pScreen = nullptr;
    CWinMiniGameScreen* m_pResult = nullptr;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        CReplaceField* field = m_pScreen ? m_pScreen->GetField() : nullptr;
        if (field && !m_bWon && field->IsPlaying() && field->IsSettled())
        {
            for (const char* word : {"wood", "wood", "stone", "fish", "fish", "banana"})
                field->CollectBonus(word, 400.0f, 300.0f);
            m_pScreen->ShowResult(true);
            m_bWon = true;
        }
        return quit;
    }

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        std::srand(5);
        m_pEntityManager->AddEntity(new CPlayScreen());
        m_pScreen = OpenMatch3Level(0);
        return m_pScreen && m_pScreen->GetField();
    }
    bool IsReadyToKeep() override
    {
        m_pResult = QLMTest::ShownOnTop<CWinMiniGameScreen>(*m_pEntityManager);
        return m_pResult && CScreenshotCamera::IsReadyToKeep();
    }

private:
    bool m_bWon = false;
};

// The result of a level won in a campaign says what goes into the stores, inside its window.
TEST_F(Match3ScreenshotTest, TheResultOfAWonLevelListsWhatWasCollected)
{
    auto* game = new CWonLevelCamera();
    std::vector<std::uint32_t> frame;
    std::string text;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/match3_result.png", frame,
                      [&] { text = game->m_pResult->GetText()->m_sText; }));
    EXPECT_NE(text.find("Wood 2, Stones 1, Bananas 1, Fish 2."), std::string::npos) << text;
    EXPECT_GT(CountWhite(frame, 300, 150, 500, 330), 200) << "the text in the window";
}

} // namespace
