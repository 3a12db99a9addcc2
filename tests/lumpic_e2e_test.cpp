// lumpic as a whole process: lumbrel's tables to a picture and back, byte
// for byte, also through truecolour copies and reordered colour tables that
// Pillow makes as paint programs would, and with bytes after the last whole
// table; an output it may not read; its refusals, which leave the output as
// it was; two files of tables compared; pictures redrawn through a table;
// a picture drawn through tables onto a sheet; usage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/harness.h"
#include "tests/engine_fixtures.h"
#include "tests/run_program.h"

namespace {

const std::string kSamplePalette = SAMPLE_DIR "/sample.pal";

ProgramRun Lumpic(const std::vector<std::string>& arguments, const std::string& directory) {
  return RunProgram(LUMPIC_BINARY, arguments, directory);
}

// Runs a Python program with Pillow in dir on the arguments; what it prints.
std::string Python(const std::string& directory, const std::string& program,
                   const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"-c", "import sys\nfrom PIL import Image\n" + program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ProgramRun run = RunProgram("/usr/bin/python3", words, directory);
  EXPECT_EQ(run.status, 0) << program;
  return run.output;
}

// The picture as Pillow reads it: mode, size, palette, then the pixels.
std::string AsPillowSeesIt(const std::string& directory, const std::string& picture) {
  return Python(directory,
                "p = Image.open(sys.argv[1])\n"
                "sys.stdout.buffer.write(f'{p.mode} {p.size[0]}x{p.size[1]}\\n'.encode()"
                " + bytes(p.getpalette()) + p.tobytes())\n",
                {picture});
}

// A truecolour copy of the picture, in Pillow's mode ("RGB" or "RGBA").
void SaveTruecolorCopy(const std::string& directory, const std::string& picture,
                       const std::string& copy, const std::string& mode) {
  Python(directory, "Image.open(sys.argv[1]).convert(sys.argv[3]).save(sys.argv[2])\n",
         {picture, copy, mode});
}

// lumbrel's 34 levels each way of the sample and its five tint tables.
void MakeSampleTables(const std::string& directory) {
  ProgramRun run =
      RunProgram(LUMBREL_BINARY, {"-RGBYX", "34", SAMPLE_DIR "/sample.lbm"}, directory);
  ASSERT_EQ(run.status, 0) << run.output;
}

TEST(LumpicRun, TablesBecomeAnIndexedPictureAndComeBackByteForByte) {
  TempDir dir;
  MakeSampleTables(dir.path);
  for (const std::string tables : {"colormap.lmp", "altmap.lmp"}) {
    const std::string bytes = ReadFileBytes(dir.File(tables));
    ProgramRun run = Lumpic({kSamplePalette, tables, "tables.png"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(AsPillowSeesIt(dir.path, "tables.png"),
              "P 256x" + std::to_string(bytes.size() / 256) + "\n" + ReadFileBytes(kSamplePalette) +
                  bytes);
    run = Lumpic({kSamplePalette, "tables.png", "back.lmp"}, dir.path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReadFileBytes(dir.File("back.lmp")) == bytes) << tables;
  }
}

// The palette is read as chromo reads a picture or a palette: by content.
TEST(LumpicRun, ThePaletteMayBeAPictureOrATextPalette) {
  TempDir dir;
  MakeSampleTables(dir.path);
  ASSERT_EQ(Lumpic({kSamplePalette, "altmap.lmp", "raw.png"}, dir.path).status, 0);
  for (const std::string palette :
       {SAMPLE_DIR "/sample.lbm", FIXTURE_DIR "/sample.gpl", FIXTURE_DIR "/sample.png"}) {
    ProgramRun run = Lumpic({palette, "altmap.lmp", "other.png"}, dir.path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReadFileBytes(dir.File("other.png")) == ReadFileBytes(dir.File("raw.png")))
        << palette;
  }
}

TEST(LumpicRun, ATruecolorCopyComesBackAsTheTables) {
  TempDir dir;
  MakeSampleTables(dir.path);
  const std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
  ASSERT_EQ(Lumpic({kSamplePalette, "colormap.lmp", "map.png"}, dir.path).status, 0);
  for (const std::string mode : {"RGB", "RGBA"}) {
    SaveTruecolorCopy(dir.path, "map.png", "copy.png", mode);
    ProgramRun run = Lumpic({kSamplePalette, "copy.png", "new.lmp"}, dir.path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReadFileBytes(dir.File("new.lmp")) == colormap) << mode;
  }
}

// Paint programs write an indexed picture with their own colour table: the
// palette sorted by colour, or only the colours used. Such a picture looks
// the same and is taken by its colours.
TEST(LumpicRun, AnIndexedCopyWithItsColourTableReorderedComesBackAsTheTables) {
  TempDir dir;
  MakeSampleTables(dir.path);
  const std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
  ASSERT_EQ(Lumpic({kSamplePalette, "colormap.lmp", "map.png"}, dir.path).status, 0);
  Python(dir.path,
         "p = Image.open(sys.argv[1])\n"
         "rgb = p.getpalette()\n"
         "def color(i): return rgb[3 * i:3 * i + 3]\n"
         "p.remap_palette(sorted(range(256), key=color)).save('sorted.png')\n"
         "pixels = list(p.getdata())\n"
         "used = sorted(set(pixels), key=color)\n"
         "place = {index: j for j, index in enumerate(used)}\n"
         "q = Image.new('P', p.size)\n"
         "q.putpalette([v for index in used for v in color(index)])\n"
         "q.putdata([place[index] for index in pixels])\n"
         "q.save('used.png')\n",
         {"map.png"});
  for (const std::string copy : {"sorted.png", "used.png"}) {
    ASSERT_TRUE(AsPillowSeesIt(dir.path, copy) != AsPillowSeesIt(dir.path, "map.png")) << copy;
    ProgramRun run = Lumpic({kSamplePalette, copy, "new.lmp"}, dir.path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReadFileBytes(dir.File("new.lmp")) == colormap) << copy;
  }
}

// A game's colormap of 64 levels and one byte: the byte rides in the
// picture's own chunk, which paint programs drop, and comes back after the
// tables.
TEST(LumpicRun, BytesAfterTheLastWholeTableAreKeptInThePicture) {
  TempDir dir;
  std::string tables(16385, '\0');
  for (size_t i = 0; i < tables.size(); i++) tables[i] = static_cast<char>(i * 37 + i / 256);
  WriteFileBytes(dir.File("map.lmp"), tables);
  std::string errors;
  ProgramRun run = RunProgram(LUMPIC_BINARY, {kSamplePalette, "map.lmp", "map.png"}, dir.path,
                              STDOUT_FILENO, &errors);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(errors,
            "lumpic: map.lmp: the 1 byte after the last whole table is kept in the picture\n");
  EXPECT_NE(ReadFileBytes(dir.File("map.png")).find("lmPt"), std::string::npos);
  SaveTruecolorCopy(dir.path, "map.png", "rgb.png", "RGB");
  Python(dir.path, "Image.open('map.png').save('resaved.png')\n", {});
  // Written over a copy of the old tables, a picture without the chunk
  // says the byte is dropped.
  struct Case {
    const char* picture;
    const char* output;
    std::string tables;
    std::string errors;
  };
  const Case cases[] = {
      {"map.png", "back.lmp", tables, ""},
      {"rgb.png", "back.lmp", tables.substr(0, 16384), ""},
      {"resaved.png", "back.lmp", tables.substr(0, 16384), ""},
      {"map.png", "old.lmp", tables, ""},
      {"resaved.png", "old.lmp", tables.substr(0, 16384),
       "lumpic: old.lmp: the 1 byte after its last whole table is dropped: resaved.png holds "
       "none\n"},
  };
  for (const Case& c : cases) {
    std::remove(dir.File("back.lmp").c_str());
    WriteFileBytes(dir.File("old.lmp"), tables);
    run = RunProgram(LUMPIC_BINARY, {kSamplePalette, c.picture, c.output}, dir.path, STDOUT_FILENO,
                     &errors);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "") << c.picture;
    EXPECT_EQ(errors, c.errors) << c.picture << " into " << c.output;
    EXPECT_TRUE(ReadFileBytes(dir.File(c.output)) == c.tables) << c.picture;
  }
}

// The light and blend picture of 256 x 320 as Pillow writes a PCX, runs of
// bytes of 0xC0 and over at the rows' ends among them.
void SavePillowPcx(const std::string& directory, const std::string& name) {
  Python(directory,
         "p = Image.new('P', (256, 320))\n"
         "p.putpalette(open(sys.argv[1], 'rb').read())\n"
         "p.putdata([(x // 3 + y) % 256 if y % 2 else 255 - x * y % 7 for y in range(320)"
         " for x in range(256)])\n"
         "p.save(sys.argv[2])\n",
         {kSamplePalette, name});
}

// An engine's file shows its rows (a palette file's shades and table, the
// old form's shades, a PCX's pixel rows) and keeps the rest: the picture
// comes back as the file, byte for byte.
TEST(LumpicRun, AnEnginesFileBecomesAPictureOfItsRowsAndComesBackWhole) {
  TempDir dir;
  const PaletteFileParts files[] = {PaletteFile(32), PaletteFile(1, 1, 3), OldPaletteFile()};
  WriteFileBytes(dir.File("PALETTE.DAT"), files[0].Whole());
  WriteFileBytes(dir.File("EXTENDED.DAT"), files[1].Whole());
  WriteFileBytes(dir.File("OLD.DAT"), files[2].Whole());
  SavePillowPcx(dir.path, "lights.pcx");
  struct Case {
    const char* file;
    int height;
    std::string rows;  // the rows the picture shows
    std::string line;
  };
  const std::string pcxLine =
      "lumpic: lights.pcx: a PCX picture: its 320 rows are shown; its header";
  const Case cases[] = {
      {"PALETTE.DAT", 288, files[0].shades + files[0].tail,
       "lumpic: PALETTE.DAT: a palette file: its 32 shades and its translucency table are rows 0 "
       "to 287; its other 770 bytes are kept in the picture\n"},
      {"EXTENDED.DAT", 257, files[1].shades + files[1].tail.substr(0, 65536),
       "lumpic: EXTENDED.DAT: a palette file: its 1 shade and its translucency table are rows 0 "
       "to 256; its other 66321 bytes are kept in the picture\n"},
      {"OLD.DAT", 32, files[2].shades,
       "lumpic: OLD.DAT: an old palette file: its 32 shades are rows 0 to 31; its other 33408 "
       "bytes are kept in the picture\n"},
      {"lights.pcx", 320,
       Python(dir.path, "sys.stdout.buffer.write(Image.open('lights.pcx').tobytes())\n", {}),
       pcxLine},
  };
  for (const Case& c : cases) {
    const std::string bytes = ReadFileBytes(dir.File(c.file));
    std::string errors;
    ProgramRun run = RunProgram(LUMPIC_BINARY, {kSamplePalette, c.file, "shown.png"}, dir.path,
                                STDOUT_FILENO, &errors);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(errors.substr(0, c.line.size()), c.line) << c.file;
    EXPECT_TRUE(AsPillowSeesIt(dir.path, "shown.png") ==
                "P 256x" + std::to_string(c.height) + "\n" + ReadFileBytes(kSamplePalette) + c.rows)
        << c.file;
    run = RunProgram(LUMPIC_BINARY, {kSamplePalette, "shown.png", "back"}, dir.path, STDOUT_FILENO,
                     &errors);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(errors, "") << c.file;
    EXPECT_TRUE(ReadFileBytes(dir.File("back")) == bytes) << c.file;
  }
}

// The files packel writes, the extension of more tables among them.
TEST(LumpicRun, PackelsFilesComeBackByteForByte) {
  struct Case {
    std::vector<std::string> arguments;
    const char* file;
  };
  const Case cases[] = {
      {{"palette"}, "PALETTE.DAT"},
      {{"-X4=+50", "-X2=-25", "-S1", "palette"}, "PALETTE.DAT"},
      {{"colormap"}, "colormap.lmp"},
      {{"pcx"}, "colormap.pcx"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(kSamplePalette);
    ASSERT_EQ(RunProgram(PACKEL_BINARY, arguments, dir.path).status, 0) << c.file;
    std::string errors;
    ProgramRun run = RunProgram(LUMPIC_BINARY, {kSamplePalette, c.file, "shown.png"}, dir.path,
                                STDOUT_FILENO, &errors);
    ASSERT_EQ(run.status, 0) << run.output << errors;
    run = RunProgram(LUMPIC_BINARY, {kSamplePalette, "shown.png", "back"}, dir.path, STDOUT_FILENO,
                     &errors);
    ASSERT_EQ(run.status, 0) << run.output << errors;
    EXPECT_TRUE(ReadFileBytes(dir.File("back")) == ReadFileBytes(dir.File(c.file))) << arguments[0];
  }
}

// A paint program drops the picture's chunks: brought back onto the file
// it was made of, the picture takes that file's other bytes, an edited
// pixel landing in its byte; onto another file it gives bare rows, and onto
// the file it has other rows than, nothing.
TEST(LumpicRun, APictureWithoutItsChunksComesBackOntoTheEnginesFile) {
  TempDir dir;
  // Entries 128 to 255 repeat the colours of 0 to 127, and the rows use
  // both: only the file's own rows tell them apart.
  std::string palette = ReadFileBytes(kSamplePalette);
  palette.replace(384, 384, palette, 0, 384);
  WriteFileBytes(dir.File("repeats.pal"), palette);
  const std::string dat = PaletteFile(32).Whole();
  WriteFileBytes(dir.File("PALETTE.DAT"), dat);
  SavePillowPcx(dir.path, "lights.pcx");
  const std::string pcx = ReadFileBytes(dir.File("lights.pcx"));
  for (const char* file : {"PALETTE.DAT", "lights.pcx"}) {
    std::string errors;
    ProgramRun run = RunProgram(LUMPIC_BINARY, {"repeats.pal", file, std::string(file) + ".png"},
                                dir.path, STDOUT_FILENO, &errors);
    ASSERT_EQ(run.status, 0) << run.output << errors;
  }
  Python(dir.path,
         "p = Image.open('PALETTE.DAT.png')\n"
         "p.putpixel((9, 40), 77)\n"
         "p.save('edited.png')\n"
         "Image.open('PALETTE.DAT.png').convert('RGB').save('rgb.png')\n"
         "p.crop((0, 0, 256, 200)).save('short.png')\n"
         "q = Image.open('lights.pcx.png')\n"
         "q.putpixel((255, 319), 1)\n"
         "q.save('lights.png')\n",
         {});
  std::string edited = dat;
  edited[770 + 40 * 256 + 9] = 77;
  struct Case {
    const char* picture;
    const char* output;
    int status;
    std::string bytes;  // the output after the run
    std::string errors;
  };
  const Case cases[] = {
      {"edited.png", "PALETTE.DAT", 0, edited,
       "lumpic: PALETTE.DAT: edited.png keeps nothing beside its rows: its other 770 bytes "
       "stay\n"},
      {"rgb.png", "PALETTE.DAT", 0, dat,
       "lumpic: PALETTE.DAT: rgb.png keeps nothing beside its rows: its other 770 bytes stay\n"},
      {"short.png", "PALETTE.DAT", 1, dat,
       "short.png is 200 rows high and keeps nothing of PALETTE.DAT, which shows 288: it is not "
       "replaced\n"},
      {"edited.png", "new.lmp", 0, edited.substr(770, 288 * 256), ""},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("PALETTE.DAT"), dat);
    std::string errors;
    ProgramRun run = RunProgram(LUMPIC_BINARY, {"repeats.pal", c.picture, c.output}, dir.path,
                                STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, c.status) << c.picture;
    EXPECT_EQ(run.output + errors, c.errors) << c.picture;
    EXPECT_TRUE(ReadFileBytes(dir.File(c.output)) == c.bytes) << c.picture << " onto " << c.output;
  }
  // A PCX's edited rows are packed anew between its header and palette.
  std::string errors;
  ProgramRun run = RunProgram(LUMPIC_BINARY, {"repeats.pal", "lights.png", "lights.pcx"}, dir.path,
                              STDOUT_FILENO, &errors);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(errors,
            "lumpic: lights.pcx: lights.png keeps nothing beside its rows: its header and its "
            "palette stay\n");
  const std::string back = ReadFileBytes(dir.File("lights.pcx"));
  EXPECT_EQ(back.substr(0, 128), pcx.substr(0, 128));
  EXPECT_EQ(back.substr(back.size() - 769), pcx.substr(pcx.size() - 769));
  EXPECT_EQ(Python(dir.path,
                   "a, b = Image.open('lights.pcx').tobytes(), Image.open('lights.png').tobytes()\n"
                   "print(a == b, a[-1], len(a))\n",
                   {}),
            "True 1 81920\n");
}

// An output its owner may write but not read gives no tables to settle
// repeated colours: it is replaced as if there were none.
TEST(LumpicRun, AnOutputThatCannotBeReadIsReplacedAsIfThereWereNone) {
  TempDir dir;
  MakeSampleTables(dir.path);
  const std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
  WriteFileBytes(dir.File("sample.pal"), ReadFileBytes(kSamplePalette));
  ASSERT_EQ(Lumpic({"sample.pal", "colormap.lmp", "map.png"}, dir.path).status, 0);
  SaveTruecolorCopy(dir.path, "map.png", "rgb.png", "RGB");
  for (const std::string picture : {"map.png", "rgb.png"}) {
    WriteFileBytes(dir.File("out.lmp"), "old");
    chmod(dir.File("out.lmp").c_str(), 0200);
    EXPECT_TRUE(RunAsOwner({dir.path, dir.File("out.lmp")}, dir.File("errors"), [&] {
      return Lumpic({"sample.pal", picture, "out.lmp"}, dir.path).status == 0;
    })) << picture;
    EXPECT_TRUE(ReadFileBytes(dir.File("out.lmp")) == colormap) << picture;
  }
}

// Entries 128 to 255 repeat the colours of 0 to 127; the tables use both.
TEST(LumpicRun, RepeatedColorsComeBackAsTheExistingFileHasThem) {
  TempDir dir;
  std::string palette = ReadFileBytes(kSamplePalette);
  palette.replace(384, 384, palette, 0, 384);
  WriteFileBytes(dir.File("repeats.pal"), palette);
  std::string tables(34 * 256, '\0');
  for (size_t i = 0; i < tables.size(); i++) tables[i] = static_cast<char>(i * 37 + i / 256 * 11);
  WriteFileBytes(dir.File("tables.lmp"), tables);
  ASSERT_EQ(Lumpic({"repeats.pal", "tables.lmp", "tables.png"}, dir.path).status, 0);
  SaveTruecolorCopy(dir.path, "tables.png", "rgb.png", "RGB");

  ProgramRun run = Lumpic({"repeats.pal", "rgb.png", "tables.lmp"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(ReadFileBytes(dir.File("tables.lmp")) == tables);

  run = Lumpic({"repeats.pal", "rgb.png", "new.lmp"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.output;
  std::string lowest = tables;
  for (char& entry : lowest) entry = static_cast<char>(entry & 0x7F);
  EXPECT_TRUE(ReadFileBytes(dir.File("new.lmp")) == lowest);

  // Standard output holds no tables: a file named "-" is not looked at.
  WriteFileBytes(dir.File("-"), tables);
  run = Lumpic({"repeats.pal", "rgb.png", "-"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output == lowest);
}

// Each refusal is one line and status 1, and the output stays as it was.
TEST(LumpicRun, RefusalsLeaveTheOutputAsItWas) {
  TempDir dir;
  MakeSampleTables(dir.path);
  ASSERT_EQ(Lumpic({kSamplePalette, "altmap.lmp", "alt.png"}, dir.path).status, 0);
  SaveTruecolorCopy(dir.path, "alt.png", "rgb.png", "RGB");
  Python(dir.path,
         "p = Image.open(sys.argv[1])\n"
         "for x, y in ((300 % 256, 3), (7, 4), (255, 4)): p.putpixel((x, y), (1, 2, 254))\n"
         "p.save('off.png')\n"
         "Image.new('P', (255, 2)).save('narrow.png')\n"
         "Image.new('P', (320, 2)).save('wide.pcx')\n"
         "from PIL import PngImagePlugin\n"
         "kept = PngImagePlugin.PngInfo()\n"  // a PCX header of 256 x 320 kept
         "kept.add(b'lmPl', bytes([2, 10, 5, 1, 8, 0, 0, 0, 0, 255, 0, 63, 1]) + bytes(53) +"
         " bytes([1, 0, 1]) + bytes(60))\n"
         "kept.add(b'lmPt', bytes([12]) + bytes(768))\n"
         "Image.new('P', (256, 2)).save('kept.png', pnginfo=kept)\n",
         {"rgb.png"});
  WriteFileBytes(dir.File("short.lmp"), std::string(255, '\x05'));
  WriteFileBytes(dir.File("empty.lmp"), "");
  // It starts as a picture does, so tables are made a picture over it.
  WriteFileBytes(dir.File("out"), "\x89PNG\r\n\x1a\nkept");
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{kSamplePalette, "off.png", "out"},
       "off.png: pixel (44, 3) is #0102FE, not in the palette " + kSamplePalette +
           "; 3 pixels are off the palette\n"},
      {{kSamplePalette, "narrow.png", "out"},
       "narrow.png is 255 pixels wide: a picture of tables is 256 wide\n"},
      {{kSamplePalette, "kept.png", "out"},
       "kept.png is 2 rows high: the PCX header kept in it says 320\n"},
      {{kSamplePalette, "wide.pcx", "out"},
       "wide.pcx is 320 pixels wide: a PCX of tables is 256 wide\n"},
      {{kSamplePalette, "short.lmp", "out"},
       "short.lmp is 255 bytes long: not a whole number of 256-byte tables\n"},
      {{kSamplePalette, "empty.lmp", "./empty.lmp"},
       "Output ./empty.lmp is the tables empty.lmp itself\n"},
      {{kSamplePalette, "alt.png", "alt.png"}, "Output alt.png is the picture alt.png itself\n"},
      {{"out", "altmap.lmp", "out"}, "Output out is the palette out itself\n"},
  };
  for (const Case& c : cases) {
    const std::string output = c.arguments[2];
    const std::string before = ReadFileBytes(dir.File(output));
    ProgramRun run = Lumpic(c.arguments, dir.path);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_TRUE(ReadFileBytes(dir.File(output)) == before) << c.output;
  }
}

// Grey palette entry i is (i, i, i); table k of tables.lmp gives colour c
// entry c, and changed.lmp holds entry 0 at level 31's colour 200.
void MakeGreyTables(const TempDir& dir) {
  std::string palette(768, '\0'), tables(34 * 256, '\0');
  for (size_t i = 0; i < palette.size(); i++) palette[i] = static_cast<char>(i / 3);
  for (size_t i = 0; i < tables.size(); i++) tables[i] = static_cast<char>(i % 256);
  WriteFileBytes(dir.File("grey.pal"), palette);
  WriteFileBytes(dir.File("tables.lmp"), tables);
  WriteFileBytes(dir.File("copy.lmp"), tables);
  WriteFileBytes(dir.File("short.lmp"), tables.substr(0, 4000));
  tables[31 * 256 + 200] = 0;
  WriteFileBytes(dir.File("changed.lmp"), tables);
}

// A file of tables as the third name is compared with, never made a
// picture; with a fourth name the picture of the two is written.
TEST(LumpicRun, TwoFilesOfTablesAreComparedAndNeitherIsReplaced) {
  TempDir dir;
  MakeGreyTables(dir);
  const std::string changedLines =
      "level 31: 255 of 256 the same; worst colour 200, OKLab difference 0.833\n"
      "34 tables: 8703 of 8704 entries the same (99.98%); worst OKLab difference 0.833, level 31 "
      "colour 200\n";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {{"grey.pal", "tables.lmp", "copy.lmp"},
       0,
       "34 tables: 8704 of 8704 entries the same (100.00%)\n"},
      {{"grey.pal", "tables.lmp", "./tables.lmp"},
       0,
       "34 tables: 8704 of 8704 entries the same (100.00%)\n"},
      {{"grey.pal", "tables.lmp", "changed.lmp"}, 1, changedLines},
      {{"grey.pal", "tables.lmp", "short.lmp"},
       1,
       "tables.lmp is 8704 bytes long and short.lmp 4000: compared over the first 4000\n"
       "15 tables and 160 bytes: 4000 of 4000 entries the same (100.00%)\n"},
      {{"grey.pal", "tables.lmp", "changed.lmp", "diff.png"}, 1, changedLines},
  };
  for (const Case& c : cases) {
    const std::string before = ReadFileBytes(dir.File(c.arguments[2]));
    ProgramRun run = Lumpic(c.arguments, dir.path);
    EXPECT_EQ(run.status, c.status) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_TRUE(ReadFileBytes(dir.File(c.arguments[2])) == before) << c.output;
  }
  // Its picture: the changed entry as itself, the one beside it dimmed.
  const std::string seen = AsPillowSeesIt(dir.path, "diff.png");
  const std::string header = "P 520x34\n";
  ASSERT_EQ(seen.substr(0, header.size()), header);
  const size_t row31 = header.size() + 768 + 31 * 520;
  EXPECT_EQ(seen[row31 + 200], '\xC8');
  EXPECT_EQ(seen[row31 + 264 + 200], '\0');
  EXPECT_EQ(seen[row31 + 264 + 201], '\x64');
  // A file it may not read cannot be told from tables: it is left too.
  WriteFileBytes(dir.File("unread.lmp"), "tables");
  chmod(dir.File("unread.lmp").c_str(), 0200);
  EXPECT_TRUE(RunAsOwner({dir.path, dir.File("unread.lmp")}, dir.File("errors"), [&] {
    return Lumpic({"grey.pal", "tables.lmp", "unread.lmp"}, dir.path).status == 2;
  }));
  chmod(dir.File("unread.lmp").c_str(), 0600);
  EXPECT_EQ(ReadFileBytes(dir.File("unread.lmp")), "tables");
  // Written over an existing picture or an empty file, as three names do.
  WriteFileBytes(dir.File("empty"), "");
  for (const std::string output : {"diff.png", "empty"}) {
    ProgramRun run = Lumpic({"grey.pal", "tables.lmp", output}, dir.path);
    EXPECT_EQ(run.status, 0) << output;
    EXPECT_EQ(AsPillowSeesIt(dir.path, output).substr(0, 9), "P 256x34\n") << output;
  }
}

// Trouble in a comparison is one line and status 2, nothing written.
TEST(LumpicRun, ACompareThatCannotBeMadeEndsWithStatusTwo) {
  TempDir dir;
  MakeGreyTables(dir);
  ASSERT_EQ(Lumpic({"grey.pal", "tables.lmp", "tables.png"}, dir.path).status, 0);
  const std::vector<std::string> files = FileNames(dir.path);
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{"grey.pal", "tables.lmp", "gone.lmp", "out.png"},
       "Error opening gone.lmp: No such file or directory\n"},
      {{"gone.pal", "tables.lmp", "copy.lmp"},
       "Error opening gone.pal: No such file or directory\n"},
      {{"grey.pal", "tables.lmp", "copy.lmp", "no/out.png"},
       "Error opening no/out.png: No such file or directory\n"},
      {{"grey.pal", "tables.lmp", "copy.lmp", "short.lmp"},
       "Output short.lmp is a file that is not a PNG picture: it is not replaced\n"},
      {{"grey.pal", "tables.png", "copy.lmp", "out.png"},
       "tables.png is a picture: only tables are compared\n"},
      {{"grey.pal", "tables.lmp", "tables.png", "out.png"},
       "tables.png is a picture: only tables are compared\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Lumpic(c.arguments, dir.path);
    EXPECT_EQ(run.status, 2) << c.output;
    EXPECT_EQ(run.output, c.output);
  }
  std::string errors;
  ProgramRun closed = RunProgramWith(LUMPIC_BINARY, {"grey.pal", "tables.lmp", "copy.lmp"},
                                     dir.path, {.closedOutput = true}, &errors);
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(errors, "Cannot write the comparison: Bad file descriptor\n");
  EXPECT_EQ(FileNames(dir.path), files);
}

// Files of tables larger than any picture, or than a 32-bit count, sparse:
// a picture of them is refused by their length before a byte is read, and a
// comparison reads no more of a file than the shorter one holds.
TEST(LumpicRun, HugeTablesAreRefusedOrComparedByTheirLength) {
  TempDir dir;
  const off_t huge = 3000000000;
  WriteFileBytes(dir.File("huge.png"), "\x89PNG\r\n\x1a\n");
  for (const char* name : {"huge.lmp", "huge2.lmp", "huge.png"}) {
    if (!FileExists(dir.File(name))) WriteFileBytes(dir.File(name), "");
    ASSERT_EQ(truncate(dir.File(name).c_str(), huge), 0);
  }
  WriteFileBytes(dir.File("small.lmp"), std::string(512, '\0'));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {{kSamplePalette, "huge.lmp", "out.png"},
       1,
       "huge.lmp is 3000000000 bytes long: more than 16384 tables, the most a picture holds\n"},
      {{kSamplePalette, "huge.lmp", "huge2.lmp", "out.png"},
       2,
       "huge.lmp and huge2.lmp are compared over 11718750 tables: more than 16384, the most a "
       "picture holds\n"},
      {{kSamplePalette, "small.lmp", "huge.lmp"},
       1,
       "small.lmp is 512 bytes long and huge.lmp 3000000000: compared over the first 512\n"
       "2 tables: 512 of 512 entries the same (100.00%)\n"},
      // A picture is read whole, as far as a 32-bit count goes.
      {{kSamplePalette, "huge.png", "out.lmp"}, 1, "Malloc failure for 3000000000 bytes\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Lumpic(c.arguments, dir.path);
    EXPECT_EQ(run.status, c.status) << c.output;
    EXPECT_EQ(run.output, c.output);
  }
  EXPECT_FALSE(FileExists(dir.File("out.png")));
  EXPECT_FALSE(FileExists(dir.File("out.lmp")));
}

// ---------------------------------------------- pictures through a table

// The table that sends entry i to 255 - i, then the identity, as remap.lmp.
void WriteRemapTables(const std::string& directory) {
  std::string tables;
  for (int i = 0; i < 256; i++) tables += static_cast<char>(255 - i);
  for (int i = 0; i < 256; i++) tables += static_cast<char>(i);
  WriteFileBytes(directory + "/remap.lmp", tables);
}

// A new palette: the sample's, each byte turned over.
std::string NewPalette() {
  std::string palette = ReadFileBytes(kSamplePalette);
  for (char& byte : palette) byte = static_cast<char>(~byte);
  return palette;
}

// The sample as an indexed PNG whose entry 0 is transparent and entry 3
// half so, as Pillow writes it.
void SaveSamplePng(const std::string& directory, const std::string& name) {
  Python(directory,
         "p = Image.open(sys.argv[1])\n"
         "p.save(sys.argv[2], transparency=bytes([0, 255, 255, 128]))\n",
         {FIXTURE_DIR "/sample.png", name});
}

// The identity gives the sample byte for byte, and the turned table each
// pixel's 255 - index in the new palette, the PNG's alphas moved with them.
TEST(LumpicRun, PicturesAreRedrawnThroughATableIntoTheNewPalette) {
  TempDir dir;
  WriteRemapTables(dir.path);
  WriteFileBytes(dir.File("new.pal"), NewPalette());
  SaveSamplePng(dir.path, "sample.png");
  ASSERT_EQ(mkdir(dir.File("same").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("new").c_str(), 0755), 0);
  const std::string lbm = SAMPLE_DIR "/sample.lbm";

  ProgramRun run = Lumpic({"-Rremap.lmp", "-N1", kSamplePalette, "same", lbm}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "1 picture written to same through table 1 of remap.lmp\n");
  EXPECT_TRUE(ReadFileBytes(dir.File("same/sample.lbm")) == ReadFileBytes(lbm));

  run = Lumpic({"-Rremap.lmp", "new.pal", "new/", lbm, "sample.png"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "2 pictures written to new/ through remap.lmp\n");
  EXPECT_EQ(FileNames(dir.File("new")), (std::vector<std::string>{"sample.lbm", "sample.png"}));
  // Pillow reads the PNG; the sample's LBM is a plain PBM, its chunks found
  // by their names.
  const std::string seen =
      "d = open(sys.argv[1], 'rb').read()\n"
      "if d[:4] == b'FORM':\n"
      "  kind, alphas = 'PBM', b''\n"
      "  colors, pixels = d[d.index(b'CMAP') + 8:][:768], d[d.index(b'BODY') + 8:][:64000]\n"
      "else:\n"
      "  p = Image.open(sys.argv[1])\n"
      "  kind, alphas = p.mode, p.info.get('transparency', b'')\n"
      "  colors, pixels = bytes(p.getpalette()), p.tobytes()\n"
      "sys.stdout.buffer.write(f'{kind} {len(alphas)}\\n'.encode() + colors + alphas[250:] +"
      " pixels)\n";
  std::string turned = ReadFileBytes(lbm).substr(12 + 28 + 776 + 8, 64000);  // its BODY
  for (char& pixel : turned) pixel = static_cast<char>(255 - static_cast<uint8_t>(pixel));
  EXPECT_TRUE(Python(dir.path, seen, {"new/sample.lbm"}) == "PBM 0\n" + NewPalette() + turned);
  EXPECT_TRUE(Python(dir.path, seen, {"new/sample.png"}) ==
              "P 256\n" + NewPalette() + std::string("\xff\xff\x80\xff\xff\x00", 6) + turned);
}

TEST(LumpicRun, RedrawingKeepsTheOutputsItReplacesAndRefusesWritingNothing) {
  TempDir dir;
  WriteRemapTables(dir.path);
  WriteFileBytes(dir.File("short.lmp"), std::string(255, 'x'));
  SaveSamplePng(dir.path, "sample.png");
  Python(dir.path,
         "import warnings\nwarnings.simplefilter('ignore')\n"
         "Image.open(sys.argv[1]).convert('RGB').save('rgb.png')\n",
         {"sample.png"});
  const std::string png = ReadFileBytes(dir.File("sample.png"));
  ASSERT_EQ(mkdir(dir.File("new").c_str(), 0755), 0);
  WriteFileBytes(dir.File("new/sample.png"), "old");

  struct Case {
    std::vector<std::string> pictures;
    std::string tables;
    std::string directory;
    std::string output;
  };
  const Case refused[] = {
      {{"sample.png"},
       "remap.lmp",
       "none",
       "Error opening directory none: No such file or directory\n"},
      {{"sample.png"}, "remap.lmp", "sample.png", "sample.png is not a directory\n"},
      {{"sample.png", "rgb.png"},
       "remap.lmp",
       "new",
       "rgb.png has no palette: save it as an indexed (8-bit) PNG\n"},
      {{"sample.png"},
       "short.lmp",
       "new",
       "short.lmp is 255 bytes long: less than one 256-byte table\n"},
      {{"sample.png"}, "sample.png", "new", "sample.png is a picture: -R takes a file of tables\n"},
      {{"sample.png", "missing.png"},
       "remap.lmp",
       "new",
       "Error opening missing.png: No such file or directory\n"},
      {{"sample.png", "new/sample.png"},
       "remap.lmp",
       "new",
       "sample.png and new/sample.png would both be written as new/sample.png\n"},
  };
  for (const Case& c : refused) {
    std::vector<std::string> arguments = {"-R" + c.tables, kSamplePalette, c.directory};
    arguments.insert(arguments.end(), c.pictures.begin(), c.pictures.end());
    ProgramRun run = Lumpic(arguments, dir.path);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(FileNames(dir.File("new")), (std::vector<std::string>{"sample.png"}));
    EXPECT_EQ(ReadFileBytes(dir.File("new/sample.png")), "old");
  }

  // An output there already is kept as its backup; a picture redrawn where
  // it is, too.
  ASSERT_EQ(Lumpic({"-Rremap.lmp", kSamplePalette, "new", "sample.png"}, dir.path).status, 0);
  EXPECT_EQ(FileNames(dir.File("new")), (std::vector<std::string>{"sample.png", "sample.png.bak"}));
  EXPECT_EQ(ReadFileBytes(dir.File("new/sample.png.bak")), "old");
  ProgramRun inPlace = Lumpic({"-Rremap.lmp", kSamplePalette, ".", "sample.png"}, dir.path);
  EXPECT_EQ(inPlace.output, "1 picture written to . through remap.lmp\n");
  EXPECT_TRUE(ReadFileBytes(dir.File("sample.png.bak")) == png);
  EXPECT_TRUE(ReadFileBytes(dir.File("sample.png")) == ReadFileBytes(dir.File("new/sample.png")));
}

// More pictures than a save of a few files takes, in one run.
TEST(LumpicRun, ManyPicturesAreRedrawnInOneRun) {
  TempDir dir;
  WriteRemapTables(dir.path);
  ASSERT_EQ(mkdir(dir.File("new").c_str(), 0755), 0);
  std::vector<std::string> arguments = {"-Rremap.lmp", kSamplePalette, "new"};
  for (int i = 0; i < 40; i++) {
    // Appended, not prefixed: g++ 12 at -O3 warns falsely about "s" + a
    // temporary string (-Wrestrict).
    const std::string name = std::string("s").append(std::to_string(i)).append(".lbm");
    ASSERT_EQ(link(SAMPLE_DIR "/sample.lbm", dir.File(name).c_str()), 0);
    arguments.push_back(name);
  }
  ProgramRun run = Lumpic(arguments, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "40 pictures written to new through remap.lmp\n");
  EXPECT_EQ(FileNames(dir.File("new")).size(), 40u);
  EXPECT_TRUE(ReadFileBytes(dir.File("new/s39.lbm")) == ReadFileBytes(dir.File("new/s0.lbm")));
}

// A disk that fills up on the second picture replaces neither.
TEST(LumpicRun, RedrawnPicturesThatDoNotAllFitReplaceNone) {
  SmallFileSystem small("100k");
  if (!small.mounted) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << small.why;
  TempDir dir;
  WriteRemapTables(dir.path);
  WriteFileBytes(small.dir.File("sample.lbm"), "old");
  ASSERT_EQ(mkdir(dir.File("b").c_str(), 0755), 0);
  ASSERT_EQ(link(SAMPLE_DIR "/sample.lbm", dir.File("b/sample2.lbm").c_str()), 0);
  WriteFileBytes(small.dir.File("sample2.lbm"), "old");
  std::string errors;
  ProgramRun run = RunProgram(
      LUMPIC_BINARY,
      {"-Rremap.lmp", kSamplePalette, small.dir.path, SAMPLE_DIR "/sample.lbm", "b/sample2.lbm"},
      dir.path, STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(FileNames(small.dir.path), (std::vector<std::string>{"sample.lbm", "sample2.lbm"}));
  EXPECT_EQ(ReadFileBytes(small.dir.File("sample.lbm")), "old");
  EXPECT_EQ(ReadFileBytes(small.dir.File("sample2.lbm")), "old");
  EXPECT_NE(errors.find("nothing was replaced"), std::string::npos) << errors;
}

// The sheet's copies as Pillow reads them, from the sheet's top row: the
// mode, the size and the palette, then each copy's 320 x 200 pixels.
std::string SheetCopies(const std::string& directory, int count) {
  return Python(directory,
                "p = Image.open('sheet.png')\n"
                "out = f'{p.mode} {p.size[0]}x{p.size[1]}\\n'.encode() + bytes(p.getpalette())\n"
                "for k in range(int(sys.argv[1])):\n"
                "  out += p.crop((8 + k * 328, 8, 328 + k * 328, 208)).tobytes()\n"
                "sys.stdout.buffer.write(out)\n",
                {std::to_string(count)});
}

// The sample drawn through levels of lumbrel's colormap, and over itself
// through a blend table after a level, its entry 0 left out: pixel for
// pixel the rule.
TEST(LumpicRun, APictureIsDrawnThroughEachTableOntoASheet) {
  TempDir dir;
  MakeSampleTables(dir.path);
  const std::string lbm = SAMPLE_DIR "/sample.lbm";
  const std::string pixels = ReadFileBytes(lbm).substr(12 + 28 + 776 + 8, 64000);  // its BODY
  const std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
  const std::string head = "P 664x226\n" + ReadFileBytes(kSamplePalette);

  ProgramRun run = Lumpic({"-Scolormap.lmp", "-N2-3", kSamplePalette, "sheet.png", lbm}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Sheet written to sheet.png (664 x 226: 2 copies of " + lbm +
                            " through tables 2 to 3 of colormap.lmp)\n");
  std::string expected = head;
  for (int level : {2, 3}) {
    for (char p : pixels) expected += colormap[level * 256 + static_cast<uint8_t>(p)];
  }
  EXPECT_TRUE(SheetCopies(dir.path, 2) == expected);

  std::string blend(65536, 0);  // background b, foreground f: b + f
  for (int i = 0; i < 65536; i++) blend[i] = static_cast<char>(i / 256 + i % 256);
  WriteFileBytes(dir.File("add.tab"), blend + blend);
  run = Lumpic({"-Sadd.tab", "-B" + lbm, "-Ccolormap.lmp", "-V5", "-T0", "-N1", kSamplePalette,
                "sheet.png", lbm},
               dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.substr(0, 40), "Sheet written to sheet.png (336 x 226: 1");
  expected = "P 336x226\n" + ReadFileBytes(kSamplePalette);
  for (char p : pixels) {
    const uint8_t index = static_cast<uint8_t>(p);
    expected += index == 0 ? p : static_cast<char>(index + colormap[5 * 256 + index]);
  }
  EXPECT_TRUE(SheetCopies(dir.path, 1) == expected);
}

// A truecolour picture's colours are matched to the palette, said in a line:
// the sample's, each colour once in its palette, give its own indices.
TEST(LumpicRun, ASheetOfATruecolourPictureMatchesItsColours) {
  TempDir dir;
  MakeSampleTables(dir.path);
  SaveTruecolorCopy(dir.path, FIXTURE_DIR "/sample.png", "rgb.png", "RGB");
  std::string errors;
  ProgramRun run =
      RunProgram(LUMPIC_BINARY, {"-Scolormap.lmp", "-N0", kSamplePalette, "sheet.png", "rgb.png"},
                 dir.path, STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(errors, "lumpic: rgb.png has no palette: its colours are matched to the palette's\n");
  EXPECT_EQ(run.output,
            "Sheet written to sheet.png (336 x 226: 1 copy of rgb.png through table 0 "
            "of colormap.lmp)\n");
  const std::string fromColors = ReadFileBytes(dir.File("sheet.png"));
  ASSERT_EQ(
      Lumpic({"-Scolormap.lmp", "-N0", kSamplePalette, "sheet.png", FIXTURE_DIR "/sample.png"},
             dir.path)
          .status,
      0);
  EXPECT_TRUE(ReadFileBytes(dir.File("sheet.png")) == fromColors);
}

// The sheet on standard output is the file's bytes, the line on standard
// error.
TEST(LumpicRun, ASheetMayGoToStandardOutput) {
  TempDir dir;
  MakeSampleTables(dir.path);
  const std::vector<std::string> flags = {"-Scolormap.lmp", "-N7-9", kSamplePalette};
  std::vector<std::string> arguments = flags;
  arguments.insert(arguments.end(), {"sheet.png", SAMPLE_DIR "/sample.lbm"});
  ASSERT_EQ(Lumpic(arguments, dir.path).status, 0);
  arguments[3] = "-";
  std::string errors;
  ProgramRun run = RunProgram(LUMPIC_BINARY, arguments, dir.path, STDOUT_FILENO, &errors);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output == ReadFileBytes(dir.File("sheet.png")));
  EXPECT_EQ(errors, "Sheet written to standard output (992 x 226: 3 copies of " SAMPLE_DIR
                    "/sample.lbm through tables 7 to 9 of colormap.lmp)\n");
}

TEST(LumpicRun, ASheetRefusedIsNotWritten) {
  TempDir dir;
  MakeSampleTables(dir.path);
  SaveSamplePng(dir.path, "sample.png");
  WriteFileBytes(dir.File("many.lmp"), std::string(700 * 256, 'x'));
  const std::string tables = std::to_string(ReadFileBytes(dir.File("colormap.lmp")).size() / 256);
  const std::vector<std::string> files = {kSamplePalette, "sheet.png", "sample.png"};
  struct Case {
    std::vector<std::string> arguments;  // the flags, or the whole command line
    std::string output;
  };
  const Case refused[] = {
      {{"-Scolormap.lmp", "-N999"},
       "colormap.lmp holds " + tables + " tables: there is no table 999 (they count from 0)\n"},
      {{"-Scolormap.lmp", "-N3-2"}, "Bad table range -N3-2: its low end must come first\n"},
      {{"-Scolormap.lmp", "-Nx"},
       "Bad table -Nx: not a number from 0 to 16383 or a range of two\n"},
      {{"-Scolormap.lmp", "-Ccolormap.lmp"},
       "-C lights the copies by a level of the colormap: -V is missing\n"},
      {{"-Scolormap.lmp", "-V3"}, "-V chooses a level of the colormap -C names: -C is missing\n"},
      {{"-Scolormap.lmp", "-Ccolormap.lmp", "-V999"},
       "colormap.lmp holds " + tables + " tables: there is no level 999 (they count from 0)\n"},
      {{"-Scolormap.lmp", "-T256"}, "Bad entry -T256: not a number from 0 to 255\n"},
      {{"-Scolormap.lmp", "-Bsample.png"},
       "colormap.lmp is " + std::to_string(std::stoi(tables) * 256) +
           " bytes long: less than one 65536-byte blend table\n"},
      {{"-S"}, "-S names the tables, as in -Scolormap.lmp\n"},
      {{"-Ssample.png"}, "sample.png is a picture: -S takes a file of tables\n"},
      {{"-Bsample.png"}, "-Bsample.png is a flag of a sheet, which -S names: -S is missing\n"},
      {{"-Rcolormap.lmp", "-Scolormap.lmp"},
       "-R redraws pictures and -S draws a sheet: give one of them\n"},
      {{"-Smany.lmp"},
       "A sheet of 700 copies of sample.png would be 2632 x 19192 pixels, more than 16384 a "
       "side: choose fewer tables with -N\n"},
      {{"-Scolormap.lmp", "-X"},
       "Unknown flag -X: lumpic --help lists the flags, each its own argument\n"},
      {{"-Scolormap.lmp", kSamplePalette, "sample.png", "sample.png"},
       "Output sample.png is the picture sample.png itself\n"},
      {{"-Scolormap.lmp", kSamplePalette, "sheet.png", kSamplePalette},
       kSamplePalette + " is a palette, not a picture: -S draws LBM, PNG and PCX pictures\n"},
  };
  for (const Case& c : refused) {
    std::vector<std::string> arguments = c.arguments;
    if (arguments.size() < 4) arguments.insert(arguments.end(), files.begin(), files.end());
    ProgramRun run = Lumpic(arguments, dir.path);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.output, c.output);
    EXPECT_FALSE(FileExists(dir.File("sheet.png"))) << c.output;
  }
  EXPECT_EQ(ReadFileBytes(dir.File("sample.png")).substr(0, 4), "\x89PNG");
}

TEST(LumpicRun, AnotherArgumentCountPrintsTheUsageText) {
  TempDir dir;
  const std::string usage =
      "LUMPIC colormap picture converter\n\n"
      "USAGE: lumpic palette tables.lmp picture.png\n"
      "       lumpic palette picture.png tables.lmp\n"
      "       lumpic palette tables.lmp tables.lmp [picture.png]\n"
      "       lumpic -Rtables [-Nnum] palette directory picture...\n"
      "       lumpic -Stables [-Nnum|-Nnum-num] [-Bbackground] [-Ccolormap -Vnum]\n"
      "              [-Tnum] palette sheet.png picture\n\n"
      "       -Rtables - redraw each picture through the first table of tables,\n"
      "                  in the palette's colours, into directory\n"
      "       -Nnum    - through table num (from 0) instead of the first\n\n"
      "       -Stables - draw the picture through each table of tables, side by\n"
      "                  side on one sheet, each copy's table number under it\n"
      "       -Nnum    - through table num alone, or tables num-num\n"
      "       -Bbackground - the tables are blend tables: over the background\n"
      "       -Ccolormap - lit by a level of colormap too\n"
      "       -Vnum    - that level, num (from 0)\n"
      "       -Tnum    - entry num is transparent, left out\n\n";
  const std::vector<std::vector<std::string>> cases = {
      {},
      {kSamplePalette},
      {kSamplePalette, "a.lmp"},
      {kSamplePalette, "a", "b", "c", "d"},
      {"-Sa.lmp", kSamplePalette, "sheet.png"},
      {"-Sa.lmp", kSamplePalette, "s.png", "a", "b"}};
  for (const auto& arguments : cases) {
    ProgramRun run = Lumpic(arguments, dir.path);
    EXPECT_EQ(run.status, 1) << arguments.size() << " arguments";
    EXPECT_EQ(run.output, usage);
  }
  EXPECT_TRUE(FileNames(dir.path).empty());
}

}  // namespace
