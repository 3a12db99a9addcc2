// Reading text palettes. Lines end in "\n" or "\r\n", the last one maybe in
// neither; a UTF-8 byte order mark before the first line is dropped. Lines
// are taken one at a time, so a large file that is no palette costs no
// memory. A file without a header is told by its lines: a hex list with a
// typo is still a hex list, refused at its bad line, never a raw palette.
#include "formats/text_palette.h"

#include <cstring>
#include <string_view>

#include "base/fatal_error.h"
#include "base/palette.h"

static constexpr int kMaxColors = 256;
static constexpr const char* kNotAHexColor = "not a colour";

enum class TextKind { kNone, kGimp, kJasc, kHex, kNoHeader };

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

static TextLines LinesOf(std::span<const uint8_t> image) {
  TextLines lines{std::string_view(reinterpret_cast<const char*>(image.data()), image.size())};
  if (lines.rest.starts_with("\xEF\xBB\xBF")) lines.rest.remove_prefix(3);
  return lines;
}

// The length of the UTF-8 sequence a lead byte opens; 0 for a byte that
// opens none.
static int SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsText(std::span<const uint8_t> image) {
  const size_t length = image.size();
  for (size_t i = 0; i < length;) {
    const uint8_t c = image[i];
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
      i++;
      continue;
    }
    const int size = SequenceLength(c);
    if (size == 0 || length - i < static_cast<size_t>(size)) return false;
    for (int k = 1; k < size; k++) {
      if ((image[i + k] & 0xC0) != 0x80) return false;
    }
    i += size;
  }
  return true;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Whether the line is the header given, in any case.
static bool IsHeader(std::string_view line, std::string_view header) {
  line = Trimmed(line);
  if (line.size() != header.size()) return false;
  for (size_t i = 0; i < line.size(); i++) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    if (lower(line[i]) != lower(header[i])) return false;
  }
  return true;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static bool AllHex(std::string_view digits) {
  for (char c : digits) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
}

// Reads "rrggbb", "#rrggbb" or Paint.NET's "aarrggbb" (the alpha dropped)
// into rgb; whether the line is one.
static bool ReadHexColor(std::string_view line, uint8_t* rgb) {
  line = Trimmed(line);
  if (line.size() == 8 && AllHex(line)) {
    line.remove_prefix(2);
  } else {
    if (line.starts_with('#')) line.remove_prefix(1);
    if (line.size() != 6 || !AllHex(line)) return false;
  }
  for (int i = 0; i < 3; i++) {
    rgb[i] = static_cast<uint8_t>(HexDigit(line[2 * i]) * 16 + HexDigit(line[2 * i + 1]));
  }
  return true;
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

// Whether a trimmed line starts as a colour of GIMP or JASC does: three
// numbers, each after a blank but the first.
static bool StartsWithThreeNumbers(std::string_view line) {
  long value;
  for (int i = 0; i < 3; i++) {
    if (i > 0) {
      if (line.empty() || !IsBlank(line.front())) return false;
      line = Trimmed(line);
    }
    if (!ReadNumber(&line, &value)) return false;
  }
  return line.empty() || IsBlank(line.front());
}

// Lines that say nothing of a file's kind: blank lines, comments, and the
// other lines of a GIMP header.
static bool IsAside(std::string_view line) {
  return line.empty() || line.starts_with(';') || line.starts_with('#') ||
         line.starts_with("Name:") || line.starts_with("Columns:") || line.starts_with("Channels:");
}

// A header names the kind. Without one, the colour lines decide when there
// are at least as many of them as of other lines that say something: the
// more of them hex, a hex list; else colours that want a header.
static TextKind KindOf(TextLines lines) {
  std::string_view line;
  if (!lines.Next(&line)) return TextKind::kNone;
  if (IsHeader(line, "GIMP Palette")) return TextKind::kGimp;
  if (IsHeader(line, "JASC-PAL")) return TextKind::kJasc;
  size_t hex = 0, decimal = 0, other = 0;
  do {
    uint8_t rgb[3];
    line = Trimmed(line);
    if (ReadHexColor(line, rgb)) {
      hex++;
    } else if (StartsWithThreeNumbers(line)) {
      decimal++;
    } else if (!IsAside(line)) {
      other++;
    }
  } while (lines.Next(&line));
  if (hex + decimal == 0 || hex + decimal < other) return TextKind::kNone;
  return hex >= decimal ? TextKind::kHex : TextKind::kNoHeader;
}

bool IsTextPalette(std::span<const uint8_t> image) {
  return KindOf(LinesOf(image)) != TextKind::kNone;
}

// The palette being filled, and the file's name for messages.
struct PaletteText {
  const char* fileName;
  Palette palette;
};

[[noreturn]] static void RefuseLine(const PaletteText& text, size_t number, const char* what) {
  FatalError("%s, line %zu: %s", text.fileName, number, what);
}

static void AddColor(PaletteText* text, size_t number, const uint8_t* rgb) {
  Palette& palette = text->palette;
  if (palette.count == kMaxColors) RefuseLine(*text, number, "more than 256 colours");
  std::memcpy(palette.colors.data() + 3 * palette.count, rgb, 3);
  palette.count++;
}

// A line of three decimal numbers (four with an alpha, which is dropped),
// then (with names) anything after a blank.
static void AddDecimalColor(PaletteText* text, size_t number, std::string_view line, int numbers,
                            bool names) {
  const char* notAColor = numbers == 4 ? "not a colour (four numbers 0 to 255)"
                                       : "not a colour (three numbers 0 to 255)";
  std::string_view rest = Trimmed(line);
  uint8_t rgb[3];
  for (int i = 0; i < numbers; i++) {
    long value;
    if (i > 0) {
      if (rest.empty() || !IsBlank(rest.front())) RefuseLine(*text, number, notAColor);
      rest = Trimmed(rest);
    }
    if (!ReadNumber(&rest, &value)) RefuseLine(*text, number, notAColor);
    if (value > 255) RefuseLine(*text, number, "a number out of range (0 to 255)");
    if (i < 3) rgb[i] = static_cast<uint8_t>(value);
  }
  if (!rest.empty() && (!names || !IsBlank(rest.front()))) RefuseLine(*text, number, notAColor);
  AddColor(text, number, rgb);
}

// "GIMP Palette", then colours among names, column counts, channel lists
// ("RGBA": four numbers a colour, as Aseprite writes) and comments.
static void ReadGimp(PaletteText* text, TextLines lines) {
  std::string_view line;
  lines.Next(&line);
  int numbers = 3;
  while (lines.Next(&line)) {
    line = Trimmed(line);
    if (line.starts_with("Channels:")) {
      std::string_view channels = Trimmed(line.substr(std::strlen("Channels:")));
      if (channels == "RGB") {
        numbers = 3;
      } else if (channels == "RGBA") {
        numbers = 4;
      } else {
        RefuseLine(*text, lines.number, "channels the kit does not read (RGB or RGBA)");
      }
      continue;
    }
    if (line.empty() || line.starts_with('#') || line.starts_with("Name:") ||
        line.starts_with("Columns:")) {
      continue;
    }
    AddDecimalColor(text, lines.number, line, numbers, true);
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
    if (text->palette.count < count) {
      AddDecimalColor(text, lines.number, line, 3, false);
    } else if (!Trimmed(line).empty()) {
      RefuseLine(*text, lines.number, "a line past the colours that the count gives");
    }
  }
  if (text->palette.count < count) {
    RefuseLine(*text, lines.number + 1, "the file ends before its last colour");
  }
}

// One colour a line; blank lines and Paint.NET's ";" comments between them.
static void ReadHex(PaletteText* text, TextLines lines) {
  std::string_view line;
  while (lines.Next(&line)) {
    line = Trimmed(line);
    if (line.empty() || line.starts_with(';')) continue;
    uint8_t rgb[3];
    if (!ReadHexColor(line, rgb)) RefuseLine(*text, lines.number, kNotAHexColor);
    AddColor(text, lines.number, rgb);
  }
}

std::optional<Palette> DecodeTextPalette(const char* fileName, std::span<const uint8_t> image) {
  TextLines lines = LinesOf(image);
  const TextKind kind = KindOf(lines);
  if (kind == TextKind::kNone) return std::nullopt;
  PaletteText text{fileName, Palette{{}, 0}};
  switch (kind) {
    case TextKind::kGimp: ReadGimp(&text, lines); break;
    case TextKind::kJasc: ReadJasc(&text, lines); break;
    case TextKind::kHex: ReadHex(&text, lines); break;
    case TextKind::kNoHeader:
      RefuseLine(text, 1, "not a palette header (GIMP Palette or JASC-PAL)");
    case TextKind::kNone: break;
  }
  return text.palette;
}
