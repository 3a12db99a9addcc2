// lumpic: tables to a picture and back, or two files of tables compared.
// The direction is the second argument's content: a PNG picture becomes
// tables, anything else is tables; tables and an existing file that is not
// a picture are compared. A first argument -R or -N redraws pictures
// through a table instead, and -S draws a picture through each table of a
// file onto a sheet.
#include "lumpic/lumpic.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "lumpic/compare.h"
#include "lumpic/redraw.h"
#include "lumpic/sheet.h"
#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/picture_read.h"
#include "formats/png_write.h"
#include "lib/batch_flags.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fatal_end.h"

namespace lumpic {

constexpr int kTableBytes = 256;

void RefuseTablesNoPictureHolds(const char* tablesName, size_t length) {
  if (length == 0) FatalError("%s is empty", tablesName);
  if (length < kTableBytes) {
    FatalError("%s is %zu bytes long: not a whole number of 256-byte tables", tablesName, length);
  }
  if (length / kTableBytes > kMostTables) {
    FatalError("%s is %zu bytes long: more than %d tables, the most a picture holds", tablesName,
               length, kMostTables);
  }
}

std::vector<uint8_t> PictureOfShown(const char* tablesName, const ShownFile& shown,
                                    const Palette& palette) {
  std::vector<uint8_t> png;
  std::string reason;
  if (!EncodeIndexedPng(shown.rows.data(), kTableBytes,
                        static_cast<int>(shown.rows.size() / kTableBytes), palette.colors.data(),
                        &png, &reason, shown.trailing, {}, shown.layout)) {
    FatalError("%s cannot be made a picture: %s", tablesName, reason.c_str());
  }
  return png;
}

std::vector<uint8_t> TablesToPicture(const char* tablesName, std::span<const uint8_t> tables,
                                     const Palette& palette) {
  return PictureOfShown(tablesName, ShowFile(tablesName, tables), palette);
}

namespace {

// A palette entry's colour as one number, red in the high byte.
uint32_t ColorAt(const uint8_t* rgb) {
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// The palette's entries ordered by colour, then by index, so that the
// entries of one colour lie together, the lowest first.
struct ColorEntry {
  uint32_t color;
  uint8_t index;
  bool operator<(const ColorEntry& other) const {
    return color != other.color ? color < other.color : index < other.index;
  }
};

// A pixel's colour: its own, or its entry's in the picture's colour table.
const uint8_t* PixelColor(const PngPicture& picture, size_t at) {
  return picture.indexed ? picture.palette.Color(picture.pixels[at]) : &picture.pixels[3 * at];
}

// Each pixel as the palette entry of exactly its colour, where the palette
// holds it more than once the one existing has at that place if it is one
// of them, else the lowest. A colour the palette lacks ends the program.
std::vector<uint8_t> TablesOfColors(const char* pictureName, const PngPicture& picture,
                                    const char* paletteName, const Palette& palette,
                                    std::span<const uint8_t> existing) {
  std::vector<ColorEntry> entries(256);
  for (int i = 0; i < 256; i++) entries[i] = {ColorAt(palette.Color(i)), static_cast<uint8_t>(i)};
  std::sort(entries.begin(), entries.end());

  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  std::vector<uint8_t> tables(count);
  size_t offPalette = 0;
  size_t firstOff = 0;
  for (size_t at = 0; at < count; at++) {
    const uint32_t color = ColorAt(PixelColor(picture, at));
    auto first = std::lower_bound(entries.begin(), entries.end(), ColorEntry{color, 0});
    if (first == entries.end() || first->color != color) {
      if (offPalette++ == 0) firstOff = at;
      continue;
    }
    tables[at] = first->index;
    if (at < existing.size() && existing[at] != first->index) {
      for (auto same = first + 1; same != entries.end() && same->color == color; ++same) {
        if (same->index == existing[at]) tables[at] = existing[at];
      }
    }
  }
  if (offPalette > 0) {
    const uint8_t* rgb = PixelColor(picture, firstOff);
    FatalError(
        "%s: pixel (%zu, %zu) is #%02X%02X%02X, not in the palette %s; %zu %s off the palette",
        pictureName, firstOff % kTableBytes, firstOff / kTableBytes, rgb[0], rgb[1], rgb[2],
        paletteName, offPalette, offPalette == 1 ? "pixel is" : "pixels are");
  }
  return tables;
}

// Whether the picture's indices are the palette's own: it is indexed, and
// its colour table has the palette's colour at every entry a pixel uses. A
// pixel past the end of that table ends the program: it has no colour.
bool IndicesAreThePalettes(const char* pictureName, const PngPicture& picture,
                           const Palette& palette) {
  if (!picture.indexed) return false;
  std::array<bool, 256> used{};
  for (size_t at = 0; at < picture.pixels.size(); at++) {
    const uint8_t index = picture.pixels[at];
    if (index >= picture.palette.count) {
      FatalError("%s: damaged PNG: pixel (%zu, %zu) has index %d, past its %d colours", pictureName,
                 at % kTableBytes, at / kTableBytes, index, picture.palette.count);
    }
    used[index] = true;
  }
  for (int i = 0; i < 256; i++) {
    if (used[i] && std::memcmp(picture.palette.Color(i), palette.Color(i), 3) != 0) return false;
  }
  return true;
}

void RefuseAnotherWidth(const char* pictureName, const PngPicture& picture) {
  if (picture.width != kTableBytes) {
    FatalError("%s is %d pixels wide: a picture of tables is 256 wide", pictureName, picture.width);
  }
}

// The rows a 256-wide picture holds, as PictureToTables takes them.
std::vector<uint8_t> PictureRows(const char* pictureName, const PngPicture& picture,
                                 const char* paletteName, const Palette& palette,
                                 std::span<const uint8_t> existing) {
  return IndicesAreThePalettes(pictureName, picture, palette)
             ? picture.pixels
             : TablesOfColors(pictureName, picture, paletteName, palette, existing);
}

}  // namespace

std::vector<uint8_t> PictureToTables(const char* pictureName, const PngPicture& picture,
                                     const char* paletteName, const Palette& palette,
                                     std::span<const uint8_t> existing) {
  RefuseAnotherWidth(pictureName, picture);
  if (picture.trailing.size() >= kTableBytes) {
    FatalError("%s: damaged PNG: its %s chunk holds %zu bytes, a whole table or more", pictureName,
               kTrailingChunk, picture.trailing.size());
  }
  std::vector<uint8_t> tables = PictureRows(pictureName, picture, paletteName, palette, existing);
  tables.insert(tables.end(), picture.trailing.begin(), picture.trailing.end());
  return tables;
}

std::vector<uint8_t> PictureToFile(const char* pictureName, const PngPicture& picture,
                                   const char* paletteName, const Palette& palette,
                                   std::span<const uint8_t> existingRows,
                                   std::span<const uint8_t> layout,
                                   std::span<const uint8_t> trailing) {
  RefuseAnotherWidth(pictureName, picture);
  const std::vector<uint8_t> rows =
      PictureRows(pictureName, picture, paletteName, palette, existingRows);
  return RebuiltFile(pictureName, rows, picture.height, layout, trailing);
}

std::string CountOfTables(size_t count) {
  return std::to_string(count) + (count == 1 ? " table" : " tables");
}

namespace {

void PrintUsage() {
  std::printf("LUMPIC colormap picture converter\n\n");
  std::printf("USAGE: lumpic palette tables.lmp picture.png\n");
  std::printf("       lumpic palette picture.png tables.lmp\n");
  std::printf("       lumpic palette tables.lmp tables.lmp [picture.png]\n");
  std::printf("       lumpic -Rtables [-Nnum] palette directory picture...\n");
  std::printf("       lumpic -Stables [-Nnum|-Nnum-num] [-Bbackground] [-Ccolormap -Vnum]\n");
  std::printf("              [-Tnum] palette sheet.png picture\n\n");
  std::printf("       -Rtables - redraw each picture through the first table of tables,\n");
  std::printf("                  in the palette's colours, into directory\n");
  std::printf("       -Nnum    - through table num (from 0) instead of the first\n\n");
  std::printf("       -Stables - draw the picture through each table of tables, side by\n");
  std::printf("                  side on one sheet, each copy's table number under it\n");
  std::printf("       -Nnum    - through table num alone, or tables num-num\n");
  std::printf("       -Bbackground - the tables are blend tables: over the background\n");
  std::printf("       -Ccolormap - lit by a level of colormap too\n");
  std::printf("       -Vnum    - that level, num (from 0)\n");
  std::printf("       -Tnum    - entry num is transparent, left out\n\n");
}

// The bytes of an opened file; an empty file is nothing, not a failure.
std::vector<uint8_t> LoadOpened(const char* fileName, const InputFile& file) {
  if (file.status.st_size == 0) {
    close(file.handle);
    return {};
  }
  return LoadOpenedFile(fileName, file);
}

// An input whose length is known before its bytes are read, so that one
// too large for what it is used for is refused unread, and only the bytes
// used are read. Standard input, which has no length to tell, is read
// whole at once (at most kMostStandardInput bytes).
struct Input {
  const char* fileName;
  int handle = -1;  // a file's, read from the start on; -1 for standard input
  size_t length = 0;
  std::vector<uint8_t> standardInput;
  size_t taken = 0;  // the bytes handed out so far
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() {
    if (handle >= 0) close(handle);
  }
};

void OpenInput(const char* fileName, Input* input) {
  input->fileName = fileName;
  if (IsStandardStream(fileName)) {
    input->standardInput = LoadInputFile(fileName, EmptyInput::kNamed);
    input->length = input->standardInput.size();
    return;
  }
  const InputFile file = OpenRegularInput(fileName);
  input->handle = file.handle;
  input->length = static_cast<size_t>(file.status.st_size);
}

// Whether the input starts as a PNG picture does; nothing is taken.
bool StartsAsPicture(const Input& input) {
  if (input.handle < 0) return IsPng(input.standardInput);
  uint8_t signature[8];
  const ssize_t got = pread(input.handle, signature, sizeof signature, 0);
  return IsPng({signature, got > 0 ? static_cast<size_t>(got) : 0});
}

// The input's next count bytes (no more than it has left).
std::vector<uint8_t> ReadNext(Input* input, size_t count) {
  count = std::min(count, input->length - input->taken);
  std::vector<uint8_t> bytes(count);
  if (input->handle < 0) {
    std::copy_n(input->standardInput.begin() + static_cast<ptrdiff_t>(input->taken), count,
                bytes.begin());
  }
  constexpr size_t kMostRead = size_t{1} << 30;  // a count ReadExact takes
  for (size_t at = 0; input->handle >= 0 && at < count; at += kMostRead) {
    ReadExact(input->handle, bytes.data() + at,
              static_cast<int32_t>(std::min(kMostRead, count - at)));
  }
  input->taken += count;
  return bytes;
}

// The input whole; standard input's bytes are handed over, not copied.
std::vector<uint8_t> ReadAll(Input* input) {
  if (input->handle >= 0 || input->taken > 0) return ReadNext(input, input->length);
  input->taken = input->length;
  return std::move(input->standardInput);
}

// The tables the output holds now, for the colours the palette holds more
// than once; none when there is no such file or the user may not read it.
std::vector<uint8_t> ExistingTables(const char* fileName) {
  InputFile file = OpenInputFile(fileName, InputKinds::kRegularFiles);
  if (file.handle < 0) return {};
  return LoadOpened(fileName, file);
}

// "byte" and "is", or "bytes" and "are", for a count of trailing bytes.
struct CountWords {
  const char* noun;
  const char* verb;
};
CountWords WordsFor(size_t count) {
  return count == 1 ? CountWords{"byte", "is"} : CountWords{"bytes", "are"};
}

// The one line that says the bytes after the last whole table went into the
// picture, when there are any.
void ReportTrailingBytes(const char* tablesName, size_t length) {
  const size_t trailing = length % kTableBytes;
  if (trailing == 0) return;
  const CountWords words = WordsFor(trailing);
  std::fprintf(stderr, "%s: %s: the %zu %s after the last whole table %s kept in the picture\n",
               program_invocation_short_name, tablesName, trailing, words.noun, words.verb);
}

// The one line that says what an engine's file shows and keeps, or the
// one about the bytes after the last whole table of plain tables.
void ReportShown(const char* tablesName, const ShownFile& shown, size_t length) {
  if (shown.layout.empty()) {
    ReportTrailingBytes(tablesName, length);
  } else {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, tablesName,
                 shown.what.c_str());
  }
}

// A picture coming back onto an engine's file must hold as many rows as it
// shows: bare tables do not replace it.
void RefuseOtherRows(const char* pictureName, const PngPicture& picture, const char* outputName,
                     const ShownFile& old) {
  const size_t rows = old.rows.size() / kTableBytes;
  if (picture.width == kTableBytes && size_t(picture.height) != rows) {
    FatalError("%s is %d rows high and keeps nothing of %s, which shows %zu: it is not replaced",
               pictureName, picture.height, outputName, rows);
  }
}

// The one line that says the old output's bytes after its last whole table
// are gone, when the picture holds none (a paint program drops the chunk).
void ReportDroppedBytes(const char* outputName, std::span<const uint8_t> existing,
                        const PngPicture& picture, const char* pictureName) {
  const size_t trailing = existing.size() % kTableBytes;
  if (trailing == 0 || !picture.trailing.empty()) return;
  const CountWords words = WordsFor(trailing);
  std::fprintf(stderr, "%s: %s: the %zu %s after its last whole table %s dropped: %s holds none\n",
               program_invocation_short_name, outputName, trailing, words.noun, words.verb,
               pictureName);
}

// A comparison's statuses, as cmp's and diff's: the same, different, trouble.
constexpr int kFilesDiffer = 1;
constexpr int kTrouble = 2;

// Whether a name holds something other than a picture: an existing regular
// file, not empty, that does not start as a PNG does, or that cannot be read
// to tell. Such a file is compared with, never replaced by a picture.
bool HoldsOtherThanAPicture(const char* fileName) {
  struct stat status;
  if (IsStandardStream(fileName) || stat(fileName, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size == 0) {
    return false;
  }
  const InputFile file = OpenInputFile(fileName, InputKinds::kRegularFiles);
  if (file.handle < 0) return true;
  uint8_t signature[8];
  const ssize_t got = read(file.handle, signature, sizeof signature);
  close(file.handle);
  return !IsPng({signature, got > 0 ? static_cast<size_t>(got) : 0});
}

// Tables opened for a comparison; a picture is refused.
void OpenTables(const char* fileName, Input* input) {
  OpenInput(fileName, input);
  if (StartsAsPicture(*input)) {
    FatalError("%s is a picture: only tables are compared", InputName(fileName));
  }
}

// The bytes a comparison reads at a time, whole tables.
constexpr size_t kComparedAtOnce = size_t{4096} * kTableBytes;

// The first tables, opened, compared with the second file's over the
// shorter's length, piece by piece; the picture of the two written when one
// is named. Messages were sent to standard error already if the picture goes
// to standard output.
int CompareFiles(const char* paletteFile, Input* first, const char* secondFile,
                 const char* pictureName) {
  if (IsStandardStream(secondFile) &&
      (IsStandardStream(paletteFile) || IsStandardStream(first->fileName))) {
    FatalError("Only one of the palette and the tables can come from standard input");
  }
  const char* firstName = InputName(first->fileName);
  const char* secondName = InputName(secondFile);
  Input second;
  OpenTables(secondFile, &second);
  if (pictureName) {
    RefuseComparisonNoPictureHolds(firstName, first->length, secondName, second.length);
  }
  const Palette palette = ReadPictureOrPalette(paletteFile, EmptyInput::kNamed).palette;
  std::vector<TableComparison> tables;
  std::vector<uint8_t> firstShown, secondShown;  // the bytes of the picture
  for (size_t at = 0; at < std::min(first->length, second.length); at += kComparedAtOnce) {
    const std::vector<uint8_t> a = ReadNext(first, kComparedAtOnce);
    const std::vector<uint8_t> b = ReadNext(&second, a.size());
    const std::vector<TableComparison> piece = CompareTables(a, b, palette);
    tables.insert(tables.end(), piece.begin(), piece.end());
    if (pictureName) {
      firstShown.insert(firstShown.end(), a.begin(), a.end());
      secondShown.insert(secondShown.end(), b.begin(), b.end());
    }
  }
  if (pictureName) {
    const std::vector<uint8_t> picture =
        ComparisonPicture(firstName, firstShown, secondName, secondShown, palette);
    SaveOutputFile(pictureName, picture.data(), static_cast<int32_t>(picture.size()));
  }
  const std::string report =
      ComparisonReport(tables, firstName, first->length, secondName, second.length);
  std::fputs(report.c_str(), MessageStream());
  if (std::fflush(MessageStream()) != 0 || std::ferror(MessageStream())) {
    const int error = errno;
    SendMessagesToStandardError(true);
    FatalError("Cannot write the comparison: %s", std::strerror(error));
  }
  return FilesAreTheSame(tables, first->length, second.length) ? 0 : kFilesDiffer;
}

// The flags of -R and -S, which choose those modes as the first argument;
// any other is a file's name there.
constexpr char kModeLetters[] = "RNSBCVT";

bool IsModeFlag(const char* argument) {
  const int letter = std::toupper(static_cast<unsigned char>(argument[1]));
  return IsFlag(argument) && std::strchr(kModeLetters, letter) != nullptr;
}

// A flag that names a file, which it must do.
const char* FlagFile(const char* argument, const char* example) {
  if (argument[2] == '\0') {
    FatalError("-%c names %s", std::toupper(static_cast<unsigned char>(argument[1])), example);
  }
  return argument + 2;
}

// A number after a flag's letter, up to the argument's end.
int FlagNumber(const char* argument, const char* what, int most) {
  const char* text = argument + 2;
  int value;
  if (!ReadNumber(&text, most, &value) || *text != '\0') {
    FatalError("Bad %s %s: not a number from 0 to %d", what, argument, most);
  }
  return value;
}

// lumpic -R's command line: the flags before argument next, then the
// palette, the directory and at least one picture.
int RedrawMain(const char* tableNumber, int argc, char** argv, int next) {
  RedrawSettings settings{nullptr, 0, nullptr, {}, {}};
  for (int at = 1; at < next; at++) {
    const char* argument = argv[at];
    if (std::toupper(static_cast<unsigned char>(argument[1])) == 'R') {
      settings.tablesFile = FlagFile(argument, "the tables, as in -Rremap.lmp");
    }
  }
  if (tableNumber) settings.tableNumber = FlagNumber(tableNumber, "table", kMostTables - 1);
  if (argc - next < 3) {
    PrintUsage();
    return 1;
  }
  if (!settings.tablesFile) FatalError("-N chooses a table of the file -R names: -R is missing");
  settings.paletteFile = argv[next++];
  settings.directory = argv[next++];
  settings.pictures.assign(argv + next, argv + argc);
  return RedrawPictures(settings);
}

// lumpic -S's command line: the flags before argument next, then the
// palette, the sheet and the picture.
int SheetMain(const char* tableRun, int argc, char** argv, int next) {
  SheetSettings settings{nullptr, tableRun, nullptr, nullptr, -1, -1, nullptr, nullptr, nullptr};
  const char* levelFlag = nullptr;
  for (int at = 1; at < next; at++) {
    const char* argument = argv[at];
    switch (std::toupper(static_cast<unsigned char>(argument[1]))) {
      case 'S': settings.tablesFile = FlagFile(argument, "the tables, as in -Scolormap.lmp"); break;
      case 'B':
        settings.backgroundFile = FlagFile(argument, "the background, as in -Bsky.png");
        break;
      case 'C':
        settings.colormapFile = FlagFile(argument, "the colormap, as in -Ccolormap.lmp");
        break;
      case 'V':
        levelFlag = argument;
        settings.level = FlagNumber(argument, "level", kMostTables - 1);
        break;
      case 'T': settings.transparent = ReadEntryFlag(argument); break;
    }
  }
  if (argc - next != 3) {
    PrintUsage();
    return 1;
  }
  if (settings.colormapFile && !levelFlag) {
    FatalError("-C lights the copies by a level of the colormap: -V is missing");
  }
  if (levelFlag && !settings.colormapFile) {
    FatalError("-V chooses a level of the colormap -C names: -C is missing");
  }
  settings.paletteFile = argv[next];
  settings.sheetFile = argv[next + 1];
  settings.pictureFile = argv[next + 2];
  return WriteSheet(settings);
}

// The flags of -R and -S, each its own argument; the mode they choose.
int ModeMain(int argc, char** argv) {
  bool redraw = false, sheet = false;
  const char* sheetFlag = nullptr;  // the first flag only a sheet takes
  const char* tableNumber = nullptr;
  int next = 1;
  for (; next < argc && IsFlag(argv[next]); next++) {
    const char* argument = argv[next];
    const int letter = std::toupper(static_cast<unsigned char>(argument[1]));
    if (!std::strchr(kModeLetters, letter)) RefuseFlag("lumpic", argument);
    if (letter == 'R') redraw = true;
    if (letter == 'S') sheet = true;
    if (letter == 'N') tableNumber = argument;
    if (!std::strchr("RNS", letter) && !sheetFlag) sheetFlag = argument;
  }
  if (redraw && sheet) FatalError("-R redraws pictures and -S draws a sheet: give one of them");
  if (sheet) return SheetMain(tableNumber, argc, argv, next);
  if (sheetFlag) FatalError("%s is a flag of a sheet, which -S names: -S is missing", sheetFlag);
  return RedrawMain(tableNumber, argc, argv, next);
}

}  // namespace

int LumpicMain(int argc, char** argv) {
  SetPcFatalEnd();
  AnswerHelpOrVersion(argc, argv, "lumpic", PrintUsage);
  if (argc > 1 && IsModeFlag(argv[1])) return ModeMain(argc, argv);
  if (argc != 4 && argc != 5) {
    PrintUsage();
    return 1;
  }
  // Four names are always a comparison; three are one once the second is
  // found to be tables and the third a file that is not a picture.
  const bool comparingWithPicture = argc == 5;
  if (comparingWithPicture) SetFatalStatus(kTrouble);
  const char* paletteFile = argv[1];
  const char* inputFile = argv[2];
  const char* outputName = argv[argc - 1];
  const char* paletteName = InputName(paletteFile);
  const char* inputName = InputName(inputFile);
  // The output on standard output leaves the messages standard error.
  const bool toStandardOutput = IsStandardStream(outputName);
  SendMessagesToStandardError(toStandardOutput);
  if (IsStandardStream(paletteFile) && IsStandardStream(inputFile)) {
    FatalError("The palette and the input cannot both come from standard input");
  }

  Input input;
  if (comparingWithPicture) {
    OpenTables(inputFile, &input);
  } else {
    OpenInput(inputFile, &input);
  }
  const bool picture = StartsAsPicture(input);
  const char* inputKind = picture ? "picture" : "tables";
  const bool comparingTwo = !comparingWithPicture && !picture && HoldsOtherThanAPicture(outputName);
  // A file compared with itself is the same as itself; it is refused only
  // as the output it would become.
  if (!toStandardOutput && !comparingTwo && SameFile(inputFile, outputName)) {
    FatalError("Output %s is the %s %s itself", outputName, inputKind, inputName);
  }
  if (!toStandardOutput && InputIsFile(paletteFile, outputName)) {
    FatalError("Output %s is the palette %s itself", outputName, paletteName);
  }
  if (comparingWithPicture) {
    const char* secondFile = argv[3];
    if (!toStandardOutput && SameFile(secondFile, outputName)) {
      FatalError("Output %s is the tables %s itself", outputName, InputName(secondFile));
    }
    if (HoldsOtherThanAPicture(outputName)) {
      FatalError("Output %s is a file that is not a PNG picture: it is not replaced", outputName);
    }
    return CompareFiles(paletteFile, &input, secondFile, outputName);
  }
  if (comparingTwo) {
    SetFatalStatus(kTrouble);
    return CompareFiles(paletteFile, &input, outputName, nullptr);
  }
  const Palette palette = ReadPictureOrPalette(paletteFile, EmptyInput::kNamed).palette;

  if (!picture) {
    if (input.length > kLongestShownFile) RefuseTablesNoPictureHolds(inputName, input.length);
    const ShownFile shown = ShowFile(inputName, ReadAll(&input));
    const std::vector<uint8_t> output = PictureOfShown(inputName, shown, palette);
    SaveOutputFile(outputName, output.data(), static_cast<int32_t>(output.size()));
    ReportShown(inputName, shown, input.length);
    return 0;
  }
  RefuseBeyondByteCount(inputName, static_cast<off_t>(input.length));
  const std::vector<uint8_t> png = ReadAll(&input);
  const PngPicture decoded = DecodePng(inputName, png);
  const std::vector<uint8_t> existing =
      toStandardOutput ? std::vector<uint8_t>{} : ExistingTables(outputName);
  const ShownFile old = ExistingShown(outputName, existing);
  // A picture that keeps nothing of an engine's file (a paint program
  // dropped the chunks) comes back onto the one it replaces.
  const bool ontoOld = decoded.layout.empty() && !old.layout.empty();
  if (ontoOld) RefuseOtherRows(inputName, decoded, outputName, old);
  const std::span<const uint8_t> layout = ontoOld ? old.layout : decoded.layout;
  const std::span<const uint8_t> trailing = ontoOld ? old.trailing : decoded.trailing;
  const std::vector<uint8_t> output =
      layout.empty()
          ? PictureToTables(inputName, decoded, paletteName, palette, existing)
          : PictureToFile(inputName, decoded, paletteName, palette, old.rows, layout, trailing);
  SaveOutputFile(outputName, output.data(), static_cast<int32_t>(output.size()));
  if (ontoOld) {
    std::fprintf(stderr, "%s: %s: %s keeps nothing beside its rows: %s stay\n",
                 program_invocation_short_name, outputName, inputName, old.kept.c_str());
  } else if (decoded.layout.empty()) {
    ReportDroppedBytes(outputName, existing, decoded, inputName);
  }
  return 0;
}

}  // namespace lumpic
