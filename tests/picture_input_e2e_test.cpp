// The built tools on pictures and palettes other than LBM: chromo and lumbrel
// write from a PNG or a text palette exactly what they write from the LBM of
// the same palette, tintor's first screen is the one of the raw palette,
// every tool reads an engine's palette and lookup files and a PCX as the raw
// palette they hold, and a refused input writes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "tests/engine_fixtures.h"
#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

// Runs the built command-line tools as child processes in temporary folders and judges them by
// exit status, printed text and the bytes of the files they leave. Most tests follow one scheme: a
// run on a reference palette gives the expected result, then the same arguments with another input
// must reproduce it byte for byte. The refusal tests compare the complete message and then look at
// the folder for files that should not be there. Tintor has a screen rather than an output file,
// so it is driven by a script named in COLORMAP_KIT_SCRIPT, which child processes inherit and
// which must be set before the run.
const std::string kSample = SAMPLE_DIR "/sample.lbm";
const std::string kInputs[] = {FIXTURE_DIR "/sample.png", FIXTURE_DIR "/sample.gpl",
                               FIXTURE_DIR "/sample_jasc.pal", FIXTURE_DIR "/sample.hex",
                               SAMPLE_DIR "/sample.pal"};

TEST(PictureInputRun, ChromoWritesTheSamePaletteFromEveryKind) {
  TempDir dir;
  std::string lump;
  // Fourteen copies of a 768-byte palette make 10752 bytes, a raw file holding a whole number of
  // palettes. Chromo must still write a single palette from it, equal to sample.pal.
  for (int i = 0; i < 14; i++) lump += ReadFileBytes(SAMPLE_DIR "/sample.pal");
  WriteFileBytes(dir.File("lump"), lump);
  std::vector<std::string> inputs(std::begin(kInputs), std::end(kInputs));
  inputs.push_back(dir.File("lump"));
  for (const std::string& input : inputs) {
    ProgramRun run = RunProgram(CHROMO_BINARY, {input, "out.pal"}, dir.path);
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.output, "Done!\n") << input;
    EXPECT_EQ(ReadFileBytes(dir.File("out.pal")), ReadFileBytes(SAMPLE_DIR "/sample.pal")) << input;
  }
}

TEST(PictureInputRun, LumbrelWritesTheTablesOfTheLbm) {
  TempDir lbm;
  std::vector<std::string> flags = {"-RGBYX", "34"};
  std::vector<std::string> arguments = flags;
  arguments.push_back(kSample);
  // An assertion, not an expectation: every comparison below is with the tables this run leaves in
  // lbm, so nothing after it means anything if it fails.
  ASSERT_EQ(RunProgram(LUMBREL_BINARY, arguments, lbm.path).status, 0);
  for (const std::string& input : kInputs) {
    // A new folder for each input, so that tables left by an earlier run cannot pass for those of
    // this one.
    TempDir dir;
    arguments = flags;
    arguments.push_back(input);
    ProgramRun run = RunProgram(LUMBREL_BINARY, arguments, dir.path);
    EXPECT_EQ(run.status, 0) << input << ": " << run.output;
    EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), ReadFileBytes(lbm.File("colormap.lmp")))
        << input;
    EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")), ReadFileBytes(lbm.File("altmap.lmp")))
        << input;
  }
}

TEST(PictureInputRun, ARefusedInputWritesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("bad.gpl"), "GIMP Palette\n1 2 3\n1 2 300\n");
  struct Case {
    std::string input;
    std::string message;
  };
  // The expected messages repeat the input path exactly as it was passed. In the last case no file
  // is called "bad.gpl:water", so the part before the colon is tried as a lookup file; it exists
  // but is a text palette, and the message names both the whole request and that file.
  const Case cases[] = {
      {FIXTURE_DIR "/png/rgb.png",
       FIXTURE_DIR "/png/rgb.png has no palette: save it as an indexed (8-bit) PNG\n"},
      {dir.File("bad.gpl"), dir.File("bad.gpl") + ", line 3: a number out of range (0 to 255)\n"},
      {dir.File("bad.gpl:water"),
       dir.File("bad.gpl:water: ") + dir.File("bad.gpl") +
           " is no lookup file (LOOKUP.DAT), and no file has the whole name\n"},
  };
  for (const Case& c : cases) {
    TempDir out;
    ProgramRun chromo = RunProgram(CHROMO_BINARY, {c.input, "out.pal"}, out.path);
    EXPECT_EQ(chromo.status, 1);
    EXPECT_EQ(chromo.output, c.message);
    ProgramRun lumbrel = RunProgram(LUMBREL_BINARY, {"-R", "32", c.input}, out.path);
    EXPECT_EQ(lumbrel.status, 1);
    EXPECT_EQ(lumbrel.output, c.message);
    // Both tools ran in this folder, so one look at the end covers chromo's out.pal as well as
    // lumbrel's tables, whose names are not on its command line.
    EXPECT_TRUE(FileNames(out.path).empty()) << c.input;
  }
}

// A file of no kind the kit reads: a line on standard error names it and the
// kinds, before the LBM reader's message, in every tool.
TEST(PictureInputRun, AFileOfNoKindIsNamedBeforeTheMessage) {
  TempDir dir;
  WriteFileBytes(dir.File("notes.txt"), "Some notes, and no palette in them.\n");
  // Two rows of 256 bytes, there so that tintor and lumpic have their second file and notes.txt is
  // the input that gets refused.
  WriteFileBytes(dir.File("map.lmp"), std::string(2 * 256, '\x01'));
  struct Case {
    std::string binary, name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {CHROMO_BINARY, "chromo", {"notes.txt", "out.pal"}},
      {LUMBREL_BINARY, "lumbrel", {"1", "notes.txt"}},
      {TINTOR_BINARY, "tintor", {"notes.txt", "map.lmp", FONT_FILE}},
      {LUMPIC_BINARY, "lumpic", {"notes.txt", "map.lmp", "out.png"}},
  };
  for (const Case& c : cases) {
    // Both streams into one pipe, as on a terminal.
    std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" 2>&1", c.binary};
    // After -c and the script, sh takes the next argument as $0 and the rest as $@, so the binary
    // is $0 and its arguments follow. The exec puts the tool in the shell's place, which makes the
    // status checked below the tool's own.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ProgramRun run = RunProgram("/bin/sh", arguments, dir.path);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.name +
                              ": notes.txt: not a picture or palette the kit reads (LBM, indexed "
                              "PNG, PCX, GIMP, JASC, Paint.NET, hex list, ACT, PALETTE.DAT, "
                              "LOOKUP.DAT:palette or raw palette)\n"
                              "No FORM ID at start of file!\n\n");
  }
  // The four tools share this folder, so the two files written above must be all it holds: neither
  // out.pal nor out.png was begun.
  EXPECT_EQ(FileNames(dir.path), (std::vector<std::string>{"map.lmp", "notes.txt"}));
}

// A palette of 16 colours and no black. lumbrel chooses only among them, as
// if -H were 15: the black padding past them, which is nearer to dark
// colours than any of the 16, is never chosen.
TEST(PictureInputRun, LumbrelChoosesOnlyAmongAShortPalettesColours) {
  TempDir dir;
  std::string hex, raw;
  for (int i = 0; i < 16; i++) {
    // Red climbs from 30 to 240 while green falls from 220 to 85, so no colour comes near black.
    // Blue is 40 plus the remainder of i * 37 by 180: for i = 5 that is 185 % 180 = 5, giving 45.
    const uint8_t rgb[3] = {static_cast<uint8_t>(30 + 14 * i), static_cast<uint8_t>(220 - 9 * i),
                            static_cast<uint8_t>(40 + i * 37 % 180)};
    char line[16];
    std::snprintf(line, sizeof line, "#%02x%02x%02x\r\n", rgb[0], rgb[1], rgb[2]);
    hex += line;
    raw.append(reinterpret_cast<const char*>(rgb), 3);
  }
  // The 16 colours fill 48 bytes; the zeros up to 768 are the black padding, which a raw palette
  // offers as ordinary colours.
  raw.resize(768, '\0');
  WriteFileBytes(dir.File("pal16.hex"), hex);
  WriteFileBytes(dir.File("pal16.pal"), raw);  // the same, read as 256 colours
  // The flags come by value, so adding the common arguments leaves the case's own list alone.
  // Standard error goes to its own string, because the note about a short palette is checked apart
  // from the output.
  auto run = [&](std::vector<std::string> flags, const std::string& palette, TempDir* out,
                 std::string* errors) {
    flags.insert(flags.end(), {"-RGBYX", "16", dir.File(palette)});
    return RunProgram(LUMBREL_BINARY, flags, out->path, STDOUT_FILENO, errors);
  };
  auto tables = [](const TempDir& out) {
    return ReadFileBytes(out.File("colormap.lmp")) + ReadFileBytes(out.File("altmap.lmp"));
  };
  std::string errors;
  TempDir whole;
  ASSERT_EQ(run({}, "pal16.pal", &whole, &errors).status, 0);
  const std::string padded = tables(whole);
  // Checks the premise: with all 256 entries allowed, some table entry does fall in the black
  // padding. Without this the comparisons below could hold even if the limit did nothing.
  EXPECT_GT(static_cast<uint8_t>(*std::max_element(padded.begin(), padded.end())), 15);

  struct Case {
    std::vector<std::string> flags, wholeFlags;
    int low, high;
  };
  // Each pair of flag lists must give the same tables, the first on the short palette and the
  // second on the padded one. No -H and -H200 both come down to 15, while -L3 -H10 lies inside the
  // 16 colours and stays as given.
  const Case cases[] = {
      {{}, {"-H15"}, 0, 15},
      {{"-H200"}, {"-H15"}, 0, 15},
      {{"-L3", "-H10"}, {"-L3", "-H10"}, 3, 10},
  };
  for (const Case& c : cases) {
    TempDir shortRun, wholeRun;
    ProgramRun result = run(c.flags, "pal16.hex", &shortRun, &errors);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(errors,
              dir.File("pal16.hex") + " has 16 colours: entries 16 to 255 are never chosen\n");
    ASSERT_EQ(run(c.wholeFlags, "pal16.pal", &wholeRun, &errors).status, 0);
    const std::string chosen = tables(shortRun);
    EXPECT_EQ(chosen, tables(wholeRun));
    // 2 * 16 * 256 + 5 * 256 is 9472 bytes for the two files together, which also rules out that
    // two empty results compared equal.
    EXPECT_EQ(chosen.size(), 2 * 16 * 256 + 5 * 256u);
    // Read as unsigned char, since an entry of 128 or more would be negative in a signed char and
    // be reported as below the low bound.
    for (unsigned char entry : chosen) {
      ASSERT_GE(entry, c.low);
      ASSERT_LE(entry, c.high);
    }
  }
  // A low colour past the 16 leaves nothing to choose: refused, nothing written.
  TempDir refused;
  ProgramRun result = run({"-L16"}, "pal16.hex", &refused, &errors);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "Bad colour range 16 to 255: " + dir.File("pal16.hex") +
                               " has 16 colours, none from entry 16 on\n");
  EXPECT_TRUE(FileNames(refused.path).empty());
}

// A header of 16384 x 16384 pixels over a few bytes is refused before its
// buffer is asked for: a sanitized build stops at any allocation over 16 MB.
TEST(PictureInputRun, AHugeHeaderOverATinyBodyAllocatesNothingLarge) {
  TempDir dir;
  std::string png = ReadFileBytes(FIXTURE_DIR "/png/indexed_8.png");
  // A PNG starts with 8 signature bytes and the 4-byte length of the first chunk, so the chunk's
  // type is at offset 12. Type and data are taken together because the chunk's CRC covers both.
  std::string header = png.substr(12, 17);  // "IHDR", its 13 bytes
  // Width and height are big-endian 32-bit numbers after the type; 00 00 40 00 is 16384. The
  // explicit length 8 keeps the zero bytes, at which a plain literal would end. At a byte a pixel
  // the picture would need 256 MB.
  header.replace(4, 8, std::string("\0\0\x40\0\0\0\x40\0", 8));
  uint32_t crc = 0xffffffff;
  for (unsigned char byte : header) {
    crc ^= byte;
    // The usual reflected CRC-32, a bit at a time: 0 - (crc & 1) is all ones or zero, so the
    // polynomial is applied only when the bit shifted out is set. With a matching CRC the file
    // cannot be refused for its checksum instead of its size.
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
  }
  crc ^= 0xffffffff;
  // Replaces the 13 data bytes and the 4 CRC bytes from offset 16 on; the CRC is stored with its
  // high byte first.
  png.replace(
      16, 17,
      header.substr(4) + std::string{char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)});
  WriteFileBytes(dir.File("huge.png"), png);
  const char* old = getenv("ASAN_OPTIONS");
  // Copied before setenv, which may invalidate the string that getenv returned. Afterwards the old
  // pointer serves only to tell whether the variable was set, so that it is restored or removed.
  std::string saved = old ? old : "";
  setenv("ASAN_OPTIONS", (saved + ":max_allocation_size_mb=16").c_str(), 1);
  ProgramRun run = RunProgram(CHROMO_BINARY, {"huge.png", "out.pal"}, dir.path);
  if (old) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "huge.png: damaged PNG: too little image data for 16384 x 16384 pixels\n");
  EXPECT_FALSE(FileExists(dir.File("out.pal")));
}

// tintor's first screen, dumped, with the sample palette in each kind.
TEST(PictureInputRun, TintorShowsTheScreenOfTheRawPalette) {
  TempDir dir;
  WriteFileBytes(dir.File("map.lmp"), std::string(8 * 256, '\x07'));
  WriteFileBytes(dir.File("script"), "dump screen.png\ndown esc\n");
  setenv("COLORMAP_KIT_SCRIPT", dir.File("script").c_str(), 1);
  std::string raw;
  // The raw palette comes first because the first screen becomes the one the others are compared
  // with.
  for (const std::string& input : {std::string(SAMPLE_DIR "/sample.pal"), kInputs[0], kInputs[1],
                                   kInputs[2], kInputs[3], kSample}) {
    // Removed before each run, or a dump left by the previous input would be compared if tintor
    // wrote none.
    std::remove(dir.File("screen.png").c_str());
    ProgramRun run = RunProgram(TINTOR_BINARY, {input, "map.lmp", FONT_FILE}, dir.path);
    EXPECT_EQ(run.status, 0) << input << ": " << run.output;
    std::string screen = ReadFileBytes(dir.File("screen.png"));
    ASSERT_FALSE(screen.empty()) << input;
    if (raw.empty()) raw = screen;
    EXPECT_EQ(screen, raw) << input;
  }
  unsetenv("COLORMAP_KIT_SCRIPT");
}

// A palette of 6-bit terms in each container an engine loads, and in a PCX
// picture: every tool writes (or tintor shows) what it makes of the same
// palette as a raw file.
TEST(PictureInputRun, EveryToolReadsTheEnginesFilesAsTheirPalette) {
  TempDir dir;
  const std::string terms = SixBitTerms(11);
  const std::string colors = EightBitTerms(terms);
  // The tested palette is the fourth of five, the one called logo, and the others are built from
  // different numbers, so a tool that picked the wrong one would give different output.
  const std::string others[kLookupPalettes] = {SixBitTerms(1), SixBitTerms(2), SixBitTerms(3),
                                               terms, SixBitTerms(5)};
  Palette palette;
  std::copy(colors.begin(), colors.end(), palette.colors.begin());
  const std::vector<uint8_t> pixels = {1, 2, 3, 200, 200, 200};
  const std::vector<uint8_t> pcx = EncodePcx(pixels, 3, 2, palette);
  WriteFileBytes(dir.File("raw.pal"), colors);
  WriteFileBytes(dir.File("PALETTE.DAT"), PaletteDatOf(terms, 32, ExtensionOf(1, 0)));
  WriteFileBytes(dir.File("OLD.DAT"), OldPaletteFile(terms).Whole());
  WriteFileBytes(dir.File("LOOKUP.DAT"), LookupDatOf(2, others));
  WriteFileBytes(dir.File("light.pcx"), std::string(pcx.begin(), pcx.end()));
  WriteFileBytes(dir.File("map.lmp"), std::string(4 * 256, '\x03'));
  WriteFileBytes(dir.File("script"), "dump screen.png\ndown esc\n");
  setenv("COLORMAP_KIT_SCRIPT", dir.File("script").c_str(), 1);
  struct Tool {
    const char* binary;
    std::vector<std::string> before, after;  // the arguments around the palette's
    const char* output;
  };
  // The output is named in each tool's own way: as a last argument, inside rampel's -W flag, by
  // lumbrel's fixed file name, or by the script that tintor plays.
  const Tool tools[] = {
      {CHROMO_BINARY, {}, {"out"}, "out"},
      {LUMBREL_BINARY, {"-I", "4"}, {}, "colormap.lmp"},
      {MIXEL_BINARY, {"-O50"}, {"out"}, "out"},
      {RAMPEL_BINARY, {"-Wout"}, {"0:15=[255,255,0]:[64,32,0]"}, "out"},
      {TINTOR_BINARY, {}, {"map.lmp", FONT_FILE}, "screen.png"},
  };
  for (const Tool& tool : tools) {
    std::string raw;
    for (const char* input : {"raw.pal", "PALETTE.DAT", "OLD.DAT", "LOOKUP.DAT:Logo", "light.pcx"}) {
      std::vector<std::string> arguments = tool.before;
      arguments.push_back(input);
      arguments.insert(arguments.end(), tool.after.begin(), tool.after.end());
      std::remove(dir.File(tool.output).c_str());
      const ProgramRun run = RunProgram(tool.binary, arguments, dir.path);
      EXPECT_EQ(run.status, 0) << tool.binary << " " << input << ": " << run.output;
      const std::string written = ReadFileBytes(dir.File(tool.output));
      ASSERT_FALSE(written.empty()) << tool.binary << " " << input;
      if (raw.empty()) raw = written;
      // Compared inside EXPECT_TRUE, so a failure names the tool and the input without printing
      // two binary files.
      EXPECT_TRUE(written == raw) << tool.binary << " " << input;
    }
  }
  unsetenv("COLORMAP_KIT_SCRIPT");
}

}  // namespace

// A lookup file's palette named after a colon is its lookup file: no tool
// writes its output over it.
TEST(PictureInputRun, NoOutputReplacesTheLookupFileAPaletteComesFrom) {
  TempDir dir;
  const std::string others[kLookupPalettes] = {SixBitTerms(1), SixBitTerms(2), SixBitTerms(3),
                                               SixBitTerms(4), SixBitTerms(5)};
  const std::string lookup = LookupDatOf(2, others);
  WriteFileBytes(dir.File("LOOKUP.DAT"), lookup);
  // Lumbrel is given no output name and writes colormap.lmp, so its collision needs a lookup file
  // under that very name.
  WriteFileBytes(dir.File("colormap.lmp"), lookup);
  WriteFileBytes(dir.File("map.lmp"), std::string(256, '\x01'));
  struct Case {
    const char* binary;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {CHROMO_BINARY, {"LOOKUP.DAT:water", "LOOKUP.DAT"},
       "Output LOOKUP.DAT is the picture LOOKUP.DAT:water itself\n"},
      {LUMBREL_BINARY, {"4", "colormap.lmp:1"},
       "Output colormap.lmp is the picture colormap.lmp:1 itself\n"},
      {MIXEL_BINARY, {"LOOKUP.DAT:slime", "LOOKUP.DAT"},
       "Output LOOKUP.DAT is the palette LOOKUP.DAT:slime itself\n"},
      {RAMPEL_BINARY, {"-WLOOKUP.DAT", "LOOKUP.DAT:title", "0:1=2:3"},
       "Output LOOKUP.DAT is the palette LOOKUP.DAT:title itself\n"},
      {LUMPIC_BINARY, {"LOOKUP.DAT:ending", "map.lmp", "LOOKUP.DAT"},
       "Output LOOKUP.DAT is the palette LOOKUP.DAT:ending itself\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.binary, c.arguments, dir.path);
    EXPECT_EQ(run.status, 1) << c.binary;
    EXPECT_EQ(run.output, c.message) << c.binary;
    // Both files are checked after every tool, since the cases share them and the next one needs
    // them whole.
    EXPECT_EQ(ReadFileBytes(dir.File("LOOKUP.DAT")), lookup) << c.binary;
    EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), lookup) << c.binary;
  }
}
