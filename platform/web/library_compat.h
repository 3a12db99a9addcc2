// What the web build's libraries (emscripten's libc++ and musl) lack of
// C++20 and of the GNU C library that the kit uses, given in their place;
// forced into every file of that build alone.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#ifndef __cpp_lib_atomic_ref
// The loads and stores the kit makes through it.
template <class T>
class atomic_ref {
 public:
  explicit atomic_ref(T& object) : object_(&object) {}
  T load(memory_order order = memory_order_seq_cst) const noexcept {
    return __atomic_load_n(object_, static_cast<int>(order));
  }
  void store(T value, memory_order order = memory_order_seq_cst) const noexcept {
    __atomic_store_n(object_, value, static_cast<int>(order));
  }

 private:
  T* object_;
};
#endif

}  // namespace std

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
// A rename that never replaces a file: the page's program is the only one
// at work on its files, so a look before the rename is enough.
inline int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags) {
  struct stat existing;
  if ((flags & RENAME_NOREPLACE) && fstatat(toFolder, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return renameat(fromFolder, from, toFolder, to);
}

// The error's text as strerror gives it.
inline const char* strerrordesc_np(int error) { return strerror(error); }
#endif
