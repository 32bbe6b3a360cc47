#include "minigames/sprout/SproutScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Animation.h"
#include "minigames/sprout/PieceEntity.h"
#include "minigames/sprout/SproutWay.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::kScreenWidth;

// The shipped level played: its index in the level list.
constexpr std::int32_t kLevel = 20;
// Fast enough to reach the middle of the way within a few pictures.
constexpr float kFastSpeed = 200.0f;
// Each picture moves the game on by one frame at 60 a second, however long the machine took to draw
// it, so the sprout stops at the same place of its way on every run.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A shipped level opened in a campaign, its way to the flower turned into place and the sprout
// started. The sprout hurries to the first straight past the middle of the way and stops half
// through it; the picture is kept once the turns behind it have grown their grass, which takes
// its three seconds whatever the speed.
class CSproutCamera : public QLMTest::CScreenshotCamera
{
public:
    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (m_pGame && !m_bHalfWay && m_nGrown >= m_Way.size() / 2)
        {
            CPieceEntity* current = m_pGame->GetCurrentPiece();
            m_bHalfWay = current->GetType() <= CPieceEntity::TYPE_EAST_WEST && current->GetProgress() >= 0.5f;
            if (m_bHalfWay)
                m_pGame->m_fSpeed = 0.0f;
        }
        while (m_pGame && m_nGrown < m_Way.size() && StepPiece(m_nGrown)->GetProgress() == 1.0f)
            ++m_nGrown;
        return quit;
    }

    CMiniGame_1_Screen* m_pGame = nullptr;
    std::vector<QLMTest::SSproutStep> m_Way;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        static_cast<QLMPlatform::CSdlCore*>(m_pCore)->SetFrameDelta(kFrameSeconds);
        m_pEntityManager->AddEntity(new CPlayScreen());
        std::srand(5);
        m_pGame = OpenSproutLevel(kLevel);
        if (!m_pGame)
            return false;
        m_Way = QLMTest::CSproutWayFinder(*m_pGame).Find();
        for (std::size_t i = 0; i < m_Way.size(); ++i)
        {
            for (int turns = 0; turns < 4 && StepPiece(i)->GetType() != m_Way[i].type; ++turns)
                StepPiece(i)->Rotate(false);
        }
        m_pGame->m_fSpeed = kFastSpeed;
        m_pGame->Start();
        return !m_Way.empty();
    }
    bool IsReadyToKeep() override
    {
        if (!m_bHalfWay || m_pGame->GetWorldAlpha() != 1.0f)
            return false;
        for (std::size_t i = 0; i < m_nGrown; ++i)
        {
            const CAnimation* grass =
                StepPiece(i)->GetTurnGrass() ? StepPiece(i)->GetTurnGrass()->GetAnimation() : nullptr;
            if (grass && grass->GetFrame() + 1 < grass->GetFrames())
                return false;
        }
        return CScreenshotCamera::IsReadyToKeep();
    }

private:
    CPieceEntity* StepPiece(std::size_t i) const
    {
        return m_pGame->GetPieceAt(static_cast<float>(m_Way[i].column), static_cast<float>(m_Way[i].row));
    }

    bool m_bHalfWay = false;
    // The pieces of the way the sprout has filled.
    std::size_t m_nGrown = 0;
};

using SproutScreenshotTest = QLMTest::CScreenshotTest;

// Pixels of the box whose colour passes the test, clipped to the screen.
int CountPixels(const std::vector<std::uint32_t>& frame, int left, int top, int right, int bottom,
                const std::function<bool(int, int, int)>& test)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, QLMTest::kScreenHeight); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, kScreenWidth); ++x)
        {
            const std::uint32_t c = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
            count += test(Channel(c, 16), Channel(c, 8), Channel(c, 0)) ? 1 : 0;
        }
    }
    return count;
}

bool IsGreen(int r, int g, int b)
{
    return g > r + 40 && g > b + 40;
}

// The sprout half way to its flower: the pieces are painted (no white square), the pieces it has
// filled green with grass where the pieces ahead show none, a bonus icon still waits, and the
// panel shows the score in yellow under its red caption.
TEST_F(SproutScreenshotTest, TheSproutGrowsHalfWayToItsFlower)
{
    auto* game = new CSproutCamera();
    std::vector<std::uint32_t> frame;
    struct SCell
    {
        int x, y;
        float progress;
        bool stone;
        bool bonus;
    };
    std::vector<SCell> cells;
    float score = 0.0f;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/sprout.png", frame,
                      [&]
                      {
                          CMiniGame_1_Screen& screen = *game->m_pGame;
                          score = screen.GetScore();
                          for (int column = 0; column < screen.GetColumnCount(); ++column)
                          {
                              for (int row = 0; row < screen.GetRowCount(); ++row)
                              {
                                  CPieceEntity* piece =
                                      screen.GetPieceAt(static_cast<float>(column), static_cast<float>(row));
                                  if (!piece || piece->GetRole() != CPieceEntity::ROLE_PIPE)
                                      continue;
                                  const QLMTest::SScreenPoint point = QLMTest::ScreenPointOf(*piece);
                                  cells.push_back({point.x, point.y, piece->GetProgress(),
                                                   piece->GetType() == CPieceEntity::TYPE_STONE,
                                                   !piece->GetBonusKey().empty()});
                              }
                          }
                      }));
    ASSERT_FALSE(cells.empty());
    int grown = 0, waiting = 0;
    bool bonusWaits = false;
    for (const SCell& cell : cells)
    {
        SCOPED_TRACE(std::to_string(cell.x) + ", " + std::to_string(cell.y));
        EXPECT_LT(CountWhite(frame, cell.x - 25, cell.y - 25, cell.x + 25, cell.y + 25), 50 * 50 / 10)
            << "no white square";
        const int green = CountPixels(frame, cell.x - 25, cell.y - 25, cell.x + 25, cell.y + 25, IsGreen);
        if (cell.progress == 1.0f)
        {
            EXPECT_GT(green, 60) << "grass along the pipe";
            ++grown;
        }
        else if (cell.progress == 0.0f && !cell.stone && !cell.bonus)
        {
            EXPECT_LT(green, 10) << "no grass yet";
            ++waiting;
        }
        bonusWaits = bonusWaits || cell.bonus;
    }
    EXPECT_GE(grown, 4);
    EXPECT_GE(waiting, 20);
    EXPECT_TRUE(bonusWaits) << "a bonus still lies ahead";
    EXPECT_GE(score, 1.0f);
    EXPECT_GT(CountPixels(frame, 70, 230, 130, 260,
                          [](int r, int g, int b)
                          { return r > 230 && g > 80 && g < 150 && b > 60 && b < 130; }),
              20)
        << "the light red caption";
    EXPECT_GT(CountPixels(frame, 80, 280, 120, 310,
                          [](int r, int g, int b) { return r > 200 && g > 200 && b < 90; }),
              20)
        << "the yellow score";
    EXPECT_GT(QLMTest::CountInk(frame, 40, 20, 100, 70), 10) << "Back's caption";
}

// The first shipped level as a player meets it, before the first click: the flower waits on its
// cell, and the mouse lies over the first piece that will turn. The mouse is placed by hand after
// the engine has read it, as the offscreen window has no pointer.
class CSproutStartCamera : public QLMTest::CScreenshotCamera
{
public:
    CMiniGame_1_Screen* m_pGame = nullptr;
    CPieceEntity* m_pHovered = nullptr;
    CPieceEntity* m_pFlower = nullptr;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (m_pHovered)
        {
            m_fMouseX = m_pHovered->GetWorldX() + 5.0f;
            m_fMouseY = m_pHovered->GetWorldY() + 5.0f;
        }
        return quit;
    }

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        std::srand(5);
        m_pGame = OpenSproutLevel(0);
        if (!m_pGame)
            return false;
        for (int column = 0; column < m_pGame->GetColumnCount(); ++column)
        {
            for (int row = 0; row < m_pGame->GetRowCount(); ++row)
            {
                CPieceEntity* piece =
                    m_pGame->GetPieceAt(static_cast<float>(column), static_cast<float>(row));
                if (piece && piece->GetRole() == CPieceEntity::ROLE_FLOWER)
                    m_pFlower = piece;
                if (piece && !m_pHovered && piece->IsTurnable())
                    m_pHovered = piece;
            }
        }
        return m_pFlower && m_pHovered;
    }
    bool IsReadyToKeep() override
    {
        return m_pGame->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

bool IsHintYellow(int r, int g, int b)
{
    return r > 220 && g > 200 && b < 140;
}

// Before the sprout moves, played from the games list, the goal shows: the flower's light petals
// stand over the top of its cell, not the dark soil of a hole; the piece under the mouse shows no
// turn, as the first click only starts the sprout; the panel shows no score; and the invitation to
// start reads on its shade under the field.
TEST_F(SproutScreenshotTest, TheFlowerWaitsOnItsCellAndTheInvitationLiesUnderTheField)
{
    auto* game = new CSproutStartCamera();
    std::vector<std::uint32_t> frame;
    QLMTest::SScreenPoint flower, hovered, other;
    int lowest = 0; // the seed's middle, in the bottom row
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/sprout_start_level.png", frame,
                      [&]
                      {
                          flower = QLMTest::ScreenPointOf(*game->m_pFlower);
                          hovered = QLMTest::ScreenPointOf(*game->m_pHovered);
                          CMiniGame_1_Screen& screen = *game->m_pGame;
                          lowest = QLMTest::ScreenPointOf(*screen.GetCurrentPiece()).y;
                          for (int column = 0; column < screen.GetColumnCount(); ++column)
                          {
                              for (int row = 0; row < screen.GetRowCount(); ++row)
                              {
                                  CPieceEntity* piece =
                                      screen.GetPieceAt(static_cast<float>(column), static_cast<float>(row));
                                  if (piece && piece != game->m_pHovered && piece->IsTurnable())
                                      other = QLMTest::ScreenPointOf(*piece);
                              }
                          }
                      }));
    // Petals are light, where the soil of an empty hole is dark.
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    EXPECT_GT(CountPixels(frame, flower.x - 20, flower.y - 45, flower.x + 20, flower.y - 10, light), 150)
        << "the flower's petals";
    EXPECT_LT(
        CountPixels(frame, hovered.x - 25, hovered.y - 25, hovered.x + 25, hovered.y + 25, IsHintYellow), 5)
        << "no turn's arrow: the first click only starts the sprout";
    EXPECT_LT(CountPixels(frame, other.x - 25, other.y - 25, other.x + 25, other.y + 25, IsHintYellow), 5)
        << "no arrow away from the mouse";
    // Opened without a campaign, where no score is earned, the panel shows none.
    EXPECT_LT(CountPixels(frame, 70, 230, 130, 260,
                          [](int r, int g, int b)
                          { return r > 230 && g > 80 && g < 150 && b > 60 && b < 130; }),
              5)
        << "no score caption";
    EXPECT_LT(CountPixels(frame, 80, 260, 120, 290,
                          [](int r, int g, int b) { return r > 200 && g > 200 && b < 90; }),
              5)
        << "no score";
    // The white invitation lies on a dark shade below the field, clear of every piece: a strip just
    // above its letters holds no light pixel.
    const auto invitation = std::find_if(m_LastTexts.begin(), m_LastTexts.end(),
                                         [](const QLMFramework::STextDrawn& text)
                                         { return text.text.find("start") != std::string::npos; });
    ASSERT_NE(invitation, m_LastTexts.end());
    EXPECT_GT(invitation->y1, static_cast<float>(lowest + 25)) << "below the lowest piece";
    EXPECT_LT(invitation->y2, 600.0f);
    const int left = static_cast<int>(invitation->x1), top = static_cast<int>(invitation->y1);
    EXPECT_LT(CountPixels(frame, left, top - 4, static_cast<int>(invitation->x2), top, light), 10)
        << "the shade behind the invitation";
}

} // namespace
