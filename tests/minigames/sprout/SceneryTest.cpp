#include "minigames/sprout/SproutScenery.h"

#include "framework/gui/SceneryEntities.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr float kPi = std::numbers::pi_v<float>;
// The five butterflies' animations differ in width, so a test sees which one a kind plays.
constexpr float kWingWidths[] = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f};

// White "Clouds" and the five butterflies on tiny resources of the test's own; a stand-in screen
// carries the scenery. Frames are a twentieth of a second.
class SceneryTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteWhiteTexture("data/Texture/clouds.png", 256, 128);
        std::string script =
            WhiteTexture("Wings", 64, 64) + "Texture Clouds { filename = \"data\\Texture\\clouds.png\" }\n";
        for (int kind = 0; kind < 5; ++kind)
        {
            const int width = static_cast<int>(kWingWidths[kind]);
            script += "Animation ButterflyFly_" + std::to_string(kind + 1) +
                      " { texture = WingsTex rect = 0, 0, " + std::to_string(width) +
                      ", 8 frames = 4 fps = 12 }\n";
        }
        ASSERT_TRUE(BootOnScript(script));
        m_Session.SetDt(0.05f);
        m_pScreen = new CEntity();
        Manager().AddEntity(m_pScreen);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    CButterfly* AddButterfly(int kind)
    {
        auto* butterfly = new CButterfly(kind);
        butterfly->SetParent(m_pScreen);
        Manager().AddEntity(butterfly);
        return butterfly;
    }
    CBackgroundSproutEntity* AddSky(float band, std::uint32_t top, std::uint32_t bottom)
    {
        auto* sky = new CBackgroundSproutEntity("Clouds", band, top, bottom);
        sky->SetParent(m_pScreen);
        sky->SetDepth(-100.0f);
        Manager().AddEntity(sky);
        return sky;
    }
    static float Fps(const CButterfly& butterfly)
    {
        return butterfly.GetAnimation()->GetAnimation()->GetSpeed();
    }

    CEntity* m_pScreen = nullptr;
};

// One quad over the window, top colour above and bottom colour below, in the default blend; the
// screen's fade reaches the alpha bytes.
TEST_F(SceneryTest, TheSkyIsOneGradientQuadFadedWithItsScreen)
{
    AddSky(400.0f, 0xFF0F2166, 0xFF62B6DB);
    const struct
    {
        float alpha;
        std::uint32_t top, bottom;
    } cases[] = {
        {1.0f, 0xFF0F2166, 0xFF62B6DB}, {0.5f, 0x7F0F2166, 0x7F62B6DB}, {0.0f, 0x000F2166, 0x0062B6DB}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        m_pScreen->SetAlpha(c.alpha);
        m_Session.Step();
        const std::vector<SQuad> quads = m_Session.QuadsOf(0);
        ASSERT_EQ(quads.size(), 1u);
        const SQuad& sky = quads[0];
        EXPECT_EQ(sky.blend, BLEND_DEFAULT);
        const struct
        {
            float x, y;
            std::uint32_t colour;
        } corners[] = {{0, 0, c.top}, {800, 0, c.top}, {800, 600, c.bottom}, {0, 600, c.bottom}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(sky.v[i].x, corners[i].x) << i;
            EXPECT_FLOAT_EQ(sky.v[i].y, corners[i].y) << i;
            EXPECT_FLOAT_EQ(sky.v[i].z, 0.0f) << i;
            EXPECT_EQ(sky.v[i].col, corners[i].colour) << std::hex << sky.v[i].col;
        }
    }
}

// Three clouds of the "Clouds" picture drift over the sky and come back in anywhere between the top
// of the window and the sky's cloud band: 400 on the start screen, 70 over a level.
TEST_F(SceneryTest, CloudsComeBackInWithinTheBand)
{
    const HTEXTURE clouds = m_Session.Engine().m_pResourceManager->GetTexture("Clouds");
    ASSERT_NE(clouds, 0u);
    for (float band : {400.0f, 70.0f})
    {
        SCOPED_TRACE(band);
        CBackgroundSproutEntity* sky = AddSky(band, 0xFF4265BA, 0xFF62B6DB);
        std::vector<CCloudsEntity*> found;
        for (CEntity* child : sky->m_Children)
        {
            if (auto* cloud = dynamic_cast<CCloudsEntity*>(child))
                found.push_back(cloud);
        }
        ASSERT_EQ(found.size(), 3u);
        float lowest = band, highest = 0.0f;
        for (CCloudsEntity* cloud : found)
        {
            ASSERT_NE(cloud->GetSprite(), nullptr);
            EXPECT_EQ(cloud->GetSprite()->GetTexture(), clouds);
            EXPECT_FLOAT_EQ(cloud->GetSprite()->GetWidth(), 256.0f);
            EXPECT_FLOAT_EQ(cloud->m_fDepth, 0.5f);
            for (int pass = 0; pass < 20; ++pass)
            {
                // Far beyond an edge: the drift turns it round and brings it back at a new height.
                cloud->SetX(pass % 2 == 0 ? -1000.0f : 1800.0f);
                m_Session.Step(2);
                lowest = std::min(lowest, cloud->m_fY);
                highest = std::max(highest, cloud->m_fY);
            }
        }
        EXPECT_GE(lowest, 0.0f);
        EXPECT_LE(highest, band);
        EXPECT_GT(highest - lowest, band / 2.0f) << "spread over the band";
        sky->Kill();
    }
}

// The heading faces the target: 0 straight down the screen, a quarter turn to either side, a half
// turn straight up. Where the Part's quotient is continuous it agrees; straight up, where its
// arctangent flips to 0 and would face the butterfly down, the half turn stands. A target on the
// butterfly itself keeps the angle it had.
TEST_F(SceneryTest, TheHeadingFacesTheTargetAndKeepsTheAngleWithoutOne)
{
    const struct
    {
        const char* what;
        float tx, ty;
        float heading;
    } cases[] = {
        {"right, same height", 200, 100, kPi / 2},
        {"left, same height", 0, 100, -kPi / 2},
        {"straight down", 100, 200, 0.0f},
        {"straight up", 100, 0, kPi},
        {"down right", 200, 200, kPi / 4},
        {"down left", 0, 200, -kPi / 4},
        {"up right", 200, 0, 3 * kPi / 4},
        {"up left", 0, 0, -3 * kPi / 4},
        {"itself", 100, 100, 1.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ButterflyHeading(100, 100, c.tx, c.ty, 1.25f), c.heading, 1e-5f);
    }
    // Just either side of straight up the heading stays near the half turn, as the Part's does.
    EXPECT_NEAR(ButterflyHeading(100, 100, 100.01f, 0, 0), kPi, 1e-3f);
    EXPECT_NEAR(ButterflyHeading(100, 100, 99.99f, 0, 0), -kPi, 1e-3f);
}

// Kinds 0 to 4 show their own animation at 25 frames a second, any other kind none; every
// butterfly is small, starts in the band near the top and is on its way to another point there.
TEST_F(SceneryTest, AButterflyStartsInTheBandOnItsWay)
{
    for (int kind = -1; kind <= 5; ++kind)
    {
        SCOPED_TRACE(kind);
        CButterfly* butterfly = AddButterfly(kind);
        const bool shown = kind >= 0 && kind < 5;
        ASSERT_EQ(butterfly->GetAnimation() != nullptr, shown);
        if (shown)
        {
            EXPECT_FLOAT_EQ(butterfly->GetAnimation()->GetAnimation()->GetWidth(), kWingWidths[kind]);
            EXPECT_FLOAT_EQ(butterfly->GetAnimation()->m_fDepth, 200.0f);
            EXPECT_NEAR(Fps(*butterfly), 25.0f, 1e-3f);
        }
        EXPECT_GE(butterfly->GetScaleX(), 0.3f);
        EXPECT_LE(butterfly->GetScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(butterfly->GetScaleY(), butterfly->GetScaleX());
        EXPECT_GE(butterfly->m_fX, 0.0f);
        EXPECT_LE(butterfly->m_fX, 800.0f);
        EXPECT_GE(butterfly->m_fY, 80.0f);
        EXPECT_LE(butterfly->m_fY, 120.0f);
        EXPECT_NE(butterfly->GetFlight(), nullptr);
        EXPECT_EQ(butterfly->GetRestTimer(), nullptr);
    }
}

// A flight runs straight to the target at 60 to 90 pixels a second; on landing the butterfly rests
// 10 to 20 seconds at 10 frames a second, turning by at most an eighth of a turn in half a second,
// and then flies on at 25 frames a second.
TEST_F(SceneryTest, AButterflyFliesLandsRestsAndFliesOn)
{
    CButterfly* butterfly = AddButterfly(2);
    butterfly->SetPosition(100.0f, 100.0f);
    butterfly->FlyTo(400.0f, 100.0f);
    EXPECT_FLOAT_EQ(butterfly->m_fAngle, kPi / 2) << "faces right";
    ASSERT_NE(butterfly->GetFlight(), nullptr);
    const float seconds = butterfly->GetFlight()->m_fDuration;
    EXPECT_GE(seconds, 300.0f / 90.0f);
    EXPECT_LE(seconds, 300.0f / 60.0f);

    m_Session.Advance(seconds / 2);
    EXPECT_NEAR(butterfly->m_fX, 250.0f, 90.0f * 0.1f) << "halfway";
    EXPECT_FLOAT_EQ(butterfly->m_fY, 100.0f);
    m_Session.Advance(seconds / 2 + 0.15f);
    EXPECT_FLOAT_EQ(butterfly->m_fX, 400.0f);
    EXPECT_EQ(butterfly->GetFlight(), nullptr);
    CTimer* rest = butterfly->GetRestTimer();
    ASSERT_NE(rest, nullptr);
    ASSERT_NE(rest->FindEvent(101), nullptr);
    const float restSeconds = rest->FindEvent(101)->m_fTime;
    EXPECT_GE(restSeconds, 10.0f);
    EXPECT_LE(restSeconds, 20.0f);
    EXPECT_NEAR(Fps(*butterfly), 10.0f, 1e-3f);
    EXPECT_NE(butterfly->GetTurn(), nullptr);

    m_Session.Advance(0.6f);
    EXPECT_EQ(butterfly->GetTurn(), nullptr);
    EXPECT_LE(std::abs(butterfly->m_fAngle), kPi / 4 + 1e-5f);
    EXPECT_FLOAT_EQ(butterfly->m_fX, 400.0f) << "resting";

    m_Session.Advance(restSeconds - 0.6f);
    EXPECT_EQ(butterfly->GetRestTimer(), nullptr);
    ASSERT_NE(butterfly->GetFlight(), nullptr);
    EXPECT_NEAR(Fps(*butterfly), 25.0f, 1e-3f);
    const float target = butterfly->GetFlight()->m_fDuration;
    m_Session.Advance(target + 0.15f);
    EXPECT_GE(butterfly->m_fY, 80.0f);
    EXPECT_LE(butterfly->m_fY, 120.0f);
    EXPECT_NE(butterfly->GetRestTimer(), nullptr) << "landed again";
}

// Under a paused screen a flying butterfly hangs in the air and a resting one keeps its rest, wings
// and all; both carry on from there once the screen resumes.
TEST_F(SceneryTest, PausedButterfliesStandStill)
{
    CButterfly* flying = AddButterfly(0);
    flying->SetPosition(100.0f, 100.0f);
    flying->FlyTo(700.0f, 100.0f);
    CButterfly* resting = AddButterfly(1);
    resting->SetPosition(300.0f, 90.0f);
    resting->FlyTo(300.0f, 90.0f);
    m_Session.Advance(1.0f);
    ASSERT_NE(resting->GetRestTimer(), nullptr);
    ASSERT_NE(flying->GetFlight(), nullptr);

    m_pScreen->Pause();
    const float x = flying->m_fX, restTime = resting->GetRestTimer()->m_fTime;
    const int frame = flying->GetAnimation()->GetAnimation()->GetFrame();
    const float sinceFrame = flying->GetAnimation()->GetAnimation()->GetTimeSinceFrame();
    m_Session.Advance(30.0f);
    EXPECT_FLOAT_EQ(flying->m_fX, x);
    EXPECT_EQ(flying->GetAnimation()->GetAnimation()->GetFrame(), frame);
    EXPECT_FLOAT_EQ(flying->GetAnimation()->GetAnimation()->GetTimeSinceFrame(), sinceFrame);
    ASSERT_NE(resting->GetRestTimer(), nullptr) << "the rest outlasts the pause";
    EXPECT_FLOAT_EQ(resting->GetRestTimer()->m_fTime, restTime);

    m_pScreen->Resume();
    m_Session.Advance(1.0f);
    EXPECT_GT(flying->m_fX, x + 50.0f);
    EXPECT_LT(flying->m_fX, x + 100.0f);
    ASSERT_NE(resting->GetRestTimer(), nullptr);
    EXPECT_NEAR(resting->GetRestTimer()->m_fTime, restTime + 1.0f, 0.06f);
}

} // namespace
