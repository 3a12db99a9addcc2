// One way for every reader to open its inputs: without waiting, then
// checked by what the open handle is.
#include "files/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static bool Accepts(InputKinds accepted, mode_t mode) {
  return S_ISREG(mode) || (accepted == InputKinds::kRegularFilesAndDevices && S_ISCHR(mode));
}

InputFile OpenInputFile(const char* fileName, InputKinds accepted) {
  InputFile file{};
  file.handle = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.handle < 0) {
    // A socket, or a FIFO the user may not read, is still one of another
    // kind; nothing waits on a failed open, so the look cannot hold it.
    file.error = errno;
    struct stat status;
    file.otherKind = stat(fileName, &status) == 0 && !Accepts(accepted, status.st_mode);
    return file;
  }
  if (fstat(file.handle, &file.status) != 0) {
    file.error = errno;
  } else if (!Accepts(accepted, file.status.st_mode)) {
    file.otherKind = true;
  } else {
    int flags = fcntl(file.handle, F_GETFL);
    if (flags >= 0 && fcntl(file.handle, F_SETFL, flags & ~O_NONBLOCK) == 0) return file;
    file.error = errno;
  }
  close(file.handle);
  file.handle = -1;
  return file;
}

const char* RefusalReason(const InputFile& file) {
  return file.otherKind ? "Not a regular file" : std::strerror(file.error);
}
