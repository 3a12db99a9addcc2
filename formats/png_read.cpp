// Reading PNG pictures through libpng, from a file image in memory. libpng
// reports an error by a long jump; the jump lands in a routine that holds no
// C++ objects, and the program ends through FatalError only after libpng's
// structures are given back.
#include "formats/png_read.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/fatal_error.h"

static constexpr uint32_t kMaxSide = 16384;
// Deflate encodes at most 1032 bytes in one: image data larger than that many
// times the file cannot be there, so its buffer is never allocated.
static constexpr uint64_t kMaxInflation = 1032;
// The most libpng may allocate for one chunk besides the image data, or
// the file's length when that is more: the kit's own chunks keep megabytes
// of an engine's file, and no chunk is longer than the file.
static constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool IsPng(std::span<const uint8_t> image) {
  return image.size() >= sizeof kSignature &&
         std::memcmp(image.data(), kSignature, sizeof kSignature) == 0;
}

bool PeekPngHeader(std::span<const uint8_t> image, PngHeader* header) {
  if (image.size() < 33 || !IsPng(image) || png_get_uint_32(image.data() + 8) != 13 ||
      std::memcmp(image.data() + 12, "IHDR", 4) != 0) {
    return false;
  }
  header->width = png_get_uint_32(image.data() + 16);
  header->height = png_get_uint_32(image.data() + 20);
  header->colorType = image[25];
  return true;
}

// The file image as libpng reads it, and the reason of a refusal.
struct PngSource {
  const uint8_t* image;
  size_t length;
  size_t offset;
  char reason[200];
};

static void ReadFromImage(png_structp png, png_bytep data, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->length - source->offset) png_error(png, "the file ends too early");
  std::memcpy(data, source->image + source->offset, count);
  source->offset += count;
}

static void KeepError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->reason, sizeof source->reason, "damaged PNG: %s", message);
  png_longjmp(png, 1);
}

// Warnings are about chunks that are not used, except those about the kit's
// own chunks (a CRC error), whose bytes are used: they refuse the file.
static void KeepOwnChunkWarning(png_structp png, png_const_charp message) {
  if (std::strncmp(message, kTrailingChunk, 4) == 0 ||
      std::strncmp(message, kLayoutChunk, 4) == 0) {
    KeepError(png, message);
  }
}

// The data of the kit's chunk of a type into bytes; two of it are an error.
static void KeepOwnChunk(png_structp png, const png_unknown_chunk& chunk, const char* type,
                         std::vector<uint8_t>* bytes, bool* seen) {
  if (std::memcmp(chunk.name, type, 4) != 0) return;
  if (*seen) {
    char message[32];
    std::snprintf(message, sizeof message, "more than one %s chunk", type);
    png_error(png, message);
  }
  *seen = true;
  bytes->assign(chunk.data, chunk.data + chunk.size);
}

// Decodes into the picture and its row pointers; false, with the reason
// kept in the source, when libpng or a limit refuses the file.
static bool DecodeInto(png_structp png, png_infop info, PngSource* source, PngPicture* picture,
                       std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadFromImage);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, std::max<png_alloc_size_t>(kMaxChunkBytes, source->length));
  // Every ancillary chunk but tRNS and the kit's own is skipped unread; tRNS
  // gives an indexed picture's alphas.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // libpng takes the types as a list of five bytes each, four and a zero.
  png_byte ownChunks[2 * sizeof kTrailingChunk];
  std::memcpy(ownChunks, kTrailingChunk, sizeof kTrailingChunk);
  std::memcpy(ownChunks + sizeof kTrailingChunk, kLayoutChunk, sizeof kLayoutChunk);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, ownChunks, 2);
  // Extra image data is an error; an index past a short PLTE is not.
  png_set_benign_errors(png, 0);
  png_set_check_for_invalid_index(png, 0);
  png_read_info(png, info);

  uint32_t width = png_get_image_width(png, info);
  uint32_t height = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  int channels = png_get_channels(png, info);
  uint64_t bits = uint64_t{width} * height * channels * bitDepth;
  if (bits / 8 > kMaxInflation * source->length) {
    std::snprintf(source->reason, sizeof source->reason,
                  "damaged PNG: too little image data for %u x %u pixels", width, height);
    return false;
  }

  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->indexed = colorType == PNG_COLOR_TYPE_PALETTE;
  if (picture->indexed) {
    png_set_packing(png);
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    picture->palette.count = count;
    uint8_t* colors = picture->palette.colors.data();
    for (int i = 0; i < count; i++) {
      colors[3 * i] = entries[i].red;
      colors[3 * i + 1] = entries[i].green;
      colors[3 * i + 2] = entries[i].blue;
    }
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) && alphas) {
      picture->alphas.assign(alphas, alphas + alphaCount);
    }
  } else {
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  size_t rowBytes = size_t{width} * (picture->indexed ? 1 : 3);
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size");
  picture->pixels.resize(rowBytes * height);
  rows->resize(height);
  for (uint32_t y = 0; y < height; y++) (*rows)[y] = picture->pixels.data() + y * rowBytes;
  png_read_image(png, rows->data());
  png_read_end(png, info);
  png_unknown_chunkp chunks = nullptr;
  const int chunkCount = png_get_unknown_chunks(png, info, &chunks);
  bool trailingSeen = false, layoutSeen = false;
  for (int i = 0; i < chunkCount; i++) {
    KeepOwnChunk(png, chunks[i], kTrailingChunk, &picture->trailing, &trailingSeen);
    KeepOwnChunk(png, chunks[i], kLayoutChunk, &picture->layout, &layoutSeen);
  }
  return true;
}

PngPicture DecodePng(const char* fileName, std::span<const uint8_t> image) {
  PngSource source{image.data(), image.size(), 0, "damaged PNG: not a PNG file"};
  PngHeader header;
  if (PeekPngHeader(image, &header) && (header.width > kMaxSide || header.height > kMaxSide)) {
    FatalError("%s: picture of %u x %u pixels is too large (at most %u x %u)", fileName,
               header.width, header.height, kMaxSide, kMaxSide);
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, KeepError, KeepOwnChunkWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    FatalError("%s: out of memory for PNG reading", fileName);
  }
  PngPicture picture;
  std::vector<png_bytep> rows;
  bool decoded = DecodeInto(png, info, &source, &picture, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) FatalError("%s: %s", fileName, source.reason);
  return picture;
}
