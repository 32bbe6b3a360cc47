/*
 * Boots the engine headlessly on a small game folder and checks what start-up makes of its
 * resource script, string tables, cursor and fonts. The fixture enters the session's folder,
 * writes the data there by relative paths, and its Boot hands the engine a script name and an
 * audio opener that yields no device. Tests then step frames and read the recorded quads, or shut
 * the session down and search the text and HTML logs. A test may boot several times, as long as it
 * shuts down in between.
 */
#include "framework/app/Engine.h"

#include "framework/app/GameApp.h"
#include "framework/util/StringManager.h"
#include "kit/Animation.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/StringTable.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CEngine;
using QLMTest::CHeadlessSession;

namespace fs = std::filesystem;

// The same file that SetUp writes as data/Resource/main.res, so start has to find it by the
// backslash spelling. The log repeats that spelling unchanged.
constexpr char kScript[] = "data\\Resource\\main.res";

// The engine starts inside the session's folder, which doubles as the game folder: a small data
// folder with a script and an included script, textures, a font and string tables.
class ResourceStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered before the change so TearDown can go back. Every data path below is relative
        // and depends on the session's folder being current first.
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        // Everything here is in group 1, the group made at start. The sound entry is there to draw
        // the log line saying that sounds stay unmade.
        QLMTest::WriteTextFile("data/Resource/main.res",
                               "; start-up resources\n"
                               "Include \"data\\Resource\\sprites.res\"\n"
                               "Font Main { filename = \"data\\Font\\main.fnt\" resgroup = 1 }\n"
                               "Sound Click { filename = \"data\\Music\\click.wav\" resgroup = 1 }\n");
        // Three kinds of entry share the texture Ui, while Later sits in group 2 and so must stay
        // unmade after start. Cursor's hotspot 2, 3 and its 16 by 16 rect give the corner
        // positions checked below.
        QLMTest::WriteTextFile(
            "data/Resource/sprites.res",
            "Texture Ui { filename = \"data\\Texture\\ui.png\" resgroup = 1 }\n"
            "Sprite Cursor { texture = Ui rect = 0, 0, 16, 16 hotspot = 2, 3 resgroup = 1 }\n"
            "Animation Wave { texture = Ui rect = 0, 0, 8, 8 frames = 4 fps = 10 resgroup = 1 }\n"
            "Sprite Later { texture = \"data\\Texture\\later.png\" rect = 0, 0, 8, 8 resgroup = 2 }\n");
        // 32 pixels wide, so the four 8-pixel frames of Wave fit side by side: 4 * 8 = 32.
        QLMTest::WriteWhiteTexture("data/Texture/ui.png", 32, 16);
        QLMTest::WriteWhiteTexture("data/Texture/later.png", 8, 8);
        QLMTest::WriteWhiteTexture("data/Font/font.png", 16, 16);
        // The bitmap is named without a folder and is found beside the .fnt file.
        QLMTest::WriteTextFile("data/Font/main.fnt", "[HGEFONT]\nBitmap=font.png\nChar=\"A\",0,0,8,8,0,0\n");
        // Both tables hold the same key with different texts, so the answer to Q_EXIT tells which
        // file was read.
        QLMTest::WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nQ_EXIT=\"Leave the island?\"\n");
        QLMTest::WriteTextFile("data/Text/Deutsch.txt",
                               "[HGESTRINGTABLE]\nQ_EXIT=\"Die Insel verlassen?\"\n");
    }
    void TearDown() override
    {
        // Tests that have already shut down pass through here again, so Shutdown has to bear a
        // second call. The working directory goes back last, so relative paths used while shutting
        // down still lead into the session's folder.
        m_Session.Shutdown();
        fs::current_path(m_OldCwd);
    }

    bool Boot(const std::string& script = kScript)
    {
        return m_Session.Boot<CEngine>(
            [&](CEngine& engine)
            {
                engine.m_sResourceScript = script;
                // No sound hardware is needed: a null device gives a warning in the log and start
                // goes on.
                engine.m_OpenAudioDevice = [] { return nullptr; };
            });
    }
    // False both for a name the script never declares and for one that is declared but not made.
    // It needs a resource manager, which a start with an empty script name does not create.
    bool IsMade(int list, const std::string& name)
    {
        const ResDesc* desc = m_Session.Engine().m_pResourceManager->FindDescriptor(list, name);
        return desc && desc->IsMade();
    }
    std::string AppLog() const { return QLMTest::ReadFile(m_Session.Folder() + "app.log"); }
    // The quads of the last picture drawn with the texture.
    std::vector<SQuad> QuadsOf(HTEXTURE tex)
    {
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == tex)
                quads.push_back(quad);
        }
        return quads;
    }

    CHeadlessSession m_Session;
    fs::path m_OldCwd;
};

TEST_F(ResourceStartupTest, StartLoadsGroupOneDrawsTheCursorAnswersTextsAndShutsDownClean)
{
    ASSERT_TRUE(Boot());
    // One entry of each kind from group 1, including those that arrive through the included
    // script.
    for (const auto& [list, name] : {std::pair{RES_TEXTURE, "Ui"}, std::pair{RES_SPRITE, "Cursor"},
                                     std::pair{RES_ANIMATION, "Wave"}, std::pair{RES_FONT, "Main"}})
        EXPECT_TRUE(IsMade(list, name)) << name;
    EXPECT_FALSE(IsMade(RES_SPRITE, "Later"));
    EXPECT_EQ(m_Session.Engine().m_pResourceManager->GetAnimation("Wave")->GetFrames(), 4);
    EXPECT_STREQ(m_Session.Engine().m_pStringManager->GetString("Q_EXIT"), "Leave the island?");
    // Keys are matched by case, and an unknown key gives null instead of an empty text.
    EXPECT_EQ(m_Session.Engine().m_pStringManager->GetString("q_exit"), nullptr);

    // Without the mouse over the window no cursor is drawn, so this has to come before the step.
    m_Session.Core().Input().SetMouseOver(true);
    m_Session.MoveMouse(100, 120);
    m_Session.Step();
    const HTEXTURE ui = m_Session.Engine().m_pResourceManager->GetTexture("Ui");
    const std::vector<SQuad> cursor = QuadsOf(ui);
    // Wave uses the same texture, so a count of one also shows that a made animation is not drawn
    // by itself.
    ASSERT_EQ(cursor.size(), 1u);
    // The hotspot is subtracted from the mouse position: 100 - 2 = 98 and 120 - 3 = 117. The
    // opposite corner lies 16 further on each axis, at 114 and 133.
    EXPECT_EQ(cursor[0].v[0].x, 98.0f);
    EXPECT_EQ(cursor[0].v[0].y, 117.0f);
    EXPECT_EQ(cursor[0].v[2].x, 114.0f);
    EXPECT_EQ(cursor[0].v[2].y, 133.0f);

    // The log is read after shutdown because the expected text includes the lines about
    // destruction.
    m_Session.Shutdown();
    const std::string log = AppLog();
    // One search for the whole block, so it checks the order too and lets no other line come
    // between. The resource manager goes after the string, entity and audio managers, and HGE goes
    // last.
    EXPECT_NE(
        log.find("----HINT: HGE is created.\n"
                 "----HINT: AudioManager is created.\n"
                 "-WARNING: Audio device is NOT created.\n"
                 "----HINT: ResourceManager is created. Resource file: data\\Resource\\main.res\n"
                 "Sound resources are not provided by the resource manager; 'Click' and the others stay "
                 "unmade.\n"
                 "----HINT: Init resource group is loaded.\n"
                 "----HINT: EntityManager is created.\n"
                 "----HINT: StringManager is created.\n"
                 "----HINT: StringManager is destroyed.\n"
                 "----HINT: EntityManager is destroyed (0).\n"
                 "----HINT: AudioManager is destroyed (0).\n"
                 "----HINT: ResourceManager is destroyed.\n"
                 "----HINT: HGE is destroyed.\n"),
        std::string::npos)
        << log;
    // The HTML log carries the same messages; the tab at the end of each row text marks where the
    // message stops.
    const std::string html = QLMTest::ReadFile(m_Session.Folder() + "Log.html");
    for (const char* row : {"Info:</FONT>\n\t\t</STRONG></FONT>ResourceManager is created. Resource file: "
                            "data\\Resource\\main.res\t",
                            "Info:</FONT>\n\t\t</STRONG></FONT>Init resource group is loaded.\t",
                            "Info:</FONT>\n\t\t</STRONG></FONT>StringManager is created.\t",
                            "Info:</FONT>\n\t\t</STRONG></FONT>ResourceManager is destroyed.\t"})
        EXPECT_NE(html.find(row), std::string::npos) << row;
}

TEST_F(ResourceStartupTest, CursorIsDrawnOnlyForAHiddenSystemCursorOverTheWindow)
{
    struct SCase
    {
        const char* ini;
        bool mouseOver;
        bool softwareCursor;
        bool drawn;
    };
    // The first row meets all three conditions and is drawn; each later row breaks exactly one of
    // them.
    const SCase cases[] = {
        {"", true, true, true},
        {"[SYSTEM]\nSysCursor=1\n", true, true, false},
        {"", false, true, false},
        {"", true, false, false},
    };
    for (const SCase& c : cases)
    {
        // The temporary stream closes at the end of the statement, so the ini is complete on disk
        // before the engine reads it.
        std::ofstream(m_Session.Folder() + "app.ini") << c.ini;
        ASSERT_TRUE(Boot());
        m_Session.Engine().m_bSoftwareCursor = c.softwareCursor;
        m_Session.Core().Input().SetMouseOver(c.mouseOver);
        m_Session.MoveMouse(50, 60);
        m_Session.Step();
        // Fetched anew in each round, since every boot makes its own texture.
        const HTEXTURE ui = m_Session.Engine().m_pResourceManager->GetTexture("Ui");
        EXPECT_EQ(QuadsOf(ui).size(), c.drawn ? 1u : 0u) << c.ini << c.mouseOver << c.softwareCursor;
        m_Session.Shutdown();
        fs::remove(m_Session.Folder() + "app.ini");
    }
}

TEST_F(ResourceStartupTest, WithoutTheCursorSpriteOrAScriptNothingIsDrawnAndNothingFails)
{
    QLMTest::WriteTextFile("data/Resource/empty.res", "");
    // An existing but empty script still gives a resource manager, with nothing in it; an empty
    // script name gives none at all.
    for (const char* script : {"data\\Resource\\empty.res", ""})
    {
        ASSERT_TRUE(Boot(script));
        EXPECT_EQ(m_Session.Engine().m_pResourceManager != nullptr, *script != '\0');
        m_Session.Core().Input().SetMouseOver(true);
        m_Session.Step();
        EXPECT_TRUE(m_Session.Core().GetQuads().empty()) << script;
        m_Session.Shutdown();
    }
}

TEST_F(ResourceStartupTest, FailingStartGroupIsAWarningAndStartGoesOn)
{
    // Gone names a file that was never written. Cursor comes after it, so finding Cursor made
    // shows that one failure does not stop the rest of the group.
    QLMTest::WriteTextFile("data/Resource/broken.res",
                           "Texture Gone { filename = \"data\\Texture\\gone.png\" resgroup = 1 }\n"
                           "Sprite Cursor { texture = \"data\\Texture\\ui.png\" resgroup = 1 }\n");
    ASSERT_TRUE(Boot("data\\Resource\\broken.res"));
    EXPECT_TRUE(IsMade(RES_SPRITE, "Cursor"));
    m_Session.Shutdown();
    EXPECT_NE(AppLog().find("Resource 'Gone' of group 1 cannot be made.\n"
                            "-WARNING: Init resource group is NOT loaded.\n"
                            "----HINT: EntityManager is created.\n"),
              std::string::npos)
        << AppLog();
}

// A language file that gives no text left every button blank at every start, since the player's
// ini keeps naming it: the game's own language stands in, and the log names the file.
TEST_F(ResourceStartupTest, StringTableFollowsTheLanguageOfTheSettingsAndFallsBackToTheGamesOwn)
{
    struct SCase
    {
        const char* ini;
        const char* text;
        const char* failed; // the language file the log names, or null
    };
    // The second row picks language 1 without a file for it, which quietly gives English. The last
    // three name a file that is absent, misspelt or not a string table, and each must be reported.
    // Rows without a Language entry use number 0.
    const SCase cases[] = {
        {"", "Leave the island?", nullptr},
        {"[SYSTEM]\nLanguage=1\n", "Leave the island?", nullptr},
        {"[SYSTEM]\nLanguage=1\n[LANGUAGES]\n0=data\\Text\\English.txt\n1=data\\Text\\Deutsch.txt\n",
         "Die Insel verlassen?", nullptr},
        {"[SYSTEM]\nLanguage=2\n[LANGUAGES]\n2=data\\Text\\Missing.txt\n", "Leave the island?",
         "data\\Text\\Missing.txt"},
        {"[LANGUAGES]\n0=data\\Text\\Englxsh.txt\n", "Leave the island?", "data\\Text\\Englxsh.txt"},
        {"[LANGUAGES]\n0=data\\Resource\\main.res\n", "Leave the island?", "data\\Resource\\main.res"},
    };
    for (const SCase& c : cases)
    {
        std::ofstream(m_Session.Folder() + "app.ini") << c.ini;
        ASSERT_TRUE(Boot());
        const QLMFramework::StringManager& strings = *m_Session.Engine().m_pStringManager;
        ASSERT_NE(strings.GetTable(), nullptr) << c.ini;
        EXPECT_STREQ(strings.GetString("Q_EXIT"), c.text) << c.ini;
        m_Session.Shutdown();
        EXPECT_NE(AppLog().find("----HINT: StringManager is created.\n"), std::string::npos) << c.ini;
        // For rows without a failure the name is left empty and the resulting text is expected to
        // be absent from both logs.
        const std::string error = std::string("String table is NOT loaded: ") + (c.failed ? c.failed : "") +
                                  "; data\\Text\\English.txt is used instead.";
        EXPECT_EQ(AppLog().find("ERORR: " + error + "\n") != std::string::npos, c.failed != nullptr)
            << AppLog();
        EXPECT_EQ(QLMTest::ReadFile(m_Session.Folder() + "Log.html").find(error) != std::string::npos,
                  c.failed != nullptr)
            << c.ini;
        // The ini and both logs go after each round, so an error from one case cannot be taken for
        // that of the next.
        fs::remove(m_Session.Folder() + "app.ini");
        fs::remove(m_Session.Folder() + "app.log");
        fs::remove(m_Session.Folder() + "Log.html");
    }
}

TEST_F(ResourceStartupTest, ApplicationEndEmptiesTheFontRegistry)
{
    // Boots the full application instead of the bare engine and gives it no script name; finding
    // the Cursor sprite shows that it loads main.res by itself.
    ASSERT_TRUE(m_Session.Boot<QLMFramework::CGameApp>([](QLMFramework::CGameApp& app)
                                                       { app.m_OpenAudioDevice = [] { return nullptr; }; }));
    QLMFramework::GetFontRegistry().AddFont("Small", "data\\Font\\main.fnt");
    ASSERT_NE(QLMFramework::GetFontRegistry().GetFont("Small"), nullptr);
    EXPECT_NE(m_Session.Engine().m_pResourceManager->GetSprite("Cursor"), nullptr);
    m_Session.Shutdown();
    // The registry is global and can still be asked after shutdown, so a font left in it would
    // outlast the application that registered it.
    EXPECT_EQ(QLMFramework::GetFontRegistry().GetFont("Small"), nullptr);
}

} // namespace
