// The files of the editor: the palette, the colormap and the font it reads,
// and the colormap's save, with the backup of the file as it was on disk.
#include "tintor/colormap_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tintor/drawing.h"
#include "tintor/editor_state.h"
#include "tintor/emergency_save.h"
#include "tintor/screen_layout.h"
#include "base/alloc.h"
#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/open_file.h"
#include "formats/engine_files.h"
#include "formats/picture_read.h"
#include "files/backups.h"
#include "files/save_file.h"
#include "formats/text_palette.h"
#include "lib/vga.h"

namespace tintor {

// A regular file, or a character device that reads as one (/dev/null,
// /dev/zero). Anything else is refused at once: a FIFO would wait for a
// writer for ever.
static InputFile OpenInput(const char* name) {
  InputFile file = OpenInputFile(name, InputKinds::kRegularFilesAndDevices);
  if (file.handle < 0) {
    FatalError("Error opening %s: %s", name, RefusalReason(file));
  }
  return file;
}

// A regular file of no bytes; a device such as /dev/zero has no length to
// tell, and is read as it reads.
static bool IsEmptyFile(const InputFile& file) {
  return S_ISREG(file.status.st_mode) && file.status.st_size == 0;
}

// The first length bytes of a file. Read through a block of AllocOrDie, so
// that a length of 0 is refused as the library refuses such a block.
static std::vector<uint8_t> ReadWhole(int handle, int32_t length) {
  OwnedBytes buffer(static_cast<uint8_t*>(AllocOrDie(static_cast<uint32_t>(length))));
  ReadExact(handle, buffer.get(), length);
  return std::vector<uint8_t>(buffer.get(), buffer.get() + length);
}

// A lookup file's palette named as "<file>:<palette>" is read as the other
// tools read it. A picture or a palette of a kind gives its palette and its
// colour count, and so does text, or is refused as the other tools refuse
// it; any other file (a raw palette, a device) its first 768 bytes.
void LoadPalette() {
  const char* name = editor.paletteFileName.c_str();
  if (std::optional<Palette> lookup = ReadLookupRequest(name)) {
    editor.palette = *lookup;
    return;
  }
  const InputFile file = OpenInput(name);
  const int handle = file.handle;
  const off_t length = file.status.st_size;
  if (length > 0 && length <= INT32_MAX) {
    std::vector<uint8_t> image = ReadWhole(handle, static_cast<int32_t>(length));
    if (IsPictureOrPaletteOfAKind(image) || IsText(image)) {
      close(handle);
      PictureOrPalette input = DecodePictureOrPalette(name, image);
      editor.palette = input.palette;
      ReportShortPalette(name, input.palette.count);
      return;
    }
    if (image.size() >= kPaletteBytes) {
      close(handle);
      std::memcpy(editor.palette.colors.data(), image.data(), kPaletteBytes);
      return;
    }
    // Too short: read again as the raw palette it must be, for its message.
    if (lseek(handle, 0, SEEK_SET) != 0) FatalError("File read failure");
  }
  if (IsEmptyFile(file)) {
    ReportEmptyFile(name);
    FatalError("File read failure");
  }
  ReadExact(handle, editor.palette.colors.data(), kPaletteBytes);
  close(handle);
}

[[noreturn]] static void RefuseLevelCount(const char* name, long long count) {
  FatalError("Colormap %s holds %lld levels: the screen shows at most %d", name, count,
             kMaxShownLevels);
}

// The longest palette file: every shade, and an extension of every table
// with its last byte.
constexpr off_t kMostPaletteFileBytes = kShadesAt + kMostShades * 256 + kTranslucencyBytes +
                                        kMoreBlendTabName + 1 + 255 * (1 + kTranslucencyBytes) + 1;

// A file of more bytes than the levels the screen shows may be a palette
// file: its shade rows are the editor's levels, its palette and count the
// head, and its table and extension stay after the levels as a colormap's
// remainder does. False when it is no palette file.
static bool ReadPaletteFile(const char* name, int handle, off_t length) {
  if (length > kMostPaletteFileBytes) return false;
  std::vector<uint8_t> image = ReadWhole(handle, static_cast<int32_t>(length));
  const std::optional<PaletteDatLayout> layout = ReadPaletteDatLayout(image);
  if (!layout) return false;
  const RowsInFile shades = ShadeRows(*layout);
  if (shades.count > kMaxShownLevels) RefuseLevelCount(name, shades.count);
  editor.fileHead.assign(image.begin(), image.begin() + shades.start);
  editor.colormap.assign(image.begin() + shades.start, image.end());
  editor.levelCount = shades.count;
  return true;
}

void LoadColormap() {
  const char* name = editor.colormapFileName.c_str();
  const InputFile file = OpenInput(name);
  const int handle = file.handle;
  const off_t length = file.status.st_size;
  if (IsEmptyFile(file)) FatalError("%s is empty", name);
  if (length < 256) {
    FatalError("Colormap %s holds no whole level: %lld bytes, a level is 256", name,
               static_cast<long long>(length));
  }
  if (length / 256 <= kMaxShownLevels) {
    editor.colormap = ReadWhole(handle, static_cast<int32_t>(length));
    editor.levelCount = static_cast<int32_t>(length / 256);
  } else if (!ReadPaletteFile(name, handle, length)) {
    RefuseLevelCount(name, static_cast<long long>(length / 256));
  }
  close(handle);
  editor.colormapBytes = static_cast<int32_t>(editor.colormap.size());
  editor.undoColormap.assign(static_cast<size_t>(editor.levelCount) * 256, 0);
}

// Only as much of the font as holds the glyphs the editor draws; a shorter
// file draws blank past its end.
void LoadFont() {
  const char* name = editor.fontFileName.c_str();
  const InputFile file = OpenInput(name);
  const int handle = file.handle;
  const off_t length = file.status.st_size;
  if (IsEmptyFile(file)) FatalError("%s is empty", name);
  editor.fontLength = static_cast<int32_t>(std::min<off_t>(length, kFontBytes));
  editor.font = ReadWhole(handle, editor.fontLength);
  close(handle);
}

// Before the first save of the run that succeeds, the colormap file as it is
// on disk becomes "<colormap file>.bak", the backups of earlier runs moving
// back a generation.
static bool KeepBackupOnce(const char* name, std::string* reason) {
  return editor.backupKept || KeepBackup(name, true, reason);
}

bool SaveColormap() {
  const char* name = editor.colormapFileName.c_str();
  std::vector<uint8_t> image(ColormapFileBytes());
  CopySettledColormap(image.data());
  std::string reason;
  if (KeepBackupOnce(name, &reason) &&
      ReplaceWholeFile(name, image.data(), static_cast<int32_t>(image.size()), true, &reason)) {
    editor.backupKept = true;  // what is on disk now is the run's own
    MarkColormapSaved();
    return true;
  }
  std::fprintf(stderr, "%s: cannot save %s: %s\n", program_invocation_short_name, name,
               reason.c_str());
  return false;
}

}  // namespace tintor
