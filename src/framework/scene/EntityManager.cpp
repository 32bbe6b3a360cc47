#include "framework/scene/EntityManager.h"

#include "framework/scene/Entity.h"

#include <algorithm>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr std::size_t kReserved = 2048;

struct SRenderKey
{
    float fLayer;
    float fDepth;
    CEntity* pEntity;
};

SRenderKey KeyOf(CEntity* e)
{
    CEntity* parent = e->m_pParent;
    float layer = e->m_fLayer;
    if (layer == 0.0f && parent)
        layer = parent->GetWorldLayer();
    float depth = parent ? e->m_fDepth + parent->GetWorldDepth() : e->m_fDepth;
    return {layer, depth, e};
}

bool KeyBefore(const SRenderKey& a, const SRenderKey& b)
{
    if (a.fLayer != b.fLayer)
        return a.fLayer < b.fLayer;
    return a.fDepth < b.fDepth;
}

} // namespace

bool CompareRenderOrder(CEntity* a, CEntity* b)
{
    return KeyBefore(KeyOf(a), KeyOf(b));
}

EntityManager::EntityManager()
{
    m_Entities.reserve(kReserved);
    m_RenderList.reserve(kReserved);
    m_Pending.reserve(kReserved);
}

EntityManager::~EntityManager()
{
    // Slots are nulled before their entity goes, so a destructor never meets a dangling pointer.
    auto deleteAll = [](std::vector<CEntity*>& entities)
    {
        for (CEntity*& e : entities)
            delete std::exchange(e, nullptr);
        entities.clear();
    };
    m_bShuttingDown = true;
    m_ScreenStack.clear();
    deleteAll(m_Entities);
    m_RenderList.clear();
    deleteAll(m_Pending);
}

void EntityManager::AddEntity(CEntity* e)
{
    m_Pending.push_back(e);
    e->OnAdded();
}

void EntityManager::PushScreen(CEntity* e)
{
    if (!m_ScreenStack.empty())
        m_ScreenStack.back()->OnDeactivate();
    m_ScreenStack.push_back(e);
    e->OnActivate();
}

void EntityManager::RemoveScreen(CEntity* e)
{
    if (m_ScreenStack.empty())
        return;
    e->OnDeactivate();
    TakeOffStack(e);
}

void EntityManager::TakeOffStack(CEntity* e)
{
    if (m_ScreenStack.empty())
        return;
    if (m_ScreenStack.back() == e)
    {
        m_ScreenStack.pop_back();
        if (!m_ScreenStack.empty())
            m_ScreenStack.back()->OnActivate();
    }
    else
    {
        m_ScreenStack.remove(e);
    }
}

void EntityManager::RemoveDeadEntities()
{
    if (m_Killed.empty())
        return;
    // The lists are searched for the killed by address, so the sweep reads no entity but the
    // killed: with a crowd on the island, reading every entity each frame cost more than the rest.
    std::vector<CEntity*> killed;
    killed.swap(m_Killed);
    std::sort(killed.begin(), killed.end());
    // Killed during the sweep (by destructors, activations), sorted again when more come.
    std::vector<CEntity*> late;
    const auto isDead = [&](CEntity* e)
    {
        if (late.size() != m_Killed.size())
        {
            late = m_Killed;
            std::sort(late.begin(), late.end());
        }
        return (std::binary_search(killed.begin(), killed.end(), e) ||
                std::binary_search(late.begin(), late.end(), e)) &&
               !e->IsAlive();
    };
    // Take every dead entity out of the render list in one sweep instead of one erase each.
    std::erase_if(m_RenderList,
                  [&isDead](CEntity* e)
                  {
                      if (!isDead(e))
                          return false;
                      e->m_bInRenderList = false;
                      return true;
                  });

    // Compact in place, keeping the order. A slot is nulled before its entity is deleted, so a
    // destructor that searches the list never meets a dangling pointer.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Entities.size(); ++i)
    {
        CEntity* e = m_Entities[i];
        if (!e || !isDead(e))
        {
            if (e)
                m_Entities[kept++] = e;
            continue;
        }
        m_Entities[i] = nullptr;
        TakeOffStack(e);
        // Killed by a destructor or an activation earlier in this sweep.
        if (e->m_bInRenderList)
            RemoveFromRenderList(e);
        delete e;
    }
    m_Entities.resize(kept);
}

void EntityManager::Update(float dt)
{
    ++m_nUpdates;
    RemoveDeadEntities();
    if (!m_ScreenStack.empty())
        m_ScreenStack.back()->OnFrameStart(dt);

    const std::size_t n = m_Entities.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        CEntity* e = m_Entities[i];
        if (e->m_bUpdatable && !e->m_bDead && !e->IsWorldPaused())
        {
            m_pActive = e;
            e->Update(dt);
        }
    }
    m_pActive = nullptr;

    for (std::size_t i = 0; i < m_Pending.size(); ++i)
    {
        CEntity* e = m_Pending[i];
        // Killed before it joined: the sweep that ran this frame could not see it.
        if (e->m_bDead)
            NoteDeath(e);
        m_Entities.push_back(e);
        e->UpdateRenderRegistration();
    }
    m_Pending.clear();
}

void EntityManager::Render()
{
    if (m_bRenderListDirty)
        SortRenderList();
    for (std::size_t i = 0; i < m_RenderList.size(); ++i)
    {
        CEntity* e = m_RenderList[i];
        if (e->IsAlive())
        {
            m_pActive = e;
            e->Render();
        }
    }
    m_pActive = nullptr;
}

void EntityManager::SortRenderList()
{
    // Keys are computed once per entity, not once per comparison: parent chains are walked anew.
    std::vector<SRenderKey> keys;
    keys.reserve(m_RenderList.size());
    for (CEntity* e : m_RenderList)
        keys.push_back(KeyOf(e));
    std::sort(keys.begin(), keys.end(), KeyBefore);
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_RenderList[i] = keys[i].pEntity;
    m_bRenderListDirty = false;
}

void EntityManager::AddToRenderList(CEntity* e)
{
    if (e->m_bInRenderList)
        return;
    m_RenderList.push_back(e);
    e->m_bInRenderList = true;
    m_bRenderListDirty = true;
}

void EntityManager::RemoveFromRenderList(CEntity* e)
{
    if (!e->m_bInRenderList)
        return;
    e->m_bInRenderList = false;
    auto it = std::find(m_RenderList.begin(), m_RenderList.end(), e);
    if (it != m_RenderList.end())
        m_RenderList.erase(it);
}

CEntity* EntityManager::FindEntityByPath(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    for (CEntity* e : m_Entities)
    {
        if (e && e->GetPath() == path)
            return e;
    }
    return nullptr;
}

void EntityManager::KillEntityByPath(const std::string& path)
{
    if (CEntity* e = FindEntityByPath(path))
        e->Kill();
}

void EntityManager::KillEntity(CEntity* e)
{
    if (std::find(m_Entities.begin(), m_Entities.end(), e) != m_Entities.end())
        e->Kill();
}

} // namespace QLMFramework
