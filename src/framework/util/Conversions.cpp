/*
 * Converts between text and values and takes file paths apart, with no state kept between calls.
 * Numbers pass through ReadNumber and WriteNumber, which fix the locale; hexadecimal input is
 * parsed by hand. The path functions accept both slash and backslash through LastSeparator, and
 * the file checks ask the file system only after ResolvePath has translated the path.
 */
#include "framework/util/Conversions.h"

#include "platform/FilePath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fnmatch.h>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

namespace QLMFramework
{

namespace
{

// pi / 180 as the single-precision value the data files were made with.
constexpr double kDegreesToRadians = 0.01745329238474369;

// A new stream takes the global locale; the files need the classic one.
std::ostringstream ClassicOutput()
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

template <class TValue> TValue ReadNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    // A failed read stores 0 and an overflowing one the nearest limit, so the state is not checked.
    TValue value = 0;
    stream >> value;
    return value;
}

// Under another global locale 1000 could come out as "1,000", or a fraction with a decimal comma.
template <class TValue> std::string WriteNumber(TValue value)
{
    std::ostringstream stream = ClassicOutput();
    stream << value;
    return stream.str();
}

std::string::size_type LastSeparator(const std::string& path)
{
    return LaterPosition(path.rfind('/'), path.rfind('\\'));
}

// The error code form does not throw: a missing entry or a broken link simply gives false. Links
// are followed, so a link to a file counts as one.
bool IsFileEntry(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Windows' file search takes wildcards in the name only and ignores case, so the folder is resolved
// like any path and the name is matched against its entries.
bool MatchesAnyFile(const std::string& path, std::string::size_type separator)
{
    // For "save\*.dat" the folder is "save\" and the pattern "*.dat"; without a separator the
    // working directory is searched.
    std::string folder = separator == std::string::npos
                             ? std::string(".")
                             : QLMPlatform::ResolvePath(path.substr(0, separator + 1));
    std::string pattern = path.substr(separator == std::string::npos ? 0 : separator + 1);
    std::error_code ec;
    // An unreadable folder sets ec and ends the loop without a match instead of throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        std::string name = it->path().filename().string();
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0 &&
            IsFileEntry(it->path()))
            return true;
    }
    return false;
}

} // namespace

std::string IntToString(std::int32_t value)
{
    return WriteNumber(value);
}

std::string BoolToString(bool value)
{
    return value ? "1" : "0";
}

std::string FloatToString(float value)
{
    return WriteNumber(value);
}

std::string IntToHexString(std::int32_t value)
{
    // The cast keeps the bits, so -1 becomes 0xFFFFFFFF.
    return UIntToHexString(static_cast<std::uint32_t>(value));
}

std::string UIntToHexString(std::uint32_t value)
{
    std::ostringstream stream = ClassicOutput();
    // The width holds for the next output only, so it is set after the prefix. 48879 gives
    // 0x0000BEEF.
    stream << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << value;
    return stream.str();
}

std::string ConvertTextToString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string CopyStringThroughStream(const std::string& text)
{
    return text;
}

std::string ShortToString(std::uint16_t value)
{
    return WriteNumber(value);
}

std::string LongToString(std::uint32_t value)
{
    return WriteNumber(value);
}

std::string TextToString(const char* text)
{
    return ConvertTextToString(text);
}

std::int32_t StringToInt(const std::string& text)
{
    return ReadNumber<std::int32_t>(text);
}

float StringToFloat(const std::string& text)
{
    // The first 'd' must also be the last character. "180d" is cut to "180" and multiplied in
    // double precision, giving about 3.14159.
    std::string::size_type degrees = text.find('d');
    if (degrees != std::string::npos && degrees + 1 == text.size())
        return static_cast<float>(ReadNumber<float>(text.substr(0, degrees)) * kDegreesToRadians);
    return ReadNumber<float>(text);
}

bool StringToBool(const std::string& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // Other spellings of the words hold no number, so "TRUE" reads as 0 and gives false, while "2"
    // gives true.
    return StringToInt(text) != 0;
}

std::int32_t StringToIntHex(const std::string& text)
{
    // The prefix is matched in lower case only. "0x1F" and "31" both give 31.
    if (text.starts_with("0x"))
        return HexStringToInt(text.c_str() + 2);
    return StringToInt(text);
}

std::int32_t HexStringToInt(const char* text)
{
    std::uint32_t value = 0;
    for (const char* c = text; c && *c != '\0'; ++c)
    {
        std::uint32_t digit = 0;
        if (*c >= '0' && *c <= '9')
            digit = static_cast<std::uint32_t>(*c - '0');
        else if (*c >= 'A' && *c <= 'F')
            digit = static_cast<std::uint32_t>(*c - 'A' + 10);
        else if (*c >= 'a' && *c <= 'f')
            digit = static_cast<std::uint32_t>(*c - 'a' + 10);
        // For "1F" the value goes from 1 to 16 | 15 = 31. Being unsigned, it drops the digits
        // shifted out at the top, and the final cast turns "FFFFFFFF" into -1. A null text skips
        // the loop and gives 0.
        value = (value << 4) | digit;
    }
    return static_cast<std::int32_t>(value);
}

// Builds the result in one pass, so inserted digits are not scanned again. "%d of %d" with 3 and
// 10 gives "3 of 10"; with 3 alone it gives "3 of %d".
std::string FormatText(const std::string& text, std::initializer_list<std::int32_t> numbers)
{
    std::string result;
    result.reserve(text.size());
    const std::int32_t* next = numbers.begin();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The zero stands for the end of the text, so a '%' in last place is copied like any other
        // character.
        const char following = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && following == 'd' && next != numbers.end())
        {
            result += IntToString(*next++);
            ++i;
        }
        // Kept whole, so that the "d" of "%%d" is not taken for a conversion.
        else if (text[i] == '%' && following == '%')
        {
            result += "%%";
            ++i;
        }
        else
            result += text[i];
    }
    return result;
}

std::string CutForLog(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // The suffix comes on top of the limit and tells the full size: 200 bytes with a limit of 160
    // give the first 160 and "... (200 bytes)".
    return text.substr(0, limit) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string StringToLower(const std::string& text)
{
    std::string lower = text;
    // Plain range tests leave bytes outside A to Z alone, so multi-byte UTF-8 characters survive
    // and no locale plays a part.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool IsExistingFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::string::size_type separator = LastSeparator(path);
    std::string::size_type wildcard = path.find_first_of("*?");
    // Only when the first wildcard lies after the last separator is the folder searched; otherwise
    // the whole path is taken literally.
    if (wildcard != std::string::npos && (separator == std::string::npos || wildcard > separator))
        return MatchesAnyFile(path, separator);
    return IsFileEntry(QLMPlatform::ResolvePath(path));
}

std::string GetFileExtension(const std::string& path)
{
    std::string::size_type point = path.rfind('.');
    std::string::size_type separator = LastSeparator(path);
    // A point before the last separator belongs to a folder: "v1.2\readme" has no extension.
    if (point == std::string::npos || (separator != std::string::npos && point < separator))
        return {};
    return path.substr(point + 1);
}

std::string GetFileTitle(const std::string& path)
{
    std::string::size_type separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // Only the last extension goes: "ui\menu.v2.png" gives "menu.v2". Without a point rfind
    // returns npos, and substr then keeps the whole name.
    return name.substr(0, name.rfind('.'));
}

std::string GetFileFolder(const std::string& path)
{
    std::string::size_type separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// npos is the largest value of its type, so a plain max would choose it over a real position;
// hence the two tests first.
std::string::size_type LaterPosition(std::string::size_type first, std::string::size_type second)
{
    if (first == std::string::npos)
        return second;
    if (second == std::string::npos)
        return first;
    return std::max(first, second);
}

void MakeAbsolutePath(std::string& path)
{
    // "C:..." is absolute on Windows; on Linux a leading separator is too.
    bool absolute = (path.size() > 1 && path[1] == ':') || path.starts_with('/') || path.starts_with('\\');
    if (!absolute)
    {
        std::error_code ec;
        // On Linux this link names the running program's file. If it cannot be read, the path
        // stays relative and only its slashes change. With the program in /opt/game, "data/a.png"
        // becomes "\opt\game\data\a.png".
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            path.insert(0, program.parent_path().string() + "/");
    }
    std::replace(path.begin(), path.end(), '/', '\\');
}

float RoundToStep(float value, float step)
{
    // Guards the division below. With a step of 5, 7 gives floor(1.9) = 1 and so 5, 8 gives 10,
    // and -7.5 goes up to -5.
    if (step == 0.0f)
        return value;
    return step * std::floor(value / step + 0.5f);
}

} // namespace QLMFramework
