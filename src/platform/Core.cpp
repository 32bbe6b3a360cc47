/*
 * Holds the services that do not depend on a back end: settings, log, ini values, random numbers,
 * textures and whole-file loading. A new core makes itself the current one, Acquire and Release
 * count its holders, and the last Release deletes it. Each pass of the loop goes through RunFrame,
 * which runs the game's callbacks and then clears the input. Back ends learn of changed switches
 * and textures through hooks that do nothing here.
 */
#include "platform/Core.h"

#include "platform/FilePath.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace QLMPlatform
{

namespace
{
CCore* g_pCurrentCore = nullptr;
}

// The far edges are clamped no lower than the near ones, so sizes never fall below 0. On an 800 by
// 600 screen, x -10, y 20, width 100, height 50 gives 0, 20, 90, 50, while a rectangle starting at
// x 900 gives left 800 and width 0, an empty area.
SPixelRect TrimClipping(int x, int y, int width, int height, int screenWidth, int screenHeight)
{
    if (width == 0)
        return {0, 0, screenWidth, screenHeight};
    const int left = std::clamp(x, 0, screenWidth), top = std::clamp(y, 0, screenHeight);
    const int right = std::clamp(x + width, left, screenWidth),
              bottom = std::clamp(y + height, top, screenHeight);
    return {left, top, right - left, bottom - top};
}

CCore::CCore()
{
    m_Bools[CORE_WINDOWED] = false;
    m_Bools[CORE_HIDEMOUSE] = true;
    m_Bools[CORE_USESOUND] = true;
    m_Bools[CORE_TEXTUREFILTER] = true;
    m_Ints[CORE_SCREENWIDTH] = 800;
    m_Ints[CORE_SCREENHEIGHT] = 600;
    m_Strings[CORE_TITLE] = "QLM Application";
    g_pCurrentCore = this;
}

CCore::~CCore()
{
    CloseLogFile();
    // A core made later may have taken the place, and it must stay current.
    if (g_pCurrentCore == this)
        g_pCurrentCore = nullptr;
}

CCore* CCore::Acquire()
{
    if (g_pCurrentCore)
        ++g_pCurrentCore->m_nRefCount;
    return g_pCurrentCore;
}

// The count starts at 1 for the creator, who owes a Release as well. The object may be gone
// afterwards, so the caller must not use it again.
void CCore::Release()
{
    if (--m_nRefCount == 0)
        delete this;
}

void CCore::System_SetState(BoolState state, bool value)
{
    // Setting the value a switch already has does not reach the back end.
    if (m_Bools[state] == value)
        return;
    m_Bools[state] = value;
    OnStateChanged(state);
}

void CCore::System_SetState(FuncState state, CoreCallback value)
{
    m_Funcs[state] = value;
}

void CCore::System_SetState(IntState state, int value)
{
    m_Ints[state] = value;
}

// The ini and log paths take effect at once, the other strings are only stored. An empty log path
// just closes the current log.
void CCore::System_SetState(StringState state, const std::string& value)
{
    m_Strings[state] = value;
    if (state == CORE_INIFILE)
        m_Ini.SetPath(value);
    else if (state == CORE_LOGFILE)
        OpenLogFile();
}

bool CCore::System_GetState(BoolState state) const
{
    return m_Bools[state];
}

void CCore::OpenLogFile()
{
    CloseLogFile();
    const std::string& path = m_Strings[CORE_LOGFILE];
    // Mode "w" empties an existing file. If opening fails the pointer stays null and System_Log
    // drops its lines.
    if (!path.empty())
        m_pLog = std::fopen(path.c_str(), "w");
}

void CCore::CloseLogFile()
{
    if (m_pLog)
        std::fclose(m_pLog);
    m_pLog = nullptr;
}

void CCore::System_Log(const char* format, ...)
{
    if (!m_pLog)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_pLog, format, args);
    va_end(args);
    std::fputc('\n', m_pLog);
    // Flushed per line so the log survives a crash.
    std::fflush(m_pLog);
}

int CCore::Ini_GetInt(const std::string& section, const std::string& name, int def)
{
    return m_Ini.GetInt(section, name, def);
}

void CCore::Ini_SetInt(const std::string& section, const std::string& name, int value)
{
    m_Ini.SetInt(section, name, value);
}

float CCore::Ini_GetFloat(const std::string& section, const std::string& name, float def)
{
    return m_Ini.GetFloat(section, name, def);
}

void CCore::Ini_SetFloat(const std::string& section, const std::string& name, float value)
{
    m_Ini.SetFloat(section, name, value);
}

std::string CCore::Ini_GetString(const std::string& section, const std::string& name, const std::string& def)
{
    auto v = m_Ini.Get(section, name);
    // An entry that is present but empty counts as missing and gives the default.
    return (v && !v->empty()) ? *v : def;
}

void CCore::Random_Seed(int seed)
{
    m_nRandomSeed = seed == 0 ? ClockSeed() : static_cast<std::uint32_t>(seed);
}

std::uint32_t CCore::ClockSeed() const
{
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int CCore::Random_Int(int min, int max)
{
    // An empty or one-value range draws nothing: neither the state nor the count of draws moves
    // on.
    if (max <= min)
        return min;
    // The state steps modulo 2^32. Its low bits repeat after short cycles and the remainder below
    // depends on them, so higher bits are folded in first. From state 0, a call with 1 and 6 steps
    // to 2531011, mixes to 2530958, leaves remainder 2 and returns 3.
    m_nRandomSeed = 214013u * m_nRandomSeed + 2531011u;
    ++m_nRandomDraws;
    std::uint32_t mixed = m_nRandomSeed ^ (m_nRandomSeed >> 15);
    // Counted in 64 bits, because the full int range holds 2^32 values, which would wrap to 0 in
    // 32 bits.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<std::int64_t>(mixed % span));
}

float CCore::Random_Float(float min, float max)
{
    if (max <= min)
        return min;
    // The same sequence as Random_Int, so the order of int and float draws decides what each one
    // gets.
    m_nRandomSeed = 214013u * m_nRandomSeed + 2531011u;
    ++m_nRandomDraws;
    std::uint32_t mixed = m_nRandomSeed ^ (m_nRandomSeed >> 15);
    // The divisor is the largest 32-bit value, so the fraction runs from 0 to 1 with both ends
    // included.
    return min + static_cast<float>(mixed / 4294967295.0) * (max - min);
}

void CCore::Input_GetMousePos(float* x, float* y) const
{
    *x = m_Input.GetMouseX();
    *y = m_Input.GetMouseY();
}

HTEXTURE CCore::Texture_Load(const std::string& filename)
{
    const std::string path = ResolvePath(filename);
    std::vector<char> file;
    std::string error;
    HTEXTURE tex = 0;
    if (ReadRegularFile(path, file, &error))
        tex = m_Textures.Add(std::move(file), &error);
    // The hook gets the name as the caller gave it, not the resolved path.
    if (tex)
        OnTextureLoaded(tex, filename);
    // A missing file is the caller's to report; one that is there but refused is said here.
    std::error_code ignored;
    if (!tex && std::filesystem::exists(path, ignored))
        System_Log("Texture %s is not loaded: %s", filename.c_str(), error.c_str());
    return tex;
}

void CCore::Texture_Free(HTEXTURE tex)
{
    // The hook runs only when the store reports that it let a texture go.
    if (m_Textures.Free(tex))
        OnTextureFreed(tex);
}

int CCore::Texture_GetWidth(HTEXTURE tex, bool original) const
{
    const auto* t = m_Textures.Find(tex);
    return t ? (original ? t->nImageWidth : t->nWidth) : 0;
}

int CCore::Texture_GetHeight(HTEXTURE tex, bool original) const
{
    const auto* t = m_Textures.Find(tex);
    return t ? (original ? t->nImageHeight : t->nHeight) : 0;
}

STexelView CCore::Texture_Lock(HTEXTURE tex) const
{
    return m_Textures.Lock(tex);
}

std::size_t CCore::GetTextureCpuBytes() const
{
    return m_Textures.MemoryBytes();
}

void* CCore::Resource_Load(const std::string& filename, std::uint32_t* size)
{
    // A missing or unreadable file, or a folder of that name, is the caller's to report.
    std::vector<char> bytes;
    if (!ReadRegularFile(ResolvePath(filename), bytes))
        return nullptr;
    // One spare zero byte so text resources can be read as C strings.
    char* data = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!data)
        return nullptr;
    std::copy(bytes.begin(), bytes.end(), data);
    data[bytes.size()] = '\0';
    // The size leaves out the added zero byte.
    if (size)
        *size = static_cast<std::uint32_t>(bytes.size());
    return data;
}

void CCore::Resource_Free(void* resource)
{
    // Pairs with the malloc in Resource_Load; null is allowed and does nothing.
    std::free(resource);
}

void CCore::OnTextureFreed(HTEXTURE) {}

void CCore::OnTextureLoaded(HTEXTURE, const std::string&) {}

void CCore::Resource_ReportMissing(const std::string&, const std::string&) {}

void CCore::OnStateChanged(BoolState) {}

bool CCore::RunFrame()
{
    // Read anew on each pass, so a callback replaced while the loop runs takes effect on the next
    // one.
    CoreCallback frame = m_Funcs[CORE_FRAMEFUNC];
    bool quit = frame && frame();
    if (!quit)
    {
        if (CoreCallback render = m_Funcs[CORE_RENDERFUNC])
            render();
    }
    // Cleared after both callbacks, so rendering still sees this frame's input, and also on the
    // pass that quits.
    m_Input.EndFrame();
    return quit;
}

bool CCore::AllowExit()
{
    CoreCallback exit = m_Funcs[CORE_EXITFUNC];
    // Without an exit callback the window may close.
    return !exit || exit();
}

} // namespace QLMPlatform
