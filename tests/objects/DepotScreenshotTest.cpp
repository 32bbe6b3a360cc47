#include "objects/Depot.h"

#include "framework/app/GameApp.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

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
using QLMTest::kScreenWidth;

using namespace QLMFramework;

using QLMTest::SScreenPoint;

// The wood depot stands this many cells right of the food depot, their pictures apart.
constexpr int kApart = 15;
// Around a depot's anchor, the cells that must be untouched ground: its picture, and the rows below
// from which palms and huts reach up in front of it.
constexpr int kClearLeft = 6, kClearRight = 6, kClearAbove = 5, kClearBelow = 10;
// The depots' anchors stand this far above the middle of the screen, clear of the panel.
constexpr float kAboveMiddle = 70.0f;

// The game on the real core with its clock stopped. On its first frame it ends the boot screen,
// opens the starting island as the game does and builds a food depot and a wood depot side by side
// on open ground, the nearest such place to the first view, which it then shows. The tribe has some
// of every food and fills the island's whole storage of wood, stones and skins, so the food depot
// shows all five baskets and the wood depot three piles of each. The picture is read back once
// everything has been drawn a few times.
class CDepotCamera : public QLMTest::CScreenshotCamera
{
public:
    // The depots' anchors on the screen.
    SScreenPoint m_Food{0, 0};
    SScreenPoint m_Wood{0, 0};

protected:
    bool Stage() override
    {
        m_fTimeScale = 0.0f;
        m_pWorld = OpenStartingIsland();
        const SUniqueObject* foodDepot = GetGameDataManager().GetPrototypeByKind(HUT_DEPOT_EAT);
        const SUniqueObject* woodDepot = GetGameDataManager().GetPrototypeByKind(HUT_DEPOT_WOOD);
        if (!m_pWorld || !foodDepot || !woodDepot)
            return false;

        CVector cell;
        if (!FindOpenGround(foodDepot->m_nId, woodDepot->m_nId, cell))
            return false;
        CObject* food = m_pWorld->PlaceObject(foodDepot->m_nId, cell, false);
        CObject* wood = m_pWorld->PlaceObject(woodDepot->m_nId, CVector(cell.x + kApart, cell.y), false);
        if (!food || !wood)
            return false;
        m_pWorld->CenterViewOn(CVector((cell.x + kApart / 2.0f) * 20.0f, cell.y * 20.0f + kAboveMiddle));
        // The mouse rests on the panel, away from both depots.
        m_fMouseX = 400.0f;
        m_fMouseY = 560.0f;
        m_Food = QLMTest::ScreenPointOf(*food);
        m_Wood = QLMTest::ScreenPointOf(*wood);

        SCargo& stock = GetGameDataManager().GetActiveProfile()->m_Cargo;
        stock.Clear();
        stock.AddBananas(5.0f);
        stock.AddCoco(5.0f);
        stock.AddFish(5.0f);
        stock.AddEggs(5.0f);
        stock.AddBake(5.0f);
        const SCargo& storage = m_pWorld->m_StorageCapacity;
        stock.AddWood(storage.GetWood());
        stock.AddStones(storage.GetStones());
        stock.AddSkins(storage.GetSkins());
        return true;
    }

private:
    // The food depot's cell of the place nearest the middle of the first view where both depots
    // may stand with nothing in front of them.
    bool FindOpenGround(std::int32_t foodDepot, std::int32_t woodDepot, CVector& found) const
    {
        const float middleX = 400.0f - m_pWorld->m_fX, middleY = 234.0f - m_pWorld->m_fY;
        float best = -1.0f;
        for (int y = 0; y < m_pWorld->GetRows(); ++y)
        {
            for (int x = 0; x + kApart < m_pWorld->GetColumns(); ++x)
            {
                const float distance = std::hypot(static_cast<float>(x) * 20.0f - middleX,
                                                  static_cast<float>(y) * 20.0f - middleY);
                if (best >= 0.0f && distance >= best)
                    continue;
                const CVector cell(static_cast<float>(x), static_cast<float>(y));
                if (!m_pWorld->CanPlaceObject(foodDepot, cell) ||
                    !m_pWorld->CanPlaceObject(woodDepot, CVector(cell.x + kApart, cell.y)) ||
                    !IsClear(x, y) || !IsClear(x + kApart, y))
                    continue;
                best = distance;
                found = cell;
            }
        }
        return best >= 0.0f;
    }

    // Untouched ground round the anchor, and nobody near.
    bool IsClear(int x, int y) const
    {
        for (int j = y - kClearAbove; j <= y + kClearBelow; ++j)
        {
            for (int i = x - kClearLeft; i <= x + kClearRight; ++i)
            {
                if (!m_pWorld->IsCellInside(i, j) || m_pWorld->GetObjectAt(i, j) ||
                    m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j))
                            .kind != NONE)
                    return false;
            }
        }
        return std::none_of(m_pWorld->m_Humans.begin(), m_pWorld->m_Humans.end(),
                            [x, y](const CHumanEntity* person)
                            {
                                const CVector at = person->GetCell();
                                return std::abs(at.x - static_cast<float>(x)) <= kClearRight + 2.0f &&
                                       std::abs(at.y - static_cast<float>(y)) <= kClearBelow + 2.0f;
                            });
    }

    CTerrainEntity* m_pWorld = nullptr;
};

using DepotScreenshotTest = QLMTest::CScreenshotTest;

// Each basket shows its food heaped above the rim, in the food's own colour, and each pile's top
// layer shows its resource.
TEST_F(DepotScreenshotTest, TheFoodDepotShowsEveryFoodAndTheWoodDepotThreePilesOfEach)
{
    auto* game = new CDepotCamera();
    std::vector<std::uint32_t> frame;
    SScreenPoint food{0, 0}, wood{0, 0};
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/depots.png", frame,
                      [&]
                      {
                          food = game->m_Food;
                          wood = game->m_Wood;
                      }));

    const auto at = [&frame](const SScreenPoint& anchor, int x, int y)
    { return frame[static_cast<std::size_t>((anchor.y + y) * kScreenWidth + anchor.x + x)]; };

    struct SHeap
    {
        const char* what;
        SScreenPoint anchor;
        int x, y; // the basket's or the pile's place plus a point of its picture
        bool (*looks)(std::uint32_t);
    };
    // Points of each picture in a colour that neither the ground nor the depot behind it has.
    const SHeap heaps[] = {
        {"peach-palm fruit, orange", food, -38 + 17, 61 + 4,
         [](std::uint32_t c)
         { return Channel(c, 16) > Channel(c, 8) + 60 && Channel(c, 8) > Channel(c, 0) + 30; }},
        {"coconut, dark brown", food, 2 + 19, 61 + 8,
         [](std::uint32_t c) {
             return Channel(c, 16) < 120 && Channel(c, 16) > Channel(c, 8) &&
                    Channel(c, 16) > Channel(c, 0) + 30;
         }},
        {"fish, silver blue", food, -48 + 15, 35 + 11,
         [](std::uint32_t c) { return Channel(c, 0) > Channel(c, 16) + 40; }},
        {"eggs, cream", food, -9 + 17, 32 + 8,
         [](std::uint32_t c) {
             return std::min({Channel(c, 16), Channel(c, 8), Channel(c, 0)}) > 190;
         }},
        {"bread, golden", food, 27 + 11, 40 + 8,
         [](std::uint32_t c) { return Channel(c, 16) > 160 && Channel(c, 16) > Channel(c, 0) + 70; }},
        {"the top wood pile's pale log end", wood, -14 + 32, 25 + 14,
         [](std::uint32_t c) { return Channel(c, 16) > 210 && Channel(c, 8) > 175; }},
        {"the top stone pile, light grey", wood, -69 + 20, 15 + 9,
         [](std::uint32_t c)
         { return Channel(c, 16) > 150 && std::abs(static_cast<int>(Channel(c, 16)) - Channel(c, 0)) < 30; }},
        {"the top skin pile's pale fold", wood, 35 + 14, 25 + 10,
         [](std::uint32_t c) { return Channel(c, 16) > 180 && Channel(c, 8) > 140; }},
    };
    for (const SHeap& heap : heaps)
    {
        SCOPED_TRACE(heap.what);
        const std::uint32_t colour = at(heap.anchor, heap.x, heap.y);
        EXPECT_TRUE(heap.looks(colour)) << std::hex << colour;
    }
}

} // namespace
