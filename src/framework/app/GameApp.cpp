#include "framework/app/GameApp.h"

#include "campaign/TaskKinds.h"
#include "campaign/TaskManager.h"
#include "editor/MapEditorScreen.h"
#include "framework/app/StartupSounds.h"
#include "framework/log/CrashReporter.h"
#include "framework/log/GameLog.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/SaveFolder.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/TidewellScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/AtomicFileWriter.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/StaleTemporaries.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "minigames/MiniGames.h"
#include "platform/FilePath.h"
#include "world/TerrainScreen.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr float kVolume = 0.999f;
// Over the island's windows and the in-game menu, as the island's own save messages.
constexpr float kCloseMessageLayer = 43.0f;
const char* const kGameNotSaved = "GameNotSaved";

struct SFontRow
{
    const char* pName;
    const char* pFile;
    float fTracking;
    float fSpacing;
};

constexpr SFontRow kFonts[] = {
    {"Zombi_0", "data\\Font\\zombi_0.fnt", -8.0f, -0.7f},
    {"Zombi_1", "data\\Font\\zombi_1.fnt", -17.0f, -0.5f},
    {"Small", "data\\Font\\small.fnt", -8.0f, -0.7f},
    {"History", "data\\Font\\history.fnt", -9.0f, -0.5f},
};

struct SMusicRow
{
    const char* pName;
    const char* pFile;
};

constexpr SMusicRow kMusic[] = {
    {"Music1", "data\\Music\\music_1.ogg"},
    {"Music2", "data\\Music\\music_2.ogg"},
    {"Music3", "data\\Music\\music_3.ogg"},
};

struct SLevelListRow
{
    const char* pFile;
    std::int32_t nMiniGame;
};

constexpr SLevelListRow kLevelLists[] = {
    {"data\\Location\\replace.xml", 61},
    {"data\\Location\\puzzle.xml", 62},
    {"data\\Location\\sprout.xml", 640},
    {"data\\Location\\brick.xml", 690},
};

// A missing list or sound would otherwise only show much later as an empty island or a silent
// click, so each one is an error row in the player's log; the start goes on without it.
void ReportMissing(QLMPlatform::CCore* core, const std::string& what)
{
    const std::string text = what + " is NOT loaded.";
    core->System_Log("ERORR: %s", text.c_str());
    GetGameLog().LogError(text);
}

void ReportLoaded(QLMPlatform::CCore* core, const std::string& what)
{
    core->System_Log("----HINT: %s", what.c_str());
    GetGameLog().LogInfo(what);
}

} // namespace

CGameApp::CGameApp(EFirstScreen firstScreen) : m_FirstScreen(firstScreen)
{
    m_sTitle = firstScreen == EFirstScreen::MapEditor ? "Velmorin map editor" : "Velmorin";
    // The game may run beside the editor and starts its logs afresh: each keeps its own.
    if (firstScreen == EFirstScreen::MapEditor)
        m_sLogFile = "editor.log";
    m_sVersion = "";
    m_sResourceScript = "data\\Resource\\main.res";
    m_nIcon = 101;
    m_sSaveFolder = BuildSaveFolder("QLM Brundt\\Tuskvale\\");
    GetGameDataManager().m_sUserFolder = m_sSaveFolder;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_fTimeScale = 1.55f;
    InstallCrashReporter(m_sSaveFolder, m_sTitle + " " + m_sVersion, m_sLogFile, GetHtmlLogFile());
}

// The registry's fonts hold core references, so they go while the engine still has its core.
CGameApp::~CGameApp()
{
    GetFontRegistry().Clear();
    GetMiniGameRegistry().Clear();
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
    GameDataManager& data = GetGameDataManager();
    data.m_sUnwritableUserFolder.clear();
    const std::string folder = MakeShellFolderPath(relative);
    if (CanWriteToFolder(folder))
        return folder;
    const char* const caption = "Storage path error";
    // The game's own window tells this, once the menu shows.
    if (!folder.empty() && CanWriteToFolder(""))
    {
        data.m_sUnwritableUserFolder = folder;
        return {};
    }
    // Profiles and games made now would be written nowhere and be gone at the next start.
    std::error_code failed;
    const std::filesystem::path current = std::filesystem::current_path(failed);
    std::string working = "the working folder";
    if (!failed)
        working.append(" ").append(current.string());
    const std::string where = folder.empty() ? working + " cannot be written"
                                             : "neither " + folder + " nor " + working + " can be written";
    QLMPlatform::ShowMessageBox(
        "Unable to find suitable folder to save data: " + where + ". Progress cannot be saved.", caption);
    return {};
}

bool CGameApp::Init()
{
    if (!CEngine::Init())
        return false;
    // A save killed part way leaves its temporary file for good unless it goes here, before the
    // profile file is read. The editor leaves them: one may be the game's save under way.
    if (m_FirstScreen != EFirstScreen::MapEditor)
        RemoveStaleTemporaries(GetGameDataManager());
    m_pCore->System_GetDesktopSize(&m_nDesktopWidth, &m_nDesktopHeight);
    WarnWindowedMode();
    LoadDataLists();
    const int fonts = LoadFonts();
    const int music = LoadMusic();
    const int sounds = LoadSounds();
    ReportLoaded(m_pCore, "Fonts: " + std::to_string(fonts) + ", music tracks: " + std::to_string(music) +
                              ", sounds: " + std::to_string(sounds) + ".");
    // The editor pushes itself on the screen stack; the boot screens are only added: they are
    // not modal.
    if (m_FirstScreen == EFirstScreen::MapEditor)
        OpenMapEditor(*m_pEntityManager);
    else
        m_pEntityManager->AddEntity(new CTidewellScreen(""));
    m_pCore->Ini_SetInt("DEBUG", "DebugInfo", 0);
    return true;
}

// Later steps and screens rely on the earlier lists, so the order is fixed.
void CGameApp::LoadDataLists()
{
    const std::string taskList = "data\\Task\\locations_task.xml";
    RegisterTaskKinds(GetTaskManager());
    RegisterMiniGames(GetMiniGameRegistry());
    // The list outlives the application: each start in one process would add it once more.
    GetTaskManager().ClearLocations();
    if (!GetTaskManager().LoadLocations(taskList))
        ReportMissing(m_pCore, "Task list " + taskList);

    GameDataManager& data = GetGameDataManager();
    const std::string names = "data\\Text\\name.xml";
    if (!data.LoadHumanNames(names))
        ReportMissing(m_pCore, "Name list " + names);
    for (const char* file : {"data\\Map\\map_hut.xml", "data\\Map\\map_tree.xml", "data\\Map\\map_totem.xml"})
    {
        if (!data.LoadObjectPrototypes(file))
            ReportMissing(m_pCore, std::string("Object descriptions ") + file);
    }
    // Random looks pick by the lists' lengths, which each start in one process would double.
    for (std::vector<SDress>* looks :
         {&data.m_ManDresses, &data.m_ManHairs, &data.m_WomanDresses, &data.m_WomanHairs})
        looks->clear();
    data.m_ManBodyColors.clear();
    data.m_WomanBodyColors.clear();
    for (const auto& [isMan, file] :
         {std::pair{true, "data\\Dress\\dress_man.xml"}, std::pair{false, "data\\Dress\\dress_woman.xml"}})
    {
        if (!data.LoadDressCodes(isMan, file))
            ReportMissing(m_pCore, std::string("Dress list ") + file);
    }
    // The editor writes no player's file, so it brings none over either.
    if (m_FirstScreen != EFirstScreen::MapEditor)
        BringOverPlayersFiles();
    LoadProfiles();
    TakeWindowModeFromProfile();
    for (const SLevelListRow& row : kLevelLists)
    {
        if (!data.LoadLevelList(row.pFile, row.nMiniGame))
            ReportMissing(m_pCore, std::string("Level list ") + row.pFile);
    }
}

// The per-user folder and the working directory each keep the players' files while the other
// cannot be written, so each file is taken from the one of them that wrote it last. A copy keeps
// the time of its original: only a later save makes it newer.
void CGameApp::BringOverPlayersFiles()
{
    namespace fs = std::filesystem;
    GameDataManager& data = GetGameDataManager();
    const bool unwritable = !data.m_sUnwritableUserFolder.empty();
    // The working directory kept the progress while the per-user folder could not be written.
    const std::string from = unwritable ? data.m_sUnwritableUserFolder : std::string();
    const std::string& to = data.m_sUserFolder;
    if (from == to)
        return;
    std::vector<std::string> names = {data.m_sProfileFileName, SPlayerProfile::kReserveSaveFile};
    for (int slot = 1; slot <= SPlayerProfile::kSaveSlotCount; ++slot)
        names.push_back(SPlayerProfile::SlotSaveFileName(slot));
    int copied = 0;
    for (const std::string& name : names)
    {
        std::error_code failed, none;
        if (!fs::is_regular_file(from + name, failed))
            continue;
        const fs::file_time_type written = fs::last_write_time(from + name, failed);
        if (failed || (fs::exists(to + name, none) && fs::last_write_time(to + name, none) >= written))
            continue;
        std::vector<char> bytes;
        std::string problem;
        if (!QLMPlatform::ReadRegularFile(from + name, bytes, &problem))
            ReportMissing(m_pCore, "Player's file " + from + name + " (" + problem + ")");
        else if (!CAtomicFileWriter().Write(to + name, std::string(bytes.begin(), bytes.end())))
            ReportMissing(m_pCore, "Player's file " + from + name + " (can't be written to " + to + ")");
        else
        {
            fs::last_write_time(to + name, written, failed);
            ++copied;
        }
    }
    if (copied == 0)
        return;
    if (unwritable)
        ReportLoaded(m_pCore, "Player's files from " + from +
                                  ", which cannot be written: " + std::to_string(copied) + ".");
    else
    {
        ReportLoaded(m_pCore, "Player's files kept in the working directory while " + to +
                                  " could not be written, brought back: " + std::to_string(copied) + ".");
        CMenuScreen::s_sProgressBroughtBackTo = to;
    }
}

// No profile file is simply the first start. A file that was there but could not be used whole is
// told in the main menu, also when not a single profile could be read from it: otherwise a
// truncated file would lose every player's progress without a word. The players it held that
// could be read stay, one of them active; the file is kept beside as damaged at the next save.
void CGameApp::LoadProfiles()
{
    GameDataManager& data = GetGameDataManager();
    data.m_bProfilesCorrupted = false;
    if (data.LoadUsers() || !data.IsProfileFileDamaged())
        return;
    data.m_bProfilesCorrupted = true;
    ReportMissing(m_pCore, "Profile file " + data.GetProfileFilePath());
    if (!data.GetActiveProfile() && data.HasProfiles())
        data.m_Profiles.front()->SetActive(true);
}

// An ini emptied or damaged keeps no window mode, and the engine opened full screen: the player's
// own setting holds, before the frame hook would write full screen into the ini and the profile.
void CGameApp::TakeWindowModeFromProfile()
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (!profile || !m_pCore->Ini_GetString("SYSTEM", "Windowed", "").empty())
        return;
    const bool windowed = profile->m_Options.m_nWindowed != 0;
    m_pCore->System_SetState(QLMPlatform::CORE_WINDOWED, windowed);
    m_pCore->Ini_SetInt("SYSTEM", "Windowed", windowed ? 1 : 0);
}

// A font file that cannot be read still registers a font, an empty one: only its glyphs tell.
int CGameApp::LoadFonts()
{
    int loaded = 0;
    CFontRegistry& registry = GetFontRegistry();
    for (const SFontRow& row : kFonts)
    {
        registry.AddFont(row.pName, row.pFile);
        CFont* font = registry.GetFont(row.pName);
        font->SetTracking(row.fTracking);
        font->SetSpacing(row.fSpacing);
        if (font->GetHeight() > 0.0f)
            ++loaded;
        else
            ReportMissing(m_pCore, std::string("Font ") + row.pName + " from " + row.pFile);
    }
    return loaded;
}

int CGameApp::LoadMusic()
{
    int loaded = 0;
    for (const SMusicRow& row : kMusic)
    {
        if (m_pAudioManager->LoadMusic(row.pName, row.pFile, kVolume))
            ++loaded;
        else
            ReportMissing(m_pCore, std::string("Music ") + row.pName + " from " + row.pFile);
    }
    return loaded;
}

int CGameApp::LoadSounds()
{
    int loaded = 0;
    for (const SStartupSound& sound : GetStartupSounds())
    {
        if (LoadSound(sound.sName, sound.sBasePath))
            ++loaded;
        else
            ReportMissing(m_pCore, "Sound " + sound.sName + " from " + sound.sBasePath + " (.ogg, .wav)");
    }
    return loaded;
}

bool CGameApp::LoadSound(const std::string& name, const std::string& basePath)
{
    if (m_pAudioManager->LoadSound(name, basePath + ".ogg", kVolume))
        return true;
    return m_pAudioManager->LoadSound(name, basePath + ".wav", kVolume);
}

bool CGameApp::OnFrame(float)
{
    const bool iniWindowed = m_pCore->Ini_GetInt("SYSTEM", "Windowed", 1) != 0;
    const bool liveWindowed = m_pCore->System_GetState(QLMPlatform::CORE_WINDOWED);
    if (iniWindowed == liveWindowed)
        return false;
    // The window mode changed outside the options (a key of the window manager): the player's
    // options follow the window.
    m_pCore->Ini_SetInt("SYSTEM", "Windowed", liveWindowed ? 1 : 0);
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->m_Options.LoadFromIni();
    return false;
}

bool CGameApp::OnRender()
{
    return false;
}

bool CGameApp::OnFocusLost()
{
    // Only a running island opens its menu; a paused one already shows a window to wait on.
    CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
    if (!island || island->IsWorldPaused())
        return false;
    island->OnButtonPress("Menu");
    // The menu needs frames to fade in; once it is fully shown it lets the core suspend again.
    m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, true);
    return false;
}

bool CGameApp::OnFocusGain()
{
    m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, false);
    return false;
}

bool CGameApp::OnExit()
{
    // Closed while the save failure is told: the player has heard of it.
    if (m_bToldCloseSaveFailure || !m_pEntityManager)
    {
        Quit();
        return false;
    }
    // The window's close saves as the in-game menu's Exit does and tells the same way when that
    // fails, also when an earlier failure was told: the program quits once the message is closed,
    // trying the save once more. A save that gets through is the way out's: it is not written again.
    KeepWindowMode();
    GameDataManager& data = GetGameDataManager();
    if (CPlayScreen* controller = data.m_pGameController)
    {
        data.NoteGameSave(true, "");
        if (controller->m_pTerrainScreen)
            controller->SaveGame();
        else
            data.NoteGameSave(data.SaveUsers(), data.GetProfileFilePath());
    }
    const std::string failed = data.TakeUntoldSaveFailure();
    if (failed.empty())
    {
        Quit(true);
        return false;
    }
    m_bToldCloseSaveFailure = true;
    const std::string text = m_pStringManager ? m_pStringManager->GetText("M_GAME_NOT_SAVED") : "";
    OpenPathMessage(*m_pEntityManager, kGameNotSaved, this, text + "\n" + BreakPathForMessage(failed),
                    kCloseMessageLayer);
    return false;
}

void CGameApp::OnQuestionAnswer(const std::string& question, bool yes)
{
    if ((question == "Q_EXIT" && yes) || (question == kGameNotSaved && m_bToldCloseSaveFailure))
        Quit();
}

// A running game is saved on the way out, and the profile file is written even when no island is
// open (in a mini-game), so that what was won there is not lost.
void CGameApp::Quit(bool gameJustSaved)
{
    m_bQuit = true;
    KeepWindowMode();
    GameDataManager& data = GetGameDataManager();
    if (CPlayScreen* controller = data.m_pGameController; controller && !gameJustSaved)
    {
        controller->SaveAndCloseTerrainScreen();
        data.SaveUsers();
    }
}

void CGameApp::KeepWindowMode()
{
    m_pCore->Ini_SetInt("SYSTEM", "Windowed", m_pCore->System_GetState(QLMPlatform::CORE_WINDOWED) ? 1 : 0);
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->m_Options.LoadFromIni();
}

bool CGameApp::WarnWindowedMode()
{
    if (m_pCore->System_GetState(QLMPlatform::CORE_WINDOWED) && m_fWidth >= m_nDesktopWidth &&
        m_fHeight >= m_nDesktopHeight)
        QLMPlatform::ShowMessageBox("This resolution does not support windowed mode.", "Windowed mode");
    return true;
}

} // namespace QLMFramework
