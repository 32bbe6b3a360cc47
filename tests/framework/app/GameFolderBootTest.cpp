#include "framework/app/GameApp.h"

#include "framework/app/StartupSounds.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/HeadlessSession.h"
#include "support/SdlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

using QLMFramework::CGameApp;

namespace fs = std::filesystem;

// The application started in-process from the build's game folder, on the content the tools
// generated, with a fresh per-user folder.
class GameFolderBootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(VELMORIN_GAME_DIR);
    }
    void TearDown() override
    {
        QLMFramework::g_AppHandlesExit = true;
        fs::current_path(m_OldCwd);
    }
    static std::string Html(const std::string& home)
    {
        return QLMTest::ReadFile(home + "QLM Brundt/Tuskvale/Log.html");
    }

    fs::path m_OldCwd;
};

TEST_F(GameFolderBootTest, BootsHeadlessWithEverythingLoadedAndNoProblemInTheLog)
{
    QLMTest::CHeadlessSession session;
    ASSERT_TRUE(session.Boot<CGameApp>());
    CGameApp& app = static_cast<CGameApp&>(session.Engine());

    for (const char* name : {"Zombi_0", "Zombi_1", "Small", "History"})
    {
        const QLMFramework::CFont* font = QLMFramework::GetFontRegistry().GetFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_GT(font->GetHeight(), 0.0f) << name;
    }
    for (const char* name : {"Music1", "Music2", "Music3"})
        EXPECT_NE(app.m_pAudioManager->FindMusic(name), nullptr) << name;
    for (const auto& sound : QLMFramework::GetStartupSounds())
        EXPECT_NE(app.m_pAudioManager->FindSound(sound.sName), nullptr) << sound.sName;

    const std::string html = Html(session.Folder());
    EXPECT_EQ(html.find("Error:</FONT>"), std::string::npos) << html;
    EXPECT_EQ(html.find("Warning:</FONT>"), std::string::npos) << html;
    EXPECT_NE(html.find("Info:</FONT>\n\t\t</STRONG></FONT>Fonts: 4, music tracks: 3, sounds: 124.\t"),
              std::string::npos);

    // The first picture holds the first boot screen: its backdrop and its logo in the middle.
    session.Step();
    const QLMFramework::CSprite* logo = app.m_pResourceManager->GetSprite("TidewellLogo");
    ASSERT_NE(logo, nullptr);
    const auto quads = session.Core().GetQuads();
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads[0].tex, 0u);
    EXPECT_EQ(quads[0].v[2].x, 800.0f);
    EXPECT_EQ(quads[1].tex, logo->GetTexture());
    EXPECT_EQ((quads[1].v[0].x + quads[1].v[2].x) / 2, 400.0f);
    EXPECT_EQ((quads[1].v[0].y + quads[1].v[2].y) / 2, 300.0f);
}

// A per-user folder damaged by hand: the settings file, or the language file it names, is a folder.
// Reading a folder is a file that does not load, not an exception that ends the game at every
// start; a language file that does not load gives way to the game's own.
TEST_F(GameFolderBootTest, TheGameStartsWhenItsSettingsOrTheLanguageTheyNameAreFolders)
{
    const struct
    {
        const char* what;
        std::function<void(const std::string& folder)> damage;
    } cases[] = {
        {"app.ini is a folder",
         [](const std::string& folder) { fs::create_directories(folder + "app.ini"); }},
        {"the language file is a folder",
         [](const std::string& folder) {
             QLMTest::WriteTextFile(folder + "app.ini", "[SYSTEM]\nLanguage=0\n[LANGUAGES]\n0=data\\Text\n");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QLMTest::CHeadlessSession session;
        const std::string userFolder = session.Folder() + "QLM Brundt/Tuskvale/";
        fs::create_directories(userFolder);
        c.damage(userFolder);
        ASSERT_TRUE(session.Boot<CGameApp>());
        const std::string text = session.Engine().m_pStringManager->GetText("TEXT_PEOPLES");
        EXPECT_EQ(text, "People:");
        session.Step(3);
    }
}

// The real core in an offscreen window: what the first picture shows, read back from the screen.
class CFirstPictureProbe : public CGameApp
{
public:
    bool OnRender() override
    {
        auto* core = static_cast<QLMPlatform::CSdlCore*>(m_pCore);
        m_nBackdrop = core->ReadPixel(20, 20);
        m_nLogo = core->ReadPixel(400, 210);
        ++m_nPictures;
        m_bQuit = true;
        return false;
    }

    std::uint32_t m_nBackdrop = 0, m_nLogo = 0;
    int m_nPictures = 0;
};

TEST_F(GameFolderBootTest, TheRealCoreShowsTheFirstBootScreenInTheFirstPicture)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QLMTest::CTempFolder home;
    auto* app = new CFirstPictureProbe();
    const bool started = app->Init();
    if (started)
        app->Run();
    const int pictures = app->m_nPictures;
    const std::uint32_t backdrop = app->m_nBackdrop, logo = app->m_nLogo;
    delete app;
    ASSERT_TRUE(started) << QLMTest::ReadFile(home.Path() + "QLM Brundt/Tuskvale/app.log");
    EXPECT_EQ(pictures, 1);
    // White at a fifth of its strength over the black clear colour, and the blue logo over that.
    EXPECT_TRUE(QLMTest::ColorNear(backdrop, 0xFF333333));
    EXPECT_GT(logo & 0xFF, (logo >> 16 & 0xFF) + 10) << std::hex << logo;
    const std::string html = Html(home.Path());
    EXPECT_EQ(html.find("Error:</FONT>"), std::string::npos) << html;
    EXPECT_EQ(html.find("Warning:</FONT>"), std::string::npos) << html;
}

} // namespace
