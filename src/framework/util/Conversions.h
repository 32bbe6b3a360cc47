#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// Text to value and back, as the game's XML files store them. Every conversion uses the classic
// "C" locale whatever the global locale is, so the files read the same on every machine.
namespace QLMFramework
{

std::string IntToString(std::int32_t value);
// "1" or "0", never the words.
std::string BoolToString(bool value);
// Six significant digits at most, like "%g": 0.8, 1, 2.5e-05.
std::string FloatToString(float value);
std::string IntToHexString(std::int32_t value);
// "0x" and eight upper-case digits: 0x000000FF.
std::string UIntToHexString(std::uint32_t value);
// A null text gives the empty string.
std::string ConvertTextToString(const char* text);
std::string CopyStringThroughStream(const std::string& text);
std::string ShortToString(std::uint16_t value);
std::string LongToString(std::uint32_t value);
std::string TextToString(const char* text);

// Leading white space, an optional sign, digits up to the first other character. No number: 0.
std::int32_t StringToInt(const std::string& text);
// Read like StringToInt; a 'd' as the last character marks degrees, which come back as radians.
float StringToFloat(const std::string& text);
// Exactly "true" or "false", else the text as a number that counts as true when not 0.
bool StringToBool(const std::string& text);
// "0x" followed by hexadecimal digits, else a decimal number.
std::int32_t StringToIntHex(const std::string& text);
// Only the last eight digits count; anything that is not a hexadecimal digit counts as 0.
std::int32_t HexStringToInt(const char* text);

// A string-table text with the code's numbers in it: each "%d" takes the next number, in order. The
// text is never a format: a "%d" past the last number, "%%" and every other "%" stay as they are.
std::string FormatText(const std::string& text, std::initializer_list<std::int32_t> numbers);

// A text a log line quotes: up to limit bytes as they are; a longer one is cut there and ends in
// "... (N bytes)", so a huge value from a file cannot fill the logs.
std::string CutForLog(const std::string& text, std::size_t limit = 160);

// ASCII letters only.
std::string StringToLower(const std::string& text);
// The path may use '\' and any case; wildcards * and ? in the file name match any file. A folder
// does not count.
bool IsExistingFile(const std::string& path);
// The text after the last point of the file name; empty when the name has none.
std::string GetFileExtension(const std::string& path);
// The file name without its folder and its extension.
std::string GetFileTitle(const std::string& path);
// The text before the last slash or backslash; empty when there is none.
std::string GetFileFolder(const std::string& path);
// The later of two positions; npos only when both are.
std::string::size_type LaterPosition(std::string::size_type first, std::string::size_type second);
// Puts the program's folder in front of a relative path, then turns every '/' into '\'.
void MakeAbsolutePath(std::string& path);
// The nearest multiple of step, halves rounded up. A step of 0 leaves the value as it is.
float RoundToStep(float value, float step);

} // namespace QLMFramework
