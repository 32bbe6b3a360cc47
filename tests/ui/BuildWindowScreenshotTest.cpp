#include "ui/BuildScreen.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityRef.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "objects/ButtonBuildEntity.h"
#include "objects/Object.h"
#include "platform/Core.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::IsWhite;
using QLMTest::kScreenWidth;
using QLMTest::SScreenPoint;

using namespace QLMFramework;

// Where the window puts its cards on the screen.
constexpr SScreenPoint kHutCard = {270, 200};
constexpr SScreenPoint kPantryCard = {530, 200};
constexpr SScreenPoint kWoodshedCard = {270, 390};
constexpr SScreenPoint kSwingCard = {530, 390};
// The hut stands this far left of the view's middle, clear of the window's plate.
constexpr float kHutLeftOfMiddle = 310.0f;
constexpr int kFramesBeforeSecondWindow = 3;

// The game on the real core. On its first frame it ends the boot screen, opens the starting island
// with hints off, builds a dwelling hut near the middle and shows it left of the window's plate,
// then opens a build window and closes it at once, which frees the cards' pictures. A few frames
// later it opens the build window again with the woodshed forbidden; once that one is fully shown
// and drawn a few times the picture is read back and the game quits.
class CBuildWindowCamera : public QLMTest::CScreenshotCamera
{
public:
    bool OnFrame(float dt) override
    {
        CScreenshotCamera::OnFrame(dt);
        if (m_bStaged && !m_pWindow && ++m_nFramesAfterFirst >= kFramesBeforeSecondWindow &&
            !m_First.GetUndeleted())
        {
            m_pWindow = OpenWindow();
            m_bWoodshedLocked = m_pWindow->GetBuildButtons().at(2)->IsLocked();
        }
        return false;
    }

    SScreenPoint m_Hut{0, 0};
    bool m_bWoodshedLocked = false;
    // The island's hut still has its picture once the first window has freed the cards'.
    bool m_bHutTextureAlive = false;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world)
            return false;
        SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
        profile->use_hint = false;
        for (const std::int32_t kind : {HUT_1, HUT_DEPOT_EAT, SWING})
            profile->SetBuildPermission(kind, true);
        profile->SetBuildPermission(HUT_DEPOT_WOOD, false);
        // The dwelling hut takes 20 wood, 10 stones and 2 skins: the stock pays for the stones only.
        profile->m_Cargo.Clear();
        profile->m_Cargo.AddWood(12);
        profile->m_Cargo.AddStones(10);
        m_pHut = QLMTest::BuildNearMiddle(*world, HUT_1);
        if (!m_pHut || !m_pHut->m_pSprite)
            return false;
        world->CenterViewOn(CVector(m_pHut->m_fX + kHutLeftOfMiddle, m_pHut->m_fY));
        // The mouse rests below the window, over nothing it answers.
        m_fMouseX = 400.0f;
        m_fMouseY = 590.0f;
        m_Hut = QLMTest::ScreenPointOf(*m_pHut);
        CBuildScreen* first = OpenWindow();
        m_First = first;
        first->Kill();
        return true;
    }

    bool IsReadyToKeep() override
    {
        if (!m_pWindow || m_pWindow->GetWorldAlpha() != 1.0f || ++m_nShown < 3)
            return false;
        m_bHutTextureAlive = m_pCore->Texture_GetWidth(m_pHut->m_pSprite->GetTexture()) > 0;
        return true;
    }

private:
    CBuildScreen* OpenWindow()
    {
        auto* window = new CBuildScreen();
        window->SetLayer(35.0f);
        m_pEntityManager->AddEntity(window);
        return window;
    }

    CObject* m_pHut = nullptr;
    // Killed at once: the second window waits until it is deleted.
    CEntityRef<CBuildScreen> m_First;
    CBuildScreen* m_pWindow = nullptr;
    int m_nFramesAfterFirst = 0;
    int m_nShown = 0;
};

int Brightness(std::uint32_t color)
{
    return Channel(color, 16) + Channel(color, 8) + Channel(color, 0);
}

using BuildWindowScreenshotTest = QLMTest::CScreenshotTest;

// The window over the island: four cards with their names on their bottom boards, the woodshed's
// veiled under its lock, the costs a prepared stock cannot pay in red, and beside the window the
// island's hut still drawn with its picture after an earlier window freed the cards' pictures.
TEST_F(BuildWindowScreenshotTest,
       TheWindowShowsItsCardsWithTheForbiddenOneLockedAndTheUnaffordableCostsInRedOverAPreparedStock)
{
    auto* game = new CBuildWindowCamera();
    std::vector<std::uint32_t> frame;
    bool locked = false, hutTexture = false;
    SScreenPoint hut{0, 0};
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/build_window.png", frame,
                      [&]
                      {
                          locked = game->m_bWoodshedLocked;
                          hutTexture = game->m_bHutTextureAlive;
                          hut = game->m_Hut;
                      }));
    EXPECT_TRUE(locked);
    EXPECT_TRUE(hutTexture);

    const auto at = [&frame](const SScreenPoint& card, int x, int y)
    { return frame[static_cast<std::size_t>((card.y + y) * kScreenWidth + card.x + x)]; };
    // White letters on the card's bottom board.
    const auto captionLetters = [&at](const SScreenPoint& card)
    {
        int white = 0;
        for (int y = 38; y < 80; ++y)
            for (int x = -90; x < 90; ++x)
                white += IsWhite(at(card, x, y)) ? 1 : 0;
        return white;
    };
    for (const SScreenPoint& card : {kHutCard, kPantryCard, kSwingCard})
    {
        SCOPED_TRACE(card.x * 1000 + card.y);
        EXPECT_GT(captionLetters(card), 100);
        // The parchment below the picture, bright on a permitted card and veiled on the locked one.
        EXPECT_GT(Brightness(at(card, -75, 22)) - Brightness(at(kWoodshedCard, -75, 22)), 150);
    }
    EXPECT_EQ(captionLetters(kWoodshedCard), 0) << "a locked card has no name";

    // The hut card's cost plates, wood, stones and skins from the top, right of the picture.
    const auto count = [&at](int plateY, bool (*test)(std::uint32_t))
    {
        int found = 0;
        for (int y = plateY - 9; y < plateY + 9; ++y)
            for (int x = 45; x < 72; ++x)
                found += test(at(kHutCard, x, y)) ? 1 : 0;
        return found;
    };
    const auto red = [](std::uint32_t color)
    { return Channel(color, 16) > 200 && Channel(color, 8) < 150 && Channel(color, 0) < 150; };
    struct SPlate
    {
        const char* name;
        int y;
        bool shortOf;
    };
    for (const SPlate& plate : {SPlate{"wood 20 of 12", -58, true}, SPlate{"stones 10 of 10", -27, false},
                                SPlate{"skins 2 of 0", 2, true}})
    {
        SCOPED_TRACE(plate.name);
        EXPECT_EQ(count(plate.y, red) > 10, plate.shortOf);
        EXPECT_EQ(count(plate.y, IsWhite) > 10, !plate.shortOf);
    }

    // The hut beside the window: its picture, not a blank square.
    int white = 0, drawn = 0;
    for (int y = hut.y - 60; y < hut.y + 40; ++y)
    {
        for (int x = hut.x - 30; x < hut.x + 50; ++x)
        {
            ++drawn;
            white += IsWhite(frame[static_cast<std::size_t>(y * kScreenWidth + x)]) ? 1 : 0;
        }
    }
    EXPECT_LT(white, drawn / 10);
}

} // namespace
