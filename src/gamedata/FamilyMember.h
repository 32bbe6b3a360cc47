#pragma once

#include "gamedata/Enums.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace QLMFramework
{

// One family link of a person: what another person is to this one, and that person's id.
struct SFamilyMember
{
    SFamilyMember() = default;
    SFamilyMember(EFamilyRole relation, std::int32_t id);

    // Sets "MemberFamily" (the relation's name, empty for a code outside the table) and "id".
    void SaveToXml(TiXmlElement& element) const;
    // A relation name outside the table reads as KINDER. A missing attribute reads like an empty
    // one (KINDER, id 0), so the result never depends on what the record held before.
    void LoadFromXml(const TiXmlElement& element);
    // The string-table key of the relation; codes outside the table show as husband.
    std::string GetRelationTextKey() const;

    EFamilyRole m_nRelation = HUSBAND;
    std::int32_t m_nId = 0;
};

} // namespace QLMFramework
