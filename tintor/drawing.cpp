// The editor's drawing primitives: glyphs, numbers, text, blocks, outlines
// and frames, each pixel written straight into the screen as it is drawn.
#include "tintor/drawing.h"

#include "tintor/editor_state.h"
#include "platform/platform.h"

namespace tintor {

// Draws text, numbers and frames through DrawGlyph, which overwrites its whole cell, while blocks
// and outlines put their pixels directly and an outline leaves its inside as it was. Nothing is
// queued or remembered, so where two drawings overlap the later one stays. Glyphs come from the
// font in the editor's state: with fontLength still 0 they draw as blank cells.
constexpr int kTextPitch = 7;

void DrawGlyph(int x, int y, uint8_t code, uint8_t color) {
  int glyph = code < kFirstGlyph || code > kLastGlyph ? 0 : code - kFirstGlyph;
  for (int row = 0; row < 8; row++) {
    for (int column = 0; column < 8; column++) {
      int at = glyph * 64 + row * 8 + column;
      // The length test must come first, as it keeps the read inside a short font: code 65 is
      // glyph 33, bytes 2112 to 2175.
      bool ink = at < editor.fontLength && editor.font[at] != 0;
      PutScreenPixel(x + column, y + row, ink ? color : 0);
    }
  }
}

void DrawNumber(int x, int y, int value, uint8_t color) {
  // 207 gives 2, then 207 % 100 / 10 = 0, then 7; 1000 would give '0' + 10, a colon, as its first
  // glyph.
  DrawGlyph(x, y, static_cast<uint8_t>('0' + value / 100), color);
  DrawGlyph(x + kTextPitch, y, static_cast<uint8_t>('0' + value % 100 / 10), color);
  DrawGlyph(x + 2 * kTextPitch, y, static_cast<uint8_t>('0' + value % 10), color);
}

void DrawText(int x, int y, const char* text, uint8_t color) {
  for (int i = 0; text[i] != '\0'; i++) {
    DrawGlyph(x + kTextPitch * i, y, static_cast<uint8_t>(text[i]), color);
  }
}

void FillBlock(int x, int y, uint8_t color, int size) {
  for (int row = 0; row < size; row++) {
    for (int column = 0; column < size; column++) PutScreenPixel(x + column, y + row, color);
  }
}

void OutlineRect(int x, int y, uint8_t color, int width, int height) {
  for (int column = 0; column < width; column++) PutScreenPixel(x + column, y, color);
  for (int column = 0; column < width; column++) {
    PutScreenPixel(x + column, y + height - 1, color);
  }
  // The corners belong to the rows already drawn; a height of 1 or 2 has no sides left.
  for (int row = 1; row < height - 1; row++) {
    PutScreenPixel(x, y + row, color);
    PutScreenPixel(x + width - 1, y + row, color);
  }
}

void OutlineBlock(int x, int y, uint8_t color, int size) { OutlineRect(x, y, color, size, size); }

void DrawFrame(int x, int y, uint8_t color, int columns, int rows) {
  // The left edge of the last column: 5 columns at x 16 give 48. With one column it equals x, and
  // the right pieces replace the left ones.
  int right = x + 8 * columns - 8;
  int bottom = y + 8 * rows - 8;
  DrawGlyph(x, y, kFrameTopLeft, color);
  for (int i = 1; i < columns - 1; i++) DrawGlyph(x + 8 * i, y, kFrameTop, color);
  DrawGlyph(right, y, kFrameTopRight, color);
  for (int j = 1; j < rows - 1; j++) {
    DrawGlyph(x, y + 8 * j, kFrameLeft, color);
    DrawGlyph(right, y + 8 * j, kFrameRight, color);
  }
  DrawGlyph(x, bottom, kFrameBottomLeft, color);
  for (int i = 1; i < columns - 1; i++) DrawGlyph(x + 8 * i, bottom, kFrameBottom, color);
  DrawGlyph(right, bottom, kFrameBottomRight, color);
}

void ClearFrame() {
  for (int i = 0; i < kScreenBytes; i++) PutScreenByte(i, 0);
}

}  // namespace tintor
