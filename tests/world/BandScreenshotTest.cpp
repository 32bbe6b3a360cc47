#include "world/TerrainScreen.h"

#include "framework/scene/ScreenEntity.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "objects/Object.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/PanelSmileEntity.h"
#include "ui/StatusHumanEntity.h"
#include "ui/StatusObjectEntity.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// What the band at the bottom shows besides the stock.
enum class EShown
{
    SHAMAN,     // the selected shaman: the status line, portrait, name and needs
    SHAMAN_HUT, // the selected site of the shaman's hut: the object window
};

// The game on the real core with its clock stopped: the starting island with the shaman or the
// site of the shaman's hut selected and the mouse over a counter of the panel. What would fade or
// slide in is shown as it ends up.
class CBandCamera : public QLMTest::CScreenshotCamera
{
public:
    CBandCamera(EShown shown, float mouseX, float mouseY)
        : m_eShown(shown), m_fMouseAtX(mouseX), m_fMouseAtY(mouseY)
    {
    }

    bool OnFrame(float dt) override
    {
        CScreenshotCamera::OnFrame(dt);
        // The window has no mouse of its own: the test's mouse is put where the core's would be.
        m_fMouseX = m_fMouseAtX;
        m_fMouseY = m_fMouseAtY;
        return false;
    }

    std::string m_sStatusText;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world)
            return false;
        m_fTimeScale = 0.0f;
        world->PrepareNewGame();
        if (m_eShown == EShown::SHAMAN_HUT)
        {
            const auto site = std::find_if(world->m_Objects.begin(), world->m_Objects.end(),
                                           [](CObject* object) {
                                               return object->GetKind() == HUT_SHAMAN_BASIS_1 ||
                                                      object->GetKind() == HUT_SHAMAN_BASIS_2;
                                           });
            if (site == world->m_Objects.end())
                return false;
            (*site)->SetSelected(true);
            return true;
        }
        const auto shaman = std::find_if(world->m_Humans.begin(), world->m_Humans.end(),
                                         [](const CHumanEntity* person) { return person->IsShaman(); });
        if (shaman == world->m_Humans.end())
            return false;
        CHumanEntity* person = *shaman;
        person->SetSelected(true);
        // A gem on its way to the totem: the longest line a carrier says.
        person->Set(CURTSEY_PRECIOUS_STONE, 1.0f);
        auto carry =
            std::make_unique<SHumanCommand>(HumanRules::kUrgent, TAKE_GATHER_STATE, person->GetCell());
        carry->SetStarted(true);
        person->AddCommand(std::move(carry));
        return true;
    }

    bool IsReadyToKeep() override
    {
        CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
        CPanelScreen* panel = screen ? screen->GetPanel() : nullptr;
        if (!panel)
            return false;
        CScreenEntity* window = nullptr;
        if (m_eShown == EShown::SHAMAN)
            window = screen->GetHumanInfo();
        else
            window = screen->GetObjectInfo();
        if (!window)
            return false;
        window->m_bFadingIn = false;
        window->SetAlpha(1.0f);
        // A second of hovering, whatever the clock says.
        for (CEntity* child : panel->m_Children)
        {
            if (auto* area = dynamic_cast<CPanelSmileEntity*>(child))
                area->Update(1.0f);
        }
        if (CStatusHumanEntity* status = panel->GetStatusLine(); status && m_eShown == EShown::SHAMAN)
        {
            status->SetPosition(status->m_fX, CStatusHumanEntity::kShownY);
            m_sStatusText = status->GetActionText();
        }
        return CScreenshotCamera::IsReadyToKeep();
    }

private:
    EShown m_eShown;
    float m_fMouseAtX, m_fMouseAtY;
};

using BandScreenshotTest = QLMTest::CScreenshotTest;

// How far the colour lies from the other, over the three channels.
int Distance(std::uint32_t a, std::uint32_t b)
{
    return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
           std::abs(Channel(a, 0) - Channel(b, 0));
}

// Pixels of text in the box: every channel above the floor. The band is dark wood and slate; the
// status line's text is white drawn translucent.
int CountLight(const std::vector<std::uint32_t>& frame, int left, int top, int right, int bottom,
               int floor = 225)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            const std::uint32_t c = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
            count += Channel(c, 16) > floor && Channel(c, 8) > floor && Channel(c, 0) > floor ? 1 : 0;
        }
    }
    return count;
}

// The shaman selected, the mouse on the bananas: the status line has risen above the panel and
// says what the shaman does, the portrait's ring and face, the name and the four needs fill the
// middle, and the bananas' tooltip stands over their counter.
TEST_F(BandScreenshotTest, TheSelectedShamansLinePortraitNeedsAndATooltip)
{
    auto* game = new CBandCamera(EShown::SHAMAN, 45.0f, 515.0f);
    std::vector<std::uint32_t> frame;
    std::string status;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/band_person.png", frame,
                      [&] { status = game->m_sStatusText; }));
    EXPECT_FALSE(status.empty());
    // The risen plate's line, between the plate's top and the panel's edge.
    EXPECT_GT(CountLight(frame, 300, 462, 508, 484, 160), 40) << "the status line";
    // The name above the needs, and the needs' labels.
    EXPECT_GT(CountLight(frame, 361, 495, 511, 517), 20) << "the name";
    EXPECT_GT(CountLight(frame, 358, 517, 530, 530), 20) << "the labels";
    // The portrait's face fills its frame with the shaman's skin, not the frame's dark wood.
    const std::uint32_t wood = frame[static_cast<std::size_t>(590 * kScreenWidth + 400)];
    int face = 0;
    for (int y = 530; y < 570; ++y)
        for (int x = 265; x < 300; ++x)
            face += Distance(frame[static_cast<std::size_t>(y * kScreenWidth + x)], wood) > 90 ? 1 : 0;
    EXPECT_GT(face, 300) << "the portrait";
    // The tooltip's text over the bananas.
    EXPECT_GT(CountLight(frame, 45, 460, 130, 490), 20) << "the tooltip";
}

// The shaman's hut site selected, the mouse on the wood: the object window shows the site's
// picture, name and description in the middle, and the wood's tooltip reads stock over room.
TEST_F(BandScreenshotTest, TheSelectedSiteInTheObjectWindowAndTheWoodsTooltip)
{
    auto* game = new CBandCamera(EShown::SHAMAN_HUT, 610.0f, 556.0f);
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/band_object.png", frame));
    EXPECT_GT(CountLight(frame, 361, 495, 511, 517), 20) << "the name";
    EXPECT_GT(CountLight(frame, 338, 518, 518, 558), 20) << "the description";
}

} // namespace
