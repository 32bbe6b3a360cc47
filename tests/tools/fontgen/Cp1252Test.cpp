/*
 * Checks the conversion of single bytes to code points: bytes that stand for a character give it,
 * the rest give 0.
 */
#include "fontgen/Cp1252.h"

#include <gtest/gtest.h>

namespace
{

using QLMFontGen::Cp1252ToUnicode;

TEST(Cp1252Test, BytesMapToTheirCharacters)
{
    // In these rows the code point equals the byte below 0x80 and from 0xA0 up; between them it
    // differs, as 0x80 gives U+20AC.
    const struct
    {
        unsigned char code;
        char32_t expected;
    } cases[] = {
        {0x20, U' '},      {0x3F, U'?'},      {0x41, U'A'},      {0x7E, U'~'},      {0x80, U'\u20AC'},
        {0x82, U'\u201A'}, {0x83, U'\u0192'}, {0x8A, U'\u0160'}, {0x8C, U'\u0152'}, {0x8E, U'\u017D'},
        {0x91, U'\u2018'}, {0x96, U'\u2013'}, {0x99, U'\u2122'}, {0x9C, U'\u0153'}, {0x9F, U'\u0178'},
        {0xA0, U'\u00A0'}, {0xC5, U'\u00C5'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1252ToUnicode(c.code), c.expected) << "code " << int(c.code);
}

TEST(Cp1252Test, ControlCodesAndUnassignedSlotsHaveNoCharacter)
{
    // Line breaks count as having no character too.
    const unsigned char none[] = {0x00, 0x0A, 0x0D, 0x1F, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (unsigned char code : none)
        EXPECT_EQ(Cp1252ToUnicode(code), 0u) << "code " << int(code);
}

} // namespace
