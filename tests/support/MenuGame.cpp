/*
 * Drives the game's menus the way a player would, as the base of tests that need a booted game.
 * Boot moves into the given folder, starts the engine and steps frames until the menu is shown
 * with an active player; TearDown undoes this and restores the working directory. The other steps
 * build on that state: they wait on a condition over the screen on top, then tap keys or click
 * through a player bot. Failures are raised as fatal test assertions, which leave only the
 * function they occur in.
 */
#include "support/MenuGame.h"

#include "campaign/HistoryScreen.h"
#include "framework/app/GameApp.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/PNameScreen.h"
#include "frontend/QuestionContScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/PlayerBot.h"
#include "ui/QuestionHintScreen.h"

#include <cctype>

namespace QLMTest
{

void CMenuGameTest::Boot(const std::string& folder)
{
    m_OldCwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ForgetGame();
    m_Session.SetDt(kDt);
    m_pDigest = DigestAskedByTheEnvironment();
    // The observer is set before the boot, so it is in place from the first frame.
    if (m_pDigest)
        m_Session.SetFrameObserver([this] { m_pDigest->Write(DescribeGameState(m_Session.Engine())); });
    ASSERT_TRUE(m_Session.Boot<QLMFramework::CGameApp>());
    ASSERT_TRUE(SkipBootChain(m_Session));
    // A first start asks for a player once the menu has faded in.
    ASSERT_TRUE(StepUntil(
        [this] { return TopIs<QLMFramework::CPNameScreen>() || (IsMenuShown() && HasActiveProfile()); },
        6.0f));
    if (TopIs<QLMFramework::CPNameScreen>())
    {
        // The name screen stays on top with no active player, for the test to fill in itself.
        if (!m_bTypeFirstPlayer)
            return;
        TypeNewPlayer(kFirstPlayer);
    }
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && HasActiveProfile(); }, 3.0f));
}

void CMenuGameTest::TypeNewPlayer(const std::string& name)
{
    m_Session.Advance(0.6f);
    // The cast is needed because toupper is undefined for negative char values; the key code is
    // upper case while the typed character keeps its case.
    for (const char c : name)
        m_Session.Tap(std::toupper(static_cast<unsigned char>(c)), c);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
}

bool CMenuGameTest::HasActiveProfile()
{
    return QLMFramework::GetGameDataManager().GetActiveProfile() != nullptr;
}

void CMenuGameTest::TearDown()
{
    // The observer dereferences the digest, so it is detached before the digest is destroyed.
    m_Session.SetFrameObserver(nullptr);
    m_pDigest.reset();
    m_Session.Shutdown();
    ForgetGame();
    std::filesystem::current_path(m_OldCwd);
}

bool CMenuGameTest::StepUntil(const std::function<bool()>& done, float seconds)
{
    // The time limit becomes a whole number of frames, rounded down; a negative result means the
    // condition was not met.
    return m_Session.StepUntil(done, static_cast<int>(seconds / kDt)) >= 0;
}

QLMFramework::EntityManager& CMenuGameTest::Manager()
{
    return *m_Session.Engine().m_pEntityManager;
}

QLMFramework::CEntity* CMenuGameTest::Top()
{
    const auto& stack = Manager().GetScreenStack();
    return stack.empty() ? nullptr : stack.back();
}

bool CMenuGameTest::IsMenuShown()
{
    const auto* menu = TopIs<QLMFramework::CMenuScreen>();
    return menu && menu->GetBackground() && menu->GetBackground()->GetWorldAlpha() == 1.0f;
}

QLMFramework::SPlayerProfile& CMenuGameTest::Profile()
{
    // Needs an active player, as the pointer is not checked; HasActiveProfile tells.
    return *QLMFramework::GetGameDataManager().GetActiveProfile();
}

QLMFramework::CTerrainEntity* CMenuGameTest::World()
{
    return QLMFramework::GetGameDataManager().GetTerrain();
}

void CMenuGameTest::ClickButtonOnTop(const std::string& name, float seconds)
{
    CPlayerBot hands(m_Session);
    hands.WaitUntil([&hands, &name] { return hands.FindButtonOnTop(name) != nullptr; }, seconds,
                    "the button " + name);
    // Looked up again because the wait may have run out, in which case this is null and the
    // assertion below reports it.
    QLMFramework::CGUIEntity* button = hands.FindButtonOnTop(name);
    const std::string top = Top() ? Top()->GetName() : "no screen";
    ASSERT_NE(button, nullptr) << "no button \"" << name << "\" a player could click on the screen on top, "
                               << top;
    ASSERT_TRUE(hands.ClickButton(*button)) << "the button \"" << name << "\" on " << top << " is covered";
}

void CMenuGameTest::ClickPlay()
{
    ClickButtonOnTop("Play");
}

void CMenuGameTest::StartNewGame()
{
    // Without this wrapper a failed click would not stop the steps that follow.
    ASSERT_NO_FATAL_FAILURE(ClickPlay());
    ReadTheStory();
    ASSERT_TRUE(StepUntil([this] { return TopIs<QLMFramework::CQuestionHintScreen>() != nullptr; }, 5.0f));
    m_Session.Tap(QLMPlatform::KEY_ESCAPE);
}

void CMenuGameTest::ReadTheStory()
{
    // Esc is the story's Continue; it works only on a fully shown slide.
    ASSERT_TRUE(StepUntil(
        [this]
        {
            // Fetched anew each time, since the story may have left the stack after the last tap.
            auto* story = TopIs<QLMFramework::CHistoryScreen>();
            if (story && story->GetSlide() && story->GetSlide()->GetWorldAlpha() == 1.0f)
                m_Session.Tap(QLMPlatform::KEY_ESCAPE);
            return !TopIs<QLMFramework::CHistoryScreen>();
        },
        10.0f));
}

void CMenuGameTest::ContinueGame()
{
    ASSERT_NO_FATAL_FAILURE(ClickPlay());
    ASSERT_NE(TopIs<QLMFramework::CQuestionContScreen>(), nullptr);
    m_Session.Advance(0.6f);
    ClickButtonOnTop("YES");
}

} // namespace QLMTest
