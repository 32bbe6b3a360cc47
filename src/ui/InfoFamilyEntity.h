#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/FamilyMember.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

// The card of one family member in the person's window: the member's portrait and, on a plate to
// its right, the member's name and how the member is related. Drawn, never updated.
class CInfoFamilyEntity : public CEntity
{
public:
    // Takes the member's name now. An id that names nobody on the island (a damaged save) leaves
    // the card without a name and its portrait empty. The creator places the card and adds it; the
    // portrait is added here.
    explicit CInfoFamilyEntity(const SFamilyMember& member);
    ~CInfoFamilyEntity() override;

    void Render() override;

    EFamilyRole GetRelation() const { return m_Member.m_nRelation; }
    std::int32_t GetMemberId() const { return m_Member.m_nId; }
    const std::string& GetMemberName() const { return m_sName; }

private:
    SFamilyMember m_Member;
    std::string m_sName;
};

} // namespace QLMFramework
