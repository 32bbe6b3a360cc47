#include "frontend/MenuScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/ListboxEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/PNameScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/PlayersScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/MenuGame.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// The main menu's player line and Options button; the player list's "New player" and OK; the
// options' music rail and full-screen box.
constexpr float kPlayerLineX = 400.0f, kPlayerLineY = 580.0f;
constexpr float kOptionsX = 90.0f, kOptionsY = 420.0f;
constexpr float kNewPlayerX = 400.0f, kNewPlayerY = 150.0f;
constexpr float kListOkX = 310.0f, kListOkY = 440.0f;
constexpr float kMusicRailLeft = 401.0f, kMusicY = 160.0f;
constexpr float kWindowedX = 410.0f, kWindowedY = 270.0f;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// Players made, chosen and deleted, and settings changed, from the main menu of the game run on
// its game folder, as a player does it.
class PlayersEndToEndTest : public QLMTest::CMenuGameTest
{
protected:
    std::string Text(const char* key) { return m_Session.Engine().m_pStringManager->GetText(key); }
    std::string UsersFile() { return QLMTest::ReadFile(Data().GetProfileFilePath()); }
    bool IsMusicPlaying()
    {
        const CMusicTrack* music = m_Session.Engine().m_pAudioManager->FindMusic("Music2");
        return music && music->IsPlaying();
    }
    // The window of that type on top once it has faded in; null when it never comes.
    template <class T> T* Await(float seconds = 2.0f)
    {
        if (!StepUntil([this] { return TopIs<T>() != nullptr; }, seconds))
            return nullptr;
        m_Session.Advance(0.6f);
        return TopIs<T>();
    }
    CPlayersScreen* OpenThePlayerList()
    {
        m_Session.Click(kPlayerLineX, kPlayerLineY);
        return Await<CPlayersScreen>();
    }
    // "New player" in the list, the name typed and Enter.
    void MakePlayerInTheList(const std::string& name)
    {
        m_Session.Click(kNewPlayerX, kNewPlayerY);
        ASSERT_NE(Await<CPNameScreen>(), nullptr);
        TypeNewPlayer(name);
    }
    void ClickRow(const CPlayersScreen& list, int row)
    {
        CListboxEntity& rows = *list.GetList();
        m_Session.Click(rows.GetWorldX(),
                        rows.m_Rect.y1 + (static_cast<float>(row) + 0.5f) * rows.GetRowHeight());
    }
    SPlayerProfile* ProfileNamed(const std::string& name)
    {
        for (const auto& profile : Data().m_Profiles)
        {
            if (profile->GetName() == name)
                return profile.get();
        }
        return nullptr;
    }
};

// A first start keeps the profile creation back until the menu has faded in; without another
// player it has no CANCEL, OK stands alone in the middle and no music plays. What is typed is
// upper-cased, anything but letters and digits left out, and the player is there after a restart.
class FirstStartTest : public PlayersEndToEndTest
{
protected:
    void SetUp() override
    {
        m_bTypeFirstPlayer = false;
        PlayersEndToEndTest::SetUp();
    }
};

TEST_F(FirstStartTest, TheFirstPlayerIsTypedInAndKeptAcrossARestart)
{
    ASSERT_FALSE(HasActiveProfile());
    auto* creation = TopIs<CPNameScreen>();
    ASSERT_NE(creation, nullptr);
    const auto& stack = Manager().GetScreenStack();
    ASSERT_GE(stack.size(), 2u);
    const auto* menu = dynamic_cast<CMenuScreen*>(*std::prev(stack.end(), 2));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetBackground()->GetWorldAlpha(), 1.0f) << "the menu had faded in";
    EXPECT_EQ(creation->m_fLayer, 15.0f);
    EXPECT_EQ(creation->GetCancel(), nullptr);
    EXPECT_FLOAT_EQ(creation->GetOk()->GetWorldX(), 400.0f);
    m_Session.Advance(2.0f);
    EXPECT_FALSE(IsMusicPlaying()) << "the very first player is made in silence";

    TypeNewPlayer("ab1!");
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && HasActiveProfile(); }, 3.0f));
    EXPECT_EQ(Profile().GetName(), "AB1");
    EXPECT_NE(UsersFile().find("name=\"AB1\""), std::string::npos) << "written at once: " << UsersFile();
    m_Session.Step();
    EXPECT_EQ(TopIs<CMenuScreen>()->GetWelcome()->m_sText, Text("WELCOME") + "AB1");

    // Quit from the menu and start again: the player is still there, and nothing is asked.
    CMenuGameTest::TearDown();
    Boot(VELMORIN_GAME_DIR);
    ASSERT_TRUE(HasActiveProfile());
    EXPECT_EQ(Profile().GetName(), "AB1");
    EXPECT_EQ(Data().GetProfileCount(), 1);
}

// Keys typed faster than the frames come (12 ms apart on a slow machine) lost letters: twenty keys
// within one frame, corrections and Enter among them, all reach the name in their order.
TEST_F(FirstStartTest, TwentyKeysTypedWithinOneFrameAllReachTheName)
{
    ASSERT_NE(TopIs<CPNameScreen>(), nullptr);
    m_Session.Advance(0.6f);
    std::vector<std::pair<int, int>> keys; // key, character
    for (const char c : std::string("playertwo"))
        keys.push_back({std::toupper(static_cast<unsigned char>(c)), c});
    for (int i = 0; i < 5; ++i)
        keys.push_back({QLMPlatform::KEY_BACKSPACE, QLMPlatform::KEY_BACKSPACE});
    for (const char c : std::string("one1x"))
        keys.push_back({std::toupper(static_cast<unsigned char>(c)), c});
    keys.push_back({KEY_ENTER, KEY_ENTER});
    ASSERT_EQ(keys.size(), 20u);
    for (const auto& [key, character] : keys)
    {
        m_Session.Press(key, character);
        m_Session.Release(key);
    }
    m_Session.Step();

    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && HasActiveProfile(); }, 3.0f));
    EXPECT_EQ(Profile().GetName(), "PLAYONE1X");
}

TEST_F(PlayersEndToEndTest, ANameIsTakenInAnyCaseAndTheSixthPlayerIsTheLast)
{
    ASSERT_NE(OpenThePlayerList(), nullptr);
    for (const char* taken : {kFirstPlayer, "tester"})
    {
        SCOPED_TRACE(taken);
        MakePlayerInTheList(taken);
        auto* refused = Await<CWinMiniGameScreen>();
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->GetName(), "exist_user");
        EXPECT_EQ(refused->GetText()->m_sText, Text("TEXT_PLAYER_EXIST"));
        m_Session.Tap(KEY_ENTER);
        auto* creation = Await<CPNameScreen>();
        ASSERT_NE(creation, nullptr) << "the creation stays for another name";
        EXPECT_EQ(Data().GetProfileCount(), 1);
        ASSERT_NE(creation->GetCancel(), nullptr);
        m_Session.Click(creation->GetCancel()->GetWorldX(), creation->GetCancel()->GetWorldY());
        ASSERT_NE(Await<CPlayersScreen>(), nullptr);
    }

    for (const char* name : {"B", "C", "D", "E"})
    {
        MakePlayerInTheList(name);
        ASSERT_NE(Await<CPlayersScreen>(), nullptr) << name;
    }
    EXPECT_EQ(Data().GetProfileCount(), 5);
    MakePlayerInTheList("F");
    ASSERT_NE(Await<CPlayersScreen>(), nullptr);
    ASSERT_EQ(Data().GetProfileCount(), 6);
    m_Session.Click(kNewPlayerX, kNewPlayerY);
    auto* full = Await<CWinMiniGameScreen>();
    ASSERT_NE(full, nullptr) << "a seventh player has no room";
    EXPECT_EQ(full->GetText()->m_sText, Text("TEXT_MUCH_PLAYER"));
}

// Choosing a player puts that player's settings into effect; deleting the active player makes the
// first remaining one active and selected; deleting the last asks for a new one.
TEST_F(PlayersEndToEndTest, ChoosingAndDeletingPlayersInTheListWithVolumesSetByHand)
{
    Profile().m_Options.m_fMusicVolume = 0.3f;
    ASSERT_NE(OpenThePlayerList(), nullptr);
    MakePlayerInTheList("beta");
    auto* list = Await<CPlayersScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Profile().GetName(), "BETA") << "the new player plays";
    ProfileNamed("BETA")->m_Options.m_fMusicVolume = 0.9f;

    ClickRow(*list, 0);
    m_Session.Click(kListOkX, kListOkY);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    EXPECT_EQ(Profile().GetName(), kFirstPlayer);
    EXPECT_FLOAT_EQ(m_Session.Engine().m_pAudioManager->GetMusicVolume(), 0.3f) << "its settings in effect";
    EXPECT_FLOAT_EQ(m_Session.Core().Ini_GetFloat("SYSTEM", "MusicVolume", -1.0f), 0.3f);
    m_Session.Step();
    EXPECT_EQ(TopIs<CMenuScreen>()->GetWelcome()->m_sText, Text("WELCOME") + kFirstPlayer);

    // Esc is DELETE, which asks first; yes deletes the selected, active player.
    list = OpenThePlayerList();
    ASSERT_NE(list, nullptr);
    m_Session.Tap(KEY_ESCAPE);
    auto* question = Await<CQuestionScreen>();
    ASSERT_NE(question, nullptr);
    m_Session.Tap(KEY_ENTER);
    ASSERT_NE(Await<CPlayersScreen>(), nullptr);
    ASSERT_EQ(Data().GetProfileCount(), 1);
    EXPECT_EQ(Profile().GetName(), "BETA") << "the first remaining player";
    EXPECT_EQ(list->GetList()->m_nSelectedIndex, 0);
    EXPECT_EQ(UsersFile().find(std::string("name=\"") + kFirstPlayer), std::string::npos)
        << "written at once";

    m_Session.Tap(KEY_ESCAPE);
    ASSERT_NE(Await<CQuestionScreen>(), nullptr);
    m_Session.Tap(KEY_ENTER);
    auto* creation = Await<CPNameScreen>();
    ASSERT_NE(creation, nullptr) << "the last player deleted, a new one must be made";
    EXPECT_EQ(creation->GetCancel(), nullptr);
    EXPECT_FALSE(HasActiveProfile());
}

// A volume at 0 is silent at once and stored as the floor; CANCEL puts back the volumes and the
// window mode; Enter is OK and Esc CANCEL.
TEST_F(PlayersEndToEndTest, TheOptionsActAtOnceAndOkKeepsThem)
{
    m_Session.Click(kOptionsX, kOptionsY);
    auto* options = Await<COptionsScreen>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->m_fLayer, 15.0f);
    m_Session.Click(kMusicRailLeft, kMusicY);
    EXPECT_FLOAT_EQ(m_Session.Engine().m_pAudioManager->GetMusicVolume(), 0.0f) << "silent at once";
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    EXPECT_FLOAT_EQ(Profile().m_Options.m_fMusicVolume, 0.001f);
    EXPECT_FLOAT_EQ(m_Session.Core().Ini_GetFloat("SYSTEM", "MusicVolume", -1.0f), 0.001f);
    EXPECT_NE(UsersFile().find("MusicVolume=\"0.001"), std::string::npos) << UsersFile();

    const bool windowed = m_Session.Core().System_GetState(QLMPlatform::CORE_WINDOWED);
    const SOptions before = Profile().m_Options;
    m_Session.Click(kOptionsX, kOptionsY);
    ASSERT_NE(Await<COptionsScreen>(), nullptr);
    m_Session.Click(kMusicRailLeft + 150.0f, kMusicY);
    m_Session.Click(kWindowedX, kWindowedY);
    EXPECT_NE(m_Session.Core().System_GetState(QLMPlatform::CORE_WINDOWED), windowed) << "switched at once";
    m_Session.Advance(0.5f);
    m_Session.Tap(KEY_ESCAPE);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    m_Session.Advance(0.5f);
    EXPECT_EQ(m_Session.Core().System_GetState(QLMPlatform::CORE_WINDOWED), windowed);
    EXPECT_FLOAT_EQ(m_Session.Engine().m_pAudioManager->GetMusicVolume(), 0.001f);
    EXPECT_EQ(Profile().m_Options.m_nWindowed, before.m_nWindowed);
    EXPECT_FLOAT_EQ(Profile().m_Options.m_fMusicVolume, before.m_fMusicVolume);
}

// The island fades out on the way to the menu while its world still holds the player it was made
// with; that player deleted at once leaves nothing pointing at a freed profile.
TEST_F(PlayersEndToEndTest, DeletingThePlayerJustAfterLeavingAGameByHandLeavesTheFadingIslandSafe)
{
    StartNewGame();
    ASSERT_TRUE(StepUntil([this] { return World() != nullptr; }, 2.0f));
    m_Session.Advance(2.0f);
    Data().m_pGameController->ExitToMainMenu();
    m_Session.Step();
    ASSERT_TRUE(Data().DeleteProfile(kFirstPlayer));
    ASSERT_TRUE(StepUntil([this] { return TopIs<CPNameScreen>() != nullptr; }, 5.0f))
        << "the menu asks for a new player";
    EXPECT_EQ(Data().m_pGameController, nullptr);
}

} // namespace
