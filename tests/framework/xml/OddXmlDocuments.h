#pragma once

#include <string>
#include <vector>

namespace QLMTest
{

// Short documents that end early or hold what no reader expects, for every reader of the game's
// XML files. The first ones end inside a UTF-8 sequence, where TinyXML steps past the end of the
// data; some of the others are well-formed enough for TinyXML yet hold no element a reader wants.
inline std::vector<std::string> OddXmlDocuments()
{
    using namespace std::string_literals;
    return {
        // A users.xml of ten bytes was enough: the byte order mark makes TinyXML read UTF-8.
        "\xEF\xBB\xBF<Main>\xF0",
        "<Main a='\xF0",
        "<?xml?><a>\xF0",
        "<?xml?><a b='\xF0",
        "<?xml?><a>&\xF0",
        "<?xml?><a>\xE2\x82",
        "<?xml?><a>\xF0\x9F",
        "<?xml?><a><b>\xC3",
        "<?xml?><!--\xF0",
        "<?xml?><a><![CDATA[\xF0",
        "<?xml?><a>t</a\xF0",
        "",
        "<",
        "<?xml",
        "<!--",
        "<a b='",
        "<a>&#x41",
        "<a><![CDATA[",
        "</a>",
        "<a></b>",
        "\r",
        "\0<a/>"s,
        "<a>\0</a>"s,
        "<!DOCTYPE a [",
        "\xFF\xFE<\0a\0>\0"s,
        "   \n\t",
        "<?xml version=\"1.0\"?>",
        "<a b=1/>",
        "<a>&#xD800;&#x110000;</a>",
        "<?xml encoding=\"UTF-16\"?><a>",
    };
}

} // namespace QLMTest
