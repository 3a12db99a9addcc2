// Makes the editor's font file from its text form: glyphs drawn as rows of
// '#' and '.' (see the comment at the top of samples/font.txt) become the
// 6912-byte table tintor loads, 64 bytes a glyph for codes 32..139.
//   make_font font.txt font.fnt
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

static const int kFirstCode = 32;
static const int kLastCode = 139;
static const int kRows = 8;
static const int kColumns = 8;
static const int kGlyphBytes = kRows * kColumns;

// "name:line: " for the messages about the text.
static std::string Where(const char* name, int lineNumber) {
  return std::string(name) + ":" + std::to_string(lineNumber) + ": ";
}

static bool IsRowText(const std::string& line) {
  return line.find_first_not_of("#.") == std::string::npos;
}

// The code of a header line "# <code>" or "# <code> <description>"; -1 if
// the line is no header.
static int HeaderCode(const std::string& line) {
  if (line.size() < 3 || line[0] != '#' || line[1] != ' ') return -1;
  const char* first = line.data() + 2;
  const char* last = line.data() + line.size();
  int code = 0;
  auto [end, error] = std::from_chars(first, last, code);
  if (error != std::errc() || *first == '-') return -1;
  if (end != last && *end != ' ') return -1;
  return code;
}

// Why a row of a glyph is not one; empty if it is.
static std::string RowFault(const std::string& line) {
  if (static_cast<int>(line.size()) != kColumns) {
    return "a glyph row has " + std::to_string(line.size()) + " characters, needs " +
           std::to_string(kColumns);
  }
  for (int column = 0; column < kColumns; column++) {
    unsigned char c = static_cast<unsigned char>(line[column]);
    if (c == '#' || c == '.') continue;
    std::string shown = c > ' ' && c < 127 ? std::string("'") + static_cast<char>(c) + "'"
                                           : "character code " + std::to_string(c);
    return "column " + std::to_string(column + 1) + " of the row is " + shown +
           "; rows hold only '#' (ink) and '.' (background)";
  }
  return "";
}

// Reads the whole text into table; returns the first fault as a one-line
// message, or an empty string when the text is a complete font.
static std::string ReadFont(std::istream& in, const char* name, std::vector<unsigned char>& table) {
  table.assign((kLastCode - kFirstCode + 1) * kGlyphBytes, 0);
  int nextCode = kFirstCode;
  int code = 0;
  int row = kRows;  // rows read of the current glyph; kRows between glyphs
  int lineNumber = 0;
  std::string line;
  while (std::getline(in, line)) {
    lineNumber++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    int header = HeaderCode(line);
    if (row < kRows) {
      if (header >= 0) {
        return Where(name, lineNumber) + "glyph " + std::to_string(code) + " has only " +
               std::to_string(row) + " rows, needs " + std::to_string(kRows);
      }
      std::string fault = RowFault(line);
      if (!fault.empty()) return Where(name, lineNumber) + fault;
      unsigned char* glyph = &table[(code - kFirstCode) * kGlyphBytes];
      for (int column = 0; column < kColumns; column++) {
        glyph[row * kColumns + column] = line[column] == '#' ? 1 : 0;
      }
      row++;
      continue;
    }
    if (header < 0) {
      if (IsRowText(line) && nextCode > kFirstCode) {
        return Where(name, lineNumber) + "glyph " + std::to_string(code) + " has more than " +
               std::to_string(kRows) + " rows";
      }
      return Where(name, lineNumber) + "expected a glyph header such as \"# 65 A\"";
    }
    if (nextCode > kLastCode) {
      return Where(name, lineNumber) + "glyph " + std::to_string(header) +
             " comes after the last one, " + std::to_string(kLastCode);
    }
    if (header > nextCode) {
      return Where(name, lineNumber) + "glyph " + std::to_string(nextCode) + " is missing: found " +
             std::to_string(header) + " in its place";
    }
    if (header < nextCode) {
      return Where(name, lineNumber) + "glyph " + std::to_string(header) +
             " is out of order or repeated: expected " + std::to_string(nextCode);
    }
    code = header;
    nextCode++;
    row = 0;
  }
  if (in.bad()) return std::string(name) + ": cannot read";
  if (row < kRows) {
    return Where(name, lineNumber + 1) + "the file ends inside glyph " + std::to_string(code) +
           " after " + std::to_string(row) + " of " + std::to_string(kRows) + " rows";
  }
  if (nextCode <= kLastCode) {
    return Where(name, lineNumber + 1) + "the file ends before glyph " + std::to_string(nextCode) +
           "; it needs all of " + std::to_string(kFirstCode) + ".." + std::to_string(kLastCode);
  }
  return "";
}

// Writes the table to name. A file it made is removed again if the write
// fails; whatever was there before (a device, say) is never removed.
static std::string WriteFont(const char* name, const std::vector<unsigned char>& table) {
  std::error_code ignored;
  bool existed = std::filesystem::exists(name, ignored);
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return std::string(name) + ": cannot write: " + std::strerror(errno);
  bool written = std::fwrite(table.data(), 1, table.size(), out) == table.size();
  written = std::fclose(out) == 0 && written;
  if (!written) {
    std::string message = std::string(name) + ": cannot write: " + std::strerror(errno);
    if (!existed) std::remove(name);
    return message;
  }
  return "";
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font font.txt font.fnt\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::vector<unsigned char> table;
  std::string fault = ReadFont(in, argv[1], table);
  if (fault.empty()) fault = WriteFont(argv[2], table);
  if (!fault.empty()) {
    std::fprintf(stderr, "%s\n", fault.c_str());
    return 1;
  }
  return 0;
}
