/*
 * Drives the person's window and the rename window above it with clicks, keys and frames, then
 * checks what follows in the skills, names, family cards and lessons. A test first puts people,
 * experience and pending lessons into the shared world and profile, and only then opens the
 * window, which reads them. The open helpers also run the session on past the fade, so that clicks
 * and typing reach a window fully in. Tests that walk a table of cases use one session for the
 * whole table, so a round has to clear away its windows before the next begins.
 */
#include "ui/InfoMainHumanScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "objects/Tools.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoFamilyEntity.h"
#include "ui/RenameHumanScreen.h"
#include "ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_A;
using QLMPlatform::KEY_BACKSPACE;
using QLMPlatform::KEY_ENTER;

using Profession = CInfoMainHumanScreen::EProfession;
// This order sets the order of the letters VisibleButtons returns, and the enumerators also index
// its string "LBGFS". They must therefore run from 0 to 4 in this same order, or a button would be
// reported under another's letter.
constexpr Profession kProfessions[] = {
    CInfoMainHumanScreen::PROFESSION_LUMBERER, CInfoMainHumanScreen::PROFESSION_BUILDER,
    CInfoMainHumanScreen::PROFESSION_GATHERER, CInfoMainHumanScreen::PROFESSION_FISHERMAN,
    CInfoMainHumanScreen::PROFESSION_GETTER,
};

// Takes the names a rename window hands over.
class CNameCatcher : public CRenameListener
{
public:
    // Drops the first argument and appends the text, so a test can tell one answer from none or
    // from two.
    void OnQuestion(const std::string&, const std::string& text) override { m_Names.push_back(text); }

    std::vector<std::string> m_Names;
};

class InfoMainHumanTest : public QLMTest::CUiFixture
{
protected:
    // Opens the person's window and lets it fade in.
    CInfoMainHumanScreen* OpenWindow(std::int32_t id)
    {
        auto* window = Open(new CInfoMainHumanScreen(id));
        m_Session.Advance(0.5f);
        return window;
    }
    CRenameHumanScreen* OpenRename(CRenameListener* owner, const std::string& name)
    {
        auto* window = Open(new CRenameHumanScreen(owner, name), 36.0f);
        m_Session.Advance(0.6f);
        return window;
    }

    // One character a frame; '\b' is backspace.
    void Type(const std::string& text)
    {
        for (const char c : text)
        {
            // The key is KEY_A whatever the letter: the text comes from the character passed
            // beside it. The cast matters where char is signed, as '\xE9' would otherwise arrive
            // as -23 instead of 233.
            if (c == '\b')
                m_Session.Tap(KEY_BACKSPACE, '\b');
            else
                m_Session.Tap(KEY_A, static_cast<unsigned char>(c));
        }
    }

    // The visible profession buttons, one letter each in the order of the rows ("LBGFS").
    static std::string VisibleButtons(const CInfoMainHumanScreen& window)
    {
        std::string shown;
        for (const Profession profession : kProfessions)
        {
            const CMyButtonEntity* button = window.GetProfessionButton(profession);
            // A button counts only when it exists and is not hidden, so a window that never made
            // one and a window that hides it give the same result.
            if (button && !button->m_bHidden)
                shown += "LBGFS"[profession];
        }
        return shown;
    }

    CWinMiniGameScreen* FindMessage()
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            // Passes over messages already marked dead, so that one killed in an earlier round but
            // still listed is not taken for a new refusal.
            if (auto* message = dynamic_cast<CWinMiniGameScreen*>(entity); message && !message->m_bDead)
                return message;
        }
        return nullptr;
    }

    // The hints of the window's lessons as the tutorial leaves them pending.
    void PendHints(std::vector<std::int32_t> hints)
    {
        m_pProfile->use_hint = true;
        // Replaces the whole list instead of adding to it, so lessons left pending by an earlier
        // case do not leak into the next one.
        m_pWorld->m_PendingHints = std::move(hints);
    }
};

// --- Skills ---------------------------------------------------------------------------------

TEST_F(InfoMainHumanTest, ProfessionButtonsShowOnlyWhereExperienceCanTrainThePerson)
{
    struct SCase
    {
        std::int32_t experience;
        float age;
        float lumberer;
        const char* shown;
    };
    // The rows sit on the edges of the rules: a skill of 3.0 loses its button while 2.99 keeps it,
    // 9.9 years shows none, and between 10.5 and 16.0 only the gatherer and the fisherman can be
    // trained. Experience of 5 is enough for a button, 0 is not.
    const SCase cases[] = {
        {0, 20.0f, 0.0f, ""},       {5, 20.0f, 0.0f, "LBGFS"}, {5, 20.0f, 3.0f, "BGFS"},
        {5, 20.0f, 2.99f, "LBGFS"}, {5, 9.9f, 0.0f, ""},       {5, 10.0f, 0.0f, "LBGFS"},
        {5, 10.5f, 0.0f, "GF"},     {5, 16.0f, 0.0f, "GF"},    {5, 16.5f, 0.0f, "LBGFS"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.experience) + " at " + std::to_string(c.age));
        m_pProfile->SetExperience(c.experience);
        CHumanEntity* person = AddPerson(1, "Ugo", {5.0f, 5.0f}, c.age);
        person->m_fLumberer = c.lumberer;
        // Not ageing while the window is open.
        person->m_bUpdatable = false;
        auto* window = OpenWindow(1);
        EXPECT_EQ(VisibleButtons(*window), c.shown);
        // The next round adds a person with id 1 again, so the window and the person go first, and
        // a frame passes before the new pair comes.
        window->Kill();
        m_pWorld->RemoveHuman(1);
        m_Session.Step();
    }
}

// Ten points buy a tenth of a skill; the last five buy half as much; then nothing is left to spend.
TEST_F(InfoMainHumanTest, SpendingExperienceBuysATenthOfSkillForTenPoints)
{
    m_pProfile->SetExperience(25);
    CHumanEntity* person = AddPerson(1, "Ugo");
    person->m_fBuilder = 0.5f;
    auto* window = OpenWindow(1);
    // Starting from 25 points and 0.5 of skill: two clicks take ten points and add 0.1 apiece,
    // leaving 5 points and 0.7. The third takes the last 5 and adds 0.05, giving 0.75.
    const struct
    {
        std::int32_t experience;
        float builder;
    } after[] = {{15, 0.6f}, {5, 0.7f}, {0, 0.75f}};
    for (const auto& step : after)
    {
        SCOPED_TRACE(step.experience);
        // The builder's button, right of the second row.
        ClickAt(724.0f, 228.0f);
        EXPECT_EQ(m_pProfile->GetExperience(), step.experience);
        EXPECT_NEAR(person->m_fBuilder, step.builder, 1e-5f);
    }
    EXPECT_FLOAT_EQ(person->m_fLumberer, 0.0f);
    EXPECT_EQ(VisibleButtons(*window), "");
}

TEST_F(InfoMainHumanTest, TrainingStopsAtTheTopSkill)
{
    // Points are left over after the one purchase, so the button missing at the end is missing
    // because the skill is full and not because the experience ran out.
    m_pProfile->SetExperience(40);
    CHumanEntity* person = AddPerson(1, "Ugo");
    person->m_fGetter = 2.95f;
    auto* window = OpenWindow(1);
    // A full step would give 2.95 + 0.1 = 3.05, so the exact 3.0 shows the cap. The press goes
    // straight to the window by the button's name, without the mouse.
    window->OnButtonPress("Getter");
    EXPECT_FLOAT_EQ(person->m_fGetter, 3.0f);
    // The buttons are looked at only after a frame, which gives the window the chance to hide the
    // one no longer needed.
    m_Session.Step();
    EXPECT_EQ(VisibleButtons(*window), "LBGF");
}

// --- Family and figure ----------------------------------------------------------------------

TEST_F(InfoMainHumanTest, FamilyCardsShowTheFirstTwoMembersInListOrder)
{
    CHumanEntity* mother = AddPerson(1, "Ada");
    AddPerson(2, "Bor");
    AddPerson(3, "Cil", {6.0f, 5.0f}, 4.0f);
    AddPerson(4, "Dov", {7.0f, 5.0f}, 6.0f);
    // Three members are listed for two cards: the husband and the first child get them, and Dov,
    // the third, must appear nowhere in the window.
    mother->AddMember(SFamilyMember(HUSBAND, 2));
    mother->AddMember(SFamilyMember(KINDER, 3));
    mother->AddMember(SFamilyMember(KINDER, 4));
    auto* window = OpenWindow(1);
    const std::vector<CInfoFamilyEntity*>& cards = window->GetFamilyCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->GetMemberName(), "Bor");
    EXPECT_EQ(cards[0]->GetRelation(), HUSBAND);
    EXPECT_EQ(cards[0]->GetWorldX(), 345.0f);
    EXPECT_EQ(cards[0]->GetWorldY(), 364.0f);
    EXPECT_EQ(cards[1]->GetMemberName(), "Cil");
    EXPECT_EQ(cards[1]->GetWorldY(), 480.0f);
    EXPECT_TRUE(Shows("Zombi_0", "Bor"));
    EXPECT_TRUE(Shows("Zombi_0", "Cil"));
    EXPECT_FALSE(Shows("Zombi_0", "Dov"));

    // Stepping on rebuilds the cards for the next person, who has no family.
    ClickAt(480.0f, 225.0f);
    EXPECT_TRUE(window->GetFamilyCards().empty());
    EXPECT_FALSE(Shows("Zombi_0", "Cil"));
}

TEST_F(InfoMainHumanTest, AFamilyCardWhoseIdNamesNobodyShowsNoName)
{
    CHumanEntity* person = AddPerson(1, "Ada");
    // Nobody with id 77 is ever added. The card is still made, with an empty name, and the frame
    // run below shows that the window goes on drawing with it.
    person->AddMember(SFamilyMember(WIFE, 77));
    auto* window = OpenWindow(1);
    ASSERT_EQ(window->GetFamilyCards().size(), 1u);
    EXPECT_EQ(window->GetFamilyCards()[0]->GetMemberName(), "");
    m_Session.Step();
    EXPECT_TRUE(Shows("Zombi_0", "Ada"));
}

TEST_F(InfoMainHumanTest, PlayStopFlipsItsCaptionAndTheFigureSurvivesTheRebuild)
{
    AddPerson(1, "Ugo");
    auto* window = OpenWindow(1);
    ASSERT_NE(window->GetFigure(), nullptr);
    EXPECT_TRUE(window->IsFigurePlaying());
    // The play button sits on its board at the window's bottom left.
    ClickAt(180.0f, 530.0f);
    EXPECT_FALSE(window->IsFigurePlaying());
    // The figure is asked for again after the click, as the rebuild may have put another in its
    // place and a pointer kept from before could be stale.
    ASSERT_NE(window->GetFigure(), nullptr);
    ClickAt(180.0f, 530.0f);
    EXPECT_TRUE(window->IsFigurePlaying());
}

// --- Lessons --------------------------------------------------------------------------------

// OK waited while the rename or the skills lesson was pending. The skills lesson opens only with
// experience and a button to press, and no lesson opens while another hint window stays open: the
// window could never be left.
TEST_F(InfoMainHumanTest, OkNoLongerWaitsForALessonThatCannotOpen)
{
    struct SCase
    {
        const char* what;
        std::vector<std::int32_t> pending;
        std::int32_t experience;
        float age;
        bool otherHint;
        bool closes;
    };
    // The last two rows are the counterpart of the first four: the same lessons, now able to open,
    // must still hold OK back. Without them a window that ignored its lessons altogether would
    // pass.
    const SCase cases[] = {
        {"skills without experience", {HINT_FAST_SKILLS}, 0, 20.0f, false, true},
        {"skills with no button for a child", {HINT_FAST_SKILLS}, 10, 5.0f, false, true},
        {"skills behind another hint", {HINT_FAST_BTTN_TOOL, HINT_FAST_SKILLS}, 10, 20.0f, true, true},
        {"rename behind another hint", {HINT_FAST_BTTN_TOOL, HINT_FAST_RENAME_HUMAN}, 0, 20.0f, true, true},
        {"skills that can open", {HINT_FAST_SKILLS}, 10, 20.0f, false, false},
        {"rename that can open", {HINT_FAST_RENAME_HUMAN}, 0, 20.0f, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PendHints(c.pending);
        m_pProfile->SetExperience(c.experience);
        AddPerson(1, "Ugo", {5.0f, 5.0f}, c.age);
        if (c.otherHint)
        {
            // It comes once the player has left the island alone a moment.
            ASSERT_GE(m_Session.StepUntil(
                          [this]
                          {
                              // Gives null as long as the world will not open the hint yet, so it
                              // is tried again frame by frame, for 200 frames at most.
                              return m_pWorld->ShowHintWithPointer(HINT_FAST_BTTN_TOOL, "", {}, false, 0.5f,
                                                                   {600.0f, 100.0f}, {}, 0.0f) != nullptr;
                          },
                          200),
                      0);
        }
        auto* window = OpenWindow(1);
        // Enter may close the window and leave the raw pointer dangling. The stack is therefore
        // asked through this reference, and the window itself is touched again only once it is
        // known to be still there.
        const CEntityRef held(window);
        m_Session.Tap(KEY_ENTER);
        EXPECT_EQ(m_Session.IsOnStack(held), !c.closes);
        if (m_Session.IsOnStack(held))
        {
            // The lesson that kept OK waiting is the one on show.
            ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
            EXPECT_EQ(m_pWorld->GetCurrentHint()->GetWorldLayer(), 36.0f);
            // OK was refused here, so the window has to be closed and taken off the stack by hand
            // before the next round.
            window->Close();
            Manager().RemoveScreen(window);
        }
        // Closing one hint may leave another current, so this goes on until none is. A hint left
        // open would keep the next case's lesson from opening.
        while (m_pWorld->GetCurrentHint())
            m_pWorld->CloseHint(m_pWorld->GetCurrentHint()->m_nHintId);
        m_pWorld->RemoveHuman(1);
        m_Session.Advance(0.6f);
    }
}

TEST_F(InfoMainHumanTest, TheWindowsFirstLessonComesWithoutAnArrowAboveTheWindow)
{
    // Both lessons belong to this window, but only the first may be on show after a frame, with
    // the rename lesson waiting behind it.
    PendHints({HINT_FAST_INFO_MAIN_HUMAN_SCREEN, HINT_FAST_RENAME_HUMAN});
    AddPerson(1, "Ugo");
    OpenWindow(1);
    m_Session.Step();
    CHintGlobalScreen* hint = nullptr;
    for (CEntity* entity : Manager().GetEntities())
    {
        if (auto* open = dynamic_cast<CHintGlobalScreen*>(entity))
            hint = open;
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_nHintId, HINT_FAST_INFO_MAIN_HUMAN_SCREEN);
    EXPECT_EQ(hint->GetWorldLayer(), 36.0f);
    EXPECT_EQ(hint->GetPointer(), nullptr);
}

// --- Renaming -------------------------------------------------------------------------------

TEST_F(InfoMainHumanTest, TheRenameWindowKeepsNineLettersOrDigitsAndRefusesAnotherPersonsName)
{
    struct SCase
    {
        const char* what;
        const char* start;
        const char* typed;
        const char* edited;
        bool accepted;
    };
    // "Bartholomew12" is cut at nine characters to "Bartholom", and two backspaces turn "Ugo" into
    // "U" before "na" makes "Una". Names are compared without regard to case, except that the
    // unchanged old name passes: "ugo" is refused because Ugo himself lives on the island. In the
    // second row the underscore also ends the \xE9 escape, which would otherwise swallow the 4 as
    // a hex digit.
    const SCase cases[] = {
        {"nine at most", "Ugo", "\b\b\bBartholomew12", "Bartholom", true},
        {"letters and digits only", "Ugo", " !-\xE9_4", "Ugo4", true},
        {"backspace on an empty name", "Ugo", "\b\b\b\b\b", "", false},
        {"the old name kept", "Ugo", "", "Ugo", true},
        {"only the case changed", "Ugo", "\b\b\bugo", "ugo", false},
        {"another person's name in other case", "Ugo", "\b\b\bADA", "ADA", false},
        {"a new name", "Ugo", "\b\bna", "Una", true},
    };
    AddPerson(1, "Ugo");
    AddPerson(2, "Ada");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rename window answers to this local object, so the window must be gone before the
        // round ends. An accepted name closes it within the 0.6 seconds below; after a refusal it
        // is killed and removed by hand.
        CNameCatcher owner;
        auto* window = OpenRename(&owner, c.start);
        const CEntityRef held(window);
        Type(c.typed);
        EXPECT_EQ(window->GetEditedName(), c.edited);
        m_Session.Tap(KEY_ENTER);
        CWinMiniGameScreen* message = FindMessage();
        if (c.accepted)
        {
            EXPECT_EQ(owner.m_Names, std::vector<std::string>{c.edited});
            EXPECT_EQ(message, nullptr);
            m_Session.Advance(0.6f);
            EXPECT_FALSE(m_Session.Holds(held));
            continue;
        }
        EXPECT_TRUE(owner.m_Names.empty());
        // An empty name is not even refused: OK does nothing at all.
        EXPECT_EQ(message != nullptr, c.edited[0] != '\0');
        if (message)
        {
            EXPECT_EQ(message->GetName(), "exist_user");
            EXPECT_EQ(message->GetWorldLayer(), 46.0f);
            // The message takes the typing; the window below waits with the name.
            m_Session.Tap(KEY_A, 'x');
            EXPECT_EQ(window->GetEditedName(), c.edited);
            message->Kill();
            Manager().RemoveScreen(message);
        }
        EXPECT_TRUE(m_Session.IsOnStack(held));
        window->Kill();
        Manager().RemoveScreen(window);
        m_Session.Step();
    }
}

TEST_F(InfoMainHumanTest, ClickingTheNameRenamesThePersonThroughTheRenameWindow)
{
    PendHints({HINT_FAST_RENAME_HUMAN});
    CHumanEntity* person = AddPerson(1, "Ugo");
    auto* window = OpenWindow(1);
    m_Session.Step();
    // Makes sure the lesson is really open before the click, or its absence afterwards would prove
    // nothing.
    ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
    // The name is a label as wide as its text, centred at (185, 140) under the age.
    ClickAt(185.0f, 140.0f);
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr) << "the rename lesson is learnt";
    auto* rename = dynamic_cast<CRenameHumanScreen*>(Manager().GetScreenStack().back());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->GetWorldLayer(), 36.0f);
    EXPECT_EQ(rename->GetEditedName(), "Ugo");
    // This window was opened by the click and not by OpenRename, so the wait for its fade is made
    // here, before typing.
    m_Session.Advance(0.6f);
    Type("\b\b\bIva");
    m_Session.Tap(KEY_ENTER);
    // The person has the new name as soon as OK is pressed; the rename window leaves the stack
    // only during the wait that follows.
    EXPECT_EQ(person->GetName(), "Iva");
    m_Session.Advance(0.6f);
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_TRUE(Shows("Zombi_0", "Iva"));
    // Beside the name nothing answers the mouse.
    ClickAt(240.0f, 110.0f);
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
}

TEST_F(InfoMainHumanTest, TheRenameLessonPointsAtOkAndBringsTheHammerToTheIsland)
{
    PendHints({HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK});
    CToolsEntity* hammer = m_pWorld->GetOrAddTools(TOOLS_MOLOT);
    // Hidden beforehand, so that finding it in sight later can only come from the lesson opening.
    hammer->m_bHidden = true;
    CNameCatcher owner;
    auto* window = OpenRename(&owner, "Ugo");
    m_Session.Step();
    CHintGlobalScreen* hint = m_pWorld->GetCurrentHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_nHintId, HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK);
    EXPECT_EQ(hint->GetWorldLayer(), window->GetWorldLayer() + 1.0f);
    EXPECT_FALSE(hammer->m_bHidden);
    // OK closes the lesson and still hands over the name, here the untouched "Ugo", so one press
    // does both.
    m_Session.Tap(KEY_ENTER);
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_EQ(owner.m_Names, std::vector<std::string>{"Ugo"});
}

} // namespace
