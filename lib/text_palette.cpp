// Reading text palettes. Lines end in "\n" or "\r\n", the last one maybe in
// neither; a UTF-8 byte order mark before the first line is dropped.
#include "lib/text_palette.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "lib/fatal_error.h"
#include "lib/vga.h"

static constexpr int kMaxColors = 256;
static constexpr const char* kNotAColor = "not a colour (three numbers 0 to 255)";

enum class TextKind { kNone, kGimp, kJasc, kHex };

static std::vector<std::string_view> Lines(const uint8_t* image, size_t length) {
  std::string_view text(reinterpret_cast<const char*>(image), length);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "rrggbb" or "#rrggbb" into rgb; whether the line is one.
static bool ReadHexColor(std::string_view line, uint8_t* rgb) {
  line = Trimmed(line);
  if (line.starts_with('#')) line.remove_prefix(1);
  if (line.size() != 6) return false;
  for (int i = 0; i < 6; i++) {
    if (HexDigit(line[i]) < 0) return false;
  }
  for (int i = 0; i < 3; i++) {
    rgb[i] = static_cast<uint8_t>(HexDigit(line[2 * i]) * 16 + HexDigit(line[2 * i + 1]));
  }
  return true;
}

static TextKind KindOf(const std::vector<std::string_view>& lines) {
  if (lines.empty()) return TextKind::kNone;
  if (Trimmed(lines[0]) == "GIMP Palette") return TextKind::kGimp;
  if (Trimmed(lines[0]) == "JASC-PAL") return TextKind::kJasc;
  bool anyColor = false;
  for (std::string_view line : lines) {
    uint8_t rgb[3];
    if (ReadHexColor(line, rgb)) {
      anyColor = true;
    } else if (!Trimmed(line).empty()) {
      return TextKind::kNone;
    }
  }
  return anyColor ? TextKind::kHex : TextKind::kNone;
}

bool IsTextPalette(const uint8_t* image, size_t length) {
  return KindOf(Lines(image, length)) != TextKind::kNone;
}

// The palette being filled, and where its lines come from for messages.
struct PaletteText {
  const char* fileName;
  uint8_t* palette;
  int count;
};

[[noreturn]] static void RefuseLine(const PaletteText& text, size_t index, const char* what) {
  FatalError("%s, line %zu: %s", text.fileName, index + 1, what);
}

static void AddColor(PaletteText* text, size_t index, const uint8_t* rgb) {
  if (text->count == kMaxColors) RefuseLine(*text, index, "more than 256 colours");
  std::memcpy(text->palette + 3 * text->count, rgb, 3);
  text->count++;
}

// Reads a decimal number of at most nine digits off the front of rest.
static bool ReadNumber(std::string_view* rest, long* value) {
  size_t digits = 0;
  while (digits < rest->size() && (*rest)[digits] >= '0' && (*rest)[digits] <= '9') digits++;
  if (digits == 0 || digits > 9) return false;
  *value = 0;
  for (size_t i = 0; i < digits; i++) *value = *value * 10 + ((*rest)[i] - '0');
  rest->remove_prefix(digits);
  return true;
}

// A line of three decimal numbers, then (with names) anything after a blank.
static void AddDecimalColor(PaletteText* text, size_t index, std::string_view line, bool names) {
  std::string_view rest = Trimmed(line);
  uint8_t rgb[3];
  for (int i = 0; i < 3; i++) {
    long value;
    if (i > 0) {
      if (rest.empty() || !IsBlank(rest.front())) RefuseLine(*text, index, kNotAColor);
      rest = Trimmed(rest);
    }
    if (!ReadNumber(&rest, &value)) RefuseLine(*text, index, kNotAColor);
    if (value > 255) RefuseLine(*text, index, "a number out of range (0 to 255)");
    rgb[i] = static_cast<uint8_t>(value);
  }
  if (!rest.empty() && (!names || !IsBlank(rest.front()))) RefuseLine(*text, index, kNotAColor);
  AddColor(text, index, rgb);
}

static void ReadGimp(PaletteText* text, const std::vector<std::string_view>& lines) {
  for (size_t i = 1; i < lines.size(); i++) {
    std::string_view line = Trimmed(lines[i]);
    if (line.empty() || line.starts_with('#') || line.starts_with("Name:") ||
        line.starts_with("Columns:")) {
      continue;
    }
    AddDecimalColor(text, i, line, true);
  }
}

// "JASC-PAL", a version line, the count, then that many colours.
static void ReadJasc(PaletteText* text, const std::vector<std::string_view>& lines) {
  if (lines.size() < 3) RefuseLine(*text, lines.size(), "the file ends before its colour count");
  std::string_view countText = Trimmed(lines[2]);
  long count;
  if (!ReadNumber(&countText, &count) || !countText.empty()) {
    RefuseLine(*text, 2, "not a colour count");
  }
  if (count > kMaxColors) RefuseLine(*text, 2, "more than 256 colours");
  for (size_t i = 3; i < lines.size(); i++) {
    if (text->count < count) {
      AddDecimalColor(text, i, lines[i], false);
    } else if (!Trimmed(lines[i]).empty()) {
      RefuseLine(*text, i, "a line past the colours that the count gives");
    }
  }
  if (text->count < count) RefuseLine(*text, lines.size(), "the file ends before its last colour");
}

static void ReadHex(PaletteText* text, const std::vector<std::string_view>& lines) {
  for (size_t i = 0; i < lines.size(); i++) {
    uint8_t rgb[3];
    if (ReadHexColor(lines[i], rgb)) AddColor(text, i, rgb);
  }
}

void DecodeTextPalette(const char* fileName, const uint8_t* image, size_t length,
                       uint8_t* palette) {
  std::vector<std::string_view> lines = Lines(image, length);
  PaletteText text{fileName, palette, 0};
  std::memset(palette, 0, kPaletteBytes);
  switch (KindOf(lines)) {
    case TextKind::kGimp: ReadGimp(&text, lines); break;
    case TextKind::kJasc: ReadJasc(&text, lines); break;
    case TextKind::kHex: ReadHex(&text, lines); break;
    case TextKind::kNone: FatalError("%s is not a text palette", fileName);
  }
}
