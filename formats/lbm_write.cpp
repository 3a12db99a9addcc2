// Writing a picture as an LBM "PBM " file with rows stored plain. A row of
// odd width is followed by a pad byte 0, as readers of the format expect.
#include <climits>
#include <cstring>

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
  uint8_t* image;
  uint32_t end;

  void PutBytes(const void* bytes, uint32_t count) {
    std::memcpy(image + end, bytes, count);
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
    std::memcpy(image + place - 4, &length, 4);
    if ((end - place) & 1) image[end++] = 0;
  }
};

}  // namespace

void WriteLbm(const char* fileName, const uint8_t* pixels, int width, int height,
              const uint8_t* palette) {
  uint64_t rowBytes = AlignEven(static_cast<uint32_t>(width));
  uint64_t workBytes = rowBytes * static_cast<uint32_t>(height) + 1000;
  if (workBytes > INT32_MAX) {
    FatalError("Malloc failure for %lu bytes", static_cast<unsigned long>(workBytes));
  }
  OwnedBytes work(static_cast<uint8_t*>(AllocOrDie(static_cast<uint32_t>(workBytes))));
  ImageBuilder file{work.get(), 0};

  file.PutBytes("FORM", 4);
  uint32_t form = file.OpenLength();
  file.PutBytes("PBM ", 4);

  file.PutBytes("BMHD", 4);
  uint32_t header = file.OpenLength();
  auto w = static_cast<uint16_t>(width);
  auto h = static_cast<uint16_t>(height);
  file.PutShort(w);
  file.PutShort(h);
  file.PutShort(0);  // x
  file.PutShort(0);  // y
  const uint8_t planesMaskingCompressionPad[4] = {8, 0, 0, 0};
  file.PutBytes(planesMaskingCompressionPad, 4);
  file.PutShort(0);  // transparentColor
  const uint8_t aspect[2] = {5, 6};
  file.PutBytes(aspect, 2);
  file.PutShort(w);  // pageWidth
  file.PutShort(h);  // pageHeight
  file.CloseLength(header);

  file.PutBytes("CMAP", 4);
  uint32_t colors = file.OpenLength();
  file.PutBytes(palette, kPaletteBytes);
  file.CloseLength(colors);

  file.PutBytes("BODY", 4);
  uint32_t body = file.OpenLength();
  for (int y = 0; y < height; y++) {
    file.PutBytes(pixels + static_cast<size_t>(y) * width, static_cast<uint32_t>(width));
    if (width & 1) file.image[file.end++] = 0;
  }
  file.CloseLength(body);
  file.CloseLength(form);

  SaveWholeFile(fileName, file.image, static_cast<int32_t>(file.end));
}
