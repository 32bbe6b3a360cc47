#pragma once

namespace QLMFontGen
{

// The game's texts are code page 1252 bytes; a font has one glyph slot per byte value.
// The Unicode character of a byte, or 0 for the control codes and the five unassigned slots
// (0x81, 0x8D, 0x8F, 0x90, 0x9D), which get no glyph.
char32_t Cp1252ToUnicode(unsigned char code);

} // namespace QLMFontGen
