// Reading "a picture or a palette", the kind told by the content: "FORM" is
// an LBM, the PNG signature a PNG, then the text palettes, an ACT file with
// its colour count, Build's palette file, a PCX picture, then a raw
// palette; a lookup file is refused unless one of its palettes is named,
// and anything else is refused as the LBM reader refuses it, with a line
// that names the file and the kinds read.
#include "formats/picture_read.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "formats/engine_files.h"
#include "formats/lbm_read.h"
#include "base/palette.h"
#include "formats/pcx.h"
#include "formats/png_read.h"
#include "formats/text_palette.h"

// An Adobe colour table: 768 bytes of colours and, in its longer form, the
// number of colours used and the transparent index (unused), big-endian.
// The 768-byte form is a raw palette byte for byte.
static constexpr size_t kActBytes = kPaletteBytes + 4;

static int ActColorCount(std::span<const uint8_t> image) {
  return image[kPaletteBytes] << 8 | image[kPaletteBytes + 1];
}

static bool IsAct(std::span<const uint8_t> image) {
  return image.size() == kActBytes && ActColorCount(image) >= 1 && ActColorCount(image) <= 256;
}

// A PCX picture, told by its first bytes; but a whole number of 768-byte
// palettes that starts as one and has no PCX palette at its end is a raw
// palette whose first colour looks like a PCX header.
static bool IsPcxPicture(std::span<const uint8_t> image) {
  if (!IsPcx(image)) return false;
  if (image.size() % kPaletteBytes != 0) return true;
  return image.size() >= kPcxHeaderBytes + kPcxPaletteBytes &&
         image[image.size() - kPcxPaletteBytes] == 0x0C;
}

bool IsPictureOrPaletteOfAKind(std::span<const uint8_t> image) {
  return IsLbm(image) || IsPng(image) || IsTextPalette(image) || IsAct(image) ||
         ReadPaletteDatLayout(image) || IsPcxPicture(image) || IsLookupDat(image);
}

// The colour type of a PNG whose first chunk is its IHDR, read before
// decoding so that a picture without a palette is refused unread; any other
// PNG is decoded, for libpng to say what is wrong with it.
static bool PngHasPalette(std::span<const uint8_t> image) {
  PngHeader header;
  return !PeekPngHeader(image, &header) || header.colorType == 3;
}

// A decoded picture (LBM, PNG or PCX), its pixels moved.
template <typename Decoded>
static PictureOrPalette AsPicture(Decoded decoded) {
  PictureOrPalette picture;
  picture.palette = decoded.palette;
  picture.pixels = std::move(decoded.pixels);
  picture.width = decoded.width;
  picture.height = decoded.height;
  return picture;
}

static PictureOrPalette FromLbm(const char* fileName, std::span<const uint8_t> image) {
  return AsPicture(DecodeLbm(fileName, image));
}

static PictureOrPalette FromPng(const char* fileName, std::span<const uint8_t> image) {
  PngPicture png;
  if (PngHasPalette(image)) png = DecodePng(fileName, image);
  if (!png.indexed) FatalError("%s has no palette: save it as an indexed (8-bit) PNG", fileName);
  return AsPicture(std::move(png));
}

// The words that name a lookup file's palettes, as in "LOOKUP.DAT:water".
static constexpr char kLookupWords[] = "water, slime, title, logo, ending or 1 to 5";

static PictureOrPalette DecodeByKind(const char* fileName, std::span<const uint8_t> image) {
  if (IsLbm(image)) return FromLbm(fileName, image);
  if (IsPng(image)) return FromPng(fileName, image);
  PictureOrPalette palette;
  if (std::optional<Palette> text = DecodeTextPalette(fileName, image)) {
    palette.palette = *text;
    return palette;
  }
  if (IsAct(image)) {
    palette.palette.count = ActColorCount(image);
    std::memcpy(palette.palette.colors.data(), image.data(), 3 * palette.palette.count);
    return palette;
  }
  if (ReadPaletteDatLayout(image)) {
    palette.palette = PaletteOfSixBitTerms(image.first(kPaletteBytes));
    return palette;
  }
  if (IsPcxPicture(image)) return AsPicture(DecodePcx(fileName, image));
  if (IsLookupDat(image)) {
    FatalError("%s is a lookup file: name one of its palettes, as %s:<palette> (%s)", fileName,
               fileName, kLookupWords);
  }
  if (image.empty() || image.size() % kPaletteBytes != 0) {
    ReportFileFailure(fileName,
                      "not a picture or palette the kit reads (LBM, indexed PNG, PCX, GIMP, "
                      "JASC, Paint.NET, hex list, ACT, PALETTE.DAT, LOOKUP.DAT:palette or raw "
                      "palette)");
    return FromLbm(fileName, image);  // refused there, as a file without "FORM"
  }
  std::memcpy(palette.palette.colors.data(), image.data(), kPaletteBytes);
  return palette;
}

// A palette of no colours (a GIMP header alone, a JASC count of 0, an empty
// CMAP) gives nothing to show, write or match.
PictureOrPalette DecodePictureOrPalette(const char* fileName, std::span<const uint8_t> image) {
  PictureOrPalette input = DecodeByKind(fileName, image);
  if (input.palette.count == 0) FatalError("%s holds no colours", fileName);
  return input;
}

// The lookup file a name "<file>:<palette>" requests a palette of: the part
// before the last ':', when no file has the whole name and that part is a
// regular file; empty for any other name.
static std::string RequestedLookupFile(const char* fileName, struct stat* status) {
  const char* colon = std::strrchr(fileName, ':');
  if (!colon || colon == fileName || stat(fileName, status) == 0 || errno != ENOENT) return {};
  std::string lookupName(fileName, colon);
  if (stat(lookupName.c_str(), status) != 0 || !S_ISREG(status->st_mode)) return {};
  return lookupName;
}

std::optional<Palette> ReadLookupRequest(const char* fileName) {
  struct stat status;
  const std::string lookupName = RequestedLookupFile(fileName, &status);
  if (lookupName.empty()) return {};
  std::vector<uint8_t> image;
  if (status.st_size > 0) image = LoadWholeFile(lookupName.c_str());
  if (!IsLookupDat(image)) {
    FatalError("%s: %s is no lookup file (LOOKUP.DAT), and no file has the whole name", fileName,
               lookupName.c_str());
  }
  const char* word = fileName + lookupName.size() + 1;
  const int which = LookupPaletteNumber(word);
  if (which < 0) {
    FatalError("%s: no palette \"%s\" in a lookup file (%s)", fileName, word, kLookupWords);
  }
  return LookupPalette(image, which);
}

bool InputIsFile(const char* inputName, const char* fileName) {
  struct stat status;
  const std::string lookupName = RequestedLookupFile(inputName, &status);
  return SameFile(lookupName.empty() ? inputName : lookupName.c_str(), fileName);
}

PictureOrPalette ReadPictureOrPalette(const char* fileName, EmptyInput empty) {
  if (std::optional<Palette> lookup = ReadLookupRequest(fileName)) {
    PictureOrPalette palette;
    palette.palette = *lookup;
    return palette;
  }
  return DecodePictureOrPalette(InputName(fileName), LoadInputFile(fileName, empty));
}

void ReportShortPalette(const char* fileName, int colorCount) {
  if (colorCount >= 256) return;
  if (colorCount == 255) {
    std::fprintf(ReportStream(), "%s has 255 colours: entry 255 is never chosen\n", fileName);
    return;
  }
  std::fprintf(ReportStream(), "%s has %d colour%s: entries %d to 255 are never chosen\n", fileName,
               colorCount, colorCount == 1 ? "" : "s", colorCount);
}

int LastChoosableEntry(const char* fileName, int low, int high, int colorCount) {
  if (low >= colorCount) {
    FatalError("Bad colour range %d to %d: %s has %d colour%s, none from entry %d on", low, high,
               fileName, colorCount, colorCount == 1 ? "" : "s", low);
  }
  return std::min(high, colorCount - 1);
}

void GiveSwatchesToPalette(PictureOrPalette* input) {
  if (!input->pixels.empty()) return;
  constexpr int kSwatchWidth = 20;
  constexpr int kSwatchHeight = 12;
  input->width = 16 * kSwatchWidth;
  input->height = 16 * kSwatchHeight;
  input->pixels.resize(static_cast<size_t>(input->width) * input->height);
  for (int y = 0; y < input->height; y++) {
    for (int x = 0; x < input->width; x++) {
      input->pixels[y * input->width + x] =
          static_cast<uint8_t>(y / kSwatchHeight * 16 + x / kSwatchWidth);
    }
  }
}
