/*
 * Turns declared resource values into live objects when they are first asked for and frees them
 * again by group. The manager looks a name up in one of its lists and calls the descriptor's Get,
 * which runs the type's Make and keeps the result as an integer handle until Free runs Destroy. A
 * descriptor that builds on another, as a sprite does on its texture, counts itself as a user
 * there, and freeing the used object waits for that count to reach zero. Descriptors must
 * therefore be freed before they are deleted.
 */
#include "kit/ResourceManager.h"

#include "kit/Animation.h"
#include "kit/DistortionMesh.h"
#include "kit/Font.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceScript.h"
#include "kit/Sprite.h"
#include "kit/StringTable.h"

namespace
{

// A null pointer becomes 0, which ResDesc reads as "not made".
template <class T> std::uintptr_t ToHandle(T* object)
{
    return reinterpret_cast<std::uintptr_t>(object);
}

// T must be the type the handle was stored from, as the integer carries no type to check against.
template <class T> T* FromHandle(std::uintptr_t handle)
{
    return reinterpret_cast<T*>(handle);
}

// Sound, music, streams and render targets are declared but never made here.
bool IsProvided(int list)
{
    // Precache uses this to keep these lists from counting as failures. RES_SCRIPT passes although
    // RScript makes nothing, but LoadScript empties that list before it returns.
    return list != RES_EFFECT && list != RES_MUSIC && list != RES_STREAM && list != RES_TARGET;
}

const char* ListTypeName(int list)
{
    switch (list)
    {
    case RES_EFFECT:
        return "Sound";
    case RES_MUSIC:
        return "Music";
    case RES_STREAM:
        return "Stream";
    // The subclasses of RUnprovided pass four lists, so RES_TARGET is the one left for this case.
    default:
        return "Target";
    }
}

// What a missing name of the list is called in the core's reports.
const char* KindName(int list)
{
    switch (list)
    {
    case RES_SPRITE:
        return "sprite";
    case RES_ANIMATION:
        return "animation";
    case RES_FONT:
        return "font";
    case RES_PARTICLE:
        return "particle system";
    // GetObject is called for five lists, so this case stands for RES_DISTORT.
    default:
        return "distortion mesh";
    }
}

} // namespace

ResDesc::ResDesc() : pCore(QLMPlatform::CCore::Acquire()) {}

// The object is not freed here: the derived part is already gone at this point and its Destroy can
// no longer be reached. Free has to come first, as in RemoveAll.
ResDesc::~ResDesc()
{
    if (pCore)
        pCore->Release();
}

std::uintptr_t ResDesc::Get(QLMFramework::ResourceManager* rm)
{
    m_bFreePending = false;
    if (!handle)
        handle = Make(rm);
    return handle;
}

// Purging goes through textures before sprites. A texture with one sprite on it only gets its
// pending mark here; when the sprite is freed later in the same purge, RemoveUser brings the count
// from 1 to 0 and calls this again, which then destroys the texture.
void ResDesc::Free()
{
    if (!handle)
        return;
    if (m_nUsers > 0)
    {
        m_bFreePending = true;
        return;
    }
    m_bFreePending = false;
    // Destroy still reads the handle, so it is zeroed only afterwards.
    Destroy();
    handle = 0;
}

void ResDesc::RemoveUser()
{
    if (m_nUsers > 0)
        --m_nUsers;
    // Without a pending free the object stays made at zero users, ready for the next one.
    if (m_nUsers == 0 && m_bFreePending)
        Free();
}

std::uintptr_t RResource::Make(QLMFramework::ResourceManager*)
{
    return pCore ? ToHandle(pCore->Resource_Load(filename)) : 0;
}

void RResource::Destroy()
{
    pCore->Resource_Free(FromHandle<void>(handle));
}

std::uintptr_t RTexture::Make(QLMFramework::ResourceManager* rm)
{
    // The core keeps no mipmaps, so the flag only travels with the declaration.
    return rm->LoadTextureFile(filename);
}

void RTexture::Destroy()
{
    pCore->Texture_Free(static_cast<HTEXTURE>(handle));
}

std::uintptr_t RUnprovided::Make(QLMFramework::ResourceManager* rm)
{
    rm->ReportUnprovided(m_nList, name);
    // A 0 here is not a failure to Precache, which leaves these lists out of its result.
    return 0;
}

HTEXTURE RSprite::UseTexture(QLMFramework::ResourceManager* rm)
{
    // A texture name that nothing declares is loaded as a file and registered in this descriptor's
    // own group, so purging that group covers both.
    ResDesc* texture = rm->FindTexture(sprite.texture, resgroup);
    const HTEXTURE tex = texture ? static_cast<HTEXTURE>(texture->Get(rm)) : 0;
    // Only a texture that exists can be freed under the sprite, so only then is it counted.
    if (tex)
    {
        m_pTexture = texture;
        m_pTexture->AddUser();
    }
    return tex;
}

void RSprite::ApplyValues(QLMFramework::CSprite* spr) const
{
    spr->SetColor(sprite.color);
    spr->SetZ(sprite.z);
    spr->SetBlendMode(sprite.blend);
    spr->SetHotSpot(sprite.hotx, sprite.hoty);
    spr->SetFlip(sprite.bXFlip, sprite.bYFlip);
}

void RSprite::ReleaseTexture()
{
    if (m_pTexture)
        m_pTexture->RemoveUser();
    // Cleared so that a later Make that finds no texture does not lead to the old one losing a
    // user twice.
    m_pTexture = nullptr;
}

std::uintptr_t RSprite::Make(QLMFramework::ResourceManager* rm)
{
    // A missing texture passes 0 on and the sprite is still made, so Precache does not count the
    // sprite itself as failed.
    auto* spr = new QLMFramework::CSprite(UseTexture(rm), sprite.tx, sprite.ty, sprite.w, sprite.h);
    ApplyValues(spr);
    return ToHandle(spr);
}

void RSprite::Destroy()
{
    delete FromHandle<QLMFramework::CSprite>(handle);
    // Comes after the delete, because giving up the last use can free the texture at once.
    ReleaseTexture();
}

std::uintptr_t RAnimation::Make(QLMFramework::ResourceManager* rm)
{
    auto* ani = new QLMFramework::CAnimation(UseTexture(rm), anim.frames, anim.fps, sprite.tx, sprite.ty,
                                             sprite.w, sprite.h);
    ApplyValues(ani);
    ani->SetMode(anim.mode);
    return ToHandle(ani);
}

void RAnimation::Destroy()
{
    // Deleted as the CAnimation that Make stored. Falling back on RSprite::Destroy would read the
    // handle as another type.
    delete FromHandle<QLMFramework::CAnimation>(handle);
    ReleaseTexture();
}

std::uintptr_t RFont::Make(QLMFramework::ResourceManager*)
{
    auto* fnt = new QLMFramework::CScriptFont(font.filename, font.mipmap);
    fnt->SetColor(font.color);
    fnt->SetZ(font.z);
    fnt->SetBlendMode(font.blend);
    fnt->SetScale(font.scale);
    fnt->SetProportion(font.proportion);
    fnt->SetTracking(font.tracking);
    fnt->SetSpacing(font.spacing);
    fnt->SetRotation(font.rotation);
    return ToHandle(fnt);
}

void RFont::Destroy()
{
    delete FromHandle<QLMFramework::CScriptFont>(handle);
}

// Looks in the sprite list alone, so the name of an animation is not found. Making the system can
// set off a chain: Get on the sprite makes it, and that in turn makes its texture.
std::uintptr_t RParticle::Make(QLMFramework::ResourceManager* rm)
{
    if (!pCore)
        return 0;
    // A sprite name that declares nothing leaves the system without a sprite: it then draws
    // nothing and says so once.
    ResDesc* spriteDesc = rm->FindDescriptor(RES_SPRITE, spritename);
    QLMFramework::CSprite* spr = nullptr;
    if (spriteDesc)
        spr = FromHandle<QLMFramework::CSprite>(spriteDesc->Get(rm));
    if (spr)
    {
        m_pSprite = spriteDesc;
        m_pSprite->AddUser();
    }
    return ToHandle(new QLMFramework::CParticleSystem(filename, spr));
}

void RParticle::Destroy()
{
    // The system goes first, as it draws with a sprite it does not own. In a full purge the
    // texture and the sprite are both pending by now, so RemoveUser frees the sprite, whose
    // Destroy then frees the texture.
    delete FromHandle<QLMFramework::CParticleSystem>(handle);
    if (m_pSprite)
        m_pSprite->RemoveUser();
    m_pSprite = nullptr;
}

std::uintptr_t RDistort::Make(QLMFramework::ResourceManager* rm)
{
    // The mesh is made whether or not its texture loads. Its texture use is counted here, as this
    // type does not share RSprite's helpers.
    auto* dis = new QLMFramework::CDistortionMesh(mesh.cols, mesh.rows);
    ResDesc* texture = rm->FindTexture(mesh.texture, resgroup);
    const HTEXTURE tex = texture ? static_cast<HTEXTURE>(texture->Get(rm)) : 0;
    if (tex)
    {
        m_pTexture = texture;
        m_pTexture->AddUser();
    }
    dis->SetTexture(tex);
    dis->SetTextureRect(mesh.tx, mesh.ty, mesh.w, mesh.h);
    dis->SetBlendMode(mesh.blend);
    dis->Clear(mesh.color, mesh.z);
    return ToHandle(dis);
}

void RDistort::Destroy()
{
    delete FromHandle<QLMFramework::CDistortionMesh>(handle);
    if (m_pTexture)
        m_pTexture->RemoveUser();
    m_pTexture = nullptr;
}

std::uintptr_t RStringTable::Make(QLMFramework::ResourceManager*)
{
    return ToHandle(new QLMFramework::CStringTable(filename));
}

void RStringTable::Destroy()
{
    delete FromHandle<QLMFramework::CStringTable>(handle);
}

namespace QLMFramework
{

// The result of the load is dropped; a caller that needs it can construct with an empty name and
// call LoadScript itself.
ResourceManager::ResourceManager(const std::string& scriptname) : m_pCore(QLMPlatform::CCore::Acquire())
{
    LoadScript(scriptname);
}

ResourceManager::~ResourceManager()
{
    RemoveAll();
    if (m_pCore)
        m_pCore->Release();
}

bool ResourceManager::LoadScript(const std::string& scriptname)
{
    if (scriptname.empty())
        return true;
    // With no parent script, a missing file is logged under its own name instead of as an error at
    // a line of another script.
    ParseResourceScript(this, nullptr, scriptname);
    // A script is entered in its list only once its file was read.
    const bool read = FindDescriptor(RES_SCRIPT, scriptname) != nullptr;
    // Forgetting the scripts read lets the same script be loaded again later.
    ClearList(RES_SCRIPT);
    return read;
}

void ResourceManager::ChangeScript(const std::string& scriptname)
{
    // The memory of logged texture failures and unprovided types is kept across the change, so
    // those lines are not repeated for the new script.
    RemoveAll();
    LoadScript(scriptname);
}

void ResourceManager::RemoveAll()
{
    // Everything is freed before any descriptor goes, as users point at the descriptors they use.
    Purge(0);
    for (int list = 0; list < RESTYPES; ++list)
        ClearList(list);
}

// Both containers have to be emptied together: the map holds bare pointers to descriptors that the
// list owns and deletes.
void ResourceManager::ClearList(int list)
{
    m_Names[list].clear();
    m_Lists[list].clear();
}

bool ResourceManager::Precache(int groupid)
{
    bool result = true;
    for (int list = 0; list < RESTYPES; ++list)
    {
        // By index: making a sprite may register its texture at the head of the texture list.
        for (std::size_t i = 0; i < m_Lists[list].size(); ++i)
        {
            ResDesc* desc = m_Lists[list][i].get();
            // Only the descriptor's own group is tested. What it uses is made along with it, even
            // when that was declared in another group.
            if (groupid && desc->resgroup != groupid)
                continue;
            // Get comes first so that an unprovided type still gets its one log line before it is
            // passed over.
            if (desc->Get(this) || !IsProvided(list))
                continue;
            result = false;
            if (m_pCore)
                m_pCore->System_Log("Resource '%s' of group %d cannot be made.", desc->name.c_str(),
                                    desc->resgroup);
        }
    }
    return result;
}

void ResourceManager::Purge(int groupid)
{
    // Free never removes a descriptor, so the loops stay valid even when one free sets off others
    // in a different list.
    for (auto& list : m_Lists)
    {
        for (auto& desc : list)
        {
            if (!groupid || desc->resgroup == groupid)
                desc->Free();
        }
    }
}

std::uintptr_t ResourceManager::GetObject(int list, const std::string& name)
{
    ResDesc* desc = FindDescriptor(list, name);
    if (!desc && m_pCore)
        m_pCore->Resource_ReportMissing(KindName(list), name);
    // A name that is declared but cannot be made also gives 0, without a missing report from here.
    return desc ? desc->Get(this) : 0;
}

CSprite* ResourceManager::GetSprite(const std::string& name)
{
    return FromHandle<CSprite>(GetObject(RES_SPRITE, name));
}

CAnimation* ResourceManager::GetAnimation(const std::string& name)
{
    return FromHandle<CAnimation>(GetObject(RES_ANIMATION, name));
}

CScriptFont* ResourceManager::GetFont(const std::string& name)
{
    return FromHandle<CScriptFont>(GetObject(RES_FONT, name));
}

CParticleSystem* ResourceManager::GetParticleSystem(const std::string& name)
{
    return FromHandle<CParticleSystem>(GetObject(RES_PARTICLE, name));
}

CDistortionMesh* ResourceManager::GetDistortionMesh(const std::string& name)
{
    return FromHandle<CDistortionMesh>(GetObject(RES_DISTORT, name));
}

void* ResourceManager::GetResource(const std::string& name, int resgroup)
{
    // A declared name settles the matter: if its file fails to load the result is null, and the
    // name is not tried as a file name.
    if (ResDesc* desc = FindDescriptor(RES_RESOURCE, name))
        return FromHandle<void>(desc->Get(this));
    void* data = m_pCore ? m_pCore->Resource_Load(name) : nullptr;
    if (!data)
        return nullptr;
    auto* desc = new RResource();
    desc->name = name;
    desc->filename = name;
    desc->resgroup = resgroup;
    // The loaded data is handed over directly, so Make does not load it a second time. After a
    // purge, Make reads it again from the filename set above.
    desc->handle = ToHandle(data);
    AddDescriptor(RES_RESOURCE, desc);
    return data;
}

ResDesc* ResourceManager::FindTexture(const std::string& name, int resgroup)
{
    if (ResDesc* desc = FindDescriptor(RES_TEXTURE, name))
        return desc;
    const HTEXTURE tex = LoadTextureFile(name);
    // Nothing is registered for a failed file, so the next request tries to load it again.
    if (!tex)
        return nullptr;
    auto* desc = new RTexture();
    desc->name = name;
    desc->filename = name;
    desc->resgroup = resgroup;
    desc->handle = tex;
    AddDescriptor(RES_TEXTURE, desc);
    return desc;
}

HTEXTURE ResourceManager::LoadTextureFile(const std::string& filename)
{
    if (!m_pCore)
        return 0;
    const HTEXTURE tex = m_pCore->Texture_Load(filename);
    // What was to use the texture draws plain white rectangles instead, and it asks again each
    // time one is made: the file is named once. An empty name asks for no texture at all.
    if (tex || filename.empty())
        return tex;
    m_pCore->Resource_ReportMissing("texture", filename);
    // insert gives true in second just for a name not yet in the set, so the log line comes once
    // while the report above is made on each failure.
    if (m_FailedTextures.insert(filename).second)
        m_pCore->System_Log("ERROR: Can't load texture file (%s)", filename.c_str());
    return tex;
}

HTEXTURE ResourceManager::GetTexture(const std::string& name, int resgroup)
{
    ResDesc* desc = FindTexture(name, resgroup);
    return desc ? static_cast<HTEXTURE>(desc->Get(this)) : 0;
}

CStringTable* ResourceManager::GetStringTable(const std::string& name, int resgroup)
{
    if (ResDesc* desc = FindDescriptor(RES_STRTABLE, name))
        return FromHandle<CStringTable>(desc->Get(this));
    // A table is always made (an unreadable file gives an empty one), so it is always registered.
    auto* table = new CStringTable(name);
    auto* desc = new RStringTable();
    desc->name = name;
    desc->filename = name;
    desc->resgroup = resgroup;
    desc->handle = ToHandle(table);
    AddDescriptor(RES_STRTABLE, desc);
    return table;
}

void ResourceManager::AddDescriptor(int list, ResDesc* desc)
{
    m_Lists[list].emplace_front(desc);
    // An earlier descriptor of this name is hidden but stays in the list, so purges still reach it
    // and pointers held by its users stay good.
    m_Names[list].insert_or_assign(desc->name, desc);
}

ResDesc* ResourceManager::FindDescriptor(int list, const std::string& name) const
{
    const auto found = m_Names[list].find(name);
    return found != m_Names[list].end() ? found->second : nullptr;
}

void ResourceManager::ReportUnprovided(int list, const std::string& name)
{
    if (m_bUnprovidedReported[list] || !m_pCore)
        return;
    // Set only after the core check, so a call without a core does not use up the one message.
    m_bUnprovidedReported[list] = true;
    m_pCore->System_Log(
        "%s resources are not provided by the resource manager; '%s' and the others stay unmade.",
        ListTypeName(list), name.c_str());
}

} // namespace QLMFramework
