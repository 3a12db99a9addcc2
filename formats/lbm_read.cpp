// Reading LBM pictures: "PBM " rows of one byte a pixel, and "ILBM" rows of
// 1 to 8 bit planes (and a mask plane, skipped) converted to one byte a pixel.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "base/alloc.h"
#include "base/byte_order.h"
#include "formats/byterun1.h"
#include "base/fatal_error.h"
#include "files/file_io.h"
#include "formats/iff.h"
#include "formats/lbm_read.h"
#include "base/palette.h"

// The eight pixels of one plane byte, leftmost first: entry b holds, at byte
// i of its memory, bit 7 - i of b.
static constexpr std::array<uint64_t, 256> kPlaneByteBits = [] {
  std::array<uint64_t, 256> table{};
  for (int b = 0; b < 256; b++) {
    std::array<uint8_t, 8> pixels{};
    for (int i = 0; i < 8; i++) pixels[i] = (b >> (7 - i)) & 1;
    table[b] = std::bit_cast<uint64_t>(pixels);
  }
  return table;
}();

// Converts the plane rows of one picture row into width bytes: plane k
// gives bit k of each pixel's palette index. One routine serves every plane
// count from 1 to 8. Eight pixels are built at a time, one table look-up a
// plane; bits past the width are not stored.
static void MungeBitPlanes(const uint8_t* planeRows, int nPlanes, int rowBytes, int width,
                           uint8_t* row) {
  for (int x = 0; x < width; x += 8) {
    uint64_t eight = 0;
    for (int k = 0; k < nPlanes; k++) eight |= kPlaneByteBits[planeRows[k * rowBytes + x / 8]] << k;
    std::memcpy(row + x, &eight, std::min(8, width - x));
  }
}

static uint16_t BigShort(const uint8_t* field) {
  uint16_t value;
  std::memcpy(&value, field, 2);
  return ShortFromBig(value);
}

static uint32_t BigLong(const uint8_t* field) {
  uint32_t value;
  std::memcpy(&value, field, 4);
  return LongFromBig(value);
}

static BitMapHeader ReadHeader(const uint8_t* data) {
  BitMapHeader header;
  header.w = BigShort(data);
  header.h = BigShort(data + 2);
  header.x = static_cast<int16_t>(BigShort(data + 4));
  header.y = static_cast<int16_t>(BigShort(data + 6));
  header.nPlanes = data[8];
  header.masking = data[9];
  header.compression = data[10];
  header.pad1 = data[11];
  header.transparentColor = BigShort(data + 12);
  header.xAspect = data[14];
  header.yAspect = data[15];
  header.pageWidth = static_cast<int16_t>(BigShort(data + 16));
  header.pageHeight = static_cast<int16_t>(BigShort(data + 18));
  return header;
}

// Copies count plain bytes from the source.
static void TakeBytes(LbmSource& source, uint8_t* destination, size_t count) {
  if (Available(source) < count) LbmTruncated(source);
  std::memcpy(destination, source.image + source.position, count);
  source.position += count;
}

// Decodes one stored row of count bytes by the header's compression; other
// compressions leave the row as it is and the source where it is.
static void DecodeRow(LbmSource& source, const BitMapHeader& header, uint8_t* row, int count,
                      uint64_t storedBytes) {
  if (header.compression == 1) {
    UnpackByteRun1(source, row, count);
  } else if (header.compression == 0) {
    TakeBytes(source, row, count);
    source.position += storedBytes - count;  // the pad byte of an odd row
  }
}

// A picture of no pixels ends in the allocation's "Malloc failure for 0
// bytes", which names nothing: the line beside it says what the file lacks.
static void ReportEmptyPicture(const LbmSource& source, const BitMapHeader& header,
                               bool haveHeader) {
  if (!haveHeader) {
    ReportFileFailure(source.fileName, "no BMHD chunk before the BODY");
  } else if (header.w == 0 || header.h == 0) {
    std::string reason = "the BMHD gives a picture of " + std::to_string(header.w) + " x " +
                         std::to_string(header.h) + " pixels";
    ReportFileFailure(source.fileName, reason.c_str());
  }
}

// The fewest file bytes count decoded bytes take: all of them stored plain,
// two for every 128 compressed (ByteRun1's longest run of one control and
// one data byte), none in a compression the reader does not decode.
static uint64_t ShortestStored(const BitMapHeader& header, uint64_t count) {
  if (header.compression == 0) return count;
  if (header.compression == 1) return (count + 127) / 128 * 2;
  return 0;
}

// Whether the file holds enough bytes from the BODY on for every row at its
// shortest; a plain PBM picture's last row may lack its pad byte.
static bool RowsFit(const LbmSource& source, const BitMapHeader& header, int planeCount,
                    int rowBytes) {
  uint64_t shortest =
      planeCount > 0            ? uint64_t{header.h} * planeCount * ShortestStored(header, rowBytes)
      : header.compression == 0 ? (header.h - 1u) * AlignEven(header.w) + header.w
                                : uint64_t{header.h} * ShortestStored(header, header.w);
  return shortest <= Available(source);
}

// A picture whose rows the reader does not decode is all zero, with no
// data behind it: it may be no larger than ByteRun1 could pack into the
// BODY's bytes, so that memory stays bounded by the file.
static void RefuseUndecodedGiant(const LbmSource& source, const BitMapHeader& header,
                                 uint64_t bodyLength) {
  uint64_t pixels = uint64_t{header.w} * header.h;
  if (header.compression > 1 && (pixels + 127) / 128 * 2 > bodyLength) {
    FatalError("%s: a BODY of %llu bytes in compression %d cannot hold %u x %u pixels",
               source.fileName, static_cast<unsigned long long>(bodyLength), header.compression,
               header.w, header.h);
  }
}

// The pixel buffer is allocated only when the file can hold every row: a
// file too short for them is bound to fail, and its rows are decoded into
// one row's room until it does, so that the failure is the one a full
// buffer would meet and memory stays bounded by the file.
static std::vector<uint8_t> DecodeBody(LbmSource& source, const BitMapHeader& header, bool planes,
                                       uint64_t bodyLength) {
  uint32_t width = header.w;
  if (width * header.h == 0) AllocOrDie(0);  // refused, as a buffer of no bytes is
  int planeCount = 0;
  int rowBytes = 0;
  if (planes) {
    // 24-bit pictures and the like have no palette index to give.
    if (header.nPlanes < 1 || header.nPlanes > 8) {
      FatalError("Can't munge %i bit planes!\n", header.nPlanes);
    }
    planeCount = header.nPlanes + (header.masking == 1 ? 1 : 0);
    rowBytes = (header.w + 15) / 16 * 2;
  }
  RefuseUndecodedGiant(source, header, bodyLength);
  const bool fits = RowsFit(source, header, planeCount, rowBytes);
  std::vector<uint8_t> pixels = BytesOrDie(fits ? width * header.h : width);
  auto rowAt = [&](uint32_t y) { return pixels.data() + (fits ? y * width : 0); };
  if (!planes) {
    for (uint32_t y = 0; y < header.h; y++) {
      DecodeRow(source, header, rowAt(y), header.w, AlignEven(header.w));
    }
  } else if (header.compression <= 1) {
    // An unknown compression decodes no plane row: the rows stay zero, as
    // the pixel buffer already is. The plane rows of one picture row are as
    // wide as the picture needs; the mask plane is decoded after the colour
    // planes and not looked at.
    std::vector<uint8_t> planeRows(static_cast<size_t>(planeCount) * rowBytes);
    for (uint32_t y = 0; y < header.h; y++) {
      for (int k = 0; k < planeCount; k++) {
        DecodeRow(source, header, planeRows.data() + k * rowBytes, rowBytes, rowBytes);
      }
      MungeBitPlanes(planeRows.data(), header.nPlanes, rowBytes, header.w, rowAt(y));
    }
  }
  if (!fits) LbmTruncated(source);  // never a buffer short of its rows
  return pixels;
}

bool IsLbm(std::span<const uint8_t> image) {
  return image.size() >= 4 && std::memcmp(image.data(), "FORM", 4) == 0;
}

LbmPicture DecodeLbm(const char* fileName, std::span<const uint8_t> file) {
  const uint8_t* image = file.data();
  const size_t length = file.size();
  LbmSource source{image, length, 0, fileName};
  if (length < 4 || std::memcmp(image, "FORM", 4) != 0)
    FatalError("No FORM ID at start of file!\n");
  if (length < 12) LbmTruncated(source);
  uint64_t formLength = BigLong(image + 4);
  if (8 + formLength > length) LbmTruncated(source);
  uint64_t formEnd = 8 + AlignEven(formLength);
  const uint8_t* type = image + 8;
  bool planes = std::memcmp(type, "ILBM", 4) == 0;
  if (!planes && std::memcmp(type, "PBM ", 4) != 0) {
    FatalError("Unrecognized form type: %c%c%c%c\n", type[0], type[1], type[2], type[3]);
  }

  BitMapHeader header{};
  bool haveHeader = false;
  bool haveBody = false;
  bool haveColors = false;
  LbmPicture picture;
  picture.planar = planes;
  uint64_t position = 12;
  while (position < formEnd) {
    if (position + 8 > length) LbmTruncated(source);
    const uint8_t* id = image + position;
    uint64_t dataLength = BigLong(id + 4);
    uint64_t data = position + 8;
    if (data + dataLength > length) LbmTruncated(source);
    if (std::memcmp(id, "BMHD", 4) == 0) {
      // The header is 20 bytes whatever the chunk's length says.
      if (data + 20 > length) LbmTruncated(source);
      header = ReadHeader(image + data);
      haveHeader = true;
    } else if (std::memcmp(id, "CMAP", 4) == 0) {
      const size_t given = std::min<uint64_t>(dataLength, kPaletteBytes);
      picture.palette = Palette();
      std::memcpy(picture.palette.colors.data(), image + data, given);
      picture.palette.count = static_cast<int>((given + 2) / 3);
      haveColors = true;
    } else if (std::memcmp(id, "BODY", 4) == 0) {
      source.position = data;  // rows run on as far as they need, up to the file's end
      ReportEmptyPicture(source, header, haveHeader);
      picture.pixels = DecodeBody(source, header, planes, dataLength);
      picture.width = header.w;
      picture.height = header.h;
      picture.header = header;
      haveBody = true;
    }
    position = data + AlignEven(dataLength);
  }
  if (!haveColors) FatalError("No CMAP chunk in %s!\n", fileName);
  if (!haveBody) FatalError("No BODY chunk in %s!\n", fileName);
  return picture;
}

LbmPicture ReadLbm(const char* fileName) { return DecodeLbm(fileName, LoadWholeFile(fileName)); }
