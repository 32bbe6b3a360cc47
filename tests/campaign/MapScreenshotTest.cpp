#include "campaign/MapScreen.h"

#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "support/Screenshot.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::kScreenWidth;

// Where the shrunk island's background lies on the screen: 3072 x 2048 island pixels at 0.24 from
// the map area's corner.
constexpr int kIslandLeft = 35;
constexpr int kIslandTop = 40;
constexpr int kIslandRight = 771;
constexpr int kIslandBottom = 531;

// The game on the real core with the overview map opened over the starting island as the island
// screen opens it, hints off, or with the map's first lesson alone still to come; kept once the
// island has faded in on the map and the lesson, if any, is shown.
class CMapCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CMapCamera(bool lesson = false) : m_bLesson(lesson) {}

    CMapScreen* m_pMap = nullptr;
    CTerrainEntity* m_pWorld = nullptr;

protected:
    bool Stage() override
    {
        m_pWorld = OpenStartingIsland();
        if (!m_pWorld || !m_pWorld->m_pProfile)
            return false;
        m_pWorld->m_pProfile->use_hint = m_bLesson;
        m_pWorld->m_bNewGame = false;
        m_pWorld->m_PendingHints.clear();
        if (m_bLesson)
            m_pWorld->m_PendingHints.push_back(HINT_FAST_MAP_QUICKLY_MOVE);
        m_pWorld->CenterViewOn(CVector(1500.0f, 1000.0f));
        m_pMap = new CMapScreen();
        m_pMap->SetLayer(35.0f);
        m_pEntityManager->AddEntity(m_pMap);
        return true;
    }

    bool IsReadyToKeep() override
    {
        return !m_pMap->IsFading() && m_pWorld->m_fScaleX != 1.0f && m_pWorld->GetWorldAlpha() == 1.0f &&
               (!m_bLesson || IsLessonShown()) && CScreenshotCamera::IsReadyToKeep();
    }

private:
    bool IsLessonShown() const
    {
        const auto& entities = m_pEntityManager->GetEntities();
        return std::any_of(entities.begin(), entities.end(),
                           [](CEntity* entity)
                           {
                               auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
                               return hint && hint->m_nHintId == HINT_FAST_MAP_QUICKLY_MOVE &&
                                      hint->GetWorldAlpha() == 1.0f;
                           });
    }

    bool m_bLesson;
};

// Clearly coloured: sea, sand, grass and rock all are, a missing picture's white square and an
// undrawn black screen are not.
bool IsColoured(std::uint32_t color)
{
    const int c[3] = {Channel(color, 16), Channel(color, 8), Channel(color, 0)};
    return *std::max_element(c, c + 3) - *std::min_element(c, c + 3) > 30;
}

using MapScreenshotTest = QLMTest::CScreenshotTest;

TEST_F(MapScreenshotTest, TheWholeIslandShrunkIntoTheMapsFrame)
{
    auto* game = new CMapCamera();
    std::vector<std::uint32_t> frame;
    float scale = 0.0f, left = 0.0f, top = 0.0f;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/overview_map.png", frame,
                      [&]
                      {
                          scale = game->m_pWorld->GetWorldScaleX();
                          left = game->m_pWorld->GetWorldX();
                          top = game->m_pWorld->GetWorldY();
                      }));
    EXPECT_FLOAT_EQ(scale, 0.24f);
    EXPECT_FLOAT_EQ(left, 35.0f);
    EXPECT_FLOAT_EQ(top, 40.0f);

    // Every part of the island is drawn, in colour: a quarter of each of the six tiles, at least,
    // and hardly any white.
    const int tileWidth = (kIslandRight - kIslandLeft) / 3;
    const int tileHeight = (kIslandBottom - kIslandTop) / 2;
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            SCOPED_TRACE(row * 3 + column);
            const int x0 = kIslandLeft + column * tileWidth, y0 = kIslandTop + row * tileHeight;
            int coloured = 0;
            for (int y = y0; y < y0 + tileHeight; ++y)
                for (int x = x0; x < x0 + tileWidth; ++x)
                    coloured += IsColoured(frame[static_cast<std::size_t>(y * kScreenWidth + x)]) ? 1 : 0;
            EXPECT_GT(coloured, tileWidth * tileHeight / 4);
            EXPECT_LT(QLMTest::CountWhite(frame, x0, y0, x0 + tileWidth, y0 + tileHeight),
                      tileWidth * tileHeight / 50);
        }
    }
}

// The map's lesson over the map: the island's skip-tutorial button, which the lesson would show,
// stays hidden under the map instead of sitting on its frame.
TEST_F(MapScreenshotTest, TheMapsLessonShowsWithoutTheSkipTutorialButtonOnTheFrame)
{
    auto* game = new CMapCamera(true);
    std::vector<std::uint32_t> frame;
    bool lesson = false;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/overview_map_lesson.png", frame,
                      [&] { lesson = game->m_pWorld->IsHintPending(HINT_FAST_MAP_QUICKLY_MOVE); }));
    EXPECT_TRUE(lesson);
    EXPECT_FALSE(std::any_of(m_LastTexts.begin(), m_LastTexts.end(),
                             [](const STextDrawn& shown) { return shown.text == "Skip tutorial"; }));
}

} // namespace
