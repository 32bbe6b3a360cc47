/*
 * Boots the whole game application in a temporary game folder and checks what start-up loads,
 * reports and shows first. Each test writes the data files it needs, boots, and then looks at the
 * HTML log, the font registry, the audio manager, the shared game data or the entity list. The
 * later fixtures add saved profiles, intact or damaged, written through the game's own data
 * manager before the boot. Several of these objects are global and outlive the application, so
 * TearDown has to put them back for the next test.
 */
#include "framework/app/GameApp.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "frontend/TidewellScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "platform/InputState.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CGameApp;
using QLMFramework::GetFontRegistry;
using QLMTest::CHeadlessSession;

namespace fs = std::filesystem;

// The markup that stands between a row's label and its message in Log.html. HasRow and CountOf put
// it in front of the message, so an error is never mistaken for an information row with the same
// words.
constexpr char kErrorRow[] = "Error:</FONT>\n\t\t</STRONG></FONT>";
constexpr char kInfoRow[] = "Info:</FONT>\n\t\t</STRONG></FONT>";

// Spelt with forward slashes for writing the file; the application names the same file with
// backslashes in its log and messages.
constexpr char kScript[] = "data/Resource/main.res";

// The application starts inside the session's folder, which doubles as its game folder; each test
// writes only the data it needs there, next to an empty resource script, without which the game
// does not start.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        // Tests that need a failed start remove this file again.
        Write(kScript, "");
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        // Booting sets this global to false and the end of loading sets it to true, so a test that
        // stops in between would pass false on to the next one.
        QLMFramework::g_AppHandlesExit = true;
        // A run past the first logo starts a game and may leave a profile in the shared game data.
        QLMFramework::GetGameDataManager().ClearProfiles();
        fs::current_path(m_OldCwd);
    }
    // Makes the missing folders first. Binary mode keeps the line ends as given, so a file read
    // back can be compared byte for byte.
    static void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Writes WAV data whatever the extension, so an .ogg made here is Ogg in name alone. The tests
    // that use it expect the loader to go by the content.
    static void WriteSound(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 500);
    }
    CGameApp& Boot(bool withSoundCard = true)
    {
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a reference. The cast below holds because the session was booted with this
        // very type.
        EXPECT_TRUE(m_Session.Boot<CGameApp>(
            [=](CGameApp& app)
            {
                // With a sound card the application's own opener stays in place; otherwise it is
                // replaced by one that yields no device.
                if (!withSoundCard)
                    app.m_OpenAudioDevice = [] { return nullptr; };
            }));
        return static_cast<CGameApp&>(m_Session.Engine());
    }
    // Reads the file afresh at each call. Tests call it while the application is still running, so
    // the rows must have reached the disk by then.
    std::string Html() const
    {
        return QLMTest::ReadFile(m_Session.Folder() + "QLM Brundt/Tuskvale/Log.html");
    }
    bool HasRow(const char* label, const std::string& text) const
    {
        // The tab and closing tags after the text tie the match to the end of the message, so a
        // longer message that merely begins with the text does not count.
        return Html().find(label + text + "\t</FONT></TD>") != std::string::npos;
    }
    static int CountOf(const std::string& text, const std::string& part)
    {
        int count = 0;
        // The search moves on by one character, not by the length of the part, so overlapping
        // matches count too: aa is found twice in aaa.
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    CHeadlessSession m_Session;
    fs::path m_OldCwd;
};

TEST_F(StartupTest, WithNothingButTheResourceScriptTheStartGoesOnAndEveryMissingPieceIsAnErrorRow)
{
    // Boots with the sound card left in, since without a device missing sounds and tracks count as
    // loaded and give no error rows.
    CGameApp& app = Boot();
    for (const char* row : {
             "Task list data\\Task\\locations_task.xml is NOT loaded.",
             "Name list data\\Text\\name.xml is NOT loaded.",
             "Object descriptions data\\Map\\map_hut.xml is NOT loaded.",
             "Object descriptions data\\Map\\map_tree.xml is NOT loaded.",
             "Object descriptions data\\Map\\map_totem.xml is NOT loaded.",
             "Dress list data\\Dress\\dress_man.xml is NOT loaded.",
             "Dress list data\\Dress\\dress_woman.xml is NOT loaded.",
             "Level list data\\Location\\replace.xml is NOT loaded.",
             "Level list data\\Location\\puzzle.xml is NOT loaded.",
             "Level list data\\Location\\sprout.xml is NOT loaded.",
             "Level list data\\Location\\brick.xml is NOT loaded.",
             "Font Zombi_0 from data\\Font\\zombi_0.fnt is NOT loaded.",
             "Font History from data\\Font\\history.fnt is NOT loaded.",
             "Music Music1 from data\\Music\\music_1.ogg is NOT loaded.",
             "Music Music3 from data\\Music\\music_3.ogg is NOT loaded.",
             "Sound ClickInWater from data\\Music\\Sound\\click_in_water (.ogg, .wav) is NOT loaded.",
             "Sound Woman_5_go_2 from data\\Music\\Sound\\human\\woman_5\\w_5_out_2 (.ogg, .wav) is NOT "
             "loaded.",
         })
        EXPECT_TRUE(HasRow(kErrorRow, row)) << row;
    const std::string html = Html();
    // The totals cover the pieces not spelt out above: four fonts, three tracks and 122 + 2
    // sounds. The space after each word is part of the search.
    EXPECT_EQ(CountOf(html, kErrorRow + std::string("Font ")), 4);
    EXPECT_EQ(CountOf(html, kErrorRow + std::string("Music ")), 3);
    EXPECT_EQ(CountOf(html, kErrorRow + std::string("Sound ")), 124);
    EXPECT_TRUE(HasRow(kInfoRow, "Fonts: 0, music tracks: 0, sounds: 0."));
    // The failed fonts are still registered, empty, with their tracking and spacing.
    ASSERT_NE(GetFontRegistry().GetFont("Small"), nullptr);
    EXPECT_EQ(GetFontRegistry().GetFont("Small")->GetHeight(), 0.0f);
    // The one waiting entity is the first boot screen, so the missing data has not kept the game
    // from getting that far.
    EXPECT_EQ(app.m_pEntityManager->GetPendingCount(), 1u);
    // The default of 7 would come back if the key were absent, so 0 shows that the entry really
    // exists with that value.
    EXPECT_EQ(m_Session.Core().Ini_GetInt("DEBUG", "DebugInfo", 7), 0);
}

// Without its resource script the game once ran on as a black window with stray text and no word
// to the player.
TEST_F(StartupTest, AResourceScriptThatCannotBeReadIsAMessageAndAFailedStart)
{
    // The second case puts a folder where the script should be, so the path exists but cannot be
    // read as a file. Both must end in the same message.
    const struct
    {
        const char* damage;
        void (*apply)();
    } cases[] = {
        {"missing", [] { fs::remove(kScript); }},
        {"a folder",
         []
         {
             // In the second round the data folder is already gone; remove then does nothing, and
             // create_directories builds the whole path again.
             fs::remove(kScript);
             fs::create_directories(std::string(kScript) + "/inside");
         }},
    };
    for (const auto& c : cases)
    {
        c.apply();
        // Calls the session directly, because the fixture's Boot expects the start to succeed.
        EXPECT_FALSE(m_Session.Boot<CGameApp>()) << c.damage;
        const auto& messages = m_Session.Core().GetMessages();
        ASSERT_EQ(messages.size(), 1u) << c.damage;
        EXPECT_EQ(messages[0].text,
                  "Unable to read the resource file data\\Resource\\main.res. Please reinstall the game.");
        EXPECT_EQ(messages[0].caption, "Resource file error");
        CGameApp& app = static_cast<CGameApp&>(m_Session.Engine());
        EXPECT_EQ(app.m_pEntityManager, nullptr) << c.damage << ": no boot screen, no loop";
        m_Session.Shutdown();
        const std::string log = QLMTest::ReadFile(m_Session.Folder() + "QLM Brundt/Tuskvale/app.log");
        // The resource manager reports its creation even though the script was not found; the
        // error follows it. The very next line already belongs to the shutdown, so no entity
        // manager was created in between.
        EXPECT_NE(log.find("Script 'data\\Resource\\main.res' not found.\n"
                           "----HINT: ResourceManager is created. Resource file: data\\Resource\\main.res\n"
                           "ERORR: Resource file is NOT read: data\\Resource\\main.res\n"
                           "----HINT: StringManager is destroyed.\n"),
                  std::string::npos)
            << c.damage << "\n"
            << log;
        EXPECT_TRUE(HasRow(kErrorRow, "Resource file is NOT read: data\\Resource\\main.res")) << c.damage;
        // Removes the data and the per-user folder with its logs, so the next case is judged by
        // its own rows.
        fs::remove_all("data");
        fs::remove_all(m_Session.Folder() + "QLM Brundt");
    }
}

TEST_F(StartupTest, FontsAreRegisteredWithTheirTrackingAndSpacing)
{
    const struct
    {
        const char* name;
        const char* file;
        float tracking, spacing;
    } fonts[] = {
        {"Zombi_0", "data/Font/zombi_0.fnt", -8.0f, -0.7f},
        {"Zombi_1", "data/Font/zombi_1.fnt", -17.0f, -0.5f},
        {"Small", "data/Font/small.fnt", -8.0f, -0.7f},
        {"History", "data/Font/history.fnt", -9.0f, -0.5f},
    };
    // One opaque white bitmap serves all four fonts, since the test looks at their numbers and not
    // at the glyphs.
    const std::vector<std::uint32_t> white(16 * 16, 0xFFFFFFFF);
    fs::create_directories("data/Font");
    QLMTest::WritePng("data/Font/glyphs.png", 16, 16, white.data());
    // The glyph is 8 wide and 12 high, and that 12 is the height expected below. A font that
    // failed to load would be registered too, but with height 0.
    for (const auto& font : fonts)
        Write(font.file, "[HGEFONT]\nBitmap=glyphs.png\nChar=\"A\",0,0,8,12,0,0\n");
    Boot();
    for (const auto& font : fonts)
    {
        const QLMFramework::CFont* registered = GetFontRegistry().GetFont(font.name);
        ASSERT_NE(registered, nullptr) << font.name;
        EXPECT_EQ(registered->GetHeight(), 12.0f) << font.name;
        EXPECT_EQ(registered->GetTracking(), font.tracking) << font.name;
        EXPECT_EQ(registered->GetSpacing(), font.spacing) << font.name;
    }
    EXPECT_EQ(CountOf(Html(), kErrorRow + std::string("Font ")), 0);
    EXPECT_TRUE(HasRow(kInfoRow, "Fonts: 4, music tracks: 0, sounds: 0."));
}

TEST_F(StartupTest, ASoundIsTakenFromItsOggFileOrElseFromItsWavFile)
{
    const struct
    {
        const char* name;
        std::vector<const char*> files; // garbage in a file that ends in ".bad"
        bool registered;
    } cases[] = {
        {"Chop_1", {"data/Music/Sound/chop_1.ogg"}, true},
        {"Chop_2", {"data/Music/Sound/chop_2.wav"}, true},
        {"Drink", {"data/Music/Sound/drink.ogg.bad", "data/Music/Sound/drink.wav"}, true},
        {"ItemSlct", {"data/Music/Sound/match3/item_select.wav"}, true},
        {"Man_2_go_1", {"data/Music/Sound/human/man_2/m_2_out.ogg"}, true},
        {"Death", {"data/Music/Sound/death.ogg.bad", "data/Music/Sound/death.wav.bad"}, false},
        {"Alarm", {"data/Music/Sound/alarm.mp3"}, false},
    };
    for (const auto& c : cases)
        for (const std::string file : c.files)
        {
            // The ending is a mark for this test and never reaches the disk: drink.ogg.bad is
            // written as drink.ogg with garbage inside.
            if (file.ends_with(".bad"))
                Write(file.substr(0, file.size() - 4), "not a sound at all\n");
            else
                WriteSound(file);
        }
    CGameApp& app = Boot();
    for (const auto& c : cases)
    {
        EXPECT_EQ(app.m_pAudioManager->FindSound(c.name) != nullptr, c.registered) << c.name;
        const std::string row = std::string("Sound ") + c.name + " from ";
        // The error row must be missing exactly when the sound is registered, so a sound that fell
        // back to its .wav leaves no error about the .ogg.
        EXPECT_EQ(Html().find(kErrorRow + row) == std::string::npos, c.registered) << c.name;
    }
    // Five of the seven cases are registered; Death and Alarm are not.
    EXPECT_TRUE(HasRow(kInfoRow, "Fonts: 0, music tracks: 0, sounds: 5."));
}

TEST_F(StartupTest, TheMusicTracksAreRegisteredByName)
{
    // The second track is left out on purpose: the gap must be reported and must not keep the
    // third from loading.
    for (const char* file : {"data/Music/music_1.ogg", "data/Music/music_3.ogg"})
        WriteSound(file);
    CGameApp& app = Boot();
    EXPECT_NE(app.m_pAudioManager->FindMusic("Music1"), nullptr);
    EXPECT_EQ(app.m_pAudioManager->FindMusic("Music2"), nullptr);
    EXPECT_NE(app.m_pAudioManager->FindMusic("Music3"), nullptr);
    EXPECT_TRUE(HasRow(kErrorRow, "Music Music2 from data\\Music\\music_2.ogg is NOT loaded."));
    EXPECT_TRUE(HasRow(kInfoRow, "Fonts: 0, music tracks: 2, sounds: 0."));
}

TEST_F(StartupTest, WithoutASoundCardEverySoundAndTrackCountsAsLoaded)
{
    // None of the sound files exist here, yet all 124 sounds and three tracks are counted and no
    // error row appears. With no device, a missing file is not reported.
    Boot(false);
    EXPECT_TRUE(HasRow(kInfoRow, "Fonts: 0, music tracks: 3, sounds: 124."));
    const std::string html = Html();
    EXPECT_EQ(CountOf(html, kErrorRow + std::string("Sound ")), 0);
    EXPECT_EQ(CountOf(html, kErrorRow + std::string("Music ")), 0);
}

TEST_F(StartupTest, TheListsAreReadFromTheirFiles)
{
    // Only some of the lists are written. Those left out, such as brick.xml, must still be
    // reported at the end of the test.
    Write("data/Task/locations_task.xml",
          "<locations><task>data\\Task\\first.xml</task><task>data\\Task\\second.xml</task></locations>");
    Write("data/Text/name.xml", "<Name><man>Ugor</man><woman>Ayla</woman><woman>Mira</woman></Name>");
    for (const char* list : {"data/Dress/dress_man.xml", "data/Dress/dress_woman.xml"})
        Write(list, "<Dress><dress><color_dress a=\"255\" r=\"1\" g=\"2\" b=\"3\"/><type>1</type></dress>"
                    "<hair><color_dress a=\"255\" r=\"4\" g=\"5\" b=\"6\"/><type>2</type></hair></Dress>");
    Write("data/Location/sprout.xml", "<Location><level><path>data\\Location\\Sprout\\a.xml</path><x>5</x>"
                                      "<y>6</y></level><level><path>b.xml</path></level></Location>");
    const std::vector<std::string> listed = {"data\\Task\\first.xml", "data\\Task\\second.xml"};
    const QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    // A second start in the same process reads the task list and the looks afresh, not on top.
    Boot();
    // The sizes after the first start serve as the measure for the second, so the test does not
    // depend on how many looks one file yields.
    const std::size_t manDresses = data.m_ManDresses.size(), womanHairs = data.m_WomanHairs.size();
    // If nothing had been read, the comparison after the second start would hold as 0 == 0 and
    // prove nothing.
    ASSERT_GT(manDresses, 0u);
    m_Session.Shutdown();
    Boot();
    EXPECT_EQ(QLMFramework::GetTaskManager().GetTaskPaths(), listed);
    EXPECT_EQ(data.m_ManDresses.size(), manDresses);
    EXPECT_EQ(data.m_WomanHairs.size(), womanHairs);
    EXPECT_EQ(data.m_ManNames, std::vector<std::string>{"Ugor"});
    EXPECT_EQ(data.m_WomanNames, (std::vector<std::string>{"Ayla", "Mira"}));
    // These entries come from sprout.xml, the one level list written here. Its second level has a
    // path but no x or y and is counted all the same.
    EXPECT_EQ(data.GetLevelCount(640), 2);
    ASSERT_NE(data.GetLevelEntry(640, 0), nullptr);
    EXPECT_EQ(data.GetLevelEntry(640, 0)->m_sPath, "data\\Location\\Sprout\\a.xml");
    const std::string html = Html();
    // A list that loads leaves no row of its own, so finding its name anywhere in the log would
    // mean an error.
    for (const char* loaded : {"Task list ", "Name list ", "data\\Location\\sprout.xml"})
        EXPECT_EQ(html.find(loaded), std::string::npos) << loaded;
    EXPECT_NE(html.find("Level list data\\Location\\brick.xml is NOT loaded."), std::string::npos);
}

TEST_F(StartupTest, TheFirstBootScreenWaitsForTheFirstFrameAndIsDrawnInTheFirstPicture)
{
    CGameApp& app = Boot();
    // The reference stays in use across the step below: the boot screen is queued during start and
    // moves from the pending list to the entities in the first frame.
    QLMFramework::EntityManager& entities = *app.m_pEntityManager;
    EXPECT_TRUE(entities.GetEntities().empty());
    EXPECT_EQ(entities.GetPendingCount(), 1u);
    // While the boot screens run, a request to close is answered by the core and not by the
    // application.
    EXPECT_FALSE(QLMFramework::g_AppHandlesExit);

    m_Session.Step();
    // Stops the test when the list is empty, because its first element is read next.
    ASSERT_EQ(entities.GetEntities().size(), 1u);
    const auto* screen = dynamic_cast<QLMFramework::CTidewellScreen*>(entities.GetEntities()[0]);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), "");
    // The boot screen is an entity but is not placed on the screen stack.
    EXPECT_TRUE(entities.GetScreenStack().empty());
    // Taken in after the frame's update: not yet updated, yet drawn.
    EXPECT_EQ(screen->GetTimeShown(), 0.0f);
    ASSERT_EQ(m_Session.Core().GetQuads().size(), 1u);
    // The single quad reaches the corner 800, 600, so the picture fills the whole window.
    EXPECT_EQ(m_Session.Core().GetQuads()[0].v[2].x, 800.0f);
    EXPECT_EQ(m_Session.Core().GetQuads()[0].v[2].y, 600.0f);
}

TEST_F(StartupTest, ClosingTheWindowDuringTheBootScreensEndsAtOnceAndAfterThemGoesThroughTheApplication)
{
    CGameApp& app = Boot();
    m_Session.Step();
    // True means the core goes ahead and closes; the application's own quit flag, checked next,
    // stays untouched.
    EXPECT_TRUE(m_Session.Core().RequestClose()) << "the core closes at once";
    EXPECT_FALSE(app.m_bQuit);

    // A key for each logo, then the left button held: the menu comes once loading is over.
    for (int logo = 0; logo < 3; ++logo)
        m_Session.Tap(QLMPlatform::KEY_ESCAPE);
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    // Steps until loading has finished and the flag turns over, with 200 as the limit. A negative
    // result means that the limit was reached first.
    ASSERT_GE(m_Session.StepUntil([] { return QLMFramework::g_AppHandlesExit; }, 200), 0);
    EXPECT_FALSE(m_Session.Core().RequestClose()) << "the application closes, not the core";
    // The refused request has been taken up by the application, which now ends by its own flag.
    EXPECT_TRUE(app.m_bQuit);
}

// Profile files are written by the game itself into the session's per-user folder before the start.
class StartupProfilesTest : public StartupTest
{
protected:
    // Ends in a slash, so file names can be added directly. It is the folder the application uses
    // as its save folder, which the first test below confirms.
    std::string UserFolder() const { return m_Session.Folder() + "QLM Brundt/Tuskvale/"; }
    std::string AppLog() const { return QLMTest::ReadFile(UserFolder() + "app.log"); }
    // Saves through the shared data manager before any application exists, so the folder has to be
    // set by hand. The profiles are cleared afterwards, so those counted after Boot can only have
    // come from the file.
    void WriteProfiles(const std::vector<std::string>& names)
    {
        fs::create_directories(UserFolder());
        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        data.m_sUserFolder = UserFolder();
        for (const std::string& name : names)
            ASSERT_TRUE(data.CreateProfile(name, QLMFramework::SHumanLook()));
        ASSERT_TRUE(data.SaveUsers());
        data.ClearProfiles();
    }
    // Changes the file without mending its checksum.
    void Replace(const std::string& from, const std::string& to)
    {
        // Changes the first match only and stops if there is none, since an unchanged file would
        // make a damage test meaningless.
        std::string text = QLMTest::ReadFile(UserFolder() + "users.xml");
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, from.size(), to);
        Write(UserFolder() + "users.xml", text);
    }
    void TearDown() override
    {
        // The base class clears the profiles after its shutdown; clearing them here as well lets
        // the application shut down with none in the shared data.
        QLMFramework::GetGameDataManager().ClearProfiles();
        StartupTest::TearDown();
    }
};

TEST_F(StartupProfilesTest, TheProfilesOfASoundFileAreKeptInTheUsersFolder)
{
    WriteProfiles({"Ayla", "Ugor"});
    CGameApp& app = Boot();
    const QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    // The data manager and the application must agree on the folder, or profiles would be saved in
    // one place and looked for in another.
    EXPECT_EQ(data.m_sUserFolder, app.m_sSaveFolder);
    EXPECT_EQ(data.GetProfileCount(), 2);
    EXPECT_FALSE(QLMFramework::GetGameDataManager().m_bProfilesCorrupted);
    EXPECT_EQ(Html().find("Profile file"), std::string::npos);
}

TEST_F(StartupProfilesTest, WithoutAProfileFileThereIsNoProfileAndNothingToReport)
{
    Boot();
    // A missing file is the normal state of a first start. It gives the same count of zero as a
    // damaged file, and the corruption flag is what tells the two apart.
    EXPECT_EQ(QLMFramework::GetGameDataManager().GetProfileCount(), 0);
    EXPECT_FALSE(QLMFramework::GetGameDataManager().m_bProfilesCorrupted);
    EXPECT_EQ(Html().find("Profile file"), std::string::npos);
    EXPECT_EQ(AppLog().find("temporary files"), std::string::npos);
}

TEST_F(StartupProfilesTest, TemporariesLeftByKilledSavesGoAtTheStartAndLookAlikesStay)
{
    WriteProfiles({"Ayla"});
    const std::string profiles = QLMTest::ReadFile(UserFolder() + "users.xml");
    // A leftover is users, reserv or a number from 1 to 6, then .xml. and exactly six letters or
    // digits.
    const char* const stale[] = {"users.xml.Ab12Cd", "users.xml.QQQQQQ", "1.xml.x9Y8z7", "6.xml.000000",
                                 "reserv.xml.qwErty"};
    // Each name misses the pattern in one way: an ending of three, five or seven characters, a
    // number outside 1 to 6, another base name, or a dash or dot among the six characters.
    const char* const lookAlikes[] = {"users.xml.bad",    "1.xml.bad",         "reserv.xml.bad",
                                      "7.xml.abcdef",     "0.xml.abcdef",      "island.xml.abcdef",
                                      "users.xml.abcde",  "users.xml.abcdefg", "users.xml.ab-def",
                                      "users.xml.ab.def", "notes.txt"};
    for (const char* name : stale)
        Write(UserFolder() + name, "<?xml version=\"1.0\" ?>\n<Main>\n<AllUsers>\n");
    for (const char* name : lookAlikes)
        Write(UserFolder() + name, "kept");
    // The name fits the pattern, with six letters after the last dot, but it is a folder and must
    // stay with its contents.
    fs::create_directories(UserFolder() + "2.xml.folder/inside");

    Boot();

    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(UserFolder() + name)) << name;
    for (const char* name : lookAlikes)
        EXPECT_EQ(QLMTest::ReadFile(UserFolder() + name), "kept") << name;
    EXPECT_TRUE(fs::is_directory(UserFolder() + "2.xml.folder/inside"));
    // The real profile file must come through the removal byte for byte, although two of the
    // removed names begin with its name.
    EXPECT_EQ(QLMTest::ReadFile(UserFolder() + "users.xml"), profiles);
    EXPECT_EQ(QLMFramework::GetGameDataManager().GetProfileCount(), 1);
    EXPECT_FALSE(QLMFramework::GetGameDataManager().m_bProfilesCorrupted);
    const std::string log = AppLog();
    EXPECT_EQ(CountOf(log, "temporary files"), 1) << log;
    // The number is that of the stale names above. The removal is logged once for all of them, not
    // once per file.
    EXPECT_NE(log.find("Removed 5 temporary files of interrupted saves from (" + UserFolder() + ")"),
              std::string::npos)
        << log;
}

TEST_F(StartupProfilesTest, ADamagedFileWithTwoProfilesIsDroppedAndFlagged)
{
    WriteProfiles({"Ayla", "Ugor"});
    // The new name has the same length and leaves the XML well formed, so the checksum is what
    // gives the change away. Both profiles are dropped, not just the altered one.
    Replace("Ugor", "Ugar");
    Boot();
    EXPECT_EQ(QLMFramework::GetGameDataManager().GetProfileCount(), 0);
    EXPECT_TRUE(QLMFramework::GetGameDataManager().m_bProfilesCorrupted);
    EXPECT_TRUE(HasRow(kErrorRow, "Profile file " + UserFolder() + "users.xml is NOT loaded."));
}

// The game starts on each of these damaged profile files and says the profiles could not be loaded.
class StartupDamagedProfilesTest : public StartupProfilesTest,
                                   public ::testing::WithParamInterface<const char*>
{
};

TEST_P(StartupDamagedProfilesTest, AProfileFileThatCannotBeReadIsFlaggedNotDroppedSilently)
{
    WriteProfiles({"Ayla"});
    const std::string users = UserFolder() + "users.xml";
    // Held as a string so that the comparisons below go by the text and not by the address of the
    // parameter.
    const std::string damage = GetParam();
    const std::string text = QLMTest::ReadFile(users);
    if (damage == "cut in half")
        Write(users, text.substr(0, text.size() / 2));
    else if (damage == "ending inside a UTF-8 sequence")
        Write(users, "<a b=\"\xF0");
    else if (damage == "nested 40000 deep")
    {
        // TinyXML's parse of it overflowed the stack at every start.
        std::string nested = "<Main>";
        // None of the 40000 elements is closed, so the depth grows with each one. A parser that
        // calls itself for each child needs stack space for all of them.
        for (int i = 0; i < 40000; ++i)
            nested += "<a>";
        Write(users, nested);
    }
    else
    {
        // The file has to go first, since a folder cannot be created under the same name. This
        // branch takes every damage not named above, so a new kind needs a branch of its own.
        fs::remove(users);
        fs::create_directories(users + "/inside");
    }
    Boot();
    // Every kind of damage must end the same way: the start succeeds, no profile is kept, the flag
    // is set and the log names the file.
    EXPECT_EQ(QLMFramework::GetGameDataManager().GetProfileCount(), 0);
    EXPECT_TRUE(QLMFramework::GetGameDataManager().m_bProfilesCorrupted);
    EXPECT_TRUE(HasRow(kErrorRow, "Profile file " + users + " is NOT loaded."));
}

// These texts select the branches of the test, so they must match its comparisons letter for
// letter; a misspelt one would silently run the folder case.
INSTANTIATE_TEST_SUITE_P(Damages, StartupDamagedProfilesTest,
                         ::testing::Values("cut in half", "ending inside a UTF-8 sequence",
                                           "nested 40000 deep", "a folder"));

} // namespace
