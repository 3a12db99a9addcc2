// packel as a whole process: each kind's file byte for byte (its digest)
// with its one line, read back by the kit's readers; the blend tables the
// same bytes as mixel's, the remaps rampel's; standard output; and the
// refusals, which leave the output as it was.
#include <gtest/gtest.h>

#include "formats/engine_files.h"
#include "formats/pcx.h"
#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

// Given to the programs as an argument and also read by the test itself, so the path has to hold
// from the temporary directories the programs run in.
const std::string kSamplePalette = SAMPLE_DIR "/sample.pal";

// The tool prints 64 hexadecimal digits followed by the file's name, and the name is cut off. Had
// it failed, it would leave no digits here, which matches no expected digest.
std::string Digest(const std::string& directory, const std::string& file) {
  const ProgramRun run = RunProgram("/usr/bin/sha256sum", {file}, directory);
  return run.output.substr(0, 64);
}

// A view of the text's own bytes, not a copy. The string has to outlive the span, which is why the
// callers keep each file they read in a named variable first.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(PackelRun, EachKindWritesItsFileWithOneLine) {
  TempDir dir;
  WriteFileBytes(dir.File("four.gpl"), "GIMP Palette\n0 0 0\n255 255 255\n200 40 40\n40 40 200\n");
  // Makes remap.lmp, three tables of 256 bytes, which the second lookup case reads and the checks
  // further down compare. Without it those would fail for a reason that has nothing to do with
  // packel, so the test stops here if it is not made.
  ASSERT_EQ(RunProgram(RAMPEL_BINARY, {kSamplePalette, "112:127=96:111", "0:15=0:7", "32:47=48:63"},
                       dir.path)
                .status,
            0);
  struct Case {
    std::vector<std::string> arguments;
    std::string file;
    std::string line;
    std::string digest;
  };
  // The sizes follow from the parts. A palette file is 770 bytes, 256 for each shade and a blend
  // table of 65536, so 32 shades make 74498. Each extra table adds 65537, with 13 bytes ahead of
  // them and one behind for -A: 64 shades and 3 tables make 279315. A lookup is 1 byte, 257 for
  // each remap and five palettes of 768, so 3 remaps make 4612. A colormap is 64 rows of 256 and
  // one last byte.
  const Case cases[] = {
      {{"palette", kSamplePalette},
       "PALETTE.DAT",
       "Build palette written to PALETTE.DAT (74498 bytes: 32 shades, translucency 170)\n",
       "8bbc56dbfc7ec3b7cfe96d704033b699b94695b8272b31d27f8f93c1e77a6b58"},
      {{"-S1", "-R85", "-Q", "-E0", "-Wone.dat", "PALETTE", kSamplePalette},
       "one.dat",
       "Build palette written to one.dat (66562 bytes: 1 shade, translucency 85)\n",
       "80cfb7d6befdf4690566a90a3158d706bfa88796ec1563ef399f4fa52dc7fb77"},
      {{"-FR255", "-FG128", "-FB0", "-S64", "-X1=85", "-X7=+50", "-X3=-30", "-A2", "-Wext.dat",
        "palette", kSamplePalette},
       "ext.dat",
       "Build palette written to ext.dat (279315 bytes: 64 shades, translucency 170, "
       "3 more tables)\n",
       "a2cedf58afec58a393998eb202da1d6bb9491353997b046038ab7f52e1cfec16"},
      {{"lookup", kSamplePalette},
       "LOOKUP.DAT",
       "Build lookup written to LOOKUP.DAT (3841 bytes: 0 remaps, 5 palettes)\n",
       "d4e5e1b5a3804b0b1428e8d4e54b1e34d9ff912482675c26dd7b74652c8e8725"},
      {{"-N9,1-2", "-PWfour.gpl", "-pe" + kSamplePalette, "-Wremaps.dat", "Lookup", kSamplePalette,
        "remap.lmp"},
       "remaps.dat",
       "Build lookup written to remaps.dat (4612 bytes: 3 remaps, 5 palettes)\n",
       "01129acaa21d1075423b5aefc606ca648400c09532804c4af2a340a7a93babab"},
      {{"colormap", kSamplePalette},
       "colormap.lmp",
       "Colormap written to colormap.lmp (16385 bytes: 64 levels, 32 fullbrights)\n",
       "a8753ec08094ad4fffe3aace05b46e57d77e1a8929d6eb6cfe37afda8e4cca79"},
      {{"-B1", "-FR0", "-FG0", "-FB255", "-L1", "-Wblue.lmp", "colormap", kSamplePalette},
       "blue.lmp",
       "Colormap written to blue.lmp (16385 bytes: 64 levels, 1 fullbright)\n",
       "2f03f5666debd52a2e7c03eac5636a76537ac8ab75b85083e31d4bd3f756c604"},
      {{"pcx", kSamplePalette},
       "colormap.pcx",
       "Light and blend picture written to colormap.pcx (65782 bytes: 64 levels, blend 66 %)\n",
       "bd528c86a0dae03cf7d379bd125b91c0ae8a0fd966cec12051091e94da1db232"},
  };
  // The files stay in the directory after the loop, and the checks below read four of them again,
  // so the output names in the cases must match the names used there.
  for (const Case& c : cases) {
    std::string errors;
    const ProgramRun run = RunProgram(PACKEL_BINARY, c.arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 0) << c.file;
    EXPECT_EQ(run.output, c.line);
    EXPECT_EQ(errors, "") << c.file;
    // A digest tells that some byte differs but not which. The readers' checks further down help
    // to find the part that changed.
    EXPECT_EQ(Digest(dir.path, c.file), c.digest) << c.file;
  }
  // The readers take them back.
  const std::string palette = ReadFileBytes(dir.File("PALETTE.DAT"));
  const std::optional<PaletteDatLayout> layout = ReadPaletteDatLayout(Bytes(palette));
  // The layout is empty when the reader does not take the file, so the test has to stop before
  // looking into it.
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->shadeCount, 32);
  // Without -X the file ends with its blend table, so the place where an extension would begin is
  // the end of the file.
  EXPECT_EQ(layout->extensionAt, palette.size());
  const std::string extended = ReadFileBytes(dir.File("ext.dat"));
  const std::optional<PaletteDatLayout> more = ReadPaletteDatLayout(Bytes(extended));
  ASSERT_TRUE(more);
  EXPECT_EQ(more->shadeCount, 64);
  // Three -X flags and -A2 were given, and both numbers come back from the extension itself.
  EXPECT_EQ(more->extensionTables, 3);
  EXPECT_EQ(more->alphaLogarithm, 2);
  // The two files differ in shades, fade and extension but were made from one palette, so their
  // leading colours must be equal.
  EXPECT_TRUE(PaletteOfSixBitTerms(Bytes(palette).first(kPaletteBytes)).colors ==
              PaletteOfSixBitTerms(Bytes(extended).first(kPaletteBytes)).colors);

  const std::string lookup = ReadFileBytes(dir.File("remaps.dat"));
  ASSERT_TRUE(IsLookupDat(Bytes(lookup)));
  const std::string remaps = ReadFileBytes(dir.File("remap.lmp"));
  // The numbers keep the order of -N9,1-2 and are not sorted: the first remap gets 9, the next two
  // 1 and 2.
  const uint8_t numbers[] = {9, 1, 2};
  // Behind the first byte each remap takes 257 bytes, its number and then its table. For k = 1 the
  // number is at 258 and the table at 259, to be compared with remap.lmp from 256 on.
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(static_cast<uint8_t>(lookup[1 + k * 257]), numbers[k]);
    EXPECT_EQ(lookup.substr(2 + k * 257, 256), remaps.substr(k * 256, 256)) << k;
  }
  // Water from four.gpl, the ending palette named, the others the base.
  const Palette base = LookupPalette(Bytes(lookup), 1);
  const Palette water = LookupPalette(Bytes(lookup), 0);
  // Entry 2 of four.gpl is 200, 40, 40 and entry 3 is 40, 40, 200. The term 200 is a multiple of
  // four, so it comes through six bits unchanged, as 50 * 4. Entry 4 lies past the four colours
  // and is black.
  EXPECT_EQ(water.Color(2)[0], 200);
  EXPECT_EQ(water.Color(3)[2], 200);
  EXPECT_EQ(water.Color(4)[0], 0);
  // The ending palette was named with -pe as the sample, the same file as the base, so the two
  // must agree.
  EXPECT_TRUE(LookupPalette(Bytes(lookup), 4).colors == base.colors);
  // The lookup and the palette file must round the sample's colours in the same way.
  EXPECT_TRUE(PaletteOfSixBitTerms(Bytes(palette).first(kPaletteBytes)).colors == base.colors);

  const std::string colormap = ReadFileBytes(dir.File("blue.lmp"));
  // The byte behind the 64 rows is the count of fullbrights, 1 here because of -B1.
  EXPECT_EQ(colormap.back(), '\1');
  // Entry 255 is the one fullbright, so its column holds 255 in each of the 64 rows, the blue fade
  // notwithstanding.
  for (int r = 0; r < 64; r++) EXPECT_EQ(static_cast<uint8_t>(colormap[r * 256 + 255]), 255);
}

// The blend tables are mixel's bytes: the picture's with its rows and
// columns exchanged, the extension's added and taken away as they are, on
// the palette file's own palette.
TEST(PackelRun, TheBlendTablesAreMixels) {
  TempDir dir;
  // Both programs get the same opacity and the same excluded entry, so that their tables can
  // differ in nothing but the layout.
  ASSERT_EQ(RunProgram(PACKEL_BINARY, {"-O40", "-E3", "pcx", kSamplePalette}, dir.path).status, 0);
  ASSERT_EQ(RunProgram(MIXEL_BINARY, {"-O40", "-E3", kSamplePalette, "forty.lmp"}, dir.path).status,
            0);
  const std::string pcx = ReadFileBytes(dir.File("colormap.pcx"));
  const PcxPicture picture = DecodePcx("colormap.pcx", Bytes(pcx));
  // The picture has 64 rows of light levels above 256 rows of blends. The index sums below rely on
  // both sizes, so a wrong one ends the test.
  ASSERT_EQ(picture.width, 256);
  ASSERT_EQ(picture.height, 320);
  const std::string sample = ReadFileBytes(kSamplePalette);
  // The picture keeps the sample's colours in full, not cut to six bits as in the palette file.
  EXPECT_EQ(std::string(picture.palette.colors.begin(), picture.palette.colors.end()), sample);
  const std::string forty = ReadFileBytes(dir.File("forty.lmp"));
  for (int x = 0; x < 256; x++) {
    for (int y = 0; y < 256; y++) {
      // The row below the light levels is x and the column is y, the other way round from mixel's
      // table. For x = 2 and y = 5 the pixel is 66 * 256 + 5 = 16901, and the byte of forty.lmp is
      // 5 * 256 + 2 = 1282.
      ASSERT_EQ(picture.pixels[(64 + x) * 256 + y], static_cast<uint8_t>(forty[y * 256 + x]))
          << x << " over " << y;
    }
  }
  // The first light row leaves each entry as it is. That includes entry 3, although -E3 keeps it
  // from being chosen as a match.
  for (int e = 0; e < 256; e++) EXPECT_EQ(picture.pixels[e], e);

  // Index 4 is given before index 2 on purpose: the tables are expected in the order of the flags,
  // not by number. One shade keeps the part ahead of the extension short.
  ASSERT_EQ(
      RunProgram(PACKEL_BINARY, {"-X4=+50", "-X2=-25", "-S1", "palette", kSamplePalette}, dir.path)
          .status,
      0);
  const std::string file = ReadFileBytes(dir.File("PALETTE.DAT"));
  std::string terms = file.substr(0, kPaletteBytes);
  // The file holds six-bit terms and mixel reads eight-bit ones, so each is moved up by two bits:
  // 63 becomes 252. The sample itself would not do, since its terms may have low bits that the
  // file has dropped, and the matches could then differ.
  for (char& t : terms) t = static_cast<char>(t << 2);
  WriteFileBytes(dir.File("six.pal"), terms);
  // The extension begins behind the 770 leading bytes, the one shade of 256 and the blend table,
  // at 66562.
  const size_t extension = 770 + 256 + 65536;
  // Twelve letters and the count of tables, 2, in the thirteenth byte.
  EXPECT_EQ(file.substr(extension, 13), std::string("MoreBlendTab\2"));
  // Each table has its index in the byte before it. The first therefore starts 14 bytes into the
  // extension, behind the 13 of the heading and that index, and the second 65537 further on.
  const struct {
    std::string flags;
    size_t at;
  } tables[] = {{"-A", extension + 14}, {"-U", extension + 14 + 65537}};
  for (const auto& t : tables) {
    // The light added with +50 is mixel's -A -O50, and the light taken away with -25 is its -U
    // -O25.
    const std::string opacity = t.flags == "-A" ? "-O50" : "-O25";
    // Both rounds write mixed.lmp, so it has to be read within the same round, before the next one
    // replaces it.
    ASSERT_EQ(RunProgram(MIXEL_BINARY, {t.flags, opacity, "six.pal", "mixed.lmp"}, dir.path).status,
              0);
    EXPECT_EQ(static_cast<uint8_t>(file[t.at - 1]), t.flags == "-A" ? 4 : 2);
    EXPECT_TRUE(file.substr(t.at, 65536) == ReadFileBytes(dir.File("mixed.lmp"))) << t.flags;
  }
  // Without -A no byte follows the tables, so the file ends with the second one: 66562 + 13 +
  // 131074 = 197649.
  EXPECT_EQ(file.size(), extension + 13 + 2 * 65537);
}

// Each file is a palette the kit reads, its own: made again from it, the
// same bytes.
TEST(PackelRun, EachFileMadeAgainFromItselfIsTheSame) {
  TempDir dir;
  // The first command makes file under its default name. The second reads it as a palette and
  // writes copy, whose name must differ because an output that is its own palette is refused.
  struct Case {
    std::vector<std::string> first, again;
    std::string file, copy;
  };
  // The lookup holds five palettes, and ":ending" picks one of them. No -P flag was given, so they
  // are all the base palette, and the copy made from the ending one can have the same bytes.
  const Case cases[] = {
      {{"palette", kSamplePalette},
       {"-Wcopy.dat", "palette", "PALETTE.DAT"},
       "PALETTE.DAT",
       "copy.dat"},
      {{"lookup", kSamplePalette},
       {"-Wcopy.lmp", "lookup", "LOOKUP.DAT:ending"},
       "LOOKUP.DAT",
       "copy.lmp"},
      {{"pcx", kSamplePalette}, {"-Wcopy.pcx", "pcx", "colormap.pcx"}, "colormap.pcx", "copy.pcx"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunProgram(PACKEL_BINARY, c.first, dir.path).status, 0) << c.file;
    const ProgramRun again = RunProgram(PACKEL_BINARY, c.again, dir.path);
    EXPECT_EQ(again.status, 0) << again.output;
    // For the palette and the lookup this holds just if reading six-bit terms and storing them
    // again changes nothing. A rounding that drifted would show here.
    EXPECT_TRUE(ReadFileBytes(dir.File(c.file)) == ReadFileBytes(dir.File(c.copy))) << c.file;
  }
}

TEST(PackelRun, AnOutputOfMinusIsStandardOutput) {
  TempDir dir;
  // The file under its default name is the measure for the bytes sent to standard output next.
  ASSERT_EQ(RunProgram(PACKEL_BINARY, {"colormap", kSamplePalette}, dir.path).status, 0);
  std::string errors;
  const ProgramRun run = RunProgram(PACKEL_BINARY, {"-W-", "colormap", kSamplePalette}, dir.path,
                                    STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 0);
  // The same bytes as in the file, with no line among them: the line must have gone to standard
  // error.
  EXPECT_TRUE(run.output == ReadFileBytes(dir.File("colormap.lmp")));
  EXPECT_EQ(errors,
            "Colormap written to standard output (16385 bytes: 64 levels, 32 fullbrights)\n");
}

// Each refusal is one line and status 1, and the output stays as it was.
TEST(PackelRun, RefusalsLeaveTheOutputAsItWas) {
  TempDir dir;
  const std::string kept = "kept";
  WriteFileBytes(dir.File("out"), kept);
  // 300 bytes are one table and 44 bytes over. The next two files are whole: two.lmp holds 2
  // remaps, and many.lmp holds 252, which counted from 1 end at the first reserved number.
  WriteFileBytes(dir.File("odd.lmp"), std::string(300, '\1'));
  WriteFileBytes(dir.File("two.lmp"), std::string(512, '\1'));
  WriteFileBytes(dir.File("many.lmp"), std::string(252 * 256, '\1'));
  WriteFileBytes(dir.File("four.gpl"), "GIMP Palette\n0 0 0\n255 255 255\n200 40 40\n40 40 200\n");
  const std::string& sample = kSamplePalette;
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  // With -B32 the fullbrights are entries 224 to 255, so -H stops at 223. With -B0 entry 255 is
  // still held back, so it stops at 254. The -L4 case names 223 for the same reason, as no -H is
  // given. -N250-253 is refused at 252, the first reserved number in the range. The last four
  // cases name one file as output and input: its text is no palette, logo or remap, yet the
  // message is about the output.
  std::vector<Case> cases = {
      {{"fish", sample}, "Unknown kind fish: packel makes a palette, lookup, colormap or pcx\n"},
      {{"palette", "-S8", sample}, "-S8 comes after the kind palette: the flags come before it\n"},
      {{"palette", sample, "more"},
       "packel palette takes one palette: more is one name too many\n"},
      {{"lookup", sample, "two.lmp", "more"},
       "packel lookup takes a palette and the remaps: more is one name too many\n"},
      {{"-S0", "palette", sample}, "Bad shade count -S0: not a number from 1 to 256\n"},
      {{"-S257", "palette", sample}, "Bad shade count -S257: not a number from 1 to 256\n"},
      {{"-R257", "palette", sample}, "Bad ratio -R257: not a number from 0 to 256\n"},
      {{"-X256=1", "palette", sample},
       "Bad table -X256=1: -Xn=ratio, -Xn=+percent or -Xn=-percent, n from 0 to 255, the ratio 0 "
       "to 256, the percent 0 to 100\n"},
      {{"-X1=+101", "palette", sample},
       "Bad table -X1=+101: -Xn=ratio, -Xn=+percent or -Xn=-percent, n from 0 to 255, the ratio "
       "0 to 256, the percent 0 to 100\n"},
      {{"-X1=8", "-X1=-8", "palette", sample},
       "Table index 1 is given twice: each table of the extension has its own\n"},
      {{"-A2", "palette", sample}, "-A is the extension's last byte: give -X with it\n"},
      {{"-X1=8", "-A8", "palette", sample}, "Bad alpha logarithm -A8: not a number from 1 to 7\n"},
      {{"-B3", "palette", sample},
       "-B3 is not a flag of packel palette: packel --help lists each kind's flags\n"},
      {{"-S3", "colormap", sample},
       "-S3 is not a flag of packel colormap: packel --help lists each kind's flags\n"},
      {{"-O50", "lookup", sample},
       "-O50 is not a flag of packel lookup: packel --help lists each kind's flags\n"},
      {{"-Q", "lookup", sample}, "packel lookup matches no colours: -Q is not one of its flags\n"},
      {{"-FR9", "lookup", sample},
       "packel lookup matches no colours: -FR9 is not one of its flags\n"},
      {{"-N1", "lookup", sample}, "-N numbers the remaps: name a file of them after the palette\n"},
      {{"-N1-3", "lookup", sample, "two.lmp"},
       "-N gives 3 palette numbers, and two.lmp holds 2 remaps\n"},
      {{"-N1,1", "lookup", sample, "two.lmp"}, "Palette number 1 is given twice in -N1,1\n"},
      {{"-N250-253", "lookup", sample, "two.lmp"},
       "Palette number 252 in -N250-253 is one engines reserve (252 to 255)\n"},
      {{"-N2-1", "lookup", sample, "two.lmp"},
       "Bad palette numbers -N2-1: numbers and ranges from 0 to 251, comma-separated (-N1-5,9)\n"},
      {{"-N1,", "lookup", sample, "two.lmp"},
       "Bad palette numbers -N1,: numbers and ranges from 0 to 251, comma-separated (-N1-5,9)\n"},
      {{"lookup", sample, "odd.lmp"},
       "odd.lmp is 300 bytes long: not a whole number of 256-byte tables\n"},
      {{"lookup", sample, "many.lmp"},
       "many.lmp holds 252 remaps: numbered from 1 they would reach 252, which engines reserve; "
       "number them with -N\n"},
      {{"-PX" + sample, "lookup", sample},
       "Unknown flag -PX" + sample + ": packel --help lists the flags, each its own argument\n"},
      {{"-PW", "lookup", sample}, "-PW needs a file name after its letters: -PWname\n"},
      {{"-W", "pcx", sample}, "-W needs a file name after its letter: -Wname\n"},
      {{"-B256", "colormap", sample}, "Bad fullbright count -B256: not a number from 0 to 255\n"},
      {{"-H224", "colormap", sample},
       "-H224 would choose a fullbright entry or entry 255: with -B32 at most -H223\n"},
      {{"-B0", "-H255", "colormap", sample},
       "-H255 would choose a fullbright entry or entry 255: with -B0 at most -H254\n"},
      {{"-O101", "pcx", sample}, "Bad opacity -O101: not a number from 0 to 100\n"},
      {{"-FR1", "pcx", sample}, "The fade colour takes all three terms: -FR, -FG and -FB\n"},
      {{"-FR256", "-FG0", "-FB0", "palette", sample},
       "Bad fade colour 256, 0, 0: each term must lie within 0 to 255\n"},
      {{"-FX1", "palette", sample},
       "Unknown flag -FX1: packel --help lists the flags, each its own argument\n"},
      {{"-L9", "-H8", "pcx", sample},
       "Bad colour range 9 to 8: it must lie within 0 to 255, low not above high\n"},
      {{"-L4", "colormap", "four.gpl"},
       "Bad colour range 4 to 223: four.gpl has 4 colours, none from entry 4 on\n"},
      {{"-E0-3", "palette", "four.gpl"},
       "Every entry from 0 to 3 is excluded: none is left to choose\n"},
      {{"-Wout", "palette", "missing.pal"},
       "Error opening missing.pal: No such file or directory\n"},
      {{"-Wout", "lookup", "-", "-"},
       "The palette and the remaps cannot both come from standard input\n"},
      {{"-Wout", "-PT-", "lookup", "-"},
       "The palette and the title cannot both come from standard input\n"},
      {{"-Wout", "palette", "out"}, "Output out is the palette out itself\n"},
      {{"-Wout", "lookup", sample, "out"}, "Output out is the remaps out itself\n"},
      {{"-Wout", "-PLout", "lookup", sample}, "Output out is the logo out itself\n"},
      {{"-Wout", "lookup", "out:water"}, "Output out is the palette out:water itself\n"},
  };
  // One flag for each index from 0 to 255. Each is valid alone and none is repeated, so neither
  // the range check nor the one for duplicates can answer first. What is left is the count, 256
  // where one byte holds at most 255.
  std::vector<std::string> everyIndex;
  for (int n = 0; n < 256; n++) everyIndex.push_back("-X" + std::to_string(n) + "=0");
  // The kind and the palette go behind the flags, since a flag after the kind is refused with
  // another message.
  everyIndex.insert(everyIndex.end(), {"palette", sample});
  cases.push_back({everyIndex,
                   "Too many tables: the extension holds at most 255, its count one "
                   "byte\n"});
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // The output of every case is out, unless it names its own.
    bool named = false;
    // A bare -W counts as naming an output too. Its case is about the missing name, and adding
    // -Wout would bring in a second output flag.
    for (const std::string& a : arguments) named = named || a.starts_with("-W");
    // Put at the front for the same reason: behind the kind it would be refused itself and hide
    // the message under test.
    if (!named) arguments.insert(arguments.begin(), "-Wout");
    std::string errors;
    const ProgramRun run = RunProgram(PACKEL_BINARY, arguments, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(errors, "") << c.output;
    // Looked at after each case, so that a failure names the refusal that touched the file.
    EXPECT_EQ(ReadFileBytes(dir.File("out")), kept) << c.output;
  }
  // These are the files made at the start and no others: no case left a file under a default name
  // such as PALETTE.DAT, nor a partly written one.
  EXPECT_EQ(FileNames(dir.path),
            (std::vector<std::string>{"four.gpl", "many.lmp", "odd.lmp", "out", "two.lmp"}));
}

TEST(PackelRun, NoKindOrNoPaletteGivesTheUsageText) {
  TempDir dir;
  // The text is taken from --help and its beginning checked, so the list of flags is not repeated
  // here. A failed run with no output would not get past that check.
  const std::string usage = RunProgram(PACKEL_BINARY, {"--help"}, dir.path).output;
  ASSERT_TRUE(usage.starts_with("PACKEL engine file maker\n\nUSAGE: packel -<flags> palette"));
  // Nothing at all, a flag alone, a kind alone, and a flag with a kind: as long as the palette is
  // missing, the answer is the same text with status 1.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-Q"}, {"palette"}, {"-S8", "pcx"}}) {
    const ProgramRun run = RunProgram(PACKEL_BINARY, arguments, dir.path);
    EXPECT_EQ(run.status, 1) << arguments.size();
    EXPECT_EQ(run.output, usage);
  }
  // No default output was created on the way to the usage text.
  EXPECT_TRUE(FileNames(dir.path).empty());
}

}  // namespace
