#include "objects/Stable.h"

#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "objects/Animals.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Each picture moves the game on by one frame at 60 a second, however long the machine took to draw
// it, so the meal is as far on in every run.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The stable built near the island's middle with the view on its paddock: the barrier shut, a
// dinosaur eating the decoy inside and a clutch of eggs already in the nest.
class CStableCamera : public QLMTest::CScreenshotCamera
{
public:
    CStableEntity* m_pStable = nullptr;
    CDinoEntity* m_pDino = nullptr;

protected:
    bool Stage() override
    {
        static_cast<QLMPlatform::CSdlCore*>(m_pCore)->SetFrameDelta(kFrameSeconds);
        CTerrainEntity* world = OpenNewGameIsland();
        if (!world)
            return false;
        m_pStable = dynamic_cast<CStableEntity*>(QLMTest::BuildNearMiddle(*world, STABLE));
        if (!m_pStable || world->m_Dinos.empty() || !m_pStable->GetLasso() || !m_pStable->GetNest())
            return false;
        m_pStable->SetBarrierState(false);
        m_pStable->GetLasso()->Show();
        m_pStable->GetLasso()->ShowDecoy();
        m_pStable->GetNest()->AddEggs();

        // The dinosaur at its place beside the decoy, eating.
        m_pDino = world->m_Dinos.front();
        const CVector decoy = m_pStable->GetLasso()->GetDecoyCell();
        const CVector standing = decoy + CVector(2.0f, 0.0f);
        m_pDino->ClearCommands();
        m_pDino->MoveToCell(standing);
        const CVector pixels = CDinoEntity::GetPixelPosition(standing);
        m_pDino->SetPosition(pixels.x, pixels.y);
        m_pDino->UpdateDepth();
        auto meal = std::make_unique<SHumanCommand>(0, GO_IN_DECOY_STATE, decoy);
        meal->cell = standing;
        m_pDino->SetCommand(std::move(meal));

        const CVector paddock = CVector(m_pStable->m_fX - 200.0f, m_pStable->m_fY + 190.0f);
        world->CenterViewOn(paddock);
        return true;
    }

    // Far enough into the meal that the dinosaur has its head down.
    bool IsReadyToKeep() override { return ++m_nPictures >= 36; }

private:
    int m_nPictures = 0;
};

using DinosaurScreenshotTest = QLMTest::CScreenshotTest;

bool IsOnIsland(const QLMTest::SScreenPoint& point)
{
    return point.x > 0 && point.x < QLMTest::kScreenWidth && point.y > 0 && point.y < 468;
}

TEST_F(DinosaurScreenshotTest, AStableWithItsDinosaurShutIn)
{
    auto* game = new CStableCamera();
    std::vector<std::uint32_t> frame;
    QLMTest::SScreenPoint dino, lasso, nest, barrier;
    std::int32_t action = NONE_STATE;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/stable.png", frame,
                      [&]
                      {
                          dino = QLMTest::ScreenPointOf(*game->m_pDino);
                          lasso = QLMTest::ScreenPointOf(*game->m_pStable->GetLasso());
                          nest = QLMTest::ScreenPointOf(*game->m_pStable->GetNest());
                          barrier = QLMTest::ScreenPointOf(*game->m_pStable->GetBarrier());
                          action = game->m_pDino->GetAction();
                      }));
    EXPECT_EQ(action, FEED_GROUND);
    for (const QLMTest::SScreenPoint& point : {dino, lasso, nest, barrier})
        EXPECT_TRUE(IsOnIsland(point)) << point.x << ", " << point.y;
    // A picture missing from the art would show as a white square.
    EXPECT_LT(QLMTest::CountWhite(frame, dino.x - 50, dino.y - 100, dino.x + 50, dino.y + 25), 40)
        << "the dinosaur";
    EXPECT_LT(QLMTest::CountWhite(frame, nest.x - 30, nest.y - 60, nest.x + 30, nest.y + 15), 40)
        << "the nest and its eggs";
    EXPECT_LT(QLMTest::CountWhite(frame, lasso.x - 30, lasso.y - 60, lasso.x + 30, lasso.y + 15), 40)
        << "the lasso and the decoy";
}

} // namespace
