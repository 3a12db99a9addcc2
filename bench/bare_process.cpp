// The cost of starting a C++ process at all, the yardstick of the tools'
// whole runs: prints one line and ends.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string line = std::string(argc > 0 ? argv[0] : "bare") + " started";
  std::puts(line.c_str());
}
