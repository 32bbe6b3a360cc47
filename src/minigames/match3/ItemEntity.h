#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"

#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;
class CItemListener;
class CShakeEffector;
class CSpriteEntity;

// A piece of the match-three board. It knows its cell and its type and plays its own animations:
// popping in, moving one cell, being destroyed, shaking. When one ends it tells the listener; the
// field decides everything else. Placed relative to the field at (column, row) x pitch.
class CItemEntity : public CEntity
{
public:
    // Starts hidden; Appear shows it. An empty texture name gives a piece without a picture.
    CItemEntity(CItemListener* listener, int column, int row, int type, const std::string& texture);

    // Reports the animations that have ended: a move, then an appearance, then a destruction,
    // after which the piece kills itself.
    void Update(float dt) override;

    // The shake flag; only an ordinary piece shakes, and only while it is set.
    virtual void SetSelected(bool selected);
    // 1 ordinary, 2 walker, 3 chest; a chained piece 5, 4, 1 as its locks go.
    virtual int GetKind() = 0;
    // Restarts the shake: steady until deselected, or dying down by itself.
    virtual void StartShake(float speed, bool decaying);
    // Restarts the shake as the idle hint's: wide and steady, so a player sees it at a glance.
    virtual void StartHintShake();
    virtual bool CanSwap();
    virtual bool CanFall();
    // Drops a running appearance or move and hops off the board in half a second.
    virtual void Destroy();
    // Destroy only while idle; otherwise the piece stays marked.
    virtual void DestroyIfIdle();
    // One cell "L", "R", "U", "D" or diagonally down "<", ">"; the cell changes at once. Nothing
    // while a move runs.
    virtual void MoveInDirection(char letter);
    // Called as a move ends, before the listener hears of it.
    virtual void OnMoved();

    // Pops in and shows the piece; a larger delay stretches the growth. Nothing while appearing.
    void Appear(float delay);
    // Every animation more than 95 % done ends now and is reported.
    void FinishIfNearlyDone();

    bool IsIdle() const;
    bool IsMoving() const { return m_pMove.IsSet(); }
    bool IsSelected() const { return m_bSelected; }
    int GetType() const { return m_nType; }
    int GetColumn() const { return m_nColumn; }
    int GetRow() const { return m_nRow; }

    // Flagged by the run search; cleared when destruction or lock removal starts.
    bool m_bMarked = false;

protected:
    // Seconds a straight move takes.
    float m_fStepTime = 0.2f;
    // Null without a texture.
    CSpriteEntity* m_pPicture = nullptr;
    CItemListener* m_pListener;
    bool m_bSelected = false;

private:
    // A play-once effector on the piece, handed to the manager; the caller keys and starts it.
    CAnimationEffector* StartAnimation();
    // Each lets its animation go, then reports it.
    void EndMove();
    void EndAppear();
    void EndDestroy();

    CEntityRef<CAnimationEffector> m_pAppear;
    CEntityRef<CAnimationEffector> m_pDestroy;
    CEntityRef<CAnimationEffector> m_pMove;
    int m_nType;
    int m_nColumn, m_nRow;
    float m_fPitch;
};

// An ordinary piece: a picture cut from its unit's texture, which jiggles when asked.
class CCasualItem : public CItemEntity
{
public:
    CCasualItem(CItemListener* listener, int column, int row, int type, const std::string& texture);

    void SetSelected(bool selected) override;
    int GetKind() override { return 1; }
    void StartShake(float speed, bool decaying) override;
    void StartHintShake() override;
    void Destroy() override;

private:
    void Shake(float amplitude, float speed, bool decaying);

    CShakeEffector* m_pShake = nullptr;
};

// A piece chained to its stone: it takes part in runs but each run only takes a lock off; once the
// last lock is gone it is an ordinary piece.
class CLockItem : public CCasualItem
{
public:
    CLockItem(CItemListener* listener, int column, int row, int type, const std::string& texture);

    int GetKind() override;
    bool CanSwap() override { return m_nLocks == 0; }
    bool CanFall() override { return m_nLocks == 0; }
    // Takes a lock off while there is one, with "LockOpen" and a puff of sparks; destroys otherwise.
    void DestroyIfIdle() override;

    // Only once.
    void AddSecondLock();
    int GetLocks() const { return m_nLocks; }

private:
    int m_nLocks = 1;
    CSpriteEntity* m_pFirstChain = nullptr;
    CSpriteEntity* m_pSecondChain = nullptr;
};

// The walker: it never swaps or falls, and walks the path one cell in half a second, facing its
// way, with an animation for each.
class CCrabItem : public CItemEntity
{
public:
    CCrabItem(CItemListener* listener, int column, int row, int type);

    int GetKind() override { return 2; }
    bool CanSwap() override { return false; }
    bool CanFall() override { return false; }
    void MoveInDirection(char letter) override;
    // Back to waiting.
    void OnMoved() override;

    CAnimEntity* GetFigure() const { return m_pFigure; }

private:
    void Play(const char* animation);

    CAnimEntity* m_pFigure = nullptr;
};

// The chest at the end of the path, glowing until the walker opens it.
class CAimItem : public CItemEntity
{
public:
    CAimItem(CItemListener* listener, int column, int row, int type);

    int GetKind() override { return 3; }
    bool CanSwap() override { return false; }
    bool CanFall() override { return false; }

    // Shows the open chest and plays "ChestOpn", every time it is called.
    void Open();
    bool IsOpen() const { return m_bOpen; }

private:
    CSpriteEntity* m_pChest = nullptr;
    bool m_bOpen = false;
};

} // namespace QLMFramework
