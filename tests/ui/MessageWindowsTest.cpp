/*
 * Drives the hint question, the death notice and the new couple's message through a running
 * session and checks what they show, how they close and what they leave behind. Opening a window
 * takes a step of the session to bring it into the manager, and advancing the time lets it finish
 * its fade or slide. The texts come from a table written into the session's folder, so expected
 * strings and widths are the tests' own. A closing window leaves the screen stack first and is
 * deleted later, so tests hold a CEntityRef to ask about it once its plain pointer may be stale.
 */
#include "ui/DeadHumanScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/QuestionHintScreen.h"

#include "framework/util/StringManager.h"
#include "gamedata/Enums.h"
#include "ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// The fixture's texts and the messages' own.
class MessageWindowsTest : public QLMTest::CUiFixture
{
protected:
    void SetUp() override
    {
        // The fixture must be set up first: UseTexts writes into its session's folder and loads
        // into its string manager.
        CUiFixture::SetUp();
        UseTexts("Someone died");
    }

    // The death notice's text changes from test to test; the other texts stay.
    void UseTexts(const std::string& deathText)
    {
        // The whole table is written on every call, the fixture's rows included, so no text
        // depends on what an earlier load left behind.
        std::string table = "[HGESTRINGTABLE]\n";
        for (const auto& row : QLMTest::kFixtureTexts)
            table += std::string(row[0]) + "=\"" + row[1] + "\"\n";
        // YES and HELP differ, so a test can tell which of them a button shows. The death text
        // goes in without escaping and must hold no quote of its own.
        table += "YES=\"Yes\"\nNO=\"Nope\"\nHELP=\"Guide me\"\nQ_USE_HINT=\"Want hints?\"\n"
                 "MESSAGE_NEW_PEOPLE=\"A new pair\"\nDEATH_HUMAN_SCREEN=\"" +
                 deathText + "\"\n";
        const std::string path = m_Session.Folder() + "messages.txt";
        QLMTest::WriteTextFile(path, table);
        m_Session.Engine().m_pStringManager->LoadTable(path);
    }

    // Finds windows by their dynamic type. A window marked dead can still be in the manager's list
    // until the next sweep, so it is left out. The pointers own nothing.
    template <class TWindow> std::vector<TWindow*> LiveWindows()
    {
        std::vector<TWindow*> found;
        for (CEntity* entity : Manager().GetEntities())
        {
            if (auto* window = dynamic_cast<TWindow*>(entity); window && !window->m_bDead)
                found.push_back(window);
        }
        return found;
    }

    // Asks through the controller, and one step brings the window into the manager. Null means
    // none or more than one is open, so a caller that checks for null also checks that the
    // question came exactly once.
    CQuestionHintScreen* AskUseHints()
    {
        m_pController->AskUseHints();
        m_Session.Step();
        const std::vector<CQuestionHintScreen*> windows = LiveWindows<CQuestionHintScreen>();
        return windows.size() == 1 ? windows.front() : nullptr;
    }
};

// --- The question whether hints are wanted ---------------------------------------------------------

TEST_F(MessageWindowsTest, UseHintQuestionAnswersOnceIntoTheProfileAndLeavesTheStackAtOnce)
{
    struct SCase
    {
        const char* what;
        bool before;
        std::function<void()> answer;
        bool after;
    };
    // In each case the profile starts with the opposite of the expected answer, so an answer that
    // changes nothing fails.
    const SCase cases[] = {
        {"Enter", false, [this] { m_Session.Tap(KEY_ENTER); }, true},
        {"Esc", true, [this] { m_Session.Tap(KEY_ESCAPE); }, false},
        {"a click on yes", false, [this] { ClickAt(320.0f, 365.0f); }, true},
        {"a click on no", true, [this] { ClickAt(500.0f, 365.0f); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pProfile->use_hint = c.before;
        CQuestionHintScreen* window = AskUseHints();
        ASSERT_NE(window, nullptr);
        const CEntityRef held(window);
        EXPECT_EQ(window->GetName(), "USE_HINT");
        EXPECT_FLOAT_EQ(window->m_fLayer, 15.0f);
        EXPECT_EQ(Manager().GetScreenStack().back(), window);
        m_Session.Advance(0.5f);

        c.answer();
        EXPECT_EQ(m_pProfile->use_hint, c.after);
        // The window object outlives its answer: it is closing and already off the stack, yet its
        // fields can still be read here.
        EXPECT_TRUE(window->m_bClosing);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        // The buttons left the stack with the window: the other key answers nothing more.
        m_Session.Tap(c.after ? KEY_ESCAPE : KEY_ENTER);
        EXPECT_EQ(m_pProfile->use_hint, c.after);
        // The deletion comes within this time. It also clears the way for the next case, since
        // AskUseHints gives null while an older question lives.
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// The question's x follows from its width: 11 glyphs of 6 pixels make 66, and half of that, 33,
// left of the window's middle at 410 gives 377.
TEST_F(MessageWindowsTest, UseHintQuestionShowsItsTextAndTheHelpCaptionOnYes)
{
    ASSERT_NE(AskUseHints(), nullptr);
    m_Session.Advance(0.5f);
    const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
    const QLMTest::SDrawnText* question = FindText(texts, "Want hints?");
    ASSERT_NE(question, nullptr);
    EXPECT_FLOAT_EQ(question->y, 180.0f);
    EXPECT_FLOAT_EQ(question->height, 7.5f);
    // Eleven glyphs 6 pixels wide, centred on the window.
    EXPECT_FLOAT_EQ(question->x, 377.0f);
    EXPECT_NE(FindText(texts, "Guide me"), nullptr);
    EXPECT_NE(FindText(texts, "Nope"), nullptr);
    // The yes button carries the HELP text, so the table's YES text must not be drawn at all.
    EXPECT_EQ(FindText(texts, "Yes"), nullptr);
}

TEST_F(MessageWindowsTest, TheNewGameStepAsksOnceTheIslandHasFadedInAndOnlyOnce)
{
    m_pWorld->m_bNewGame = true;
    struct SStep
    {
        float alpha;
        bool newGame;
    };
    // At 0.99 the question still waits; only full alpha asks it and clears the flag. The second
    // step at full alpha finds the flag cleared, so the count stays at one.
    const SStep steps[] = {{0.5f, true}, {0.99f, true}, {1.0f, false}, {1.0f, false}};
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.alpha);
        m_pWorld->SetAlpha(step.alpha);
        m_pWorld->UpdateTutorialHints(0.01f);
        m_Session.Step();
        EXPECT_EQ(m_pWorld->m_bNewGame, step.newGame);
        EXPECT_EQ(LiveWindows<CQuestionHintScreen>().size(), step.newGame ? 0u : 1u);
    }
}

// --- The death notice ------------------------------------------------------------------------------

TEST_F(MessageWindowsTest, DeathWindowSlidesDownAndBackUpThroughItsCrossOrEnter)
{
    struct SCase
    {
        const char* what;
        std::function<void()> close;
    };
    const SCase cases[] = {
        {"Enter", [this] { m_Session.Tap(KEY_ENTER); }},
        {"a click on the cross", [this] { ClickAt(700.0f, 130.0f); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = Open(new CDeadHumanScreen());
        const CEntityRef held(window);
        EXPECT_EQ(Manager().GetScreenStack().back(), window);
        // The notice starts its own height, 130 pixels, above the screen.
        EXPECT_FLOAT_EQ(window->GetWorldY(), -130.0f);
        m_Session.Advance(0.5f);
        // Half a second covers half of the 130 pixels; the tolerance allows for the length of a
        // single step.
        EXPECT_NEAR(window->GetWorldY(), -65.0f, 1.5f);
        // With 1.1 seconds gone the slide is over, so the window must stand at exactly 0 and not
        // run past it.
        m_Session.Advance(0.6f);
        EXPECT_FLOAT_EQ(window->GetWorldX(), 400.0f);
        EXPECT_FLOAT_EQ(window->GetWorldY(), 0.0f);

        // The pale band hangs from the window across the screen.
        bool band = false;
        // The band is an untextured quad, so it is known by its corners and colour: v[0] is the
        // top left, v[2] the bottom right, and the alpha 0x64 leaves it translucent.
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            band = band || (quad.tex == 0 && quad.v[0].x == 0.0f && quad.v[0].y == 0.0f &&
                            quad.v[2].x == 800.0f && quad.v[2].y == 130.0f && quad.v[0].col == 0x64FFFFFFu);
        }
        EXPECT_TRUE(band);

        c.close();
        m_Session.Advance(0.5f);
        // The way back up takes as long as the way down, so the window is halfway again and
        // deleted only after the rest of the slide.
        EXPECT_NEAR(window->GetWorldY(), -65.0f, 3.0f);
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

TEST_F(MessageWindowsTest, DeathWindowSmileysStandByTheTextsFullSizeWidth)
{
    struct SCase
    {
        const char* text;
        float halfWidth; // 8 pixels a glyph at full size
        float textX;     // 5.6 pixels a glyph as drawn, to a whole pixel
    };
    // For the 16 glyphs of the second text, 16 x 8 = 128 puts the smileys 64 pixels from the
    // middle, while the drawn text of 16 x 5.6 = 89.6 starts at 400 - 44.8 = 355.2. With an empty
    // text both smileys meet at 400 and the text's own checks are skipped.
    const SCase cases[] = {{"Gone", 16.0f, 388.8f}, {"Someone has died", 64.0f, 355.2f}, {"", 0.0f, 0.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        UseTexts(c.text);
        auto* window = Open(new CDeadHumanScreen());
        m_Session.Advance(1.1f);

        const std::vector<SQuad> smileys = QuadsOf("SmileIll");
        ASSERT_EQ(smileys.size(), 2u);
        EXPECT_FLOAT_EQ((smileys[0].v[0].x + smileys[0].v[2].x) / 2, 400.0f - c.halfWidth);
        EXPECT_FLOAT_EQ((smileys[1].v[0].x + smileys[1].v[2].x) / 2, 400.0f + c.halfWidth);
        EXPECT_FLOAT_EQ((smileys[0].v[0].y + smileys[0].v[2].y) / 2, 60.0f);
        const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
        if (*c.text)
        {
            const QLMTest::SDrawnText* drawn = FindText(texts, c.text);
            ASSERT_NE(drawn, nullptr);
            EXPECT_FLOAT_EQ(drawn->y, 50.0f);
            EXPECT_FLOAT_EQ(drawn->height, 7.0f);
            EXPECT_NEAR(drawn->x, c.textX, 1.0f);
        }
        // The window is taken down by hand, without its closing slide. The step sweeps it away, so
        // the next case counts only its own two smileys.
        Manager().RemoveScreen(window);
        window->Kill();
        m_Session.Step();
    }
}

TEST_F(MessageWindowsTest, ADeathOpensOneDeathWindowOnlyWhenTheDyingStarts)
{
    CHumanEntity* person = AddPerson(1, "Ada");
    CHumanEntity* other = AddPerson(2, "Bo", {8.0f, 5.0f});
    m_Session.Step();
    person->Die();
    ASSERT_TRUE(person->IsDying());
    // Neither a second death of the same person nor another one's while it dies starts anything.
    person->Die();
    other->Die();
    EXPECT_FALSE(other->IsDying());
    m_Session.Step();
    const std::vector<CDeadHumanScreen*> windows = LiveWindows<CDeadHumanScreen>();
    // Three calls of Die have been made, but only the first started a dying and so opened a
    // window.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FLOAT_EQ(windows.front()->m_fLayer, 35.0f);
    EXPECT_EQ(Manager().GetScreenStack().back(), windows.front());
}

// --- The new couple's message ------------------------------------------------------------------------

TEST_F(MessageWindowsTest, NewPairWindowClosesOnlyThroughOk)
{
    auto* window = new CNewPairHumanScreen();
    const CEntityRef held(window);
    EXPECT_FLOAT_EQ(window->m_fLayer, 39.0f);
    Manager().AddEntity(window);
    m_Session.Advance(0.5f);
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_TRUE(Shows("Zombi_0", "A new pair"));

    // The window compares the button's name exactly: even "ok" in small letters leaves it open.
    for (const char* name : {"YES", "NO", "Done", "ok"})
    {
        SCOPED_TRACE(name);
        window->OnButtonPress(name);
        EXPECT_FALSE(window->m_bClosing);
    }
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(window->m_bClosing);

    ClickAt(410.0f, 370.0f);
    EXPECT_TRUE(window->m_bClosing);
    m_Session.Advance(0.6f);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_FALSE(m_Session.IsOnStack(held));
}

TEST_F(MessageWindowsTest, ClosingTheNewPairWindowQueuesTheEatPanelHintOnlyWhileTheBasketHintWaits)
{
    struct SCase
    {
        const char* what;
        std::vector<std::int32_t> pending;
        bool game;
        std::vector<std::int32_t> after;
    };
    // The eat panel hint is added behind the basket hint only if that one is still in the list and
    // a controller is set; otherwise the list stays as it was.
    const SCase cases[] = {
        {"basket hint waits", {HINT_FAST_BASKET}, true, {HINT_FAST_BASKET, HINT_FAST_EAT_PANEL}},
        {"basket hint done", {HINT_FAST_LEFT_BUTTON}, true, {HINT_FAST_LEFT_BUTTON}},
        {"no running game", {HINT_FAST_BASKET}, false, {HINT_FAST_BASKET}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pWorld->m_PendingHints = c.pending;
        GetGameDataManager().m_pGameController = c.game ? m_pController : nullptr;
        auto* window = new CNewPairHumanScreen();
        const CEntityRef held(window);
        Manager().AddEntity(window);
        m_Session.Advance(0.5f);
        window->OnButtonPress("OK");
        m_Session.Advance(0.6f);
        // The list is compared only once the window is gone, so the hint may be queued at any
        // moment of the closing.
        ASSERT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(m_pWorld->m_PendingHints, c.after);
    }
    // The last case left the global game data without a controller; it is put back before the
    // fixture is torn down.
    GetGameDataManager().m_pGameController = m_pController;
}

TEST_F(MessageWindowsTest, NewPairWindowDeletedWithTheIslandInOneSweepLeavesTheIslandAlone)
{
    // As the game makes an island, its world joins the manager before its screen; the window
    // comes between them, so the sweep deletes the world, then the window, then the screen.
    m_pIsland->Kill();
    m_Session.Step();
    auto* world = new CTerrainEntity();
    // Without updates the world cannot work through its pending hints by itself.
    world->m_bUpdatable = false;
    Manager().AddEntity(world);
    auto* window = new CNewPairHumanScreen();
    const CEntityRef held(window);
    Manager().AddEntity(window);
    auto* island = new CTerrainScreen();
    Manager().AddEntity(island);
    world->SetParent(island);
    island->m_pWorld = world;
    m_pController->m_pTerrainScreen = island;
    // A waiting basket hint is the state in which a closing window queues another one, so here the
    // window has a reason to reach for a world that is already deleted.
    world->m_PendingHints = {HINT_FAST_BASKET};
    m_Session.Step();

    island->Kill();
    window->Kill();
    // Both kills come before this one step, so a single sweep handles them.
    m_Session.Step();
    EXPECT_FALSE(m_Session.Holds(held));
    // The controller must not keep a pointer to the deleted island.
    EXPECT_EQ(m_pController->m_pTerrainScreen, nullptr);
}

} // namespace
