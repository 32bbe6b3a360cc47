#include "ui/HintGlobalScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "support/HintArrow.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A hint board as the tutorial opens it: its text, and either the island point it glides to with
// the board's offset from the screen's middle, or the board's place on the screen and its arrow.
struct SBoard
{
    const char* file;
    std::int32_t id;
    const char* key;
    float textY;
    bool clickToContinue;
    bool arrow;
    CVector place;
    CVector arrowAt;
    float arrowAngle;
};

// The game on the real core with one hint board over the starting island, kept once it has
// faded in.
class CHintCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CHintCamera(const SBoard& board) : m_Board(board) {}

    CHintGlobalScreen* m_pWindow = nullptr;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world || !world->m_pProfile)
            return false;
        world->m_pProfile->use_hint = true;
        world->m_PendingHints = {m_Board.id};
        const CVector text(0.0f, m_Board.textY);
        // The village's middle, where the shaman stands.
        const CVector focus(2020.0f, 1400.0f);
        m_pWindow = m_Board.arrow
                        ? world->ShowHintWithPointer(m_Board.id, m_Board.key, text, m_Board.clickToContinue,
                                                     0.6f, m_Board.place, m_Board.arrowAt, m_Board.arrowAngle)
                        : world->ShowHint(m_Board.id, m_Board.key, text, m_Board.clickToContinue, 0.6f, focus,
                                          m_Board.place);
        return m_pWindow != nullptr;
    }

    bool IsReadyToKeep() override
    {
        return m_pWindow->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    SBoard m_Board;
};

// The game on the real core with the tutorial's own lesson on the Tools button open over the
// starting island, kept once it has faded in.
class CToolsLessonCamera : public QLMTest::CScreenshotCamera
{
public:
    CHintGlobalScreen* m_pWindow = nullptr;

protected:
    bool Stage() override
    {
        m_pWorld = OpenStartingIsland();
        if (!m_pWorld || !m_pWorld->m_pProfile)
            return false;
        m_pWorld->m_pProfile->use_hint = true;
        m_pWorld->m_bNewGame = false;
        m_pWorld->m_PendingHints = {HINT_FAST_BTTN_TOOL};
        return true;
    }

    bool IsReadyToKeep() override
    {
        m_pWindow = const_cast<CHintGlobalScreen*>(m_pWorld->GetCurrentHint());
        return m_pWindow && m_pWindow->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    CTerrainEntity* m_pWorld = nullptr;
};

using HintWindowScreenshotTest = QLMTest::CScreenshotTest;

TEST_F(HintWindowScreenshotTest, HintBoardsKeepTheirTextInsideAndStayOnTheScreen)
{
    const SBoard boards[] = {
        {"hint_plain.png",
         HINT_FAST_TOTEM_1,
         "TEXT_HINT_FAST_TOTEM_1",
         -15.0f,
         false,
         false,
         {0.0f, -100.0f},
         {},
         0.0f},
        {"hint_task.png",
         HINT_BTTN_TASK,
         "HINT_BTTN_TASK",
         -45.0f,
         false,
         true,
         {280.0f, 230.0f},
         {-130.0f, -40.0f},
         2.0f},
        {"hint_panel.png",
         HINT_FAST_EAT_PANEL,
         "TEXT_HINT_FAST_EAT_PANEL",
         -60.0f,
         true,
         true,
         {150.0f, 500.0f},
         {0.0f, 50.0f},
         0.0f},
    };
    for (const SBoard& board : boards)
    {
        SCOPED_TRACE(board.file);
        auto* game = new CHintCamera(board);
        std::vector<std::uint32_t> frame;
        CVector corner, size, arrow;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + board.file, frame,
                          [&]
                          {
                              CSpriteEntity* background = game->m_pWindow->GetBackground();
                              const CSprite* sprite = background->GetSprite();
                              float hotX = 0.0f, hotY = 0.0f;
                              sprite->GetHotSpot(&hotX, &hotY);
                              corner =
                                  CVector(background->GetWorldX() - hotX, background->GetWorldY() - hotY);
                              size = CVector(sprite->GetWidth(), sprite->GetHeight());
                              if (CSpriteEntity* pointer = game->m_pWindow->GetPointer())
                                  arrow = CVector(pointer->GetWorldX(), pointer->GetWorldY());
                          }));
        EXPECT_GE(corner.x, 0.0f);
        EXPECT_GE(corner.y, 0.0f);
        EXPECT_LE(corner.x + size.x, 800.0f);
        EXPECT_LE(corner.y + size.y, 600.0f);
        // A board moved onto the screen leaves its arrow pointing where it did.
        if (board.arrow)
        {
            EXPECT_EQ(arrow, board.place + CVector(0.0f, -140.0f) + board.arrowAt);
        }
    }
}

} // namespace

namespace
{

// The lesson on the Tools button shows its arrow clear of its own board, its tip on the button, not
// past it on the panel's counters.
TEST_F(HintWindowScreenshotTest, TheToolsButtonsLessonPointsItsArrowAtTheButtonFromUnderItsBoard)
{
    auto* game = new CToolsLessonCamera();
    std::vector<std::uint32_t> frame;
    CVector tip, boardBottomRight;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/hint_tools_button.png", frame,
                      [&]
                      {
                          CSpriteEntity* pointer = game->m_pWindow->GetPointer();
                          ASSERT_NE(pointer, nullptr);
                          // Stretched along its length, and pulsing.
                          tip = QLMTest::TipOf(*pointer);
                          const CRect board = QLMTest::DrawnBox(*game->m_pWindow->GetBackground());
                          boardBottomRight = CVector(board.x2, board.y2);
                      }));
    // The Tools button covers 672 to 802 across and 556 to 616 down.
    EXPECT_GT(tip.x, 672.0f);
    EXPECT_LT(tip.x, 800.0f);
    EXPECT_GT(tip.y, 556.0f);
    EXPECT_LT(tip.y, 600.0f);
    EXPECT_GT(tip.y, boardBottomRight.y + 10.0f) << "the arrow's point stands clear of the board";
    EXPECT_LE(boardBottomRight.x, 800.0f);
}

} // namespace
