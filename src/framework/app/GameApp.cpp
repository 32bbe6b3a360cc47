#include "framework/app/GameApp.h"

#include "framework/log/CrashReporter.h"
#include "framework/util/SaveFolder.h"
#include "kit/FontRegistry.h"
#include "platform/FilePath.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace QLMFramework
{

CGameApp::CGameApp()
{
    m_sTitle = "Velmorin";
    m_sVersion = "";
    m_sResourceScript = "data\\Resource\\main.res";
    m_nIcon = 101;
    m_sSaveFolder = BuildSaveFolder("QLM Brundt\\Tuskvale\\");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_fTimeScale = 1.55f;
    InstallCrashReporter(m_sSaveFolder, m_sTitle + " " + m_sVersion);
}

// The registry's fonts hold core references, so they go while the engine still has its core.
CGameApp::~CGameApp()
{
    GetFontRegistry().Clear();
}

std::string CGameApp::MakeShellFolderPath(const std::string& relative)
{
    std::string base = QLMPlatform::GetUserDataFolder();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (base.empty())
        return {};
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    std::string result = base + "/";
    std::string rest = relative;
    if (rest.empty() || rest.back() != '\\')
        rest += '\\';
    // Only backslashes separate levels; each level is made before the next.
    for (std::size_t cut; (cut = rest.find('\\')) != std::string::npos; rest.erase(0, cut + 1))
    {
        result += rest.substr(0, cut) + "/";
        ::mkdir(result.c_str(), 0755);
    }
    return result;
}

std::string CGameApp::BuildSaveFolder(const std::string& relative)
{
    const std::string folder = MakeShellFolderPath(relative);
    if (CanWriteToFolder(folder))
        return folder;
    QLMPlatform::ShowMessageBox("Unable to find suitable folder to save data", "Storage path error");
    return {};
}

bool CGameApp::Init()
{
    if (!CEngine::Init())
        return false;
    m_pCore->System_GetDesktopSize(&m_nDesktopWidth, &m_nDesktopHeight);
    WarnWindowedMode();
    m_pCore->Ini_SetInt("DEBUG", "DebugInfo", 0);
    return true;
}

bool CGameApp::OnFrame(float)
{
    const bool iniWindowed = m_pCore->Ini_GetInt("SYSTEM", "Windowed", 1) != 0;
    const bool liveWindowed = m_pCore->System_GetState(QLMPlatform::CORE_WINDOWED);
    if (iniWindowed != liveWindowed)
        m_pCore->Ini_SetInt("SYSTEM", "Windowed", liveWindowed ? 1 : 0);
    return false;
}

bool CGameApp::OnRender()
{
    return false;
}

bool CGameApp::OnFocusLost()
{
    return false;
}

bool CGameApp::OnFocusGain()
{
    m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, false);
    return false;
}

bool CGameApp::OnExit()
{
    Quit();
    return false;
}

void CGameApp::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question == "Q_EXIT" && yes)
        Quit();
}

void CGameApp::Quit()
{
    m_bQuit = true;
    m_pCore->Ini_SetInt("SYSTEM", "Windowed", m_pCore->System_GetState(QLMPlatform::CORE_WINDOWED) ? 1 : 0);
}

bool CGameApp::WarnWindowedMode()
{
    if (m_pCore->System_GetState(QLMPlatform::CORE_WINDOWED) && m_fWidth >= m_nDesktopWidth &&
        m_fHeight >= m_nDesktopHeight)
        QLMPlatform::ShowMessageBox("This resolution does not support windowed mode.", "Windowed mode");
    return true;
}

} // namespace QLMFramework
