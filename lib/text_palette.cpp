// Reading text palettes. Lines end in "\n" or "\r\n", the last one maybe in
// neither; a UTF-8 byte order mark before the first line is dropped. Lines
// are taken one at a time, so a large file that is no palette costs no
// memory and is passed over at its first line that is not a colour.
#include "lib/text_palette.h"

#include <cstring>
#include <string_view>

#include "lib/fatal_error.h"
#include "lib/vga.h"

static constexpr int kMaxColors = 256;
static constexpr const char* kNotAColor = "not a colour (three numbers 0 to 255)";

enum class TextKind { kNone, kGimp, kJasc, kHex };

// The lines of a file image, and the number of the last one taken.
struct TextLines {
  std::string_view rest;
  size_t number = 0;

  bool Next(std::string_view* line) {
    if (rest.empty()) return false;
    size_t end = rest.find('\n');
    *line = rest.substr(0, end);
    if (line->ends_with('\r')) line->remove_suffix(1);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    number++;
    return true;
  }
};

static TextLines LinesOf(const uint8_t* image, size_t length) {
  TextLines lines{std::string_view(reinterpret_cast<const char*>(image), length)};
  if (lines.rest.starts_with("\xEF\xBB\xBF")) lines.rest.remove_prefix(3);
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

static TextKind KindOf(TextLines lines) {
  std::string_view line;
  if (!lines.Next(&line)) return TextKind::kNone;
  if (Trimmed(line) == "GIMP Palette") return TextKind::kGimp;
  if (Trimmed(line) == "JASC-PAL") return TextKind::kJasc;
  bool anyColor = false;
  do {
    uint8_t rgb[3];
    if (ReadHexColor(line, rgb)) {
      anyColor = true;
    } else if (!Trimmed(line).empty()) {
      return TextKind::kNone;
    }
  } while (lines.Next(&line));
  return anyColor ? TextKind::kHex : TextKind::kNone;
}

bool IsTextPalette(const uint8_t* image, size_t length) {
  return KindOf(LinesOf(image, length)) != TextKind::kNone;
}

// The palette being filled, and the file's name for messages.
struct PaletteText {
  const char* fileName;
  uint8_t* palette;
  int count;
};

[[noreturn]] static void RefuseLine(const PaletteText& text, size_t number, const char* what) {
  FatalError("%s, line %zu: %s", text.fileName, number, what);
}

static void AddColor(PaletteText* text, size_t number, const uint8_t* rgb) {
  if (text->count == kMaxColors) RefuseLine(*text, number, "more than 256 colours");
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
static void AddDecimalColor(PaletteText* text, size_t number, std::string_view line, bool names) {
  std::string_view rest = Trimmed(line);
  uint8_t rgb[3];
  for (int i = 0; i < 3; i++) {
    long value;
    if (i > 0) {
      if (rest.empty() || !IsBlank(rest.front())) RefuseLine(*text, number, kNotAColor);
      rest = Trimmed(rest);
    }
    if (!ReadNumber(&rest, &value)) RefuseLine(*text, number, kNotAColor);
    if (value > 255) RefuseLine(*text, number, "a number out of range (0 to 255)");
    rgb[i] = static_cast<uint8_t>(value);
  }
  if (!rest.empty() && (!names || !IsBlank(rest.front()))) RefuseLine(*text, number, kNotAColor);
  AddColor(text, number, rgb);
}

// "GIMP Palette", then colours among names, column counts and comments.
static void ReadGimp(PaletteText* text, TextLines lines) {
  std::string_view line;
  lines.Next(&line);
  while (lines.Next(&line)) {
    line = Trimmed(line);
    if (line.empty() || line.starts_with('#') || line.starts_with("Name:") ||
        line.starts_with("Columns:")) {
      continue;
    }
    AddDecimalColor(text, lines.number, line, true);
  }
}

// "JASC-PAL", a version line, the count, then that many colours.
static void ReadJasc(PaletteText* text, TextLines lines) {
  std::string_view line;
  for (int header = 0; header < 3; header++) {
    if (!lines.Next(&line)) {
      RefuseLine(*text, lines.number + 1, "the file ends before its colour count");
    }
  }
  std::string_view countText = Trimmed(line);
  long count;
  if (!ReadNumber(&countText, &count) || !countText.empty()) {
    RefuseLine(*text, lines.number, "not a colour count");
  }
  if (count > kMaxColors) RefuseLine(*text, lines.number, "more than 256 colours");
  while (lines.Next(&line)) {
    if (text->count < count) {
      AddDecimalColor(text, lines.number, line, false);
    } else if (!Trimmed(line).empty()) {
      RefuseLine(*text, lines.number, "a line past the colours that the count gives");
    }
  }
  if (text->count < count) {
    RefuseLine(*text, lines.number + 1, "the file ends before its last colour");
  }
}

static void ReadHex(PaletteText* text, TextLines lines) {
  std::string_view line;
  while (lines.Next(&line)) {
    uint8_t rgb[3];
    if (ReadHexColor(line, rgb)) AddColor(text, lines.number, rgb);
  }
}

bool DecodeTextPalette(const char* fileName, const uint8_t* image, size_t length,
                       uint8_t* palette) {
  TextLines lines = LinesOf(image, length);
  const TextKind kind = KindOf(lines);
  if (kind == TextKind::kNone) return false;
  PaletteText text{fileName, palette, 0};
  std::memset(palette, 0, kPaletteBytes);
  switch (kind) {
    case TextKind::kGimp: ReadGimp(&text, lines); break;
    case TextKind::kJasc: ReadJasc(&text, lines); break;
    case TextKind::kHex: ReadHex(&text, lines); break;
    case TextKind::kNone: break;
  }
  return true;
}
