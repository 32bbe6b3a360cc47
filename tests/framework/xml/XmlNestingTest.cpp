/*
 * Checks a depth count made over raw XML text against the depth of the tree TinyXML builds from
 * the same text. Hand-written cases require both to equal a stated number; an encoding the count
 * cannot tell, random texts and a list of odd documents allow it to be higher than the parsed
 * depth, but not lower. A further test pins the count to one past its limit, however deep the text
 * goes.
 */
#include "framework/xml/XmlNesting.h"

#include "framework/xml/OddXmlDocuments.h"
#include "framework/xml/XmlDocumentFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using QLMFramework::ElementDepth;
using QLMFramework::kMaxXmlDepth;
using QLMFramework::kXmlTrailingZeros;
using QLMFramework::TinyXmlNestingDepth;

// UNKNOWN lets the text decide: a byte order mark or a declaration can turn the same bytes from
// single characters into UTF-8 sequences, so it needs its own run beside the two fixed readings.
const TiXmlEncoding kEncodings[] = {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY};

// How deep TinyXML itself nests the elements of the text: it keeps what it parsed before an error.
int ParsedDepth(const std::string& text, TiXmlEncoding encoding)
{
    // A UTF-8 lead byte near the end can carry the parser past the string's own terminator, so
    // further zeros follow for it to stop on inside the buffer.
    std::string padded = text;
    padded.append(kXmlTrailingZeros, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, encoding);
    return ElementDepth(document);
}

// Nested(2, "<a>", "</a>") gives "<a><a></a></a>". An empty close leaves all elements open, and a
// child closed within open adds one level: 100 repeats of "<a><i></i>" nest 101 deep.
std::string Nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(XmlNestingTest, TheWalkNestsAsTinyXmlReads)
{
    using namespace std::string_literals;
    struct SCase
    {
        const char* pWhat;
        // A std::string, because some cases hold a zero byte in the middle; those literals need
        // the s suffix, or the text would be cut at the zero.
        std::string text;
        TiXmlEncoding encoding;
        int depth;
    };
    // As bytes, \xF0 is one character, </a> closes the element and <b> stands beside it: depth 1.
    // As UTF-8, \xF0 takes the next three bytes, "</a", with it, so <b> lands inside <a>: depth 2.
    const std::string hidden = "<a>\xF0</a><b></b></a>";
    // The cases that stop carry deeper elements after the error, so reading on would show:
    // "<a><b></bc ><c><d/></c>" gives 2, but would give 3 if </bc > closed <b>. The type
    // definition ends at its first '>', inside the brackets; the "]" left over is no tag, so <b/>
    // is never reached and the depth is 0.
    const SCase cases[] = {
        {"nested and empty elements", "<a><b><c/></b><d x='1'/></a><e/>", TIXML_ENCODING_LEGACY, 3},
        {"tags inside a comment", "<a><!-- <b><c><d> --><e/></a>", TIXML_ENCODING_LEGACY, 2},
        {"tags inside CDATA", "<a><![CDATA[<b><c>]]><d/></a>", TIXML_ENCODING_LEGACY, 2},
        {"tags inside attribute values", "<a x='<b><c>' y=\"<d>\"><e/></a>", TIXML_ENCODING_LEGACY, 2},
        {"an unquoted attribute", "<a b=c><d/></a>", TIXML_ENCODING_LEGACY, 2},
        {"tags inside a numeric entity", "<a>&#x<b><c>x;<d/></a>", TIXML_ENCODING_LEGACY, 2},
        {"a declaration inside", "<a><?xml x?><b/></a>", TIXML_ENCODING_LEGACY, 2},
        {"a type definition", "<!DOCTYPE [<a>]><b/>", TIXML_ENCODING_LEGACY, 0},
        {"a mismatched end tag stops", "<a><b></a><c><d/></c>", TIXML_ENCODING_LEGACY, 2},
        {"a broken attribute stops", "<a><b x></b><c><d><e/>", TIXML_ENCODING_LEGACY, 2},
        {"an element cut short", "<a><b><c", TIXML_ENCODING_LEGACY, 3},
        {"a zero ends the text", "<a></a>\0<b><c/></b>"s, TIXML_ENCODING_LEGACY, 1},
        {"a closing tag read as bytes", hidden, TIXML_ENCODING_LEGACY, 1},
        {"a closing tag inside a UTF-8 sequence", hidden, TIXML_ENCODING_UTF8, 2},
        {"no declaration reads bytes", hidden, TIXML_ENCODING_UNKNOWN, 1},
        {"a byte order mark reads UTF-8", "\xEF\xBB\xBF" + hidden, TIXML_ENCODING_UNKNOWN, 2},
        {"a declaration without encoding reads UTF-8", "<?xml version='1.0'?>" + hidden,
         TIXML_ENCODING_UNKNOWN, 2},
        {"a UTF-8 sequence steps over a zero", "<a>\xE2\0<<b><c/></b></a>"s, TIXML_ENCODING_UTF8, 3},
        {"a new line before an end tag's close", "<i></i\n><a><a", TIXML_ENCODING_LEGACY, 2},
        {"a form feed before an end tag's close", "<a></a\f><a><a", TIXML_ENCODING_UNKNOWN, 2},
        {"a carriage return before an end tag's close", "<a></a\r><a><a", TIXML_ENCODING_UNKNOWN, 2},
        {"a byte order mark before an end tag's close", "<x>4</x\xEF\xBB\xBF><h><\xF0>", TIXML_ENCODING_UTF8,
         2},
        {"a non-character before an end tag's close", "<a></a\xEF\xBF\xBE><a><a", TIXML_ENCODING_UTF8, 2},
        {"a byte order mark read as bytes ends the tag", "<a></a\xEF\xBB\xBF><a><a", TIXML_ENCODING_LEGACY,
         1},
        {"a longer name in the end tag stops", "<a><b></bc ><c><d/></c>", TIXML_ENCODING_LEGACY, 2},
        {"an end tag left open stops", "<a><b></b <c><d/></c>", TIXML_ENCODING_LEGACY, 2},
        {"a hundred levels, each closing a child so", Nested(100, "<a><i></i \f\r\t>", "</a>"),
         TIXML_ENCODING_UNKNOWN, 101},
        {"a hundred levels, each closing a child with marks",
         Nested(100, "<a><i></i\xEF\xBB\xBF\xEF\xBF\xBF>", "</a>"), TIXML_ENCODING_UTF8, 101},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        // Both results are held to the written number, so the two cannot pass by agreeing on a
        // wrong depth. The cases expecting 101 need kMaxXmlDepth to be at least 100.
        EXPECT_EQ(TinyXmlNestingDepth(c.text, c.encoding, kMaxXmlDepth), c.depth);
        EXPECT_EQ(ParsedDepth(c.text, c.encoding), c.depth);
    }
}

TEST(XmlNestingTest, AnEncodingTheWalkCannotTellCountsTheDeeperWay)
{
    // The declaration names an encoding other than UTF-8, and TinyXML reads bytes, closing <a>
    // before <b>. The walk keeps the UTF-8 reading, where <b> is nested, since too high a count is
    // the permitted error.
    const std::string text = "<?xml version='1.0' encoding='windows-1252'?><a>\xF0</a><b></b></a>";
    EXPECT_EQ(TinyXmlNestingDepth(text, TIXML_ENCODING_UNKNOWN, kMaxXmlDepth), 2);
    EXPECT_EQ(ParsedDepth(text, TIXML_ENCODING_UNKNOWN), 1);
}

TEST(XmlNestingTest, TheCountStopsOneLevelPastTheLimit)
{
    // Exactly at the limit the true depth comes back; 11 therefore means "more than 10", be the
    // text 11 or 40000 levels deep.
    EXPECT_EQ(TinyXmlNestingDepth(Nested(10, "<a>", "</a>"), TIXML_ENCODING_LEGACY, 10), 10);
    EXPECT_EQ(TinyXmlNestingDepth(Nested(11, "<a>", "</a>"), TIXML_ENCODING_LEGACY, 10), 11);
    // Only the walk gets this text: TinyXML's parser recurses for each level.
    EXPECT_EQ(TinyXmlNestingDepth(Nested(40000, "<a>", ""), TIXML_ENCODING_LEGACY, 10), 11);
}

// Texts strung together from the pieces TinyXML reads differently in its encodings: the walk may
// count deeper than TinyXML nests, never shallower.
TEST(XmlNestingTest, RandomTextsNeverNestDeeperThanTheWalkCounts)
{
    using namespace std::string_literals;
    // The pieces are mostly fragments, so that joins form or break tags, entities and multi-byte
    // sequences. The zero needs its s suffix, or it would become an empty string.
    const std::string pieces[] = {
        "<a>",       "</a>",         "<b x='1'>", "</b>", "<c/>",
        "\xF0",      "\xE2",         "&#x",       "&#",   ";",
        "x",         "<!--",         "-->",       "'",    "\"",
        "<![CDATA[", "]]>",          " ",         "=",    "<?xml?>",
        "\0"s,       "\xEF\xBB\xBF", "<",         ">",    "/",
        "&amp;",     "<!",           "y=",        "\r\n", "<?xml encoding='x'?>",
        "</a",       "\xEF\xBF\xBE", "\f",
    };
    // The fixed seed repeats the same texts on each run with the same standard library; a
    // different library's distributions may draw others.
    std::mt19937 random(68);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 3000; ++round)
    {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        for (const TiXmlEncoding encoding : kEncodings)
        {
            // The first failure ends the test, and PrintToString shows zeros and other unprintable
            // bytes escaped, so the failing text can be copied into a case of its own.
            ASSERT_GE(TinyXmlNestingDepth(text, encoding, kMaxXmlDepth), ParsedDepth(text, encoding))
                << "encoding " << encoding << ": " << testing::PrintToString(text);
        }
    }
    for (const std::string& text : QLMTest::OddXmlDocuments())
    {
        for (const TiXmlEncoding encoding : kEncodings)
            EXPECT_GE(TinyXmlNestingDepth(text, encoding, kMaxXmlDepth), ParsedDepth(text, encoding));
    }
}

} // namespace
