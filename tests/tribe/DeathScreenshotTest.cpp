#include "tribe/AngelEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "ui/DeadHumanScreen.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// Seconds of the rise at which the picture is kept: the angel is fully seen and has risen a little,
// and the dead person has half faded.
constexpr float kRisen = 2.5f;

// The game on the real core: on the starting island the first person dies in the middle of the view.
class CDeathCamera : public QLMTest::CScreenshotCamera
{
public:
    // Where the angel started and where it is when the picture is kept, on the screen.
    int m_nStartX = 0;
    int m_nStartY = 0;
    int m_nAngelY = 0;

protected:
    bool Stage() override
    {
        m_pWorld = OpenStartingIsland();
        if (!m_pWorld || m_pWorld->m_Humans.empty())
            return false;
        CHumanEntity* person = m_pWorld->m_Humans.front();
        person->Die();
        if (!person->IsDying())
            return false;
        // The news of the death has a picture of its own; here it is read and gone at once, so the
        // island runs on.
        const auto& screens = m_pEntityManager->GetScreenStack();
        auto* news = screens.empty() ? nullptr : dynamic_cast<CDeadHumanScreen*>(screens.back());
        if (!news)
            return false;
        m_pEntityManager->RemoveScreen(news);
        news->Kill();
        for (CEntity* child : m_pWorld->m_Children)
        {
            if (auto* angel = dynamic_cast<CAngelEntity*>(child))
                m_pAngel = angel;
        }
        if (!m_pAngel)
            return false;
        m_nStartX = static_cast<int>(m_pAngel->GetWorldX());
        m_nStartY = static_cast<int>(m_pAngel->GetWorldY());
        return true;
    }

    bool IsReadyToKeep() override
    {
        if (!m_pAngel->GetRise() || m_pAngel->GetRise()->m_fTime < kRisen)
            return false;
        m_nAngelY = static_cast<int>(m_pAngel->GetWorldY());
        return true;
    }

private:
    CTerrainEntity* m_pWorld = nullptr;
    CAngelEntity* m_pAngel = nullptr;
};

using DeathScreenshotTest = QLMTest::CScreenshotTest;

// The angel rises over the dying person: a pale figure in the box round its point, well above the
// point it started from.
TEST_F(DeathScreenshotTest, TheAngelRisesOverTheDyingPerson)
{
    auto* game = new CDeathCamera();
    std::vector<std::uint32_t> frame;
    int startX = 0, startY = 0, angelY = 0;
    ASSERT_TRUE(Shoot(game, VELMORIN_SCREENSHOT, frame,
                      [&]
                      {
                          startX = game->m_nStartX;
                          startY = game->m_nStartY;
                          angelY = game->m_nAngelY;
                      }));
    EXPECT_LT(angelY, startY - 30);
    ASSERT_GT(angelY, 30);
    int pale = 0;
    for (int y = angelY - 25; y < angelY + 25; ++y)
    {
        for (int x = startX - 20; x < startX + 20; ++x)
        {
            const std::uint32_t c = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
            pale += Channel(c, 16) > 190 && Channel(c, 8) > 190 && Channel(c, 0) > 170 ? 1 : 0;
        }
    }
    EXPECT_GT(pale, 200) << "the angel's robe and wings";
    EXPECT_LT(startY, kScreenHeight);
}

} // namespace
