/*
 * Checks how ReadXmlDocument takes a file into a TinyXML document: which files it will not read,
 * which it calls malformed and with what reason, and that a file it accepts reads as with
 * TinyXML's own LoadFile. Two further tests call TinyXML directly on text placed against an
 * unreadable page, to show why zeros must follow the data and that kXmlTrailingZeros of them are
 * enough. Many tests repeat their texts in the three encodings, since the encoding decides how
 * TinyXML steps through the bytes.
 */
#include "framework/xml/XmlDocumentFile.h"

#include "framework/xml/OddXmlDocuments.h"
#include "framework/xml/XmlNesting.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using QLMFramework::kXmlTrailingZeros;
using QLMFramework::ReadXmlDocument;

const TiXmlEncoding kEncodings[] = {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY};

// A page followed by one that cannot be read: text placed at the end of the first page crashes
// the reader that goes past it. The sanitizers do not see into TinyXML, which is built without
// them; this does.
class CFencedPage
{
public:
    // Maps two pages in one go and then locks the second. If either step fails the pointer stays
    // null, which IsReady reports.
    CFencedPage()
    {
        m_nPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* pages =
            ::mmap(nullptr, 2 * m_nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_pPages = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
        if (m_pPages && ::mprotect(m_pPages + m_nPage, m_nPage, PROT_NONE) != 0)
        {
            ::munmap(m_pPages, 2 * m_nPage);
            m_pPages = nullptr;
        }
    }
    ~CFencedPage()
    {
        if (m_pPages)
            ::munmap(m_pPages, 2 * m_nPage);
    }
    // A copy would unmap the same pages a second time.
    CFencedPage(const CFencedPage&) = delete;
    CFencedPage& operator=(const CFencedPage&) = delete;

    // Must be true before Place is called, which does not check the pointer itself.
    bool IsReady() const { return m_pPages != nullptr; }
    // The text followed by that many zeros, the last of them right before the fence.
    const char* Place(const std::string& text, std::size_t zeros)
    {
        // Counts back from the fence: with pages of 4096 bytes, a text of 4 bytes and one zero
        // starts at 4091. Text and zeros together must fit in one page. A later call writes over
        // the same end, so an earlier result is then no longer valid.
        char* start = m_pPages + m_nPage - zeros - text.size();
        std::memcpy(start, text.data(), text.size());
        std::memset(start + text.size(), 0, zeros);
        return start;
    }

private:
    std::size_t m_nPage = 0;
    char* m_pPages = nullptr;
};

std::string Printed(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

class XmlDocumentFileTest : public ::testing::Test
{
protected:
    // Binary mode matters here, since the texts hold carriage returns and zero bytes that must
    // reach the file unchanged.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = m_Folder.Path() + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A document nested past the bound is refused as damaged before TinyXML parses any of it.
    void ExpectRefusedAsTooDeep(const std::string& text, TiXmlEncoding encoding)
    {
        TiXmlDocument document;
        std::string problem;
        // The bound of 1 << 20 bytes lies above the longest text used, about 560,000 bytes, so the
        // depth and not the size is the reason for refusal.
        EXPECT_EQ(ReadXmlDocument(Write("deep.xml", text), document, encoding, 1 << 20, &problem),
                  QLMFramework::XML_FILE_MALFORMED)
            << text.substr(0, 40);
        EXPECT_EQ(problem, "elements nested deeper than 256");
        // An empty document shows that the refusal came before any element was built.
        EXPECT_EQ(document.FirstChild(), nullptr);
    }

    QLMTest::CTempFolder m_Folder;
};

// The byte F0 announces a sequence of four bytes, but a single zero follows it, so the parser
// steps over the end into the fence. The crash also proves that the fence works, without which the
// next test would show nothing.
TEST(XmlDocumentFileDeathTest, TinyXmlReadsPastADocumentCutInsideAUtf8SequenceWithOneZeroOnly)
{
    CFencedPage page;
    ASSERT_TRUE(page.IsReady());
    EXPECT_DEATH(
        {
            TiXmlDocument document;
            document.Parse(page.Place("<a>\xF0", 1), nullptr, TIXML_ENCODING_UTF8);
        },
        "");
}

// There is nothing to compare: a read past the zeros would end the whole test program. The parse
// result does not matter, since many of these documents are broken on purpose.
TEST(XmlDocumentFileFenceTest, TinyXmlReadsNoFurtherThanTheTrailingZerosWhereverADocumentEnds)
{
    CFencedPage page;
    ASSERT_TRUE(page.IsReady());
    for (const std::string& text : QLMTest::OddXmlDocuments())
    {
        for (const TiXmlEncoding encoding : kEncodings)
        {
            TiXmlDocument document;
            document.Parse(page.Place(text, kXmlTrailingZeros), nullptr, encoding);
        }
    }
}

// The big file has 3 + 98 + 4 = 105 bytes, over the bound of 100. /dev/null can be opened, yet is
// no regular file.
TEST_F(XmlDocumentFileTest, WhatIsNoRegularFileWithinTheBoundIsUnreadableAndLeavesTheDocumentEmpty)
{
    std::filesystem::create_directories(m_Folder.Path() + "folder.xml/inside");
    struct SCase
    {
        std::string path;
        std::size_t maxBytes;
        const char* reason;
    };
    const SCase cases[] = {
        {m_Folder.Path() + "missing.xml", 100, "No such file"},
        {m_Folder.Path() + "folder.xml", 100, "not a regular file"},
        {"/dev/null", 100, "not a regular file"},
        {Write("big.xml", "<a>" + std::string(98, ' ') + "</a>"), 100, "larger than 100 bytes"},
    };
    for (const SCase& c : cases)
    {
        TiXmlDocument document;
        // Gives the document something to lose: after a refusal neither this content nor an error
        // state may remain.
        document.Parse("<kept>");
        std::string problem;
        EXPECT_EQ(ReadXmlDocument(c.path, document, TIXML_ENCODING_LEGACY, c.maxBytes, &problem),
                  QLMFramework::XML_FILE_UNREADABLE)
            << c.path;
        // The reason starts with the path, so the message tells which file it is about.
        EXPECT_EQ(problem.find(c.path), 0u) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(document.FirstChild(), nullptr) << c.path;
        EXPECT_FALSE(document.Error()) << c.path;
    }
    // 3 + 93 + 4 bytes make exactly 100, so the bound itself is still allowed. The call also shows
    // that the problem text may be left out.
    TiXmlDocument document;
    EXPECT_EQ(ReadXmlDocument(Write("fits.xml", "<a>" + std::string(93, ' ') + "</a>"), document,
                              TIXML_ENCODING_LEGACY, 100),
              QLMFramework::XML_FILE_PARSED);
}

TEST_F(XmlDocumentFileTest, DocumentsCutShortAreMalformedWithTheParsersReason)
{
    const std::string texts[] = {"\xEF\xBB\xBF<Main>\xF0", "<a b='", "<a><b></a>", ""};
    for (const std::string& text : texts)
    {
        for (const TiXmlEncoding encoding : kEncodings)
        {
            TiXmlDocument document;
            std::string problem;
            EXPECT_EQ(ReadXmlDocument(Write("cut.xml", text), document, encoding, 100, &problem),
                      QLMFramework::XML_FILE_MALFORMED)
                << text;
            EXPECT_TRUE(document.Error()) << text;
            // Read byte by byte the mark is no markup, which TinyXML calls an empty document.
            const bool markFirst =
                !text.empty() && document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
            // An empty text raises the same error id, but there the parser's own words are kept;
            // the mark is named only when there was something to read.
            EXPECT_EQ(problem,
                      markFirst ? "it begins with a byte order mark, which the game's documents do not hold"
                                : document.ErrorDesc())
                << text;
        }
    }
}

// 40,000 levels overflowed the stack in TinyXML's parse; UTF-8 sequences may hide closing tags.
TEST_F(XmlDocumentFileTest, DocumentsNestedDeeperThanTheBoundAreMalformedWithoutBeingParsed)
{
    // The closing text is a parameter, so it can be left out or have a stray byte in front of it.
    const auto nested = [](int depth, const std::string& close)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    struct SCase
    {
        std::string text;
        TiXmlEncoding encoding;
        bool parsed;
    };
    // kMaxXmlDepth levels still parse and one more does not, which fixes the bound on both sides.
    const SCase cases[] = {
        {nested(QLMFramework::kMaxXmlDepth, "</a>"), TIXML_ENCODING_LEGACY, true},
        {nested(QLMFramework::kMaxXmlDepth + 1, "</a>"), TIXML_ENCODING_LEGACY, false},
        {nested(40000, ""), TIXML_ENCODING_LEGACY, false},
        {"\xEF\xBB\xBF" + nested(300, "\xF0</a>"), TIXML_ENCODING_UNKNOWN, false},
    };
    for (const SCase& c : cases)
    {
        if (!c.parsed)
        {
            ExpectRefusedAsTooDeep(c.text, c.encoding);
            continue;
        }
        TiXmlDocument document;
        std::string problem;
        EXPECT_EQ(ReadXmlDocument(Write("deep.xml", c.text), document, c.encoding, 1 << 20, &problem),
                  QLMFramework::XML_FILE_PARSED)
            << problem;
    }
}

// TinyXML accepts white space (in UTF-8 also byte order marks) before an end tag's '>', where the
// nesting walk once stopped counting: 40,000 such levels went past the bound into TinyXML's parse.
TEST_F(XmlDocumentFileTest, EndTagsWithWhiteSpaceBeforeTheirCloseCannotSlipDeepNestingPastTheBound)
{
    struct SCase
    {
        const char* pLevel;
        TiXmlEncoding encoding;
    };
    // Each repeat opens a and i but closes only i, so the depth grows by one each time. The end
    // tags differ in what stands before the '>': line ends and other white space, or three-byte
    // marks in UTF-8.
    const SCase cases[] = {
        {"<a><i></i\n>", TIXML_ENCODING_LEGACY},
        {"<a><i></i \f\r\n>", TIXML_ENCODING_UNKNOWN},
        {"<a><i></i\xEF\xBB\xBF>", TIXML_ENCODING_UTF8},
        {"<a><i></i\xEF\xBF\xBE>", TIXML_ENCODING_UTF8},
    };
    for (const SCase& c : cases)
    {
        std::string text;
        for (int i = 0; i < 40000; ++i)
            text += c.pLevel;
        ExpectRefusedAsTooDeep(text, c.encoding);
    }
}

// The readers took files through TinyXML's own loading before; a file it read must read the same.
TEST_F(XmlDocumentFileTest, WellFormedFilesReadAsTinyXmlsOwnFileLoadingReadsThem)
{
    using namespace std::string_literals;
    // The texts mix line ends of both kinds in attributes, text and CDATA, several declared
    // encodings, a byte order mark and a zero byte between two elements. That last one needs the s
    // suffix, or the string would end at the zero.
    const std::string texts[] = {
        "<a b=\"x\r\ny\" c='\r'>t\r\n u\r\rv<![CDATA[p\r\nq\rr]]></a>\r\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b=\"\xC3\xA9\">\xE2\x82\xAC</a>",
        "<?xml version=\"1.0\" ?>\n<a b=\"\xC3\xA9\">&#xE9;</a>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a b=\"\xE9\">&#xE9;</a>",
        "\xEF\xBB\xBF<a>\xC3\xA9</a>",
        "<Main>\n<AllUsers>\n<player name=\"\xE9&quot;\" />\n</AllUsers>\n<crc>12</crc>\n</Main>\n",
        "<a/>\0<b/>"s,
    };
    for (const std::string& text : texts)
    {
        const std::string path = Write("doc.xml", text);
        for (const TiXmlEncoding encoding : kEncodings)
        {
            TiXmlDocument loaded;
            // The result may be true or false depending on text and encoding; the test asks just
            // that both ways agree.
            const bool parsed = loaded.LoadFile(path.c_str(), encoding);
            TiXmlDocument read;
            EXPECT_EQ(ReadXmlDocument(path, read, encoding, 1000) == QLMFramework::XML_FILE_PARSED, parsed)
                << text << " in encoding " << encoding;
            // Compares the printed trees as well, since two loads can both succeed and still
            // differ in line ends or characters.
            EXPECT_EQ(Printed(read), Printed(loaded)) << text << " in encoding " << encoding;
        }
    }
}

} // namespace
