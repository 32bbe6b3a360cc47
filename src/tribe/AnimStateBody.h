#pragma once

#include "framework/scene/Entity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimEntity;

// One action of a body: up to five direction animations, of which at most one shows; the right
// facings draw the left ones mirrored. The part itself neither draws nor updates.
class CAnimStateBody : public CEntity
{
public:
    // The five animations a part can hold, in field order.
    enum EDirectionSlot
    {
        SLOT_LEFT,
        SLOT_UP,
        SLOT_DOWN,
        SLOT_LEFT_UP,
        SLOT_LEFT_DOWN,
        SLOT_COUNT
    };
    // Bits of the mask that says which direction animations a part has.
    enum EDirectionMask
    {
        MASK_DOWN = 1,
        MASK_LEFT = 2,
        MASK_LEFT_DOWN = 4,
        MASK_LEFT_UP = 8,
        MASK_UP = 16,
        MASK_ALL = 31
    };
    static constexpr std::uint32_t kUntinted = 0xFFFFFFFF;

    // Names each animation sex word + base name + direction word.
    CAnimStateBody(bool isMan, const std::string& baseName, int mask, std::uint32_t color);
    // Names each animation base name + direction word.
    CAnimStateBody(const std::string& baseName, int mask, std::uint32_t color);

    // Replaces the slot's animation by an own copy of the named resource animation; an undeclared
    // name leaves the slot empty, so that direction counts as absent.
    void CreateDirection(int slot, const std::string& name, std::uint32_t color);
    // Shows the facing's animation, mirrored for the right facings, going on from its frame.
    // A facing the part has no animation for shows nothing.
    void ShowDirection(int direction);
    // Stops and hides every direction animation except keep (which may be null).
    void HideDirections(const CAnimEntity* keep);
    // Rewinds every direction animation into the mode.
    void SetMode(int mode);
    void SetFrame(int frame);
    // Copies the followed animation's frame and the time since it, so both step together.
    void SyncWith(const CAnimEntity* follow);
    bool IsPlaying(int direction) const;
    // The facing's animation, mirroring ignored; null when absent or outside 0..7.
    CAnimEntity* GetAnimation(int direction) const;

    // -1 until the first SetMode, so a new part takes whatever mode it is first asked for.
    int GetMode() const { return m_nMode; }

private:
    void Create(const std::string& prefix, const std::string& baseName, int mask, std::uint32_t color);

    CAnimEntity* m_pDirections[SLOT_COUNT] = {};
    int m_nMode = -1;
};

// Kills what the slot held and puts the part there, child of the owner, handed to the owner's
// entity manager, which must exist. Shared by the bodies of people and of the dinosaur.
void AdoptBodyPart(CEntity& owner, CAnimStateBody*& slot, CAnimStateBody* part);

} // namespace QLMFramework
