#pragma once

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityRef.h"
#include "platform/HeadlessCore.h"
#include "platform/OutputStream.h"
#include "support/NullAudio.h"
#include "support/SteppedAudio.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace QLMFramework
{
class CEntity;
}

namespace QLMTest
{

// A temporary folder that XDG_DATA_HOME points at while it exists, so nothing touches the real
// per-user folder. Removed with everything in it.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    // Ends in '/'.
    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sPath;
    std::string m_sOldXdg;
    bool m_bHadXdg = false;
};

// Runs an engine on the headless core: boot, step frames at a fixed dt, script the mouse and keys,
// look at what was drawn and heard. Input set between steps is what the next frame sees. Its sound
// plays on the stepped device (CSteppedAudio), each frame mixing its dt after the frame.
class CHeadlessSession
{
public:
    CHeadlessSession();
    ~CHeadlessSession();

    // Constructs the engine (or application), points it at the headless core, the stepped sound
    // device and the temporary folder (unless it chose a save folder itself), lets the test adjust
    // it (a test may take the sound away) and runs its Init. Returns Init's result.
    template <class TEngine = QLMFramework::CEngine>
    bool Boot(const std::function<void(TEngine&)>& configure = nullptr)
    {
        auto* engine = new TEngine();
        Adopt(engine);
        if (configure)
            configure(*engine);
        // The application's Init hides the engine's, so call it on the full type.
        return engine->Init();
    }

    // Steps n frames; true when a frame asked to quit.
    bool Step(int frames = 1);
    // Steps whole frames covering the given unscaled seconds.
    bool Advance(float seconds);
    // Steps until done holds after a frame, at most limit frames: the frames stepped, or -1 when
    // it never held.
    int StepUntil(const std::function<bool()>& done, int limit);
    void SetDt(float dt);
    float GetDt() const { return m_fDt; }
    // Called after every frame stepped, for a test that watches the whole run; null for none.
    void SetFrameObserver(std::function<void()> observer) { m_FrameObserver = std::move(observer); }
    // Seeds the core's random numbers and the C library's (std::rand) with the seed, not 0 (which
    // the core takes from the clock): at once, and again as Boot makes the core, after an
    // application's constructor has seeded the C library from the clock. Sessions that never call
    // it are seeded with 1 at boot.
    void SeedRandom(unsigned seed);

    void MoveMouse(float x, float y);
    void Press(int key, int chr = 0);
    void Release(int key);
    // Press in one frame, release in the next.
    void Tap(int key, int chr = 0);
    void Click(float x, float y);

    QLMFramework::CEngine& Engine() { return *m_pEngine; }
    QLMPlatform::CHeadlessCore& Core() { return *m_pCore; }

    // The entity manager still holds the entity: it has not been deleted, though it may have been
    // killed. Asked of a reference taken while the entity was alive, never of a bare address, which
    // cannot tell a deleted entity from a newcomer the allocator put there.
    template <class T> bool Holds(const QLMFramework::CEntityRef<T>& entity)
    {
        return Lists(entity.GetUndeleted());
    }
    // The entity is on the screen stack; asked the same way.
    template <class T> bool IsOnStack(const QLMFramework::CEntityRef<T>& entity)
    {
        return Stacks(entity.GetUndeleted());
    }
    // Whether the game played the loaded sound since the last look (or the boot), however long ago
    // and whether or not it still plays; the next look starts afresh.
    bool SoundPlayed(const char* name);
    // Every entity of the type the entity manager holds that is not dead yet, in its order.
    template <class T> std::vector<T*> Live()
    {
        std::vector<T*> found;
        for (QLMFramework::CEntity* entity : m_pEngine->m_pEntityManager->GetEntities())
        {
            if (auto* typed = dynamic_cast<T*>(entity); typed && !typed->m_bDead)
                found.push_back(typed);
        }
        return found;
    }
    // The quads of the last picture drawn with the texture, in drawing order.
    std::vector<SQuad> QuadsOf(HTEXTURE texture);
    // What the game drew or asked for that was not there since the last call, and clears the
    // list: quads drawn from a texture that is not loaded (freed with its group, or never loaded)
    // and sprites, animations, fonts or textures asked for by a name that gives nothing. One line
    // each, naming the resource and the screen whose entity drew or asked for it:
    //   "texture data\Textures\HintBG.png (freed) drawn by CHintGlobalScreen: 24 times in 6 pictures"
    //   "sprite Pebble asked for by CToolsScreen: 1 time in 1 picture"
    // A game whose every picture was whole gives an empty list.
    std::vector<std::string> TakeResourceFaults();
    const std::string& Folder() const { return m_Folder.Path(); }
    // Deletes the engine now (its shutdown runs), keeping the folder for inspection.
    void Shutdown();

private:
    void Adopt(QLMFramework::CEngine* engine);
    // Of an entity known not to be deleted, or null.
    bool Lists(const QLMFramework::CEntity* entity) const;
    bool Stacks(const QLMFramework::CEntity* entity) const;
    std::string ActiveScreen() const;

    CTempFolder m_Folder;
    QLMFramework::CEngine* m_pEngine = nullptr;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    float m_fDt = 0.01f;
    std::function<void()> m_FrameObserver;
    // Every session is seeded from its boot, so a run never depends on the clock.
    unsigned m_nSeed = 1;
    CSteppedAudio m_Audio;
    // The plays of each sound at its last look, for the stream it had then.
    struct SPlaysSeen
    {
        std::weak_ptr<QLMPlatform::COutputStream> pStream;
        int nPlays = 0;
    };
    std::map<std::string, SPlaysSeen> m_PlaysSeen;
};

// Reads a whole file as text; empty when missing.
std::string ReadFile(const std::string& path);

} // namespace QLMTest

namespace QLMTest
{

// Writes a PNG of ARGB texels, top row first, as the texture loader reads them.
void WritePng(const std::string& path, int width, int height, const std::uint32_t* argb);
// Fixture files for a data folder: the folders on the way are made.
void WriteTextFile(const std::string& path, const std::string& text);
void WriteWhiteTexture(const std::string& path, int width, int height);
// A particle file with only the emission (particles a second), the emission time (-1 runs until
// stopped) and the particles' life set: particles that stand still, unseen at size 0.
void WriteParticleFile(const std::string& path, float lifetime, int emission = 0, float particleLife = 0.0f);
// A white PNG at data/Texture/<name>.png and the script lines of a texture and a sprite, both
// called name, covering it whole with that hot spot.
std::string WhiteSpriteScript(const std::string& name, int width, int height, int hotX, int hotY);
// One white sprite of a test's resource script: name, size and hot spot.
struct SWhiteSprite
{
    const char* pName;
    int nWidth, nHeight, nHotX, nHotY;
};
// Writes data/Resource/main.res declaring the sprites, each white on a texture of its own.
void WriteWhiteSpritesScript(std::span<const SWhiteSprite> sprites);
// The font data/Font/<name>.fnt on a white 1024 x 16 bitmap: every printable character a glyph of
// its own, side by side, so a drawn text reads back from its quads.
void WriteGlyphFont(const std::string& name, int glyphWidth, int glyphHeight);

} // namespace QLMTest
