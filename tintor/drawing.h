// Drawing straight into the 320x200 screen with the font of the editor's
// state.
// No primitive clips: callers keep inside the screen (checked builds stop at
// a pixel outside it).
#pragma once

#include <cstdint>

namespace tintor {

// The glyphs of the font file, 64 bytes each: the most of it ever drawn.
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 139;
constexpr int kFontBytes = (kLastGlyph - kFirstGlyph + 1) * 64;

// Glyph codes of the frame pieces, clockwise from the top-left corner.
constexpr int kFrameTopLeft = 128;
constexpr int kFrameTop = 129;
constexpr int kFrameTopRight = 130;
constexpr int kFrameRight = 131;
constexpr int kFrameBottomRight = 132;
constexpr int kFrameBottom = 133;
constexpr int kFrameBottomLeft = 134;
constexpr int kFrameLeft = 135;

// One 8x8 cell, all 64 pixels: ink in the colour, the rest index 0. Codes
// outside 32..139 draw the space glyph; glyph bytes past the end of a short
// font file count as background.
void DrawGlyph(int x, int y, uint8_t code, uint8_t color);
// Three digits with leading zeros, at the text pitch; value 0..999.
void DrawNumber(int x, int y, int value, uint8_t color);
// Glyphs 7 pixels apart: each covers the eighth column of the one before.
void DrawText(int x, int y, const char* text, uint8_t color);
void FillBlock(int x, int y, uint8_t color, int size);
void OutlineBlock(int x, int y, uint8_t color, int size);
void OutlineRect(int x, int y, uint8_t color, int width, int height);
// A frame of box glyphs, columns x rows cells of 8x8 pixels.
void DrawFrame(int x, int y, uint8_t color, int columns, int rows);
void ClearFrame();

}  // namespace tintor
