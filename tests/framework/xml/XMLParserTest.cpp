/*
 * Loads small XML files through LoadXmlFile with readers derived from XMLParser and compares what
 * the handlers saw, what the call returned and what both logs hold. The readers note events in a
 * vector owned by the test, so the order of calls can be checked as plain strings. Child readers
 * created inside a start handler take over the events of their element until its end tag, then
 * write their result into the creator's SUnits from their destructor. The fixture gives each test
 * its own folder, headless core and log files. A reader is made with new, passed to one load and
 * deleted by the test, after which the events are still there to compare.
 */
#include "framework/xml/XMLParser.h"

#include "framework/log/GameLog.h"
#include "framework/util/Exceptions.h"
#include "framework/xml/OddXmlDocuments.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::LoadXmlFile;
using QLMFramework::XMLParser;

using Events = std::vector<std::string>;

// Notes every start and every end with the text the element had at its end.
class CRecordingParser : public XMLParser
{
public:
    // Keeps a reference, so the vector must outlive the parser; the tests declare it first for
    // that reason.
    explicit CRecordingParser(Events& events) : m_Events(events) {}

    void OnStartElement(const char* name, const char** attributes) override
    {
        // The base handler empties the text gathered so far, so text standing before a nested
        // element is gone once that element starts.
        XMLParser::OnStartElement(name, attributes);
        m_Events.push_back(std::string("start ") + name);
    }
    void OnEndElement(const char* name) override
    {
        // The text has to be read before the base handler runs, because that handler empties it.
        m_Events.push_back(std::string("end ") + name + "=" + GetText());
        XMLParser::OnEndElement(name);
    }

private:
    Events& m_Events;
};

// Never empties the text, so texts around a nested element run together.
class CKeepingParser : public XMLParser
{
public:
    explicit CKeepingParser(Events& events) : m_Events(events) {}

    // Leaving out the base call is the point here: the text survives the start tag, and
    // OnEndElement below does not empty it either.
    void OnStartElement(const char*, const char**) override {}
    void OnEndElement(const char* name) override { m_Events.push_back(std::string(name) + "=" + GetText()); }

private:
    Events& m_Events;
};

// Throws when it meets the element "bad".
class CThrowingParser : public CRecordingParser
{
public:
    using CRecordingParser::CRecordingParser;

    void OnStartElement(const char* name, const char** attributes) override
    {
        // The throw comes before the recording, so "bad" itself never shows up among the events.
        if (std::string(name) == "bad")
            throw QLM_Exception::Out_of_range("d2dArray");
        CRecordingParser::OnStartElement(name, attributes);
    }
};

// What the list reader gathers from its children.
struct SUnits
{
    // One entry for each unit that was read to its end, in document order; a unit without children
    // adds an empty string.
    std::vector<std::string> results;
    // Counts every destroyed child, also those that handed nothing over, so a test can tell a
    // freed child from a leaked one.
    int destroyed = 0;
};

// Reads one "unit": the texts of its children, handed to the list from the destructor. Throws
// at an element "bad".
class CUnitParser : public XMLParser
{
public:
    // Passing the parent to the base class is what puts this reader in the parent's place as
    // receiver of the events.
    CUnitParser(expatppNesting* parent, SUnits& units, Events& events)
        : XMLParser(parent), m_Units(units), m_Events(events)
    {
    }
    ~CUnitParser() override
    {
        // Counted before the check below, so that a child dropped by a stopped load is counted
        // too.
        ++m_Units.destroyed;
        // A load that stopped in the middle of the unit leaves a partial result, which must not
        // reach the list.
        if (IsAbandoned())
            return;
        m_Units.results.push_back(m_sResult);
        m_Events.push_back("unit handed over " + m_sResult);
    }

    void OnStartElement(const char* name, const char** attributes) override
    {
        if (std::string(name) == "bad")
            throw QLM_Exception::Out_of_range("d2dArray");
        XMLParser::OnStartElement(name, attributes);
        m_Events.push_back(std::string("unit start ") + name);
    }
    void OnEndElement(const char* name) override
    {
        // Builds the result piece by piece: an id of 7 and a name of Rock give "id=7;name=Rock;".
        // As above, the text is taken before the base handler empties it.
        m_sResult += std::string(name) + "=" + GetText() + ";";
        XMLParser::OnEndElement(name);
    }

private:
    SUnits& m_Units;
    Events& m_Events;
    std::string m_sResult;
};

// Hands every "unit" element to a child reader.
class CListParser : public XMLParser
{
public:
    explicit CListParser(Events& events) : m_Events(events) {}

    // The start tag of a "unit" still arrives here, and the child made for it sees what lies
    // inside. The pointer is not kept, because the nesting deletes the child at the matching end
    // tag or when the load stops.
    void OnStartElement(const char* name, const char** attributes) override
    {
        XMLParser::OnStartElement(name, attributes);
        m_Events.push_back(std::string("list start ") + name);
        if (std::string(name) == "unit")
            new CUnitParser(this, m_Units, m_Events);
    }
    void OnEndElement(const char* name) override
    {
        // By the time the end tag of a "unit" arrives, its child is already destroyed, so the
        // count includes that unit.
        m_Events.push_back(std::string("list end ") + name + " with " +
                           std::to_string(m_Units.results.size()) + " units");
        XMLParser::OnEndElement(name);
    }

    // Public so that the tests can look at it after the load. The children hold a reference to it,
    // so they must be gone before the list is deleted.
    SUnits m_Units;

private:
    Events& m_Events;
};

// A child whose own constructor fails after the nesting part has taken over the events.
class CFailingChild : public XMLParser
{
public:
    // When the body throws, C++ destroys the finished XMLParser base but does not run the
    // destructor of CFailingChild, so giving the events back is up to the base class.
    explicit CFailingChild(expatppNesting* parent) : XMLParser(parent)
    {
        throw QLM_Exception::Out_of_range("child");
    }
};

// Makes the failing child from within a start handler, so the exception leaves through the handler
// and ends the load.
class CFailingCreator : public CRecordingParser
{
public:
    using CRecordingParser::CRecordingParser;

    void OnStartElement(const char* name, const char** attributes) override
    {
        // Recorded first, so the events show that the start of "child" was reached before the
        // exception.
        CRecordingParser::OnStartElement(name, attributes);
        if (std::string(name) == "child")
            new CFailingChild(this);
    }
};

// A fresh folder, a headless core logging into it, and "Log.html" pointed at it.
class XMLParserTest : public ::testing::Test
{
protected:
    // The core comes first and gets its log file before anything is loaded. Log.html is created
    // empty, so a test can tell that nothing was written to it.
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, CoreLogPath());
        Write("Log.html", "");
        QLMFramework::GetGameLog().SetFile(m_Folder.Path() + "Log.html");
    }
    void TearDown() override
    {
        // Takes the game log off the file before the core is released; the folder goes later, with
        // the fixture itself.
        QLMFramework::GetGameLog().SetFile("");
        m_pCore->Release();
    }

    // Creates missing folders on the way, so a name may hold a path such as "Data/Map/units.xml".
    // Binary mode keeps line ends and zero bytes as given, and the temporary stream is closed at
    // the end of its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = m_Folder.Path() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string CoreLogPath() const { return m_Folder.Path() + "app.log"; }
    std::string CoreLog() const { return QLMTest::ReadFile(CoreLogPath()); }
    std::string HtmlLog() const { return QLMTest::ReadFile(m_Folder.Path() + "Log.html"); }

    // Loads the content with a fresh recording parser and returns its events. A result other than
    // the expected one fails the test but still returns what was recorded.
    Events Load(const std::string& content, bool expected = true)
    {
        Events events;
        auto* parser = new CRecordingParser(events);
        EXPECT_EQ(LoadXmlFile(Write("doc.xml", content), parser), expected);
        delete parser;
        return events;
    }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

// The cases pin down which characters survive: line ends are dropped, spaces before a number stay,
// a line that starts with a tab is lost together with its number, and pure white space leaves
// nothing. In "12  \n  34" just the line end goes, which leaves the four spaces around it.
TEST_F(XMLParserTest, ElementTextFollowsTheCharacterDataRules)
{
    struct SCase
    {
        const char* body;
        const char* text;
    } const cases[] = {
        {"<id>12</id>", "12"},
        {"<id>\n    12\n</id>", "    12"},
        {"<id>\r\n  5\r\n</id>", "  5"},
        {"<id>\n\t12\n</id>", ""},
        {"<id>\t12</id>", ""},
        {"<id>  \t \n  </id>", ""},
        {"<id>12  \n  34</id>", "12    34"},
        {"<id>a &amp; b &#65;</id>", "a & b A"},
        {"<id></id>", ""},
    };
    for (const auto& c : cases)
    {
        const Events events = Load(std::string("<r>") + c.body + "</r>");
        // The four events are start r, start id, end id and end r, so index 2 holds the text under
        // test.
        ASSERT_EQ(events.size(), 4u) << c.body;
        EXPECT_EQ(events[2], std::string("end id=") + c.text) << c.body;
    }
}

// The document declares "who" itself, and its reference leaves no text behind, while the
// predefined &amp; still becomes a character: "Hello " and "&" remain.
TEST_F(XMLParserTest, EntitiesOfTheDocumentsOwnTypeDefinitionAreDropped)
{
    const Events events = Load("<!DOCTYPE r [<!ENTITY who \"World\">]>\n<r><id>Hello &who;&amp;</id></r>");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], "end id=Hello &");
}

// The "one" is emptied when b starts and is never reported; what a has at its end is just "two".
TEST_F(XMLParserTest, DefaultHandlersEmptyTheTextAtEveryTag)
{
    const Events events = Load("<a>one<b>inner</b>two</a>");
    const Events expected = {"start a", "start b", "end b=inner", "end a=two"};
    EXPECT_EQ(events, expected);
}

// The empty b reports "one", text that belongs to a, because nothing cleared it; a then ends with
// both parts joined.
TEST_F(XMLParserTest, TextsAroundANestedElementJoinWhenTheReaderKeepsThem)
{
    Events events;
    auto* parser = new CKeepingParser(events);
    EXPECT_TRUE(LoadXmlFile(Write("doc.xml", "<a>one<b/>two</a>"), parser));
    delete parser;
    const Events expected = {"b=one", "a=onetwo"};
    EXPECT_EQ(events, expected);
}

// An element keeps at most 511 bytes of text. 300 letters of two bytes make 600; 511 bytes would
// hold 255 letters and half of the next, so 255 letters, 510 bytes, remain.
TEST_F(XMLParserTest, OverlongElementTextIsCutWithoutOverrun)
{
    struct SCase
    {
        std::string text;
        std::string kept;
    } const cases[] = {
        {std::string(511, 'x'), std::string(511, 'x')},
        {std::string(600, 'x'), std::string(511, 'x')},
        // 300 two-byte letters: the cut falls inside one, so it goes whole.
        {[]
         {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         []
         {
             std::string s;
             for (int i = 0; i < 255; ++i)
                 s += "\xC3\xA9";
             return s;
         }()},
    };
    for (const auto& c : cases)
    {
        const Events events = Load("<r><id>" + c.text + "</id><next>after</next></r>");
        ASSERT_EQ(events.size(), 6u);
        EXPECT_EQ(events[2], "end id=" + c.kept);
        // The element after the cut one must have its own text, with no rest of the long one in
        // front.
        EXPECT_EQ(events[4], "end next=after");
    }
    // Two notices for three cases: exactly 511 characters fit and are not reported.
    const std::string notice = "XML element text longer than 511 characters cut\n";
    EXPECT_EQ(CoreLog(), notice + notice);
}

// Sizes just below, at and above 1024 bytes, and twice that, put the end of the data on both sides
// of a block border. Head and tail take 28 bytes, so a size of 1023 gets 995 letters of padding.
TEST_F(XMLParserTest, FilesOfEveryLengthAroundTheBlockSizeParse)
{
    for (const std::size_t size : {1023u, 1024u, 1025u, 2048u})
    {
        const std::string head = "<r><id>7</id><pad>";
        const std::string tail = "</pad></r>";
        const std::string content = head + std::string(size - head.size() - tail.size(), 'p') + tail;
        ASSERT_EQ(content.size(), size);
        const Events events = Load(content);
        ASSERT_EQ(events.size(), 6u) << size;
        // The padding is longer than an element keeps, so the test looks at the elements around it
        // instead of at its text.
        EXPECT_EQ(events[2], "end id=7");
        EXPECT_EQ(events[5], "end r=");
    }
}

TEST_F(XMLParserTest, BrokenFilesFailWithExpatsErrorInBothLogs)
{
    struct SCase
    {
        const char* content;
        const char* error;
    } const cases[] = {
        {"", "no element found at line 1"},
        {"<a>\n<b>\n</a>", "mismatched tag at line 3"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"r.dtd\">\n<r/>",
         "document is not standalone at line 2"},
        {"<a></a><b/>", "junk after document element at line 1"},
    };
    for (const auto& c : cases)
    {
        // Both logs are emptied for each case, because the core log is compared as a whole.
        Write("Log.html", "");
        std::ofstream(CoreLogPath(), std::ios::trunc).close();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, CoreLogPath());
        Events events;
        auto* parser = new CRecordingParser(events);
        const std::string path = Write("broken.xml", c.content);
        EXPECT_FALSE(LoadXmlFile(path, parser)) << c.content;
        delete parser;
        // The message ends in its own line end and the log line adds another, hence two.
        EXPECT_EQ(CoreLog(), "ERROR: XML Error (" + path + "): " + c.error + "\n\n");
        const std::string html = HtmlLog();
        EXPECT_NE(html.find("XML Error (" + path + "): " + c.error), std::string::npos) << html;
        // The "ERROR: " in front belongs to the core log; the HTML log gets the bare message for a
        // parse error.
        EXPECT_EQ(html.find("ERROR: XML"), std::string::npos);
    }
}

// 256 levels are the deepest that load. At 257 and at 40000 the load must stop at the same place,
// however much of the file follows.
TEST_F(XMLParserTest, DocumentsNestedDeeperThanTheBoundStopAtTheFirstLevelPastItInBothLogs)
{
    for (const int depth : {256, 257, 40000})
    {
        Write("Log.html", "");
        std::ofstream(CoreLogPath(), std::ios::trunc).close();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, CoreLogPath());
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        const std::string path = Write("deep.xml", text);
        Events events;
        auto* parser = new CRecordingParser(events);
        EXPECT_EQ(LoadXmlFile(path, parser), depth <= 256) << depth;
        delete parser;
        if (depth <= 256)
        {
            // One start and one end for each level, 512 events at a depth of 256.
            EXPECT_EQ(events.size(), 2u * depth);
            continue;
        }
        // These are the starts of the 256 allowed levels; the start of the next one is not
        // delivered, and no end tag is reached.
        EXPECT_EQ(events.size(), 256u);
        const std::string message = "XML Error (" + path + "): elements nested deeper than 256";
        EXPECT_EQ(CoreLog(), "ERROR: " + message + "\n");
        EXPECT_NE(HtmlLog().find(message), std::string::npos);
    }
}

TEST_F(XMLParserTest, MissingFileOrAFolderOfItsNameFailsWithACoreLogLineOnly)
{
    std::filesystem::create_directories(m_Folder.Path() + "folder.xml/inside");
    for (const char* name : {"missing.xml", "folder.xml"})
    {
        std::ofstream(CoreLogPath(), std::ios::trunc).close();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, CoreLogPath());
        Events events;
        auto* parser = new CRecordingParser(events);
        const std::string path = m_Folder.Path() + name;
        EXPECT_FALSE(LoadXmlFile(path, parser)) << name;
        delete parser;
        EXPECT_TRUE(events.empty()) << name;
        EXPECT_EQ(CoreLog(), "ERROR: Can't open XML file (" + path + ")\n");
        EXPECT_EQ(HtmlLog(), "") << name;
    }
}

// Expat refuses all of these documents, including those TinyXML accepts. The wording differs
// between them, so the test compares just the start of the log line.
TEST_F(XMLParserTest, ShortOrOddDocumentsFailWithExpatsError)
{
    for (const std::string& content : QLMTest::OddXmlDocuments())
    {
        std::ofstream(CoreLogPath(), std::ios::trunc).close();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, CoreLogPath());
        const std::string path = Write("odd.xml", content);
        Events events;
        auto* parser = new CRecordingParser(events);
        EXPECT_FALSE(LoadXmlFile(path, parser)) << content;
        delete parser;
        // Searching backwards from position 0 finds the prefix at the very start or not at all.
        EXPECT_EQ(CoreLog().rfind("ERROR: XML Error (" + path + "): ", 0), 0u) << content << CoreLog();
    }
}

// The path holds sequences that a printf-style call would take for conversions; they must come out
// in the log unchanged. The file does not exist, so the failure to open it is what gets logged.
TEST_F(XMLParserTest, PercentSignsInThePathAreLoggedAsThemselves)
{
    Events events;
    auto* parser = new CRecordingParser(events);
    const std::string path = m_Folder.Path() + "100%s%n%d.xml";
    EXPECT_FALSE(LoadXmlFile(path, parser));
    delete parser;
    EXPECT_EQ(CoreLog(), "ERROR: Can't open XML file (" + path + ")\n");
}

// Backslashes are taken as separators and the case of the names does not matter:
// "data\map\UNITS.XML" finds Data/Map/units.xml.
TEST_F(XMLParserTest, WindowsStylePathsFindTheFile)
{
    Write("Data/Map/units.xml", "<r><id>3</id></r>");
    Events events;
    auto* parser = new CRecordingParser(events);
    EXPECT_TRUE(LoadXmlFile(m_Folder.Path() + "data\\map\\UNITS.XML", parser));
    delete parser;
    const Events expected = {"start r", "start id", "end id=3", "end r="};
    EXPECT_EQ(events, expected);
}

// Nothing after the throwing element is delivered, not even the end of r. Here the HTML log
// carries the "ERROR: " prefix as well.
TEST_F(XMLParserTest, HandlerExceptionStopsTheLoadAndIsReported)
{
    Events events;
    auto* parser = new CThrowingParser(events);
    const std::string path = Write("doc.xml", "<r><a>1</a><bad/><after>2</after></r>");
    EXPECT_FALSE(LoadXmlFile(path, parser));
    delete parser;
    const Events expected = {"start r", "start a", "end a=1"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(CoreLog(), "ERROR: Unknown XML error (" + path + ")\n");
    EXPECT_NE(HtmlLog().find("ERROR: Unknown XML error (" + path + ")"), std::string::npos);
}

// The order matters to a list that uses the result of its child at the end tag: the child hands
// over first, then the list sees the end of "unit". The "after" element shows that the events go
// back to the list.
TEST_F(XMLParserTest, ChildIsDeletedBeforeItsCreatorSeesTheEndTag)
{
    Events events;
    auto* list = new CListParser(events);
    EXPECT_TRUE(
        LoadXmlFile(Write("doc.xml", "<list><unit><id>7</id><name>Rock</name></unit><after/></list>"), list));
    const Events expected = {
        "list start list",
        "list start unit",
        "unit start id",
        "unit start name",
        "unit handed over id=7;name=Rock;",
        "list end unit with 1 units",
        "list start after",
        "list end after with 1 units",
        "list end list with 1 units",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(list->m_Units.destroyed, 1);
    delete list;
}

// The end of the inner "unit" must not end the child, so the nesting has to match tags by depth
// and not by name alone. The second, empty unit still gets a child, which hands over an empty
// result.
TEST_F(XMLParserTest, ChildKeepsInnerElementsOfItsOwnName)
{
    Events events;
    auto* list = new CListParser(events);
    EXPECT_TRUE(
        LoadXmlFile(Write("doc.xml", "<list><unit><unit>inner</unit><id>2</id></unit><unit/></list>"), list));
    const std::vector<std::string> units = {"unit=inner;id=2;", ""};
    EXPECT_EQ(list->m_Units.results, units);
    EXPECT_EQ(list->m_Units.destroyed, 2);
    delete list;
}

// One document breaks off with a wrong end tag, the other with an exception from the child. Both
// must free the open child and leave the list without a partial unit.
TEST_F(XMLParserTest, ChildrenOpenWhenALoadStopsAreFreedWithoutHandingOver)
{
    const char* const documents[] = {
        "<list><unit><id>7</id><broken></unit></list>",
        "<list><unit><id>7</id><bad/></unit></list>",
    };
    for (const char* document : documents)
    {
        Events events;
        auto* list = new CListParser(events);
        EXPECT_FALSE(LoadXmlFile(Write("doc.xml", document), list)) << document;
        EXPECT_TRUE(list->m_Units.results.empty()) << document;
        // Checked before the list is deleted, so the load itself must have freed the child.
        EXPECT_EQ(list->m_Units.destroyed, 1) << document;
        delete list;
    }
}

// If the half-built child stayed the receiver, later events or the deletion of the parser would
// reach an object that no longer exists.
TEST_F(XMLParserTest, ChildWhoseConstructorThrowsDoesNotStayTheReceiver)
{
    Events events;
    auto* parser = new CFailingCreator(events);
    EXPECT_FALSE(LoadXmlFile(Write("doc.xml", "<r><child><x/></child></r>"), parser));
    delete parser;
    const Events expected = {"start r", "start child"};
    EXPECT_EQ(events, expected);
}

TEST_F(XMLParserTest, NullParserIsRefusedWithoutCrash)
{
    EXPECT_FALSE(LoadXmlFile(Write("doc.xml", "<r/>"), nullptr));
}

// The second load is refused even though the first succeeded and the file is still there; the
// parser remains the caller's to delete.
TEST_F(XMLParserTest, ATopLevelParserIsNotReusedForASecondFile)
{
    Events events;
    auto* parser = new CRecordingParser(events);
    const std::string path = Write("doc.xml", "<r/>");
    EXPECT_TRUE(LoadXmlFile(path, parser));
    EXPECT_FALSE(LoadXmlFile(path, parser));
    delete parser;
}

} // namespace
