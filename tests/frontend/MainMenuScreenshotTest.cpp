#include "frontend/MenuScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MiniGameStandInScreen.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/ResourceManager.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The main menu as the boot leaves it for a player, fully faded in over its backdrop.
class CMenuCamera : public QLMTest::CScreenshotCamera
{
public:
    CMenuScreen* m_pMenu = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        GameDataManager& data = GetGameDataManager();
        if (!data.CreateProfile("AYLA", SHumanLook()) || !data.SetActiveProfile("AYLA"))
            return false;
        m_pMenu = new CMenuScreen("MenuScreen");
        m_pMenu->SetLayer(1.2f);
        m_pEntityManager->AddEntity(m_pMenu);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pMenu->GetBackground()->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

// The door of a mini-game not made yet, opened from the island as a totem would.
class CDoorCamera : public QLMTest::CScreenshotCamera
{
public:
    CMiniGameStandInScreen* m_pDoor = nullptr;

protected:
    bool Stage() override
    {
        if (!OpenNewGameIsland() || !GetGameDataManager().m_pGameController)
            return false;
        GetGameDataManager().m_pGameController->OpenMiniGame(MAGIC_PLACE_TAILS);
        m_pDoor = dynamic_cast<CMiniGameStandInScreen*>(m_pEntityManager->GetScreenStack().back());
        return m_pDoor != nullptr;
    }
    bool IsReadyToKeep() override
    {
        return m_pDoor->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using MainMenuScreenshotTest = QLMTest::CScreenshotTest;

// Each button shows its stone with its caption on it: some light letters, no white square. The
// player is welcomed on the beach, and the line to change the player lies below, on the screen.
TEST_F(MainMenuScreenshotTest, TheMenuShowsItsFourButtonsAndThePlayerLinesOverItsBackdrop)
{
    auto* game = new CMenuCamera();
    std::vector<std::uint32_t> frame;
    std::vector<std::string> missing;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/main_menu.png", frame,
                      [&]
                      {
                          // A picture missing from the art would simply not be drawn.
                          for (const char* name : {"Button", "BGMainMenu"})
                          {
                              if (!game->m_pResourceManager->GetSprite(name))
                                  missing.push_back(name);
                          }
                      }));
    EXPECT_TRUE(missing.empty()) << missing.front();
    const struct
    {
        const char* name;
        int x, y;
    } buttons[] = {{"Play", 84, 234}, {"MiniGame", 117, 320}, {"Options", 90, 420}, {"Exit", 113, 506}};
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.name);
        const int white =
            QLMTest::CountWhite(frame, button.x - 60, button.y - 30, button.x + 60, button.y + 30);
        EXPECT_GT(white, 20) << "the caption";
        EXPECT_LT(white, 120 * 60 / 3) << "no white square";
    }
    EXPECT_LT(QLMTest::CountWhite(frame, 300, 0, 800, 600), 500 * 600 / 20) << "the backdrop is painted";
    EXPECT_GT(QLMTest::CountWhite(frame, 250, 528, 550, 552), 40) << "the welcome line";
    EXPECT_GT(QLMTest::CountWhite(frame, 225, 570, 575, 592), 40) << "the player line";
    EXPECT_EQ(QLMTest::CountWhite(frame, 0, 592, 800, 599), 0) << "the player line above the screen's edge";
}

TEST_F(MainMenuScreenshotTest, TheDoorOfAGameStillBeingMadeShowsItsNameAndTheWayBack)
{
    auto* game = new CDoorCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/minigame_door.png", frame));
    // The texts lie on the parchment between its rims, above the button.
    EXPECT_GT(QLMTest::CountWhite(frame, 250, 180, 570, 340), 200) << "the name and the line";
    EXPECT_EQ(QLMTest::CountWhite(frame, 0, 0, 235, 600) + QLMTest::CountWhite(frame, 585, 0, 800, 600), 0)
        << "nothing spills off the window";
}

} // namespace
