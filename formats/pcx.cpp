// PCX pictures of 256 colours, read and written. Rows are decoded as one
// stream of bytes per line, so a run that crosses a row (some writers make
// them) is read as its writer meant; one that passes the last row, or
// data that ends before it, is a damaged file.
#include "formats/pcx.h"

#include <algorithm>
#include <cstring>

#include "base/fatal_error.h"

static constexpr uint8_t kManufacturer = 0x0A;
static constexpr uint8_t kPaletteMark = 0x0C;
static constexpr uint8_t kRunMark = 0xC0;
static constexpr int kLongestRun = 63;

static int ShortAt(std::span<const uint8_t> image, size_t at) {
  return image[at] | image[at + 1] << 8;
}

static void PutShort(uint8_t* at, int value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

bool IsPcx(std::span<const uint8_t> image) {
  return image.size() >= 4 && image[0] == kManufacturer && image[1] <= 5 && image[2] == 1;
}

bool IsPcxOf256Colors(std::span<const uint8_t> image) {
  return IsPcx(image) && image.size() >= kPcxHeaderBytes + kPcxPaletteBytes && image[3] == 8 &&
         image[65] == 1 && image[image.size() - kPcxPaletteBytes] == kPaletteMark;
}

PcxPicture DecodePcx(const char* fileName, std::span<const uint8_t> image) {
  if (image.size() < kPcxHeaderBytes) {
    FatalError("%s: damaged PCX: %zu bytes, shorter than its 128-byte header", fileName,
               image.size());
  }
  const int bits = image[3];
  const int planes = image[65];
  if (bits != 8 || planes != 1) {
    FatalError("%s: a PCX of %d bits and %d plane%s: only 256-colour ones (8 bits, one plane) "
               "are read", fileName, bits, planes, planes == 1 ? "" : "s");
  }
  const int xmin = ShortAt(image, 4), ymin = ShortAt(image, 6);
  const int xmax = ShortAt(image, 8), ymax = ShortAt(image, 10);
  const int lineBytes = ShortAt(image, 66);
  PcxPicture picture;
  picture.width = xmax - xmin + 1;
  picture.height = ymax - ymin + 1;
  if (picture.width < 1 || picture.height < 1) {
    FatalError("%s: damaged PCX: its corners (%d, %d) and (%d, %d) hold no pixel", fileName, xmin,
               ymin, xmax, ymax);
  }
  if (lineBytes < picture.width) {
    FatalError("%s: damaged PCX: %d bytes a line cannot hold %d pixels", fileName, lineBytes,
               picture.width);
  }
  if (image.size() < kPcxHeaderBytes + kPcxPaletteBytes ||
      image[image.size() - kPcxPaletteBytes] != kPaletteMark) {
    FatalError("%s: a PCX without a 256-colour palette at its end", fileName);
  }
  const std::span<const uint8_t> runs =
      image.subspan(kPcxHeaderBytes, image.size() - kPcxHeaderBytes - kPcxPaletteBytes);
  // Each run takes two bytes and gives at most 63: a picture larger than
  // that bound is refused before anything is made for it.
  const size_t total = size_t(lineBytes) * size_t(picture.height);
  if (total / kLongestRun > runs.size()) {
    FatalError("%s: damaged PCX: its rows end before its %d lines", fileName, picture.height);
  }
  std::vector<uint8_t> lines(total);
  size_t made = 0;
  size_t at = 0;
  while (made < total) {
    if (at >= runs.size()) {
      FatalError("%s: damaged PCX: its rows end before its %d lines", fileName, picture.height);
    }
    uint8_t value = runs[at++];
    size_t count = 1;
    if ((value & kRunMark) == kRunMark) {
      if (at >= runs.size()) {
        FatalError("%s: damaged PCX: its rows end before its %d lines", fileName, picture.height);
      }
      count = value & kLongestRun;
      value = runs[at++];
    }
    if (count > total - made) {
      FatalError("%s: damaged PCX: a run passes the end of its last line", fileName);
    }
    std::memset(lines.data() + made, value, count);
    made += count;
  }
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int y = 0; y < picture.height; y++) {
    std::memcpy(picture.pixels.data() + size_t(y) * picture.width,
                lines.data() + size_t(y) * lineBytes, picture.width);
  }
  std::memcpy(picture.palette.colors.data(), image.data() + image.size() - kPaletteBytes,
              kPaletteBytes);
  return picture;
}

// One line's bytes as runs: a single byte below 0xC0 as itself, anything
// else as 0xC0 | count and the byte.
static void EncodeLine(const uint8_t* line, int length, std::vector<uint8_t>* out) {
  for (int x = 0; x < length;) {
    int count = 1;
    while (x + count < length && count < kLongestRun && line[x + count] == line[x]) count++;
    if (count > 1 || line[x] >= kRunMark) out->push_back(static_cast<uint8_t>(kRunMark | count));
    out->push_back(line[x]);
    x += count;
  }
}

std::vector<uint8_t> EncodePcx(std::span<const uint8_t> pixels, int width, int height,
                               const Palette& palette) {
  // Even byte counts a line, but for the widest line a header can count,
  // 65,535 bytes, which has no even count there.
  const int lineBytes = std::min((width + 1) & ~1, 65535);
  std::vector<uint8_t> out(kPcxHeaderBytes, 0);
  out[0] = kManufacturer;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  PutShort(&out[8], width - 1);
  PutShort(&out[10], height - 1);
  PutShort(&out[12], 72);
  PutShort(&out[14], 72);
  out[65] = 1;
  PutShort(&out[66], lineBytes);
  PutShort(&out[68], 2);
  std::vector<uint8_t> line(lineBytes, 0);
  for (int y = 0; y < height; y++) {
    std::memcpy(line.data(), pixels.data() + size_t(y) * width, width);
    EncodeLine(line.data(), lineBytes, &out);
  }
  out.push_back(kPaletteMark);
  out.insert(out.end(), palette.colors.begin(), palette.colors.end());
  return out;
}
