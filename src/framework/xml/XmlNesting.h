#pragma once

#include <tinyxml.h>

#include <string_view>

namespace QLMFramework
{

// How deeply a document of the game may nest its elements: no file of ours comes near, and every
// stack the game runs on holds a parse this deep.
constexpr int kMaxXmlDepth = 256;

// How deeply TinyXML would nest elements parsing the text in that encoding, found without
// recursion: TinyXML parses each element inside its parent's parse, so a document of some
// thousand nested elements overflows the stack. The walk reads as TinyXML reads (its steps over
// multi-byte characters and entities, white space, its stop at the first error); where it cannot
// tell which way TinyXML goes on, it takes the deeper. The text ends at the first zero byte as
// TinyXML's does, yet TinyXML may step over a zero, and so does the walk; nothing past the view is
// read. Counts up to limit + 1 and stops there.
int TinyXmlNestingDepth(std::string_view text, TiXmlEncoding encoding, int limit);

// The level of the deepest element below the node (its children are level 1), walked without
// recursion.
int ElementDepth(const TiXmlNode& node);

} // namespace QLMFramework
