/*
 * Turns one family link into two XML attributes and back, passing the role through the manager's
 * name table, and picks the text key that shows the role. Saving and loading share the attribute
 * names, so a change to one side must be made to the other as well.
 */
#include "gamedata/FamilyMember.h"

#include "framework/util/Conversions.h"
#include "gamedata/GameDataManager.h"

#include <tinyxml.h>

namespace QLMFramework
{

SFamilyMember::SFamilyMember(EFamilyRole relation, std::int32_t id) : m_nRelation(relation), m_nId(id) {}

void SFamilyMember::SaveToXml(TiXmlElement& element) const
{
    element.SetAttribute("MemberFamily", GetGameDataManager().GetFamilyRoleName(m_nRelation).c_str());
    element.SetAttribute("id", IntToString(m_nId).c_str());
}

void SFamilyMember::LoadFromXml(const TiXmlElement& element)
{
    const char* relation = element.Attribute("MemberFamily");
    const char* id = element.Attribute("id");
    // The null check comes first because a std::string cannot be built from a null pointer.
    m_nRelation = GetGameDataManager().GetFamilyRoleByName(relation ? relation : "");
    m_nId = StringToInt(id ? id : "");
}

std::string SFamilyMember::GetRelationTextKey() const
{
    switch (m_nRelation)
    {
    case WIFE:
        return "TEXT_FAMILY_WIFE";
    case PARENT:
        return "TEXT_FAMILY_PARENT";
    case KINDER:
        return "TEXT_FAMILY_KINDER";
    default:
        return "TEXT_FAMILY_HUSBAND";
    }
}

} // namespace QLMFramework
