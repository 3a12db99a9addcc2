// Loading a file of whole 256-byte tables, refused in one line otherwise.
#include "lib/whole_tables.h"

#include "base/fatal_error.h"
#include "files/file_io.h"

std::vector<uint8_t> LoadWholeTables(const char* fileName) {
  std::vector<uint8_t> tables = LoadInputFile(fileName, EmptyInput::kNamed);
  if (tables.size() % kTableBytes != 0) {
    FatalError("%s is %zu bytes long: not a whole number of 256-byte tables",
               InputName(fileName), tables.size());
  }
  return tables;
}
