#include "frontend/QuestionContScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"

#include "framework/app/GameApp.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/TidewellScreen.h"
#include "frontend/WindowOverScreenTest.h"
#include "gamedata/GameDataManager.h"
#include "kit/FontRegistry.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMTest::COwner;
using QLMTest::SAnswer;

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

namespace fs = std::filesystem;

// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;

enum class EKind
{
    Question,
    Message,
    Continue, // the continue question
};

struct SBox
{
    float x1, y1, x2, y2;
};

SBox BoxOf(const SQuad& quad)
{
    return {std::min(quad.v[0].x, quad.v[2].x), std::min(quad.v[0].y, quad.v[2].y),
            std::max(quad.v[0].x, quad.v[2].x), std::max(quad.v[0].y, quad.v[2].y)};
}

// The game booted on the build's game folder (its art, fonts and texts) with its boot logo taken
// away, and a screen on the stack for the windows to open over.
class QuestionWindowsTest : public QLMTest::CWindowOverScreenTest
{
protected:
    // As the creators open them: the text (a key, or for a message its text; the continue question
    // has its own), the layer, then the entity manager.
    CScreenEntity* Open(EKind kind, const std::string& name, COwner* owner, const std::string& key = "Q_QUIT")
    {
        CScreenEntity* window = nullptr;
        if (kind == EKind::Question)
        {
            auto* question = new CQuestionScreen(name, owner);
            question->SetTextKey(key);
            window = question;
        }
        else if (kind == EKind::Message)
        {
            auto* message = new CWinMiniGameScreen(name, owner);
            message->SetText(Text(key), 0.0f, -60.0f);
            window = message;
        }
        else
        {
            window = new CQuestionContScreen(name, owner);
        }
        window->SetLayer(43.0f);
        Manager().AddEntity(window);
        if (owner)
            owner->m_Window = window;
        return window;
    }
    std::string Text(const std::string& key) { return m_Session.Engine().m_pStringManager->GetText(key); }

    // "Enter" or "Esc" is tapped; anything else is the name of a button of the window on top of the
    // stack, clicked. An empty input clicks where the last click went.
    void Give(const std::string& input)
    {
        if (input == "Enter" || input == "Esc")
        {
            m_Session.Tap(input == "Enter" ? KEY_ENTER : KEY_ESCAPE);
            return;
        }
        if (!input.empty())
        {
            CMyButtonEntity* button = ButtonOnTop(input);
            ASSERT_NE(button, nullptr) << input;
            m_fClickX = button->GetWorldX();
            m_fClickY = button->GetWorldY();
        }
        m_Session.Click(m_fClickX, m_fClickY);
    }
    CMyButtonEntity* ButtonOnTop(const std::string& name)
    {
        const CEntity* top = Manager().GetScreenStack().back();
        for (CMyButtonEntity* button : Held<CMyButtonEntity>())
        {
            const CEntity* window = button;
            while (window->m_pParent)
                window = window->m_pParent;
            if (window == top && button->GetName() == name)
                return button;
        }
        return nullptr;
    }

    template <class T> std::vector<T*> Held()
    {
        std::vector<T*> found;
        for (CEntity* entity : Manager().GetEntities())
        {
            if (auto* typed = dynamic_cast<T*>(entity); typed && !typed->m_bDead)
                found.push_back(typed);
        }
        return found;
    }

    float m_fClickX = 0.0f, m_fClickY = 0.0f;
};

// What the keys and buttons of each window do, and when the owner hears: a question answers while
// it is still on the stack, a message once it has left; the continue question answers only through
// its buttons, and its NO asks once more before the owner hears no.
TEST_F(QuestionWindowsTest, KeysAndButtonsAnswerTheOwnerOnceInTheirOrder)
{
    const struct
    {
        const char* what;
        EKind kind;
        const char* name;
        std::vector<std::string> inputs;
        std::vector<SAnswer> answers;
        bool closes;
    } cases[] = {
        {"Enter on a question", EKind::Question, "ASK", {"Enter"}, {{"ASK", true, true}}, true},
        {"Esc on a question", EKind::Question, "ASK", {"Esc"}, {{"ASK", false, true}}, true},
        {"Enter on a message", EKind::Message, "ASK", {"Enter"}, {{"ASK", true, false}}, true},
        {"Esc on a message", EKind::Message, "ASK", {"Esc"}, {}, false},
        {"Enter on the continue question", EKind::Continue, "CONT", {"Enter"}, {}, false},
        {"Esc on the continue question", EKind::Continue, "CONT", {"Esc"}, {}, true},
        {"YES on the continue question", EKind::Continue, "CONT", {"YES"}, {{"CONT", true, true}}, true},
        {"NO, then NO on the confirmation", EKind::Continue, "CONT", {"NO", "NO"}, {}, false},
        {"NO, NO on the confirmation, then YES",
         EKind::Continue,
         "CONT",
         {"NO", "NO", "YES"},
         {{"CONT", true, true}},
         true},
        {"NO, then YES on the confirmation",
         EKind::Continue,
         "CONT",
         {"NO", "YES"},
         {{"CONT", false, true}},
         true},
        {"NO, then Enter on the confirmation",
         EKind::Continue,
         "CONT",
         {"NO", "Enter"},
         {{"CONT", false, true}},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pBelow->m_nActivations = 0;
        COwner owner(Manager());
        CScreenEntity* window = Open(c.kind, c.name, &owner);
        const CEntityRef heldWindow(window);
        m_Session.Advance(kSettled);
        const std::size_t held = Manager().GetEntities().size();

        for (std::size_t i = 0; i < c.inputs.size(); ++i)
        {
            if (i > 0)
                m_Session.Advance(kSettled);
            Give(c.inputs[i]);
        }

        ASSERT_EQ(owner.m_Answers.size(), c.answers.size());
        for (std::size_t i = 0; i < c.answers.size(); ++i)
        {
            EXPECT_EQ(owner.m_Answers[i].name, c.answers[i].name);
            EXPECT_EQ(owner.m_Answers[i].yes, c.answers[i].yes);
            EXPECT_EQ(owner.m_Answers[i].windowOnStack, c.answers[i].windowOnStack);
        }
        EXPECT_EQ(window->m_bClosing, c.closes);
        EXPECT_EQ(m_Session.IsOnStack(heldWindow), !c.closes);
        if (!c.closes)
        {
            m_Session.Advance(kSettled);
            // Back on top, with nothing left of a confirmation.
            EXPECT_EQ(Manager().GetScreenStack().back(), window);
            EXPECT_EQ(Manager().GetEntities().size(), held);
            EXPECT_EQ(m_pBelow->m_nActivations, 0);
            Manager().RemoveScreen(window);
            window->Close();
            m_Session.Advance(kSettled);
            continue;
        }
        EXPECT_EQ(Manager().GetScreenStack().back(), m_pBelow);
        EXPECT_EQ(m_pBelow->m_nActivations, 1);

        // The same input again while the window fades out tells nobody anything more.
        Give(c.inputs.back() == "Enter" || c.inputs.back() == "Esc" ? c.inputs.back() : "");
        EXPECT_EQ(owner.m_Answers.size(), c.answers.size());
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(heldWindow));
        EXPECT_EQ(owner.m_Answers.size(), c.answers.size());
        // The window goes with its anchor, frame and two more parts (the buttons, or OK and the
        // text), and a confirmation with all of its own.
        EXPECT_EQ(Manager().GetEntities().size(), held - 5);
    }
}

// Esc is the confirmation's NO; the continue question below must not take it as its own Esc and
// close without an answer, leaving the player in the menu with neither game.
TEST_F(QuestionWindowsTest, EscOnTheConfirmationDoesNotAlsoCloseTheContinueQuestion)
{
    COwner owner(Manager());
    CScreenEntity* question = Open(EKind::Continue, "CONT", &owner);
    m_Session.Advance(kSettled);
    Give("NO");
    m_Session.Advance(kSettled);
    auto* confirmation = dynamic_cast<CQuestionScreen*>(Manager().GetScreenStack().back());
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->GetName(), "DELETE_LAST_GAME");
    EXPECT_GT(confirmation->GetWorldLayer(), question->GetWorldLayer());

    Give("Esc");

    EXPECT_TRUE(confirmation->m_bClosing);
    EXPECT_FALSE(question->m_bClosing);
    EXPECT_EQ(Manager().GetScreenStack().back(), question);
    EXPECT_TRUE(owner.m_Answers.empty());
    m_Session.Advance(kSettled);
    Give("Esc");
    EXPECT_TRUE(question->m_bClosing);
    EXPECT_TRUE(owner.m_Answers.empty());
    m_Session.Advance(kSettled);
}

TEST_F(QuestionWindowsTest, AMessageWithoutAnOwnerClosesWithoutTellingAnybody)
{
    CScreenEntity* message = Open(EKind::Message, "SaveFileIsCorrupted", nullptr, "M_SAVE_FILE_IS_CORRUPTED");
    const CEntityRef held(message);
    m_Session.Advance(kSettled);
    ASSERT_EQ(Manager().GetScreenStack().back(), message);

    m_Session.Tap(KEY_ENTER);

    EXPECT_TRUE(message->m_bClosing);
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pBelow);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

TEST_F(QuestionWindowsTest, AWindowOnTopTakesTheKeysAwayUntilItGoes)
{
    for (const EKind kind : {EKind::Question, EKind::Message})
    {
        SCOPED_TRACE(kind == EKind::Question ? "question" : "message");
        COwner owner(Manager());
        CScreenEntity* window = Open(kind, "ASK", &owner);
        m_Session.Advance(kSettled);
        auto* above = new QLMTest::CScreenBelow();
        Manager().AddEntity(above);
        Manager().PushScreen(above);

        m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(owner.m_Answers.empty());
        EXPECT_FALSE(window->m_bClosing);

        Manager().RemoveScreen(above);
        above->Kill();
        m_Session.Tap(KEY_ENTER);
        ASSERT_EQ(owner.m_Answers.size(), 1u);
        EXPECT_TRUE(owner.m_Answers[0].yes);
        m_Session.Advance(kSettled);
    }
}

TEST_F(QuestionWindowsTest, SettingAMessagesTextTwiceLeavesOnlyTheSecondText)
{
    auto* message = new CWinMiniGameScreen("exist_user", nullptr);
    message->SetText("first", 0.0f, -90.0f);
    message->SetText("second", 0.0f, -60.0f);
    Manager().AddEntity(message);
    m_Session.Step(2);

    const std::vector<CBestTextEntity*> texts = Held<CBestTextEntity>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], message->GetText());
    EXPECT_EQ(texts[0]->m_sText, "second");
    EXPECT_FLOAT_EQ(texts[0]->GetWorldY() - message->GetWorldY(), 290.0f - 60.0f);
}

// Every line of the texts the windows show lies on the frame's parchment, clear of its wooden rim,
// and above the buttons.
TEST_F(QuestionWindowsTest, TheTextsStayInsideTheFrameAndAboveTheButtons)
{
    const struct
    {
        EKind kind;
        const char* key;
    } cases[] = {
        {EKind::Question, "Q_QUIT"},
        {EKind::Question, "Q_HUT_DELETE"},
        {EKind::Question, "Q_DELETE_LAST_GAME"},
        {EKind::Continue, "Q_CONTINUE"},
        {EKind::Message, "M_SAVE_FILE_IS_CORRUPTED"},
        {EKind::Message, "M_PROFILES_IS_CORRUPTED"},
    };
    const HTEXTURE glyphs = GetFontRegistry().GetFont("Zombi_0")->GetSprite('a')->GetTexture();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        ASSERT_NE(Text(c.key), "");
        CScreenEntity* window = Open(c.kind, "ASK", nullptr, c.key);
        m_Session.Advance(kSettled);
        // Only the text draws in the font: the captions are taken away.
        float buttonsTop = 600.0f;
        for (CMyButtonEntity* button : Held<CMyButtonEntity>())
        {
            buttonsTop = std::min(buttonsTop, button->GetWorldY() - 30.0f);
            button->Hide();
        }
        const std::vector<CSpriteEntity*> frames = Held<CSpriteEntity>();
        ASSERT_EQ(frames.size(), 1u);
        const HTEXTURE frameTexture = frames[0]->GetSprite()->GetTexture();
        m_Session.Step();

        std::vector<SBox> letters;
        std::vector<SBox> frame;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == glyphs)
                letters.push_back(BoxOf(quad));
            else if (quad.tex == frameTexture)
                frame.push_back(BoxOf(quad));
        }
        ASSERT_EQ(frame.size(), 1u);
        ASSERT_GT(letters.size(), 10u);
        // The rim is 34 of the frame's 512 texels on every side.
        const float rimX = (frame[0].x2 - frame[0].x1) * 34.0f / 512.0f;
        const float rimY = (frame[0].y2 - frame[0].y1) * 34.0f / 512.0f;
        for (const SBox& letter : letters)
        {
            EXPECT_GE(letter.x1, frame[0].x1 + rimX);
            EXPECT_LE(letter.x2, frame[0].x2 - rimX);
            EXPECT_GE(letter.y1, frame[0].y1 + rimY);
            EXPECT_LE(letter.y2, buttonsTop);
        }
        Manager().RemoveScreen(window);
        window->Close();
        m_Session.Advance(kSettled);
    }
}

} // namespace
