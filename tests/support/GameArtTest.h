#pragma once

#include "framework/app/Engine.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace QLMTest
{

// The engine over a game folder the build wrote, with its own resource script; its settings and
// log go to the temporary folder, so the game folder is only read.
class CGameArtTest : public ::testing::Test
{
protected:
    explicit CGameArtTest(std::string gameFolder) : m_sGameFolder(std::move(gameFolder)) {}

    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_sGameFolder);
        const std::string folder = m_Session.Folder();
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [&folder](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_sIniFile = folder + "app.ini";
                engine.m_sLogFile = folder + "app.log";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        std::filesystem::current_path(m_OldCwd);
    }

    QLMFramework::ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }

    std::string m_sGameFolder;
    CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
};

} // namespace QLMTest
