/*
 * Parses the small value formats of the manifest: words, numbers, sizes, colours, paints, ranges
 * and ramps. The readers return false on bad text and build on each other, with lists, ranges and
 * ramps all ending in ReadNumber, so its limits hold for them too. A value has to be used up to
 * its last character, so trailing junk is an error. Outputs may be partly written when a reader
 * fails, so callers should use them only after true.
 */
#include "artgen/ManifestValues.h"

#include <charconv>
#include <cmath>

namespace QLMArtGen
{

namespace
{

// Far beyond any pixel, second or degree the art needs, and safe to narrow to a float.
constexpr double MAX_NUMBER = 1e7;

// Counting '\r' as blank lets lines with Windows endings trim cleanly.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits at the first occurrence of the separator; false when it is missing.
bool SplitOnce(const std::string& text, const std::string& separator, std::string& left, std::string& right)
{
    // Only the first separator counts: "1..2..3" splits into "1" and "2..3", and the second part
    // then fails as a number.
    const std::size_t at = text.find(separator);
    if (at == std::string::npos)
        return false;
    left = Trim(text.substr(0, at));
    right = Trim(text.substr(at + separator.size()));
    return true;
}

} // namespace

std::string Trim(const std::string& text)
{
    // Text of nothing but blanks ends with first equal to last and gives an empty string.
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool SplitWords(const std::string& text, std::vector<std::string>& words)
{
    words.clear();
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text)
    {
        if (c == '"')
        {
            // A quote may open in the middle of a word and is itself dropped, so label="two words"
            // is the single word label=two words. Setting inWord makes "" count as an empty word.
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && IsBlank(c))
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to push it. With a quote left open, words still receives
    // the rest of the text, but the result is false.
    if (inWord)
        words.push_back(word);
    return !quoted;
}

bool ReadNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // The fixed format knows no exponent, so "1e3" stops at the 'e' and fails the test against
    // last. Leading blanks and a '+' are refused as well. The limit also turns away "inf" and
    // "nan", as a comparison with NaN is false.
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    return !text.empty() && result.ec == std::errc() && result.ptr == last && std::fabs(value) <= MAX_NUMBER;
}

bool ReadInt(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // A number too big for int sets result.ec and is refused, not wrapped round.
    const auto result = std::from_chars(first, last, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == last;
}

bool ReadSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    return x != std::string::npos && ReadInt(text.substr(0, x), width) &&
           ReadInt(text.substr(x + 1), height) && width > 0 && height > 0;
}

// A count of 0 accepts any length from one number up. An empty piece fails in ReadNumber, so
// "1,,2" and a trailing comma are errors.
bool ReadNumbers(const std::string& text, std::size_t count, std::vector<double>& values)
{
    values.clear();
    std::size_t start = 0;
    while (true)
    {
        const std::size_t comma = text.find(',', start);
        double value = 0.0;
        if (!ReadNumber(
                Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)),
                value))
            return false;
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return count == 0 || values.size() == count;
}

bool ReadColour(const std::string& text, SColour& colour)
{
    if (text.size() != 6 && text.size() != 8)
        return false;
    std::uint32_t argb = 0;
    for (char c : text)
    {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        // Each digit shifts the earlier ones up by four bits; eight digits fill the 32 bits
        // exactly.
        argb = (argb << 4) | static_cast<std::uint32_t>(digit);
    }
    // Six digits carry no alpha and become opaque: "FF8000" turns into 0xFFFF8000, so a and r are
    // 1, g is 128/255 or about 0.5, and b is 0.
    if (text.size() == 6)
        argb |= 0xFF000000u;
    colour.a = ((argb >> 24) & 0xFF) / 255.0;
    colour.r = ((argb >> 16) & 0xFF) / 255.0;
    colour.g = ((argb >> 8) & 0xFF) / 255.0;
    colour.b = (argb & 0xFF) / 255.0;
    return true;
}

bool ReadPaint(const std::string& text, SPaint& paint)
{
    const std::size_t colon = text.find(':');
    // Without a colon the whole text is one colour, and paint.To is left alone.
    if (colon == std::string::npos)
    {
        paint.eKind = SPaint::SOLID;
        return ReadColour(text, paint.From);
    }
    const std::string kind = text.substr(0, colon);
    if (kind == "vertical")
        paint.eKind = SPaint::VERTICAL;
    else if (kind == "horizontal")
        paint.eKind = SPaint::HORIZONTAL;
    else if (kind == "radial")
        paint.eKind = SPaint::RADIAL;
    else
        return false;
    std::string from, to;
    // "vertical:FF0000..0000FF" runs from red to blue. Both colours are required.
    return SplitOnce(text.substr(colon + 1), "..", from, to) && ReadColour(from, paint.From) &&
           ReadColour(to, paint.To);
}

bool ReadRange(const std::string& text, SRange& range)
{
    std::string low, high;
    if (!SplitOnce(text, "..", low, high))
    {
        // A single number is a range of no width: "5" gives 5 to 5.
        if (!ReadNumber(text, range.fMin))
            return false;
        range.fMax = range.fMin;
        return true;
    }
    return ReadNumber(low, range.fMin) && ReadNumber(high, range.fMax) && range.fMin <= range.fMax;
}

bool ReadRamp(const std::string& text, SRamp& ramp)
{
    std::string start, rest;
    if (!SplitOnce(text, "->", start, rest) || !ReadNumber(start, ramp.fStart))
        return false;
    std::vector<std::string> words;
    SplitWords(rest, words);
    // Clears what an earlier read may have left, since the short form "1 -> 0" does not set it.
    ramp.fVar = 0.0;
    if (words.size() == 1)
        return ReadNumber(words[0], ramp.fEnd);
    // The long form is "1 -> 0 var 0.2", exactly three words after the arrow, with the last from 0
    // to 1.
    return words.size() == 3 && ReadNumber(words[0], ramp.fEnd) && words[1] == "var" &&
           ReadNumber(words[2], ramp.fVar) && ramp.fVar >= 0.0 && ramp.fVar <= 1.0;
}

bool ReadYesNo(const std::string& text, bool& value)
{
    // Any other spelling, "Yes" included, is refused and leaves value untouched.
    if (text != "yes" && text != "no")
        return false;
    value = text == "yes";
    return true;
}

} // namespace QLMArtGen
