#include "support/HeadlessSession.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace QLMTest
{

CTempFolder::CTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmorin-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_sPath = pattern + "/";
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        m_bHadXdg = true;
        m_sOldXdg = old;
    }
    ::setenv("XDG_DATA_HOME", m_sPath.c_str(), 1);
}

CTempFolder::~CTempFolder()
{
    if (m_bHadXdg)
        ::setenv("XDG_DATA_HOME", m_sOldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}

CHeadlessSession::CHeadlessSession() = default;

CHeadlessSession::~CHeadlessSession()
{
    Shutdown();
}

void CHeadlessSession::Adopt(QLMFramework::CEngine* engine)
{
    m_pEngine = engine;
    m_pEngine->m_CreateCore = [this]()
    {
        m_pCore = new QLMPlatform::CHeadlessCore();
        m_pCore->SetFrameDelta(m_fDt);
        return m_pCore;
    };
    if (m_pEngine->m_sSaveFolder.empty())
        m_pEngine->m_sSaveFolder = m_Folder.Path();
}

bool CHeadlessSession::Step(int frames)
{
    bool quit = false;
    for (int i = 0; i < frames && !quit; ++i)
        quit = m_pCore->StepFrame();
    return quit;
}

bool CHeadlessSession::Advance(float seconds)
{
    return Step(static_cast<int>(std::ceil(seconds / m_fDt - 1e-4f)));
}

void CHeadlessSession::SetDt(float dt)
{
    m_fDt = dt;
    if (m_pCore)
        m_pCore->SetFrameDelta(dt);
}

void CHeadlessSession::MoveMouse(float x, float y)
{
    m_pCore->Input().MoveMouse(x, y);
}

void CHeadlessSession::Press(int key, int chr)
{
    m_pCore->Input().PressKey(key, chr);
}

void CHeadlessSession::Release(int key)
{
    m_pCore->Input().ReleaseKey(key);
}

void CHeadlessSession::Tap(int key, int chr)
{
    Press(key, chr);
    Step();
    Release(key);
    Step();
}

void CHeadlessSession::Click(float x, float y)
{
    MoveMouse(x, y);
    Tap(QLMPlatform::KEY_LBUTTON);
}

void CHeadlessSession::Shutdown()
{
    delete m_pEngine;
    m_pEngine = nullptr;
    m_pCore = nullptr;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace QLMTest

namespace QLMTest
{

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void WriteWhiteTexture(const std::string& path, int width, int height)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height, 0xFFFFFFFF);
    WriteTga(path, width, height, texels.data());
}

void WriteTga(const std::string& path, int width, int height, const std::uint32_t* argb)
{
    unsigned char header[18] = {};
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = 32;
    header[17] = 0x28; // top-left origin, 8 alpha bits
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    for (int i = 0; i < width * height; ++i)
    {
        const std::uint32_t c = argb[i];
        const char bgra[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                              static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
        out.write(bgra, 4);
    }
}

} // namespace QLMTest
