/*
 * Both entry points end the program through FatalError, naming the file; neither returns a
 * picture.
 */
#include "lib/picture_read.h"

#include "lib/fatal_error.h"

PictureOrPalette ReadPictureOrPalette(const char* fileName) {
  FatalError("%s: not built yet", fileName);
}

PictureOrPalette DecodePictureOrPalette(const char* fileName, const uint8_t*, size_t) {
  FatalError("%s: not built yet", fileName);
}
