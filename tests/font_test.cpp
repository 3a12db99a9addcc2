// The editor's font as built from samples/font.txt, and make_font run as a
// whole process on texts made here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

const int kFirstCode = 32;
const int kLastCode = 139;

bool Ink(const std::string& font, int code, int row, int column) {
  return font.at((code - kFirstCode) * 64 + row * 8 + column) != 0;
}

bool Blank(const std::string& font, int code) {
  return font.substr((code - kFirstCode) * 64, 64) == std::string(64, '\0');
}

class FontFile : public testing::Test {
 protected:
  void SetUp() override {
    font = ReadFileBytes(FONT_FILE);
    ASSERT_EQ(font.size(), 6912u);
  }
  std::string font;
};

TEST_F(FontFile, HoldsOnlyZeroesAndOnes) {
  for (char byte : font) ASSERT_TRUE(byte == 0 || byte == 1) << int(byte);
}

TEST_F(FontFile, BlankGlyphsAreTheSpaceAndTheUnusedCodes) {
  const std::set<int> blank = {32, 127, 136, 137, 138, 139};
  for (int code = kFirstCode; code <= kLastCode; code++) {
    EXPECT_EQ(Blank(font, code), blank.count(code) == 1) << "code " << code;
  }
}

// At a 7-pixel pitch column 7 is overdrawn by the next glyph, and column 6
// stays blank so that neighbours never touch.
TEST_F(FontFile, PrintableGlyphsLeaveColumns6And7Blank) {
  for (int code = 32; code <= 126; code++) {
    for (int row = 0; row < 8; row++) {
      EXPECT_FALSE(Ink(font, code, row, 6) || Ink(font, code, row, 7))
          << "code " << code << " row " << row;
    }
  }
}

// Capitals and digits stand on row 6 with their tops on row 0; row 7 is
// for the descenders alone.
TEST_F(FontFile, OnlyDescendersReachRow7) {
  const std::string descenders = "gjpqy,;_";
  for (int code = 32; code <= 126; code++) {
    bool row7 = false;
    for (int column = 0; column < 8; column++) row7 = row7 || Ink(font, code, 7, column);
    EXPECT_EQ(row7, descenders.find(char(code)) != std::string::npos) << char(code);
    if (std::isupper(code) || std::isdigit(code)) {
      bool top = false, bottom = false;
      for (int column = 0; column < 8; column++) {
        top = top || Ink(font, code, 0, column);
        bottom = bottom || Ink(font, code, 6, column);
      }
      EXPECT_TRUE(top && bottom) << char(code);
    }
  }
}

TEST_F(FontFile, PrintableGlyphsAreAllDifferent) {
  std::set<std::string> glyphs;
  for (int code = 33; code <= 126; code++) glyphs.insert(font.substr((code - 32) * 64, 64));
  EXPECT_EQ(glyphs.size(), 94u);
}

// A 4x4 frame of pieces 8 pixels apart: corners, two of each edge, an empty
// middle. Its ink must be exactly the outline of one rectangle.
TEST_F(FontFile, FramePiecesJoinIntoOneRectangle) {
  const int pieces[4][4] = {
      {128, 129, 129, 130}, {135, 32, 32, 131}, {135, 32, 32, 131}, {134, 133, 133, 132}};
  bool ink[32][32];
  int top = 32, bottom = -1, left = 32, right = -1;
  for (int y = 0; y < 32; y++) {
    for (int x = 0; x < 32; x++) {
      ink[y][x] = Ink(font, pieces[y / 8][x / 8], y % 8, x % 8);
      if (!ink[y][x]) continue;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  ASSERT_LT(top, 8);
  ASSERT_LT(left, 8);
  ASSERT_GE(bottom, 24);
  ASSERT_GE(right, 24);
  for (int y = 0; y < 32; y++) {
    for (int x = 0; x < 32; x++) {
      bool inside = y >= top && y <= bottom && x >= left && x <= right;
      bool border = inside && (y == top || y == bottom || x == left || x == right);
      ASSERT_EQ(ink[y][x], border) << "x " << x << " y " << y;
    }
  }
}

// make_font run as a whole process; what it printed on standard error.
ProgramRun MakeFont(const std::string& input, const std::string& output) {
  return RunProgram(MAKE_FONT_BINARY, {input, output}, "/tmp", STDERR_FILENO);
}

// The lines of a complete font text: a comment, then each glyph with one ink
// pixel, the (code % 64)th in reading order, so that no two neighbours match.
std::vector<std::string> FontText() {
  std::vector<std::string> lines = {"; made by the test"};
  for (int code = kFirstCode; code <= kLastCode; code++) {
    lines.push_back("# " + std::to_string(code) + " glyph");
    for (int row = 0; row < 8; row++) {
      std::string pixels(8, '.');
      if (code % 64 / 8 == row) pixels[code % 8] = '#';
      lines.push_back(pixels);
    }
  }
  return lines;
}

// The 1-based line number of the header of code in FontText().
int HeaderLine(int code) { return 2 + (code - kFirstCode) * 9; }

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& line : lines) out << line << '\n';
}

TEST(MakeFont, WritesEachGlyphAtItsCodeRowByRow) {
  TempDir dir;
  std::vector<std::string> lines = FontText();
  // From the end, so that the earlier line numbers hold.
  lines.insert(lines.begin() + HeaderLine(60) - 1, "; between glyphs");
  lines.insert(lines.begin() + HeaderLine(50), "");  // an empty line inside a glyph
  lines[HeaderLine(40)] += '\r';                     // a row ending in CR
  WriteLines(dir.path + "/in.txt", lines);
  ProgramRun run = MakeFont(dir.path + "/in.txt", dir.path + "/out.fnt");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  std::string font = ReadFileBytes(dir.path + "/out.fnt");
  ASSERT_EQ(font.size(), 6912u);
  for (int code = kFirstCode; code <= kLastCode; code++) {
    for (int pixel = 0; pixel < 64; pixel++) {
      ASSERT_EQ(font[(code - kFirstCode) * 64 + pixel], pixel == code % 64 ? 1 : 0)
          << "code " << code << " pixel " << pixel;
    }
  }
}

TEST(MakeFont, RejectsMalformedTextNamingTheLineAndWritesNothing) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void(Lines&)> spoil;
    int line;  // the line the message must name
  };
  const Case cases[] = {
      {"short row", [](Lines& l) { l[HeaderLine(65) + 1] = "#......"; }, HeaderLine(65) + 2},
      {"bad character", [](Lines& l) { l[HeaderLine(66)] = "...x...."; }, HeaderLine(66) + 1},
      {"bad header", [](Lines& l) { l[HeaderLine(70) - 1] = "#70 F"; }, HeaderLine(70)},
      {"repeated code", [](Lines& l) { l[HeaderLine(71) - 1] = "# 70"; }, HeaderLine(71)},
      {"missing glyph",
       [](Lines& l) { l.erase(l.begin() + HeaderLine(80) - 1, l.begin() + HeaderLine(81) - 1); },
       HeaderLine(80)},
      {"seven rows", [](Lines& l) { l.erase(l.begin() + HeaderLine(90)); }, HeaderLine(91) - 1},
      {"nine rows", [](Lines& l) { l.insert(l.begin() + HeaderLine(51) - 1, "........"); },
       HeaderLine(51)},
      {"truncated", [](Lines& l) { l.resize(HeaderLine(120) + 3); }, HeaderLine(120) + 4},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Lines lines = FontText();
    c.spoil(lines);
    std::string input = dir.path + "/in.txt";
    WriteLines(input, lines);
    ProgramRun run = MakeFont(input, dir.path + "/out.fnt");
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.output.rfind(input + ":" + std::to_string(c.line) + ": ", 0), 0u)
        << c.what << ": " << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/out.fnt")) << c.what;
  }
}

}  // namespace
