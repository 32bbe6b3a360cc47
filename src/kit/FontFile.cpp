/*
 * Splits the text of a bitmap font description into an ordered list of texture, glyph and
 * rejection records. ReadFontFile walks the text as views, demands the header first, then hands a
 * line to ReadBitmapLine or ReadCharLine by its opening word. Those return true when the line
 * yields a record, a rejection included, and false when it is to be dropped silently. The parsing
 * helpers share a position that moves forward through the line. Nothing is logged here: problems
 * travel back as text in the records.
 */
#include "kit/FontFile.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr std::string_view HEADER = "[HGEFONT]";
constexpr int GLYPH_NUMBERS = 6;

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool StartsWith(std::string_view line, std::string_view prefix)
{
    // substr clamps to the line's length, so a line shorter than the prefix compares unequal
    // instead of reading past its end.
    return line.substr(0, prefix.size()) == prefix;
}

void SkipBlanks(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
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

// Reads ", n" with optional blanks around the comma and an optional sign; false when either is
// missing or the number does not fit.
bool ReadNumber(std::string_view line, std::size_t& pos, int& value)
{
    SkipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != ',')
        return false;
    ++pos;
    SkipBlanks(line, pos);
    // from_chars takes a minus sign but not a plus, so a plus is stepped over here.
    if (pos < line.size() && line[pos] == '+')
        ++pos;
    const char* begin = line.data() + pos;
    const auto [end, error] = std::from_chars(begin, line.data() + line.size(), value);
    if (error != std::errc())
        return false;
    pos += static_cast<std::size_t>(end - begin);
    return true;
}

SFontLine Rejected(const std::string& filename, const std::string& why, std::string_view line)
{
    SFontLine result;
    result.problem = "Font " + filename + ": " + why + ": " + std::string(line);
    return result;
}

// "Bitmap = name": the name is one word; a line without one does nothing.
bool ReadBitmapLine(std::string_view line, const std::string& filename, SFontLine& result)
{
    // Starts behind the six letters of "Bitmap", which the caller has already matched.
    std::size_t pos = 6;
    SkipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    SkipBlanks(line, pos);
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    if (end == pos)
        return false;
    const std::string path = JoinFontPath(filename, std::string(line.substr(pos, end - pos)));
    // The limit applies to the joined path, not the bare name: 259 characters pass, 260 are
    // rejected.
    if (path.size() > MAX_FONT_PATH_LENGTH)
    {
        result = Rejected(filename, "texture path longer than 259 characters ignored", line);
        return true;
    }
    result.kind = SFontLine::BITMAP;
    result.texture = path;
    return true;
}

// "Char = code, x, y, w, h, pre, post" with the code quoted ("A") or in hex (41). Lines without
// "=" and codes above 255 do nothing.
bool ReadCharLine(std::string_view line, const std::string& filename, SFontLine& result)
{
    std::size_t pos = line.find('=');
    if (pos == std::string_view::npos)
        return false;
    ++pos;
    SkipBlanks(line, pos);
    int code = 0;
    if (pos < line.size() && line[pos] == '"')
    {
        // With pos on the opening quote, the character sits at pos + 1 and the closing quote must
        // be at pos + 2. A quote mark can thus be quoted itself: three in a row give code 34.
        if (pos + 2 >= line.size() || line[pos + 2] != '"')
        {
            result = Rejected(filename, "glyph line without a closing quote ignored", line);
            return true;
        }
        // Going through unsigned char keeps bytes from 128 up positive where char is signed.
        code = static_cast<unsigned char>(line[pos + 1]);
        pos += 3;
    }
    else
    {
        const std::size_t start = pos;
        // Hex digits build the code from the left: "41" gives 4 * 16 + 1 = 65, the same glyph as
        // "A" in quotes.
        for (; pos < line.size() && HexDigit(line[pos]) >= 0; ++pos)
        {
            // Past 255 the line is dropped anyway; stop growing so long runs cannot overflow.
            if (code <= 255)
                code = code * 16 + HexDigit(line[pos]);
        }
        if (pos == start)
        {
            result = Rejected(filename, "glyph line without a code ignored", line);
            return true;
        }
        if (code > 255)
            return false;
    }
    // The glyph fields are set only after all six numbers have been read; text behind the sixth is
    // ignored.
    int numbers[GLYPH_NUMBERS] = {};
    for (int& n : numbers)
    {
        if (!ReadNumber(line, pos, n))
        {
            result = Rejected(filename, "glyph line without its six numbers ignored", line);
            return true;
        }
    }
    result.kind = SFontLine::GLYPH;
    result.code = code;
    result.x = numbers[0];
    result.y = numbers[1];
    result.w = numbers[2];
    result.h = numbers[3];
    result.pre = numbers[4];
    result.post = numbers[5];
    return true;
}

} // namespace

std::string JoinFontPath(const std::string& filename, const std::string& name)
{
    // "fonts\big.fnt" with "big.png" gives "fonts\big.png". A backslash wins even when a slash
    // comes after it, and without either the name is returned unchanged.
    std::size_t separator = filename.rfind('\\');
    if (separator == std::string::npos)
        separator = filename.rfind('/');
    if (separator == std::string::npos)
        return name;
    return filename.substr(0, separator + 1) + name;
}

SFontFile ReadFontFile(const std::string& text, const std::string& filename)
{
    SFontFile file;
    std::string_view rest(text);
    bool first = true;
    while (!rest.empty())
    {
        // Any run of line ends separates two lines, so empty lines never appear.
        std::size_t start = 0;
        while (start < rest.size() && IsLineEnd(rest[start]))
            ++start;
        std::size_t end = start;
        while (end < rest.size() && !IsLineEnd(rest[end]))
            ++end;
        const std::string_view line = rest.substr(start, end - start);
        // end is at least 1 here, as rest was not empty, so every pass shortens it and the loop
        // ends.
        rest.remove_prefix(end);
        // Only line ends were left at the end of the text.
        if (line.empty())
            break;
        if (first)
        {
            // The match is exact, so even a trailing blank fails it; the caller then gets
            // bHeaderOk false and no lines.
            if (line != HEADER)
                return file;
            file.bHeaderOk = true;
            first = false;
            continue;
        }

        SFontLine result;
        bool meaningful = false;
        if (line.size() > MAX_FONT_LINE_LENGTH)
        {
            // Quotes just the first 32 characters, so an overlong line cannot flood the log.
            result = Rejected(filename, "line longer than 255 characters ignored", line.substr(0, 32));
            meaningful = true;
        }
        else if (StartsWith(line, "Bitmap"))
            meaningful = ReadBitmapLine(line, filename, result);
        else if (StartsWith(line, "Char"))
            meaningful = ReadCharLine(line, filename, result);
        if (meaningful)
            file.lines.push_back(std::move(result));
    }
    return file;
}

} // namespace QLMFramework
