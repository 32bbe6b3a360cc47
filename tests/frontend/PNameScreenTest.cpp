#include "frontend/PNameScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/BodyRotatedEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "frontend/WinMiniGameScreen.h"
#include "frontend/WindowOverScreenTest.h"
#include "gamedata/GameDataManager.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMTest::COwner;
using QLMTest::SAnswer;

using namespace QLMFramework;
using QLMPlatform::KEY_BACKSPACE;
using QLMPlatform::KEY_ENTER;

// Long enough for a fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
constexpr int kBackspace = 8;

// The key that types the character on an English keyboard; any other key for what it lacks.
int KeyOf(int chr)
{
    if (chr == kBackspace)
        return KEY_BACKSPACE;
    if (chr >= 'a' && chr <= 'z')
        return chr - 'a' + 'A';
    if ((chr >= 'A' && chr <= 'Z') || (chr >= '0' && chr <= '9') || chr == ' ')
        return chr;
    return 0xBA;
}

std::vector<int> Chars(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The game booted on the build's game folder with a screen on the stack for the profile creation
// to open over; profiles are made directly in the game data.
class PNameScreenTest : public QLMTest::CWindowOverScreenTest
{
protected:
    // As the player list and the main menu do: the layer, then the entity manager.
    CPNameScreen* Open(COwner& owner)
    {
        auto* screen = new CPNameScreen("NP", &owner);
        screen->SetLayer(15.0f);
        Manager().AddEntity(screen);
        owner.m_Window = screen;
        m_Session.Advance(kSettled);
        return screen;
    }
    void Close(CPNameScreen* screen)
    {
        if (!screen->m_bClosing)
            screen->Leave();
        m_Session.Advance(kSettled);
    }
    void Type(const std::vector<int>& chars)
    {
        for (const int chr : chars)
            m_Session.Tap(KeyOf(chr), chr);
    }
    void MakeProfiles(const std::vector<std::string>& names)
    {
        GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        for (const std::string& name : names)
            ASSERT_TRUE(data.CreateProfile(name, SHumanLook()));
        if (!names.empty())
            data.SetActiveProfile(names.front());
    }
    void ClickOn(CEntity* entity)
    {
        ASSERT_NE(entity, nullptr);
        m_Session.Click(entity->GetWorldX(), entity->GetWorldY());
    }
    // The figure's hit rectangle is its body's frame: its middle.
    void ClickOn(CBodyRotatedEntity* figure)
    {
        ASSERT_NE(figure, nullptr);
        m_Session.Click((figure->m_Rect.x1 + figure->m_Rect.x2) / 2,
                        (figure->m_Rect.y1 + figure->m_Rect.y2) / 2);
    }
    CWinMiniGameScreen* TopMessage()
    {
        return dynamic_cast<CWinMiniGameScreen*>(Manager().GetScreenStack().back());
    }
    bool IsMusicPlaying()
    {
        const CMusicTrack* music = m_Session.Engine().m_pAudioManager->FindMusic("Music2");
        return music && music->IsPlaying();
    }
    int CountLoadPartMarks()
    {
        const CSprite* mark = m_Session.Engine().m_pResourceManager->GetSprite("LoadPart");
        if (!mark)
            return -1;
        const auto& quads = m_Session.Core().GetQuads();
        return static_cast<int>(std::count_if(quads.begin(), quads.end(),
                                              [&](const SQuad& q) { return q.tex == mark->GetTexture(); }));
    }
};

// The name takes nine ASCII letters and digits at most; Backspace takes one back and does nothing
// on an empty name; a mark stands on every place still free.
TEST_F(PNameScreenTest, TheTypedNameKeepsNineAsciiLettersAndDigits)
{
    const struct
    {
        const char* what;
        std::vector<int> typed;
        std::string name;
    } cases[] = {
        {"Backspace on an empty name does nothing", {kBackspace, 'a', '1'}, "a1"},
        {"Backspace takes the last character back", {'a', 'b', 'c', kBackspace}, "ab"},
        {"the tenth character is ignored", Chars("abcdefghij"), "abcdefghi"},
        {"a place freed again takes a character", Chars(std::string("abcdefghi") + '\b' + "zy"), "abcdefghz"},
        {"spaces and punctuation are ignored", Chars("a b.c-d!e_f?"), "abcdef"},
        {"letters outside A to Z are ignored", {0xE9, 'a', 0xC4, 0xDF, 'Z', 0xFF}, "aZ"},
        {"upper and lower case are kept as typed", Chars("AbC9"), "AbC9"},
    };
    MakeProfiles({"ZED"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        COwner owner(Manager());
        CPNameScreen* screen = Open(owner);
        Type(c.typed);
        EXPECT_EQ(screen->GetTypedName(), c.name);
        m_Session.Step();
        EXPECT_EQ(CountLoadPartMarks(), static_cast<int>(CPNameScreen::kMaxNameLength - c.name.size()));
        Close(screen);
    }
}

// Without a name neither Enter nor a click on OK makes anything; OK comes alive with the first
// character and sleeps again once the name is gone.
TEST_F(PNameScreenTest, OkIsPausedWhileTheNameIsEmpty)
{
    MakeProfiles({"ZED"});
    COwner owner(Manager());
    CPNameScreen* screen = Open(owner);
    EXPECT_TRUE(screen->GetOk()->m_bPaused);

    m_Session.Tap(KEY_ENTER);
    ClickOn(screen->GetOk());
    EXPECT_EQ(Manager().GetScreenStack().back(), screen);
    EXPECT_EQ(GetGameDataManager().GetProfileCount(), 1);
    EXPECT_TRUE(owner.m_Answers.empty());

    Type({'q'});
    EXPECT_FALSE(screen->GetOk()->m_bPaused);
    Type({kBackspace});
    EXPECT_TRUE(screen->GetOk()->m_bPaused);
    m_Session.Tap(KEY_ENTER);
    EXPECT_EQ(GetGameDataManager().GetProfileCount(), 1);
    EXPECT_TRUE(owner.m_Answers.empty());
}

// OK (or Enter) makes the profile of the upper-cased name with the chosen look, makes it active
// with the settings in force, tells the owner while the screen is still on the stack and leaves.
TEST_F(PNameScreenTest, OkMakesTheUpperCasedProfileActiveAndTellsTheOwner)
{
    const struct
    {
        const char* what;
        bool woman;
        bool byClick;
    } cases[] = {
        {"a man, by Enter", false, false},
        {"a woman, by a click on OK", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeProfiles({"ZED"});
        m_Session.Core().Ini_SetFloat("SYSTEM", "SoundVolume", 0.37f);
        m_Session.Core().Ini_SetFloat("SYSTEM", "MusicVolume", 0.21f);
        COwner owner(Manager());
        CPNameScreen* screen = Open(owner);
        const CEntityRef held(screen);
        if (c.woman)
            ClickOn(screen->GetFigure(false));
        ASSERT_EQ(screen->IsManSelected(), !c.woman);
        const SHumanLook chosen = screen->GetLook(!c.woman);
        Type(Chars("ab1"));
        if (c.byClick)
            ClickOn(screen->GetOk());
        else
            m_Session.Tap(KEY_ENTER);

        GameDataManager& data = GetGameDataManager();
        ASSERT_EQ(data.GetProfileCount(), 2);
        const SPlayerProfile* made = data.GetActiveProfile();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), "AB1");
        EXPECT_EQ(made->m_Look.m_bSex, !c.woman);
        EXPECT_EQ(made->m_Look.m_nBodyColor, chosen.m_nBodyColor);
        EXPECT_EQ(made->m_Look.m_Hair, chosen.m_Hair);
        EXPECT_FLOAT_EQ(made->m_Options.m_fSoundVolume, 0.37f);
        EXPECT_FLOAT_EQ(made->m_Options.m_fMusicVolume, 0.21f);
        ASSERT_EQ(owner.m_Answers.size(), 1u);
        EXPECT_EQ(owner.m_Answers[0].name, "NP");
        EXPECT_FALSE(owner.m_Answers[0].yes);
        EXPECT_TRUE(owner.m_Answers[0].windowOnStack);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        EXPECT_TRUE(screen->m_bClosing);

        // Enter again while it fades out makes nothing more.
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(data.GetProfileCount(), 2);
        EXPECT_EQ(owner.m_Answers.size(), 1u);
    }
}

// The profile file holds the new, active profile as soon as OK was pressed, not from the next save
// on, so a crash does not lose the new player.
TEST_F(PNameScreenTest, TheNewProfileIsInTheProfileFileAtOnce)
{
    MakeProfiles({"ZED"});
    GameDataManager& data = GetGameDataManager();
    ASSERT_TRUE(data.SaveUsers());
    COwner owner(Manager());
    Open(owner);
    Type(Chars("kai7"));
    m_Session.Tap(KEY_ENTER);
    ASSERT_EQ(data.GetProfileCount(), 2);

    data.ClearProfiles();
    ASSERT_TRUE(data.LoadUsers());
    ASSERT_EQ(data.GetProfileCount(), 2);
    ASSERT_NE(data.GetActiveProfile(), nullptr);
    EXPECT_EQ(data.GetActiveProfile()->GetName(), "KAI7");
}

// A name taken in any case, or a seventh profile, shows "exist_user" over the screen; nothing is
// made, the owner hears nothing, and once the message is closed the name is there to edit.
TEST_F(PNameScreenTest, ATakenNameOrASeventhProfileShowsExistUserAndKeepsTheName)
{
    const struct
    {
        const char* what;
        std::vector<std::string> existing;
        std::string typed;
    } cases[] = {
        {"the same name", {"AB1"}, "AB1"},
        {"the same name in lower case", {"AB1"}, "ab1"},
        {"a seventh profile", {"P1", "P2", "P3", "P4", "P5", "P6"}, "seven"},
    };
    const std::string text = m_Session.Engine().m_pStringManager->GetText("TEXT_PLAYER_EXIST");
    ASSERT_FALSE(text.empty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeProfiles(c.existing);
        COwner owner(Manager());
        CPNameScreen* screen = Open(owner);
        const CEntityRef held(screen);
        Type(Chars(c.typed));
        m_Session.Tap(KEY_ENTER);

        CWinMiniGameScreen* message = TopMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetName(), "exist_user");
        EXPECT_FLOAT_EQ(message->GetWorldLayer(), 46.0f);
        ASSERT_NE(message->GetText(), nullptr);
        EXPECT_EQ(message->GetText()->m_sText, text);
        EXPECT_TRUE(m_Session.IsOnStack(held));
        EXPECT_EQ(GetGameDataManager().GetProfileCount(), static_cast<int>(c.existing.size()));
        EXPECT_TRUE(owner.m_Answers.empty());

        // The message's Enter closes it and nothing else: no second message, no profile.
        m_Session.Advance(kSettled);
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(kSettled);
        EXPECT_EQ(Manager().GetScreenStack().back(), screen);
        EXPECT_EQ(screen->GetTypedName(), c.typed);
        EXPECT_EQ(GetGameDataManager().GetProfileCount(), static_cast<int>(c.existing.size()));
        EXPECT_TRUE(owner.m_Answers.empty());
        Close(screen);
    }
}

// CANCEL exists only beside other profiles and leaves without a word to the owner; for the very
// first profile OK stands alone in the middle and no music plays.
TEST_F(PNameScreenTest, CancelAndMusicOnlyWhenProfilesExist)
{
    const struct
    {
        const char* what;
        std::vector<std::string> existing;
        float okX;
        bool music;
    } cases[] = {
        {"the very first profile", {}, 400.0f, false},
        {"beside another profile", {"ZED"}, 340.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeProfiles(c.existing);
        COwner owner(Manager());
        CPNameScreen* screen = Open(owner);
        const CEntityRef held(screen);
        EXPECT_FLOAT_EQ(screen->GetOk()->GetWorldX(), c.okX);
        EXPECT_FLOAT_EQ(screen->GetOk()->GetWorldY(), 500.0f);
        EXPECT_EQ(IsMusicPlaying(), c.music);
        if (c.existing.empty())
        {
            EXPECT_EQ(screen->GetCancel(), nullptr);
            Close(screen);
            continue;
        }
        ASSERT_NE(screen->GetCancel(), nullptr);
        EXPECT_FLOAT_EQ(screen->GetCancel()->GetWorldX(), 460.0f);
        EXPECT_FLOAT_EQ(screen->GetCancel()->GetWorldY(), 500.0f);
        Type(Chars("abc"));
        ClickOn(screen->GetCancel());
        EXPECT_FALSE(m_Session.IsOnStack(held));
        EXPECT_TRUE(owner.m_Answers.empty());
        EXPECT_EQ(GetGameDataManager().GetProfileCount(), 1);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// Each arrow of the chosen sex steps its component through the sex's list, wrapping round, and
// the portrait is made again; the other look stays as it was.
TEST_F(PNameScreenTest, EachArrowStepsItsComponentThroughTheListWrappingRound)
{
    MakeProfiles({"ZED"});
    const GameDataManager& data = GetGameDataManager();
    for (const bool man : {true, false})
    {
        const auto& hairs = man ? data.m_ManHairs : data.m_WomanHairs;
        const auto& dresses = man ? data.m_ManDresses : data.m_WomanDresses;
        const auto& colors = man ? data.m_ManBodyColors : data.m_WomanBodyColors;
        ASSERT_GE(hairs.size(), 2u);
        ASSERT_GE(dresses.size(), 2u);
        ASSERT_GE(colors.size(), 2u);
        const struct
        {
            const char* what;
            int row;
            bool right;
            SDress hair, dress;
            std::uint32_t color;
            int face;
        } cases[] = {
            {"L1: next hair", 0, false, hairs[1], dresses[0], colors[0], 0},
            {"R1: previous hair, from the first to the last", 0, true, hairs.back(), dresses[0], colors[0],
             0},
            {"L2: next dress", 1, false, hairs[0], dresses[1], colors[0], 0},
            {"R2: previous dress", 1, true, hairs[0], dresses.back(), colors[0], 0},
            {"L3: next body colour", 2, false, hairs[0], dresses[0], colors[1], 0},
            {"R3: previous body colour", 2, true, hairs[0], dresses[0], colors.back(), 0},
            {"L4: next face", 3, false, hairs[0], dresses[0], colors[0], 1},
            {"R4: previous face", 3, true, hairs[0], dresses[0], colors[0], man ? 6 : 11},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(man ? "man " : "woman ") + c.what);
            COwner owner(Manager());
            CPNameScreen* screen = Open(owner);
            if (!man)
                ClickOn(screen->GetFigure(false));
            const SHumanLook other = screen->GetLook(!man);
            const CEntityRef oldPortrait = screen->GetPortrait();
            ClickOn(screen->GetArrow(man, c.row, c.right));

            const SHumanLook& look = screen->GetLook(man);
            EXPECT_EQ(look.m_Hair, c.hair);
            EXPECT_EQ(look.m_Dress, c.dress);
            EXPECT_EQ(look.m_nBodyColor, c.color);
            EXPECT_EQ(look.m_nFace, c.face);
            EXPECT_EQ(screen->GetLook(!man).m_Hair, other.m_Hair);
            EXPECT_EQ(screen->GetLook(!man).m_nFace, other.m_nFace);
            EXPECT_NE(screen->GetPortrait(), nullptr) << "a new portrait";
            EXPECT_FALSE(m_Session.Holds(oldPortrait));
            Close(screen);
        }
    }
}

// A man has seven faces and a woman twelve: as many presses of L4 bring the first face back.
TEST_F(PNameScreenTest, FacesRunThroughSevenForAManAndTwelveForAWoman)
{
    MakeProfiles({"ZED"});
    for (const auto& [man, faces] : {std::pair{true, 7}, std::pair{false, 12}})
    {
        SCOPED_TRACE(man ? "man" : "woman");
        COwner owner(Manager());
        CPNameScreen* screen = Open(owner);
        if (!man)
            ClickOn(screen->GetFigure(false));
        std::vector<int> seen;
        for (int i = 0; i < faces; ++i)
        {
            ClickOn(screen->GetArrow(man, 3, false));
            seen.push_back(screen->GetLook(man).m_nFace);
        }
        std::vector<int> expected;
        for (int i = 1; i < faces; ++i)
            expected.push_back(i);
        expected.push_back(0);
        EXPECT_EQ(seen, expected);
        Close(screen);
    }
}

// Only the chosen sex's arrows and play button are shown and take the mouse; a click where the
// other sex's arrow would be changes nothing. Choosing the other figure swaps them.
TEST_F(PNameScreenTest, TheOtherSexsArrowsAreHiddenAndDeafUntilItIsChosen)
{
    MakeProfiles({"ZED"});
    COwner owner(Manager());
    CPNameScreen* screen = Open(owner);
    const auto expectShown = [&](bool man)
    {
        for (int row = 0; row < CPNameScreen::kArrowRows; ++row)
        {
            for (const bool right : {false, true})
            {
                SCOPED_TRACE(std::string(man ? "man" : "woman") + " row " + std::to_string(row) +
                             (right ? " R" : " L"));
                const CMyButtonEntity* chosen = screen->GetArrow(man, row, right);
                const CMyButtonEntity* other = screen->GetArrow(!man, row, right);
                EXPECT_FALSE(chosen->m_bHidden);
                EXPECT_TRUE(chosen->m_bUpdatable);
                EXPECT_TRUE(other->m_bHidden);
                EXPECT_FALSE(other->m_bUpdatable);
            }
        }
        EXPECT_FALSE(screen->GetPlayButton(man)->m_bHidden);
        EXPECT_FALSE(screen->GetPlayButton(man)->m_bPaused);
        EXPECT_TRUE(screen->GetPlayButton(!man)->m_bHidden);
        EXPECT_TRUE(screen->GetPlayButton(!man)->m_bPaused);
    };
    expectShown(true);

    // The dress and body colour rows stand beside the figure; the head's rows lie over it, where a
    // click on a hidden arrow reaches the figure.
    const SHumanLook man = screen->GetLook(true), woman = screen->GetLook(false);
    for (const int row : {1, 2})
    {
        for (const bool right : {false, true})
        {
            SCOPED_TRACE(std::string("row ") + std::to_string(row) + (right ? " R" : " L"));
            ClickOn(screen->GetArrow(false, row, right));
            EXPECT_EQ(screen->GetLook(false).m_Dress, woman.m_Dress);
            EXPECT_EQ(screen->GetLook(false).m_nBodyColor, woman.m_nBodyColor);
            EXPECT_EQ(screen->GetLook(true).m_Dress, man.m_Dress);
            EXPECT_EQ(screen->GetLook(true).m_nBodyColor, man.m_nBodyColor);
            EXPECT_TRUE(screen->IsManSelected());
        }
    }

    ClickOn(screen->GetFigure(false));
    EXPECT_FALSE(screen->IsManSelected());
    expectShown(false);
    ClickOn(screen->GetFigure(true));
    EXPECT_TRUE(screen->IsManSelected());
    expectShown(true);
}

// A click on the chosen figure does what its PLAY / STOP button does, in any mix of the two.
TEST_F(PNameScreenTest, AClickOnTheChosenFigureActsAsItsPlayButton)
{
    MakeProfiles({"ZED"});
    for (const bool man : {true, false})
    {
        SCOPED_TRACE(man ? "man" : "woman");
        COwner owner(Manager());
        CPNameScreen* screen = Open(owner);
        if (!man)
            ClickOn(screen->GetFigure(false));
        CBodyRotatedEntity* figure = screen->GetFigure(man);
        ASSERT_TRUE(screen->IsFigurePlaying(man));
        ASSERT_TRUE(figure->IsAnyPartRunning());
        const struct
        {
            const char* what;
            bool onFigure;
            bool playing;
        } steps[] = {
            {"figure: stop", true, false},  {"button: play", false, true}, {"button: stop", false, false},
            {"figure: play", true, true},   {"figure: stop", true, false}, {"figure: play", true, true},
            {"button: stop", false, false}, {"button: play", false, true},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.what);
            if (step.onFigure)
                ClickOn(figure);
            else
                ClickOn(screen->GetPlayButton(man));
            EXPECT_EQ(screen->IsFigurePlaying(man), step.playing);
            EXPECT_EQ(figure->IsAnyPartRunning(), step.playing);
            EXPECT_EQ(screen->IsManSelected(), man);
        }
        Close(screen);
    }
}

// The parts play once, forward; the screen starts the chosen figure over whenever its body is
// done, so it keeps turning for as long as it plays.
TEST_F(PNameScreenTest, TheChosenFigureKeepsTurning)
{
    MakeProfiles({"ZED"});
    COwner owner(Manager());
    CPNameScreen* screen = Open(owner);
    CBodyRotatedEntity* figure = screen->GetFigure(true);
    ASSERT_GT(figure->GetPartsFrameCount(), 1);
    std::vector<int> frames;
    // Six seconds, frame by frame: several turns.
    for (int i = 0; i < 600; ++i)
    {
        m_Session.Step();
        frames.push_back(figure->GetPartsFrame());
    }
    EXPECT_NE(std::find(frames.begin() + 300, frames.end(), 0), frames.end()) << "started over late";
    EXPECT_NE(std::find(frames.begin() + 300, frames.end(), figure->GetPartsFrameCount() - 1), frames.end());
    const CAnimEntity* body = figure->GetPart(CBodyRotatedEntity::PART_BODY);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetAnimation()->GetMode(), 0);
}

} // namespace
