/*
 * Pins how a SHumanLook is written to and read from XML, and how its face, dress, hair and body
 * colour step forward and back. Faces wrap within a fixed range for each sex, while the other
 * three step through lists held by the process-wide GameDataManager. Tests that step through lists
 * use the HumanLookListTest fixture, which swaps in short known lists before each test and
 * restores the former ones afterwards. A step finds the current value in the list for the look's
 * sex and takes its neighbour, wrapping at the ends.
 */
#include "gamedata/HumanLook.h"

#include "gamedata/GameDataManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{

using QLMFramework::GetGameDataManager;
using QLMFramework::SDress;
using QLMFramework::SHumanLook;

// Stream printing drops indentation and line breaks, so the expected texts can be written as one
// run.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// Returns a copy of the root with its children, since the document that owns the original is
// destroyed on return. The text must contain a root element.
TiXmlElement Parse(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return *document.RootElement();
}

SDress Dress(std::int32_t type, std::uint32_t color, const char* correction = "")
{
    return SDress{type, color, correction};
}

// Puts small variant lists into the process's manager and gives the real ones back afterwards.
class HumanLookListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLMFramework::GameDataManager& manager = GetGameDataManager();
        // The order here is the index order TearDown relies on: man's dresses, man's hairs,
        // woman's dresses, woman's hairs. Change both together.
        m_Saved = {manager.m_ManDresses, manager.m_ManHairs, manager.m_WomanDresses, manager.m_WomanHairs};
        m_SavedColors = {manager.m_ManBodyColors, manager.m_WomanBodyColors};
        manager.m_ManDresses = {Dress(1, 0xFF000001), Dress(2, 0xFF000002), Dress(3, 0xFF000003)};
        // The first two entries differ only in their correction, which lets a test show that the
        // correction takes part in the match.
        manager.m_ManHairs = {Dress(1, 0xFF0000AA, "bone"), Dress(1, 0xFF0000AA), Dress(2, 0xFF0000BB)};
        manager.m_WomanDresses = {Dress(7, 0xFF000007), Dress(8, 0xFF000008)};
        manager.m_WomanHairs = {Dress(4, 0xFF000004, "flower")};
        // One colour stands at the first and third places, so a step reveals which of the two the
        // search settled on.
        manager.m_ManBodyColors = {0xFF111111, 0xFF222222, 0xFF111111, 0xFF333333};
        manager.m_WomanBodyColors = {0xFFAAAAAA, 0xFFBBBBBB};
    }
    // GoogleTest runs this even after a fatal failure in the test body, so the short lists do not
    // leak into later tests.
    void TearDown() override
    {
        QLMFramework::GameDataManager& manager = GetGameDataManager();
        manager.m_ManDresses = m_Saved[0];
        manager.m_ManHairs = m_Saved[1];
        manager.m_WomanDresses = m_Saved[2];
        manager.m_WomanHairs = m_Saved[3];
        manager.m_ManBodyColors = m_SavedColors[0];
        manager.m_WomanBodyColors = m_SavedColors[1];
    }

    // Holds full copies of the lists, because SetUp overwrites the manager's own vectors.
    std::vector<std::vector<SDress>> m_Saved;
    std::vector<std::vector<std::uint32_t>> m_SavedColors;
};

TEST(HumanLookTest, DefaultLookWritesWithoutCorrections)
{
    const SHumanLook look;
    TiXmlElement parent("player");
    look.SaveToXml(parent);
    EXPECT_EQ(Print(parent), "<player><Interface><sex>0</sex><ColorBody>0xFFFFFFFF</ColorBody>"
                             "<DressType>1</DressType><DressColor>0xFFFFFFFF</DressColor>"
                             "<HairType>1</HairType><HairColor>0xFFFFFFFF</HairColor><face>0</face>"
                             "</Interface></player>");
}

// Colours are written as 0x and eight upper-case hex digits, padded with zeros: 0x0000000F keeps
// its seven leading zeros.
TEST(HumanLookTest, CorrectionsAreWrittenAfterTheirColours)
{
    const SHumanLook look(true, 0xFF102030, Dress(2, 0x0000000F, "x"), Dress(3, 0x80FFFFFF, "without"), 6);
    TiXmlElement parent("person");
    look.SaveToXml(parent);
    EXPECT_EQ(Print(parent),
              "<person><Interface><sex>1</sex><ColorBody>0xFF102030</ColorBody>"
              "<DressType>2</DressType><DressColor>0x0000000F</DressColor><DressCorrect>x</DressCorrect>"
              "<HairType>3</HairType><HairColor>0x80FFFFFF</HairColor>"
              "<HairCorrect>without</HairCorrect><face>6</face></Interface></person>");
}

TEST(HumanLookTest, ReadsBackWhatItWrote)
{
    // Dress and hair differ in type, colour and correction, so mixing the two up while reading
    // would fail. Face 11 is the highest this sex accepts.
    const SHumanLook written(false, 0xFFC08060, Dress(5, 0xFF010203, "flower"), Dress(2, 0xFF0A0B0C), 11);
    TiXmlElement parent("player");
    written.SaveToXml(parent);
    SHumanLook read;
    read.LoadFromXml(parent);
    EXPECT_EQ(read.m_bSex, false);
    EXPECT_EQ(read.m_nBodyColor, 0xFFC08060u);
    EXPECT_EQ(read.m_Dress, written.m_Dress);
    EXPECT_EQ(read.m_Hair, written.m_Hair);
    EXPECT_EQ(read.m_nFace, 11);
}

// Reading changes only the fields whose elements are present. A colour may also be given in
// decimal, as 255 is here, and when there are two Interface elements the first one counts, so the
// last case ends with face 1.
TEST(HumanLookTest, ReadingKeepsWhatTheElementDoesNotSay)
{
    struct SCase
    {
        const char* xml;
        SHumanLook expected;
    };
    const SHumanLook start(true, 0xFF445566, Dress(2, 0xFF000002, "keep"), Dress(3, 0xFF000003), 4);
    const SCase cases[] = {
        {"<player/>", start},
        {"<player><Interface/></player>", start},
        {"<player><Interface><ColorBody>255</ColorBody><HairCorrect>bone</HairCorrect></Interface></player>",
         SHumanLook(true, 255, Dress(2, 0xFF000002, "keep"), Dress(3, 0xFF000003, "bone"), 4)},
        {"<player><Interface><DressType>9</DressType><face>1</face></Interface>"
         "<Interface><face>2</face></Interface></player>",
         SHumanLook(true, 0xFF445566, Dress(9, 0xFF000002, "keep"), Dress(3, 0xFF000003), 1)},
    };
    for (const SCase& c : cases)
    {
        SHumanLook look = start;
        look.LoadFromXml(Parse(c.xml));
        EXPECT_EQ(look.m_bSex, c.expected.m_bSex) << c.xml;
        EXPECT_EQ(look.m_nBodyColor, c.expected.m_nBodyColor) << c.xml;
        EXPECT_EQ(look.m_Dress, c.expected.m_Dress) << c.xml;
        EXPECT_EQ(look.m_Hair, c.expected.m_Hair) << c.xml;
        EXPECT_EQ(look.m_nFace, c.expected.m_nFace) << c.xml;
    }
}

// Sex 1 has faces 0 to 6 and sex 0 has faces 0 to 11; anything outside reads as 0 rather than as
// the nearest valid face. So 7 is refused for sex 1, though sex 0 would accept it.
TEST(HumanLookTest, FaceTheSexDoesNotHaveReadsAsZero)
{
    struct SCase
    {
        const char* xml;
        std::int32_t face;
    };
    const SCase cases[] = {
        {"<p><Interface><sex>1</sex><face>6</face></Interface></p>", 6},
        {"<p><Interface><sex>1</sex><face>7</face></Interface></p>", 0},
        {"<p><Interface><sex>0</sex><face>11</face></Interface></p>", 11},
        {"<p><Interface><sex>0</sex><face>12</face></Interface></p>", 0},
        {"<p><Interface><face>-1</face></Interface></p>", 0},
    };
    for (const SCase& c : cases)
    {
        SHumanLook look;
        look.LoadFromXml(Parse(c.xml));
        EXPECT_EQ(look.m_nFace, c.face) << c.xml;
    }
}

// Next adds one and goes to 0 past the last face; previous subtracts one and goes to the last face
// below 0. Values already out of range follow the same rule: for sex 1, face 10 steps forward to 0
// but back to 9, and for sex 0, face -3 steps forward to -2 but back to 11.
TEST(HumanLookTest, FacesWrapWithinTheSex)
{
    struct SCase
    {
        bool sex;
        std::int32_t face;
        std::int32_t next;
        std::int32_t previous;
    };
    const SCase cases[] = {
        {true, 6, 0, 5},    {false, 6, 7, 5}, {true, 0, 1, 6},     {false, 0, 1, 11},
        {false, 11, 0, 10}, {true, 10, 0, 9}, {false, -3, -2, 11},
    };
    for (const SCase& c : cases)
    {
        SHumanLook forward;
        forward.m_bSex = c.sex;
        forward.m_nFace = c.face;
        forward.NextFace();
        EXPECT_EQ(forward.m_nFace, c.next) << c.sex << " " << c.face;
        SHumanLook backward = forward;
        // The copy carries the sex over, but its face has already moved, so it is set back to the
        // starting value.
        backward.m_nFace = c.face;
        backward.PrevFace();
        EXPECT_EQ(backward.m_nFace, c.previous) << c.sex << " " << c.face;
    }
}

TEST_F(HumanLookListTest, DressesStepThroughTheListOfTheirSexAndWrap)
{
    SHumanLook man(true, 0xFF111111, Dress(3, 0xFF000003), Dress(2, 0xFF0000BB), 0);
    man.NextDress();
    EXPECT_EQ(man.m_Dress, Dress(1, 0xFF000001));
    man.PrevDress();
    EXPECT_EQ(man.m_Dress, Dress(3, 0xFF000003));
    man.PrevDress();
    EXPECT_EQ(man.m_Dress, Dress(2, 0xFF000002));

    SHumanLook woman(false, 0xFFAAAAAA, Dress(8, 0xFF000008), Dress(4, 0xFF000004, "flower"), 0);
    woman.NextDress();
    EXPECT_EQ(woman.m_Dress, Dress(7, 0xFF000007));
    // With a single hair in the list, the step wraps round to the same entry.
    woman.NextHair();
    EXPECT_EQ(woman.m_Hair, Dress(4, 0xFF000004, "flower"));
}

TEST_F(HumanLookListTest, HairMatchesOnTypeColourAndCorrection)
{
    // This is the second entry, the one without a correction. A match on type and colour alone
    // would stop at the first entry and step to the second instead of the third.
    SHumanLook man(true, 0xFF111111, Dress(1, 0xFF000001), Dress(1, 0xFF0000AA), 0);
    man.NextHair();
    EXPECT_EQ(man.m_Hair, Dress(2, 0xFF0000BB));
    man.NextHair();
    EXPECT_EQ(man.m_Hair, Dress(1, 0xFF0000AA, "bone"));
    man.PrevHair();
    EXPECT_EQ(man.m_Hair, Dress(2, 0xFF0000BB));
}

TEST_F(HumanLookListTest, BodyColourStepsFromItsFirstPlaceAndWraps)
{
    SHumanLook man(true, 0xFF111111, Dress(1, 0xFF000001), Dress(1, 0xFF0000AA), 0);
    man.NextBodyColor();
    EXPECT_EQ(man.m_nBodyColor, 0xFF222222u);
    // Back to the repeated colour: stepping back from its first place wraps to 0xFF333333, whereas
    // from its third place it would give 0xFF222222.
    man.m_nBodyColor = 0xFF111111;
    man.PrevBodyColor();
    EXPECT_EQ(man.m_nBodyColor, 0xFF333333u);
    man.NextBodyColor();
    EXPECT_EQ(man.m_nBodyColor, 0xFF111111u);
}

TEST_F(HumanLookListTest, ValuesOutsideTheListsDoNotMove)
{
    // A woman's colour and dress after switching to a man: only a listed value moves.
    SHumanLook look(true, 0xFFAAAAAA, Dress(7, 0xFF000007), Dress(9, 0xFF000009), 3);
    const SHumanLook before = look;
    look.NextBodyColor();
    look.PrevBodyColor();
    look.NextDress();
    look.PrevDress();
    look.NextHair();
    look.PrevHair();
    EXPECT_EQ(look.m_nBodyColor, before.m_nBodyColor);
    EXPECT_EQ(look.m_Dress, before.m_Dress);
    EXPECT_EQ(look.m_Hair, before.m_Hair);
    // Faces depend on a range and not on the lists, so this step still moves, from 3 to 4.
    look.NextFace();
    EXPECT_EQ(look.m_nFace, 4);
}

TEST_F(HumanLookListTest, EmptyListsLeaveTheLookAsItIs)
{
    GetGameDataManager().m_WomanDresses.clear();
    GetGameDataManager().m_WomanBodyColors.clear();
    // A default look has sex 0, which is why the woman's lists are the ones emptied.
    SHumanLook woman;
    woman.NextDress();
    woman.PrevBodyColor();
    EXPECT_EQ(woman.m_Dress, SDress{});
    EXPECT_EQ(woman.m_nBodyColor, 0xFFFFFFFFu);
}

} // namespace
