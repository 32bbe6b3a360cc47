#pragma once

#include <cstdint>
#include <string>

namespace QLMFramework
{

// The machine description that opens each run's section of the HTML log. A value that cannot be
// found reads "Unknown".
struct SSystemInfo
{
    std::string computerName;
    std::string osText;
    std::string language;
    std::string processor;
    std::string video;
    std::string memory;
};

// Reads every value fresh from the system. The video value is always "Unknown": the header is
// written before the window, so no graphics context exists yet to ask.
SSystemInfo ReadSystemInfo();

// The pieces below turn raw system data into the header's texts; they are separate so the texts can
// be checked without depending on the machine the tests run on.

// A locale name as in LANG ("de_DE.UTF-8@euro") to a display name ("German (Germany)"). C, POSIX
// and an empty name give English (United States); a name not in the table gives its language and
// country code as they are.
std::string LanguageDisplayName(const std::string& localeName);

// "vendor, model, ~MHz Mhz" from the text of /proc/cpuinfo (its first processor). Missing parts are
// left out; "Unknown" when none is there.
std::string ProcessorText(const std::string& cpuInfo);

// The memory figures in bytes, as megabytes with one decimal, independent of the C locale.
std::string MemoryText(std::uint64_t totalPhysical, std::uint64_t freePhysical, std::uint64_t totalSwap,
                       std::uint64_t freeSwap);

// PRETTY_NAME from the text of an os-release file joined with the kernel's name, release and
// machine; either side may be empty. "Unknown" when both are.
std::string OsText(const std::string& osRelease, const std::string& kernel);

} // namespace QLMFramework
