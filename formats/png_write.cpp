// Indexed 8-bit PNG pictures encoded through libpng into memory. libpng
// reports its errors by a call that must not return: it jumps back here.
#include "formats/png_write.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>

#include "formats/png_read.h"

namespace {

// Shared by the write and error callbacks, each of which gets it back as its libpng user pointer.
// It only borrows the caller's vector and string, and must outlive the writer.
struct Encoding {
  std::vector<uint8_t>* png;
  std::string* reason;
};

void AppendBytes(png_structp writer, png_bytep data, png_size_t length) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(writer));
  encoding->png->insert(encoding->png->end(), data, data + length);
}

// Nothing is buffered, so there is nothing to flush. With a null in its place libpng would use its
// default, which treats the io pointer as a FILE.
void Flush(png_structp) {}

// The message is copied into the caller's string before the jump abandons the stack frames between
// here and setjmp.
[[noreturn]] void Refuse(png_structp writer, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(writer));
  *encoding->reason = message;
  png_longjmp(writer, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t* palette,
                      std::vector<uint8_t>* png, std::string* reason,
                      const std::vector<uint8_t>& trailing, std::span<const uint8_t> alphas,
                      const std::vector<uint8_t>& layout) {
  Encoding encoding = {png, reason};
  png_structp writer =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, Refuse, IgnoreWarning);
  if (!writer) {
    *reason = "libpng could not start";
    return false;
  }
  png_infop info = png_create_info_struct(writer);
  if (!info) {
    *reason = "libpng could not start";
    png_destroy_write_struct(&writer, nullptr);
    return false;
  }
  png->clear();
  // Nothing below owns memory that a jump back would leak: libpng's own
  // structures are freed by png_destroy_write_struct.
  if (setjmp(png_jmpbuf(writer))) {
    // Both pointers were set before setjmp and have not changed since, so they still hold their
    // values after a jump.
    png_destroy_write_struct(&writer, &info);
    // Drops whatever AppendBytes had already added, so a failure leaves an empty vector instead of
    // part of a PNG.
    png->clear();
    return false;
  }
  png_set_write_fn(writer, &encoding, AppendBytes, Flush);
  png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // All 768 palette bytes are read: entry 2, for one, comes from bytes 6 to 8.
  png_color colors[256];
  for (int i = 0; i < 256; i++)
    colors[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  png_set_PLTE(writer, info, colors, 256);
  if (!alphas.empty()) {
    png_set_tRNS(writer, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  png_unknown_chunk chunks[2] = {};
  int chunkCount = 0;
  for (auto [type, bytes] : {std::pair{kTrailingChunk, &trailing}, {kLayoutChunk, &layout}}) {
    if (bytes->empty()) continue;
    png_unknown_chunk& chunk = chunks[chunkCount++];
    std::memcpy(chunk.name, type, sizeof chunk.name);
    chunk.data = const_cast<png_bytep>(bytes->data());
    chunk.size = bytes->size();
    // Makes png_write_info put the chunk after PLTE and before the image data.
    chunk.location = PNG_HAVE_PLTE;
  }
  if (chunkCount > 0) png_set_unknown_chunks(writer, info, chunks, chunkCount);
  png_write_info(writer, info);
  // Rows are packed without padding: at width 640, row 2 starts at byte 1280. The product is taken
  // in size_t because it can exceed an int.
  for (int y = 0; y < height; y++)
    png_write_row(writer, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}
