/*
 * Checks how a dress file turns into lists of variants and body colours. Most tests hand a
 * fragment to Parse, which wraps it in a root element, writes it to the fixture's folder and has
 * ParseDressFile fill the three member lists that the expectations read. Warnings are looked up in
 * the core's log. The last test goes through LoadDressCodes on a GameDataManager instead, to see
 * which lists each sex fills and what repeated or failed loads leave behind.
 */
#include "gamedata/DressList.h"

#include "gamedata/DataFileFixture.h"
#include "gamedata/GameDataManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;
using QLMFramework::SDress;

class DressListTest : public QLMTest::CDataFileTest
{
protected:
    // Returns the parser's own result, so a test can expect a failure and still inspect the lists.
    bool Parse(const std::string& body)
    {
        return GameDataManager::ParseDressFile(Write("dress.xml", "<Dress>" + body + "</Dress>"), m_Dresses,
                                               m_Hairs, m_Colors);
    }

    std::vector<SDress> m_Dresses, m_Hairs;
    std::vector<std::uint32_t> m_Colors;
};

TEST_F(DressListTest, DressTakesColourAndTypeFromItsElements)
{
    // The values pack from the top byte down as alpha, red, green, blue: 255, 153, 187 and 51 give
    // FF, 99, BB and 33.
    ASSERT_TRUE(Parse("<dress><color_dress a=\"255\" r=\"153\" g=\"187\" b=\"51\"/><type>3</type></dress>"));
    ASSERT_EQ(m_Dresses.size(), 1u);
    EXPECT_EQ(m_Dresses[0], (SDress{3, 0xFF99BB33u, ""}));
    EXPECT_TRUE(m_Hairs.empty());
    EXPECT_TRUE(m_Colors.empty());
}

TEST_F(DressListTest, VariantKeepsTheStartValuesItsElementsDoNotSet)
{
    ASSERT_TRUE(Parse("<hair><correct>bone</correct></hair><dress/>"));
    ASSERT_EQ(m_Hairs.size(), 1u);
    EXPECT_EQ(m_Hairs[0], (SDress{1, 0xFFFFFFFFu, "bone"}));
    ASSERT_EQ(m_Dresses.size(), 1u);
    EXPECT_EQ(m_Dresses[0], (SDress{1, 0xFFFFFFFFu, ""}));
}

TEST_F(DressListTest, BodyAddsAColourInFileOrder)
{
    // The second body calls its attributes x, y, z and w yet still yields 0x80102040, so their
    // position counts, not their names.
    ASSERT_TRUE(
        Parse("<body a=\"255\" r=\"0\" g=\"0\" b=\"255\"/><body x=\"128\" y=\"16\" z=\"32\" w=\"64\"/>"));
    EXPECT_EQ(m_Colors, (std::vector<std::uint32_t>{0xFF0000FF, 0x80102040}));
}

TEST_F(DressListTest, TypeIsReadUpToItsFirstNonDigit)
{
    ASSERT_TRUE(Parse("<dress><type>2x</type></dress><dress><type>x2</type></dress>"));
    ASSERT_EQ(m_Dresses.size(), 2u);
    EXPECT_EQ(m_Dresses[0].m_nType, 2);
    // Without a leading digit the type becomes 0, not the start value 1 that a missing element
    // leaves.
    EXPECT_EQ(m_Dresses[1].m_nType, 0);
}

TEST_F(DressListTest, ColourWithFewerThanFourValuesIsIgnored)
{
    ASSERT_TRUE(Parse("<dress><color_dress a=\"255\" r=\"10\" g=\"20\"/></dress><body a=\"255\" r=\"1\"/>"));
    ASSERT_EQ(m_Dresses.size(), 1u);
    EXPECT_EQ(m_Dresses[0].m_nColor, 0xFFFFFFFFu);
    EXPECT_TRUE(m_Colors.empty());
    EXPECT_NE(CoreLog().find("fewer than four"), std::string::npos);
}

TEST_F(DressListTest, ColourValueOutsideAByteIsClampedInsteadOfSpillingOver)
{
    // 300 and 256 become 255 and -5 becomes 0, so no value reaches a neighbouring channel.
    ASSERT_TRUE(Parse("<body a=\"300\" r=\"-5\" g=\"128\" b=\"256\"/>"));
    EXPECT_EQ(m_Colors, (std::vector<std::uint32_t>{0xFF0080FF}));
    EXPECT_NE(CoreLog().find("clamped"), std::string::npos);
}

TEST_F(DressListTest, OtherElementsAndNestedVariantsAddNothing)
{
    // The inner dress makes no entry of its own, but its type 4 lands on the outer one; the body
    // counts for nothing inside a dress.
    ASSERT_TRUE(
        Parse("<note><type>5</type></note><dress><dress><type>4</type></dress><body a=\"1\" r=\"2\" g=\"3\" "
              "b=\"4\"/></dress>"));
    ASSERT_EQ(m_Dresses.size(), 1u);
    EXPECT_EQ(m_Dresses[0].m_nType, 4);
    EXPECT_TRUE(m_Colors.empty());
}

TEST_F(DressListTest, FileThatBreaksOffKeepsWhatWasRead)
{
    // The dress closes while an element inside it is still open, which fails the parse after type
    // 3 was read.
    EXPECT_FALSE(
        Parse("<hair><type>2</type><correct>flower</correct></hair><dress><type>3</type><broken></dress>"));
    ASSERT_EQ(m_Hairs.size(), 1u);
    EXPECT_EQ(m_Hairs[0], (SDress{2, 0xFFFFFFFFu, "flower"}));
    ASSERT_EQ(m_Dresses.size(), 1u);
    EXPECT_EQ(m_Dresses[0].m_nType, 3);
}

TEST_F(DressListTest, EachSexFillsItsOwnListsAndFilesAppend)
{
    GameDataManager data;
    const std::string man = Write("man.xml", "<Dress><dress><type>2</type></dress><hair><type>3</type></hair>"
                                             "<body a=\"255\" r=\"1\" g=\"2\" b=\"3\"/></Dress>");
    const std::string woman = Write("woman.xml", "<Dress><hair><correct>flower</correct></hair></Dress>");
    EXPECT_TRUE(data.LoadDressCodes(true, man));
    EXPECT_TRUE(data.LoadDressCodes(false, woman));
    // Loading the same file again doubles the man's entries, because a load does not clear the
    // lists first.
    EXPECT_TRUE(data.LoadDressCodes(true, man));
    EXPECT_EQ(data.m_ManDresses, (std::vector<SDress>{{2, 0xFFFFFFFF, ""}, {2, 0xFFFFFFFF, ""}}));
    EXPECT_EQ(data.m_ManHairs.size(), 2u);
    EXPECT_EQ(data.m_ManBodyColors, (std::vector<std::uint32_t>{0xFF010203, 0xFF010203}));
    EXPECT_TRUE(data.m_WomanDresses.empty());
    EXPECT_EQ(data.m_WomanHairs, (std::vector<SDress>{{1, 0xFFFFFFFF, "flower"}}));
    EXPECT_TRUE(data.m_WomanBodyColors.empty());
    EXPECT_FALSE(data.LoadDressCodes(false, Path("absent.xml")));
    EXPECT_EQ(data.m_WomanHairs.size(), 1u);
}

} // namespace
