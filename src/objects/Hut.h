#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

// A dwelling hut, where people sleep and couples have their children.
class CHutEntity : public CObject
{
public:
    using CObject::CObject;

    bool IsEmpty() const { return m_Occupants.empty(); }
    // The curtain animation over the door, at an offset from the hut.
    void SetCurtain(const std::string& animation, const CVector& offset);

    std::string m_sCurtain;
    CVector m_CurtainOffset{0.0f, 0.0f};

    // Ids of the people inside, at most four. Ids, not pointers: a person can die while the
    // hut still lists it.
    std::vector<std::int32_t> m_Occupants;
};

// The shaman hut and its construction stages.
class CHutShamanEntity : public CHutEntity
{
public:
    using CHutEntity::CHutEntity;
};

// The kindergarten, where the children play.
class CKinderGartenEntity : public CObject
{
public:
    using CObject::CObject;

    bool ContainsCell(const CVector& cell) const;

    // The ground where the children play.
    std::vector<CVector> m_Cells;
};

// The children's swing.
class CSwingEntity : public CObject
{
public:
    using CObject::CObject;

    bool IsFree() const { return m_nChildId == kNobody; }

    static constexpr std::int32_t kNobody = -1;
    // The child on the seat.
    std::int32_t m_nChildId = kNobody;
};

} // namespace QLMFramework
