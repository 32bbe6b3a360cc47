/*
 * Runs an engine frame by frame on a headless core, and writes the small files that tests feed it.
 * Adopt installs the hooks through which the engine gets its core and audio device. Frames then
 * pass through Step, which runs the core, mixes the audio by the same time and calls the observer;
 * Tap, Click, Advance and StepUntil all build on it. Stepping and input need the core to exist,
 * while the frame length and the seed may be set earlier and are handed over when it is created.
 * The writers at the end produce textures, sprite scripts, fonts and particle files.
 */
#include "support/HeadlessSession.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "framework/sound/AudioManager.h"
#include "kit/ParticleSystem.h"

#include <stb_image_write.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace QLMTest
{

CTempFolder::CTempFolder()
{
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmorin-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_sPath = pattern + "/";
    // The flag tells a variable that was not set from one set to empty text, so the destructor can
    // restore either state.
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
    // The error code overload keeps a failed removal from throwing, which would end the process
    // inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}

namespace
{

// The class of the object, as its source names it, without namespaces.
std::string ClassName(const QLMFramework::CEntity& entity)
{
    const char* mangled = typeid(entity).name();
    int status = 0;
    // The demangler returns a malloc'd buffer that the caller must free. The name is copied into a
    // string before that, and freeing null after a failure does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // QLMFramework::CMenuScreen becomes CMenuScreen; a name without colons is kept whole.
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The screen an entity belongs to: its nearest screen up the parent chain, else its root.
std::string ScreenOf(const QLMFramework::CEntity& entity)
{
    const QLMFramework::CEntity* root = &entity;
    // The walk starts at the entity itself, so a screen answers with its own name.
    for (const QLMFramework::CEntity* at = &entity; at; at = at->m_pParent)
    {
        if (dynamic_cast<const QLMFramework::CScreenEntity*>(at))
            return ClassName(*at);
        root = at;
    }
    return ClassName(*root);
}

} // namespace

CHeadlessSession::CHeadlessSession() = default;

CHeadlessSession::~CHeadlessSession()
{
    Shutdown();
}

void CHeadlessSession::Adopt(QLMFramework::CEngine* engine)
{
    // The hook runs later, when the engine asks for its core, and captures this session, which
    // must therefore outlive the engine.
    m_pEngine = engine;
    m_pEngine->m_CreateCore = [this]()
    {
        m_pCore = new QLMPlatform::CHeadlessCore();
        m_pCore->SetFrameDelta(m_fDt);
        m_pCore->SetReportSubject([this] { return ActiveScreen(); });
        // Most sessions never read a texel, and decoding the whole game's art at every boot was
        // most of their time; a broken image still fails wherever its texels are read, and the art
        // tests load every image on a core that decodes at once.
        m_pCore->DecodeTexturesWhenRead();
        SeedRandom(m_nSeed);
        return m_pCore;
    };
    m_pEngine->m_OpenAudioDevice = CSteppedAudio::Open;
    // A save folder that is already set is kept; otherwise saves go to the temporary folder.
    if (m_pEngine->m_sSaveFolder.empty())
        m_pEngine->m_sSaveFolder = m_Folder.Path();
}

bool CHeadlessSession::Lists(const QLMFramework::CEntity* entity) const
{
    const auto& entities = m_pEngine->m_pEntityManager->GetEntities();
    return entity && std::find(entities.begin(), entities.end(), entity) != entities.end();
}

bool CHeadlessSession::Stacks(const QLMFramework::CEntity* entity) const
{
    const auto& stack = m_pEngine->m_pEntityManager->GetScreenStack();
    return entity && std::find(stack.begin(), stack.end(), entity) != stack.end();
}

// Tells whether the sound was started since the last call with this name. If the count was 3 then
// and is 5 now, the answer is true once, and false on the next call unless it plays again. The
// first call also counts plays made before it.
bool CHeadlessSession::SoundPlayed(const char* name)
{
    const QLMPlatform::OutputStreamPtr stream = m_pEngine->m_pAudioManager->FindSound(name)->GetStream();
    SPlaysSeen& seen = m_PlaysSeen[name];
    // A sound loaded anew has another stream with its own count, so the remembered count starts
    // again from 0.
    if (seen.pStream.lock() != stream)
        seen = {stream, 0};
    const bool played = stream->GetPlayCount() > seen.nPlays;
    seen.nPlays = stream->GetPlayCount();
    return played;
}

std::vector<SQuad> CHeadlessSession::QuadsOf(HTEXTURE texture)
{
    std::vector<SQuad> quads;
    for (const SQuad& quad : m_pCore->GetQuads())
    {
        if (quad.tex == texture)
            quads.push_back(quad);
    }
    return quads;
}

std::vector<std::string> CHeadlessSession::TakeResourceFaults()
{
    return m_pCore ? m_pCore->TakeResourceFaults() : std::vector<std::string>{};
}

// Outside any entity's update or drawing (the start-up, an application hook) the screen on top
// answers for what happens.
std::string CHeadlessSession::ActiveScreen() const
{
    const QLMFramework::EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return "the start-up";
    if (const QLMFramework::CEntity* active = manager->GetActiveEntity())
        return ScreenOf(*active);
    const auto& stack = manager->GetScreenStack();
    return stack.empty() ? "no screen" : ScreenOf(*stack.back());
}

// True means the core asked to quit. No further frame runs in that call, but the quitting frame
// still gets its audio mix and its observer call.
bool CHeadlessSession::Step(int frames)
{
    bool quit = false;
    for (int i = 0; i < frames && !quit; ++i)
    {
        quit = m_pCore->StepFrame();
        const QLMFramework::AudioManager* audio = m_pEngine->m_pAudioManager;
        m_Audio.Mix(audio ? audio->GetDevice().get() : nullptr, m_pCore->Timer_GetDelta());
        if (m_FrameObserver)
            m_FrameObserver();
    }
    return quit;
}

// A frame always runs before the first check, so a condition that already holds gives 1, not 0.
// The result is -1 when the limit runs out.
int CHeadlessSession::StepUntil(const std::function<bool()>& done, int limit)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        Step();
        if (done())
            return frame;
    }
    return -1;
}

bool CHeadlessSession::Advance(float seconds)
{
    // Part frames round up: 0.11 seconds at 0.02 is 5.5, so 6 frames. The small amount taken off
    // keeps a quotient such as 5.000001, meant as 5, from costing an extra frame.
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
    // The frame between press and release lets the game see the key down; the second frame lets it
    // see the key come up.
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

void CHeadlessSession::SeedRandom(unsigned seed)
{
    // The seed is remembered because a core created later is seeded from it, along with the C
    // library again.
    m_nSeed = seed;
    std::srand(seed);
    if (m_pCore)
        m_pCore->Random_Seed(static_cast<int>(seed));
}

void CHeadlessSession::Shutdown()
{
    // The core was handed to the engine when it was created, so its pointer is just dropped here.
    // Clearing both pointers lets the destructor call this again after an explicit shutdown.
    delete m_pEngine;
    m_pEngine = nullptr;
    m_pCore = nullptr;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as empty text rather than an error.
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

void WriteParticleFile(const std::string& path, float lifetime, int emission, float particleLife)
{
    // The record is zero except for values copied as raw bytes at fixed offsets: the emission at
    // 4, the lifetime at 8, and the particle life at both 12 and 16.
    std::string record(QLMFramework::PARTICLE_INFO_SIZE, '\0');
    std::memcpy(&record[4], &emission, sizeof emission);
    std::memcpy(&record[8], &lifetime, sizeof lifetime);
    std::memcpy(&record[12], &particleLife, sizeof particleLife);
    std::memcpy(&record[16], &particleLife, sizeof particleLife);
    WriteTextFile(path, record);
}

void WriteWhiteTexture(const std::string& path, int width, int height)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height, 0xFFFFFFFF);
    WritePng(path, width, height, texels.data());
}

// The image is written under the current folder, but the script text is only returned, so that
// several sprites can be joined into one script.
std::string WhiteSpriteScript(const std::string& name, int width, int height, int hotX, int hotY)
{
    const std::string file = "data/Texture/" + name + ".png";
    WriteWhiteTexture(file, width, height);
    std::ostringstream script;
    script << "Texture " << name << " { filename = \"" << file << "\" }\n"
           << "Sprite " << name << " { texture = " << name << " rect = 0, 0, " << width << ", " << height
           << " hotspot = " << hotX << ", " << hotY << " }\n";
    return script.str();
}

void WriteWhiteSpritesScript(std::span<const SWhiteSprite> sprites)
{
    std::string script;
    for (const SWhiteSprite& sprite : sprites)
        script += WhiteSpriteScript(sprite.pName, sprite.nWidth, sprite.nHeight, sprite.nHotX, sprite.nHotY);
    WriteTextFile("data/Resource/main.res", script);
}

void WriteGlyphFont(const std::string& name, int glyphWidth, int glyphHeight)
{
    WriteWhiteTexture("data/Font/" + name + ".png", 1024, 16);
    std::ostringstream file;
    file << "[HGEFONT]\nBitmap=" << name << ".png\n";
    // The 95 printable characters lie in one row. With glyphs 8 wide, 'A' is code 65, written as
    // hex 41, and starts at (65 - 32) * 8 = 264. Widths up to 10 fit the 1024-wide bitmap, since
    // 95 * 10 is 950.
    for (int code = 32; code < 127; ++code)
        file << "Char=" << std::hex << code << std::dec << "," << (code - 32) * glyphWidth << ",0,"
             << glyphWidth << "," << glyphHeight << ",0,0\n";
    WriteTextFile("data/Font/" + name + ".fnt", file.str());
}

void WritePng(const std::string& path, int width, int height, const std::uint32_t* argb)
{
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i)
    {
        const std::uint32_t c = argb[i];
        // The PNG writer wants the bytes in the order red, green, blue, alpha: 0x80FF0000 becomes
        // FF, 00, 00, 80.
        rgba.insert(rgba.end(), {static_cast<unsigned char>((c >> 16) & 0xFF),
                                 static_cast<unsigned char>((c >> 8) & 0xFF),
                                 static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 24)});
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("cannot write " + path);
}

} // namespace QLMTest
