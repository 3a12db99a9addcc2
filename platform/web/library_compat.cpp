// The C library call the web build's musl declares but lacks.
#include <sys/random.h>
#include <unistd.h>

// Random bytes from the browser's source, as the kernel gives them.
extern "C" ssize_t getrandom(void* bytes, size_t count, unsigned) {
  size_t done = 0;
  while (done < count) {
    size_t piece = count - done < 256 ? count - done : 256;  // getentropy's most
    if (getentropy(static_cast<char*>(bytes) + done, piece) != 0) return -1;
    done += piece;
  }
  return static_cast<ssize_t>(count);
}
