#pragma once

#include <cstddef>
#include <exception>
#include <string>

// Expat's parser handle; only XMLParser.cpp sees expat itself.
struct XML_ParserStruct;

namespace QLMFramework
{
class XMLParser;
bool LoadXmlFile(const std::string& path, XMLParser* parser);
} // namespace QLMFramework

// Binds one expat parser to an object: every expat event becomes a call of one virtual operation.
// The handlers never let an exception into expat: the first one stops the parse and LoadXmlFile
// reports it.
class expatpp
{
public:
    // With createParser set, makes an expat parser with the default encoding and becomes its
    // receiver; without, the handle stays empty.
    explicit expatpp(bool createParser = true);
    expatpp(const expatpp&) = delete;
    expatpp& operator=(const expatpp&) = delete;
    // Frees the expat parser only when this object created it.
    virtual ~expatpp();

    // The attribute list alternates names and values and ends with a null entry.
    virtual void OnStartElement(const char* name, const char** attributes);
    virtual void OnEndElement(const char* name);
    // The characters are not terminated.
    virtual void OnCharData(const char* text, int length);
    virtual void OnProcessingInstruction(const char* target, const char* data);
    virtual void OnDefault(const char* text, int length);
    // Answers 0, so expat stops on a document that is not standalone.
    virtual int OnNotStandalone();
    virtual void OnUnparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                                      const char* publicId, const char* notationName);
    virtual void OnNotationDecl(const char* notationName, const char* base, const char* systemId,
                                const char* publicId);
    virtual void OnStartNamespace(const char* prefix, const char* uri);
    virtual void OnEndNamespace(const char* prefix);

private:
    friend class expatppNesting;
    friend struct SExpatEvents;
    friend bool QLMFramework::LoadXmlFile(const std::string& path, QLMFramework::XMLParser* parser);

    XML_ParserStruct* m_Parser = nullptr;
    bool m_bOwnsParser = false;
    // The object that owns the expat parser this one works on; it keeps the parse's failure and
    // counts the elements open.
    expatpp* m_pRoot = nullptr;
    std::exception_ptr m_Failure;
    int m_nOpenElements = 0;
    bool m_bTooDeep = false;
};

// Lets a parser hand the inside of an element to a child parser. A child takes over the events
// from its creation to the end tag of the element whose start created it; at that end tag it is
// deleted, before the tag reaches its creator, so a child may hand over its result from its
// destructor.
class expatppNesting : public expatpp
{
public:
    // A top-level parser with its own expat parser.
    expatppNesting();
    // A child: borrows the parent's expat parser and receives every event from now on. Create it
    // with new; the nesting mechanism deletes it, never its creator.
    explicit expatppNesting(expatppNesting* parent);
    ~expatppNesting() override;

    // True while a load that stopped early deletes the children still open. A child that hands
    // over its result from its destructor must skip that when this is set.
    bool IsAbandoned() const { return m_bAbandoned; }

protected:
    // Gives the events back to the parent, deletes this object and returns the parent.
    expatppNesting* ReturnToParent();

private:
    friend struct SExpatEvents;

    // Elements opened and not yet closed since this object became the receiver.
    int m_nDepth = 0;
    expatppNesting* m_pParent = nullptr;
    bool m_bAbandoned = false;
};

namespace QLMFramework
{

// Base of the readers of the expat-read data files: keeps the text of the current element. A
// reader overrides the start and end of elements and empties the text itself where the defaults
// would (at a start tag before creating a child, at an end tag after storing the text).
class XMLParser : public expatppNesting
{
public:
    static constexpr std::size_t kTextBufferSize = 512;
    static constexpr std::size_t kMaxTextLength = kTextBufferSize - 1;

    XMLParser();
    explicit XMLParser(expatppNesting* parent);
    ~XMLParser() override;

    // Both empty the text.
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    // Pieces that are blank or begin with a tab are dropped: only text standing right after its
    // start tag or at the start of its line survives. Text past kMaxTextLength is cut and logged.
    void OnCharData(const char* text, int length) override;

protected:
    const std::string& GetText() const { return m_sText; }
    void ClearText();

private:
    std::string m_sText;
    bool m_bTextCut = false;
};

// Feeds the file (a Windows-style path) to a fresh top-level parser in blocks of 1024 bytes. True
// when the whole file parsed; otherwise false with a line in the core's log and, for a malformed
// file (one nested deeper than kMaxXmlDepth too) or a handler's exception, an error row in
// "Log.html". A folder or a device of that name
// fails as a missing file does. What the reader stored before a failure stays stored. The caller
// creates the parser before and deletes it after.
bool LoadXmlFile(const std::string& path, XMLParser* parser);

} // namespace QLMFramework
