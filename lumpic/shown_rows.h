// The rows a file of tables shows as a picture, 256 bytes each, and the
// bytes the picture keeps beside them so that the file comes back whole.
// Plain tables show every whole table and keep the bytes after the last;
// an engine's file (a Build palette file, a PCX picture 256 wide) shows its
// rows and keeps, besides the bytes after them, how they are held and the
// bytes before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumpic {

// The first byte of a kLayoutChunk (formats/png_read.h): the kind of file
// and so how its rows lie between the bytes kept before them (the rest of
// the chunk) and after them (the kTrailingChunk).
enum LayoutKind : uint8_t {
  kPaletteFileLayout = 1,  // the rows as they are, after the palette (and the count)
  kPcxLayout = 2,          // run-length rows after the 128-byte header
};

struct ShownFile {
  std::vector<uint8_t> rows;      // whole rows of 256 bytes
  std::vector<uint8_t> layout;    // the kLayoutChunk's data; none for plain tables
  std::vector<uint8_t> trailing;  // the kTrailingChunk's data
  // An engine's file: what it is, shows and keeps, and what it keeps that
  // stays when a picture comes back onto it, each for a line.
  std::string what;
  std::string kept;
};

// The rows and kept bytes of a file of tables: a palette file's shown rows
// (formats/engine_files.h), a PCX's pixel rows, or plain tables. A PCX that
// cannot be shown as tables (another width, or more rows than a picture
// holds) or is damaged, and plain tables no picture holds, end the program
// through FatalError naming the file.
ShownFile ShowFile(const char* fileName, std::span<const uint8_t> file);

// The same of an existing output, whose rows settle a picture's repeated
// colours and whose kept bytes a picture without any may come back onto:
// a palette file, or a PCX that can be shown as tables, split as ShowFile
// splits it (a damaged PCX ends the program), anything else as plain
// tables, refused for nothing.
ShownFile ExistingShown(const char* fileName, std::span<const uint8_t> file);

// The engine's file height rows of 256 bytes make with the bytes kept
// beside them (a layout of at least its kind's byte). The kept
// pieces are checked first: a layout of no kind known or cut short, a PCX
// header that is not of a picture of tables or of another height, a
// palette file whose shown rows are not height, or pieces that do not make
// a whole file end the program through FatalError naming the picture.
std::vector<uint8_t> RebuiltFile(const char* pictureName, std::span<const uint8_t> rows, int height,
                                 std::span<const uint8_t> layout,
                                 std::span<const uint8_t> trailing);

}  // namespace lumpic
