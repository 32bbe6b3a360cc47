/*
 * Runs the opening logo screen in a headless engine and checks its whole life frame by frame. The
 * fixture writes a one-sprite resource script into the session's folder and boots the engine
 * there; each test then adds the screen to the entity manager and steps frames. The tests read the
 * screen's own fields, the quads it drew and two settings it holds while showing, the exit flag
 * and the no-suspend state. The last test follows the handover to the next logo screen. The
 * working directory, exit flag and profiles outlive a test, so the fixture resets them.
 */
#include "frontend/TidewellScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CTidewellScreen;
using QLMPlatform::CORE_DONTSUSPEND;

QLMFramework::GameDataManager& Data()
{
    return QLMFramework::GetGameDataManager();
}

namespace fs = std::filesystem;

// An engine whose resource script holds the logo, started inside the session's folder. Frames
// are an eighth of a second, so the times add up exactly.
class TidewellScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        // The relative paths below, and the script path given to the engine, resolve against this
        // folder, so the change comes before the files are written and the engine is booted.
        fs::current_path(m_Session.Folder());
        fs::create_directories("data/Resource");
        const std::vector<std::uint32_t> texels(64 * 32, 0xFF2060A0);
        QLMTest::WritePng("data/Resource/logo.png", 64, 32, texels.data());
        std::ofstream("data/Resource/main.res")
            << "Sprite TidewellLogo { texture = \"data\\Resource\\logo.png\" rect = 0, 0, 64, 32 "
               "hotspot = 32, 16 resgroup = 1 }\n";
        // Starts as true so that a test finding it false knows the screen cleared it.
        QLMFramework::g_AppHandlesExit = true;
        Data().ClearProfiles();
        Data().m_sUserFolder = m_Session.Folder();
        m_Session.SetDt(0.125f);
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        Data().ClearProfiles();
        QLMFramework::g_AppHandlesExit = true;
        fs::current_path(m_OldCwd);
    }
    // The entity manager takes the screen over and drops it after its death, so the returned
    // pointer must not be used past that point.
    CTidewellScreen* Show()
    {
        auto* screen = new CTidewellScreen("");
        m_Session.Engine().m_pEntityManager->AddEntity(screen);
        return screen;
    }
    bool DontSuspend() { return m_Session.Core().System_GetState(CORE_DONTSUSPEND); }

    QLMTest::CHeadlessSession m_Session;
    fs::path m_OldCwd;
};

TEST_F(TidewellScreenTest, StartsFaintOnLayerOneAndHoldsTheWindowsExitAndFocus)
{
    CTidewellScreen* screen = Show();
    EXPECT_FALSE(QLMFramework::g_AppHandlesExit);
    EXPECT_TRUE(DontSuspend());
    EXPECT_EQ(screen->m_fLayer, 1.0f);
    EXPECT_FLOAT_EQ(screen->m_fAlpha, 0.2f);
    EXPECT_TRUE(screen->m_bFadingIn);
    // While it shows, closing the window ends the program at once.
    EXPECT_TRUE(m_Session.Core().RequestClose());
}

// Alpha starts at 0.2 and rises by 2 a second, or 0.25 a frame. The first step only takes the
// screen in; the next three give 0.45, 0.7 and 0.95, and the fourth stops at 1 instead of 1.2.
TEST_F(TidewellScreenTest, FadesInOverFourTenthsOfASecond)
{
    CTidewellScreen* screen = Show();
    m_Session.Step();
    const float expected[] = {0.45f, 0.7f, 0.95f, 1.0f, 1.0f};
    for (float alpha : expected)
    {
        m_Session.Step();
        EXPECT_FLOAT_EQ(screen->m_fAlpha, alpha);
    }
    EXPECT_FALSE(screen->m_bFadingIn);
}

TEST_F(TidewellScreenTest, DrawsAWhiteBackdropAndTheLogoInTheMiddleWithItsAlpha)
{
    Show();
    const struct
    {
        // Frames are counted on from the previous picture. Alpha 0.2 x 255 is 51, or 0x33; 0.45 x
        // 255 is 114.75, cut to 0x72.
        int frames;
        std::uint32_t color;
    } pictures[] = {{1, 0x33FFFFFF}, {1, 0x72FFFFFF}, {10, 0xFFFFFFFF}};
    const HTEXTURE logo = m_Session.Engine().m_pResourceManager->GetSprite("TidewellLogo")->GetTexture();
    for (const auto& picture : pictures)
    {
        m_Session.Step(picture.frames);
        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        ASSERT_EQ(quads.size(), 2u);
        const SQuad& backdrop = quads[0];
        EXPECT_EQ(backdrop.tex, 0u);
        EXPECT_EQ(backdrop.v[0].x, 0.0f);
        EXPECT_EQ(backdrop.v[0].y, 0.0f);
        EXPECT_EQ(backdrop.v[2].x, 800.0f);
        EXPECT_EQ(backdrop.v[2].y, 600.0f);
        const SQuad& sprite = quads[1];
        EXPECT_EQ(sprite.tex, logo);
        // The 64 x 32 logo hangs on its hotspot (32, 16) at the screen's middle (400, 300): 400 -
        // 32 = 368 and 300 - 16 = 284.
        EXPECT_EQ(sprite.v[0].x, 368.0f);
        EXPECT_EQ(sprite.v[0].y, 284.0f);
        EXPECT_EQ(sprite.v[2].x, 432.0f);
        EXPECT_EQ(sprite.v[2].y, 316.0f);
        for (const SQuad* quad : {&backdrop, &sprite})
            for (const auto& vertex : quad->v)
                EXPECT_EQ(vertex.col, picture.color) << std::hex << vertex.col;
    }
}

TEST_F(TidewellScreenTest, AfterThreeAndAHalfSecondsItGivesWayToTheSecondLogoAtOnce)
{
    CTidewellScreen* screen = Show();
    const QLMFramework::CEntityRef held(screen);
    m_Session.Step(); // taken in
    m_Session.Step(28);
    // 28 frames of 0.125 make exactly 3.5, as the frame that took the screen in adds no time. The
    // screen is still alive here and dies one frame later.
    EXPECT_EQ(screen->GetTimeShown(), 3.5f);
    EXPECT_FALSE(screen->m_bDead);

    m_Session.Step();
    // Death is only a mark at first: the object can still be read here, and the step further down
    // removes it.
    EXPECT_TRUE(screen->m_bDead) << "gone without fading";
    QLMFramework::CEntityRef<const QLMFramework::CQuelbrookScreen> next;
    for (QLMFramework::CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
    {
        if (auto* found = dynamic_cast<QLMFramework::CQuelbrookScreen*>(entity))
            next = found;
    }
    ASSERT_NE(next.Get(), nullptr);
    EXPECT_EQ(next.Get()->GetName(), "");
    EXPECT_EQ(next.Get()->m_fLayer, 1.1f);
    m_Session.Step();
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_TRUE(m_Session.Holds(next));
    // The boot goes on: the window still closes at once and the game runs in the background.
    EXPECT_FALSE(QLMFramework::g_AppHandlesExit);
    EXPECT_TRUE(DontSuspend());
    EXPECT_TRUE(m_Session.Engine().m_pEntityManager->GetScreenStack().empty());
}

} // namespace
