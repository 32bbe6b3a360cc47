/*
 * Brings the core and the managers up in order, drives each frame and takes everything down again.
 * Init hands the core the free functions at the end, which reach the engine through the pointer
 * its constructor stores. Each pass of the loop goes through DoFrame, which updates the managers,
 * and DoRender, which draws the entities, both followed by the application's hook. When Init stops
 * early, the members not yet made stay null and the destructor copes with that.
 */
#include "framework/app/Engine.h"

#include "framework/app/Settings.h"
#include "framework/log/GameLog.h"
#include "framework/scene/CountBase.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "framework/util/StringManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <filesystem>
#include <system_error>

namespace QLMFramework
{

bool g_AppHandlesExit = true;

namespace
{

// Not owned. The newest engine constructed holds it.
CEngine* g_pEngine = nullptr;

// Serves twice: as the path when the ini names none for the language, and as the fallback when the
// named table does not load.
const char* const kDefaultStringTable = "data\\Text\\English.txt";

enum class ELogLevel
{
    Info,
    Warning,
    Error
};

// One line per start-up and shutdown step in the core's log, and one row in the HTML log (whose
// text differs for a few steps).
void Log(QLMPlatform::CCore* core, ELogLevel level, const std::string& text, const std::string& htmlText)
{
    // The game's own reports write the same HINT and ERORR prefixes to the core's log, so a change
    // here would make the two differ.
    const char* prefix = "----HINT: ";
    if (level == ELogLevel::Warning)
        prefix = "-WARNING: ";
    else if (level == ELogLevel::Error)
        prefix = "ERORR: ";
    // The text goes in as an argument, not as the format, so a percent sign in a path is printed
    // as it is. Without a core only the HTML log gets the row.
    if (core)
        core->System_Log("%s%s", prefix, text.c_str());
    CGameLog& log = GetGameLog();
    if (level == ELogLevel::Info)
        log.LogInfo(htmlText);
    else if (level == ELogLevel::Warning)
        log.LogWarning(htmlText);
    else
        log.LogError(htmlText);
}

void Log(QLMPlatform::CCore* core, ELogLevel level, const std::string& text)
{
    Log(core, level, text, text);
}

} // namespace

CEngine* GetEngine()
{
    return g_pEngine;
}

std::string CEngine::GetHtmlLogFile() const
{
    const std::string ending = ".log";
    // The size is tested before the subtraction, which would wrap for a name shorter than the
    // ending. "editor.log" passes, keeps its first 6 characters and becomes "editor.html";
    // "editor.txt" gives "Log.html".
    if (m_sLogFile == "app.log" || m_sLogFile.size() < ending.size() ||
        m_sLogFile.compare(m_sLogFile.size() - ending.size(), ending.size(), ending) != 0)
        return "Log.html";
    return m_sLogFile.substr(0, m_sLogFile.size() - ending.size()) + ".html";
}

CEngine::CEngine()
{
    // Set in the base constructor, so GetEngine already works while a derived constructor runs.
    g_pEngine = this;
}

CEngine::~CEngine()
{
    // Deleting a null pointer does nothing, so this order also serves an engine whose Init failed.
    // The core goes last because the steps before it still log through it.
    delete m_pStringManager;
    m_pStringManager = nullptr;
    Log(m_pCore, ELogLevel::Info, "StringManager is destroyed.");

    delete m_pEntityManager;
    m_pEntityManager = nullptr;
    // Counted after the manager is gone, so a number above zero tells of objects that outlived it.
    const std::string live = std::to_string(CCountBase::GetCount());
    Log(m_pCore, ELogLevel::Info, "EntityManager is destroyed (" + live + ").",
        "EntityManager is destroyed: " + live);

    delete m_pAudioManager;
    m_pAudioManager = nullptr;
    const std::string tracks = std::to_string(CTrack::GetLiveCount());
    Log(m_pCore, ELogLevel::Info, "AudioManager is destroyed (" + tracks + ").",
        "AudioManager is destroyed: " + tracks);

    if (m_pResourceManager)
    {
        m_pResourceManager->Purge(0);
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        Log(m_pCore, ELogLevel::Info, "ResourceManager is destroyed.");
    }

    if (m_pCore)
    {
        // The core is shut down but not yet released, so the next row can still be passed to it.
        m_pCore->System_Shutdown();
        Log(m_pCore, ELogLevel::Info, "HGE is destroyed.");
        m_pCore->Release();
        m_pCore = nullptr;
    }
    // A later engine may have taken the pointer over; then it is left alone.
    if (g_pEngine == this)
        g_pEngine = nullptr;
}

// DoFrame and DoRender drop the results of this hook and OnRender, while those of the restore,
// focus and exit hooks go back to the core.
bool CEngine::OnFrame(float)
{
    return false;
}

bool CEngine::OnRender()
{
    return false;
}

bool CEngine::OnGfxRestore()
{
    return false;
}

bool CEngine::OnFocusLost()
{
    return false;
}

bool CEngine::OnFocusGain()
{
    return false;
}

bool CEngine::OnExit()
{
    return true;
}

bool CEngine::WarnWindowedMode()
{
    return true;
}

bool CEngine::Init()
{
    using namespace QLMPlatform;
    // A missing device is not fatal: the manager is kept without one, and the result waits until
    // the core exists.
    m_pAudioManager = new AudioManager(m_OpenAudioDevice);
    const bool audio = m_pAudioManager->OpenDevice();
    m_pCore = m_CreateCore ? m_CreateCore() : nullptr;
    // Shown once the core exists, so a headless core records it; the window is not open yet either way.
    if (!audio)
        ShowMessageBox("Sound Card not detected. The game will continue without audio.", "Warning");
    if (!m_pCore)
        return false;
    // The callbacks and the settings below are handed over before System_Initiate, which starts
    // the core with them.
    m_pCore->System_SetState(CORE_FRAMEFUNC, OnEngineFrame);
    m_pCore->System_SetState(CORE_RENDERFUNC, OnEngineRender);
    m_pCore->System_SetState(CORE_GFXRESTOREFUNC, OnEngineGfxRestore);
    m_pCore->System_SetState(CORE_FOCUSLOSTFUNC, OnEngineFocusLost);
    m_pCore->System_SetState(CORE_FOCUSGAINFUNC, OnEngineFocusGain);
    m_pCore->System_SetState(CORE_EXITFUNC, OnEngineExit);

    // The per-user copy of the settings is made once and then belongs to the player.
    const std::string iniPath = m_sSaveFolder + m_sIniFile;
    // Failure is accepted here. With an empty save folder both paths name the same file, and the
    // copy only reports an error that is dropped.
    std::error_code ignored;
    std::filesystem::copy_file(m_sIniFile, iniPath, std::filesystem::copy_options::skip_existing, ignored);
    // Both logs get their files before the settings are checked, so the warnings below land in
    // them.
    m_pCore->System_SetState(CORE_LOGFILE, m_sSaveFolder + m_sLogFile);
    GetGameLog().SetFile(m_sSaveFolder + GetHtmlLogFile());
    GetGameLog().WriteHeader();

    // This works on the files by path, so it comes before the core is given the ini. BoundSettings
    // works through the core, so it comes after. The settings read further down depend on both.
    for (const std::string& line : ReplaceGarbledSettings(iniPath, m_sIniFile))
        Log(m_pCore, ELogLevel::Warning, line);
    m_pCore->System_SetState(CORE_INIFILE, iniPath);
    for (const std::string& line : BoundSettings(*m_pCore))
        Log(m_pCore, ELogLevel::Warning, line);

    m_pCore->System_SetState(CORE_ICON, m_nIcon);
    m_pCore->System_SetState(CORE_TITLE, m_sTitle + " " + m_sVersion);
    m_pCore->System_SetState(CORE_SCREENWIDTH, static_cast<int>(m_fWidth));
    m_pCore->System_SetState(CORE_SCREENHEIGHT, static_cast<int>(m_fHeight));
    m_pCore->System_SetState(CORE_WINDOWED, m_pCore->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
    // The setting is inverted: SysCursor missing or 0 hides the system cursor, and DoRender then
    // draws its own.
    m_pCore->System_SetState(CORE_HIDEMOUSE, m_pCore->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);
    m_pCore->System_SetState(CORE_FPS, static_cast<int>(m_fFrameRate));
    m_pCore->System_SetState(CORE_SHOWSPLASH, false);
    m_pCore->System_SetState(CORE_USESOUND, false);

    if (!m_pCore->System_Initiate())
    {
        Log(m_pCore, ELogLevel::Error, "Error HGE creating.");
        return false;
    }
    Log(m_pCore, ELogLevel::Info, "HGE is created.");

    Log(m_pCore, ELogLevel::Info, "AudioManager is created.");
    if (m_pAudioManager->GetDevice())
    {
        m_pAudioManager->SetSoundVolume(m_pCore->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
        m_pAudioManager->SetMusicVolume(m_pCore->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f));
        Log(m_pCore, ELogLevel::Info, "Audio device is created.");
    }
    else
        Log(m_pCore, ELogLevel::Warning, "Audio device is NOT created.");

    if (m_sResourceScript.empty())
        Log(m_pCore, ELogLevel::Warning, "Resource file is not used.");
    else
    {
        m_pResourceManager = new ResourceManager();
        // The result is kept so that the row about the manager's creation comes before the error
        // row.
        const bool scriptRead = m_pResourceManager->LoadScript(m_sResourceScript);
        Log(m_pCore, ELogLevel::Info, "ResourceManager is created. Resource file: " + m_sResourceScript);
        // Without its script the game would run on as a black window with stray text: the player
        // is told, and the program ends as one that could not start.
        if (!scriptRead)
        {
            Log(m_pCore, ELogLevel::Error, "Resource file is NOT read: " + m_sResourceScript);
            ShowMessageBox("Unable to read the resource file " + m_sResourceScript +
                               ". Please reinstall the game.",
                           "Resource file error");
            return false;
        }
        // A group that fails to load only brings a warning, unlike an unreadable script, which
        // ends Init.
        if (m_pResourceManager->Precache(1))
            Log(m_pCore, ELogLevel::Info, "Init resource group is loaded.");
        else
            Log(m_pCore, ELogLevel::Warning, "Init resource group is NOT loaded.");
    }

    m_pEntityManager = new EntityManager();
    Log(m_pCore, ELogLevel::Info, "EntityManager is created.");

    m_pStringManager = new StringManager();
    // The number serves as the key in the LANGUAGES section: Language 2 looks up the path stored
    // under "2", and a missing Language looks under "0".
    const std::string language = std::to_string(m_pCore->Ini_GetInt("SYSTEM", "Language", 0));
    const std::string table = m_pCore->Ini_GetString("LANGUAGES", language, kDefaultStringTable);
    // A language file without texts would leave every button and message blank, and the player's
    // ini keeps naming it: the game's own language stands in.
    if (!m_pStringManager->LoadTable(table) && table != kDefaultStringTable)
    {
        Log(m_pCore, ELogLevel::Error,
            "String table is NOT loaded: " + CutForLog(table) + "; " + kDefaultStringTable +
                " is used instead.");
        m_pStringManager->LoadTable(kDefaultStringTable);
    }
    Log(m_pCore, ELogLevel::Info, "StringManager is created.");
    return true;
}

void CEngine::Run()
{
    if (!m_pCore)
        return;
    m_pCore->Random_Seed(0);
    m_pCore->System_Start();
}

bool CEngine::DoFrame()
{
    // The scale applies to entities, audio and the hook alike: at 1.55, a frame of 0.02 seconds
    // counts as 0.031.
    const float dt = m_pCore->Timer_GetDelta() * m_fTimeScale;
    // Read before the update, so entities see this frame's position and the cursor is drawn at the
    // same one.
    m_pCore->Input_GetMousePos(&m_fMouseX, &m_fMouseY);
    m_pEntityManager->Update(dt);
    m_pAudioManager->Update(dt);
    OnFrame(dt);
    // Read last, so a quit asked for during this frame's updates or hook ends the loop at once.
    return m_bQuit;
}

bool CEngine::DoRender()
{
    m_pCore->Gfx_BeginScene();
    m_pCore->Gfx_Clear(m_nClearColor);
    m_pEntityManager->Render();
    OnRender();
    // The software cursor stands in for the hidden system cursor while the mouse is over the window.
    if (m_bSoftwareCursor && m_pResourceManager && m_pCore->System_GetState(QLMPlatform::CORE_HIDEMOUSE) &&
        m_pCore->Input_IsMouseOver())
    {
        // Drawn after the entities and the hook, so it lies on top. A resource script without this
        // sprite leaves no cursor.
        if (CSprite* cursor = m_pResourceManager->GetSprite(m_sCursorSprite))
            cursor->Render(m_fMouseX, m_fMouseY);
    }
    m_pCore->Gfx_EndScene();
    return false;
}

void CEngine::DrawDebugRect(float x, float y, float width, float height, int rings, std::uint32_t color)
{
    for (int i = 0; i < rings; ++i)
    {
        // Each ring lies one pixel outside the last: with x 100 and width 10, ring 0 runs from 95
        // to 105 and ring 1 from 94 to 106. Zero rings draw nothing.
        const float hw = width / 2 + i, hh = height / 2 + i;
        const float l = x - hw, r = x + hw, t = y - hh, b = y + hh;
        m_pCore->Gfx_RenderLine(l - 1, t, r, t, color, 0.5f);
        m_pCore->Gfx_RenderLine(l, b, r, b, color, 0.5f);
        m_pCore->Gfx_RenderLine(l, t, l, b, color, 0.5f);
        m_pCore->Gfx_RenderLine(r, t, r, b, color, 0.5f);
    }
}

bool OnEngineFrame()
{
    // The engine is used unchecked here and in the callbacks below, so it must outlive the core's
    // loop. True ends the loop.
    return GetEngine()->DoFrame();
}

bool OnEngineRender()
{
    return GetEngine()->DoRender();
}

bool OnEngineGfxRestore()
{
    return GetEngine()->OnGfxRestore();
}

bool OnEngineFocusLost()
{
    return GetEngine()->OnFocusLost();
}

bool OnEngineFocusGain()
{
    return GetEngine()->OnFocusGain();
}

bool OnEngineExit()
{
    if (!g_AppHandlesExit)
        return true;
    // The game's OnExit answers false and sets m_bQuit when it is ready, so its way out leads
    // through DoFrame.
    return GetEngine()->OnExit();
}

} // namespace QLMFramework
