// An engine's file split into the rows a picture shows and the bytes it
// keeps, and put together again from them. A PCX's rows come back packed
// as its own were when they are the same pixels, so an unedited file comes
// back byte for byte whoever packed it; edited rows are packed anew.
#include "lumpic/shown_rows.h"

#include <algorithm>
#include <cstdio>

#include "base/fatal_error.h"
#include "formats/engine_files.h"
#include "formats/pcx.h"
#include "formats/png_read.h"
#include "lumpic/lumpic.h"

namespace lumpic {
namespace {

// Two public functions split a file into rows, a layout and trailing bytes, and RebuiltFile joins
// such pieces again. The layout's first byte names the kind of file, and RebuiltFile picks the
// rebuilding function by it; plain tables leave the layout empty. Both directions use the same
// header checks, PcxFault and ReadPaletteDatLayout, so a rebuilt file must pass the tests a split
// one did. No state is held between calls.
constexpr size_t kRowBytes = 256;

// Whether two runs of bytes are the same.
bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // With both ends given, std::equal also compares the lengths, so runs of different sizes are
  // unequal and neither is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Made room for first, then copied: g++ 12 takes a plain insert after a
// push_back for a write out of bounds.
void Append(std::vector<uint8_t>* bytes, std::span<const uint8_t> more) {
  // The old size is taken before the resize, as it is where the copy starts. The resize may move
  // the storage, so more must not point into bytes itself.
  const size_t at = bytes->size();
  bytes->resize(at + more.size());
  std::copy(more.begin(), more.end(), bytes->begin() + static_cast<ptrdiff_t>(at));
}

// Whole rows come from rounding the size down: 600 bytes give 600 / 256 * 256 = 512, so two rows
// are shown and 88 bytes trail. A file under 256 bytes has no rows and goes whole into trailing.
ShownFile PlainTables(std::span<const uint8_t> file) {
  const size_t rowsEnd = file.size() / kRowBytes * kRowBytes;
  ShownFile shown;
  shown.rows.assign(file.begin(), file.begin() + static_cast<ptrdiff_t>(rowsEnd));
  Append(&shown.trailing, file.subspan(rowsEnd));
  return shown;
}

// Cuts the file in three at the start and end of the shown rows, the order RebuiltPaletteFile
// joins them in. The layout must have been read from this same file, since subspan checks no
// range.
ShownFile PaletteFileShown(std::span<const uint8_t> file, const PaletteDatLayout& layout) {
  const RowsInFile rows = ShownRows(layout);
  const size_t rowsEnd = rows.start + size_t(rows.count) * kRowBytes;
  ShownFile shown;
  Append(&shown.rows, file.subspan(rows.start, rowsEnd - rows.start));
  // The kind goes in ahead of the kept bytes, because RebuiltFile reads it from layout[0] and
  // passes on the rest.
  shown.layout.push_back(kPaletteFileLayout);
  Append(&shown.layout, file.first(rows.start));
  Append(&shown.trailing, file.subspan(rowsEnd));
  // Counts the bytes before and after the rows, but not the added kind byte, which is no part of
  // the file.
  shown.kept = "its other " + std::to_string(file.size() - shown.rows.size()) + " bytes";
  char what[200];
  if (layout.old) {
    std::snprintf(what, sizeof what, "an old palette file: its %d shades are rows 0 to %d",
                  rows.count, rows.count - 1);
  } else {
    std::snprintf(what, sizeof what,
                  "a palette file: its %d %s and its translucency table are rows 0 to %d",
                  layout.shadeCount, layout.shadeCount == 1 ? "shade" : "shades", rows.count - 1);
  }
  shown.what = std::string(what) + "; " + shown.kept + " are kept in the picture";
  return shown;
}

// Low byte first, and unsigned: the bytes 0x2C 0x01 give 0x2C | 0x100 = 300. Both at and at + 1
// must lie inside bytes.
int ShortAt(std::span<const uint8_t> bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// The first and last rows both count, hence the 1 added: 0 and 33 make 34 rows. A last row before
// the first gives zero or less, which PcxFault turns down.
int PcxHeight(std::span<const uint8_t> header) {
  return ShortAt(header, 10) - ShortAt(header, 6) + 1;
}

// What keeps a PCX header from being one of a picture of tables, as the
// rest of a sentence about it; nothing when nothing does.
std::string PcxFault(std::span<const uint8_t> header) {
  // Only the first fault found is told, so the later checks can take 8 bits and one plane as
  // given.
  const int planes = header[65], bits = header[3];
  const int width = ShortAt(header, 8) - ShortAt(header, 4) + 1;
  const int lineBytes = ShortAt(header, 66);
  const int height = PcxHeight(header);
  char fault[120] = "";
  if (bits != 8 || planes != 1) {
    std::snprintf(fault, sizeof fault,
                  "of %d bits and %d planes: a PCX of tables is 8 bits and one plane", bits,
                  planes);
  } else if (width != static_cast<int>(kRowBytes)) {
    std::snprintf(fault, sizeof fault, "%d pixels wide: a PCX of tables is 256 wide", width);
  } else if (lineBytes != static_cast<int>(kRowBytes)) {
    // Checked apart from the width, since a PCX line may be padded beyond its pixels, and the rows
    // here must be exactly 256 bytes.
    std::snprintf(fault, sizeof fault, "%d bytes a line: a PCX of tables is 256 bytes a line",
                  lineBytes);
  } else if (height < 1 || height > kMostTables) {
    std::snprintf(fault, sizeof fault, "%d rows high: a PCX of tables is 1 to %d", height,
                  kMostTables);
  }
  return fault;
}

// The rows packed as the kit packs a PCX's, each line on its own.
std::vector<uint8_t> PackedRows(std::span<const uint8_t> rows) {
  const int height = static_cast<int>(rows.size() / kRowBytes);
  // The palette is a blank one because the header and palette are cut off again below; only the
  // runs between them are wanted.
  const std::vector<uint8_t> file = EncodePcx(rows, static_cast<int>(kRowBytes), height, Palette{});
  return {file.begin() + kPcxHeaderBytes, file.end() - kPcxPaletteBytes};
}

// A PCX's runs: the bytes between its header and its palette.
std::span<const uint8_t> PcxRuns(std::span<const uint8_t> file) {
  // The file must hold at least a header and a palette, or the unsigned subtraction wraps round.
  return file.subspan(kPcxHeaderBytes, file.size() - kPcxHeaderBytes - kPcxPaletteBytes);
}

// A PCX that can be shown as tables; its runs are kept too unless the kit
// packs its rows the same way.
ShownFile PcxShown(const char* fileName, std::span<const uint8_t> file) {
  PcxPicture picture = DecodePcx(fileName, file);
  const std::string fault = PcxFault(file.first(kPcxHeaderBytes));
  if (!fault.empty()) FatalError("%s is %s", fileName, fault.c_str());
  ShownFile shown;
  // Only the pixels are moved out; picture.height is still good for the line below.
  shown.rows = std::move(picture.pixels);
  shown.layout.push_back(kPcxLayout);
  Append(&shown.layout, file.first(kPcxHeaderBytes));
  // Run-length packing can write the same pixels in several ways: four bytes of 5 may be 0xC4 0x05
  // or 5 5 5 5. Leaving the runs out is lossless only when packing the rows anew gives the same
  // bytes.
  const bool ownRuns = !SameBytes(PcxRuns(file), PackedRows(shown.rows));
  if (ownRuns) Append(&shown.layout, PcxRuns(file));
  Append(&shown.trailing, file.last(kPcxPaletteBytes));
  // The runs are not named here even when kept, as they do not outlast an edit of the rows:
  // RebuiltPcx then drops them.
  shown.kept = "its header and its palette";
  shown.what = "a PCX picture: its " + std::to_string(picture.height) + " rows are shown; " +
               (ownRuns ? "its header, its runs (not packed as lumpic packs them) and its palette"
                        : shown.kept) +
               " are kept in the picture";
  return shown;
}

std::vector<uint8_t> RebuiltPaletteFile(const char* pictureName, std::span<const uint8_t> rows,
                                        int height, std::span<const uint8_t> before,
                                        std::span<const uint8_t> trailing) {
  // The length alone tells the two kinds apart: a palette by itself is an old file, while
  // kShadesAt bytes also hold the shade count.
  if (before.size() != kPaletteBytes && before.size() != kShadesAt) {
    FatalError(
        "%s: damaged PNG: its %s chunk keeps %zu bytes before the rows, not a palette "
        "file's %d or %zu",
        pictureName, kLayoutChunk, before.size(), kPaletteBytes, kShadesAt);
  }
  // The rows the kept bytes before them say the file shows.
  const int shades = before.size() == kShadesAt ? ShortAt(before, kShadeCountAt) : kOldShadeCount;
  const int shown =
      before.size() == kShadesAt ? shades + int(kTranslucencyBytes / kRowBytes) : kOldShadeCount;
  // Tells a picture of the wrong height from a damaged one. A shade count out of range is passed
  // over here and left to the reading of the joined file below.
  if (shades >= 1 && shades <= kMostShades && shown != height) {
    FatalError("%s is %d rows high: the palette file kept in it shows %d", pictureName, height,
               shown);
  }
  std::vector<uint8_t> file(before.begin(), before.end());
  Append(&file, rows);
  Append(&file, trailing);
  const std::optional<PaletteDatLayout> layout = ReadPaletteDatLayout(file);
  // The joined file must split at the same places it was joined at; otherwise the next ShowFile
  // would show other rows than these.
  if (!layout || ShownRows(*layout).start != before.size() || ShownRows(*layout).count != height) {
    FatalError(
        "%s: damaged PNG: the bytes kept in its %s and %s chunks do not make a palette "
        "file with its rows",
        pictureName, kLayoutChunk, kTrailingChunk);
  }
  return file;
}

std::vector<uint8_t> RebuiltPcx(const char* pictureName, std::span<const uint8_t> rows, int height,
                                std::span<const uint8_t> kept, std::span<const uint8_t> trailing) {
  // Comes before first and subspan, which need the whole header to be there.
  if (kept.size() < kPcxHeaderBytes) {
    FatalError("%s: damaged PNG: its %s chunk keeps %zu bytes of a PCX's 128-byte header",
               pictureName, kLayoutChunk, kept.size());
  }
  const std::span<const uint8_t> header = kept.first(kPcxHeaderBytes);
  const std::string fault = PcxFault(header);
  if (!fault.empty()) FatalError("%s: the PCX header kept in it is %s", pictureName, fault.c_str());
  // The header goes back unchanged, so rows added or removed in the picture would contradict the
  // height it states.
  if (PcxHeight(header) != height) {
    FatalError("%s is %d rows high: the PCX header kept in it says %d", pictureName, height,
               PcxHeight(header));
  }
  // The size is tested first, so an empty trailing is never indexed.
  if (trailing.size() != kPcxPaletteBytes || trailing[0] != 0x0C) {
    FatalError("%s: damaged PNG: its %s chunk holds %zu bytes, not a PCX's 0x0C and palette",
               pictureName, kTrailingChunk, trailing.size());
  }
  std::vector<uint8_t> file(header.begin(), header.end());
  const std::span<const uint8_t> ownRuns = kept.subspan(kPcxHeaderBytes);
  // The kept runs are used only if they still decode to the picture's rows; a single changed pixel
  // has every row packed anew.
  if (!ownRuns.empty()) {
    Append(&file, ownRuns);
    Append(&file, trailing);
    if (SameBytes(DecodePcx(pictureName, file).pixels, rows)) return file;
    // Cuts the file back to its header, dropping the runs and the trailing bytes just tried.
    file.resize(kPcxHeaderBytes);
  }
  Append(&file, PackedRows(rows));
  Append(&file, trailing);
  return file;
}

}  // namespace

// The engine's kinds are tried first, and plain tables take whatever is left, so the size check
// applies to them alone.
ShownFile ShowFile(const char* fileName, std::span<const uint8_t> file) {
  if (const std::optional<PaletteDatLayout> layout = ReadPaletteDatLayout(file)) {
    return PaletteFileShown(file, *layout);
  }
  if (IsPcxOf256Colors(file)) return PcxShown(fileName, file);
  RefuseTablesNoPictureHolds(fileName, file.size());
  return PlainTables(file);
}

ShownFile ExistingShown(const char* fileName, std::span<const uint8_t> file) {
  if (const std::optional<PaletteDatLayout> layout = ReadPaletteDatLayout(file)) {
    return PaletteFileShown(file, *layout);
  }
  // The fault is looked for before PcxShown, which would end the program on it; such a PCX is
  // split as plain tables instead.
  if (IsPcxOf256Colors(file) && PcxFault(file.first(kPcxHeaderBytes)).empty()) {
    return PcxShown(fileName, file);
  }
  return PlainTables(file);
}

// The layout must not be empty, as its first byte is read unchecked, so plain tables do not come
// through here. Rows must hold height * 256 bytes: the heights are checked against height, but
// PackedRows goes by the size of rows.
std::vector<uint8_t> RebuiltFile(const char* pictureName, std::span<const uint8_t> rows, int height,
                                 std::span<const uint8_t> layout,
                                 std::span<const uint8_t> trailing) {
  switch (layout[0]) {
    case kPaletteFileLayout:
      return RebuiltPaletteFile(pictureName, rows, height, layout.subspan(1), trailing);
    case kPcxLayout: return RebuiltPcx(pictureName, rows, height, layout.subspan(1), trailing);
    default:
      FatalError("%s: damaged PNG: its %s chunk is of a kind lumpic does not know (%d)",
                 pictureName, kLayoutChunk, layout[0]);
  }
}

}  // namespace lumpic
