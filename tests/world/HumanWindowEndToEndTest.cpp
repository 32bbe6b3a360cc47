#include "ui/InfoMainHumanScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "ui/InfoHumanScreen.h"
#include "ui/RenameHumanScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr unsigned kSeed = 32;

// The starting island as a new game opens it, hints off, with the shaman's full window open the
// way the player opens it: the shaman selected, then the needs panel's "Info".
class HumanWindowEndToEndTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pProfile->use_hint = false;
        StartNewGameWithEveryTool(kSeed);
        ASSERT_TRUE(StepUntil([this] { return m_pScreen->GetWorldAlpha() == 1.0f; }, 3.0f));
        m_pShaman = m_pWorld->FindShaman();
        ASSERT_NE(m_pShaman, nullptr);
        m_pShaman->SetSelected(true);
        ASSERT_TRUE(StepUntil([this] { return m_pScreen->GetHumanInfo() != nullptr; }, 1.0f));
        m_pScreen->OnButtonPress("Info");
        m_pWindow = TopScreen<CInfoMainHumanScreen>();
        ASSERT_NE(m_pWindow, nullptr);
        ASSERT_TRUE(StepUntil([this] { return m_pWindow->GetWorldAlpha() == 1.0f; }, 2.0f));
    }

    template <class T> T* TopScreen()
    {
        const auto& stack = m_Session.Engine().m_pEntityManager->GetScreenStack();
        return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
    }

    // Letters and digits as the keyboard gives them; '\b' is backspace.
    void Type(const std::string& text)
    {
        for (const char c : text)
        {
            if (c == '\b')
                m_Session.Tap(QLMPlatform::KEY_BACKSPACE, '\b');
            else
                m_Session.Tap(QLMPlatform::KEY_A, static_cast<unsigned char>(c));
            m_Session.Step();
        }
    }

    CHumanEntity* m_pShaman = nullptr;
    CInfoMainHumanScreen* m_pWindow = nullptr;
};

TEST_F(HumanWindowEndToEndTest, TheShamansWindowTrainsStepsRoundTheTribeAndRenames)
{
    EXPECT_EQ(m_pWindow->GetHumanId(), m_pShaman->GetId());
    EXPECT_NE(m_pWindow->GetFigure(), nullptr);

    // 25 points of experience buy 0.1, 0.1 and 0.05 of the woodcutter's skill; then the buttons go.
    m_pProfile->SetExperience(25);
    m_Session.Step(2);
    const float before = m_pShaman->GetLumberer();
    const float gains[] = {0.1f, 0.1f, 0.05f};
    float expected = before;
    for (const float gain : gains)
    {
        m_pWindow->OnButtonPress("Lumberer");
        expected += gain;
        EXPECT_NEAR(m_pShaman->GetLumberer(), expected, 1e-4f);
    }
    EXPECT_EQ(m_pProfile->GetExperience(), 0);
    m_Session.Step(2);
    const CMyButtonEntity* lumberer =
        m_pWindow->GetProfessionButton(CInfoMainHumanScreen::PROFESSION_LUMBERER);
    EXPECT_TRUE(!lumberer || lumberer->m_bHidden);

    // Next goes round the tribe and comes back to the shaman.
    std::vector<std::int32_t> shown{m_pWindow->GetHumanId()};
    for (std::size_t i = 0; i < m_pWorld->m_Humans.size(); ++i)
    {
        m_pWindow->OnButtonPress("HumanRight");
        shown.push_back(m_pWindow->GetHumanId());
    }
    EXPECT_EQ(shown.back(), m_pShaman->GetId());
    EXPECT_EQ(std::set<std::int32_t>(shown.begin(), shown.end()).size(), m_pWorld->m_Humans.size());

    // Another person's name in other letters is refused; a new one is taken.
    CHumanEntity* other =
        m_pWorld->m_Humans.front() == m_pShaman ? m_pWorld->m_Humans.back() : m_pWorld->m_Humans.front();
    std::string taken = other->GetName();
    for (char& c : taken)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_pWindow->OnButtonPress("Rename");
    auto* rename = TopScreen<CRenameHumanScreen>();
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(StepUntil([rename] { return rename->GetWorldAlpha() == 1.0f; }, 2.0f));
    Type(std::string(CRenameHumanScreen::kMaxLength, '\b') + taken);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    m_Session.Step(5);
    EXPECT_NE(m_pShaman->GetName(), taken) << "took another person's name";

    // The message says why; Enter puts it away and the window is back with the name to edit.
    auto* message = TopScreen<CWinMiniGameScreen>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetName(), "exist_user");
    ASSERT_TRUE(StepUntil([message] { return message->GetWorldAlpha() == 1.0f; }, 2.0f));
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return TopScreen<CRenameHumanScreen>() != nullptr; }, 3.0f));
    const std::string previous = m_pShaman->GetName();
    Type(std::string(CRenameHumanScreen::kMaxLength, '\b') + "Tomo7");
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return TopScreen<CInfoMainHumanScreen>() != nullptr; }, 2.0f));
    EXPECT_EQ(m_pShaman->GetName(), "Tomo7");
    EXPECT_NE(previous, "Tomo7");
    const std::string save = m_Session.Folder() + "renamed.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));
    EXPECT_NE(QLMTest::ReadFile(save).find("Name=\"Tomo7\""), std::string::npos);

    // OK selects the person shown and centres the view on it.
    m_pWorld->SetScrollOffset(CVector(0.0f, 0.0f));
    m_pWindow->OnButtonPress("Ok");
    m_Session.Step(2);
    EXPECT_TRUE(m_pShaman->IsSelected());
    const CVector cell = m_pShaman->GetCell();
    EXPECT_NEAR(m_pWorld->m_fX + cell.x * 20.0f, 400.0f, 20.0f);
    EXPECT_NEAR(m_pWorld->m_fY + cell.y * 20.0f, 300.0f, 20.0f);
}

} // namespace
