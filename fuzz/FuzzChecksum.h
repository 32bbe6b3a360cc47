#pragma once

#include <string>

namespace QLMFuzz
{

// Sums the document at the path again, as a player who edits a file by hand and then recomputes its
// checksum would: the root's "crc" elements go and one with the sum of the summed element takes
// their place, so that a mutated input reaches the reader behind the checksum. A file that does not
// parse, or lacks the root or the summed element, is left as it is. True when the file was rewritten.
bool FixXmlChecksum(const std::string& path, const char* rootName, const char* summedName);

} // namespace QLMFuzz
