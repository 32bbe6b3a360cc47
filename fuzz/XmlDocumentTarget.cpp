// Any XML text, parsed as the game's documents are in each encoding the readers use, after the
// nesting walk has counted how deep TinyXML would nest it: TinyXML must never nest deeper than the
// walk counts, or a hostile file could still overflow the stack past the walk's bound.

#include "FuzzOutcome.h"

#include "framework/xml/XmlDocumentFile.h"
#include "framework/xml/XmlNesting.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<char> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), QLMFramework::kXmlTrailingZeros, '\0');
    bool sound = true;
    for (const TiXmlEncoding encoding : {TIXML_DEFAULT_ENCODING, TIXML_ENCODING_LEGACY, TIXML_ENCODING_UTF8})
    {
        const int walked = QLMFramework::TinyXmlNestingDepth(text, encoding, QLMFramework::kMaxXmlDepth);
        if (walked > QLMFramework::kMaxXmlDepth)
        {
            sound = false;
            continue;
        }
        TiXmlDocument document;
        document.Parse(bytes.data(), nullptr, encoding);
        sound = sound && !document.Error();
        const int parsed = QLMFramework::ElementDepth(document);
        if (parsed > walked)
        {
            std::fprintf(stderr, "TinyXML nests %d deep in encoding %d where the walk counted %d\n", parsed,
                         static_cast<int>(encoding), walked);
            std::abort();
        }
    }
    QLMFuzz::ReportRead(sound);
    return 0;
}
