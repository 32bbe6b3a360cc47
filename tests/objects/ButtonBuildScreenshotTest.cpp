#include "objects/ButtonBuildEntity.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::IsWhite;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

constexpr int kCardGroup = 108;

// Where the build window puts its upper-left, upper-right and lower-left cards.
struct SCardPlace
{
    int x, y;
};
constexpr SCardPlace kPermitted = {270, 200};
constexpr SCardPlace kHovered = {530, 200};
constexpr SCardPlace kLocked = {270, 390};

// The game on the real core. On its first frame it ends the boot screen and lays three hut cards
// on the build window's plate, as the window places them: one at rest, one under the mouse and one
// the profile does not permit. A few pictures later the picture is read back and the game quits.
class CCardCamera : public QLMTest::CScreenshotCamera
{
public:
    bool m_bLocked = false;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        GameDataManager& data = GetGameDataManager();
        data.GetActiveProfile()->SetBuildPermission(HUT_1, true);
        m_pResourceManager->Precache(kCardGroup);

        auto* plate = new CSpriteEntity();
        plate->SetSpriteFromTexture("WindowOptimal");
        plate->SetPosition(400.0f, 310.0f);
        plate->SetScaleX(0.9f);
        plate->SetScaleY(1.18f);
        plate->SetLayer(35.0f);
        m_pEntityManager->AddEntity(plate);

        AddCard(kPermitted);
        AddCard(kHovered)->OnMouseOver(true);
        CButtonBuildEntity* locked = AddCard(kLocked);
        locked->SetPermitted(false);
        m_bLocked = locked->IsLocked();
        return true;
    }

private:
    CButtonBuildEntity* AddCard(const SCardPlace& place)
    {
        auto* card = new CButtonBuildEntity("HUT_1", nullptr);
        card->SetLayer(35.0f);
        card->SetDepth(5.0f);
        card->SetPosition(static_cast<float>(place.x), static_cast<float>(place.y));
        card->SetObject("HUT_1", 0.45f);
        card->SetLabel("TEXT_BUILDING_HUT_1");
        m_pEntityManager->AddEntity(card);
        return card;
    }
};

int Brightness(std::uint32_t color)
{
    return Channel(color, 16) + Channel(color, 8) + Channel(color, 0);
}

using ButtonBuildScreenshotTest = QLMTest::CScreenshotTest;

// The hut's card at rest, under the mouse and locked: the name in white on the card's bottom
// board, the hovered card a little larger, the locked one veiled, with neither name nor costs.
TEST_F(ButtonBuildScreenshotTest, TheHutCardShowsItsNameOnlyWhilePermittedAndGrowsUnderTheMouse)
{
    auto* game = new CCardCamera();
    std::vector<std::uint32_t> frame;
    bool locked = false;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/build_buttons.png", frame,
                      [&] { locked = game->m_bLocked; }));
    EXPECT_TRUE(locked);

    const auto at = [&frame](const SCardPlace& card, int x, int y)
    { return frame[static_cast<std::size_t>((card.y + y) * kScreenWidth + card.x + x)]; };
    // White letters on the bottom board; none on the frame or beside the card.
    const auto captionLetters = [&at](const SCardPlace& card, int left, int right)
    {
        int white = 0;
        for (int y = 38; y < 80; ++y)
            for (int x = left; x < right; ++x)
                white += IsWhite(at(card, x, y)) ? 1 : 0;
        return white;
    };
    EXPECT_GT(captionLetters(kPermitted, -90, 90), 200);
    EXPECT_EQ(captionLetters(kPermitted, -110, -90) + captionLetters(kPermitted, 90, 110), 0);
    EXPECT_EQ(captionLetters(kLocked, -110, 110), 0) << "a locked card has no name";

    // Just past the card's edge at rest, inside it under the mouse.
    EXPECT_GT(std::abs(Brightness(at(kHovered, 101, 0)) - Brightness(at(kPermitted, 101, 0))), 60);
    // The parchment below the picture, bright at rest and veiled when locked.
    EXPECT_GT(Brightness(at(kPermitted, -75, 22)) - Brightness(at(kLocked, -75, 22)), 150);
}

} // namespace
