#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"

#include "framework/app/GameApp.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/TidewellScreen.h"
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
};

// Stands in for the screen below the windows (the island, a menu).
class CScreenBelow : public CScreenEntity
{
public:
    void OnActivate() override { ++m_nActivations; }

    int m_nActivations = 0;
};

struct SAnswer
{
    std::string name;
    bool yes;
    bool windowOnStack; // whether the window was still on the screen stack when it answered
};

class COwner : public CQuestionListener
{
public:
    explicit COwner(const EntityManager& manager) : m_Manager(manager) {}

    void OnQuestionAnswer(const std::string& question, bool yes) override
    {
        const auto& stack = m_Manager.GetScreenStack();
        m_Answers.push_back({question, yes, std::find(stack.begin(), stack.end(), m_pWindow) != stack.end()});
    }

    const EntityManager& m_Manager;
    const CEntity* m_pWindow = nullptr;
    std::vector<SAnswer> m_Answers;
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
class QuestionWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(VELMORIN_GAME_DIR);
        ASSERT_TRUE(m_Session.Boot<CGameApp>());
        m_Session.Step();
        for (CEntity* entity : Manager().GetEntities())
        {
            if (dynamic_cast<CTidewellScreen*>(entity))
                entity->Kill();
        }
        m_pBelow = new CScreenBelow();
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step(2);
        m_pBelow->m_nActivations = 0;
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        GetGameDataManager().ClearProfiles();
        g_AppHandlesExit = true;
        fs::current_path(m_OldCwd);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // As the creators open them: the text (a key, or for a message its text), the layer, then the
    // entity manager.
    CScreenEntity* Open(EKind kind, const std::string& name, COwner* owner, const std::string& key = "Q_QUIT")
    {
        CScreenEntity* window = nullptr;
        if (kind == EKind::Question)
        {
            auto* question = new CQuestionScreen(name, owner);
            question->SetTextKey(key);
            window = question;
        }
        else
        {
            auto* message = new CWinMiniGameScreen(name, owner);
            message->SetText(Text(key), 0.0f, -60.0f);
            window = message;
        }
        window->SetLayer(43.0f);
        Manager().AddEntity(window);
        if (owner)
            owner->m_pWindow = window;
        return window;
    }
    std::string Text(const std::string& key) { return m_Session.Engine().m_pStringManager->GetText(key); }

    bool IsOnStack(const CEntity* entity)
    {
        const auto& stack = Manager().GetScreenStack();
        return std::find(stack.begin(), stack.end(), entity) != stack.end();
    }
    bool IsHeld(const CEntity* entity)
    {
        const auto& entities = Manager().GetEntities();
        return std::find(entities.begin(), entities.end(), entity) != entities.end();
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

    QLMTest::CHeadlessSession m_Session;
    fs::path m_OldCwd;
    CScreenBelow* m_pBelow = nullptr;
};

TEST_F(QuestionWindowsTest, EnterAndEscAnswerAQuestionBeforeItLeavesTheStackAndOkClosesAMessageAfter)
{
    const struct
    {
        const char* what;
        EKind kind;
        int key;
        bool answered;
        bool yes;
        bool windowOnStack;
    } cases[] = {
        {"Enter on a question", EKind::Question, KEY_ENTER, true, true, true},
        {"Esc on a question", EKind::Question, KEY_ESCAPE, true, false, true},
        {"Enter on a message", EKind::Message, KEY_ENTER, true, true, false},
        {"Esc on a message", EKind::Message, KEY_ESCAPE, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pBelow->m_nActivations = 0;
        COwner owner(Manager());
        CScreenEntity* window = Open(c.kind, "ASK", &owner);
        m_Session.Advance(kSettled);
        const std::size_t held = Manager().GetEntities().size();

        m_Session.Tap(c.key);

        ASSERT_EQ(owner.m_Answers.size(), c.answered ? 1u : 0u);
        EXPECT_EQ(window->m_bClosing, c.answered);
        EXPECT_EQ(IsOnStack(window), !c.answered);
        if (!c.answered)
        {
            Manager().RemoveScreen(window);
            window->Close();
            m_Session.Advance(kSettled);
            continue;
        }
        EXPECT_EQ(owner.m_Answers[0].name, "ASK");
        EXPECT_EQ(owner.m_Answers[0].yes, c.yes);
        EXPECT_EQ(owner.m_Answers[0].windowOnStack, c.windowOnStack);
        EXPECT_EQ(m_pBelow->m_nActivations, 1);

        // The same key again while the window fades out tells nobody anything more.
        m_Session.Tap(c.key);
        EXPECT_EQ(owner.m_Answers.size(), 1u);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(IsHeld(window));
        EXPECT_EQ(owner.m_Answers.size(), 1u);
        // The window goes with its anchor, frame and two more parts (the buttons, or OK and the text).
        EXPECT_EQ(Manager().GetEntities().size(), held - 5);
    }
}

TEST_F(QuestionWindowsTest, AMessageWithoutAnOwnerClosesWithoutTellingAnybody)
{
    CScreenEntity* message = Open(EKind::Message, "SaveFileIsCorrupted", nullptr, "M_SAVE_FILE_IS_CORRUPTED");
    m_Session.Advance(kSettled);
    ASSERT_EQ(Manager().GetScreenStack().back(), message);

    m_Session.Tap(KEY_ENTER);

    EXPECT_TRUE(message->m_bClosing);
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pBelow);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(IsHeld(message));
}

TEST_F(QuestionWindowsTest, AWindowOnTopTakesTheKeysAwayUntilItGoes)
{
    for (const EKind kind : {EKind::Question, EKind::Message})
    {
        SCOPED_TRACE(kind == EKind::Question ? "question" : "message");
        COwner owner(Manager());
        CScreenEntity* window = Open(kind, "ASK", &owner);
        m_Session.Advance(kSettled);
        auto* above = new CScreenBelow();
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
