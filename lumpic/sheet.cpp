// lumpic -S: everything read and checked first, then the sheet drawn and
// written whole, so that a refusal leaves nothing behind.
#include "lumpic/sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/lbm_read.h"
#include "formats/picture_read.h"
#include "formats/png_read.h"
#include "formats/png_write.h"
#include "lib/entry_flags.h"
#include "lumpic/digits.h"
#include "lumpic/lumpic.h"
#include "match/matcher.h"

namespace lumpic {

// Draws one copy of a picture for each table, in a grid with the table's number under each copy,
// and writes the grid as an indexed PNG. WriteSheet drives it: ReadSheetPicture reduces each kind
// of picture to palette indices, LayOutSheet measures the grid, and DrawSheet fills a single
// buffer of indices. A background picture changes the mode: tables are then 65536-byte blends of
// two indices instead of 256-byte maps of one. The palette has to be read before the pictures, and
// the layout's size checked before anything is drawn.
constexpr size_t kTableBytes = 256;

// Count must be at least 1, since the number of columns is a divisor. The sides are worked out in
// 64 bits so that a sheet far too large can still be measured, and refused by WriteSheet, without
// overflow.
SheetLayout LayOutSheet(int pictureWidth, int pictureHeight, int first, int count) {
  SheetLayout layout;
  layout.columns = std::min(count, kSheetColumns);
  // Rounds up so that a part-filled last row is counted: 10 copies in 4 columns give (10 + 3) / 4
  // = 3 rows.
  layout.rows = (count + layout.columns - 1) / layout.columns;
  // The last number has the most digits, so a cell that fits it fits every label, even under a
  // very narrow picture.
  layout.cellWidth = std::max(pictureWidth, NumberWidth(first + count - 1));
  layout.cellHeight = pictureHeight + kLabelGap + kDigitHeight;
  auto across = [](int cells, int cell) {
    // There is a margin at both ends but a gap only between cells, hence one gap fewer than cells.
    return 2 * int64_t{kSheetMargin} + int64_t{cells} * cell + int64_t{cells - 1} * kSheetGap;
  };
  layout.width = across(layout.columns, layout.cellWidth);
  layout.height = across(layout.rows, layout.cellHeight);
  return layout;
}

// Relies on its caller: the sides must fit an int, tables must hold count whole tables, and light
// must be empty or hold 256 entries. None of this is checked here.
std::vector<uint8_t> DrawSheet(const SheetDrawing& drawing, const SheetLayout& layout) {
  const SheetPicture& picture = *drawing.picture;
  const SheetPicture* background = drawing.background;
  const int width = static_cast<int>(layout.width);
  // Filled with paper first, so margins, gaps and the transparent pixels of a copy without a
  // background need no drawing.
  std::vector<uint8_t> sheet(static_cast<size_t>(layout.width * layout.height), drawing.paper);
  const size_t tableBytes = background ? kBlendTableBytes : kTableBytes;
  std::array<uint8_t, 256> light;
  // Without a light table each entry stands for itself, which spares the pixel loop a test.
  for (int i = 0; i < 256; i++) {
    light[i] = drawing.light.empty() ? static_cast<uint8_t>(i) : drawing.light[i];
  }
  for (int copy = 0; copy < drawing.count; copy++) {
    const uint8_t* table = drawing.tables.data() + copy * tableBytes;
    // Copies run left to right, then down: in 4 columns, copy 5 is in column 1 of row 1, both
    // counted from 0.
    const int left = kSheetMargin + copy % layout.columns * (layout.cellWidth + kSheetGap);
    const int top = kSheetMargin + copy / layout.columns * (layout.cellHeight + kSheetGap);
    for (int y = 0; y < picture.height; y++) {
      uint8_t* row = sheet.data() + static_cast<size_t>(top + y) * width + left;
      const uint8_t* from = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
      // The background repeats when it is smaller than the picture, and starts afresh at the top
      // left of each copy: row 70 over a background 64 high takes its row 6.
      const uint8_t* under =
          background ? background->pixels.data() +
                           static_cast<size_t>(y % background->height) * background->width
                     : nullptr;
      for (int x = 0; x < picture.width; x++) {
        const uint8_t index = from[x];
        // A transparent value of -1 equals no index, so then every pixel is drawn.
        const bool leftOut = index == picture.transparent;
        if (!background) {
          // Here the table comes first and the light second; in the blend below the light is
          // applied first. Swapping either order changes the colours.
          if (!leftOut) row[x] = light[table[index]];
          continue;
        }
        const uint8_t behind = under[x % background->width];
        // The background's index picks the row of 256 and the lit picture index the byte in it:
        // behind 2 and lit index 10 read byte 2 * 256 + 10 = 522. Where the picture is transparent
        // the background shows as it is, through neither table.
        row[x] = leftOut ? behind : table[behind * 256 + light[index]];
      }
    }
    WriteNumber(drawing.first + copy, left, top + picture.height + kLabelGap, drawing.ink, sheet,
                width);
  }
  return sheet;
}

namespace {

Matcher PaletteMatcher(const Palette& palette) {
  std::array<bool, 256> allowed{};
  // Only the first palette.count entries may be chosen, so no colour is matched to a slot the
  // palette does not fill.
  std::fill_n(allowed.begin(), palette.count, true);
  return Matcher(palette, allowed, MatchRule{});
}

}  // namespace

// Takes the entries nearest to black and to white, as a palette need not hold either exactly.
SheetColors ColorsOfSheet(const Palette& palette) {
  const Matcher matcher = PaletteMatcher(palette);
  return {static_cast<uint8_t>(matcher.Nearest({0, 0, 0}, 0)),
          static_cast<uint8_t>(matcher.Nearest({255, 255, 255}, 0))};
}

namespace {

// A file of whole tables of tableBytes each, the bytes after the last left
// out; one shorter than a table, or a PNG picture, ends the program.
std::vector<uint8_t> ReadTables(const char* fileName, size_t tableBytes, const char* kind) {
  const char* name = InputName(fileName);
  std::vector<uint8_t> tables = LoadInputFile(fileName, EmptyInput::kNamed);
  if (IsPng(tables)) FatalError("%s is a picture: -S takes a file of tables", name);
  // Guarantees at least one whole table, so the last table number WriteSheet works out is never
  // below 0.
  if (tables.size() < tableBytes) {
    FatalError("%s is %zu bytes long: less than one %s table", name, tables.size(), kind);
  }
  // Cut to whole tables, so that dividing the size by tableBytes gives the exact count: 70000
  // bytes of blend tables become 65536, one table.
  tables.resize(tables.size() / tableBytes * tableBytes);
  return tables;
}

void RefusePastTheEnd(const char* fileName, size_t count, int number, const char* what) {
  if (static_cast<size_t>(number) >= count) {
    FatalError("%s holds %s: there is no %s %d (they count from 0)", InputName(fileName),
               CountOfTables(count).c_str(), what, number);
  }
}

// The first entry of alpha 0 in a PNG's tRNS, or -1.
int TransparentEntry(const std::vector<uint8_t>& alphas) {
  // Only an alpha of exactly 0 counts; entries that are partly transparent are drawn as solid.
  const auto clear = std::find(alphas.begin(), alphas.end(), 0);
  return clear == alphas.end() ? -1 : static_cast<int>(clear - alphas.begin());
}

}  // namespace

// The palette serves only a PNG without indices. Any other picture keeps its indices and its own
// colours are ignored, so one made for another palette shows up in the sheet's colours.
SheetPicture ReadSheetPicture(const char* fileName, const Palette& palette) {
  const char* name = InputName(fileName);
  const std::vector<uint8_t> image = LoadInputFile(fileName, EmptyInput::kNamed);
  SheetPicture picture;
  if (IsLbm(image)) {
    LbmPicture lbm = DecodeLbm(name, image);
    if (lbm.header.compression > 1) {
      FatalError("%s is in compression %d, which is not read: it cannot be drawn", name,
                 lbm.header.compression);
    }
    // The transparent colour counts only under masking 2, and a value of 256 or more could match
    // no byte-wide index.
    if (lbm.header.masking == 2 && lbm.header.transparentColor < 256) {
      picture.transparent = lbm.header.transparentColor;
    }
    picture.width = lbm.width;
    picture.height = lbm.height;
    picture.pixels = std::move(lbm.pixels);
    return picture;
  }
  if (IsPng(image)) {
    PngPicture png = DecodePng(name, image);
    picture.width = png.width;
    picture.height = png.height;
    if (png.indexed) {
      picture.transparent = TransparentEntry(png.alphas);
      picture.pixels = std::move(png.pixels);
      return picture;
    }
    const Matcher matcher = PaletteMatcher(palette);
    // Remembers the entry found for each colour, so the search through the palette runs once per
    // distinct colour instead of once per pixel.
    std::unordered_map<uint32_t, uint8_t> matched;  // a picture has few colours
    picture.pixels.resize(png.pixels.size() / 3);
    for (size_t at = 0; at < picture.pixels.size(); at++) {
      const uint8_t* rgb = &png.pixels[3 * at];
      // The three channels packed into one key: 255, 128, 0 becomes 0xFF8000. A new colour gets a
      // placeholder 0, which the next statement overwrites with its nearest entry.
      const auto [entry, isNew] =
          matched.try_emplace(uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]);
      if (isNew) entry->second = static_cast<uint8_t>(matcher.Nearest({rgb[0], rgb[1], rgb[2]}, 0));
      picture.pixels[at] = entry->second;
    }
    std::fprintf(stderr, "%s: %s has no palette: its colours are matched to the palette's\n",
                 program_invocation_short_name, name);
    return picture;
  }
  PictureOrPalette other = DecodePictureOrPalette(name, image);
  // No pixels is how a palette file shows itself here, since the decoder accepts both kinds.
  if (other.pixels.empty()) {
    FatalError("%s is a palette, not a picture: -S draws LBM, PNG and PCX pictures", name);
  }
  picture.width = other.width;
  picture.height = other.height;
  picture.pixels = std::move(other.pixels);
  return picture;
}

namespace {

// The inputs, and the sheet that must be none of them; at most one input
// from standard input.
void RefuseSheetOverAnInput(const SheetSettings& settings) {
  // The background and the colormap are optional, and their null names are skipped in the loop.
  // The palette is left out because it is compared through InputIsFile below.
  const std::pair<const char*, const char*> inputs[] = {
      {settings.tablesFile, "tables"},
      {settings.pictureFile, "picture"},
      {settings.backgroundFile, "background"},
      {settings.colormapFile, "colormap"},
  };
  const bool toStandardOutput = IsStandardStream(settings.sheetFile);
  int fromStandardInput = IsStandardStream(settings.paletteFile) ? 1 : 0;
  for (const auto& [file, what] : inputs) {
    if (!file) continue;
    if (IsStandardStream(file)) fromStandardInput++;
    // A sheet sent to standard output has no file that could be an input, so the comparison is
    // skipped.
    if (!toStandardOutput && SameFile(file, settings.sheetFile)) {
      FatalError("Output %s is the %s %s itself", settings.sheetFile, what, InputName(file));
    }
  }
  if (!toStandardOutput && InputIsFile(settings.paletteFile, settings.sheetFile)) {
    FatalError("Output %s is the palette %s itself", settings.sheetFile,
               InputName(settings.paletteFile));
  }
  if (fromStandardInput > 1) FatalError("Only one of the inputs can come from standard input");
}

// What the success line says the copies were drawn through.
std::string Through(const SheetSettings& settings, NumberRun run) {
  const char* tables = InputName(settings.tablesFile);
  std::string through;
  // Without a run the whole file was used, so no numbers are given. A full line might read "tables
  // 2 to 5 of" one file, then "over" a second, then "at level 3 of" a third.
  if (!settings.tableRun) {
    through = tables;
  } else if (run.first == run.last) {
    through = "table " + std::to_string(run.first) + " of " + tables;
  } else {
    through =
        "tables " + std::to_string(run.first) + " to " + std::to_string(run.last) + " of " + tables;
  }
  if (settings.backgroundFile)
    through += std::string(" over ") + InputName(settings.backgroundFile);
  if (settings.colormapFile) {
    through +=
        " at level " + std::to_string(settings.level) + " of " + InputName(settings.colormapFile);
  }
  return through;
}

}  // namespace

int WriteSheet(const SheetSettings& settings) {
  // Comes first so that no message is mixed into the PNG's bytes when the sheet goes to standard
  // output.
  SendMessagesToStandardError(IsStandardStream(settings.sheetFile));
  RefuseSheetOverAnInput(settings);
  const bool blend = settings.backgroundFile != nullptr;
  const std::vector<uint8_t> tables =
      ReadTables(settings.tablesFile, blend ? kBlendTableBytes : kTableBytes,
                 blend ? "65536-byte blend" : "256-byte");
  const size_t tableBytes = blend ? kBlendTableBytes : kTableBytes;
  const size_t inFile = tables.size() / tableBytes;
  // More tables than a picture holds make a sheet too large, refused below.
  NumberRun run{0, static_cast<int>(std::min<size_t>(inFile, kMostTables) - 1)};
  if (settings.tableRun) {
    // The numbers begin after the first two characters of tableRun.
    run = ReadNumberRun(settings.tableRun, settings.tableRun + 2, "table", kMostTables - 1);
    RefusePastTheEnd(settings.tablesFile, inFile, run.last, "table");
  }
  std::vector<uint8_t> light;
  if (settings.colormapFile) {
    light = ReadTables(settings.colormapFile, kTableBytes, "256-byte");
    // Has to precede the erase below, which would run past the end of the vector for a level the
    // file lacks.
    RefusePastTheEnd(settings.colormapFile, light.size() / kTableBytes, settings.level, "level");
    // Drops the levels before the wanted one, then those after it: for level 3 the first 768 bytes
    // go and the next 256 stay.
    light.erase(light.begin(), light.begin() + settings.level * kTableBytes);
    light.resize(kTableBytes);
  }
  const Palette palette = ReadPictureOrPalette(settings.paletteFile, EmptyInput::kNamed).palette;
  SheetPicture picture = ReadSheetPicture(settings.pictureFile, palette);
  // A transparent index given in the settings overrides the picture's own. The background's is
  // never looked at by DrawSheet.
  if (settings.transparent >= 0) picture.transparent = settings.transparent;
  SheetPicture background;
  if (blend) background = ReadSheetPicture(settings.backgroundFile, palette);

  // The run includes both its ends: 3 to 5 is three copies.
  const int count = run.last - run.first + 1;
  const SheetLayout layout = LayOutSheet(picture.width, picture.height, run.first, count);
  const char* pictureName = InputName(settings.pictureFile);
  // Must stay ahead of DrawSheet, which narrows the width to an int and allocates width times
  // height bytes.
  if (layout.width > kLargestSheet || layout.height > kLargestSheet) {
    FatalError(
        "A sheet of %d copies of %s would be %lld x %lld pixels, more than %d a side: choose "
        "fewer tables with -N",
        count, pictureName, static_cast<long long>(layout.width),
        static_cast<long long>(layout.height), kLargestSheet);
  }
  const SheetColors colors = ColorsOfSheet(palette);
  // Holds pointers and a span into the locals above, which must outlive it. The span starts at the
  // run's first table, so copy 0 uses it while the labels keep the file's numbering: for 3 to 5 of
  // 256-byte tables it starts at byte 768 and is 768 long.
  const SheetDrawing drawing{&picture,
                             blend ? &background : nullptr,
                             std::span(tables).subspan(run.first * tableBytes, count * tableBytes),
                             run.first,
                             count,
                             light,
                             colors.paper,
                             colors.ink};
  const std::vector<uint8_t> sheet = DrawSheet(drawing, layout);
  std::vector<uint8_t> png;
  std::string reason;
  if (!EncodeIndexedPng(sheet.data(), static_cast<int>(layout.width),
                        static_cast<int>(layout.height), palette.colors.data(), &png, &reason)) {
    FatalError("%s cannot be written: %s", settings.sheetFile, reason.c_str());
  }
  SaveOutputFile(settings.sheetFile, png.data(), static_cast<int32_t>(png.size()));
  std::fprintf(MessageStream(), "Sheet written to %s (%lld x %lld: %d %s of %s through %s)\n",
               IsStandardStream(settings.sheetFile) ? "standard output" : settings.sheetFile,
               static_cast<long long>(layout.width), static_cast<long long>(layout.height), count,
               count == 1 ? "copy" : "copies", pictureName, Through(settings, run).c_str());
  return 0;
}

}  // namespace lumpic
