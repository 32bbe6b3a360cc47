#include "objects/MouseBuildObject.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Object.h"
#include "objects/ProgressBuildEntity.h"
#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// The screen points the site may take: clear of the panel and of the edges that scroll the view.
constexpr float kLeft = 200.0f, kRight = 600.0f, kTop = 200.0f, kBottom = 420.0f;

using QLMTest::SScreenPoint;

// The game on the real core with its clock stopped. On its first frame it ends the boot screen,
// opens the starting island as the game does, starts a dwelling hut on open ground near the
// middle of the view with the first stage half done, and puts the hut's placement ghost under the
// mouse, which rests on the site. The picture is read back once everything has been drawn a few
// times, and the game quits.
class CBuildingCamera : public QLMTest::CScreenshotCamera
{
public:
    bool OnFrame(float dt) override
    {
        CScreenshotCamera::OnFrame(dt);
        // The window has no mouse of its own: the test's mouse is put where the core's would be.
        m_fMouseX = static_cast<float>(m_Mouse.x);
        m_fMouseY = static_cast<float>(m_Mouse.y);
        return false;
    }

    SScreenPoint m_Mouse{0, 0};
    // The site's anchor and its bar on the screen.
    SScreenPoint m_Site{0, 0};
    SScreenPoint m_Bar{0, 0};
    bool m_bGhostRefused = false;
    // Set before the game starts: the stock has no stones when the builders' work asks for them, and
    // the ghost, clicked down beside the site, says why it may not stand there.
    bool m_bShortOfStones = false;
    std::string m_sLacking;
    std::string m_sRefusal;

protected:
    bool Stage() override
    {
        m_pCore->Random_Seed(7);
        std::srand(7);
        OpenIsland();
        m_fTimeScale = 0.0f;
        if (!m_pSite || !m_pGhost)
            return false;
        return m_bShortOfStones ? RefuseBesideTheSite() : FindHoverPoint();
    }

private:
    void OpenIsland()
    {
        if (!QLMTest::SkipToPlayer(*this))
            return;
        GameDataManager& data = GetGameDataManager();
        data.GetActiveProfile()->SetBuildPermission(HUT_1, true);
        auto* screen = QLMTest::OpenIslandScreen(*this);
        m_pWorld = screen->m_pWorld;
        const SUniqueObject* hut = data.GetPrototypeByKind(HUT_1);
        const SUniqueObject* stage = data.GetPrototypeByKind(HUT_1_BASIS_1);
        if (!m_pWorld->LoadFromFile("data\\Map\\island_1.xml") || !hut || !stage)
            return;
        screen->SetAlpha(1.0f);

        CVector cell;
        if (!FindOpenGround(cell))
            return;
        m_pSite = m_pWorld->PlaceObject(stage->m_nId, cell, true);
        if (!m_pSite || !m_pSite->m_pProgressBar)
            return;
        m_pSite->m_pBuildProgress->Building = m_pSite->m_pBuildProgress->MaxBuilding / 2.0f;
        m_pSite->m_pProgressBar->SetAlpha(1.0f);
        if (m_bShortOfStones)
        {
            SCargo& stock = data.GetActiveProfile()->m_Cargo;
            stock.Clear();
            stock.AddWood(100);
            stock.AddSkins(100);
            std::string idea;
            m_pSite->BuildStep(m_pSite->m_pBuildProgress->MaxBuilding / 4.0f, idea);
            m_sLacking = m_pSite->GetLackingMaterial();
        }

        m_pGhost = new CMouseBuildHut(hut->m_nId);
        m_pGhost->SetParent(m_pWorld);
        m_pGhost->SetLayer(15.0f);
        m_pEntityManager->AddEntity(m_pGhost);
        m_pWorld->m_pPlacementGhost = m_pGhost;
    }

    // Untouched ground for four cells all round with no one on it, whose screen point lies in the
    // site's part of the screen; the one nearest the middle of that part.
    bool FindOpenGround(CVector& found) const
    {
        float best = -1.0f;
        for (int y = 4; y < m_pWorld->GetRows() - 4; ++y)
        {
            for (int x = 4; x < m_pWorld->GetColumns() - 4; ++x)
            {
                const float sx = static_cast<float>(x) * 20.0f + m_pWorld->m_fX;
                const float sy = static_cast<float>(y) * 20.0f + m_pWorld->m_fY;
                if (sx < kLeft || sx > kRight || sy < kTop || sy > kBottom || !IsOpenGround(x, y))
                    continue;
                const float distance = std::hypot(sx - (kLeft + kRight) / 2.0f, sy - (kTop + kBottom) / 2.0f);
                if (best < 0.0f || distance < best)
                {
                    best = distance;
                    found = CVector(static_cast<float>(x), static_cast<float>(y));
                }
            }
        }
        return best >= 0.0f;
    }

    bool IsOpenGround(int x, int y) const
    {
        for (int j = y - 4; j <= y + 4; ++j)
        {
            for (int i = x - 4; i <= x + 4; ++i)
            {
                if (m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j))
                            .kind != NONE ||
                    m_pWorld->GetObjectAt(i, j))
                    return false;
            }
        }
        for (const CHumanEntity* person : m_pWorld->m_Humans)
        {
            const CVector at = person->GetCell();
            if (std::abs(at.x - static_cast<float>(x)) <= 6.0f &&
                std::abs(at.y - static_cast<float>(y)) <= 6.0f)
                return false;
        }
        return true;
    }

    // The rightmost point over the site's picture, so the ghost hung on the mouse covers as little
    // of the site as it can.
    bool FindHoverPoint()
    {
        const int siteX = static_cast<int>(m_pSite->GetWorldX());
        const int siteY = static_cast<int>(m_pSite->GetWorldY());
        bool found = false;
        for (int y = siteY - 80; y < siteY + 60; y += 2)
        {
            for (int x = siteX - 40; x < siteX + 60; x += 2)
            {
                m_fMouseX = static_cast<float>(x);
                m_fMouseY = static_cast<float>(y);
                if (m_pSite->IsMouseOver() && (!found || x > m_Mouse.x))
                {
                    m_Mouse = {x, y};
                    found = true;
                }
            }
        }
        m_fMouseX = static_cast<float>(m_Mouse.x);
        m_fMouseY = static_cast<float>(m_Mouse.y);
        CVector cell;
        m_bGhostRefused = !m_pGhost->CanPlace(cell);
        m_Site = {siteX, siteY};
        m_Bar = QLMTest::ScreenPointOf(*m_pSite->m_pProgressBar);
        return found;
    }

    // The mouse below and left of the site, where the ghost's ground touches the site's.
    bool RefuseBesideTheSite()
    {
        m_Site = {static_cast<int>(m_pSite->GetWorldX()), static_cast<int>(m_pSite->GetWorldY())};
        m_Bar = QLMTest::ScreenPointOf(*m_pSite->m_pProgressBar);
        m_Mouse = {m_Site.x - 90, m_Site.y + 40};
        m_fMouseX = static_cast<float>(m_Mouse.x);
        m_fMouseY = static_cast<float>(m_Mouse.y);
        CVector cell;
        m_bGhostRefused = !m_pGhost->CanPlace(cell);
        m_pGhost->ShowRefusal();
        m_sRefusal = m_pGhost->GetShownRefusal();
        return true;
    }

    CTerrainEntity* m_pWorld = nullptr;
    CObject* m_pSite = nullptr;
    CMouseBuildObject* m_pGhost = nullptr;
};

using BuildingScreenshotTest = QLMTest::CScreenshotTest;

// The player places a second hut over a half-built one: the site under the mouse is outlined and
// shows its bar a quarter full, and the ghost hangs on the mouse, red with the no-build sign.
TEST_F(BuildingScreenshotTest, TheGhostOverAHalfBuiltSiteIsRefusedWhileTheSiteShowsItsOutlineAndBar)
{
    auto* game = new CBuildingCamera();
    std::vector<std::uint32_t> frame;
    bool refused = false;
    SScreenPoint mouse{0, 0}, bar{0, 0}, site{0, 0};
    ASSERT_TRUE(Shoot(game, VELMORIN_SCREENSHOT, frame,
                      [&]
                      {
                          refused = game->m_bGhostRefused;
                          mouse = game->m_Mouse;
                          bar = game->m_Bar;
                          site = game->m_Site;
                      }));
    EXPECT_TRUE(refused);

    const auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    const auto brightness = [](std::uint32_t color)
    { return Channel(color, 16) + Channel(color, 8) + Channel(color, 0); };
    // The bar, 60 pixels wide round its point: the filled wood, warm and light, ends a quarter
    // along; the empty trough is dark.
    const std::uint32_t filled = at(bar.x - 25, bar.y);
    const std::uint32_t empty = at(bar.x + 10, bar.y);
    EXPECT_GT(Channel(filled, 16), Channel(filled, 0) + 40);
    EXPECT_GT(brightness(filled) - brightness(empty), 100);

    // The ghost's right part lies beside the site, on green ground: tinted red.
    int red = 0;
    for (int y = mouse.y - 60; y < mouse.y + 40; ++y)
    {
        for (int x = mouse.x + 20; x < mouse.x + 55; ++x)
            red += Channel(at(x, y), 16) > Channel(at(x, y), 8) + 60 ? 1 : 0;
    }
    EXPECT_GT(red, 200) << "the refused ghost";

    // Along a row through the site's plot between its corner posts, from the grass on its left, the first
    // pixel of the site is the pale outline, lighter in every channel than the grass and the trodden plot.
    const int row = site.y + 12;
    const std::uint32_t grass = at(site.x - 40, row);
    int edge = site.x - 40;
    while (edge < site.x && std::abs(brightness(at(edge, row)) - brightness(grass)) < 30)
        ++edge;
    ASSERT_LT(edge, site.x) << "no site left of its anchor";
    const std::uint32_t outline = at(edge, row);
    EXPECT_GT(std::min({Channel(outline, 16), Channel(outline, 8), Channel(outline, 0)}), 150)
        << "at " << edge << ", " << row;
}

// The builders of a half-built hut found no stones: the stones' bubble floats over the site. Beside
// it the player's click with a second hut was refused, and the plate under the ghost says why.
TEST_F(BuildingScreenshotTest, ASiteShortOfStonesShowsItsBubbleAndARefusedGhostSaysWhyOnItsPlate)
{
    auto* game = new CBuildingCamera();
    game->m_bShortOfStones = true;
    std::vector<std::uint32_t> frame;
    bool refused = false;
    std::string lacking, refusal;
    SScreenPoint mouse{0, 0}, bar{0, 0};
    std::string file = VELMORIN_SCREENSHOT;
    file.replace(file.rfind(".png"), 4, "_short_of_stones.png");
    ASSERT_TRUE(Shoot(game, file, frame,
                      [&]
                      {
                          refused = game->m_bGhostRefused;
                          lacking = game->m_sLacking;
                          refusal = game->m_sRefusal;
                          mouse = game->m_Mouse;
                          bar = game->m_Bar;
                      }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(lacking, "IdeasNoStones");
    EXPECT_EQ(refusal, "PLACE_REFUSED_ROOM");

    const auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    const auto brightness = [](std::uint32_t color)
    { return Channel(color, 16) + Channel(color, 8) + Channel(color, 0); };
    // Above the bar the bubble shows the stones struck out in red.
    int struck = 0;
    for (int y = bar.y - 50; y < bar.y - 18; ++y)
    {
        for (int x = bar.x - 18; x < bar.x + 18; ++x)
            struck += Channel(at(x, y), 16) > Channel(at(x, y), 8) + 80 ? 1 : 0;
    }
    EXPECT_GT(struck, 20) << "the stones' bubble";
    // The plate's dark board under the mouse.
    EXPECT_LT(brightness(at(std::max(mouse.x - 100, 0), mouse.y + 45)), 250);
}

} // namespace
