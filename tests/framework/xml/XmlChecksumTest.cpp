/*
 * Checks the sum that guards an XML element: its printed bytes are added up, the low eight bits
 * are taken as a signed number, and that number is stored in a "crc" element next to it. The tests
 * compute sums of known elements, store them, read whole documents back and change them on the
 * way. Reading back parses the text and prints the element anew, so the sum depends on TinyXML's
 * printed form and not on the layout of the file.
 */
#include "framework/xml/XmlChecksum.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

namespace
{

using QLMFramework::AppendXmlByteSum;
using QLMFramework::CheckXmlByteSum;
using QLMFramework::ComputeXmlByteSum;

// Gives the same text the sum is taken over, with indents of four spaces and a line end after each
// line.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// Replaces the first match only. A pattern that is not found fails the test, so a case cannot pass
// by leaving the document as it was.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to)
{
    const std::string::size_type at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A profile file as the game writes it: the players under "AllUsers", the sum after them.
std::string WriteProfiles()
{
    TiXmlDocument doc;
    TiXmlElement main("Main");
    TiXmlElement users("AllUsers");
    TiXmlElement ann("player");
    ann.SetAttribute("name", "Ann");
    ann.SetAttribute("level", "3");
    TiXmlElement bob("player");
    bob.SetAttribute("name", "Bob");
    bob.SetAttribute("level", "3");
    users.InsertEndChild(ann);
    users.InsertEndChild(bob);
    main.InsertEndChild(users);
    // InsertEndChild stores a copy, so the sum is taken from the element inside main and not from
    // the local one. It must come after both players are in, or it would miss them.
    AppendXmlByteSum(main, *main.FirstChildElement("AllUsers"));
    doc.InsertEndChild(main);
    return Print(doc);
}

// True needs three things in this order: the text parses, it has a root, and the stored sum
// matches. The root is tested before it is dereferenced.
bool ReadProfiles(const std::string& text)
{
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    return !doc.Error() && doc.RootElement() && CheckXmlByteSum(*doc.RootElement(), "AllUsers");
}

TEST(XmlChecksumTest, SumsThePrintedBytesAsASignedByte)
{
    struct SCase
    {
        const char* source;
        const char* printed;
        int sum;
    } const cases[] = {
        // 60+97+62 + 97+98+99 + 60+47+97+62 + 10 = 789 = 3 * 256 + 21
        {"<a>abc</a>", "<a>abc</a>\n", 21},
        // 312 = 256 + 56
        {"<e/>", "<e />\n", 56},
        // 3121 = 12 * 256 + 49
        {"<Main><Map><w>20</w></Map></Main>", "<Main>\n    <Map>\n        <w>20</w>\n    </Map>\n</Main>\n",
         49},
        // 4536 = 17 * 256 + 184, above 127: 184 - 256
        {"<AllUsers><player name=\"Ann\" level=\"3\"/></AllUsers>",
         "<AllUsers>\n    <player name=\"Ann\" level=\"3\" />\n</AllUsers>\n", -72},
        // 1484 = 5 * 256 + 204, above 127: 204 - 256
        {"<n>a&amp;b &lt;</n>", "<n>a&amp;b &lt;</n>\n", -52},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument doc;
        doc.Parse(c.source);
        ASSERT_FALSE(doc.Error()) << c.source;
        const TiXmlElement& element = *doc.RootElement();
        // The printed text is checked first, because the expected sum is worked out from exactly
        // these bytes, spaces and line end included.
        ASSERT_EQ(Print(element), c.printed);
        EXPECT_EQ(static_cast<int>(ComputeXmlByteSum(element)), c.sum) << c.source;
        EXPECT_EQ(Print(element), c.printed) << "the node must not change";
    }
}

// This is the same -52 as for the element on its own, so the four spaces of indent it gets inside
// Base, worth 128, are not part of the sum.
TEST(XmlChecksumTest, SumAbove127IsStoredNegative)
{
    TiXmlElement root("Base");
    TiXmlDocument part;
    part.Parse("<n>a&amp;b &lt;</n>");
    root.InsertEndChild(*part.RootElement());
    AppendXmlByteSum(root, *root.FirstChildElement("n"));
    EXPECT_EQ(Print(root), "<Base>\n    <n>a&amp;b &lt;</n>\n    <crc>-52</crc>\n</Base>\n");
    EXPECT_TRUE(CheckXmlByteSum(root, "n"));
}

// -52, 204 and 460 differ by multiples of 256 and so count as the same sum; 52 does not, since the
// sign is not ignored.
TEST(XmlChecksumTest, OnlyTheLowEightBitsOfTheStoredNumberCount)
{
    struct SCase
    {
        const char* crc; // null: no text at all
        bool passes;
    } const cases[] = {
        {"-52", true},  {"204", true}, {"460", true},    {"  -52", true}, {"\t204", true},
        {"-51", false}, {"52", false}, {nullptr, false}, {"abc", false},  {"", false},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument part;
        part.Parse("<n>a&amp;b &lt;</n>");
        TiXmlElement root("Main");
        root.InsertEndChild(*part.RootElement());
        TiXmlElement crc("crc");
        // A null leaves the element without any child, whereas "" gives it an empty text node;
        // both must be refused.
        if (c.crc)
            crc.InsertEndChild(TiXmlText(c.crc));
        root.InsertEndChild(crc);
        EXPECT_EQ(CheckXmlByteSum(root, "n"), c.passes) << (c.crc ? c.crc : "no text");
    }
}

// The bytes of AllUsers add up to 7129 = 27 * 256 + 217, which is above 127, so 217 - 256 = -39 is
// stored.
TEST(XmlChecksumTest, DocumentWrittenAndReadBackPasses)
{
    const std::string file = WriteProfiles();
    EXPECT_EQ(file, "<Main>\n"
                    "    <AllUsers>\n"
                    "        <player name=\"Ann\" level=\"3\" />\n"
                    "        <player name=\"Bob\" level=\"3\" />\n"
                    "    </AllUsers>\n"
                    "    <crc>-39</crc>\n"
                    "</Main>\n");
    EXPECT_TRUE(ReadProfiles(file));
}

// Each case changes a freshly written document. "Anna" adds one letter worth 97 and a level of 4
// adds 1; neither is a multiple of 256, so the sum no longer matches.
TEST(XmlChecksumTest, TamperedDocumentIsRefused)
{
    struct SCase
    {
        const char* from;
        const char* to;
        bool passes;
    } const cases[] = {
        {"Ann", "Anna", false},
        {"name=\"Bob\" level=\"3\"", "name=\"Bob\" level=\"4\"", false},
        {"<player name=\"Ann\"", "<player gold=\"9\" name=\"Ann\"", false},
        {"<crc>-39</crc>", "<crc>-38</crc>", false},
        // A plain byte sum cannot see the order of equal-depth siblings.
        {"name=\"Ann\" level=\"3\" />\n        <player name=\"Bob\"",
         "name=\"Bob\" level=\"3\" />\n        <player name=\"Ann\"", true},
        // The layout of the file is not summed, only the element as printed again.
        {"    <AllUsers>\n        <player", "<AllUsers><player", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadProfiles(ReplaceOnce(WriteProfiles(), c.from, c.to)), c.passes) << c.from;
}

// All four documents parse, so the refusal comes from the check itself. The stored 0 in the third
// shows that a missing element does not pass as one whose sum is zero.
TEST(XmlChecksumTest, MissingCrcOrSummedElementIsRefusedWithoutCrash)
{
    const char* const documents[] = {
        "<Main><AllUsers><player name=\"Ann\" /></AllUsers></Main>",
        "<Main><crc>-39</crc></Main>",
        "<Main><Users><player name=\"Ann\" /></Users><crc>0</crc></Main>",
        "<Main />",
    };
    for (const char* document : documents)
        EXPECT_FALSE(ReadProfiles(document)) << document;
}

} // namespace
