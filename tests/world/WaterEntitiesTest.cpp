/*
 * Clicks on a small hand-made island and follows the ripples from the click to their removal.
 * ClickWith puts the mouse and button into the session, and in the next frame the world's
 * CSystemWaterEntity child decides whether a CClickWaterEntity joins the world's children, where
 * Ripples() finds it. The tests cover where a click counts, how the ripple moves, fades, widens
 * and is drawn, and what becomes of the watcher when its world goes. WaterSplashTest adds a loaded
 * sound to the same fixture, while the last test boots sessions of its own to do without one.
 */
#include "world/WaterEntities.h"

#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "frontend/PlayScreen.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CClickWaterEntity;
using QLMFramework::CEngine;
using QLMFramework::CSystemWaterEntity;
using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_RBUTTON;

constexpr int kRate = 44100;
// Long enough to outlast one frame and short enough that waits of 0.15 s tell a restarted splash
// from one that ran on.
constexpr float kSplashSeconds = 0.25f;

// A booted engine with the ripple's picture (40 x 20, hot spot in the middle) and a 100 x 60 task
// button, and one world whose island is 30 x 30 cells: deep water in the left 20 columns, land in
// the other 10, so screen x 600 and beyond lies off the grid. The resource script names files
// relative to the working directory, so the test runs inside the temporary folder.
class WaterRippleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back; the working directory belongs to the whole
        // process, and later tests would otherwise start in this session's folder.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        QLMTest::WriteWhiteTexture(m_Session.Folder() + "water.png", 40, 20);
        QLMTest::WriteWhiteTexture(m_Session.Folder() + "task.png", 100, 60);
        QLMTest::WriteTextFile(m_Session.Folder() + "water.res",
                               "Texture Water { filename = \"water.png\" }\n"
                               "Sprite ClickWater { texture = Water rect = 0, 0, 40, 20 "
                               "hotspot = 20, 10 }\n"
                               "Texture Task { filename = \"task.png\" }\n"
                               "Sprite BgTaskBttn { texture = Task rect = 0, 0, 100, 60 }\n");
        ASSERT_TRUE(m_Session.Boot<CEngine>([](CEngine& engine) { engine.m_sResourceScript = "water.res"; }));
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        // Cells are 20 pixels wide, so with the view at home the '~' columns cover x from 0 up to
        // 400, the 'p' columns run from 400 up to 600, and 30 columns end at 600.
        QLMTest::BuildIsland(*m_pWorld,
                             std::vector<std::string>(30, std::string(20, '~') + std::string(10, 'p')));
        // The world joins the manager during a frame, so one has to pass before the first click.
        m_Session.Step();
    }

    // GoogleTest calls this even after a fatal failure in SetUp, and before the members are
    // destroyed, so the process has left the session's folder by the time m_Session goes.
    void TearDown() override { std::filesystem::current_path(m_OldCwd); }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    std::vector<CClickWaterEntity*> Ripples() const
    {
        std::vector<CClickWaterEntity*> ripples;
        // A finished ripple stays among the children until it is deleted, so dead ones are
        // skipped. The order of the children is kept, and the tests take the last entry as the
        // newest ripple.
        for (QLMFramework::CEntity* child : m_pWorld->m_Children)
            if (auto* ripple = dynamic_cast<CClickWaterEntity*>(child); ripple && !ripple->m_bDead)
                ripples.push_back(ripple);
        return ripples;
    }

    // The button goes down in one frame, which is when the watcher looks, and up in the next.
    void ClickWith(int key, float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Press(key);
        m_Session.Step();
        // The release waits for the caller's next Step, so on return the ripple has lived through
        // no frame but the one that made it. The fade test depends on this to read the starting
        // values.
        m_Session.Release(key);
    }

    std::filesystem::path m_OldCwd;
    QLMTest::CHeadlessSession m_Session;
    // Handed to the entity manager in SetUp and not deleted by the fixture.
    CTerrainEntity* m_pWorld = nullptr;
};

TEST_F(WaterRippleTest, WorldWatchesTheWaterThroughOneChildThatDrawsNothing)
{
    std::vector<CSystemWaterEntity*> watchers;
    for (QLMFramework::CEntity* child : m_pWorld->m_Children)
        if (auto* watcher = dynamic_cast<CSystemWaterEntity*>(child))
            watchers.push_back(watcher);

    // The fixture adds no watcher, so the one found here was made by the world itself.
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_EQ(watchers.front()->m_pWorld, m_pWorld);
    EXPECT_FALSE(watchers.front()->m_bRenderable);
    EXPECT_FALSE(watchers.front()->m_bInRenderList);
}

TEST_F(WaterRippleTest, EitherButtonOnDeepWaterAboveTheBarMakesARippleUnderTheMouse)
{
    const struct
    {
        const char* what;
        int key;
        float x, y;
        bool ripple;
    } cases[] = {
        {"left on water", KEY_LBUTTON, 300.0f, 200.0f, true},
        {"right on water", KEY_RBUTTON, 150.0f, 100.0f, true},
        {"just above the bar", KEY_RBUTTON, 300.0f, 467.5f, true},
        {"on the bar's line", KEY_RBUTTON, 300.0f, 468.0f, false},
        {"below the bar's line", KEY_LBUTTON, 300.0f, 470.0f, false},
        {"on land", KEY_RBUTTON, 450.0f, 200.0f, false},
        {"off the grid", KEY_RBUTTON, 700.0f, 200.0f, false},
        {"middle button", QLMPlatform::KEY_MBUTTON, 300.0f, 200.0f, false},
    };
    for (const auto& c : cases)
    {
        // Earlier ripples are still alive while the table runs, so the growth is checked and not
        // the total. Eight cases of two frames take 16 frames, and a ripple lasts about 200.
        const std::size_t before = Ripples().size();
        ClickWith(c.key, c.x, c.y);
        const std::vector<CClickWaterEntity*> after = Ripples();
        ASSERT_EQ(after.size(), before + (c.ripple ? 1 : 0)) << c.what;
        if (c.ripple)
        {
            EXPECT_FLOAT_EQ(after.back()->GetWorldX(), c.x) << c.what;
            EXPECT_FLOAT_EQ(after.back()->GetWorldY(), c.y) << c.what;
        }
        // Every case starts from the home position.
        m_Session.Step();
        // The table gives screen positions. On a scrolled view the same point would fall on
        // another cell, and x = 300 or 450 might no longer mean water or land.
        m_pWorld->SetScrollOffset(CVector(0.0f, 0.0f));
    }
}

TEST_F(WaterRippleTest, NoRippleUnderTheTaskButtonWhileTheIslandScreenExists)
{
    auto* controller = new QLMFramework::CPlayScreen();
    auto* screen = new QLMFramework::CTerrainScreen("terrain");
    controller->m_pTerrainScreen = screen;
    Manager().AddEntity(controller);
    Manager().AddEntity(screen);
    // The screen joins at the end of the first frame and shows its task button in the second.
    m_Session.Step(2);

    // The task button's picture is 100 x 60, so (20, 20) lies under it, while (20, 100) is below
    // its lower edge and still on deep water.
    ClickWith(KEY_RBUTTON, 20.0f, 20.0f);
    EXPECT_TRUE(Ripples().empty());
    ClickWith(KEY_RBUTTON, 20.0f, 100.0f);
    EXPECT_EQ(Ripples().size(), 1u);

    // Clears just the controller's pointer; the screen itself stays in the manager. That the same
    // spot now gives a ripple shows that the button is looked up through this pointer.
    controller->m_pTerrainScreen = nullptr;
    ClickWith(KEY_RBUTTON, 20.0f, 20.0f);
    EXPECT_EQ(Ripples().size(), 2u);
}

TEST_F(WaterRippleTest, RippleStaysOnItsIslandSpotWhileTheViewScrolls)
{
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    ASSERT_EQ(Ripples().size(), 1u);
    CClickWaterEntity* ripple = Ripples().front();

    // The ripple is a child of the world and moves with it: 300 - 50 = 250 and 200 - 30 = 170.
    m_pWorld->ScrollBy(CVector(-50.0f, -30.0f));
    m_Session.Step();

    EXPECT_FLOAT_EQ(ripple->GetWorldX(), 250.0f);
    EXPECT_FLOAT_EQ(ripple->GetWorldY(), 170.0f);
}

TEST_F(WaterRippleTest, RippleFadesInAndOutWhileWideningIntoAFlatRing)
{
    // Quarter-second frames land on the keys exactly.
    m_Session.SetDt(0.25f);
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    ASSERT_EQ(Ripples().size(), 1u);
    CClickWaterEntity* ripple = Ripples().front();
    EXPECT_FLOAT_EQ(ripple->GetWorldAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(ripple->GetWorldScaleX(), 0.2f);
    EXPECT_FLOAT_EQ(ripple->GetWorldScaleY(), 0.2f);

    const struct
    {
        // Each row covers two frames of 0.25 s, so half a second. Alpha climbs from 0 to 1 in the
        // first second and falls back in the next. Per row the width grows by 0.4, from 0.2 to
        // 1.8, and the height by 0.2, from 0.2 to 1.0, which flattens the ring.
        int frames;
        float alpha, scaleX, scaleY;
    } cases[] = {
        {2, 0.5f, 0.6f, 0.4f},
        {2, 1.0f, 1.0f, 0.6f},
        {2, 0.5f, 1.4f, 0.8f},
        {2, 0.0f, 1.8f, 1.0f},
    };
    // Used as the label of a failure, to tell at which moment of the animation it happened.
    float seconds = 0.0f;
    for (const auto& c : cases)
    {
        m_Session.Step(c.frames);
        seconds += 0.25f * static_cast<float>(c.frames);
        EXPECT_NEAR(ripple->GetWorldAlpha(), c.alpha, 1e-5f) << seconds;
        EXPECT_NEAR(ripple->GetWorldScaleX(), c.scaleX, 1e-5f) << seconds;
        EXPECT_NEAR(ripple->GetWorldScaleY(), c.scaleY, 1e-5f) << seconds;
    }
}

TEST_F(WaterRippleTest, RippleDrawsItsPictureScaledAtItsAlphaOverTheWaterSpot)
{
    m_Session.SetDt(0.25f);
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    // Two quarter-second frames bring the ripple to 0.5 s, the first row of the fade test: alpha
    // 0.5, scales 0.6 and 0.4.
    m_Session.Step(2);

    const QLMFramework::CSprite* picture = m_Session.Engine().m_pResourceManager->GetSprite("ClickWater");
    ASSERT_NE(picture, nullptr);
    std::vector<SQuad> drawn;
    // The core holds the quads of the whole frame, background included; the texture picks out the
    // ripple's, and exactly one must remain.
    for (const SQuad& quad : m_Session.Core().GetQuads())
        if (quad.tex == picture->GetTexture())
            drawn.push_back(quad);
    ASSERT_EQ(drawn.size(), 1u);
    const SQuad& quad = drawn.front();
    // Half way up: 0.5 x 255 cut to 127; 40 x 20 scaled by 0.6 and 0.4 about the middle.
    EXPECT_EQ(quad.v[0].col, 0x7FFFFFFFu);
    // The hot spot (20, 10) sits on the click at (300, 200), and v[0] and v[2] are opposite
    // corners. Across, 20 x 0.6 = 12 gives 288 and 312; down, 10 x 0.4 = 4 gives 196 and 204.
    EXPECT_NEAR(quad.v[0].x, 288.0f, 1e-3f);
    EXPECT_NEAR(quad.v[0].y, 196.0f, 1e-3f);
    EXPECT_NEAR(quad.v[2].x, 312.0f, 1e-3f);
    EXPECT_NEAR(quad.v[2].y, 204.0f, 1e-3f);
}

TEST_F(WaterRippleTest, RippleLivesTwoSecondsThenRemovesItself)
{
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    m_Session.Step(199);
    ASSERT_EQ(Ripples().size(), 1u);

    // The frame the animation ends, the one the ripple sees it and the one that deletes it.
    m_Session.Step(4);
    EXPECT_TRUE(Ripples().empty());
    // Ripples() already leaves out dead entities, so the manager's own list is searched to show
    // that the ripple is really gone and not merely marked.
    for (QLMFramework::CEntity* entity : Manager().GetEntities())
        EXPECT_EQ(dynamic_cast<CClickWaterEntity*>(entity), nullptr);
}

TEST_F(WaterRippleTest, TwoClicksInOnePlaceMakeTwoRipples)
{
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    m_Session.Step();
    ClickWith(KEY_LBUTTON, 300.0f, 200.0f);

    const std::vector<CClickWaterEntity*> ripples = Ripples();
    // Two separate objects on the same spot: the second click neither restarts nor replaces the
    // first ripple.
    ASSERT_EQ(ripples.size(), 2u);
    EXPECT_NE(ripples[0], ripples[1]);
    EXPECT_FLOAT_EQ(ripples[1]->GetWorldX(), ripples[0]->GetWorldX());
    EXPECT_FLOAT_EQ(ripples[1]->GetWorldY(), ripples[0]->GetWorldY());
}

TEST_F(WaterRippleTest, RippleIsNotLeftTiedWithTheBackgroundInTheDrawingOrder)
{
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    ASSERT_EQ(Ripples().size(), 1u);
    CClickWaterEntity* ripple = Ripples().front();

    EXPECT_EQ(ripple->GetWorldLayer(), m_pWorld->GetWorldLayer());
    // Both directions are asked because the layers are equal. A tie would make both answers false
    // and leave it to the sort whether the background covers the ripple.
    EXPECT_TRUE(QLMFramework::CompareRenderOrder(m_pWorld, ripple));
    EXPECT_FALSE(QLMFramework::CompareRenderOrder(ripple, m_pWorld));
}

TEST_F(WaterRippleTest, WatcherOfAWorldDeletedOutsideTheManagerStopsInsteadOfReachingIt)
{
    // This world is not added to the manager, so the manager does not delete it; the test does.
    // Its watcher outlives it and is still stepped afterwards.
    auto* loose = new CTerrainEntity();
    QLMTest::BuildIsland(*loose, {"~~~~"});
    CSystemWaterEntity* watcher = nullptr;
    for (QLMFramework::CEntity* child : loose->m_Children)
        if (auto* found = dynamic_cast<CSystemWaterEntity*>(child))
            watcher = found;
    ASSERT_NE(watcher, nullptr);
    m_Session.Step();
    delete loose;

    m_Session.MoveMouse(10.0f, 10.0f);
    // Deep water is clicked after the delete, which is the moment when the watcher would turn to
    // its world.
    m_Session.Press(KEY_RBUTTON);
    m_Session.Step();

    // Read before the next Step, because a dead entity may be deleted in a later frame and the
    // pointer would then dangle.
    EXPECT_TRUE(watcher->m_bDead);
    m_Session.Release(KEY_RBUTTON);
    m_Session.Step();
}

// A quarter-second splash, which plays as the frames step.
class WaterSplashTest : public WaterRippleTest
{
protected:
    void SetUp() override
    {
        WaterRippleTest::SetUp();
        ASSERT_TRUE(Audio().GetDevice());
        const std::string path = m_Session.Folder() + "splash.wav";
        // 0.25 s at 44100 samples a second makes 11025 samples.
        QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate,
                           static_cast<int>(kSplashSeconds * kRate), 0.25f);
        // The ripple finds its splash by this name; under another name the clicks would stay
        // silent, as in the last test.
        ASSERT_TRUE(Audio().LoadSound("ClickInWater", path, 0.999f));
    }

    QLMFramework::AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }
    // FindSound gives null for a sound that was not loaded, so this may be called only after SetUp
    // has loaded the splash.
    QLMPlatform::OutputStreamPtr Splash() { return Audio().FindSound("ClickInWater")->GetStream(); }
};

TEST_F(WaterSplashTest, SplashPlaysOnceAtTheSoundVolume)
{
    Audio().SetSoundVolume(0.4f);
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);

    EXPECT_TRUE(Splash()->IsPlaying());
    EXPECT_FLOAT_EQ(Splash()->GetVolume(), 0.4f);
    // Half a second is twice the length of the splash, so one that looped would still be heard.
    m_Session.Advance(2 * kSplashSeconds);
    EXPECT_FALSE(Splash()->IsPlaying());
}

TEST_F(WaterSplashTest, SecondClickPlaysTheSplashAgainFromItsStart)
{
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    // The second click falls 0.15 s into a 0.25 s splash, while the first is still playing.
    m_Session.Advance(0.15f);
    ClickWith(KEY_RBUTTON, 300.0f, 200.0f);
    EXPECT_EQ(Ripples().size(), 2u);

    // 0.3 s after the first start: only a rewound splash is still heard.
    m_Session.Advance(0.15f);
    EXPECT_TRUE(Splash()->IsPlaying());
    // Now about 0.3 s after the restart, past the end of the 0.25 s splash.
    m_Session.Advance(0.15f);
    EXPECT_FALSE(Splash()->IsPlaying());
}

TEST(WaterSilenceTest, RippleAppearsSilentlyWithoutADeviceOrWithoutTheSplash)
{
    const struct
    {
        const char* what;
        bool device;
    } cases[] = {
        {"no sound device", false},
        {"no splash loaded", true},
    };
    for (const auto& c : cases)
    {
        // A new session for each case, so that neither the device nor a ripple carries over.
        QLMTest::CHeadlessSession session;
        ASSERT_TRUE(session.Boot<CEngine>(
            [&c](CEngine& engine)
            {
                if (!c.device)
                    engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        // Checks the case itself: without this, a boot that found no device would let the second
        // case repeat the first unnoticed.
        ASSERT_EQ(session.Engine().m_pAudioManager->GetDevice() != nullptr, c.device) << c.what;
        auto* world = new CTerrainEntity();
        session.Engine().m_pEntityManager->AddEntity(world);
        QLMTest::BuildIsland(*world, {"~~~~", "~~~~"});
        session.Step();

        // With cells of 20 pixels, (30, 30) lies in the second column of the second row, on water.
        session.MoveMouse(30.0f, 30.0f);
        session.Press(KEY_RBUTTON);
        session.Step();

        int ripples = 0;
        for (QLMFramework::CEntity* child : world->m_Children)
            ripples += dynamic_cast<CClickWaterEntity*>(child) ? 1 : 0;
        EXPECT_EQ(ripples, 1) << c.what;
        EXPECT_EQ(session.Engine().m_pAudioManager->FindSound("ClickInWater"), nullptr) << c.what;
    }
}

} // namespace
