#pragma once

#include "platform/Core.h"
#include "platform/Quad.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace QLMFramework
{
class CAnimation;
class CDistortionMesh;
class CParticleSystem;
class CScriptFont;
class CScriptParser;
class CSprite;
class CStringTable;
class ResourceManager;
} // namespace QLMFramework

// The manager's lists, in the order precaching and purging visit them.
enum EResourceList : int
{
    RES_SCRIPT,
    RES_RESOURCE,
    RES_TEXTURE,
    RES_EFFECT,
    RES_MUSIC,
    RES_STREAM,
    RES_TARGET,
    RES_SPRITE,
    RES_ANIMATION,
    RES_FONT,
    RES_PARTICLE,
    RES_DISTORT,
    RES_STRTABLE,
    RESTYPES
};

// One named resource of the script: its values, its group and, once made, its object (a core handle
// or the address of a kit object). Objects made from another descriptor's object count as its users,
// so that object outlives a purge until its last user is gone.
class ResDesc
{
public:
    ResDesc();
    virtual ~ResDesc();
    ResDesc(const ResDesc&) = delete;
    ResDesc& operator=(const ResDesc&) = delete;

    using Manager = QLMFramework::ResourceManager;
    using Parser = QLMFramework::CScriptParser;

    // The object, made first when needed; 0 when it cannot be made, and the next call tries again.
    // Asking for an object whose free was put off cancels that free.
    std::uintptr_t Get(Manager* rm);
    // Frees the object now, or when its last user lets go of it; the descriptor stays.
    void Free();

    void AddUser() { ++m_nUsers; }
    void RemoveUser();
    bool IsMade() const { return handle != 0; }

    std::string name;
    int resgroup = 0;
    std::uintptr_t handle = 0;

protected:
    virtual std::uintptr_t Make(Manager* rm) = 0;
    virtual void Destroy() = 0;

    QLMPlatform::CCore* pCore = nullptr;

private:
    int m_nUsers = 0;
    bool m_bFreePending = false;
};

// Stands in for a script while it is read, so an Include of it can be recognised.
class RScript : public ResDesc
{
protected:
    std::uintptr_t Make(Manager*) override { return 0; }
    void Destroy() override {}
};

// A raw file, loaded whole.
class RResource : public ResDesc
{
public:
    std::string filename;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;
};

class RTexture : public ResDesc
{
public:
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    std::string filename;
    bool mipmap = false;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;
};

// Sound, music, stream and render-target blocks are read so the script stays valid, but their
// objects are not made here: sound goes through the AudioManager and the core has no render targets.
class RUnprovided : public ResDesc
{
public:
    explicit RUnprovided(int list) : m_nList(list) {}

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override {}

private:
    int m_nList;
};

class REffect : public RUnprovided
{
public:
    REffect() : RUnprovided(RES_EFFECT) {}
    std::string filename;
};

class RMusic : public RUnprovided
{
public:
    RMusic() : RUnprovided(RES_MUSIC) {}
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    std::string filename;
    int amplify = 50;
};

class RStream : public RUnprovided
{
public:
    RStream() : RUnprovided(RES_STREAM) {}
    std::string filename;
};

class RTarget : public RUnprovided
{
public:
    RTarget() : RUnprovided(RES_TARGET) {}
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    int width = 256, height = 256;
    bool zbuffer = false;
};

class RSprite : public ResDesc
{
public:
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    struct SValues
    {
        std::string texture;
        float tx = 0.0f, ty = 0.0f, w = 0.0f, h = 0.0f;
        float hotx = 0.0f, hoty = 0.0f;
        int blend = BLEND_DEFAULT;
        std::uint32_t color = 0xFFFFFFFF;
        float z = 0.5f;
        bool bXFlip = false, bYFlip = false;
    };
    SValues sprite;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;
    // The texture for a new object, counted as used by this descriptor until Destroy.
    HTEXTURE UseTexture(Manager* rm);
    // Sets colour, depth, blend, hot spot and mirroring on a freshly made sprite.
    void ApplyValues(QLMFramework::CSprite* spr) const;
    void ReleaseTexture();

private:
    ResDesc* m_pTexture = nullptr;
};

class RAnimation : public RSprite
{
public:
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    struct SAnimValues
    {
        int frames = 1;
        float fps = 12.0f;
        int mode = 4;
    };
    SAnimValues anim;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;
};

class RFont : public ResDesc
{
public:
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    struct SValues
    {
        std::string filename;
        bool mipmap = false;
        int blend = BLEND_DEFAULT;
        std::uint32_t color = 0xFFFFFFFF;
        float z = 0.5f;
        float scale = 1.0f, proportion = 1.0f, tracking = 0.0f, spacing = 1.0f, rotation = 0.0f;
    };
    SValues font;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;
};

class RParticle : public ResDesc
{
public:
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    std::string filename;
    std::string spritename;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;

private:
    ResDesc* m_pSprite = nullptr;
};

class RDistort : public ResDesc
{
public:
    static void Parse(Manager* rm, Parser* sp, const std::string& name, const ResDesc* base);
    struct SValues
    {
        std::string texture;
        float tx = 0.0f, ty = 0.0f, w = 0.0f, h = 0.0f;
        int cols = 2, rows = 2;
        int blend = BLEND_DEFAULT;
        std::uint32_t color = 0xFFFFFFFF;
        float z = 0.5f;
    };
    SValues mesh;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;

private:
    ResDesc* m_pTexture = nullptr;
};

class RStringTable : public ResDesc
{
public:
    std::string filename;

protected:
    std::uintptr_t Make(Manager* rm) override;
    void Destroy() override;
};

namespace QLMFramework
{

// Keeps every named resource of the resource script and makes its object on first use or when its
// group is precached; frees objects by group. It owns every object it makes: callers must not
// delete them and must stop using them before their group is purged.
class ResourceManager
{
public:
    explicit ResourceManager(const std::string& scriptname = "");
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads a script (and its includes) into the lists; an empty name reads nothing. False when the
    // named script itself cannot be read (missing, a folder, unreadable); a missing include is
    // only logged.
    bool LoadScript(const std::string& scriptname);
    void ChangeScript(const std::string& scriptname);
    void RemoveAll();
    // Makes every object of the group (0: all groups). False when one could not be made; that one
    // is logged and the rest of the group is still made.
    bool Precache(int groupid = 0);
    // Frees every object of the group (0: all groups); the declarations stay.
    void Purge(int groupid = 0);

    // Declared resources only; null for a name the script does not declare.
    CSprite* GetSprite(const std::string& name);
    CAnimation* GetAnimation(const std::string& name);
    CScriptFont* GetFont(const std::string& name);
    CParticleSystem* GetParticleSystem(const std::string& name);
    CDistortionMesh* GetDistortionMesh(const std::string& name);

    // A name that nothing declares is taken as a file name: loaded and, when that works,
    // registered in the given group under that name.
    void* GetResource(const std::string& name, int resgroup = 0);
    HTEXTURE GetTexture(const std::string& name, int resgroup = 0);
    CStringTable* GetStringTable(const std::string& name, int resgroup = 0);
    // The texture's descriptor, registering a loaded file as GetTexture does; null when neither a
    // descriptor nor a readable file has the name.
    ResDesc* FindTexture(const std::string& name, int resgroup);
    // Every texture file the manager loads goes through here: the first failure of each file name
    // is an error line in the core's log.
    HTEXTURE LoadTextureFile(const std::string& filename);

    // Takes ownership; the descriptor goes to the head of the list and is found by its name as it is
    // now, ahead of any earlier one of that name.
    void AddDescriptor(int list, ResDesc* desc);
    // The first descriptor of the list, from the head, with exactly this name; null if none.
    ResDesc* FindDescriptor(int list, const std::string& name) const;

    // Says once per type that resources of it are declared but never made.
    void ReportUnprovided(int list, const std::string& name);

private:
    std::uintptr_t GetObject(int list, const std::string& name);
    void ClearList(int list);

    QLMPlatform::CCore* m_pCore = nullptr;
    std::deque<std::unique_ptr<ResDesc>> m_Lists[RESTYPES];
    // Each list's descriptors by name, the head-most of a name only: everything that draws asks for
    // its resources by name every frame.
    std::unordered_map<std::string, ResDesc*> m_Names[RESTYPES];
    bool m_bUnprovidedReported[RESTYPES] = {};
    std::unordered_set<std::string> m_FailedTextures;
};

} // namespace QLMFramework
