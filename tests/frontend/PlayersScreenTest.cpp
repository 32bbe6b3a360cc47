#include "frontend/PlayersScreen.h"

#include "framework/app/GameApp.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/ListboxEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "framework/util/StringManager.h"
#include "frontend/PNameScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "frontend/WindowOverScreenTest.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMTest::COwner;

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

namespace fs = std::filesystem;

// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
// Where the window puts "New player" and its OK button.
constexpr float kNewPlayerX = 400.0f, kNewPlayerY = 150.0f;
constexpr float kOkX = 310.0f, kOkY = 440.0f;

// A profile's settings, as the player set them.
struct SSettings
{
    float sound, music;
    int windowed, sysCursor;
};

// Profiles written as the list shows them: names in order, the active one marked "*", the selected
// row in brackets.
class PlayersScreenTest : public QLMTest::CWindowOverScreenTest
{
protected:
    // Made in order with the default look; the one named active becomes active, none for "".
    void MakeProfiles(const std::vector<std::string>& names, const std::string& active)
    {
        Data().ClearProfiles();
        for (const std::string& name : names)
            ASSERT_TRUE(Data().CreateProfile(name, SHumanLook()));
        if (!active.empty())
        {
            ASSERT_TRUE(Data().SetActiveProfile(active));
        }
    }
    // As the main menu opens it, faded in.
    CPlayersScreen* Open()
    {
        m_pOwner = std::make_unique<COwner>(Manager());
        auto* players = new CPlayersScreen("PlayersScreen", m_pOwner.get());
        players->SetLayer(10.0f);
        Manager().AddEntity(players);
        m_pOwner->m_Window = players;
        m_Session.Advance(kSettled);
        return players;
    }
    std::string Rows(const CPlayersScreen& players)
    {
        const CListboxEntity& list = *players.GetList();
        std::string rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
        {
            const std::string& text = list.GetItemAt(i)->text;
            rows += (rows.empty() ? "" : " ") + (i == list.m_nSelectedIndex ? "[" + text + "]" : text);
        }
        return rows;
    }
    // The list and any profile creation above it gone, for the next case of a table.
    void TakeAway(CPlayersScreen* players)
    {
        Manager().RemoveScreen(players);
        players->Kill();
        if (CPNameScreen* opened = Find<CPNameScreen>())
        {
            Manager().RemoveScreen(opened);
            opened->Kill();
        }
        m_Session.Step(2);
    }
    void ClickRow(const CPlayersScreen& players, int row)
    {
        CListboxEntity& list = *players.GetList();
        m_Session.Click(list.GetWorldX(),
                        list.m_Rect.y1 + (static_cast<float>(row) + 0.5f) * list.GetRowHeight());
    }
    static std::string Listing(const GameDataManager& data)
    {
        std::string listing;
        for (const auto& profile : data.m_Profiles)
            listing += (listing.empty() ? "" : " ") + profile->GetName() + (profile->IsActive() ? "*" : "");
        return listing;
    }
    // The profiles as the next start of the game would read them.
    std::string ListingInFile()
    {
        GameDataManager reader;
        reader.m_sUserFolder = Data().m_sUserFolder;
        EXPECT_TRUE(reader.LoadUsers());
        return Listing(reader);
    }
    bool IsFileWritten() { return fs::exists(Data().GetProfileFilePath()); }
    template <class TWindow> TWindow* Find()
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            if (auto* window = dynamic_cast<TWindow*>(entity); window && !window->m_bDead)
                return window;
        }
        return nullptr;
    }
    const CEntity* Top() { return Manager().GetScreenStack().back(); }
    static GameDataManager& Data() { return GetGameDataManager(); }

    std::unique_ptr<COwner> m_pOwner;
};

// The profiles stand in their order with the active one selected; a click on another row selects
// it and does nothing more: nobody is told, nobody becomes active, nothing is written.
TEST_F(PlayersScreenTest, AClickOnARowOnlySelectsIt)
{
    MakeProfiles({"ANNA", "BORIS", "CLARA"}, "BORIS");
    CPlayersScreen* players = Open();
    ASSERT_EQ(Top(), players);
    EXPECT_EQ(Rows(*players), "ANNA [BORIS] CLARA");

    ClickRow(*players, 2);
    m_Session.Advance(kSettled);

    EXPECT_EQ(Rows(*players), "ANNA BORIS [CLARA]");
    EXPECT_EQ(Listing(Data()), "ANNA BORIS* CLARA");
    EXPECT_EQ(Top(), players);
    EXPECT_FALSE(players->m_bClosing);
    EXPECT_TRUE(m_pOwner->m_Answers.empty());
    EXPECT_FALSE(IsFileWritten());
}

// OK (Enter or a click) makes the selected row the active profile, writes the profile file at
// once, leaves the stack, then tells the owner and puts the chosen player's settings into effect:
// volumes in the audio manager, window mode and cursor in the core, all four in the ini. A second
// Enter while the window fades out chooses nothing more.
TEST_F(PlayersScreenTest, OkMakesTheRowActiveWritesTheProfileFileAtOnceAndAppliesItsSettings)
{
    const SSettings settings[] = {{0.3f, 0.2f, 1, 0}, {0.6f, 0.5f, 0, 1}, {0.9f, 0.1f, 1, 1}};
    const struct
    {
        const char* what;
        int clickedRow; // -1 for none
        bool clickOk;   // else Enter
        const char* chosen;
        int settings;
    } cases[] = {
        {"Enter keeps the active player", -1, false, "ANNA BORIS* CLARA", 1},
        {"a clicked row and Enter", 0, false, "ANNA* BORIS CLARA", 0},
        {"a clicked row and a click on OK", 2, true, "ANNA BORIS CLARA*", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeProfiles({"ANNA", "BORIS", "CLARA"}, "BORIS");
        for (std::size_t i = 0; i < std::size(settings); ++i)
        {
            SOptions& options = Data().m_Profiles[i]->m_Options;
            options.m_fSoundVolume = settings[i].sound;
            options.m_fMusicVolume = settings[i].music;
            options.m_nWindowed = settings[i].windowed;
            options.m_nSysCursor = settings[i].sysCursor;
        }
        m_pBelow->m_nActivations = 0;
        CPlayersScreen* players = Open();
        const CEntityRef held(players);
        if (c.clickedRow >= 0)
            ClickRow(*players, c.clickedRow);
        if (c.clickOk)
            m_Session.Click(kOkX, kOkY);
        else
            m_Session.Tap(KEY_ENTER);

        EXPECT_EQ(Listing(Data()), c.chosen);
        EXPECT_EQ(ListingInFile(), c.chosen);
        EXPECT_TRUE(players->m_bClosing);
        EXPECT_EQ(Top(), m_pBelow);
        EXPECT_EQ(m_pBelow->m_nActivations, 1);
        ASSERT_EQ(m_pOwner->m_Answers.size(), 1u);
        EXPECT_EQ(m_pOwner->m_Answers[0].name, "PlayersScreen");
        EXPECT_TRUE(m_pOwner->m_Answers[0].yes);
        EXPECT_FALSE(m_pOwner->m_Answers[0].windowOnStack);

        const SSettings& expected = settings[c.settings];
        const AudioManager& audio = *m_Session.Engine().m_pAudioManager;
        EXPECT_FLOAT_EQ(audio.GetSoundVolume(), expected.sound);
        EXPECT_FLOAT_EQ(audio.GetMusicVolume(), expected.music);
        QLMPlatform::CCore& core = m_Session.Core();
        EXPECT_EQ(core.System_GetState(QLMPlatform::CORE_WINDOWED), expected.windowed != 0);
        EXPECT_EQ(core.System_GetState(QLMPlatform::CORE_HIDEMOUSE), expected.sysCursor == 0);
        EXPECT_FLOAT_EQ(core.Ini_GetFloat("SYSTEM", "SoundVolume", -1.0f), expected.sound);
        EXPECT_FLOAT_EQ(core.Ini_GetFloat("SYSTEM", "MusicVolume", -1.0f), expected.music);
        EXPECT_EQ(core.Ini_GetInt("SYSTEM", "Windowed", -1), expected.windowed);
        EXPECT_EQ(core.Ini_GetInt("SYSTEM", "SysCursor", -1), expected.sysCursor);

        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(m_pOwner->m_Answers.size(), 1u);
    }
}

// Without an active profile no row is selected, and OK has nothing to choose: the window stays.
TEST_F(PlayersScreenTest, OkWithoutASelectedRowDoesNothing)
{
    MakeProfiles({"ANNA", "BORIS"}, "");
    CPlayersScreen* players = Open();
    EXPECT_EQ(Rows(*players), "ANNA BORIS");

    m_Session.Tap(KEY_ENTER);
    m_Session.Advance(kSettled);

    EXPECT_EQ(Top(), players);
    EXPECT_TRUE(m_pOwner->m_Answers.empty());
    EXPECT_EQ(Listing(Data()), "ANNA BORIS");
}

// Esc presses DELETE, which only asks "Q_DELETE" above the list. Yes deletes the selected player
// and writes the profile file at once; when the active one goes, the first remaining player becomes
// active and its row selected; after the last, the profile creation opens. No changes nothing.
TEST_F(PlayersScreenTest, DeleteAsksFirstAndWritesTheProfileFileAtOnce)
{
    const struct
    {
        const char* what;
        std::vector<std::string> names;
        int clickedRow; // -1 for none
        int answer;     // the key on the question
        const char* profiles;
        const char* rows; // null when the profile creation covers the list
        bool nameScreen;
    } cases[] = {
        {"the active player",
         {"ANNA", "BORIS", "CLARA"},
         -1,
         KEY_ENTER,
         "ANNA* CLARA",
         "[ANNA] CLARA",
         false},
        {"another player", {"ANNA", "BORIS", "CLARA"}, 2, KEY_ENTER, "ANNA BORIS*", "ANNA [BORIS]", false},
        {"answered no",
         {"ANNA", "BORIS", "CLARA"},
         0,
         KEY_ESCAPE,
         "ANNA BORIS* CLARA",
         "[ANNA] BORIS CLARA",
         false},
        {"the last player", {"BORIS"}, -1, KEY_ENTER, "", nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeProfiles(c.names, "BORIS");
        fs::remove(Data().GetProfileFilePath());
        CPlayersScreen* players = Open();
        if (c.clickedRow >= 0)
            ClickRow(*players, c.clickedRow);

        m_Session.Tap(KEY_ESCAPE);
        const auto* question = dynamic_cast<const CQuestionScreen*>(Top());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetName(), "DL");
        EXPECT_EQ(question->m_fLayer, 15.0f);
        EXPECT_TRUE(players->IsWorldPaused()) << "the list waits for the answer";
        m_Session.Advance(kSettled);
        m_Session.Tap(c.answer);
        m_Session.Advance(kSettled);

        EXPECT_EQ(Listing(Data()), c.profiles);
        if (c.rows)
        {
            EXPECT_EQ(Rows(*players), c.rows);
        }
        EXPECT_EQ(IsFileWritten(), c.answer == KEY_ENTER);
        if (c.answer == KEY_ENTER)
        {
            EXPECT_EQ(ListingInFile(), c.profiles);
        }
        const CPNameScreen* nameScreen = Find<CPNameScreen>();
        EXPECT_EQ(nameScreen != nullptr, c.nameScreen);
        if (nameScreen)
        {
            EXPECT_EQ(nameScreen->GetName(), "NP");
            EXPECT_EQ(nameScreen->m_fLayer, 15.0f);
        }
        else
        {
            EXPECT_EQ(Top(), players);
        }
        EXPECT_FALSE(players->m_bClosing);
        EXPECT_TRUE(m_pOwner->m_Answers.empty());

        TakeAway(players);
    }
}

// "New player" opens the profile creation above the list while there is room, and its answer
// shows the new player chosen in the list; with six players it tells there is no room instead, a
// message just above the list whose closing changes nothing.
TEST_F(PlayersScreenTest, NewPlayerOpensTheProfileCreationUnlessSixPlayersExist)
{
    const struct
    {
        std::vector<std::string> names;
        bool room;
    } cases[] = {
        {{"ANNA", "BORIS", "CLARA", "DORA", "EMIL"}, true},
        {{"ANNA", "BORIS", "CLARA", "DORA", "EMIL", "FRIDA"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.names.size());
        MakeProfiles(c.names, "BORIS");
        CPlayersScreen* players = Open();

        m_Session.Click(kNewPlayerX, kNewPlayerY);

        const CPNameScreen* nameScreen = Find<CPNameScreen>();
        const auto* message = Find<CWinMiniGameScreen>();
        ASSERT_EQ(nameScreen != nullptr, c.room);
        ASSERT_EQ(message != nullptr, !c.room);
        if (c.room)
        {
            EXPECT_EQ(nameScreen->GetName(), "NP");
            EXPECT_EQ(nameScreen->m_fLayer, 15.0f);
            // What the profile creation does once the player has made one.
            ASSERT_TRUE(Data().CreateProfile("GUSTAV", SHumanLook()));
            ASSERT_TRUE(Data().SetActiveProfile("GUSTAV"));
            players->OnQuestionAnswer("NP", false);
            EXPECT_EQ(Rows(*players), "ANNA BORIS CLARA DORA EMIL [GUSTAV]");
        }
        else
        {
            EXPECT_EQ(Top(), message);
            EXPECT_EQ(message->GetName(), "exist_user");
            EXPECT_EQ(message->m_fLayer, 11.0f);
            ASSERT_NE(message->GetText(), nullptr);
            EXPECT_EQ(message->GetText()->m_sText,
                      m_Session.Engine().m_pStringManager->GetText("TEXT_MUCH_PLAYER"));
            m_Session.Advance(kSettled);
            m_Session.Tap(KEY_ENTER);
            m_Session.Advance(kSettled);
            EXPECT_EQ(Top(), players);
            EXPECT_EQ(Rows(*players), "ANNA [BORIS] CLARA DORA EMIL FRIDA");
        }
        EXPECT_FALSE(players->m_bClosing);
        EXPECT_TRUE(m_pOwner->m_Answers.empty());

        TakeAway(players);
    }
}

// Back on top after a window above it, the list takes the mouse and its keys again and the
// windows' music plays.
TEST_F(PlayersScreenTest, BackOnTopTheListWorksAgainAndTheMusicPlays)
{
    MakeProfiles({"ANNA", "BORIS"}, "BORIS");
    CPlayersScreen* players = Open();
    AudioManager& audio = *m_Session.Engine().m_pAudioManager;
    CMusicTrack* music = audio.FindMusic("Music2");
    ASSERT_NE(music, nullptr);
    m_Session.Tap(KEY_ESCAPE);
    audio.StopMusic("Music2", false);
    m_Session.Advance(kSettled);
    ASSERT_FALSE(music->IsPlaying());

    m_Session.Tap(KEY_ESCAPE);
    m_Session.Step();

    EXPECT_EQ(Top(), players);
    EXPECT_TRUE(music->IsPlaying());
    ClickRow(*players, 0);
    EXPECT_EQ(Rows(*players), "[ANNA] BORIS");
    m_Session.Tap(KEY_ENTER);
    EXPECT_EQ(Listing(Data()), "ANNA* BORIS");
    EXPECT_EQ(m_pOwner->m_Answers.size(), 1u);
}

} // namespace
