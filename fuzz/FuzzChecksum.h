#pragma once

#include <string>

namespace QLMFuzz
{

// What FixXmlChecksum found in the file.
enum class EXmlChecksum
{
    NOT_SUMMED, // no document to sum: it does not parse, or lacks the root or the summed element
    RIGHT,      // the sum was right as handed over; the file is left as it is
    MENDED,     // the sum was wrong or missing, and the file now carries the right one
};

// Sums the document at the path again, as a player who edits a file by hand and then recomputes its
// checksum would: the root's "crc" elements go and one with the sum of the summed element takes
// their place, so that a mutated input reaches the reader behind the checksum.
EXmlChecksum FixXmlChecksum(const std::string& path, const char* rootName, const char* summedName);

} // namespace QLMFuzz
