/*
 * Repairs settings in two separate passes: one swaps out a whole file that holds no settings, the
 * other checks single values against a table of ranges. The second reads each value as text and
 * parses it here, which lets it tell a word from a number that is merely too large. Both passes
 * hand back finished log lines instead of logging, and an empty list means that nothing was
 * touched.
 */
#include "framework/app/Settings.h"

#include "framework/util/Conversions.h"
#include "platform/BadCopyName.h"
#include "platform/Core.h"
#include "platform/IniFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace QLMFramework
{

namespace
{

struct SBound
{
    // Section and key are both the address of the value in the core and the name shown in the log
    // line.
    const char* pSection;
    const char* pKey;
    // Picks the parser, the text form and the setter together, so it must match the type the
    // setting is read as.
    bool bFloat;
    // Doubles serve both kinds; the bounds of a whole-number setting must be whole, since they are
    // cast to int when written.
    double fMin, fMax, fDefault;
    // A value outside the range takes the default instead of the nearer end.
    bool bDefaultOutside;
};

// The defaults are those of the first reader, the engine's start-up.
constexpr SBound kBounds[] = {
    {"SYSTEM", "Windowed", false, 0, 1, 0, false},
    {"SYSTEM", "SysCursor", false, 0, 1, 0, false},
    {"SYSTEM", "SoundVolume", true, 0.001, 1, 1.0, false},
    {"SYSTEM", "MusicVolume", true, 0.001, 1, 0.8, false},
    {"SYSTEM", "Language", false, 0, 999, 0, true},
};

// The leading number of the value as its reader takes it, infinite when too large for a double or
// beyond the ints; nothing when there is no number or it is not one (nan).
std::optional<double> LeadingNumber(const std::string& value, bool isFloat)
{
    // from_chars skips neither blanks nor a plus sign, so both are stepped over by hand.
    std::size_t start = value.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::nullopt;
    if (value[start] == '+')
        ++start;
    const char* first = value.data() + start;
    const char* last = value.data() + value.size();
    // Read before parsing, because from_chars leaves the number untouched on overflow and the sign
    // would be lost. For a lone "+" this reads the string's terminator, and the parse then finds
    // no number.
    const bool negative = *first == '-';
    double number = 0.0;
    std::from_chars_result read{};
    if (isFloat)
        read = std::from_chars(first, last, number);
    else
    {
        // Parsed wider than int, so 70000000000 stays a large number for the range test instead of
        // wrapping. Parsing stops at the first other character: "1.5" gives 1.
        long long whole = 0;
        read = std::from_chars(first, last, whole);
        number = static_cast<double>(whole);
    }
    if (read.ec == std::errc::result_out_of_range)
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // A nan fails both range comparisons and would end up clamped to the upper bound, so it counts
    // as no number.
    if (read.ec != std::errc() || std::isnan(number))
        return std::nullopt;
    return number;
}

std::string ValueText(const SBound& bound, double value)
{
    return bound.bFloat ? std::to_string(value) : std::to_string(static_cast<int>(value));
}

} // namespace

std::vector<std::string> ReplaceGarbledSettings(const std::string& path, const std::string& defaultsPath)
{
    QLMPlatform::CIniFile file;
    file.SetPath(path);
    std::error_code failed;
    // A missing path or a directory is left alone; the error_code overloads report failure without
    // throwing.
    if (file.HoldsOnlySettings() || !std::filesystem::is_regular_file(path, failed))
        return {};
    const std::string kept = QLMPlatform::FreeBadCopyName(path);
    std::vector<std::string> lines;
    // The rename comes first because copy_file without options refuses an existing target. If it
    // fails, the old file stays where it is.
    std::filesystem::rename(path, kept, failed);
    if (failed)
    {
        lines.push_back("Settings file " + CutForLog(path) +
                        " holds no settings and cannot be set aside: " + failed.message() + ".");
        return lines;
    }
    // A failed copy only changes the wording of the line: the old file is already set aside and no
    // new one takes its place.
    std::filesystem::copy_file(defaultsPath, path, failed);
    lines.push_back(
        "Settings file " + CutForLog(path) + " holds no settings; it is kept as " + CutForLog(kept) +
        (failed ? " and every setting takes its default." : " and the game starts from the defaults."));
    return lines;
}

std::vector<std::string> BoundSettings(QLMPlatform::CCore& core)
{
    std::vector<std::string> lines;
    for (const SBound& bound : kBounds)
    {
        const std::string value = core.Ini_GetString(bound.pSection, bound.pKey, "");
        // An empty or missing value leaves each reader its own default.
        if (value.empty())
            continue;
        const std::optional<double> number = LeadingNumber(value, bound.bFloat);
        double mended = bound.fDefault;
        std::string why = "is not a number";
        // The text of a value in range is not rewritten, even with trailing characters: a volume
        // of "0.5x" stays as it is.
        if (number && *number >= bound.fMin && *number <= bound.fMax)
            continue;
        if (number)
        {
            why = "is out of range " + ValueText(bound, bound.fMin) + " to " + ValueText(bound, bound.fMax);
            // A MusicVolume of "3" becomes 1 and one of "-1e999", read as minus infinity, becomes
            // 0.001; a Language of "1000" keeps the default 0 set above.
            if (!bound.bDefaultOutside)
                mended = *number < bound.fMin ? bound.fMin : bound.fMax;
        }
        if (bound.bFloat)
            core.Ini_SetFloat(bound.pSection, bound.pKey, static_cast<float>(mended));
        else
            core.Ini_SetInt(bound.pSection, bound.pKey, static_cast<int>(mended));
        lines.push_back(std::string("Setting ") + bound.pSection + "/" + bound.pKey + "=\"" +
                        CutForLog(value) + "\" " + why + "; " + ValueText(bound, mended) + " is used.");
    }
    return lines;
}

} // namespace QLMFramework
