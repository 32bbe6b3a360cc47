#include "frontend/PNameScreen.h"

#include "framework/gui/BodyRotatedEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::IsInk;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

// The profile creation opened over an empty screen beside one existing player, so that CANCEL
// shows, with four characters typed.
class CPNameCamera : public QLMTest::CScreenshotCamera
{
public:
    CPNameScreen* m_pScreen = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        GameDataManager& data = GetGameDataManager();
        if (!data.CreateProfile("ZED", SHumanLook()) || !data.SetActiveProfile("ZED"))
            return false;
        m_pScreen = new CPNameScreen("NP", nullptr);
        m_pScreen->SetLayer(15.0f);
        m_pEntityManager->AddEntity(m_pScreen);
        for (const char c : std::string("Kira"))
            m_pScreen->Type(c);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pScreen->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using PNameScreenshotTest = QLMTest::CScreenshotTest;

// A rectangle of the screen in pixels, right and bottom edges outside.
struct SBox
{
    int x1, y1, x2, y2;

    bool Holds(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// The letters' white and the about line's yellow; no wood is that light.
bool IsLetterLight(std::uint32_t color)
{
    return Channel(color, 16) >= 235 && Channel(color, 8) >= 235 && Channel(color, 0) >= 140;
}

// Brighter than the parchment's brightest cream.
bool IsPureWhite(std::uint32_t color)
{
    return Channel(color, 16) >= 250 && Channel(color, 8) >= 250 && Channel(color, 0) >= 250;
}

bool IsAboutAmber(std::uint32_t color)
{
    return Channel(color, 16) >= 130 && Channel(color, 16) <= 210 && Channel(color, 8) >= 60 &&
           Channel(color, 8) <= 120 && Channel(color, 0) <= 40;
}

// The panels as drawn over an 800 x 600 screen: each one's outer edge, the parchment inside its
// wooden rim, and what lies over the rim.
struct SPanel
{
    const char* what;
    SBox outer, parchment, covered;
    int rimX, rimY; // a point of the wooden rim
};
constexpr SBox kTitlePlateBox{300, 7, 500, 109};
const SPanel kPanels[] = {
    {"the window", {0, 18, 800, 582}, {56, 56, 744, 544}, kTitlePlateBox, 28, 300},
    {"the title plate", kTitlePlateBox, {314, 14, 486, 102}, {}, 307, 58},
    {"the name plate", {283, 176, 517, 322}, {297, 184, 503, 315}, {}, 289, 250},
};

// The window's middle, and the places of the name from it.
constexpr int kMiddleX = 400, kMiddleY = 300;
constexpr int kFirstPlaceX = -90, kPlaceStep = 22;

// The profile creation beside one player, "Kira" typed: the title on its plate, the about line,
// "Your name:" with the letters and the five free places on the name plate, the figures with the
// man's arrows, the portrait and the three buttons, all on the parchment and none of it a white
// square.
TEST_F(PNameScreenshotTest, TheProfileCreationKeepsItsTextsOnItsParchment)
{
    auto* game = new CPNameCamera();
    std::vector<std::uint32_t> frame;
    float windowX = 0.0f, windowY = 0.0f;
    std::string typed;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/profile_creation.png", frame,
                      [&]
                      {
                          windowX = game->m_pScreen->GetWindow()->GetWorldX();
                          windowY = game->m_pScreen->GetWindow()->GetWorldY();
                          typed = game->m_pScreen->GetTypedName();
                      }));
    ASSERT_EQ(windowX, static_cast<float>(kMiddleX));
    ASSERT_EQ(windowY, static_cast<float>(kMiddleY));
    ASSERT_EQ(typed, "Kira");
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    const auto count = [&](const SBox& box, bool (*test)(std::uint32_t))
    {
        int found = 0;
        for (int y = box.y1; y < box.y2; ++y)
        {
            for (int x = box.x1; x < box.x2; ++x)
                found += test(at(x, y)) ? 1 : 0;
        }
        return found;
    };

    // The panels lie where the boxes say, and no letter reaches a wooden rim: the window's (where the title
    // plate lies over it, the plate's own rim counts), the title plate's and the name plate's.
    for (const SPanel& panel : kPanels)
    {
        SCOPED_TRACE(panel.what);
        EXPECT_TRUE(QLMTest::HasHueOf(at(panel.rimX, panel.rimY), 0xFF8B5A2B)) << "the rim where it belongs";
        int onRim = 0;
        for (int y = panel.outer.y1; y < panel.outer.y2; ++y)
        {
            for (int x = panel.outer.x1; x < panel.outer.x2; ++x)
            {
                if (!panel.parchment.Holds(x, y) && !panel.covered.Holds(x, y) && IsLetterLight(at(x, y)))
                    ++onRim;
            }
        }
        EXPECT_EQ(onRim, 0);
    }

    // Every text is there: the white title and captions, the amber about line, the heading and
    // letters of the name in ink.
    EXPECT_GT(count(kPanels[1].parchment, IsInk), 150) << "the title";
    EXPECT_GT(count({56, 110, 744, 145}, IsAboutAmber), 300) << "the about line";
    EXPECT_EQ(count({56, 145, 744, 172}, IsAboutAmber), 0) << "the about line in one row";
    EXPECT_GT(count({300, 195, 500, 235}, IsInk), 30) << "Your name:";
    EXPECT_GT(count({295, 262, 390, 298}, IsInk), 30) << "the typed letters";
    EXPECT_GT(count({285, 480, 395, 520}, IsInk), 24) << "OK's caption";
    EXPECT_GT(count({405, 480, 515, 520}, IsPureWhite), 40) << "CANCEL's caption";
    EXPECT_GT(count({140, 490, 220, 520}, IsInk), 6) << "STOP's caption";
    EXPECT_TRUE(QLMTest::HasHueOf(at(298, 500), 0xFFB0DE18)) << "OK";
    EXPECT_TRUE(QLMTest::HasHueOf(at(410, 500), 0xFF8D70BF)) << "CANCEL";
    EXPECT_TRUE(QLMTest::HasHueOf(at(142, 505), 0xFFFF7200)) << "STOP";

    // A mark on each of the five free places, none under the four letters.
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        const std::uint32_t place = at(kMiddleX + kFirstPlaceX + kPlaceStep * i, kMiddleY);
        EXPECT_EQ(Channel(place, 16) < 170, i >= 4) << std::hex << place;
    }

    // The man's arrows beside his body are green; the woman's, hidden, leave the parchment bare.
    EXPECT_TRUE(QLMTest::HasHueOf(at(64, 340), 0xFF5E9A22)) << "the man's left dress arrow";
    EXPECT_TRUE(QLMTest::HasHueOf(at(284, 340), 0xFF5E9A22)) << "the man's right dress arrow";
    EXPECT_FALSE(QLMTest::HasHueOf(at(499, 340), 0xFF5E9A22)) << "the woman's left dress arrow";

    // Nothing is a white square: no 12 x 12 block is nearly all pure white.
    int whiteSquares = 0;
    for (int y = 0; y + 12 <= kScreenHeight; y += 6)
    {
        for (int x = 0; x + 12 <= kScreenWidth; x += 6)
            whiteSquares += count({x, y, x + 12, y + 12}, IsPureWhite) >= 137 ? 1 : 0;
    }
    EXPECT_EQ(whiteSquares, 0);
}

} // namespace
