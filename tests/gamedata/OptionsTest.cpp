/*
 * Checks the options record along three routes: to and from an XML element, in from the engine's
 * ini, and out through Apply to audio, window state, mouse hiding and ini. The plain tests use the
 * record alone, while the fixture tests must call Boot before Core() or Audio(), which reach into
 * the booted session. Volumes below 0.001 are raised to that floor when read from XML, clamped or
 * applied, but not when read from the ini.
 */
#include "gamedata/Options.h"

#include "framework/app/Engine.h"
#include "framework/sound/AudioManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <string>

namespace
{

using QLMFramework::SOptions;

// Stream printing leaves out line breaks and indentation, so the result can be compared with a
// one-line literal. TinyXML prints attributes in the order they were added, which makes the
// comparison cover the writing order too.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// Returns a copy of the root, because the document that owns the original is destroyed on return.
// The text must hold a root element, as the pointer is dereferenced directly.
TiXmlElement Parse(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return *document.RootElement();
}

// An engine on the headless core whose ini file the test writes first.
class OptionsEngineTest : public ::testing::Test
{
protected:
    void Boot(const std::string& ini)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine boots and reads it.
        std::ofstream(m_Session.Folder() + "options.ini") << ini;
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>([](QLMFramework::CEngine& engine)
                                                          { engine.m_sIniFile = "options.ini"; }));
    }
    QLMPlatform::CCore& Core() { return m_Session.Core(); }
    QLMFramework::AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }

    // googletest builds a new fixture for each test, so ini values and audio levels set in one
    // test do not reach the next.
    QLMTest::CHeadlessSession m_Session;
};

TEST(OptionsTest, StartsWithFullSoundQuieterMusicFullScreenAndTheDrawnCursor)
{
    const SOptions options;
    EXPECT_FLOAT_EQ(options.m_fSoundVolume, 1.0f);
    EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.8f);
    EXPECT_EQ(options.m_nWindowed, 0);
    EXPECT_EQ(options.m_nSysCursor, 0);
    EXPECT_EQ(options.m_nLoaded, 0);
}

TEST(OptionsTest, WritesTheFourAttributesInOrder)
{
    SOptions options;
    TiXmlElement element("options");
    options.SaveToXml(element);
    EXPECT_EQ(Print(element),
              "<options MusicVolume=\"0.8\" SoundVolume=\"1\" Windowed=\"0\" SysCursor=\"0\" />");

    options.m_fMusicVolume = 0.25f;
    options.m_fSoundVolume = 0.5f;
    options.m_nWindowed = 1;
    options.m_nSysCursor = 3;
    // Set to show that this mark stays out of the XML: the printed element still has just four
    // attributes.
    options.m_nLoaded = 1;
    TiXmlElement changed("options");
    options.SaveToXml(changed);
    EXPECT_EQ(Print(changed),
              "<options MusicVolume=\"0.25\" SoundVolume=\"0.5\" Windowed=\"1\" SysCursor=\"3\" />");
}

TEST(OptionsTest, ReadsTheAttributesItFindsAndRaisesLowVolumes)
{
    // The four numbers are the values expected after loading. A missing attribute keeps the
    // starting value, a volume of 0 or -2 becomes 0.001, and 1.5 stays because there is no upper
    // limit. Text that is no number, as in Windowed="x", gives 0 and does not keep the 5.
    struct SCase
    {
        const char* xml;
        float music;
        float sound;
        std::int32_t windowed;
        std::int32_t sysCursor;
    };
    // The record starts at music 0.3, sound 0.4, windowed 5, system cursor 6.
    const SCase cases[] = {
        {"<options/>", 0.3f, 0.4f, 5, 6},
        {"<options MusicVolume=\"0\"/>", 0.001f, 0.4f, 5, 6},
        {"<options MusicVolume=\"1.5\" SoundVolume=\"-2\"/>", 1.5f, 0.001f, 5, 6},
        {"<options SoundVolume=\"0.75\" Windowed=\"1\" SysCursor=\"0\"/>", 0.3f, 0.75f, 1, 0},
        {"<options Windowed=\"x\"/>", 0.3f, 0.4f, 0, 6},
    };
    for (const SCase& c : cases)
    {
        SOptions options;
        options.m_fMusicVolume = 0.3f;
        options.m_fSoundVolume = 0.4f;
        options.m_nWindowed = 5;
        options.m_nSysCursor = 6;
        options.LoadFromXml(Parse(c.xml));
        EXPECT_FLOAT_EQ(options.m_fMusicVolume, c.music) << c.xml;
        EXPECT_FLOAT_EQ(options.m_fSoundVolume, c.sound) << c.xml;
        EXPECT_EQ(options.m_nWindowed, c.windowed) << c.xml;
        EXPECT_EQ(options.m_nSysCursor, c.sysCursor) << c.xml;
    }
}

TEST(OptionsTest, ReadsBackWhatItWroteExceptTheLoadedMark)
{
    SOptions written;
    written.m_fMusicVolume = 0.123456f;
    written.m_fSoundVolume = 0.6f;
    written.m_nWindowed = 1;
    written.m_nSysCursor = 1;
    written.m_nLoaded = 1;
    TiXmlElement element("options");
    written.SaveToXml(element);

    SOptions read;
    read.LoadFromXml(element);
    // Compared within a tolerance, since the volume passes through decimal text and may lose its
    // last digits.
    EXPECT_NEAR(read.m_fMusicVolume, 0.123456f, 1e-6f);
    EXPECT_FLOAT_EQ(read.m_fSoundVolume, 0.6f);
    EXPECT_EQ(read.m_nWindowed, 1);
    EXPECT_EQ(read.m_nSysCursor, 1);
    EXPECT_EQ(read.m_nLoaded, 0);
}

TEST(OptionsTest, ClampRaisesOnlyVolumesBelowTheFloor)
{
    SOptions options;
    options.m_fMusicVolume = 0.0005f;
    options.m_fSoundVolume = 2.0f;
    options.ClampVolumes();
    EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.001f);
    EXPECT_FLOAT_EQ(options.m_fSoundVolume, 2.0f);
}

// Depends on no engine being alive at this point. LoadFromIni then still fills the record and sets
// the loaded mark, but with fallbacks that differ from the constructor: windowed and system cursor
// become 1, not 0.
TEST(OptionsTest, WithoutEngineOrCoreApplyOnlyClamps)
{
    SOptions options;
    options.m_fSoundVolume = 0.0f;
    options.Apply();
    EXPECT_FLOAT_EQ(options.m_fSoundVolume, 0.001f);

    SOptions fromIni;
    fromIni.LoadFromIni();
    EXPECT_FLOAT_EQ(fromIni.m_fSoundVolume, 1.0f);
    EXPECT_FLOAT_EQ(fromIni.m_fMusicVolume, 0.8f);
    EXPECT_EQ(fromIni.m_nWindowed, 1);
    EXPECT_EQ(fromIni.m_nSysCursor, 1);
    EXPECT_EQ(fromIni.m_nLoaded, 1);
}

TEST_F(OptionsEngineTest, IniWithoutSystemSectionGivesAWindowAndTheSystemCursor)
{
    // The key sits in another section on purpose: if sections were ignored, m_nWindowed would come
    // out as 0.
    Boot("[OTHER]\nWindowed=0\n");
    SOptions options;
    options.LoadFromIni();
    EXPECT_FLOAT_EQ(options.m_fSoundVolume, 1.0f);
    EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.8f);
    EXPECT_EQ(options.m_nWindowed, 1);
    EXPECT_EQ(options.m_nSysCursor, 1);
    EXPECT_EQ(options.m_nLoaded, 1);
}

// Start-up bounds what the file holds; values put in the ini later are read as they stand.
TEST_F(OptionsEngineTest, IniValuesAreTakenUnclamped)
{
    Boot("[SYSTEM]\nMusicVolume=0.4\nWindowed=0\n");
    Core().Ini_SetFloat("SYSTEM", "SoundVolume", 0.0f);
    Core().Ini_SetInt("SYSTEM", "SysCursor", 2);
    SOptions options;
    options.LoadFromIni();
    EXPECT_FLOAT_EQ(options.m_fSoundVolume, 0.0f);
    EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.4f);
    EXPECT_EQ(options.m_nWindowed, 0);
    EXPECT_EQ(options.m_nSysCursor, 2);
}

TEST_F(OptionsEngineTest, ApplyReachesAudioWindowCursorAndIni)
{
    Boot("");
    // The first row separates the targets: music 1.5 reaches the audio manager as 1.0 but the ini
    // as 1.5, while sound 0 becomes 0.001 in both. The mouse is hidden for system cursor 0 and
    // shown for 4.
    struct SCase
    {
        float music;
        float sound;
        std::int32_t windowed;
        std::int32_t sysCursor;
        float audioMusic;
        float audioSound;
        float iniMusic;
        float iniSound;
        bool windowState;
        bool hideMouse;
    };
    const SCase cases[] = {
        {1.5f, 0.0f, 1, 0, 1.0f, 0.001f, 1.5f, 0.001f, true, true},
        {0.25f, 0.5f, 0, 4, 0.25f, 0.5f, 0.25f, 0.5f, false, false},
    };
    // Both rows run on one engine, and the second flips the window and mouse states, so values
    // left by the first cannot satisfy it.
    for (const SCase& c : cases)
    {
        SOptions options;
        options.m_fMusicVolume = c.music;
        options.m_fSoundVolume = c.sound;
        options.m_nWindowed = c.windowed;
        options.m_nSysCursor = c.sysCursor;
        options.Apply();
        EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), c.audioMusic);
        EXPECT_FLOAT_EQ(Audio().GetSoundVolume(), c.audioSound);
        EXPECT_EQ(Core().System_GetState(QLMPlatform::CORE_WINDOWED), c.windowState);
        EXPECT_EQ(Core().System_GetState(QLMPlatform::CORE_HIDEMOUSE), c.hideMouse);
        // The fallback of -1 matches no expected value, so a key that was not written fails the
        // check.
        EXPECT_FLOAT_EQ(Core().Ini_GetFloat("SYSTEM", "MusicVolume", -1.0f), c.iniMusic);
        EXPECT_FLOAT_EQ(Core().Ini_GetFloat("SYSTEM", "SoundVolume", -1.0f), c.iniSound);
        EXPECT_EQ(Core().Ini_GetInt("SYSTEM", "Windowed", -1), c.windowed);
        EXPECT_EQ(Core().Ini_GetInt("SYSTEM", "SysCursor", -1), c.sysCursor);
    }
}

TEST_F(OptionsEngineTest, ResetAndApplyPutsTheDialogDefaultsInForce)
{
    Boot("");
    SOptions options;
    options.m_fMusicVolume = 0.9f;
    options.m_nWindowed = 1;
    options.m_nSysCursor = 1;
    // The reset values are not those of a new record: both volumes go to 0.5, where construction
    // gives 0.8 and 1.0.
    options.ResetAndApply();
    EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(options.m_fSoundVolume, 0.5f);
    EXPECT_EQ(options.m_nWindowed, 0);
    EXPECT_EQ(options.m_nSysCursor, 0);
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.5f);
    EXPECT_FALSE(Core().System_GetState(QLMPlatform::CORE_WINDOWED));
    EXPECT_TRUE(Core().System_GetState(QLMPlatform::CORE_HIDEMOUSE));
    EXPECT_FLOAT_EQ(Core().Ini_GetFloat("SYSTEM", "SoundVolume", -1.0f), 0.5f);
}

} // namespace
