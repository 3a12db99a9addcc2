// Indexed PNG pictures, written through libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Encodes width x height indices, rows from the top, as an indexed 8-bit
// PNG with the 768-byte palette as its PLTE, the trailing bytes and the
// layout bytes, each when there are any, as a kTrailingChunk and a
// kLayoutChunk (formats/png_read.h) before the image data, and the alphas
// of the first entries, when there are any, as its tRNS. False, with
// *reason, when libpng refuses.
bool EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t* palette,
                      std::vector<uint8_t>* png, std::string* reason,
                      const std::vector<uint8_t>& trailing = {},
                      std::span<const uint8_t> alphas = {},
                      const std::vector<uint8_t>& layout = {});
