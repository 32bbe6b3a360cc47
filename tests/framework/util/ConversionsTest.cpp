/*
 * Checks conversions between text and numbers, path helpers and small numeric helpers against
 * exact results. Most tests loop over a local table with EXPECT checks, so a failing row is
 * reported with its input and the remaining rows still run. The tests that look for files use a
 * temporary folder or the folder of the running program. The last test replaces the process-wide
 * C++ locale and must put it back, because streams created later take whatever locale is global at
 * that moment.
 */
#include "framework/util/Conversions.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{

using namespace QLMFramework;

TEST(ConversionsTest, ValuesToText)
{
    struct SCase
    {
        const char* call;
        std::string text;
        const char* expected;
    };
    // Every conversion runs while this array is built, before the first comparison. Floats keep
    // six significant digits without trailing zeros, so 1234567 becomes 1.23457e+06. Hex is padded
    // to eight uppercase digits, and -1 shows its two's complement bits, 0xFFFFFFFF.
    const SCase cases[] = {
        {"IntToString(-52)", IntToString(-52), "-52"},
        {"IntToString(0)", IntToString(0), "0"},
        {"IntToString(1234)", IntToString(1234), "1234"},
        {"IntToString(min)", IntToString(INT32_MIN), "-2147483648"},
        {"BoolToString(true)", BoolToString(true), "1"},
        {"BoolToString(false)", BoolToString(false), "0"},
        {"FloatToString(0.8)", FloatToString(0.8f), "0.8"},
        {"FloatToString(1)", FloatToString(1.0f), "1"},
        {"FloatToString(-12.5)", FloatToString(-12.5f), "-12.5"},
        {"FloatToString(2.5e-5)", FloatToString(2.5e-5f), "2.5e-05"},
        {"FloatToString(1234567)", FloatToString(1234567.0f), "1.23457e+06"},
        {"UIntToHexString(255)", UIntToHexString(255), "0x000000FF"},
        {"UIntToHexString(0)", UIntToHexString(0), "0x00000000"},
        {"UIntToHexString(0xFF99BB33)", UIntToHexString(0xFF99BB33u), "0xFF99BB33"},
        {"IntToHexString(-1)", IntToHexString(-1), "0xFFFFFFFF"},
        {"IntToHexString(26)", IntToHexString(26), "0x0000001A"},
        {"ShortToString(65535)", ShortToString(65535), "65535"},
        {"LongToString(4294967295)", LongToString(4294967295u), "4294967295"},
        {"ConvertTextToString", ConvertTextToString("island_1"), "island_1"},
        {"ConvertTextToString(null)", ConvertTextToString(nullptr), ""},
        {"TextToString", TextToString("Velmorin 1.0"), "Velmorin 1.0"},
        {"CopyStringThroughStream", CopyStringThroughStream("a b\tc"), "a b\tc"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.call;
}

TEST(ConversionsTest, TextToInt)
{
    struct SCase
    {
        const char* text;
        std::int32_t value;
    };
    // Reading skips leading blanks, takes a sign and stops at the first character that cannot
    // continue a decimal number: 12.9 gives 12, and 0x7FFFFFFF gives 0 because the x ends the
    // number after its first digit. Text without a leading number gives 0, not an error.
    const SCase cases[] = {
        {"-52", -52}, {" 17abc", 17}, {"-0", 0},         {"+8", 8}, {"12.9", 12}, {"2147483647", INT32_MAX},
        {"", 0},      {"abc", 0},     {"0x7FFFFFFF", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConversionsTest, TextToFloatReadsDegreesOnlyWhenTheDIsLast)
{
    struct SCase
    {
        const char* text;
        float value;
    };
    // A final d turns degrees into radians: 90d is 90 * pi / 180 = 1.5707964. In 1.5d2 the d is
    // not last, so the result is plain 1.5, and 1d5 shows that d is no exponent mark either.
    // EXPECT_EQ compares floats exactly, so even a change in the order of the arithmetic can break
    // a row.
    const SCase cases[] = {
        {"0.5", 0.5f},   {"180d", 3.1415927f}, {"90d", 1.5707964f},   {"-90d", -1.5707964f},
        {"1.5d2", 1.5f}, {"1d5", 1.0f},        {" -2.25e1x", -22.5f}, {"3", 3.0f},
        {"", 0.0f},      {"abc", 0.0f},        {"d", 0.0f},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(StringToFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConversionsTest, WrittenFloatsReadBackUnchanged)
{
    // Each value needs at most six significant digits, which is what FloatToString writes. A
    // longer one does not survive: 1234567 is written as 1.23457e+06 and would read back as
    // 1234570.
    const float values[] = {0.8f, 1.0f, 0.0f, -3.25f, 2.5e-5f, 1000.5f};
    for (float value : values)
        EXPECT_EQ(StringToFloat(FloatToString(value)), value) << FloatToString(value);
}

TEST(ConversionsTest, TextToBoolComparesTheWordsCaseSensitively)
{
    struct SCase
    {
        const char* text;
        bool value;
    };
    // Only the exact texts 1 and true give true; a nonzero number such as 2 does not.
    const SCase cases[] = {
        {"1", true},     {"0", false}, {"true", true}, {"false", false},
        {"True", false}, {"2", true},  {"", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(StringToBool(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConversionsTest, HexTextToInt)
{
    struct SCase
    {
        const char* text;
        std::int32_t value;
    };
    // Hex reading needs a leading lowercase 0x. Other text is read as decimal, so 120x5 stops at
    // the x and gives 120, and 0X10 gives 0. A character that is no hex digit still takes up a
    // place with the value zero: 0x1g is 1 * 16 + 0 = 16.
    const SCase cases[] = {
        {"0xff", 255},
        {"0x1A", 26},
        {"0x000000FF", 255},
        {"0x7FFFFFFF", 2147483647},
        {"0xFF99BB33", static_cast<std::int32_t>(0xFF99BB33u)},
        // Only the last eight digits count.
        {"0x123456789", 0x23456789},
        {"0x1g", 0x10},
        {"0x", 0},
        {"42", 42},
        {"120x5", 120},
        {"0X10", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(StringToIntHex(c.text), c.value) << '"' << c.text << '"';
    // HexStringToInt takes the digits without a prefix and accepts a null pointer, which counts as
    // 0.
    EXPECT_EQ(HexStringToInt("00ff"), 255);
    EXPECT_EQ(HexStringToInt(nullptr), 0);
}

TEST(ConversionsTest, HexTextRoundTripsEveryBitPattern)
{
    // Negative values are written as their raw bits, INT32_MIN as 0x80000000, which is above
    // INT32_MAX. The reader has to bring the top bit back as the sign instead of clamping at the
    // largest positive value.
    const std::int32_t values[] = {
        0, 1, -1, INT32_MIN, INT32_MAX, 0x12345678, static_cast<std::int32_t>(0xFF99BB33u)};
    for (std::int32_t value : values)
        EXPECT_EQ(StringToIntHex(IntToHexString(value)), value) << IntToHexString(value);
}

// A string-table text is never a format: only "%d" takes the code's numbers, in order, and a stray
// "%" of a translation prints as itself.
TEST(ConversionsTest, FormatTextFillsOnlyDecimalConversionsAndPrintsAStrayPercentAsItself)
{
    struct SCase
    {
        const char* text;
        // An initializer_list only refers to its numbers. The braces written directly in the cases
        // array keep them alive as long as that array; a list filled from a temporary elsewhere
        // would dangle.
        std::initializer_list<std::int32_t> numbers;
        const char* expected;
    };
    // Surplus numbers are ignored, and a %d without a number left stays as text. A double percent
    // is kept as two characters and shields what follows: %%d is unchanged, while in %%%d the
    // first two pair up and the third starts a real conversion, giving %%9. A width, as in %5d,
    // makes it no conversion at all.
    const SCase cases[] = {
        {"You earned %d experience.", {50}, "You earned 50 experience."},
        {"%d of %d", {3, -12}, "3 of -12"},
        {"%d%d", {1, 2}, "12"},
        {"No number", {50}, "No number"},
        {"%d and %d", {7}, "7 and %d"},
        {"%d", {}, "%d"},
        {"100% done", {50}, "100% done"},
        {"%s %n %x %5d %i", {50}, "%s %n %x %5d %i"},
        {"50%% and %d", {9}, "50%% and 9"},
        {"%%d", {9}, "%%d"},
        {"%%%d", {9}, "%%9"},
        {"ends in %", {9}, "ends in %"},
        {"%", {9}, "%"},
        {"", {9}, ""},
        {"%d", {INT32_MIN}, "-2147483648"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FormatText(c.text, c.numbers), c.expected) << '"' << c.text << '"';
}

TEST(ConversionsTest, LowerCasesAsciiLettersOnly)
{
    EXPECT_EQ(StringToLower("Data\\MAP\\Island_1.XML"), "data\\map\\island_1.xml");
    // The characters @ and [ lie directly before A and after Z, so they catch a range that is one
    // too wide. The byte 0xC4 is a capital letter in some single-byte code pages and must still
    // stay as it is.
    EXPECT_EQ(StringToLower("\xC4@[Z"), "\xC4@[z");
}

TEST(ConversionsTest, PathsTakenApart)
{
    struct SCase
    {
        const char* path;
        const char* extension;
        const char* title;
        const char* folder;
    };
    // Either kind of slash separates, and the last one ends the folder, which is returned without
    // it. The extension is searched only behind that separator, so the dot in data.v2 does not
    // count, and it starts at the last dot: a.b.ogg has the title a.b.
    const SCase cases[] = {
        {"data\\Map\\island_1.xml", "xml", "island_1", "data\\Map"},
        {"data.v2\\readme", "", "readme", "data.v2"},
        {"data/sounds.old\\a.b.ogg", "ogg", "a.b", "data/sounds.old"},
        {"Log.html", "html", "Log", ""},
        {"data\\Map\\", "", "", "data\\Map"},
        {"", "", "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(GetFileTitle(c.path), c.title);
        EXPECT_EQ(GetFileFolder(c.path), c.folder);
    }
}

TEST(ConversionsTest, LaterPositionIsNotFoundOnlyWhenBothAre)
{
    // npos is the largest size_type value, so a plain maximum of npos and 4 would wrongly give
    // npos. Position 0 still counts as found.
    constexpr std::string::size_type none = std::string::npos;
    struct SCase
    {
        std::string::size_type first;
        std::string::size_type second;
        std::string::size_type later;
    };
    const SCase cases[] = {
        {3, 7, 7}, {7, 3, 7}, {none, 4, 4}, {4, none, 4}, {none, none, none}, {0, none, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LaterPosition(c.first, c.second), c.later) << c.first << ", " << c.second;
}

TEST(ConversionsTest, RoundToStepRoundsHalvesUp)
{
    struct SCase
    {
        float value;
        float step;
        float rounded;
    };
    // Halves go towards positive infinity, not away from zero: 7.5 / 5 = 1.5 goes to 2 and gives
    // 10, while -7.5 / 5 = -1.5 goes to -1 and gives -5.
    const SCase cases[] = {
        {7.0f, 5.0f, 5.0f},
        {7.5f, 5.0f, 10.0f},
        {-7.0f, 5.0f, -5.0f},
        {-7.5f, 5.0f, -5.0f},
        {0.3f, 0.25f, 0.25f},
        {12.0f, 4.0f, 12.0f},
        // A zero step would give NaN; the value stays instead.
        {3.0f, 0.0f, 3.0f},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(RoundToStep(c.value, c.step), c.rounded) << c.value << " by " << c.step;
}

TEST(ConversionsTest, AbsolutePathsOnlyChangeTheirSeparators)
{
    struct SCase
    {
        const char* path;
        const char* absolute;
    };
    // A drive letter or a leading slash of either kind marks a path as absolute, so no folder is
    // put in front of it.
    const SCase cases[] = {
        {"C:/Games/data\\a.xml", "C:\\Games\\data\\a.xml"},
        {"/tmp/data/a.xml", "\\tmp\\data\\a.xml"},
        {"\\tmp/a.xml", "\\tmp\\a.xml"},
    };
    for (const SCase& c : cases)
    {
        // MakeAbsolutePath rewrites the string it is given, so it works on a copy of the case.
        std::string path = c.path;
        MakeAbsolutePath(path);
        EXPECT_EQ(path, c.absolute);
    }
}

TEST(ConversionsTest, RelativePathGetsTheProgramsFolder)
{
    // The folder depends on where the test program lies, so only the start, the separators and the
    // end of the result are checked.
    std::string path = "data/Map\\island_1.xml";
    MakeAbsolutePath(path);
    EXPECT_EQ(path.front(), '\\');
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_TRUE(path.ends_with("\\data\\Map\\island_1.xml")) << path;

    // The test program itself lies in that folder.
    std::string program = "framework_tests";
    // The name must match the built test program; renaming that program breaks this check. It also
    // shows that IsExistingFile accepts the backslash path that MakeAbsolutePath produces.
    MakeAbsolutePath(program);
    EXPECT_TRUE(IsExistingFile(program)) << program;
}

TEST(ConversionsTest, ExistingFileIgnoresFoldersAndMatchesWildcards)
{
    QLMTest::CTempFolder temp;
    std::filesystem::create_directories(temp.Path() + "Data/Map");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // lookup.
    std::ofstream(temp.Path() + "Data/Island_1.xml") << "<island/>";
    std::ofstream(temp.Path() + "Data/notes") << "x";

    struct SCase
    {
        const char* path;
        bool exists;
    };
    // Lookups ignore case and accept both separators, whatever the file was created with. Ma?
    // could match only the folder Map, so it finds nothing, and a pattern in a folder that does
    // not exist is false instead of an error.
    const SCase cases[] = {
        {"Data\\Island_1.xml", true}, {"data\\ISLAND_1.XML", true}, {"Data/notes", true},
        {"Data\\Map", false},         {"Data\\Map\\", false},       {"Data\\missing.xml", false},
        {"Data\\*.xml", true},        {"data\\isl?nd_1.*", true},   {"Data\\*", true},
        {"Data\\*.png", false},       {"Data\\Ma?", false},         {"Nowhere\\*.xml", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsExistingFile(temp.Path() + c.path), c.exists) << c.path;
    EXPECT_FALSE(IsExistingFile(""));
}

// Writes numbers the way much of Europe does: 1.234,5.
class CCommaNumbers : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // This is the character with the value 3, not the digit: groups of three, with the last size
    // repeating for all higher digits.
    std::string do_grouping() const override { return "\3"; }
};

std::locale CommaLocale()
{
    try
    {
        // The constructor throws runtime_error when the system does not have this locale
        // installed. The fallback then builds an equivalent for numbers, and the locale takes
        // ownership of the facet, so nobody deletes it here.
        return std::locale("de_DE.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        return std::locale(std::locale::classic(), new CCommaNumbers);
    }
}

// Installs a global locale for one test and puts the old one back.
class CGlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, which is what the destructor needs.
    // Installing a named locale also sets the C locale, so it can reach the C number functions as
    // well as streams.
    explicit CGlobalLocale(const std::locale& locale) : m_Old(std::locale::global(locale)) {}
    ~CGlobalLocale() { std::locale::global(m_Old); }
    // A copy would put the old locale back when it ends, while the original still counts on the
    // new one.
    CGlobalLocale(const CGlobalLocale&) = delete;
    CGlobalLocale& operator=(const CGlobalLocale&) = delete;

private:
    std::locale m_Old;
};

TEST(ConversionsTest, GlobalLocaleChangesNoNumberFormat)
{
    CGlobalLocale comma(CommaLocale());
    // A stream takes the global locale when it is constructed, so the probe has to come after the
    // switch.
    std::ostringstream probe;
    probe << 1234.5;
    // Proves that the comma locale is in force. Without this, the checks below could pass under
    // the default locale and show nothing.
    ASSERT_EQ(probe.str(), "1.234,5");

    EXPECT_EQ(IntToString(1234567), "1234567");
    EXPECT_EQ(LongToString(4000000000u), "4000000000");
    EXPECT_EQ(ShortToString(12345), "12345");
    EXPECT_EQ(FloatToString(1234.5f), "1234.5");
    EXPECT_EQ(UIntToHexString(0xFF99BB33u), "0xFF99BB33");
    EXPECT_EQ(StringToInt("1234"), 1234);
    EXPECT_EQ(StringToFloat("1234.5"), 1234.5f);
    // The comma ends the number even though the global locale uses it as the decimal point,
    // leaving 0.
    EXPECT_EQ(StringToFloat("0,5"), 0.0f);
    EXPECT_EQ(StringToFloat("180d"), 3.1415927f);
    EXPECT_EQ(StringToIntHex("0xff"), 255);
}

} // namespace
