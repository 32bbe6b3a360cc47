#include "ui/InfoMainHumanScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Tools.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/RenameHumanScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The starting island as a new game opens it, hints off unless a test turns them on.
class HumanWindowPressedByHandOnAPreparedIslandTest : public QLMTest::CIslandGameTest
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
    }

    // As the player opens it: the shaman selected, then the needs panel's "Info".
    void OpenShamansWindow()
    {
        m_pShaman->SetSelected(true);
        ASSERT_TRUE(StepUntil([this] { return m_pScreen->GetHumanInfo() != nullptr; }, 1.0f));
        m_pScreen->OnButtonPress("Info");
        m_pWindow = TopScreen<CInfoMainHumanScreen>();
        ASSERT_NE(m_pWindow, nullptr);
        ASSERT_TRUE(StepUntil([this] { return m_pWindow->GetWorldAlpha() == 1.0f; }, 2.0f));
    }

    // The hint window the world keeps open, or the one that waits for a click; none: HINT_NONE.
    std::int32_t ShownHint()
    {
        if (const CHintGlobalScreen* current = m_pWorld->GetCurrentHint())
            return current->m_nHintId;
        for (CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
        {
            if (auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
                hint && !hint->m_bClosing && !hint->m_bDead)
                return hint->m_nHintId;
        }
        return HINT_NONE;
    }

    // Presses OK: true when the window then leaves the screen stack.
    bool OkCloses()
    {
        m_pWindow->OnButtonPress("Ok");
        m_Session.Step();
        return TopScreen<CInfoMainHumanScreen>() == nullptr;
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

TEST_F(HumanWindowPressedByHandOnAPreparedIslandTest, TheShamansWindowTrainsStepsRoundTheTribeAndRenames)
{
    // The shaman has taken a partner: the window shows the partner's card.
    const auto partner =
        std::find_if(m_pWorld->m_Humans.begin(), m_pWorld->m_Humans.end(),
                     [this](const CHumanEntity* person)
                     { return person->IsMale() != m_pShaman->IsMale() && person->GetAge() >= 16.0f; });
    ASSERT_NE(partner, m_pWorld->m_Humans.end());
    m_pShaman->PairWith(**partner, false);
    CHumanEntity* youth = AddPersonNear(m_pShaman->GetCell() + CVector(3.0f, 3.0f), 12.0f, false);
    ASSERT_NE(youth, nullptr);
    OpenShamansWindow();
    EXPECT_EQ(m_pWindow->GetHumanId(), m_pShaman->GetId());
    EXPECT_NE(m_pWindow->GetFigure(), nullptr);
    EXPECT_EQ(m_pWindow->GetFamilyCards().size(), 1u);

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

    // Next goes round the tribe and comes back to the shaman; the youth of 12 may only learn to
    // gather and to fish.
    m_pProfile->SetExperience(10);
    std::vector<std::int32_t> shown{m_pWindow->GetHumanId()};
    for (std::size_t i = 0; i < m_pWorld->m_Humans.size(); ++i)
    {
        m_pWindow->OnButtonPress("HumanRight");
        m_Session.Step(2);
        shown.push_back(m_pWindow->GetHumanId());
        if (m_pWindow->GetHumanId() != youth->GetId())
            continue;
        for (int profession = 0; profession < CInfoMainHumanScreen::PROFESSION_COUNT; ++profession)
        {
            const CMyButtonEntity* button =
                m_pWindow->GetProfessionButton(static_cast<CInfoMainHumanScreen::EProfession>(profession));
            const bool offered = button && !button->m_bHidden;
            EXPECT_EQ(offered, profession == CInfoMainHumanScreen::PROFESSION_GATHERER ||
                                   profession == CInfoMainHumanScreen::PROFESSION_FISHERMAN)
                << profession;
        }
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

// With hints on the window teaches itself, the name and the skills in turn, and OK waits for the
// lessons still to come; the rename window's lesson brings the hammer back to the island.
TEST_F(HumanWindowPressedByHandOnAPreparedIslandTest, WithHintsOnOkWaitsUntilTheWindowsLessonsHaveBeenShown)
{
    m_pProfile->use_hint = true;
    m_pProfile->SetExperience(10);
    m_pWorld->m_PendingHints = {HINT_FAST_INFO_MAIN_HUMAN_SCREEN, HINT_FAST_RENAME_HUMAN, HINT_FAST_SKILLS,
                                HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK};
    CToolsEntity* hammer = m_pWorld->FindToolsById(TOOLS_MOLOT);
    ASSERT_NE(hammer, nullptr);
    hammer->m_bHidden = true;
    OpenShamansWindow();

    // The window's own lesson waits for a click.
    ASSERT_TRUE(StepUntil([this] { return ShownHint() == HINT_FAST_INFO_MAIN_HUMAN_SCREEN; }, 2.0f));
    EXPECT_FALSE(OkCloses());
    m_Session.Advance(1.0f);
    m_Session.Click(60.0f, 300.0f);

    // The name's lesson; the rename window's lesson on OK brings the hammer.
    ASSERT_TRUE(StepUntil([this] { return ShownHint() == HINT_FAST_RENAME_HUMAN; }, 3.0f));
    EXPECT_FALSE(OkCloses());
    m_pWindow->OnButtonPress("Rename");
    ASSERT_TRUE(StepUntil([this] { return ShownHint() == HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK; }, 3.0f));
    EXPECT_FALSE(hammer->m_bHidden) << "the hammer did not come back";
    Type(std::string(CRenameHumanScreen::kMaxLength, '\b') + "Tomo7");
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    EXPECT_TRUE(StepUntil([this] { return m_pShaman->GetName() == "Tomo7"; }, 2.0f));

    // The skills' lesson, ended by training; only then OK closes.
    ASSERT_TRUE(StepUntil([this] { return ShownHint() == HINT_FAST_SKILLS; }, 3.0f));
    EXPECT_FALSE(OkCloses());
    m_pWindow->OnButtonPress("Lumberer");
    m_Session.Step();
    EXPECT_TRUE(OkCloses());
}

// Without experience nothing can be trained: the skills' lesson cannot show and OK does not wait
// for it.
TEST_F(HumanWindowPressedByHandOnAPreparedIslandTest, WithoutExperienceOkClosesOnceTheNamesLessonIsDone)
{
    m_pProfile->use_hint = true;
    m_pProfile->SetExperience(0);
    m_pWorld->m_PendingHints = {HINT_FAST_RENAME_HUMAN, HINT_FAST_SKILLS};
    OpenShamansWindow();
    ASSERT_TRUE(StepUntil([this] { return ShownHint() == HINT_FAST_RENAME_HUMAN; }, 2.0f));
    EXPECT_FALSE(OkCloses());
    // Renaming to the person's own name changes nothing but ends the lesson.
    const std::string name = m_pShaman->GetName();
    m_pWindow->OnButtonPress("Rename");
    ASSERT_TRUE(StepUntil([this] { return TopScreen<CRenameHumanScreen>() != nullptr; }, 1.0f));
    auto* rename = TopScreen<CRenameHumanScreen>();
    ASSERT_TRUE(StepUntil([rename] { return rename->GetWorldAlpha() == 1.0f; }, 2.0f));
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return TopScreen<CInfoMainHumanScreen>() != nullptr; }, 2.0f));
    EXPECT_EQ(m_pShaman->GetName(), name);
    m_Session.Advance(1.0f);
    EXPECT_TRUE(OkCloses());
}

} // namespace
