// Writing a picture as an LBM "PBM " or "ILBM" file with rows stored plain.
// A row of odd width is followed by a pad byte 0, as readers of the format
// expect; a plane row is as many bytes as the picture's width needs, even.
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "base/alloc.h"
#include "base/byte_order.h"
#include "base/fatal_error.h"
#include "formats/iff.h"
#include "formats/lbm_write.h"
#include "base/palette.h"
#include "files/save_file.h"

namespace {

// The file image being built, with the chunk length fields left open.
struct ImageBuilder {
  std::vector<uint8_t> image;
  uint32_t end;

  void PutBytes(const void* bytes, uint32_t count) {
    std::memcpy(image.data() + end, bytes, count);
    end += count;
  }
  void PutShort(uint16_t value) {
    uint16_t field = ShortFromBig(value);
    PutBytes(&field, 2);
  }
  void PutLong(uint32_t value) {
    uint32_t field = LongFromBig(value);
    PutBytes(&field, 4);
  }
  // Opens a length field and gives its place.
  uint32_t OpenLength() {
    PutLong(0);
    return end;
  }
  // Fills a length field with the bytes since it, then pads to even.
  void CloseLength(uint32_t place) {
    uint32_t length = LongFromBig(end - place);
    std::memcpy(image.data() + place - 4, &length, 4);
    if ((end - place) & 1) image[end++] = 0;
  }
};

constexpr int kPlanes = 8;

// Puts one picture row as its 8 plane rows of rowBytes: bit 7 - i of byte
// x / 8 of plane k is bit k of pixel x + i.
void PutPlaneRows(ImageBuilder* file, const uint8_t* row, int width, uint32_t rowBytes) {
  uint8_t* planes = file->image.data() + file->end;
  for (int x = 0; x < width; x++) {
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int k = 0; k < kPlanes; k++) {
      if (row[x] >> k & 1) planes[k * rowBytes + x / 8] |= bit;
    }
  }
  file->end += kPlanes * rowBytes;
}

// The file image of width x height pixels, the 768-byte palette as the CMAP,
// the header's fields but for the size, planes and compression as the BMHD.
std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height, const uint8_t* palette,
                            bool planar, const BitMapHeader& fields) {
  uint64_t rowBytes = planar ? (static_cast<uint32_t>(width) + 15) / 16 * 2
                             : AlignEven(static_cast<uint32_t>(width));
  uint64_t workBytes = rowBytes * (planar ? kPlanes : 1) * static_cast<uint32_t>(height) + 1000;
  if (workBytes > INT32_MAX) {
    FatalError("Malloc failure for %lu bytes", static_cast<unsigned long>(workBytes));
  }
  ImageBuilder file{BytesOrDie(static_cast<uint32_t>(workBytes)), 0};

  file.PutBytes("FORM", 4);
  uint32_t form = file.OpenLength();
  file.PutBytes(planar ? "ILBM" : "PBM ", 4);

  file.PutBytes("BMHD", 4);
  uint32_t header = file.OpenLength();
  file.PutShort(static_cast<uint16_t>(width));
  file.PutShort(static_cast<uint16_t>(height));
  file.PutShort(static_cast<uint16_t>(fields.x));
  file.PutShort(static_cast<uint16_t>(fields.y));
  const uint8_t planesMaskingCompressionPad[4] = {kPlanes, fields.masking, 0, fields.pad1};
  file.PutBytes(planesMaskingCompressionPad, 4);
  file.PutShort(fields.transparentColor);
  const uint8_t aspect[2] = {fields.xAspect, fields.yAspect};
  file.PutBytes(aspect, 2);
  file.PutShort(static_cast<uint16_t>(fields.pageWidth));
  file.PutShort(static_cast<uint16_t>(fields.pageHeight));
  file.CloseLength(header);

  file.PutBytes("CMAP", 4);
  uint32_t colors = file.OpenLength();
  file.PutBytes(palette, kPaletteBytes);
  file.CloseLength(colors);

  file.PutBytes("BODY", 4);
  uint32_t body = file.OpenLength();
  for (int y = 0; y < height; y++) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * width;
    if (planar) {
      PutPlaneRows(&file, row, width, static_cast<uint32_t>(rowBytes));
    } else {
      file.PutBytes(row, static_cast<uint32_t>(width));
      if (width & 1) file.image[file.end++] = 0;
    }
  }
  file.CloseLength(body);
  file.CloseLength(form);
  file.image.resize(file.end);
  return std::move(file.image);
}

}  // namespace

void WriteLbm(const char* fileName, const uint8_t* pixels, int width, int height,
              const uint8_t* palette) {
  BitMapHeader fields{};
  fields.xAspect = 5;
  fields.yAspect = 6;
  fields.pageWidth = static_cast<int16_t>(width);
  fields.pageHeight = static_cast<int16_t>(height);
  const std::vector<uint8_t> file = Encode(pixels, width, height, palette, false, fields);
  SaveWholeFile(fileName, file.data(), static_cast<int32_t>(file.size()));
}

std::vector<uint8_t> EncodeLbm(const LbmPicture& picture) {
  return Encode(picture.pixels.data(), picture.width, picture.height, picture.palette.colors.data(),
                picture.planar, picture.header);
}
