/*
 * Feeds a file to expat block by block and turns the parser's events into virtual calls on the
 * current receiver. That receiver is expat's user data: a child created while a start tag is
 * handled takes it over, and the matching end tag gives it back before the creator sees the tag.
 * The failure, the count of open elements and the depth flag live in the root, which owns the
 * expat handle and so outlasts its children. LoadXmlFile collects them after the parse and, on
 * failure, deletes the children still open.
 */
#include "framework/xml/XMLParser.h"

#include "framework/log/GameLog.h"
#include "framework/util/Conversions.h"
#include "framework/xml/XmlNesting.h"
#include "platform/Core.h"
#include "platform/FilePath.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

expatpp* Receiver(void* userData)
{
    return static_cast<expatpp*>(userData);
}

// The parameter type turns a derived pointer into an expatpp pointer before it becomes expat's
// void pointer. Receiver casts back to exactly that type, so the two must stay in step.
void SetReceiver(XML_Parser parser, expatpp* receiver)
{
    XML_SetUserData(parser, receiver);
}

} // namespace

// The expat callbacks. Each forwards to the current receiver; an exception is kept by the root
// and stops the parse, since it must not unwind through expat's C frames. Expat may still deliver
// a few events after the stop; those are dropped.
struct SExpatEvents
{
    template <class TCall> static void Dispatch(void* userData, TCall&& call)
    {
        expatpp* receiver = Receiver(userData);
        // The root is fetched before the call because the call may delete the receiver or put a
        // child in its place. With a failure or the depth flag set, the event is dropped here.
        expatpp* root = receiver->m_pRoot;
        if (root->m_Failure || root->m_bTooDeep)
            return;
        try
        {
            call(receiver);
        }
        catch (...)
        {
            root->m_Failure = std::current_exception();
            XML_StopParser(root->m_Parser, XML_FALSE);
        }
    }

    // Expat does not recurse, but readers make a child parser for an element and TinyXML reads
    // the same kinds of file: a document nested past the bound stops as a damaged one.
    static bool Enter(void* userData)
    {
        expatpp* root = Receiver(userData)->m_pRoot;
        // Counted even when the element is refused, because Leave runs for end tags whether or not
        // their event is dropped. An element exactly at kMaxXmlDepth still passes; the next one
        // stops the parse.
        if (++root->m_nOpenElements <= QLMFramework::kMaxXmlDepth)
            return true;
        // Start events that still arrive after the stop find the flag set and do not stop the
        // parser again.
        if (!root->m_bTooDeep)
            XML_StopParser(root->m_Parser, XML_FALSE);
        root->m_bTooDeep = true;
        return false;
    }

    static void Leave(void* userData) { --Receiver(userData)->m_pRoot->m_nOpenElements; }

    static void XMLCALL StartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        if (Enter(userData))
            Dispatch(userData, [&](expatpp* receiver) { receiver->OnStartElement(name, attributes); });
    }

    static void XMLCALL EndElement(void* userData, const XML_Char* name)
    {
        Leave(userData);
        Dispatch(userData, [&](expatpp* receiver) { receiver->OnEndElement(name); });
    }

    static void XMLCALL CharData(void* userData, const XML_Char* text, int length)
    {
        Dispatch(userData, [&](expatpp* receiver) { receiver->OnCharData(text, length); });
    }

    static void XMLCALL ProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
    {
        Dispatch(userData, [&](expatpp* receiver) { receiver->OnProcessingInstruction(target, data); });
    }

    static void XMLCALL Default(void* userData, const XML_Char* text, int length)
    {
        Dispatch(userData, [&](expatpp* receiver) { receiver->OnDefault(text, length); });
    }

    static int XMLCALL NotStandalone(void* userData)
    {
        // Stays 0 when the event is dropped or the handler throws, so expat gets the answer that
        // ends the parse.
        int answer = 0;
        Dispatch(userData, [&](expatpp* receiver) { answer = receiver->OnNotStandalone(); });
        return answer;
    }

    static void XMLCALL UnparsedEntityDecl(void* userData, const XML_Char* entityName, const XML_Char* base,
                                           const XML_Char* systemId, const XML_Char* publicId,
                                           const XML_Char* notationName)
    {
        Dispatch(userData, [&](expatpp* receiver)
                 { receiver->OnUnparsedEntityDecl(entityName, base, systemId, publicId, notationName); });
    }

    static void XMLCALL NotationDecl(void* userData, const XML_Char* notationName, const XML_Char* base,
                                     const XML_Char* systemId, const XML_Char* publicId)
    {
        Dispatch(userData, [&](expatpp* receiver)
                 { receiver->OnNotationDecl(notationName, base, systemId, publicId); });
    }

    static void XMLCALL StartNamespace(void* userData, const XML_Char* prefix, const XML_Char* uri)
    {
        Dispatch(userData, [&](expatpp* receiver) { receiver->OnStartNamespace(prefix, uri); });
    }

    static void XMLCALL EndNamespace(void* userData, const XML_Char* prefix)
    {
        Dispatch(userData, [&](expatpp* receiver) { receiver->OnEndNamespace(prefix); });
    }

    // The element that creates a child counts in the depth of its creator, so the depth is raised
    // before the call.
    static void XMLCALL NestingStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        if (!Enter(userData))
            return;
        Dispatch(userData,
                 [&](expatpp* receiver)
                 {
                     // The expatppNesting constructor installs this handler on its own parser, and
                     // the receivers set there are that object and its children, so the downcast
                     // holds.
                     auto* nesting = static_cast<expatppNesting*>(receiver);
                     ++nesting->m_nDepth;
                     nesting->OnStartElement(name, attributes);
                 });
    }

    // A receiver at depth 0 is done: it goes before its creator sees the end tag.
    static void XMLCALL NestingEndElement(void* userData, const XML_Char* name)
    {
        Leave(userData);
        Dispatch(userData,
                 [&](expatpp* receiver)
                 {
                     auto* nesting = static_cast<expatppNesting*>(receiver);
                     // Say a reader makes a child while handling <a>. An inner <b></b> takes the
                     // child to depth 1 and back to 0, so at </a> it returns and the reader gets
                     // the tag. It is a loop because several nested children may have been made at
                     // the same start tag; the top-level parser has no parent and ends it.
                     while (nesting->m_nDepth == 0 && nesting->m_pParent)
                         nesting = nesting->ReturnToParent();
                     nesting->OnEndElement(name);
                     // The receiver must still exist after its OnEndElement: a handler that called
                     // ReturnToParent itself would leave this line writing to a deleted object.
                     --nesting->m_nDepth;
                 });
    }

    // Children still open when a load stops are deleted innermost first, marked so that they do
    // not hand over their results; the top-level parser receives the events again.
    static void AbandonOpenChildren(expatppNesting& root)
    {
        auto* receiver = static_cast<expatppNesting*>(Receiver(XML_GetUserData(root.m_Parser)));
        while (receiver && receiver != &root)
        {
            // Read before the delete, which takes the member with it. With m_Parser cleared, the
            // child's destructor leaves expat's receiver alone; it is set once, for the root,
            // after the loop.
            expatppNesting* parent = receiver->m_pParent;
            receiver->m_bAbandoned = true;
            receiver->m_pParent = nullptr;
            receiver->m_Parser = nullptr;
            delete receiver;
            receiver = parent;
        }
        SetReceiver(root.m_Parser, &root);
    }

    // The stored exception is dropped, not rethrown: the caller learns only that there was one.
    static bool TakeFailure(expatpp& root)
    {
        const bool failed = static_cast<bool>(root.m_Failure);
        root.m_Failure = nullptr;
        return failed;
    }

    // The count of open elements is zeroed too, since a stopped parse never delivers the end tags
    // that would bring it down.
    static bool TakeTooDeep(expatpp& root)
    {
        const bool tooDeep = root.m_bTooDeep;
        root.m_bTooDeep = false;
        root.m_nOpenElements = 0;
        return tooDeep;
    }
};

// If expat cannot create its parser, nothing is thrown: handle and root stay null, and LoadXmlFile
// later refuses the object.
expatpp::expatpp(bool createParser)
{
    if (!createParser)
        return;
    m_Parser = XML_ParserCreate(nullptr);
    if (!m_Parser)
        return;
    m_bOwnsParser = true;
    m_pRoot = this;
    SetReceiver(m_Parser, this);
    XML_SetElementHandler(m_Parser, SExpatEvents::StartElement, SExpatEvents::EndElement);
    XML_SetCharacterDataHandler(m_Parser, SExpatEvents::CharData);
    XML_SetProcessingInstructionHandler(m_Parser, SExpatEvents::ProcessingInstruction);
    // Entities declared in the document's own type definition then reach OnDefault unexpanded.
    XML_SetDefaultHandler(m_Parser, SExpatEvents::Default);
    XML_SetUnparsedEntityDeclHandler(m_Parser, SExpatEvents::UnparsedEntityDecl);
    XML_SetNotationDeclHandler(m_Parser, SExpatEvents::NotationDecl);
    XML_SetNotStandaloneHandler(m_Parser, SExpatEvents::NotStandalone);
    XML_SetNamespaceDeclHandler(m_Parser, SExpatEvents::StartNamespace, SExpatEvents::EndNamespace);
}

expatpp::~expatpp()
{
    if (m_Parser && m_bOwnsParser)
        XML_ParserFree(m_Parser);
}

void expatpp::OnStartElement(const char*, const char**) {}

void expatpp::OnEndElement(const char*) {}

void expatpp::OnCharData(const char*, int) {}

void expatpp::OnProcessingInstruction(const char*, const char*) {}

void expatpp::OnDefault(const char*, int) {}

int expatpp::OnNotStandalone()
{
    return 0;
}

void expatpp::OnUnparsedEntityDecl(const char*, const char*, const char*, const char*, const char*) {}

void expatpp::OnNotationDecl(const char*, const char*, const char*, const char*) {}

void expatpp::OnStartNamespace(const char*, const char*) {}

void expatpp::OnEndNamespace(const char*) {}

// The base constructor has already registered the plain element handlers. These replace them so
// that tags also move the receiver's depth; the other handlers stay as they are.
expatppNesting::expatppNesting() : expatpp(true)
{
    if (m_Parser)
        XML_SetElementHandler(m_Parser, SExpatEvents::NestingStartElement, SExpatEvents::NestingEndElement);
}

// Without a parent that has an expat parser, the child has none either and gets no events.
expatppNesting::expatppNesting(expatppNesting* parent) : expatpp(false), m_pParent(parent)
{
    if (!parent || !parent->m_Parser)
        return;
    m_Parser = parent->m_Parser;
    // Taking over the parent's root, not the parent itself, lets a child of a child record its
    // failure in the object that LoadXmlFile examines.
    m_pRoot = parent->m_pRoot;
    SetReceiver(m_Parser, this);
}

// A child that goes any other way than ReturnToParent (its own constructor threw, say) must not
// stay expat's receiver.
expatppNesting::~expatppNesting()
{
    // An owner has no receiver to restore, a child already released has a null handle, and one
    // that passed the events on to its own child is not the receiver; none of these may touch
    // expat here.
    if (m_Parser && !m_bOwnsParser && Receiver(XML_GetUserData(m_Parser)) == this)
        SetReceiver(m_Parser, m_pParent);
}

// The order matters. Expat is pointed at the parent first, then the members are cleared so that
// the destructor finds nothing to undo, and the parent is returned from a local because the
// members are gone after the delete.
expatppNesting* expatppNesting::ReturnToParent()
{
    expatppNesting* parent = m_pParent;
    if (m_Parser)
        SetReceiver(m_Parser, parent);
    m_pParent = nullptr;
    m_Parser = nullptr;
    delete this;
    return parent;
}

namespace QLMFramework
{

namespace
{

const std::size_t kBlockSize = 1024;

bool IsBlank(const char* text, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// How many leading bytes of the piece fit the room without splitting a UTF-8 sequence.
std::size_t FittingLength(const char* text, std::size_t length, std::size_t room)
{
    if (length <= room)
        return length;
    // text[n] is the first byte left out, and it exists because length exceeds room. While it is a
    // continuation byte the cut lies inside a character and moves back: with room 1, the bytes C3
    // A9 give 0 and the character is dropped whole.
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// Outside text goes in as an argument, never as the format.
void LogToCore(const std::string& message)
{
    // Without a core the message is lost silently. Release pairs with a successful Acquire.
    if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
    {
        core->System_Log("%s", message.c_str());
        core->Release();
    }
}

} // namespace

XMLParser::XMLParser()
{
    m_sText.reserve(kMaxTextLength);
}

XMLParser::XMLParser(expatppNesting* parent) : expatppNesting(parent)
{
    m_sText.reserve(kMaxTextLength);
}

XMLParser::~XMLParser() = default;

void XMLParser::OnStartElement(const char*, const char**)
{
    ClearText();
}

void XMLParser::OnEndElement(const char*)
{
    ClearText();
}

void XMLParser::OnCharData(const char* text, int length)
{
    // Expat may deliver one text in several pieces, and each is judged on its own. Once the text
    // was cut, later pieces are dropped too, or a short one could be joined on after the gap.
    if (length <= 0 || IsBlank(text, length) || text[0] == '\t' || m_bTextCut)
        return;
    const std::size_t size = static_cast<std::size_t>(length);
    // The subtraction cannot wrap, because no append exceeds the room left. With 500 bytes held
    // and a piece of 20, the room is 11, and slightly less is kept if byte 11 falls inside a
    // character.
    const std::size_t kept = FittingLength(text, size, kMaxTextLength - m_sText.size());
    m_sText.append(text, kept);
    if (kept < size)
    {
        m_bTextCut = true;
        LogToCore("XML element text longer than " + IntToString(static_cast<int>(kMaxTextLength)) +
                  " characters cut");
    }
}

void XMLParser::ClearText()
{
    m_sText.clear();
    m_bTextCut = false;
}

bool LoadXmlFile(const std::string& path, XMLParser* parser)
{
    std::vector<char> bytes;
    if (!QLMPlatform::ReadRegularFile(QLMPlatform::ResolvePath(path), bytes))
    {
        LogToCore("ERROR: Can't open XML file (" + path + ")");
        return false;
    }
    // A child parser is refused as well: it merely borrows its handle, and the failure state is
    // kept in the root.
    if (!parser || !parser->m_Parser || !parser->m_bOwnsParser)
    {
        LogToCore("ERROR: No XML parser for file (" + path + ")");
        return false;
    }

    XML_Parser handle = parser->m_Parser;
    XML_Status status = XML_STATUS_OK;
    std::size_t offset = 0;
    bool last = false;
    while (status != XML_STATUS_ERROR && !last)
    {
        // The first block shorter than 1024 bytes is the last. A file of exactly 2048 bytes takes
        // three calls, the third with no bytes and the final flag; an empty file makes just such a
        // call, which expat rejects for want of a root element.
        const std::size_t size = std::min(kBlockSize, bytes.size() - offset);
        last = size < kBlockSize;
        status =
            XML_Parse(handle, bytes.data() + offset, static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
        offset += size;
    }
    // Both are taken whatever the status, so that neither lingers in the parser.
    const bool threw = SExpatEvents::TakeFailure(*parser);
    const bool tooDeep = SExpatEvents::TakeTooDeep(*parser);
    if (status != XML_STATUS_ERROR && !threw)
        return true;

    // Both kinds of stop look like a mere aborted parse to expat, so they are told apart before
    // its own error text is asked for.
    if (tooDeep)
    {
        const std::string message = "XML Error (" + path + "): elements nested deeper than " +
                                    IntToString(QLMFramework::kMaxXmlDepth);
        LogToCore("ERROR: " + message);
        GetGameLog().LogError(message);
    }
    else if (threw)
    {
        LogToCore("ERROR: Unknown XML error (" + path + ")");
        GetGameLog().LogError("ERROR: Unknown XML error (" + path + ")");
    }
    else
    {
        const char* error = XML_ErrorString(XML_GetErrorCode(handle));
        const std::string message = "XML Error (" + path + "): " + (error ? error : "") + " at line " +
                                    IntToString(static_cast<std::int32_t>(XML_GetCurrentLineNumber(handle)));
        LogToCore("ERROR: " + message + "\n");
        GetGameLog().LogError(message);
    }
    // Needed after a failure only: in a complete parse the end tags have already released the
    // children made at start tags.
    SExpatEvents::AbandonOpenChildren(*parser);
    return false;
}

} // namespace QLMFramework
