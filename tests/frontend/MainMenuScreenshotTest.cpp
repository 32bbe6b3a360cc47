#include "frontend/MenuScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuBGScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/ResourceManager.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The main menu as the boot leaves it for a player whose campaign has raised the first totem,
// fully faded in over its living background, kept once the stars over the two empty places have
// risen. Two of the clouds are brought into the sky and the others sent off it, so the picture
// shows them wherever the random draws put them.
class CMenuCamera : public QLMTest::CScreenshotCamera
{
public:
    CMenuScreen* m_pMenu = nullptr;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (m_pMenu && m_pMenu->GetBackground()->GetWorldAlpha() == 1.0f)
        {
            if (m_fShownSeconds == 0.0f)
                PlaceClouds();
            m_fShownSeconds += dt;
        }
        return quit;
    }

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pCore->Random_Seed(7);
        GameDataManager& data = GetGameDataManager();
        if (!data.CreateProfile("AYLA", SHumanLook()) || !data.SetActiveProfile("AYLA"))
            return false;
        data.GetActiveProfile()->SetTotem(2);
        m_pMenu = new CMenuScreen("MenuScreen");
        m_pMenu->SetLayer(1.2f);
        m_pEntityManager->AddEntity(m_pMenu);
        return true;
    }
    bool IsReadyToKeep() override { return m_fShownSeconds >= 1.5f && CScreenshotCamera::IsReadyToKeep(); }

private:
    struct SScenePoint
    {
        float x, y;
    };

    void PlaceClouds()
    {
        const SScenePoint places[] = {{250, 185}, {770, 95}, {-600, 100}, {1500, 300}, {-400, 420}};
        std::size_t next = 0;
        for (CEntity* child : m_pMenu->GetBackground()->m_Children)
        {
            if (dynamic_cast<CCloudsEntity*>(child) && next < std::size(places))
            {
                child->SetPosition(places[next].x, places[next].y);
                ++next;
            }
        }
    }

    float m_fShownSeconds = 0.0f;
};

using MainMenuScreenshotTest = QLMTest::CScreenshotTest;

// A painted red, as the totems' bands have it; nothing else of the menu is that red.
bool IsTotemRed(std::uint32_t color)
{
    return QLMTest::Channel(color, 16) > 150 && QLMTest::Channel(color, 8) < 110 &&
           QLMTest::Channel(color, 0) < 90;
}

// Far stronger in one hue than the sky, the sea, the island or the palms: the coloured stars.
bool IsVivid(std::uint32_t color)
{
    const int channels[] = {QLMTest::Channel(color, 16), QLMTest::Channel(color, 8),
                            QLMTest::Channel(color, 0)};
    return *std::max_element(std::begin(channels), std::end(channels)) -
               *std::min_element(std::begin(channels), std::end(channels)) >
           170;
}

int CountIn(const std::vector<std::uint32_t>& frame, int cx, int cy, int halfWidth, int halfHeight,
            bool (*test)(std::uint32_t))
{
    int count = 0;
    for (int y = cy - halfHeight; y < cy + halfHeight; ++y)
    {
        for (int x = cx - halfWidth; x < cx + halfWidth; ++x)
            count += test(frame[static_cast<std::size_t>(y * QLMTest::kScreenWidth + x)]) ? 1 : 0;
    }
    return count;
}

// Each button shows its stone with its caption on it: some light letters, no white square. The
// player is welcomed on the bank, and the line to change the player lies below, on the screen.
// The first totem stands lit on the island's ridge; over the other two places stars rise.
TEST_F(MainMenuScreenshotTest, TheMenuShowsItsButtonsPlayerLinesAndTotemsOverItsLivingBackground)
{
    auto* game = new CMenuCamera();
    std::vector<std::uint32_t> frame;
    std::vector<std::string> missing;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/main_menu.png", frame,
                      [&]
                      {
                          // A picture missing from the art would simply not be drawn.
                          for (const char* name : {"Button", "BGMainMenu", "MenuTotem_1", "MenuTotem_2",
                                                   "MenuTotem_3", "MenuStar", "TwigMenu", "DynamicWater"})
                          {
                              if (!game->m_pResourceManager->GetSprite(name))
                                  missing.push_back(name);
                          }
                          for (const char* name : {"BGMainMenu_Maska", "CircleLogo", "LogoTkvText", "Clouds"})
                          {
                              if (!game->m_pResourceManager->GetTexture(name))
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
    EXPECT_LT(QLMTest::CountWhite(frame, 300, 240, 800, 520), 500 * 280 / 20) << "the island is painted";
    EXPECT_GT(QLMTest::CountWhite(frame, 250, 528, 550, 552), 40) << "the welcome line";
    EXPECT_GT(QLMTest::CountWhite(frame, 225, 570, 575, 592), 40) << "the player line";
    EXPECT_EQ(QLMTest::CountWhite(frame, 0, 592, 800, 599), 0) << "the player line above the screen's edge";

    EXPECT_GT(CountIn(frame, 615, 276, 24, 48, IsTotemRed), 30) << "the first totem is lit";
    const struct
    {
        const char* name;
        int x, y;
    } places[] = {{"second", 440, 458}, {"third", 352, 324}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(CountIn(frame, place.x, place.y, 40, 60, IsTotemRed), 0) << "no totem";
        EXPECT_GT(CountIn(frame, place.x, place.y - 20, 40, 60, IsVivid), 30) << "its stars";
    }
}

} // namespace
