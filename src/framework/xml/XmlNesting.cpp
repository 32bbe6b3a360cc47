/*
 * Measures how deep elements nest, either in raw text, by following TinyXML's reading without
 * building nodes, or in a parsed tree. In the text walk each step takes an offset and returns the
 * one after what it read, or kFailed, which callers pass on until Document stops. Open elements
 * are kept in a vector and the tree is walked by its links, so deep nesting does not use up the
 * call stack. The steps must copy TinyXML's rules, odd ones included, or the depth found would
 * differ from the one its parser reaches.
 */
#include "framework/xml/XmlNesting.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace QLMFramework
{

namespace
{

// Where TinyXML's reading fails; every later step keeps it.
constexpr std::size_t kFailed = std::numeric_limits<std::size_t>::max();

enum class ENode
{
    Declaration,
    Comment,
    CData,
    Unknown,
    Element,
};

bool IsSpace(char c)
{
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // may hold.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// TinyXML takes every byte from 127 up for a letter.
bool IsNameStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte) || c == '_';
}

bool IsNameChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalnum(byte) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool IsDigit(char c, bool hex)
{
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
}

char Lower(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 ? static_cast<char>(std::tolower(byte)) : c;
}

// The bytes of a UTF-8 sequence by its lead byte, as TinyXML counts them: one for a byte that
// leads none.
std::size_t Utf8Length(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xC2 && byte <= 0xDF)
        return 2;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 3;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    return 1;
}

// One walk over one text. m_nDeepest only grows, so a walk that fails still reports the depth
// reached before the failure.
class CNestingWalk
{
public:
    CNestingWalk(std::string_view text, bool utf8, int limit) : m_Text(text), m_bUtf8(utf8), m_nLimit(limit)
    {
    }

    // The document from p on: its nodes one after another, as TinyXML reads them until one fails.
    // The first declaration decides an encoding not known yet; both ways are walked then.
    int Document(std::size_t p, bool encodingKnown)
    {
        p = SkipSpace(p);
        while (p != kFailed && At(p) == '<' && m_nDeepest <= m_nLimit)
        {
            const ENode node = Identify(p);
            p = node == ENode::Element ? Element(p) : Other(node, p);
            if (node == ENode::Declaration && !encodingKnown && p != kFailed)
            {
                // Starts from the same offset with the depth found so far; both calls pass true,
                // so the walk splits once at most. The larger depth counts, since the two can
                // differ: in UTF-8 a lead byte may carry the walk over a '<'.
                CNestingWalk asUtf8(m_Text, true, m_nLimit);
                asUtf8.m_nDeepest = m_nDeepest;
                m_bUtf8 = false;
                return std::max(Document(p, true), asUtf8.Document(p, true));
            }
            p = SkipSpace(p);
        }
        return m_nDeepest;
    }

private:
    // Past the end this gives a zero, like the terminator of a C string. The steps rely on it to
    // look ahead and even to overshoot without checking bounds; kFailed reads as zero too.
    char At(std::size_t p) const { return p < m_Text.size() ? m_Text[p] : '\0'; }

    bool Matches(std::size_t p, const char* tag, bool ignoreCase = false) const
    {
        for (; *tag; ++tag, ++p)
        {
            const char c = At(p);
            if (c == '\0' || (ignoreCase ? Lower(c) != Lower(*tag) : c != *tag))
                return false;
        }
        return true;
    }

    bool IsByteOrderMark(std::size_t p) const
    {
        return Matches(p, "\xEF\xBB\xBF") || Matches(p, "\xEF\xBF\xBE") || Matches(p, "\xEF\xBF\xBF");
    }

    // Fails where the text has ended already; stops at its end otherwise.
    std::size_t SkipSpace(std::size_t p) const
    {
        if (p == kFailed || At(p) == '\0')
            return kFailed;
        for (;;)
        {
            // Outside UTF-8 the bytes of a mark are ordinary characters and end the white space.
            if (m_bUtf8 && IsByteOrderMark(p))
                p += 3;
            else if (IsSpace(At(p)))
                ++p;
            else
                return p;
        }
    }

    // "&#x...;" and "&#...;" reach to the next ';', digits back from it to the 'x' or '#'.
    std::size_t Entity(std::size_t p) const
    {
        if (At(p + 1) == '#' && At(p + 2) != '\0')
        {
            const bool hex = At(p + 2) == 'x';
            std::size_t semicolon = p + (hex ? 3 : 2);
            if (At(semicolon) == '\0')
                return kFailed;
            while (At(semicolon) != '\0' && At(semicolon) != ';')
                ++semicolon;
            if (At(semicolon) != ';')
                return kFailed;
            // The 'x' or '#' already seen bounds the walk back. For "&#x41;" at offset 0 the
            // semicolon is at 5, q passes '1' and '4' and stops at the 'x', and 6 is returned.
            for (std::size_t q = semicolon - 1; At(q) != (hex ? 'x' : '#'); --q)
            {
                if (!IsDigit(At(q), hex))
                    return kFailed;
            }
            return semicolon + 1;
        }
        for (const char* named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        {
            if (Matches(p, named))
                return p + std::strlen(named);
        }
        // An '&' that begins no known entity counts as a plain character.
        return p + 1;
    }

    std::size_t Character(std::size_t p) const
    {
        // In UTF-8 the lead byte alone sets the length and the bytes after it are not checked: E2
        // right before "<b>" steps over "<b" and lands on the '>'.
        const std::size_t length = m_bUtf8 ? Utf8Length(At(p)) : 1;
        if (length == 1 && At(p) == '&')
            return Entity(p);
        return p + length;
    }

    // Text kept as it is, up to the end tag and past it.
    std::size_t Text(std::size_t p, const char* endTag) const
    {
        while (p != kFailed && At(p) != '\0' && !Matches(p, endTag))
            p = Character(p);
        // The tag's length is added even if the text ended without it. The offset then lies past
        // the end, where At gives zero, and the caller's next step fails.
        return p == kFailed ? kFailed : p + std::strlen(endTag);
    }

    // The text of an element, up to the next '<'.
    std::size_t ElementText(std::size_t p) const
    {
        p = SkipSpace(p);
        while (p != kFailed && At(p) != '\0' && At(p) != '<')
            p = IsSpace(At(p)) ? p + 1 : Character(p);
        return p;
    }

    std::size_t Attribute(std::size_t p) const
    {
        p = SkipSpace(p);
        if (p == kFailed || !IsNameStart(At(p)))
            return kFailed;
        while (IsNameChar(At(p)))
            ++p;
        if (At(p) == '\0')
            return kFailed;
        p = SkipSpace(p);
        if (p == kFailed || At(p) != '=')
            return kFailed;
        p = SkipSpace(p + 1);
        if (p == kFailed || At(p) == '\0')
            return kFailed;
        if (At(p) == '\'')
            return Text(p + 1, "'");
        if (At(p) == '"')
            return Text(p + 1, "\"");
        // An unquoted value ends at white space, '/' or '>', so in "<a b=1/>" the "/>" is left for
        // Element. A quote inside it is a failure.
        for (; At(p) != '\0' && !IsSpace(At(p)) && At(p) != '/' && At(p) != '>'; ++p)
        {
            if (At(p) == '\'' || At(p) == '"')
                return kFailed;
        }
        return p;
    }

    std::size_t Declaration(std::size_t p) const
    {
        // Steps over "<?xml".
        p += 5;
        while (p != kFailed && At(p) != '\0')
        {
            if (At(p) == '>')
                return p + 1;
            p = SkipSpace(p);
            if (Matches(p, "version", true) || Matches(p, "encoding", true) || Matches(p, "standalone", true))
                p = Attribute(p);
            else
            {
                // Other words, the closing '?' among them, are stepped over. At a '>' nothing
                // moves and the next round returns.
                while (At(p) != '\0' && At(p) != '>' && !IsSpace(At(p)))
                    ++p;
            }
        }
        return kFailed;
    }

    ENode Identify(std::size_t p) const
    {
        // These are prefix tests, so "<?xml-stylesheet" counts as a declaration too. Comments and
        // CDATA must be tested before the general "<!", which would claim them.
        if (Matches(p, "<?xml", true))
            return ENode::Declaration;
        if (Matches(p, "<!--"))
            return ENode::Comment;
        if (Matches(p, "<![CDATA["))
            return ENode::CData;
        if (Matches(p, "<!") || !IsNameStart(At(p + 1)))
            return ENode::Unknown;
        return ENode::Element;
    }

    // Every node but an element, from its '<'.
    std::size_t Other(ENode node, std::size_t p) const
    {
        switch (node)
        {
        case ENode::Declaration:
            return Declaration(p);
        case ENode::Comment:
            p += 4;
            while (At(p) != '\0' && !Matches(p, "-->"))
                ++p;
            // An unclosed comment gets the three added as well and ends past the text, where the
            // next SkipSpace fails.
            return p + 3;
        case ENode::CData:
            p += 9;
            while (At(p) != '\0' && !Matches(p, "]]>"))
                ++p;
            return p + 3;
        default:
            // Ends at the first '>', even inside a DOCTYPE's brackets: after "<!DOCTYPE a
            // [<!ELEMENT a ANY>" a ']' comes next, and Document stops there.
            for (++p; At(p) != '\0' && At(p) != '>'; ++p)
            {
            }
            return At(p) == '>' ? p + 1 : p;
        }
    }

    // An element from its '<' with all it holds, each child read where TinyXML's parse of it
    // would call itself.
    std::size_t Element(std::size_t p)
    {
        // The names of the open elements, outermost first, as views into m_Text. In "<a><b/></a>"
        // a is level 1 and pushed, b reaches level 2 but is empty and not pushed, and "</a>"
        // empties the vector, which ends the walk with a depth of 2.
        std::vector<std::string_view> open;
        for (;;)
        {
            // The start tag of the element at p: TinyXML parses it a level deeper than its parent.
            m_nDeepest = std::max(m_nDeepest, static_cast<int>(open.size()) + 1);
            // Gives up at the first level past the limit, so a result above the limit says that it
            // was passed, not how deep the document really goes.
            if (m_nDeepest > m_nLimit)
                return kFailed;
            // Identify saw a name byte right after the '<', but in UTF-8 that may begin a byte
            // order mark, which is skipped here before the name.
            const std::size_t name = SkipSpace(p + 1);
            if (name == kFailed || !IsNameStart(At(name)))
                return kFailed;
            for (p = name; IsNameChar(At(p)); ++p)
            {
            }
            const std::string_view value = m_Text.substr(name, p - name);
            bool empty = false;
            for (;;)
            {
                p = SkipSpace(p);
                if (p == kFailed || At(p) == '\0')
                    return kFailed;
                if (At(p) == '/')
                {
                    if (At(p + 1) != '>')
                        return kFailed;
                    p += 2;
                    empty = true;
                    break;
                }
                if (At(p) == '>')
                {
                    ++p;
                    break;
                }
                p = Attribute(p);
                if (p == kFailed)
                    return kFailed;
            }
            if (!empty)
                open.push_back(value);
            // The content of the innermost open element, until a child element starts.
            for (;;)
            {
                if (open.empty())
                    return p;
                p = SkipSpace(p);
                if (p == kFailed || At(p) == '\0')
                    return kFailed;
                if (At(p) != '<')
                {
                    p = ElementText(p);
                    continue;
                }
                if (At(p + 1) == '/')
                {
                    // White space (and in UTF-8 a byte order mark) may stand before the end tag's '>'.
                    const std::string_view closing = open.back();
                    // Compares just as many bytes as the open name has; the test for '>' below
                    // then refuses "</ab>" as the end of "<a>". At(p + 1) found a character, so p
                    // + 2 is within the range substr accepts.
                    if (m_Text.substr(p + 2, closing.size()) != closing)
                        return kFailed;
                    p = SkipSpace(p + 2 + closing.size());
                    if (p == kFailed || At(p) != '>')
                        return kFailed;
                    ++p;
                    open.pop_back();
                    continue;
                }
                const ENode node = Identify(p);
                // p stays on the child's '<', and the outer loop reads it as the next start tag.
                if (node == ENode::Element)
                    break;
                p = Other(node, p);
            }
        }
    }

    std::string_view m_Text;
    bool m_bUtf8;
    int m_nLimit;
    int m_nDeepest = 0;
};

} // namespace

int TinyXmlNestingDepth(std::string_view text, TiXmlEncoding encoding, int limit)
{
    bool utf8 = encoding == TIXML_ENCODING_UTF8;
    bool known = encoding != TIXML_ENCODING_UNKNOWN;
    // The mark settles an unknown encoding, and the walk then skips it as white space. With the
    // legacy encoding given it is ordinary text, so no '<' comes first and the depth is 0.
    if (!known && text.substr(0, 3) == "\xEF\xBB\xBF")
        utf8 = known = true;
    return CNestingWalk(text, utf8, limit).Document(0, known);
}

// The node itself does not count: its child elements are level 1. A document holding "<a><b/></a>"
// gives 2, as the text walk does. Texts and comments are visited but add no depth.
int ElementDepth(const TiXmlNode& node)
{
    int deepest = 0;
    int level = 1;
    const TiXmlNode* at = node.FirstChild();
    while (at)
    {
        if (at->ToElement())
            deepest = std::max(deepest, level);
        if (at->FirstChild())
        {
            at = at->FirstChild();
            ++level;
            continue;
        }
        // Climbs until a next sibling exists. The test against the starting node comes first, so
        // the walk never goes on to that node's own siblings.
        while (at != &node && !at->NextSibling())
        {
            at = at->Parent();
            --level;
        }
        at = at == &node ? nullptr : at->NextSibling();
    }
    return deepest;
}

} // namespace QLMFramework
