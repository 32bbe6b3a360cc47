/*
 * Checks that a family member's relation and id survive being written to XML attributes and read
 * back, and what stands in for values that cannot be read. One table starts from members built in
 * code and compares the printed element too; the other starts from hand-written XML.
 */
#include "gamedata/FamilyMember.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdint>
#include <string>

namespace
{

using QLMFramework::EFamilyRole;
using QLMFramework::SFamilyMember;

std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

TEST(FamilyMemberTest, WritesBothAttributesAndReadsThemBack)
{
    // Relations 9 and -1 lie outside the four roles. They print an empty name, which reads back as
    // 3, while their text key falls back to the husband's, so the two fallbacks differ.
    struct SCase
    {
        std::int32_t relation;
        std::int32_t id;
        const char* printed;
        std::int32_t readRelation;
        const char* textKey;
    } const cases[] = {
        {0, 5, "<member MemberFamily=\"HUSBAND\" id=\"5\" />\n", 0, "TEXT_FAMILY_HUSBAND"},
        {1, 17, "<member MemberFamily=\"WIFE\" id=\"17\" />\n", 1, "TEXT_FAMILY_WIFE"},
        {2, -4, "<member MemberFamily=\"PARENT\" id=\"-4\" />\n", 2, "TEXT_FAMILY_PARENT"},
        {3, 0, "<member MemberFamily=\"KINDER\" id=\"0\" />\n", 3, "TEXT_FAMILY_KINDER"},
        {9, 2, "<member MemberFamily=\"\" id=\"2\" />\n", 3, "TEXT_FAMILY_HUSBAND"},
        {-1, 2, "<member MemberFamily=\"\" id=\"2\" />\n", 3, "TEXT_FAMILY_HUSBAND"},
    };
    for (const auto& c : cases)
    {
        const SFamilyMember member(static_cast<EFamilyRole>(c.relation), c.id);
        EXPECT_EQ(member.GetRelationTextKey(), c.textKey) << c.relation;
        TiXmlElement element("member");
        member.SaveToXml(element);
        EXPECT_EQ(Print(element), c.printed);
        SFamilyMember read;
        read.LoadFromXml(element);
        EXPECT_EQ(read.m_nRelation, c.readRelation) << c.relation;
        EXPECT_EQ(read.m_nId, c.id) << c.relation;
    }
}

TEST(FamilyMemberTest, UnknownOrMissingAttributesReadAsKinderAndZero)
{
    // Names must match exactly, so lower case or a trailing space gives 3, whereas a space before
    // the id's digits is skipped.
    struct SCase
    {
        const char* xml;
        std::int32_t relation;
        std::int32_t id;
    } const cases[] = {
        {"<member MemberFamily=\"wife\" id=\"8\" />", 3, 8},
        {"<member MemberFamily=\"WIFE \" id=\" 8\" />", 3, 8},
        {"<member id=\"8\" />", 3, 8},
        {"<member MemberFamily=\"WIFE\" />", 1, 0},
        {"<member MemberFamily=\"PARENT\" id=\"x\" />", 2, 0},
        {"<member />", 3, 0},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        ASSERT_NE(doc.RootElement(), nullptr) << c.xml;
        // Starts from values no case expects, so a field that loading left untouched would show up
        // as 0 or 99.
        SFamilyMember read(QLMFramework::HUSBAND, 99);
        read.LoadFromXml(*doc.RootElement());
        EXPECT_EQ(read.m_nRelation, c.relation) << c.xml;
        EXPECT_EQ(read.m_nId, c.id) << c.xml;
    }
}

} // namespace
