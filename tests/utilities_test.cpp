// Arguments, DOS file names and numbers, each routine over a table of cases.
#include "files/file_names.h"
#include "base/numbers.h"
#include "lib/find_argument.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

// ------------------------------------------------------------ FindArgument

struct ArgumentCase {
  std::vector<std::string> arguments;  // argument 0 is the program
  const char* name;
  // The index expected back, where 0 means not found. Position 0 holds the program, so it can't be
  // mistaken for a match.
  int index;
};

// The name is compared with the whole argument, or with the argument less one leading non-letter.
// "--white" therefore answers to "-white" but not to "white", and "-whiter" and "-whit" fail
// because the lengths must agree too. Of two matches the lower index wins.
TEST(FindArgumentTest, FindsFirstEqualArgumentIgnoringCaseAndLeadingMark) {
  const ArgumentCase cases[] = {
      {{"lumbrel", "-white"}, "white", 1},
      {{"lumbrel", "/WHITE"}, "white", 1},
      {{"lumbrel", "WhItE"}, "white", 1},
      {{"lumbrel", "-WHITE"}, "White", 1},
      {{"lumbrel", "pic.lbm", "-range", "-white"}, "white", 3},
      {{"lumbrel", "-white", "/white"}, "white", 1},
      {{"lumbrel", "1white"}, "white", 1},   // any first non-letter is left out
      {{"lumbrel", "--white"}, "white", 0},  // only one is
      {{"lumbrel", "--white"}, "-white", 1},
      {{"lumbrel", "-whiter"}, "white", 0},
      {{"lumbrel", "-whit"}, "white", 0},
      {{"white"}, "white", 0},  // the program itself is not searched
      {{"lumbrel"}, "white", 0},
      {{"lumbrel", "-"}, "", 0},  // a mark alone is never found
      {{"lumbrel", "-"}, "-", 0},
      {{"lumbrel", "/", "-"}, "", 0},
  };
  for (const ArgumentCase& c : cases) {
    // The table is const, while argv needs pointers to writable characters. The copies own that
    // text and must outlive the call.
    std::vector<std::string> copies = c.arguments;
    std::vector<char*> argv;
    // The loop variable has to be a reference: a copy would die after each turn and leave its
    // pointer in argv dangling.
    for (std::string& argument : copies) argv.push_back(argument.data());
    // The closing null mirrors the argv that main receives. It is not counted, since the count
    // passed below comes from copies.
    argv.push_back(nullptr);
    SCOPED_TRACE(testing::Message()
                 << "looking for \"" << c.name << "\" in " << testing::PrintToString(c.arguments));
    EXPECT_EQ(FindArgument(static_cast<int>(copies.size()), argv.data(), c.name), c.index);
  }
}

// ------------------------------------------------------------- Path edits

struct EditCase {
  const char* path;
  const char* text;  // extension or directory
  const char* result;
};

// Runs one in-place edit over a table. AddExtension and AddDirectory share a signature, so either
// fits the function pointer, and taking the array by reference lets N be deduced from the table.
template <size_t N>
void ExpectEdits(void (*edit)(std::string&, const char*), const EditCase (&cases)[N]) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Each row edits its own string, so no result carries over into the next row.
    std::string path = c.path;
    edit(path, c.text);
    EXPECT_EQ(path, c.result);
  }
}

// Only a dot after the last backslash counts, so "maps.old\colormap" still gets its extension. A
// dot that opens the whole path is ignored, as in ".profile", but one that opens the name after a
// backslash does count, so "\.pal" stays unchanged.
TEST(AddExtensionTest, AddsOnlyWhenTheLastNamePartHasNoDot) {
  const EditCase cases[] = {
      {"colormap", ".lmp", "colormap.lmp"},
      {"colormap.lmp", ".bak", "colormap.lmp"},
      {"colormap.", ".lmp", "colormap."},
      {"a.b.c", ".lmp", "a.b.c"},
      {"maps\\colormap.lmp", ".bak", "maps\\colormap.lmp"},
      {"maps.old\\colormap", ".lmp", "maps.old\\colormap.lmp"},
      {"maps.old\\", ".lmp", "maps.old\\.lmp"},
      {".profile", ".lmp", ".profile.lmp"},  // the first character is never the dot
      {".", ".lmp", "..lmp"},
      {"\\.pal", ".lmp", "\\.pal"},
      {"", ".lmp", ".lmp"},
      {"colormap", "LMP", "colormapLMP"},  // the text goes on exactly as given
      {"c:colormap", ".lmp", "c:colormap.lmp"},
  };
  ExpectEdits(AddExtension, cases);
}

// A path that starts with a backslash is left alone. Anything else, even an empty path, gets the
// directory text joined on as it stands, so the caller must supply the separator.
TEST(AddDirectoryTest, PutsTheDirectoryBeforeRelativePaths) {
  const EditCase cases[] = {
      {"colormap.lmp", "c:\\maps\\", "c:\\maps\\colormap.lmp"},
      {"colormap.lmp", "maps", "mapscolormap.lmp"},  // no separator is put between
      {"sub\\colormap.lmp", "maps\\", "maps\\sub\\colormap.lmp"},
      {"\\maps\\colormap.lmp", "c:\\", "\\maps\\colormap.lmp"},
      {"\\", "maps\\", "\\"},
      {"", "maps\\", "maps\\"},
      {"colormap.lmp", "", "colormap.lmp"},
  };
  ExpectEdits(AddDirectory, cases);
}

// The backslash found is cut off along with the name. With none past the first character nothing
// is left: "colormap.lmp" and "\colormap.lmp" both become empty, while "\\colormap.lmp" is cut at
// its second backslash and keeps the first.
TEST(CutFileNameTest, EndsThePathAtItsLastBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"maps\\colormap.lmp", "maps"},
      {"c:\\work\\maps\\colormap.lmp", "c:\\work\\maps"},
      {"\\maps\\colormap.lmp", "\\maps"},
      {"maps\\", "maps"},
      {"\\colormap.lmp", ""},  // the first character does not count
      {"\\", ""},
      {"\\\\colormap.lmp", "\\"},
      {"colormap.lmp", ""},
      {"", ""},
  };
  for (auto [before, after] : cases) {
    SCOPED_TRACE(before);
    std::string path = before;
    CutFileName(path);
    EXPECT_EQ(path, after);
  }
}

// ------------------------------------------------------------ GetFileBase

std::array<char, 8> Base(const std::string& text) {
  // The braces zero all eight bytes, so a shorter name is padded: "PIC" is followed by five zeros.
  std::array<char, 8> base{};
  // The text may have at most eight characters, as base has no room for more and no closing zero
  // is stored.
  for (size_t i = 0; i < text.size(); i++) base[i] = text[i];
  return base;
}

// The base runs from after the last backslash to the first dot that follows it: "a.b.c" gives "A",
// and the dot in "long.dir" cuts nothing. Unlike in AddExtension, a leading dot counts here, so
// ".lmp" has an empty base.
TEST(GetFileBaseTest, FillsEightBytesWithTheCapitalisedBase) {
  const std::pair<const char*, std::array<char, 8>> cases[] = {
      {"colormap.lmp", Base("COLORMAP")},  // eight characters, no zero after them
      {"pic.lbm", Base("PIC")},
      {"Pic_1.LBM", Base("PIC_1")},
      {"a.b.c", Base("A")},
      {"c:\\long.dir\\sub\\e1m1", Base("E1M1")},
      {"longdirectory\\x.y", Base("X")},
      {"maps\\", Base("")},
      {".lmp", Base("")},
      {"", Base("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::array<char, 8> base;
    base.fill('#');  // what the field held before must not show through
    Outcome outcome = RunCatchingExit([&] { GetFileBase(c.first, base); });
    // A failed ASSERT leaves the test at once, so the bytes are not compared after a call that
    // ended early.
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(base, c.second);
  }
}

// The limit applies to the base alone, not to directory or extension: "colormap" with eight
// characters fits, "colormaps" with nine ends the call. The message still quotes the path in full.
TEST(GetFileBaseTest, NinthCharacterEndsNamingTheWholePath) {
  const char* cases[] = {"colormaps.lmp", "maps\\colormaps", "c:\\a\\abcdefghijk.l"};
  for (const char* path : cases) {
    SCOPED_TRACE(path);
    std::array<char, 8> base{};
    Outcome outcome = RunCatchingExit([&] { GetFileBase(path, base); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "Filename base of " + std::string(path) + " >8 chars\n");
  }
}

// ---------------------------------------------------------------- Numbers

TEST(ParseHexTest, ReadsDigitsOfEitherCase) {
  // Longer text is no error: each further digit pushes the earlier ones up, and those beyond 32
  // bits drop out.
  const std::pair<const char*, uint32_t> cases[] = {
      {"1f", 31},
      {"1F", 31},
      {"0", 0},
      {"", 0},
      {"09", 9},
      {"aBcDeF", 0xABCDEF},
      {"DeadBeef", 0xDEADBEEF},
      {"ffffffff", 0xFFFFFFFF},
      {"123456789", 0x23456789},  // only the last eight digits count
      {"00000000ff", 0xFF},
  };
  for (auto [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseHex(text), value);
  }
}

// Shared by the ParseHex and ParseNumber tests. The output is compared whole, including the line
// end.
struct BadNumberCase {
  const char* text;
  std::string output;
};

// No prefix, sign or blank is accepted here; "0x1f" fails at its x. Blanks reappear in the
// message, hence the two spaces before 1f in the row for " 1f".
TEST(ParseHexTest, OtherCharactersEndNamingTheText) {
  const BadNumberCase cases[] = {
      {"1g", "Bad hex number: 1g\n"},     {"g1", "Bad hex number: g1\n"},
      {"0x1f", "Bad hex number: 0x1f\n"}, {" 1f", "Bad hex number:  1f\n"},
      {"1f ", "Bad hex number: 1f \n"},   {"-1", "Bad hex number: -1\n"},
      {"$1", "Bad hex number: $1\n"},
  };
  for (const BadNumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome outcome = RunCatchingExit([&] { ParseHex(c.text); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.output);
  }
}

// Hex values are reinterpreted as signed, so "$ffffffff" is -1. Decimal text wraps to 32 bits:
// 4294967297 is 2^32 + 1 and gives 1. Missing digits give 0 instead of an error, and decimal
// reading stops quietly at the first other character.
TEST(ParseNumberTest, ReadsHexAfterDollarOrLowerCaseXElseDecimal) {
  const std::pair<const char*, int32_t> cases[] = {
      {"$ff", 255},
      {"$FF", 255},
      {"0xff", 255},
      {"0x1F", 31},
      {"$ffffffff", -1},
      {"0x80000000", INT32_MIN},
      {"$", 0},
      {"0x", 0},
      {"0Xff", 0},  // capital X: decimal, which stops at the X
      {"  -12", -12},
      {"\t\n\v\f\r 7", 7},
      {"+42", 42},
      {"010", 10},  // a leading zero is not octal
      {"123abc", 123},
      {"12 34", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"--5", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"4294967295", -1},  // kept to 32 bits
      {"4294967297", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    int32_t parsed = 0;
    // The capture by reference carries the number out, since the Outcome only tells how the call
    // ended.
    Outcome outcome = RunCatchingExit([&] { parsed = ParseNumber(c.first); });
    EXPECT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(parsed, c.second);
  }
}

// The prefix is removed before the hex digits are read, so the message shows "fg" and not "$fg".
// After the dollar a minus is just another bad digit.
TEST(ParseNumberTest, BadHexDigitsEnd) {
  const BadNumberCase cases[] = {
      {"$fg", "Bad hex number: fg\n"},
      {"0xfg", "Bad hex number: fg\n"},
      {"$-1", "Bad hex number: -1\n"},
  };
  for (const BadNumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome outcome = RunCatchingExit([&] { ParseNumber(c.text); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.output, c.output);
  }
}

// Unlike ParseNumber, this scan reports a number that doesn't fit: 4294967297 is out of range
// here, where ParseNumber gives 1.
TEST(ScanDecimalTest, GivesTheNumberOrSaysWhyThereIsNone) {
  struct Case {
    const char* text;
    DecimalScan result;
    int32_t value;     // when a number
    size_t endOffset;  // where the digits end
  };
  // The end offset includes blanks and sign: "  -12x" has two blanks, a minus and two digits, so
  // 5. An out-of-range number is still passed to its last digit, and " -" ends at 2, after the
  // sign.
  const Case cases[] = {
      {"64", DecimalScan::kNumber, 64, 2},
      {"  -12x", DecimalScan::kNumber, -12, 5},
      {"+0", DecimalScan::kNumber, 0, 2},
      {"0x10", DecimalScan::kNumber, 0, 1},
      {"00000000000000000000005", DecimalScan::kNumber, 5, 23},  // zeros never overflow
      {"2147483647", DecimalScan::kNumber, INT32_MAX, 10},
      {"-2147483648", DecimalScan::kNumber, INT32_MIN, 11},
      {"2147483648", DecimalScan::kOutOfRange, 0, 10},
      {"-2147483649", DecimalScan::kOutOfRange, 0, 11},
      {"4294967297", DecimalScan::kOutOfRange, 0, 10},
      {"99999999999999999999999999S", DecimalScan::kOutOfRange, 0, 26},
      {"", DecimalScan::kNoDigits, 0, 0},
      {"abc", DecimalScan::kNoDigits, 0, 0},
      {" -", DecimalScan::kNoDigits, 0, 2},
      {"- 5", DecimalScan::kNoDigits, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects 77, so a value written without a number being found would show.
    int32_t value = 77;
    const char* end = nullptr;
    EXPECT_EQ(ScanDecimal(c.text, &value, &end), c.result);
    EXPECT_EQ(value, c.result == DecimalScan::kNumber ? c.value : 77);  // else left alone
    // This compares addresses, not text: end must point into the very string that was passed in.
    EXPECT_EQ(end, c.text + c.endOffset);
  }
}

}  // namespace
