/*
 * Runs an engine on the headless core inside a scratch folder and puts the process back
 * afterwards. Start makes the folder, saves XDG_DATA_HOME and the game data's user folder, points
 * both at it and then starts the engine. The destructor undoes this in reverse. Both settings are
 * process-wide, so two of these objects alive at once would save and restore each other's values.
 */
#include "islandgen/ToolEngine.h"

#include "gamedata/GameDataManager.h"
#include "platform/HeadlessCore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace QLMIslandGen
{

CToolEngine::~CToolEngine()
{
    m_pEngine.reset();
    // Empty means Start never made a folder, so no setting was changed and there is nothing to
    // restore.
    if (m_sFolder.empty())
        return;
    QLMFramework::GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
    if (m_bHadXdg)
        ::setenv("XDG_DATA_HOME", m_sOldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_sFolder, ignored);
}

bool CToolEngine::Start(std::string& error)
{
    std::error_code failure;
    std::string pattern = (std::filesystem::temp_directory_path(failure) / "islandgen-XXXXXX").string();
    if (failure || !::mkdtemp(pattern.data()))
    {
        error = "cannot make a scratch folder in the temporary folder";
        return false;
    }
    m_sFolder = pattern + "/";

    // The per-user folder too, should anything ask the system for it.
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        // Tells a variable that was unset from one set to an empty string, which are restored
        // differently.
        m_bHadXdg = true;
        m_sOldXdg = old;
    }
    ::setenv("XDG_DATA_HOME", m_sFolder.c_str(), 1);
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    m_sOldUserFolder = data.m_sUserFolder;
    data.m_sUserFolder = m_sFolder;

    m_pEngine = std::make_unique<QLMFramework::CEngine>();
    m_pEngine->m_sSaveFolder = m_sFolder;
    m_pEngine->m_CreateCore = [] { return new QLMPlatform::CHeadlessCore(); };
    m_pEngine->m_OpenAudioDevice = nullptr;
    if (!m_pEngine->Init())
    {
        error = "the engine does not start on the headless core";
        return false;
    }
    return true;
}

} // namespace QLMIslandGen
