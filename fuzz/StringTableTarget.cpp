// The string table ("[HGESTRINGTABLE]", "data\Text\English.txt"): the game's texts, read once at
// start-up and looked up by key whenever a text is shown.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "kit/StringTable.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Only keeps the reads of the texts from being optimised away.
std::size_t g_nTextBytesRead = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("English.txt", data, size);
    const QLMFramework::CStringTable table(path);
    QLMFuzz::ReportRead(!table.IsEmpty());
    // Keys the game asks for, and the kinds of key a damaged file could still define. Each text is
    // read to its end, as drawing it would.
    for (const char* key :
         {"M_PROFILES_IS_CORRUPTED", "M_SAVE_FILE_IS_CORRUPTED", "Q_EXIT", "", "A", "=", "\""})
    {
        if (const char* text = table.GetString(key))
            g_nTextBytesRead += std::strlen(text);
    }
    return 0;
}
