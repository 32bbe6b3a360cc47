#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CBrickEntity;
class CParticleEntity;
class CShakeEffector;
class CSpriteEntity;
class CTimer;
class SCargo;

// A resource a bonus brick or a pair of resource pictures pays: its name in the level file, the
// text key of its "+1" and what one unit adds to a stock.
struct SBrickBonus
{
    const char* pName;
    const char* pTextKey;
    void (*pAdd)(SCargo& stock);
};
// Null for a name that pays nothing.
const SBrickBonus* FindBrickBonus(const std::string& name);

// What a brick tells the field it lies on. Both calls come from inside the brick's own update.
class CBrickListener
{
public:
    // A free, face-down brick was clicked.
    virtual void OnBrickPressed(CBrickEntity& /*brick*/) {}
    // The brick's removal has ended; it has just been killed.
    virtual void OnBrickRemoved(CBrickEntity& /*brick*/) {}

protected:
    ~CBrickListener() = default;
};

// One brick of the bricks game: face down until turned over, its picture cut from the texture of
// its unit. Bricks cover each other by depth; only a free brick takes a click.
class CBrickEntity : public CGUIEntity, public CTimerListener
{
public:
    // Joins the process-wide list of bricks and starts popping in. The listener must outlive it.
    CBrickEntity(CBrickListener& listener, int kind, const std::string& textureName);
    // Leaves the process-wide list, so a brick that is going still covers until it is deleted.
    ~CBrickEntity() override;

    // The mouse, then the end of the pop-in and of the removal (which calls Remove).
    void Update(float dt) override;
    void Render() override;
    // Sets the hit rectangle and attaches the (paused) shake of the hint.
    void OnAdded() override;
    // Only the hit rectangle follows; the picture and the trail are children anyway.
    void OnPositionChanged() override;
    // A press on a free brick that lies face down reaches the listener.
    void OnLeftButton(bool down) override;
    // The turn-over's trail (timer 2): its emission stops, then it goes and a bonus pays.
    void OnTimer(int timerId, int eventId) override;

    // Kills the brick and tells the listener; called once the removal has played.
    virtual void Remove();

    // Free unless an overlapping brick of the process-wide list lies higher.
    bool IsFree() const;
    // Face up with a trail running round the edge; nothing while a trail still runs.
    void Select();
    void Deselect();
    // Starts the removal once; a brick popping in stops doing so.
    void Destroy();
    void SetHint(bool hinted);
    // The floating "+1" of that resource above the brick.
    void SpawnBonus(const std::string& resource);

    // A resource name ("wood", "stone", "skines", "banana", "coco", "fish") pays that resource
    // when the brick is turned over alone.
    void SetContent(const std::string& content) { m_sContent = content; }
    const std::string& GetContent() const { return m_sContent; }
    int GetKind() const { return m_nKind; }
    bool IsSelected() const { return m_bSelected; }
    bool IsRemoved() const { return m_bRemoved; }
    bool IsHinted() const { return m_bHinted; }
    // True from Select until the trail has gone.
    bool IsTurning() const { return m_pTrail.IsSet(); }

    // Every brick alive, in creation order.
    static const std::vector<CBrickEntity*>& GetAll() { return s_All; }

    static constexpr float kWidth = 50.0f;
    static constexpr float kHeight = 64.0f;

private:
    CBrickListener& m_Listener;
    int m_nKind;
    std::string m_sContent;
    bool m_bSelected = false;
    bool m_bRemoved = false;
    bool m_bHinted = false;
    // Children, owned by the entity manager; each is forgotten when it is killed.
    CSpriteEntity* m_pFace = nullptr;
    CEntityRef<CAnimationEffector> m_pAppear;
    CEntityRef<CAnimationEffector> m_pRemoval;
    CEntityRef<CParticleEntity> m_pTrail;
    CEntityRef<CShakeEffector> m_pShake;

    static inline std::vector<CBrickEntity*> s_All;
};

// The "+1" of a bonus rising and fading above a brick; it kills itself at the end.
class CBonusBrickEntity : public CEntity
{
public:
    // An unknown resource gives an empty text, which is not drawn.
    explicit CBonusBrickEntity(const std::string& resource);

    void Update(float dt) override;
    // The text as it is: a "%" in a translation prints as itself.
    void Render() override;

    // Only once placed and handed to the entity manager: the fade and the rise.
    void Start();

    const std::string& GetText() const { return m_sText; }

private:
    std::string m_sText;
    // A child, owned by the entity manager; forgotten when it is killed.
    CEntityRef<CAnimationEffector> m_pEffect;
};

} // namespace QLMFramework
