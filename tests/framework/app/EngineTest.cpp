/*
 * Boots the engine on a headless core, runs it frame by frame and checks what can be seen from
 * outside: log texts, ini contents, core states, recorded draw calls and what a probe entity
 * noted. Each test builds its own CHeadlessSession. Anything that must act on startup has to be in
 * place before Boot, either as an app.ini in the session's folder or the working directory, or
 * through the callback that adjusts the engine. An added entity joins in one frame and gets its
 * first update in the next, so several tests spend one step on that before they measure. The tests
 * about a shipped ini also switch the working directory, because the engine looks there for the
 * defaults.
 */
#include "framework/app/Engine.h"

#include "framework/scene/Entity.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using QLMFramework::CEngine;
using QLMFramework::CEntity;
using QLMTest::CHeadlessSession;

// Counts its updates and the scaled time it saw; can ask the engine to quit.
class CProbeEntity : public CEntity
{
public:
    // Copies what the engine offers during an update, so that a test can compare it after the
    // frame is over. The quit request is raised from inside the update, which lets a test see what
    // the engine still does in that same frame.
    void Update(float dt) override
    {
        // Counted before the comparison with quitAt, so the first update is number 1 and the
        // default quitAt of -1 never matches.
        ++updates;
        time += dt;
        mouseX = m_pEngine->m_fMouseX;
        mouseY = m_pEngine->m_fMouseY;
        // Latched: once a frame has seen the button down it stays true, so a test can still read
        // it after the button is up again.
        clicked = clicked || m_pEngine->m_pCore->Input_KeyDown(QLMPlatform::KEY_LBUTTON);
        if (updates == quitAt)
            m_pEngine->m_bQuit = true;
    }
    void Render() override { ++renders; }

    int updates = 0, renders = 0, quitAt = -1;
    float time = 0.0f, mouseX = 0.0f, mouseY = 0.0f;
    bool clicked = false;
};

// The probe is handed to the entity manager and the tests never delete it; the returned pointer is
// only for reading the counters while the entity lives.
CProbeEntity* AddProbe(CEngine& engine)
{
    auto* probe = new CProbeEntity();
    engine.m_pEntityManager->AddEntity(probe);
    return probe;
}

TEST(EngineTest, StartupAndShutdownLogOneLineAStep)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot<CEngine>());
    AddProbe(session.Engine());
    session.Step(2);
    // One probe has run and this one has not joined yet, and the entity manager must still log 0
    // when it is destroyed.
    AddProbe(session.Engine()); // still pending at shutdown
    session.Shutdown();
    // Compared as a whole, so an extra, missing or reordered line fails the test. The HTML log is
    // only searched for single rows.
    EXPECT_EQ(QLMTest::ReadFile(session.Folder() + "app.log"), "----HINT: HGE is created.\n"
                                                               "----HINT: AudioManager is created.\n"
                                                               "----HINT: Audio device is created.\n"
                                                               "-WARNING: Resource file is not used.\n"
                                                               "----HINT: EntityManager is created.\n"
                                                               "----HINT: StringManager is created.\n"
                                                               "----HINT: StringManager is destroyed.\n"
                                                               "----HINT: EntityManager is destroyed (0).\n"
                                                               "----HINT: AudioManager is destroyed (0).\n"
                                                               "----HINT: HGE is destroyed.\n");
    const std::string html = QLMTest::ReadFile(session.Folder() + "Log.html");
    for (const char* row : {"Info:</FONT>\n\t\t</STRONG></FONT>HGE is created.\t</FONT></TD>",
                            "Info:</FONT>\n\t\t</STRONG></FONT>Audio device is created.\t</FONT></TD>",
                            "Warning:</FONT>\n\t\t</STRONG></FONT>Resource file is not used.\t</FONT></TD>",
                            "Info:</FONT>\n\t\t</STRONG></FONT>EntityManager is destroyed: 0\t</FONT></TD>",
                            "Info:</FONT>\n\t\t</STRONG></FONT>AudioManager is destroyed: 0\t</FONT></TD>"})
        EXPECT_NE(html.find(row), std::string::npos) << row;
    EXPECT_EQ(QLMFramework::GetEngine(), nullptr);
}

TEST(EngineTest, WithoutASoundCardTheGameSaysSoOnceAndRunsSilent)
{
    CHeadlessSession session;
    // The callback replaces the function that opens the audio device before startup calls it;
    // returning null plays the part of a machine without a sound card.
    ASSERT_TRUE(
        session.Boot<CEngine>([](CEngine& engine) { engine.m_OpenAudioDevice = [] { return nullptr; }; }));
    const auto& messages = session.Core().GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Sound Card not detected. The game will continue without audio.");
    EXPECT_EQ(messages[0].caption, "Warning");
    QLMFramework::AudioManager& audio = *session.Engine().m_pAudioManager;
    // The file does not exist, yet loading must report success: without a device, callers need no
    // special case for sound.
    EXPECT_TRUE(audio.LoadSound("click", session.Folder() + "missing.wav", 1.0f));
    audio.PlaySound("click", false);
    session.Step(3);
    EXPECT_EQ(messages.size(), 1u);
    session.Shutdown();
    const std::string log = QLMTest::ReadFile(session.Folder() + "app.log");
    EXPECT_NE(log.find("----HINT: HGE is created.\n"
                       "----HINT: AudioManager is created.\n"
                       "-WARNING: Audio device is NOT created.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("----HINT: AudioManager is destroyed (0).\n"), std::string::npos) << log;
    const std::string html = QLMTest::ReadFile(session.Folder() + "Log.html");
    EXPECT_NE(html.find("Warning:</FONT>\n\t\t</STRONG></FONT>Audio device is NOT created.\t</FONT></TD>"),
              std::string::npos);
}

TEST(EngineTest, TheAudioVolumesComeFromTheIni)
{
    // A missing entry gives the defaults 1.0 and 0.8. Too large a value drops to 1.0 and a
    // negative music volume rises to 0.001, not to zero. A value that is not a number counts as
    // missing, so "nan" gives the sound volume 1.0.
    const struct
    {
        const char* ini;
        float sound, music;
    } cases[] = {
        {"", 1.0f, 0.8f},
        {"[SYSTEM]\nSoundVolume=0.25\nMusicVolume=0.5\n", 0.25f, 0.5f},
        {"[SYSTEM]\nSoundVolume=3\nMusicVolume=-1\n", 1.0f, 0.001f},
        {"[SYSTEM]\nSoundVolume=nan\nMusicVolume=-1e308\n", 1.0f, 0.001f},
    };
    for (const auto& c : cases)
    {
        CHeadlessSession session;
        std::ofstream(session.Folder() + "app.ini") << c.ini;
        ASSERT_TRUE(session.Boot<CEngine>());
        EXPECT_EQ(session.Engine().m_pAudioManager->GetSoundVolume(), c.sound) << c.ini;
        EXPECT_EQ(session.Engine().m_pAudioManager->GetMusicVolume(), c.music) << c.ini;
    }
}

TEST(EngineTest, SettingsOutOfRangeAreMendedInTheIniWithOneLineEach)
{
    // Long enough that a log quoting it in full would break the 2000 byte limit checked below.
    const std::string longPath(5000, 'x');
    const struct
    {
        const char* key;
        std::string value;
        const char* written; // null: left as it was, no line
        // Only a part of the expected log line. Numbers beyond a volume's or a switch's range go
        // to the nearest limit, so SysCursor=99999999999999 becomes 1, but a Language that is too
        // large becomes 0 and not 999. Text that is no number gives the default. An empty value is
        // left alone without a warning.
        const char* line;
    } cases[] = {
        {"SoundVolume", "nan", "1.000000", "SoundVolume=\"nan\" is not a number; 1.000000 is used."},
        {"MusicVolume", "-1e308", "0.001000",
         "MusicVolume=\"-1e308\" is out of range 0.001000 to 1.000000; "
         "0.001000 is used."},
        {"MusicVolume", "1e999", "1.000000", "MusicVolume=\"1e999\" is out of range"},
        {"SysCursor", "99999999999999", "1",
         "SysCursor=\"99999999999999\" is out of range 0 to 1; 1 is used."},
        {"Windowed", "-3", "0", "Windowed=\"-3\" is out of range 0 to 1; 0 is used."},
        {"Windowed", "window", "0", "Windowed=\"window\" is not a number; 0 is used."},
        {"Language", "-1", "0", "Language=\"-1\" is out of range 0 to 999; 0 is used."},
        {"Language", "12345678901234567890", "0", "Language=\"12345678901234567890\" is out of range"},
        {"Language", longPath, "0", "... (5000 bytes)\" is not a number; 0 is used."},
        {"SoundVolume", "0.5", nullptr, nullptr},
        {"Windowed", "", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        CHeadlessSession session;
        const std::string entry = std::string(c.key) + "=" + c.value;
        std::ofstream(session.Folder() + "app.ini") << "[SYSTEM]\n" << entry << "\n";
        ASSERT_TRUE(session.Boot<CEngine>()) << entry;
        session.Shutdown();
        const std::string ini = QLMTest::ReadFile(session.Folder() + "app.ini");
        const std::string log = QLMTest::ReadFile(session.Folder() + "app.log");
        if (!c.written)
        {
            EXPECT_NE(ini.find(entry), std::string::npos) << entry;
            EXPECT_EQ(log.find("Setting SYSTEM/"), std::string::npos) << entry;
            continue;
        }
        // The line end belongs to the match, so a mended value followed by further characters
        // would not pass.
        EXPECT_NE(ini.find(std::string(c.key) + "=" + c.written + "\r\n"), std::string::npos) << entry;
        EXPECT_NE(log.find(std::string("-WARNING: Setting SYSTEM/")), std::string::npos) << entry;
        EXPECT_NE(log.find(c.line), std::string::npos) << log.substr(0, 400);
        EXPECT_LT(log.size(), 2000u) << entry;
        EXPECT_NE(QLMTest::ReadFile(session.Folder() + "Log.html").find(c.key), std::string::npos) << entry;
    }
}

TEST(EngineTest, ALongLanguagePathIsCutInBothLogs)
{
    CHeadlessSession session;
    // The folder part has 10 characters and ".txt" has 4, so with 100000 letters the path is
    // 100014 bytes long, the length the shortened log line must name.
    const std::string path = "data\\Text\\" + std::string(100000, 'y') + ".txt";
    std::ofstream(session.Folder() + "app.ini") << "[SYSTEM]\nLanguage=1\n[LANGUAGES]\n1=" << path << "\n";
    ASSERT_TRUE(session.Boot<CEngine>());
    session.Shutdown();
    for (const char* log : {"app.log", "Log.html"})
    {
        const std::string text = QLMTest::ReadFile(session.Folder() + log);
        EXPECT_NE(text.find("String table is NOT loaded: data\\Text\\yyy"), std::string::npos) << log;
        EXPECT_NE(text.find("... (100014 bytes); data\\Text\\English.txt is used instead."),
                  std::string::npos)
            << log;
        // Far below the length of the path, so neither log can hold it in full.
        EXPECT_LT(text.size(), 20000u) << log;
    }
}

TEST(EngineTest, EveryFrameFadesTheMusicWithTheScaledTime)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot<CEngine>([](CEngine& engine) { engine.m_fTimeScale = 2.0f; }));
    const std::string music = session.Folder() + "music.wav";
    QLMTest::WriteTone(music, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 44100);
    QLMFramework::AudioManager& audio = *session.Engine().m_pAudioManager;
    ASSERT_TRUE(audio.LoadMusic("theme", music, 1.0f));
    audio.PlayMusic("theme", true);
    session.SetDt(0.01f);
    // Half a second at 0.01 makes 50 frames, and the time scale turns each into 0.02. A fade that
    // ran on unscaled time would only reach about 0.001 + 0.1 = 0.101.
    session.Advance(0.5f);
    // One scaled second: 0.001 + 0.2.
    EXPECT_NEAR(audio.FindMusic("theme")->GetStream()->GetVolume(), 0.201f, 1e-4f);
}

TEST(EngineTest, ACoreThatCannotStartFailsInitWithAnError)
{
    // Headless in every respect except that its start fails, so the failure comes from the core
    // alone.
    struct CBrokenCore : QLMPlatform::CHeadlessCore
    {
        bool System_Initiate() override { return false; }
    };
    CHeadlessSession session;
    EXPECT_FALSE(session.Boot<CEngine>([](CEngine& engine)
                                       { engine.m_CreateCore = []() { return new CBrokenCore(); }; }));
    // Startup stops at the core, before the entity manager is created. The engine object itself
    // still exists, and Shutdown must cope with this half-started state.
    EXPECT_EQ(session.Engine().m_pEntityManager, nullptr);
    session.Shutdown();
    const std::string log = QLMTest::ReadFile(session.Folder() + "app.log");
    // Searching backwards from position 0 can only match at the very beginning, so the error has
    // to be the first line of the log.
    EXPECT_EQ(log.rfind("ERORR: Error HGE creating.\n", 0), 0u) << log;
}

TEST(EngineTest, EntitiesSeeScaledTimeAndTheCoreTimerStaysUnscaled)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot<CEngine>([](CEngine& engine) { engine.m_fTimeScale = 1.55f; }));
    session.SetDt(0.01f);
    CProbeEntity* probe = AddProbe(session.Engine());
    session.Step(); // merged, not yet updated
    session.Advance(1.0f);
    // The joining frame does not count: 100 frames of 0.01 follow, each seen by the probe as
    // 0.0155, which adds up to 1.55.
    EXPECT_EQ(probe->updates, 100);
    EXPECT_NEAR(probe->time, 1.55f, 1e-3);
    EXPECT_FLOAT_EQ(session.Core().Timer_GetDelta(), 0.01f);
}

TEST(EngineTest, TheFrameThatSetsQuitIsTheLastAndIsNotDrawn)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot());
    CProbeEntity* probe = AddProbe(session.Engine());
    probe->quitAt = 3;
    // Run returns by itself once the quit flag is set. It must leave the entities alive, since the
    // probe is read afterwards. Drawing the quitting frame as well would make four renders.
    session.Engine().Run();
    EXPECT_EQ(probe->updates, 3);
    // Drawn in the frame it arrived and after the first two updates.
    EXPECT_EQ(probe->renders, 3);
}

TEST(EngineTest, TheWindowTitleIsTitleBlankVersion)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot<CEngine>(
        [](CEngine& engine)
        {
            engine.m_sTitle = "Velmorin";
            // An empty version still leaves the separating blank, hence the expected "Velmorin "
            // with a space at its end.
            engine.m_sVersion = "";
        }));
    EXPECT_EQ(session.Core().System_GetState(QLMPlatform::CORE_TITLE), "Velmorin ");
    EXPECT_EQ(session.Core().System_GetState(QLMPlatform::CORE_SCREENWIDTH), 800);
    EXPECT_EQ(session.Core().System_GetState(QLMPlatform::CORE_FPS), 300);
    EXPECT_FALSE(session.Core().System_GetState(QLMPlatform::CORE_USESOUND));
}

TEST(EngineTest, ClosingDuringTheBootAsksNoOneAfterwardsTheApplicationDecides)
{
    struct CStubbornEngine : CEngine
    {
        bool OnExit() override
        {
            ++asked;
            return false;
        }
        int asked = 0;
    };
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot<CStubbornEngine>());
    auto& engine = static_cast<CStubbornEngine&>(session.Engine());

    // While the flag is false a close request is granted without calling OnExit. Once it is true,
    // OnExit decides, and its false keeps the game open.
    QLMFramework::g_AppHandlesExit = false;
    EXPECT_TRUE(session.Core().RequestClose());
    EXPECT_EQ(engine.asked, 0);

    QLMFramework::g_AppHandlesExit = true;
    EXPECT_FALSE(session.Core().RequestClose());
    EXPECT_EQ(engine.asked, 1);
}

TEST(EngineTest, TheMouseAndKeysOfAFrameReachTheEntities)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot());
    CProbeEntity* probe = AddProbe(session.Engine());
    // Lets the probe join, so that the next step already updates it with the moved mouse.
    session.Step();
    session.MoveMouse(120, 340);
    session.Step();
    EXPECT_EQ(probe->mouseX, 120);
    EXPECT_EQ(probe->mouseY, 340);
    EXPECT_FALSE(probe->clicked);
    session.Click(10, 20);
    EXPECT_TRUE(probe->clicked);
    EXPECT_EQ(probe->mouseX, 10);
}

TEST(EngineTest, EveryPictureStartsWithTheClearColour)
{
    CHeadlessSession session;
    // The colour is set before Boot, and the clear has to be the first call recorded for the
    // frame, or it would wipe what was drawn before it.
    ASSERT_TRUE(session.Boot<CEngine>([](CEngine& engine) { engine.m_nClearColor = 0xFF102030; }));
    session.Step();
    const auto& calls = session.Core().GetDrawCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, QLMPlatform::SDrawCall::CLEAR);
    EXPECT_EQ(calls[0].color, 0xFF102030u);
}

TEST(EngineTest, DebugRectanglesGrowOnePixelARing)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot());
    // The scene is opened by hand, outside an engine frame, so the record holds the rectangle's
    // lines and no clear.
    session.Core().Gfx_BeginScene();
    // The rectangle is given by its centre: 100 ± 10 and 50 ± 5 give x 90 to 110 and y 45 to 55.
    // Two rings of four lines make eight calls, in the order top, bottom, left, right. The second
    // ring lies one pixel further out, and each top line starts one pixel left of its ring's
    // corner, at 89 and then 88.
    session.Engine().DrawDebugRect(100, 50, 20, 10, 2, 0xFFFF00FF);
    const auto& calls = session.Core().GetDrawCalls();
    ASSERT_EQ(calls.size(), 8u);
    struct Line
    {
        float x1, y1, x2, y2;
    } expected[] = {
        {89, 45, 110, 45}, {90, 55, 110, 55}, {90, 45, 90, 55}, {110, 45, 110, 55},
        {88, 44, 111, 44}, {89, 56, 111, 56}, {89, 44, 89, 56}, {111, 44, 111, 56},
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].kind, QLMPlatform::SDrawCall::LINE);
        EXPECT_EQ(calls[i].x1, expected[i].x1) << i;
        EXPECT_EQ(calls[i].y1, expected[i].y1) << i;
        EXPECT_EQ(calls[i].x2, expected[i].x2) << i;
        EXPECT_EQ(calls[i].y2, expected[i].y2) << i;
        EXPECT_EQ(calls[i].z, 0.5f);
        EXPECT_EQ(calls[i].color, 0xFFFF00FFu);
    }
}

// Runs the test body inside a temporary working directory.
class WorkingDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered before the switch, because the working directory belongs to the whole process
        // and later tests need the old one back.
        m_OldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_Work.Path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time m_Work goes.
    void TearDown() override { std::filesystem::current_path(m_OldDir); }
    QLMTest::CTempFolder m_Work;
    std::filesystem::path m_OldDir;
};

TEST_F(WorkingDirectoryTest, TheIniIsCopiedOnceAndThePlayersCopyIsKept)
{
    QLMTest::CTempFolder saves;
    const std::string saveFolder = saves.Path();
    auto useSaves = [&](CEngine& engine) { engine.m_sSaveFolder = saveFolder; };
    std::ofstream("app.ini") << "[SYSTEM]\nWindowed=1\nSysCursor=1\n";
    {
        CHeadlessSession session;
        ASSERT_TRUE(session.Boot<CEngine>(useSaves));
        EXPECT_TRUE(session.Core().System_GetState(QLMPlatform::CORE_WINDOWED));
        EXPECT_FALSE(session.Core().System_GetState(QLMPlatform::CORE_HIDEMOUSE));
        // Changes the player's copy only; the second boot must find this 0 although the shipped
        // file says 1.
        session.Core().Ini_SetInt("SYSTEM", "Windowed", 0);
    }
    // Both shipped values now differ from the player's copy, which holds Windowed=0 and
    // SysCursor=1. Reading the shipped file again would give a window and a hidden mouse, so the
    // two checks below tell the files apart.
    std::ofstream("app.ini") << "[SYSTEM]\nWindowed=1\nSysCursor=0\n";
    {
        CHeadlessSession session;
        ASSERT_TRUE(session.Boot<CEngine>(useSaves));
        EXPECT_FALSE(session.Core().System_GetState(QLMPlatform::CORE_WINDOWED));
        EXPECT_FALSE(session.Core().System_GetState(QLMPlatform::CORE_HIDEMOUSE));
    }
    EXPECT_EQ(QLMTest::ReadFile("app.ini"), "[SYSTEM]\nWindowed=1\nSysCursor=0\n");
}

TEST_F(WorkingDirectoryTest, APlayersIniThatHoldsNoSettingsIsKeptAsideAndTheDefaultsAreUsed)
{
    const std::string defaults = "[SYSTEM]\nWindowed=1\nSysCursor=1\n";
    // The explicit length of 10 keeps the two zero bytes at the end, which a plain C string would
    // lose.
    const std::string garbage = std::string("\x89PNG\r\n\x1a\n\0\0", 10) + "junk without sections";
    const struct
    {
        bool shippedIni;
        bool windowed;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases)
    {
        // The cases share one working directory, so the ini of the case before has to go first.
        std::filesystem::remove("app.ini");
        if (c.shippedIni)
            std::ofstream("app.ini") << defaults;
        CHeadlessSession session;
        // Written in binary mode so that line ends are not translated and the file kept aside can
        // be compared byte for byte.
        std::ofstream(session.Folder() + "app.ini", std::ios::binary) << garbage;
        ASSERT_TRUE(session.Boot<CEngine>());
        EXPECT_EQ(session.Core().System_GetState(QLMPlatform::CORE_WINDOWED), c.windowed);
        session.Shutdown();
        EXPECT_EQ(QLMTest::ReadFile(session.Folder() + "app.ini.bad"), garbage);
        const std::string ini = QLMTest::ReadFile(session.Folder() + "app.ini");
        EXPECT_EQ(ini.find("junk"), std::string::npos) << ini;
        const std::string log = QLMTest::ReadFile(session.Folder() + "app.log");
        // The match ends at "and ", so the rest of the sentence is left unchecked in both cases.
        EXPECT_NE(log.find("-WARNING: Settings file " + session.Folder() +
                           "app.ini holds no settings; it is kept as " + session.Folder() +
                           "app.ini.bad and "),
                  std::string::npos)
            << log;
    }
}

TEST_F(WorkingDirectoryTest, WithoutAnyIniTheGameRunsFullScreenWithItsOwnCursor)
{
    CHeadlessSession session;
    ASSERT_TRUE(session.Boot());
    EXPECT_FALSE(session.Core().System_GetState(QLMPlatform::CORE_WINDOWED));
    EXPECT_TRUE(session.Core().System_GetState(QLMPlatform::CORE_HIDEMOUSE));
    // Running on defaults must not leave a settings file behind. The empty working directory of
    // the fixture makes sure that there is no shipped ini to copy either.
    EXPECT_FALSE(std::filesystem::exists(session.Folder() + "app.ini"));
}

} // namespace
