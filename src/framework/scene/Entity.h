#pragma once

#include "framework/scene/CountBase.h"

#include <list>
#include <memory>
#include <string>

namespace QLMFramework
{

class CEngine;

// A node of the tree of everything that is updated or drawn. Position, angle, alpha, scale, layer
// and depth combine along the parents; hidden and paused are inherited. Entities are created with
// new, handed to the EntityManager, which owns and deletes them; a parent does not own its children.
class CEntity : public CCountBase
{
public:
    CEntity();
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;
    // Leaves the parent's child list and turns the children into roots (they are not deleted).
    ~CEntity() override;

    // Called once a frame by the entity manager while updatable, alive and not paused along the
    // chain. dt is the scaled frame time in seconds. May add, kill and reparent entities.
    virtual void Update(float dt);
    // Called every picture while in the render list and alive.
    virtual void Render();
    virtual bool IsAlive();
    virtual void Hide();
    virtual void Show();
    virtual void Pause();
    virtual void Resume();
    // The entity became / stopped being the top of the screen stack.
    virtual void OnActivate();
    virtual void OnDeactivate();
    // Called on the top of the screen stack at the start of each update, before any entity is
    // updated, with that update's dt. The screen may leave the stack there: the screens under it
    // then take this frame's input.
    virtual void OnFrameStart(float dt);
    // Called by EntityManager::AddEntity, after the manager took ownership.
    virtual void OnAdded();
    // Called at the end of SetParent.
    virtual void OnAttached();
    // Default: passes the notice on to every child.
    virtual void OnPositionChanged();
    virtual void OnScaleChanged();

    float GetWorldX();
    float GetWorldY();
    float GetWorldAngle();
    float GetWorldAlpha();
    float GetWorldScaleX();
    float GetWorldScaleY();
    float GetWorldScaleMax();
    float GetWorldLayer();
    float GetWorldDepth();
    bool IsWorldPaused();
    bool IsWorldHidden();
    bool IsWorldUpdatable();
    bool IsWorldVisible();

    std::string GetName() const { return m_sName; }
    // Parent's path, ".", own name; a root's path is its name.
    std::string GetPath() const;

    void SetPosition(float x, float y);
    void SetWorldPosition(float wx, float wy);
    void SetX(float x);
    void SetY(float y);
    void SetWorldX(float wx);
    void SetWorldY(float wy);
    void SetAngle(float a) { m_fAngle = a; }
    void SetAlpha(float a);
    void SetScaleX(float s);
    void SetScaleY(float s);
    void SetScale(float s);
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    void SetDepth(float d);
    void SetLayer(float l);
    void SetRenderable(bool renderable);
    void SetName(const std::string& name) { m_sName = name; }
    void ShowAndResume();
    void HideAndPause();

    // Marks the entity and all its descendants dead; the manager deletes them next frame.
    void Kill();
    // A null parent is ignored. Appends to the parent's children (again at the end when re-attached).
    void SetParent(CEntity* parent);
    void DetachFromParent();
    // Puts the entity and its descendants into or out of the render list as their flags say.
    void UpdateRenderRegistration();
    // Expires when the entity is deleted: whoever keeps the entity's address without being told of
    // its end (an island's sound emitters, a CEntityRef) checks it before every use.
    std::weak_ptr<const void> GetLifeToken() const;

private:
    float LocalX(float wx);
    float LocalY(float wy);

    // Made on the first request; most entities never get one.
    mutable std::shared_ptr<const void> m_pLifeToken;

public:
    float m_fX = 0.0f, m_fY = 0.0f;
    float m_fDepth = 0.0f;
    float m_fLayer = 0.0f; // 0: the parent's layer
    float m_fAngle = 0.0f;
    std::string m_sName;
    float m_fAlpha = 1.0f;
    float m_fScaleX = 1.0f, m_fScaleY = 1.0f;
    bool m_bDead = false;
    bool m_bHidden = false;
    bool m_bPaused = false;
    bool m_bRenderable = true;
    bool m_bUpdatable = true;
    bool m_bInRenderList = false; // kept by the entity manager
    CEngine* m_pEngine;
    std::list<CEntity*> m_Children;
    CEntity* m_pParent = nullptr;
};

} // namespace QLMFramework
