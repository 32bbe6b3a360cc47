/*
 * Gathers the machine description that the log prints for each run. ReadSystemInfo fetches raw
 * text and numbers from the system, and the public functions turn them into display texts without
 * touching the system themselves. Failures travel as empty strings through the helpers that read
 * files or the kernel's name, so that the text builders can leave a part out or fall back to
 * UNKNOWN. No state is kept between calls.
 */
#include "framework/log/SystemInfo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

const char* const UNKNOWN = "Unknown";

// A file that cannot be opened and an empty one both give an empty string, which callers treat as
// "no data".
std::string ReadWholeFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream text;
    // Streaming the buffer reads until end of file and needs no size up front; files under /proc
    // report a size of zero.
    text << file.rdbuf();
    return text.str();
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // With two blanks before "ab" and one after, first is 2 and the last non-blank is at 3, so the
    // length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// os-release values may be quoted, with backslash escapes inside the quotes.
std::string Unquote(const std::string& value)
{
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return value;
    std::string result;
    for (std::size_t i = 1; i + 1 < value.size(); ++i)
    {
        // An escape drops the backslash and copies the next character unseen. A backslash directly
        // before the closing quote has nothing to escape and is copied itself, so the closing
        // quote never gets into the result.
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        result += value[i];
    }
    return result;
}

std::string ComputerName()
{
    char name[257] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends the string even if a
    // long name is cut without a terminator.
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
        return UNKNOWN;
    return name;
}

// Gives an empty text on failure rather than UNKNOWN, because OsText then shows the distribution's
// name alone.
std::string KernelText()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::string CurrentMemoryText()
{
    struct sysinfo memory
    {
    };
    if (::sysinfo(&memory) != 0)
        return UNKNOWN;
    // sysinfo counts in blocks of mem_unit bytes. The 64-bit unit widens the products below:
    // 2,000,000 blocks of 4096 bytes are 8,192,000,000 bytes, too many for 32 bits.
    const std::uint64_t unit = memory.mem_unit;
    return MemoryText(memory.totalram * unit, memory.freeram * unit, memory.totalswap * unit,
                      memory.freeswap * unit);
}

} // namespace

std::string LanguageDisplayName(const std::string& localeName)
{
    static const std::pair<const char*, const char*> names[] = {
        {"en_US", "English (United States)"}, {"en_GB", "English (United Kingdom)"},
        {"en_CA", "English (Canada)"},        {"en_AU", "English (Australia)"},
        {"de_DE", "German (Germany)"},        {"de_AT", "German (Austria)"},
        {"de_CH", "German (Switzerland)"},    {"fr_FR", "French (France)"},
        {"fr_CA", "French (Canada)"},         {"es_ES", "Spanish (Spain)"},
        {"es_MX", "Spanish (Mexico)"},        {"it_IT", "Italian (Italy)"},
        {"ru_RU", "Russian (Russia)"},        {"uk_UA", "Ukrainian (Ukraine)"},
        {"pl_PL", "Polish (Poland)"},         {"cs_CZ", "Czech (Czech Republic)"},
        {"nl_NL", "Dutch (Netherlands)"},     {"sv_SE", "Swedish (Sweden)"},
        {"pt_BR", "Portuguese (Brazil)"},     {"pt_PT", "Portuguese (Portugal)"},
        {"ja_JP", "Japanese (Japan)"},        {"zh_CN", "Chinese (PRC)"},
        {"C", "English (United States)"},     {"POSIX", "English (United States)"},
        {"", "English (United States)"},
    };
    // Without a dot or an at sign the search gives npos and substr keeps the whole name. "C.UTF-8"
    // is cut to "C" and found in the table, while "sr_RS@latin" comes back as "sr_RS".
    const std::string code = localeName.substr(0, localeName.find_first_of(".@"));
    for (const auto& [key, name] : names)
    {
        if (code == key)
            return name;
    }
    return code;
}

std::string ProcessorText(const std::string& cpuInfo)
{
    std::string vendor, model, clock;
    std::istringstream lines(cpuInfo);
    std::string line;
    // Only the first processor's block: the others repeat it.
    while (std::getline(lines, line) && !Trim(line).empty())
    {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The names are padded with tabs before the colon, so they match only after trimming.
        // Splitting at the first colon leaves later ones in the value.
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (key == "vendor_id")
            vendor = value;
        else if (key == "model name")
            model = value;
        else if (key == "cpu MHz")
            clock = value;
    }
    std::vector<std::string> parts;
    if (!vendor.empty())
        parts.push_back(vendor);
    if (!model.empty())
        parts.push_back(model);
    double mhz = 0.0;
    // from_chars ignores the locale, so the point in "2893.202" is read as a decimal point
    // everywhere and the part becomes "~2893 Mhz". Text that does not start with a number leaves
    // the clock out.
    const auto parsed = std::from_chars(clock.data(), clock.data() + clock.size(), mhz);
    if (!clock.empty() && parsed.ec == std::errc())
    {
        std::string clockText = "~";
        clockText += std::to_string(std::llround(mhz));
        clockText += " Mhz";
        parts.push_back(clockText);
    }
    if (parts.empty())
        return UNKNOWN;
    std::string text = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        text += ", " + parts[i];
    return text;
}

std::string MemoryText(std::uint64_t totalPhysical, std::uint64_t freePhysical, std::uint64_t totalSwap,
                       std::uint64_t freeSwap)
{
    // A stream in the classic locale: printf would follow LC_NUMERIC and could write a comma.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1);
    // Being a double, it makes the divisions below keep their fraction: 8589934592 bytes print as
    // 8192.0.
    const double mb = 1048576.0;
    text << "physical " << totalPhysical / mb << " mb (available " << freePhysical / mb << " mb), virtual "
         << totalSwap / mb << " mb (available " << freeSwap / mb << " mb)";
    return text.str();
}

std::string OsText(const std::string& osRelease, const std::string& kernel)
{
    std::string pretty;
    std::istringstream lines(osRelease);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::string prefix = "PRETTY_NAME=";
        // Matching at position 0 skips commented-out entries, and a later entry replaces an
        // earlier one. Trim has to run before Unquote, which expects the closing quote to be the
        // very last character.
        if (line.rfind(prefix, 0) == 0)
            pretty = Unquote(Trim(line.substr(prefix.size())));
    }
    if (pretty.empty() && kernel.empty())
        return UNKNOWN;
    if (pretty.empty())
        return kernel;
    if (kernel.empty())
        return pretty;
    return pretty + ", " + kernel;
}

SSystemInfo ReadSystemInfo()
{
    SSystemInfo info;
    info.computerName = ComputerName();
    std::string osRelease = ReadWholeFile("/etc/os-release");
    // The second path is the standard fallback; it is tried when the first file is absent or
    // empty.
    if (osRelease.empty())
        osRelease = ReadWholeFile("/usr/lib/os-release");
    info.osText = OsText(osRelease, KernelText());
    const char* lang = std::getenv("LANG");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    info.language = LanguageDisplayName(lang ? lang : "");
    info.processor = ProcessorText(ReadWholeFile("/proc/cpuinfo"));
    info.video = UNKNOWN;
    info.memory = CurrentMemoryText();
    return info;
}

} // namespace QLMFramework
