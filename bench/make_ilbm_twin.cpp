// Writes a picture again as an "ILBM" file of 8 bit planes, its rows plain
// or (with -c) in ByteRun1, for timing the reader's bit planes against the
// same picture in bytes.
//   make_ilbm_twin [-c] picture.lbm twin.lbm
#include <cstdio>
#include <cstring>

#include "formats/lbm_read.h"
#include "files/save_file.h"
#include "lib/vga.h"
#include "tests/lbm_fixtures.h"

int main(int argc, char** argv) {
  bool packed = argc == 4 && std::strcmp(argv[1], "-c") == 0;
  if (argc != 3 + (packed ? 1 : 0)) {
    std::fprintf(stderr, "usage: make_ilbm_twin [-c] picture.lbm twin.lbm\n");
    return 2;
  }
  const LbmPicture picture = ReadLbm(argv[argc - 2]);
  const Bytes palette(picture.palette.colors.begin(), picture.palette.colors.end());
  Bytes twin =
      IlbmPicture(picture.pixels, picture.width, picture.height, palette, 8, false, packed);
  SaveWholeFile(argv[argc - 1], twin.data(), static_cast<int32_t>(twin.size()));
  return 0;
}
