#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace QLMFramework
{

class CEntity;

// Owns every entity handed to it. Each frame it deletes the dead, updates the living and takes in
// the newcomers; each picture it draws the render list by world layer, then summed depth. It also
// keeps the stack of modal screens and tells the screens that lose and gain the top.
class EntityManager
{
public:
    EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;
    ~EntityManager();

    // Takes ownership. The entity joins the list at the end of the current or next update, so it
    // is drawn in this frame's picture and first updated in the next frame.
    void AddEntity(CEntity* e);
    void PushScreen(CEntity* e);
    void RemoveScreen(CEntity* e);
    // Removal of the dead, update of the living, merge of the entities added meanwhile.
    void Update(float dt);
    void Render();
    void SortRenderList();
    void MarkRenderListDirty() { m_bRenderListDirty = true; }
    void AddToRenderList(CEntity* e);
    void RemoveFromRenderList(CEntity* e);
    // First listed entity whose dotted path matches exactly; pending ones are not searched.
    CEntity* FindEntityByPath(const std::string& path) const;
    void KillEntityByPath(const std::string& path);
    void KillEntity(CEntity* e);
    // The entity was killed: the next update deletes it.
    void NoteDeath(CEntity* e) { m_Killed.push_back(e); }

    const std::vector<CEntity*>& GetEntities() const { return m_Entities; }
    // While the manager deletes what is left at the program's end: destructors then tidy up only,
    // they start nothing.
    bool IsShuttingDown() const { return m_bShuttingDown; }
    const std::vector<CEntity*>& GetRenderList() const { return m_RenderList; }
    const std::list<CEntity*>& GetScreenStack() const { return m_ScreenStack; }
    std::size_t GetPendingCount() const { return m_Pending.size(); }
    // The updates begun so far: what happens during one update has the same count.
    std::uint64_t GetUpdateCount() const { return m_nUpdates; }
    // The entity whose update or drawing runs now (what it creates or draws is its doing); null
    // between them.
    CEntity* GetActiveEntity() const { return m_pActive; }

private:
    void RemoveDeadEntities();
    // Takes e off the stack without telling it; when it was the top, the new top is activated.
    void TakeOffStack(CEntity* e);

    std::vector<CEntity*> m_Entities;
    std::vector<CEntity*> m_RenderList;
    std::vector<CEntity*> m_Pending;
    std::list<CEntity*> m_ScreenStack;
    bool m_bRenderListDirty = false;
    bool m_bShuttingDown = false;
    // Killed since the last sweep, or during it before the sweep's place in the list. Only
    // compared by address: an entity deleted by another owner may be among them.
    std::vector<CEntity*> m_Killed;
    CEntity* m_pActive = nullptr;
    std::uint64_t m_nUpdates = 0;
};

// True when a is drawn before b: by layer key, then by depth key.
bool CompareRenderOrder(CEntity* a, CEntity* b);

} // namespace QLMFramework
