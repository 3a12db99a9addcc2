// lumpic -R: every picture read and redrawn first, then all saved at once,
// so that a refusal or a full disk leaves the directory as it was.
#include "lumpic/redraw.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/save_file.h"
#include "formats/lbm_read.h"
#include "formats/lbm_write.h"
#include "formats/picture_read.h"
#include "formats/png_read.h"
#include "formats/png_write.h"
#include "lumpic/lumpic.h"

namespace lumpic {

namespace {

// Sends the pixels of each picture through one 256-byte table and encodes the result in the new
// palette's colours. RedrawPictures drives the run: it settles the output names, loads the table
// and the palette, and holds the finished images in memory for SaveKeepingBackups. RedrawnPicture
// chooses the LBM or the indexed PNG path by content. Both paths note which entries the pixels use
// before Redraw overwrites them, because the transparency rules are worked out on the old indices.
constexpr int kTableBytes = 256;
constexpr int kOpaque = 255;

std::array<bool, 256> UsedEntries(std::span<const uint8_t> pixels) {
  std::array<bool, 256> used{};
  for (uint8_t pixel : pixels) used[pixel] = true;
  return used;
}

// Works in place and looks each pixel up once, so chains are not followed: with table[3] = 7 and
// table[7] = 9, a pixel of 3 ends as 7. Whatever needs the old indices must be taken before this
// runs.
void Redraw(std::span<const uint8_t, 256> table, std::vector<uint8_t>* pixels) {
  for (uint8_t& pixel : *pixels) pixel = table[pixel];
}

// The line that says an entry the pixels use lands where the transparent
// colour t does, so that its pixels are now transparent too.
void ReportTransparentTaken(const char* pictureName, std::span<const uint8_t, 256> table,
                            std::span<const bool, 256> used, int t) {
  for (int i = 0; i < 256; i++) {
    // Entry t itself was transparent already, and an entry no pixel uses changes nothing to be
    // seen. With t = 0 and table[0] = table[9] = 5, a picture with a pixel of 9 gets the line for
    // entry 9. One line is enough, so the first hit returns.
    if (i != t && used[i] && table[i] == table[t]) {
      std::fprintf(stderr,
                   "%s: %s: entry %d becomes entry %d, the transparent colour's new place: its "
                   "pixels are now transparent\n",
                   program_invocation_short_name, pictureName, i, table[t]);
      return;
    }
  }
}

std::vector<uint8_t> RedrawnLbm(const char* pictureName, std::span<const uint8_t> image,
                                std::span<const uint8_t, 256> table, const Palette& palette) {
  LbmPicture lbm = DecodeLbm(pictureName, image);
  // A reference, so the transparent colour moved below is the one EncodeLbm is given.
  BitMapHeader& header = lbm.header;
  if (header.compression > 1) {
    FatalError("%s is in compression %d, which is not read: it cannot be redrawn", pictureName,
               header.compression);
  }
  if (lbm.planar && header.masking == 1) {
    FatalError("%s has a mask plane, which is not read: save it with a transparent colour",
               pictureName);
  }
  const std::array<bool, 256> used = UsedEntries(lbm.pixels);
  const int transparent = header.transparentColor;
  // The field can hold more than a byte. A value of 256 or more names no table entry, so it stays
  // as it is, and the test keeps both uses of it as an index in range.
  if (transparent < 256) {
    // The warning is for masking 2, where the transparent colour is in force, but the field moves
    // under any masking: with masking 0, colour 4 and table[4] = 20 it becomes 20 without a
    // message.
    if (header.masking == 2) ReportTransparentTaken(pictureName, table, used, transparent);
    header.transparentColor = table[transparent];
  }
  Redraw(table, &lbm.pixels);
  lbm.palette = palette;
  return EncodeLbm(lbm);
}

std::vector<uint8_t> RedrawnPng(const char* pictureName, PngPicture* png,
                                std::span<const uint8_t, 256> table, const Palette& palette) {
  // Must come before Redraw: UsedEntries has to see the old indices, which are what the alphas and
  // the table are indexed by.
  const std::vector<uint8_t> alphas =
      MovedAlphas(pictureName, table, png->alphas, UsedEntries(png->pixels));
  Redraw(table, &png->pixels);
  std::vector<uint8_t> file;
  std::string reason;
  if (!EncodeIndexedPng(png->pixels.data(), png->width, png->height, palette.colors.data(), &file,
                        &reason, png->trailing, alphas, png->layout)) {
    FatalError("%s cannot be redrawn: %s", pictureName, reason.c_str());
  }
  return file;
}

}  // namespace

// The first pass gathers, for each new entry, the lowest alpha of its used sources, the lowest of
// all its sources and the highest of the used ones; the second picks, the third looks for a clash
// to report. With table[2] = table[5] = 9 and alphas 0 and 255, entry 9 gets 0 if pixels use both,
// but 255 if they use only 5.
std::vector<uint8_t> MovedAlphas(const char* pictureName, std::span<const uint8_t, 256> table,
                                 std::span<const uint8_t> alphas, std::span<const bool, 256> used) {
  if (alphas.empty()) return {};
  // One above the highest alpha, so the first std::min replaces it. highestUsed starts at -1 for
  // the same reason from below.
  constexpr int kNone = 256;
  std::array<int, 256> lowestUsed, lowestOfAll, highestUsed;
  lowestUsed.fill(kNone);
  lowestOfAll.fill(kNone);
  highestUsed.fill(-1);
  auto alphaOf = [&](int i) { return i < static_cast<int>(alphas.size()) ? alphas[i] : kOpaque; };
  for (int i = 0; i < 256; i++) {
    const int j = table[i];
    lowestOfAll[j] = std::min(lowestOfAll[j], alphaOf(i));
    if (!used[i]) continue;
    lowestUsed[j] = std::min(lowestUsed[j], alphaOf(i));
    highestUsed[j] = std::max(highestUsed[j], alphaOf(i));
  }
  std::vector<uint8_t> moved(256, kOpaque);
  for (int j = 0; j < 256; j++) {
    const int alpha = lowestUsed[j] != kNone ? lowestUsed[j] : lowestOfAll[j];
    if (alpha != kNone) moved[j] = static_cast<uint8_t>(alpha);
  }
  for (int j = 0; j < 256; j++) {
    // An entry with no used source has -1 against 256, and one whose used sources agree has equal
    // values, so both are passed over. Beyond this line at least two used entries of different
    // alphas land on j, which is why the two searches below need no bound.
    if (highestUsed[j] <= lowestUsed[j]) continue;
    // The first used entry landing on j, and the first of another alpha.
    int first = 0;
    while (!used[first] || table[first] != j) first++;
    int other = first + 1;
    while (!used[other] || table[other] != j || alphaOf(other) == alphaOf(first)) other++;
    std::fprintf(stderr,
                 "%s: %s: entries %d (alpha %d) and %d (alpha %d) both become entry %d: it takes "
                 "alpha %d\n",
                 program_invocation_short_name, pictureName, first, alphaOf(first), other,
                 alphaOf(other), j, lowestUsed[j]);
    break;
  }
  while (!moved.empty() && moved.back() == kOpaque) moved.pop_back();
  return moved;
}

std::vector<uint8_t> RedrawnPicture(const char* pictureName, std::span<const uint8_t> image,
                                    std::span<const uint8_t, 256> table, const Palette& palette) {
  if (IsLbm(image)) return RedrawnLbm(pictureName, image, table, palette);
  PngHeader header;
  // The colour type is looked at only when the peek succeeded; a PNG whose header cannot be peeked
  // goes on to DecodePng. Type 3 is PNG's palette-index type, so a truecolour picture is not
  // decoded here.
  if (IsPng(image) && (!PeekPngHeader(image, &header) || header.colorType == 3)) {
    PngPicture png = DecodePng(pictureName, image);
    if (png.indexed) return RedrawnPng(pictureName, &png, table, palette);
  }
  // The kit's reader refuses what is neither a picture nor a palette, and a
  // truecolour PNG, each in its own words.
  DecodePictureOrPalette(pictureName, image);
  FatalError("%s is a palette, not a picture: -R redraws LBM and indexed PNG pictures",
             pictureName);
}

namespace {

// Table number of the file, whose length is measured before anything is
// read: a file shorter than one table, a PNG picture, or one without that
// table ends the program.
std::array<uint8_t, 256> ReadTable(const char* tablesFile, int number) {
  const char* name = InputName(tablesFile);
  std::vector<uint8_t> standardInput;
  // Stays -1 for standard input, which is how bytesAt and the closing step tell the two sources
  // apart.
  int handle = -1;
  size_t length;
  if (IsStandardStream(tablesFile)) {
    // A stream has no length to ask for beforehand, so it is loaded whole; a regular file is
    // measured by its status and only the needed bytes are read.
    standardInput = LoadInputFile(tablesFile, EmptyInput::kNamed);
    length = standardInput.size();
  } else {
    const InputFile file = OpenRegularInput(tablesFile);
    handle = file.handle;
    length = static_cast<size_t>(file.status.st_size);
  }
  // Checks no range itself: each caller must first have compared offset and count with length.
  auto bytesAt = [&](size_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    if (handle < 0) {
      std::copy_n(standardInput.begin() + static_cast<ptrdiff_t>(offset), count, bytes.begin());
    } else {
      if (lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) {
        FatalError("Cannot read %s: %s", name, std::strerror(errno));
      }
      ReadExact(handle, bytes.data(), static_cast<int32_t>(count));
    }
    return bytes;
  };
  if (length == 0) FatalError("%s is empty", name);
  if (length < kTableBytes) {
    FatalError("%s is %zu bytes long: less than one 256-byte table", name, length);
  }
  // Eight bytes are the length of the PNG signature, and the length test above has made sure they
  // are there.
  if (IsPng(bytesAt(0, 8))) FatalError("%s is a picture: -R takes a file of tables", name);
  const size_t count = length / kTableBytes;
  // Only whole tables count: a file of 600 bytes holds tables 0 and 1, and number 2 is refused.
  // The cast turns a negative number into a huge one, which is refused too.
  if (static_cast<size_t>(number) >= count) {
    FatalError("%s holds %s: there is no table %d (they count from 0)", name,
               CountOfTables(count).c_str(), number);
  }
  const std::vector<uint8_t> bytes =
      bytesAt(static_cast<size_t>(number) * kTableBytes, kTableBytes);
  if (handle >= 0) close(handle);
  std::array<uint8_t, 256> table;
  std::copy(bytes.begin(), bytes.end(), table.begin());
  return table;
}

void RefuseOtherThanADirectory(const std::string& directory) {
  // stat follows symbolic links, so a link to a directory is accepted.
  struct stat status;
  if (stat(directory.c_str(), &status) != 0) {
    FatalError("Error opening directory %s: %s", directory.c_str(), std::strerror(errno));
  }
  if (!S_ISDIR(status.st_mode)) FatalError("%s is not a directory", directory.c_str());
}

// Each picture's output, the directory and its file name; two of one name,
// one from standard input, or one that is an input other than its picture
// end the program.
std::vector<std::string> OutputNames(const RedrawSettings& settings) {
  const std::string& directory = settings.directory;
  const std::string into = directory.ends_with('/') ? directory : directory + "/";
  std::map<std::string, const char*> pictureOf;
  std::vector<std::string> outputs;
  for (const char* picture : settings.pictures) {
    if (IsStandardStream(picture)) {
      FatalError("A picture cannot come from standard input: it has no name to be written under");
    }
    const char* slash = std::strrchr(picture, '/');
    // Only the last part of the path is kept: a/b.lbm written into out becomes out/b.lbm.
    const std::string output = into + (slash ? slash + 1 : picture);
    // emplace leaves an entry already there alone, so on a clash named->second is the earlier
    // picture, and the message can name both.
    const auto [named, isNew] = pictureOf.emplace(output, picture);
    if (!isNew) {
      FatalError("%s and %s would both be written as %s", named->second, picture, output.c_str());
    }
    // Only the palette and the tables are compared. A picture may be its own output, since every
    // picture has been read by the time anything is saved.
    if (InputIsFile(settings.paletteFile, output.c_str())) {
      FatalError("Output %s is the palette %s itself", output.c_str(),
                 InputName(settings.paletteFile));
    }
    if (SameFile(settings.tablesFile, output.c_str())) {
      FatalError("Output %s is the tables %s itself", output.c_str(),
                 InputName(settings.tablesFile));
    }
    outputs.push_back(output);
  }
  return outputs;
}

}  // namespace

int RedrawPictures(const RedrawSettings& settings) {
  if (IsStandardStream(settings.tablesFile) && IsStandardStream(settings.paletteFile)) {
    FatalError("Only one of the palette and the tables can come from standard input");
  }
  RefuseOtherThanADirectory(settings.directory);
  if (settings.pictures.size() > kMostSavedAtOnce) {
    FatalError("%zu pictures: at most %zu are redrawn in one run, saved in one step",
               settings.pictures.size(), kMostSavedAtOnce);
  }
  // The names are settled before any input is read, so a clash is refused without decoding work.
  // They keep the order of settings.pictures, which the pairing by index below relies on.
  const std::vector<std::string> outputs = OutputNames(settings);
  const std::array<uint8_t, 256> table = ReadTable(settings.tablesFile, settings.tableNumber);
  const Palette palette = ReadPictureOrPalette(settings.paletteFile, EmptyInput::kNamed).palette;

  std::vector<std::vector<uint8_t>> redrawn;
  for (const char* picture : settings.pictures) {
    redrawn.push_back(
        RedrawnPicture(picture, LoadInputFile(picture, EmptyInput::kNamed), table, palette));
  }
  std::vector<FileBytes> files;
  for (size_t i = 0; i < redrawn.size(); i++) {
    // These are borrowed pointers: outputs and redrawn must stay alive and unchanged until
    // SaveKeepingBackups has returned.
    files.push_back(
        {outputs[i].c_str(), redrawn[i].data(), static_cast<int32_t>(redrawn[i].size())});
  }
  SaveKeepingBackups(files);

  const size_t count = files.size();
  // Table 0 is reported by the file's name alone; number 3 reads "table 3 of" and the name.
  const std::string through = settings.tableNumber == 0
                                  ? std::string(InputName(settings.tablesFile))
                                  : "table " + std::to_string(settings.tableNumber) + " of " +
                                        InputName(settings.tablesFile);
  std::fprintf(MessageStream(), "%zu picture%s written to %s through %s\n", count,
               count == 1 ? "" : "s", settings.directory.c_str(), through.c_str());
  return 0;
}

}  // namespace lumpic
