// The built-in stroke font (display lists per character) and the 37-colour palette.
#pragma once

#include <cstdint>

constexpr int PaletteSize = 37;
constexpr int GlyphCount = 49;
constexpr int GlyphTableSize = 431;
constexpr int VerticalListOffset = 59;
constexpr int GlyphAdvance = 9;

extern const uint8_t GlyphTable[GlyphTableSize];
extern const int32_t GlyphCodes[GlyphCount];
extern const uint16_t PaletteTable[PaletteSize];
extern float Palette[PaletteSize][3];

// Once per rendering context, right after it was made current.
void BuildFontAndPalette();
// The palette as before BuildFontAndPalette, all black. Tests only; GL lists are left to the GL.
void ResetPaletteForTests();
// Emits the glyph at `position` as line strips and advances `position` past its end byte.
void StrokeGlyph(int& position, int turned);
