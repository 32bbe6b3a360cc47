#include "minigames/compare/CompareScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "minigames/compare/BttnCompare.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

// The compare game as the main menu's list opens it for a player who has read its rules, three
// pairs found (two from the left picture, one from the right), kept once every circle stands.
class CCompareCamera : public QLMTest::CScreenshotCamera
{
public:
    CCompareScreen* m_pGame = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_COMPARE)->hint = false;
        m_pGame = new CCompareScreen();
        m_pGame->SetLayer(47.0f);
        m_pEntityManager->AddEntity(m_pGame);
        for (const char* spot : {"Left_1", "Right_3", "Left_5"})
            m_pGame->OnButtonPress(spot);
        return true;
    }
    bool IsReadyToKeep() override
    {
        for (const auto* spots : {&m_pGame->GetLeftSpots(), &m_pGame->GetRightSpots()})
        {
            for (const CBttnCompare* spot : *spots)
            {
                if (spot->IsAnimating())
                    return false;
            }
        }
        return m_pGame->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using CompareScreenshotTest = QLMTest::CScreenshotTest;

// The ink of "Circle_1" .. "Circle_6".
constexpr std::uint32_t kRingColors[] = {0xE8322A, 0xF08A1C, 0xF2D020, 0x46C83A, 0x2EB4EC, 0xC85AF0};

// What the picture shows of one found spot: where it is, its ring's radius and colour.
struct SRing
{
    std::string name;
    float x, y, radius;
    std::uint32_t color;
};

// The pixels of the ring's colour in a band round its centre: the circle is drawn, in its own
// colour, where the spot is.
int CountRingPixels(const std::vector<std::uint32_t>& frame, const SRing& ring)
{
    int count = 0;
    for (int y = static_cast<int>(ring.y - ring.radius - 8); y <= ring.y + ring.radius + 8; ++y)
    {
        for (int x = static_cast<int>(ring.x - ring.radius - 8); x <= ring.x + ring.radius + 8; ++x)
        {
            const float d = std::hypot(static_cast<float>(x) - ring.x, static_cast<float>(y) - ring.y);
            if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight || std::abs(d - ring.radius) > 7.0f)
                continue;
            const std::uint32_t c = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
            bool close = true;
            for (int shift : {16, 8, 0})
                close = close && std::abs(Channel(c, shift) - Channel(ring.color, shift)) < 40;
            count += close ? 1 : 0;
        }
    }
    return count;
}

// Three pairs circled on both pictures, each ring in its colour round its spot and none a white
// square; the counter reads on its stone.
TEST_F(CompareScreenshotTest, ThreeFoundPairsAreCircledOnBothPictures)
{
    auto* game = new CCompareCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SRing> rings;
    int found = 0;
    ASSERT_TRUE(
        Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/compare.png", frame,
              [&]
              {
                  found = game->m_pGame->CountFound();
                  for (const auto* spots : {&game->m_pGame->GetLeftSpots(), &game->m_pGame->GetRightSpots()})
                  {
                      for (CBttnCompare* spot : *spots)
                      {
                          if (!spot->IsFound())
                              continue;
                          const int pair = spot->GetName().back() - '0';
                          const CSprite* circle = spot->GetCircle()->GetSprite();
                          rings.push_back({spot->GetName(), spot->GetWorldX(), spot->GetWorldY(),
                                           circle->GetWidth() / 2 - 6, kRingColors[pair - 1]});
                      }
                  }
              }));
    EXPECT_EQ(found, 3);
    ASSERT_EQ(rings.size(), 6u);
    for (const SRing& ring : rings)
    {
        SCOPED_TRACE(ring.name);
        const int x = static_cast<int>(ring.x), y = static_cast<int>(ring.y);
        const int r = static_cast<int>(ring.radius);
        EXPECT_LT(CountWhite(frame, x - r, y - r, x + r, y + r), r * r / 2) << "no white square";
        EXPECT_GT(CountRingPixels(frame, ring), 80) << "the ring round the spot";
    }
    EXPECT_GT(CountWhite(frame, 630, 505, 710, 565), 150) << "the counter on its stone";
}

// The rules name the six things both pictures share, so a player knows what to look for; the text
// stands inside the window over the pictures.
TEST_F(CompareScreenshotTest, TheRulesNameTheSixThingsToFind)
{
    auto* game = new QLMTest::CRulesCamera(MAGIC_PLACE_COMPARE,
                                           []
                                           {
                                               auto* screen = new CCompareScreen();
                                               screen->SetLayer(47.0f);
                                               return screen;
                                           });
    std::vector<std::uint32_t> frame;
    std::string text;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/compare_rules.png", frame,
                      [&] { text = game->m_pRules->GetText(); }));
    for (const char* thing : {"feather", "shell", "bird", "bone", "axe", "flower"})
        EXPECT_NE(text.find(thing), std::string::npos) << thing;
    EXPECT_TRUE(TheTextReadsAndFits("feather")) << "the text in the window";
}

} // namespace
