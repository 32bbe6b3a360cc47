#include "tribe/HumanEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "tribe/ChooseHumanEntity.h"
#include "tribe/IdeasEntity.h"
#include "ui/InfoHumanScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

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

// Two rows of eight people, one facing each way, two cells apart: walkers above, carriers below.
constexpr int kFacings = 8;
constexpr int kSpacing = 3;
constexpr int kColumns = kFacings * kSpacing;
constexpr int kRowGap = 5;
constexpr int kRows = kRowGap + 4;
// The loads the carriers bring, one each.
const std::int32_t kLoads[kFacings] = {2, 3, 0, 1, 4, 6, 8, 9};
// Every other carrier thinks of the coconuts, whose eyes once read as faces.
struct SThought
{
    int facing;
    const char* idea;
};
constexpr SThought kCarrierThoughts[] = {
    {1, "IdeasNoEatCoco"}, {3, "IdeasOverloadDepotEat"}, {5, "IdeasCollectCoconut"}, {7, "IdeasEatCoco"}};

struct SPoint
{
    int x, y;
};

// The game on the real core with its clock stopped: the starting island in view, and on open
// ground near the middle the tribe in its eight facings, walking and carrying; the first walker is
// selected, the last one thinks, and so does every other carrier.
class CTribeCamera : public QLMTest::CScreenshotCamera
{
public:
    // The people's anchors on the screen, walkers first.
    std::vector<SPoint> m_Anchors;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world)
            return false;
        m_fTimeScale = 0.0f;
        CVector corner;
        if (!FindOpenGround(*world, corner))
            return false;
        world->CenterViewOn(CVector((corner.x + kColumns / 2.0f) * 20.0f, (corner.y + kRows / 2.0f) * 20.0f));
        for (int row = 0; row < 2; ++row)
        {
            for (int facing = 0; facing < kFacings; ++facing)
            {
                SHumanLook look;
                look.m_bSex = (facing + row) % 2 == 0;
                world->RandomizeAppearance(look);
                const CVector cell(corner.x + static_cast<float>(facing * kSpacing + 1),
                                   corner.y + static_cast<float>(3 + row * kRowGap));
                CHumanEntity* person =
                    world->AddHuman(cell, world->GetNextHumanId(), 25.0f, false, look, "Ura", 0);
                if (!person)
                    return false;
                if (row == 0)
                    person->SetBodyAction(WALK_STATE, 4);
                else
                    person->SetBodyActionFrame(TAKE_GATHER_STATE, 4, kLoads[facing]);
                person->SetDirection(facing);
                m_Anchors.push_back(
                    {static_cast<int>(person->GetWorldX()), static_cast<int>(person->GetWorldY())});
                // The clock stands still, so the marker and the bubble are shown faded in.
                if (row == 0 && facing == 0)
                {
                    person->SetSelected(true);
                    ShowFadedIn(person->GetChooseMarker());
                }
                if (row == 0 && facing == kFacings - 1)
                {
                    person->ShowIdea("IdeasWalk", 3.0f);
                    ShowFadedIn(person->GetIdeaBubble());
                }
                for (const SThought& thought : kCarrierThoughts)
                {
                    if (row == 1 && facing == thought.facing)
                    {
                        person->ShowIdea(thought.idea, 3.0f);
                        ShowFadedIn(person->GetIdeaBubble());
                    }
                }
            }
        }
        return true;
    }

    // The panel of the selected person comes a frame after the selection: shown faded in as well.
    bool OnFrame(float dt) override
    {
        const CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
        ShowFadedIn(screen ? screen->GetHumanInfo() : nullptr);
        return CScreenshotCamera::OnFrame(dt);
    }

    bool IsReadyToKeep() override
    {
        const CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
        CEntity* needs = screen ? screen->GetHumanInfo() : nullptr;
        return needs && needs->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    static void ShowFadedIn(CScreenEntity* entity)
    {
        if (!entity)
            return;
        entity->m_bFadingIn = false;
        entity->SetAlpha(1.0f);
    }

    // Untouched ground with nobody on it, kColumns by kRows cells, nearest the island's middle.
    static bool FindOpenGround(const CTerrainEntity& world, CVector& found)
    {
        for (int ring = 0; ring < 60; ++ring)
        {
            for (int y = world.GetRows() / 2 - ring; y <= world.GetRows() / 2 + ring; ++y)
            {
                for (int x = world.GetColumns() / 2 - ring; x <= world.GetColumns() / 2 + ring; ++x)
                {
                    if (IsOpen(world, x, y))
                    {
                        found = CVector(static_cast<float>(x), static_cast<float>(y));
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static bool IsOpen(const CTerrainEntity& world, int x, int y)
    {
        if (x < 0 || y < 0 || x + kColumns >= world.GetColumns() || y + kRows >= world.GetRows())
            return false;
        for (int j = y; j < y + kRows; ++j)
        {
            for (int i = x; i < x + kColumns; ++i)
            {
                if (world.m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)).kind !=
                        NONE ||
                    world.GetObjectAt(i, j))
                    return false;
            }
        }
        return true;
    }
};

using TribeScreenshotTest = QLMTest::CScreenshotTest;

// Every person stands out from the ground round it: the body, dress and hair cover a good part of
// the box over its cell, the selected walker stands on its coloured marker, and the last walker's
// bubble is a white cloud above its head.
TEST_F(TribeScreenshotTest, TheTribeWalksAndCarriesInEveryFacing)
{
    auto* game = new CTribeCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SPoint> anchors;
    ASSERT_TRUE(Shoot(game, VELMORIN_SCREENSHOT, frame, [&] { anchors = game->m_Anchors; }));
    ASSERT_EQ(anchors.size(), 2u * kFacings);

    const auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    const auto differs = [](std::uint32_t a, std::uint32_t b)
    {
        return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
                   std::abs(Channel(a, 0) - Channel(b, 0)) >
               60;
    };
    for (std::size_t i = 0; i < anchors.size(); ++i)
    {
        const SPoint a = anchors[i];
        // The ground half a spacing to the left of the person's feet.
        const std::uint32_t ground = at(a.x - 30, a.y + 48);
        int figure = 0;
        for (int y = a.y - 20; y < a.y + 50; ++y)
        {
            for (int x = a.x - 12; x < a.x + 12; ++x)
                figure += differs(at(x, y), ground) ? 1 : 0;
        }
        EXPECT_GT(figure, 400) << "person " << i << " at " << a.x << ", " << a.y;
    }
    // The marker under the first walker's feet is coloured: a well person's is green to yellow.
    const SPoint selected = anchors.front();
    int marked = 0;
    for (int y = selected.y + 45; y < selected.y + 65; ++y)
    {
        for (int x = selected.x - 24; x < selected.x + 24; ++x)
        {
            const std::uint32_t c = at(x, y);
            marked += Channel(c, 8) > 200 && Channel(c, 0) < 100 && Channel(c, 16) < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(marked, 8) << "the selection marker";
    // The bubbles over the last walker and the thinking carriers: white clouds 70 pixels above
    // their anchors.
    std::vector<std::size_t> thinkers = {kFacings - 1};
    for (const SThought& thought : kCarrierThoughts)
        thinkers.push_back(static_cast<std::size_t>(kFacings + thought.facing));
    for (const std::size_t i : thinkers)
    {
        const SPoint thinker = anchors[i];
        int white = 0;
        for (int y = thinker.y - 90; y < thinker.y - 50; ++y)
        {
            for (int x = thinker.x - 25; x < thinker.x + 25; ++x)
                white += QLMTest::IsWhite(at(x, y)) ? 1 : 0;
        }
        EXPECT_GT(white, 150) << "the idea bubble of person " << i;
    }
}

} // namespace
