#include "objects/NoBuildEntity.h"
#include "objects/Object.h"
#include "objects/ProgressBuildEntity.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// Where the two sites stand: a new hut refused to its builders, and a hut's second stage half
// built.
struct SPlace
{
    int x, y;
};
constexpr SPlace kRefused = {250, 400};
constexpr SPlace kHalfBuilt = {550, 400};
// The first hut stage's progress offset, where the mark shows, and the second stage's bar: 50
// pixels below that stage's offset, clear of its roof.
constexpr SPlace kMarkOffset = {10, -110};
constexpr SPlace kBarOffset = {10, -90};

// The game on the real core. On its first frame it ends the boot screen and lays the island's
// ground with the two sites on it, their bars shown as while someone builds. Once the refused
// site's mark has faded in fully the picture is read back and the game quits.
class CSiteCamera : public QLMTest::CScreenshotCamera
{
protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        return LaySites();
    }
    bool IsReadyToKeep() override { return m_pMark && m_pMark->m_fAlpha >= 0.97f; }

private:
    bool LaySites()
    {
        auto* ground = new CSpriteEntity();
        ground->UseSprite(m_pResourceManager->GetSprite("BG_Island__1"));
        ground->SetPosition(-200.0f, -300.0f);
        ground->SetLayer(5.0f);
        m_pEntityManager->AddEntity(ground);

        CObject* refused = AddSite(HUT_1_BASIS_1, HUT_1_BASIS_2, kRefused);
        CObject* halfBuilt = AddSite(HUT_1_BASIS_2, HUT_1, kHalfBuilt);
        if (!refused || !halfBuilt)
            return false;
        halfBuilt->m_pBuildProgress->Building = halfBuilt->m_pBuildProgress->MaxBuilding / 2.0f;
        refused->ShowNoBuildMark();
        m_pMark = refused->m_pNoBuildMark;
        return true;
    }

    // Held still, so the bar keeps its alpha away from the mouse.
    CObject* AddSite(std::int32_t kind, std::int32_t target, const SPlace& place)
    {
        const SUniqueObject* prototype = GetGameDataManager().GetPrototypeByKind(kind);
        if (!prototype)
            return nullptr;
        auto* site =
            new CObject(prototype, 1.0f, CVector(static_cast<float>(place.x), static_cast<float>(place.y)));
        m_pEntityManager->AddEntity(site);
        site->StartConstruction(target);
        site->m_bUpdatable = false;
        if (site->m_pProgressBar)
            site->m_pProgressBar->SetAlpha(1.0f);
        return site;
    }

    CNoBuildEntity* m_pMark = nullptr;
};

using ConstructionScreenshotTest = QLMTest::CScreenshotTest;

// The refused hut with the red sign over it, and the second stage's bar three quarters full: the
// first stage's half and half of its own.
TEST_F(ConstructionScreenshotTest, TheBarShowsTheWholeBuildingsProgressAndTheSignShowsARefusal)
{
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(new CSiteCamera(), std::string(VELMORIN_SCREENSHOT_DIR) + "/construction.png", frame));

    const auto at = [&frame](const SPlace& site, const SPlace& offset, int x, int y)
    {
        const int px = site.x + offset.x + x;
        const int py = site.y + offset.y + y;
        return frame[static_cast<std::size_t>(py * kScreenWidth + px)];
    };
    const auto brightness = [](std::uint32_t color)
    { return Channel(color, 16) + Channel(color, 8) + Channel(color, 0); };
    // The filled wood, warm and light, ends three quarters along; the empty trough is dark. The
    // ground shows a little through both.
    const std::uint32_t filled = at(kHalfBuilt, kBarOffset, 10, 0);
    const std::uint32_t empty = at(kHalfBuilt, kBarOffset, 25, 0);
    EXPECT_GT(Channel(filled, 16), Channel(filled, 0) + 40);
    EXPECT_GT(brightness(filled) - brightness(empty), 100);
    EXPECT_GT(brightness(at(kHalfBuilt, kBarOffset, 12, 0)) - brightness(at(kHalfBuilt, kBarOffset, 18, 0)),
              100);
    // The sign is red round its white bar.
    const std::uint32_t ring = at(kRefused, kMarkOffset, 0, -12);
    EXPECT_GT(Channel(ring, 16), Channel(ring, 8) + 100);
    EXPECT_GT(brightness(at(kRefused, kMarkOffset, 0, 0)), 600);
}

} // namespace
