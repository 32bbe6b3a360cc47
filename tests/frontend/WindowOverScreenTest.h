#pragma once

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "frontend/TidewellScreen.h"
#include "gamedata/GameDataManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace QLMTest
{

// Stands in for the screen below a window (the island, a menu, the options) and counts how often
// it regained the top of the screen stack.
class CScreenBelow : public QLMFramework::CScreenEntity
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

// The owner of a window under test: every answer it hears, and whether the window was still on
// the screen stack then.
class COwner final : public QLMFramework::CQuestionListener
{
public:
    explicit COwner(const QLMFramework::EntityManager& manager) : m_Manager(manager) {}

    void OnQuestionAnswer(const std::string& question, bool yes) override
    {
        const auto& stack = m_Manager.GetScreenStack();
        const QLMFramework::CEntity* window = m_Window.GetUndeleted();
        m_Answers.push_back(
            {question, yes, window && std::find(stack.begin(), stack.end(), window) != stack.end()});
    }

    const QLMFramework::EntityManager& m_Manager;
    QLMFramework::CEntityRef<const QLMFramework::CEntity> m_Window;
    std::vector<SAnswer> m_Answers;
};

// The game booted on the build's game folder (its art, fonts and texts) with its boot logo taken
// away, and a screen on the stack for the windows under test to open over.
class CWindowOverScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(VELMORIN_GAME_DIR);
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CGameApp>());
        m_Session.Step();
        for (QLMFramework::CEntity* entity : Manager().GetEntities())
        {
            if (dynamic_cast<QLMFramework::CTidewellScreen*>(entity))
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
        QLMFramework::GetGameDataManager().ClearProfiles();
        QLMFramework::g_AppHandlesExit = true;
        std::filesystem::current_path(m_OldCwd);
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
    CScreenBelow* m_pBelow = nullptr;
};

} // namespace QLMTest
