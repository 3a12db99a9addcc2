// lumpic's comparison of two files of tables, and its picture.
#include "lumpic/compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "lumpic/lumpic.h"
#include "base/fatal_error.h"
#include "match/matcher.h"
#include "formats/png_write.h"

namespace lumpic {

namespace {

// Compares two byte files as rows of 256 palette indices, over the length of the shorter.
// CompareTables turns the bytes into one TableComparison a row, and both the verdict and the text
// report are worked out from those records plus the two file lengths, since the records alone
// can't tell that one file runs on past the other. The picture goes back to the bytes instead, and
// ends the program through FatalError when the span is empty or has too many rows.
constexpr size_t kTableBytes = 256;

// The OKLab difference of every pair of palette entries is measured from
// these, converted once.
std::array<LabColor, 256> LabOfEntries(const Palette& palette) {
  std::array<LabColor, 256> lab;
  for (int i = 0; i < 256; i++) {
    const uint8_t* rgb = palette.Color(i);
    lab[i] = ToLab(rgb[0], rgb[1], rgb[2]);
  }
  return lab;
}

// ToLab halves the lightness; the difference counts it whole.
double LabDifference(const LabColor& x, const LabColor& y) {
  const double dl = 2 * (x.halfLightness - y.halfLightness), da = x.a - y.a, db = x.b - y.b;
  return std::sqrt(dl * dl + da * da + db * db);
}

size_t Shorter(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  return std::min(first.size(), second.size());
}

const char* Plural(size_t count) { return count == 1 ? "" : "s"; }

// Files of whole 65,536-byte tables are read as blend tables, as mixel
// writes them (a file of that size is one far more often than a colormap
// of 256 levels): a row of 256 foreground colours for each background.
constexpr size_t kBlendTableBytes = 256 * kTableBytes;

// Both lengths must be above zero because 0 % 65536 is 0, which would let an empty file pass for
// whole blend tables. Lengths 65536 and 131072 are read as blend tables; 65536 and 8704 as levels.
bool ReadAsBlendTables(size_t firstLength, size_t secondLength) {
  return firstLength > 0 && secondLength > 0 && firstLength % kBlendTableBytes == 0 &&
         secondLength % kBlendTableBytes == 0;
}

// A row of 256 bytes and a column of it, as the reading names them: "level
// 3" and "colour 9", or "table 0 background 3" and "foreground 9".
struct Reading {
  bool blend;
  // Row 259 is "table 1 background 3" in blend tables (259 / 256 and 259 % 256), else "level 259".
  std::string Row(size_t row) const {
    return blend ? "table " + std::to_string(row / 256) + " background " + std::to_string(row % 256)
                 : "level " + std::to_string(row);
  }
  const char* Column() const { return blend ? "foreground" : "colour"; }
};

}  // namespace

std::vector<TableComparison> CompareTables(std::span<const uint8_t> first,
                                           std::span<const uint8_t> second,
                                           const Palette& palette) {
  const std::array<LabColor, 256> lab = LabOfEntries(palette);
  const size_t span = Shorter(first, second);
  std::vector<TableComparison> tables;
  for (size_t start = 0; start < span; start += kTableBytes) {
    // The last table takes what is left: a span of 600 bytes gives tables of 256, 256 and 88
    // entries. worstColor stays -1 until an entry differs, which is how the report knows a table
    // to pass over.
    TableComparison table = {0, static_cast<int>(std::min(kTableBytes, span - start)), -1, 0};
    for (int color = 0; color < table.entries; color++) {
      const uint8_t x = first[start + color], y = second[start + color];
      if (x == y) {
        table.same++;
        continue;
      }
      const double difference = LabDifference(lab[x], lab[y]);
      // The test for -1 records the first differing entry even at difference 0, as when two
      // indices have the same colour; without it such a table would count as having no difference.
      // The strict > keeps the lowest column among equals.
      if (table.worstColor < 0 || difference > table.worstDifference) {
        table.worstColor = color;
        table.worstDifference = difference;
      }
    }
    tables.push_back(table);
  }
  return tables;
}

bool FilesAreTheSame(const std::vector<TableComparison>& tables, size_t firstLength,
                     size_t secondLength) {
  // The tables cover the shorter length alone, so a file that is the start of the other has every
  // entry equal and is told apart by its length. Two empty files have no tables and are the same.
  return firstLength == secondLength &&
         std::all_of(tables.begin(), tables.end(),
                     [](const TableComparison& table) { return table.same == table.entries; });
}

std::string ComparisonReport(const std::vector<TableComparison>& tables, const char* firstName,
                             size_t firstLength, const char* secondName, size_t secondLength) {
  const Reading reading{ReadAsBlendTables(firstLength, secondLength)};
  std::string report;
  if (reading.blend) {
    report +=
        "Read as blend tables: 65536 bytes a table, a row of 256 foreground colours for "
        "each background colour\n";
  }
  char line[512];
  size_t same = 0, entries = 0, worstLevel = 0;
  const TableComparison* worst = nullptr;
  for (size_t level = 0; level < tables.size(); level++) {
    const TableComparison& table = tables[level];
    same += static_cast<size_t>(table.same);
    entries += static_cast<size_t>(table.entries);
    if (table.worstColor < 0) continue;
    std::snprintf(line, sizeof line, ": %d of %d the same; worst %s %d, OKLab difference %.3f\n",
                  table.same, table.entries, reading.Column(), table.worstColor,
                  table.worstDifference);
    report += reading.Row(level) + line;
    // The strict > keeps the earliest row among equals. The pointer stays valid because tables
    // isn't changed here.
    if (!worst || table.worstDifference > worst->worstDifference) {
      worst = &table;
      worstLevel = level;
    }
  }
  if (firstLength != secondLength) {
    // The names may be of any length; the other lines hold numbers alone.
    report += std::string(firstName) + " is " + std::to_string(firstLength) + " byte" +
              Plural(firstLength) + " long and " + secondName + " " + std::to_string(secondLength) +
              ": compared over the first " + std::to_string(std::min(firstLength, secondLength)) +
              "\n";
  }
  // Hundredths of a percent, rounded down: 100.00% only when all are the same.
  const size_t hundredths = entries == 0 ? 10000 : same * 10000 / entries;
  // Blend tables leave nothing over here, as both lengths are multiples of 65536 and so is the
  // shorter. For levels, 600 entries print as "2 tables and 88 bytes".
  const size_t partial = entries % kTableBytes;
  const size_t tableBytes = reading.blend ? kBlendTableBytes : kTableBytes;
  std::snprintf(line, sizeof line, "%zu table%s", entries / tableBytes,
                Plural(entries / tableBytes));
  report += line;
  if (partial != 0) {
    std::snprintf(line, sizeof line, " and %zu byte%s", partial, Plural(partial));
    report += line;
  }
  std::snprintf(line, sizeof line, ": %zu of %zu entries the same (%zu.%02zu%%)", same, entries,
                hundredths / 100, hundredths % 100);
  report += line;
  if (worst) {
    std::snprintf(line, sizeof line, "; worst OKLab difference %.3f, ", worst->worstDifference);
    report += line + reading.Row(worstLevel) + " " + reading.Column() + " " +
              std::to_string(worst->worstColor);
  }
  return report + "\n";
}

void RefuseComparisonNoPictureHolds(const char* firstName, size_t firstLength,
                                    const char* secondName, size_t secondLength) {
  const size_t span = std::min(firstLength, secondLength);
  const char* shorterName = firstLength <= secondLength ? firstName : secondName;
  if (span == 0) FatalError("%s holds no tables to make a picture of", shorterName);
  // Rounded up so that a partial last table gets a row of its own: 257 bytes need 2 rows.
  const size_t rows = (span + kTableBytes - 1) / kTableBytes;
  if (rows > static_cast<size_t>(kMostTables)) {
    FatalError("%s and %s are compared over %zu tables: more than %d, the most a picture holds",
               firstName, secondName, rows, kMostTables);
  }
}

std::vector<uint8_t> ComparisonPicture(const char* firstName, std::span<const uint8_t> first,
                                       const char* secondName, std::span<const uint8_t> second,
                                       const Palette& palette) {
  // This comes before any drawing: it guarantees at least one row, and few enough that the row
  // count fits the int the encoder is given.
  RefuseComparisonNoPictureHolds(firstName, first.size(), secondName, second.size());
  const size_t span = Shorter(first, second);
  const size_t rows = (span + kTableBytes - 1) / kTableBytes;
  std::array<bool, 256> every;
  every.fill(true);
  const Matcher match(palette, every, MatchRule{});
  std::array<uint8_t, 256> dimmed;
  for (int i = 0; i < 256; i++) {
    const uint8_t* rgb = palette.Color(i);
    // Worked out once an entry, so the pixel loop only looks it up. The halves are whole numbers:
    // 255 becomes 127.
    dimmed[i] = static_cast<uint8_t>(match.Nearest({rgb[0] / 2, rgb[1] / 2, rgb[2] / 2}, 0));
  }
  const uint8_t darkest = static_cast<uint8_t>(match.Nearest({0, 0, 0}, 0));
  const size_t width = 2 * kTableBytes + kPictureGap;
  // Filling with the darkest entry first draws the gap and the end of a partial last row, which
  // the loop below never writes.
  std::vector<uint8_t> pixels(rows * width, darkest);
  for (size_t at = 0; at < span; at++) {
    // Byte 300 is row 1, column 44: with rows 520 wide, the first file's pixel is at 520 + 44 =
    // 564 and the second's at 520 + 264 + 44 = 828.
    uint8_t* row = &pixels[at / kTableBytes * width];
    const size_t color = at % kTableBytes;
    const bool same = first[at] == second[at];
    row[color] = same ? dimmed[first[at]] : first[at];
    row[kTableBytes + kPictureGap + color] = same ? dimmed[second[at]] : second[at];
  }
  std::vector<uint8_t> png;
  std::string reason;
  if (!EncodeIndexedPng(pixels.data(), static_cast<int>(width), static_cast<int>(rows),
                        palette.colors.data(), &png, &reason)) {
    FatalError("The comparison of %s and %s cannot be made a picture: %s", firstName, secondName,
               reason.c_str());
  }
  return png;
}

}  // namespace lumpic
