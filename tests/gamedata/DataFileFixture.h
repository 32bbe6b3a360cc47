#pragma once

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace QLMTest
{

// A fresh folder for fixture files and a headless core whose log goes into it, so a test can see
// what the readers reported.
class CDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore();
        RestartLog();
    }
    void TearDown() override { m_pCore->Release(); }

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = m_Folder.Path() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Path(const std::string& name) const { return m_Folder.Path() + name; }
    std::string LogPath() const { return m_Folder.Path() + "core" + std::to_string(m_nLog) + ".log"; }
    // What the core logged since the last restart.
    std::string CoreLog() const { return ReadFile(LogPath()); }
    // Later lines go to a fresh, empty log; for one case of a table after another.
    void RestartLog()
    {
        ++m_nLog;
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, LogPath());
    }

    CTempFolder m_Folder;
    int m_nLog = 0;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

} // namespace QLMTest
