// Finds and loads the window module: beside the executable (a build tree),
// else where the install put it, relative to the executable's folder.
#include "platform/window_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

bool WindowWanted() {
  return (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) && !Named("COLORMAP_KIT_HEADLESS");
}

// The executable's folder, with its final slash; empty when unknown.
static std::string ExecutableFolder() {
  std::vector<char> path(4096);
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return "";
  std::string folder(path.data(), static_cast<size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

// dlerror's text without the file name it starts with.
static std::string LoadError(const std::string& file) {
  const char* text = dlerror();
  std::string reason = text ? text : "unknown error";
  if (reason.compare(0, file.size() + 2, file + ": ") == 0) reason.erase(0, file.size() + 2);
  return reason;
}

std::string WindowModuleFile() {
  std::string folder = ExecutableFolder();
  std::string beside = folder + KIT_MODULE_FILE;
  struct stat status;
  if (stat(beside.c_str(), &status) == 0) return beside;
  return folder + KIT_MODULE_FROM_BIN "/" KIT_MODULE_FILE;
}

WindowEntry LoadWindowEntry() {
  std::string file = WindowModuleFile();
  struct stat status;
  std::string reason;
  if (ExecutableFolder().empty()) {
    reason = "the executable's folder is unknown";
  } else if (stat(file.c_str(), &status) != 0) {
    reason = std::strerror(errno);
  } else if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (void* entry = dlsym(module, kWindowEntryName)) {
      return reinterpret_cast<WindowEntry>(entry);
    }
    reason = LoadError(file);
  } else {
    reason = LoadError(file);
  }
  std::fprintf(stderr, "%s: no window: cannot load %s: %s\n", program_invocation_short_name,
               file.c_str(), reason.c_str());
  return nullptr;
}
