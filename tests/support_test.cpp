// The support routines: fatal end, exact file transfers in pieces, memory,
// whole-file load and save, byte order, the DAC and the video modes.
#include "base/alloc.h"
#include "base/byte_order.h"
#include "base/fatal_error.h"
#include "files/file_io.h"
#include "formats/picture_read.h"
#include "files/save_file.h"
#include "lib/vga.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

// FatalError prints its message and then one line break, so the expected texts are built with that
// break added.
std::string Failure(const std::string& message) { return message + "\n"; }

// The i / 256 term makes each block of 256 bytes differ from the one before: byte 0 is 0, byte 256
// is 1, byte 32768 is 128. Multiplying by 7 alone would repeat every 256 bytes, and a piece put in
// the wrong place would go unnoticed.
std::vector<uint8_t> Pattern(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; i++) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

// ---------------------------------------------------------------- FatalError

// Records, at every mode change, how much had been printed by then, so a
// test can tell whether the screen was switched before the message.
std::vector<long> printedAtModeChange;

// A copy of the headless hooks with only modeChanged replaced, so everything else behaves as in
// the other tests.
const BackendHooks recordingHooks = [] {
  BackendHooks hooks = headlessHooks;
  hooks.modeChanged = [](int mode) {
    // Standard output is buffered, and lseek sees only what has reached the descriptor. Without
    // the flush, text printed before the mode change would be missing from the count. The offset
    // is a byte count only while standard output is a seekable file; on a pipe lseek gives -1.
    std::fflush(stdout);
    printedAtModeChange.push_back(static_cast<long>(lseek(STDOUT_FILENO, 0, SEEK_CUR)));
    // The headless hook still runs, so the backend learns of the mode change as usual.
    headlessHooks.modeChanged(mode);
  };
  return hooks;
}();

class FatalErrorTest : public testing::Test {
 protected:
  void SetUp() override { InstallBackend(recordingHooks); }
  // Puts the plain headless hooks back, so that later tests do not add to printedAtModeChange.
  void TearDown() override {
    InstallBackend(headlessHooks);
    ForgetShownFrame();
  }
};

TEST_F(FatalErrorTest, PrintsFormattedMessageAndLineBreakThenExitsWithOne) {
  // A string, a negative int and an unsigned long follow each other, so an argument taken with the
  // wrong type would garble the text.
  Outcome outcome = RunCatchingExit([] { FatalError("Bad %s number %d: %lu", "hex", -3, 40ul); });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, "Bad hex number -3: 40\n");
}

TEST_F(FatalErrorTest, MessageEndingInLineBreakIsFollowedByEmptyLine) {
  Outcome outcome = RunCatchingExit([] { FatalError("No FORM ID at start of file!\n"); });
  EXPECT_EQ(outcome.output, "No FORM ID at start of file!\n\n");
}

// The lambda's effects on printedAtModeChange and on the video mode are read after the run, so
// this depends on RunCatchingExit running it in this process and not in a child.
TEST_F(FatalErrorTest, InGraphicsModeReturnsToTextModeBeforePrinting) {
  Outcome outcome = RunCatchingExit([] {
    std::printf("before");
    EnterGraphicsMode();
    // EnterGraphicsMode has just been recorded as well. Clearing here leaves FatalError's own
    // change as the single entry expected below.
    printedAtModeChange.clear();
    FatalError("gone");
  });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.output, "beforegone\n");
  EXPECT_EQ(CurrentVideoMode(), kTextMode);
  // An assertion that stops the test, because the next check reads entry 0.
  ASSERT_EQ(printedAtModeChange.size(), 1u);
  // Only what was printed before the call is out when the mode changes.
  EXPECT_EQ(printedAtModeChange[0], static_cast<long>(std::strlen("before")));
}

// Nothing here sets the mode first, so the test counts on earlier tests having left text mode
// behind them.
TEST_F(FatalErrorTest, InTextModeLeavesTheModeAlone) {
  Outcome outcome = RunCatchingExit([] {
    // The vector is global and may still hold entries from an earlier test.
    printedAtModeChange.clear();
    FatalError("quiet");
  });
  EXPECT_EQ(outcome.output, "quiet\n");
  EXPECT_TRUE(printedAtModeChange.empty());
  EXPECT_EQ(CurrentVideoMode(), kTextMode);
}

// A reader that refuses its input, with a message sink set: the reason for
// standard error and FatalError's line both go to the sink, nothing to the
// standard streams; with the sink taken away they go there again.
TEST_F(FatalErrorTest, AMessageSinkTakesEveryLineOfARefusal) {
  const uint8_t text[] = "neither picture nor palette";
  // The length leaves out the string's closing zero byte. One lambda serves both runs, so their
  // messages can be compared byte for byte.
  auto refuse = [&text] { DecodePictureOrPalette("odd.txt", {text, sizeof text - 1}); };
  FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  SetMessageSink(sink);
  Outcome silenced = RunCatchingExit(refuse, true);
  // Taken away before the file is read and closed, so that no later message goes to a closed
  // stream and the second run prints normally.
  SetMessageSink(nullptr);
  EXPECT_TRUE(silenced.exited);
  EXPECT_EQ(silenced.output, "");
  EXPECT_EQ(silenced.errors, "");
  // The writes left the position at the end of the file; a stream open for both also needs
  // repositioning between writing and reading.
  std::rewind(sink);
  std::string sunk;
  // The character is kept as an int so that a byte of 255 is not mistaken for EOF.
  for (int c; (c = std::fgetc(sink)) != EOF;) sunk += static_cast<char>(c);
  std::fclose(sink);

  Outcome plain = RunCatchingExit(refuse, true);
  // Without these two checks the comparison below would also pass if neither run had printed a
  // thing.
  EXPECT_FALSE(plain.errors.empty());
  EXPECT_FALSE(plain.output.empty());
  // The order matters: the reason meant for standard error comes first in the sink, then
  // FatalError's line.
  EXPECT_EQ(sunk, plain.errors + plain.output);
}

// ------------------------------------------------------- Opening and saving

TEST(OpenTest, MissingFileNamesFileAndSystemText) {
  TempDir dir;
  std::string name = dir.File("missing.lbm");
  std::string expected = Failure("Error opening " + name + ": " + std::strerror(ENOENT));
  EXPECT_EQ(RunCatchingExit([&] { OpenForRead(name.c_str()); }).output, expected);
  EXPECT_EQ(RunCatchingExit([&] { LoadWholeFile(name.c_str()); }).output, expected);

  // Opening for writing creates a missing file but not its missing directory, so this fails with
  // ENOENT as well.
  std::string inMissingDir = dir.File("no/such.pal");
  Outcome outcome = RunCatchingExit([&] { OpenForWrite(inMissingDir.c_str()); });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output,
            Failure("Error opening " + inMissingDir + ": " + std::strerror(ENOENT)));
}

TEST(OpenTest, ForWriteTruncatesExistingFileAndCreatesWritableOne) {
  TempDir dir;
  std::string existing = dir.File("old.lmp");
  WriteFileBytes(existing, std::string(1000, 'x'));
  int handle = OpenForWrite(existing.c_str());
  struct stat status;
  ASSERT_EQ(fstat(handle, &status), 0);
  // Checked before anything is written, so the size of 0 can only come from the opening.
  EXPECT_EQ(status.st_size, 0);
  close(handle);

  std::string fresh = dir.File("new.lmp");
  handle = OpenForWrite(fresh.c_str());
  // The handle also reads, so what was written can be read back through it.
  WriteExact(handle, "ab", 2);
  char back[2] = {};
  // The write left the offset at 2. Without going back, ReadExact would meet the end of the file
  // and end the program.
  ASSERT_EQ(lseek(handle, 0, SEEK_SET), 0);
  ReadExact(handle, back, 2);
  EXPECT_EQ(std::string(back, 2), "ab");
  close(handle);
  ASSERT_EQ(stat(fresh.c_str(), &status), 0);
  // Just the owner's bits are compared, as those for group and others vary with the umask.
  EXPECT_EQ(status.st_mode & 0600, 0600u);
}

TEST(WholeFileTest, SaveThenLoadKeepsEveryByteUnchanged) {
  TempDir dir;
  std::string name = dir.File("data.bin");
  // More than two pieces, with line ends and end-of-file marks among them.
  std::vector<uint8_t> bytes = Pattern(70000);
  const char awkward[] = "\r\n\n\x1a\0\r";
  // The 7 bytes, closing zero included, go to 32767 through 32773. The carriage return is thus the
  // last byte of the first 32768-byte piece and the line feed the first of the second. memcpy is
  // needed because a string copy would stop at the zero inside.
  std::memcpy(bytes.data() + 32767, awkward, sizeof awkward);
  SaveWholeFile(name.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(ReadFileBytes(name), std::string(bytes.begin(), bytes.end()));

  const std::vector<uint8_t> loaded = LoadWholeFile(name.c_str());
  ASSERT_EQ(loaded.size(), 70000u);
  EXPECT_EQ(loaded, bytes);
}

TEST(WholeFileTest, SaveReplacesAnExistingFileWhole) {
  TempDir dir;
  std::string name = dir.File("colormap.lmp");
  // With 10 old bytes, a save that did not cut the file would leave "abczzzzzzz".
  for (const char* before : {"zzzzzzzzzz", "zzz", "z"}) {  // longer, as long, shorter
    WriteFileBytes(name, before);
    SaveWholeFile(name.c_str(), "abc", 3);
    EXPECT_EQ(ReadFileBytes(name), "abc") << before;
  }
  SaveWholeFile("/dev/null", "abc", 3);  // not a regular file: nothing to cut
}

TEST(WholeFileTest, EmptyFileIsRefusedAsZeroByteAllocation) {
  TempDir dir;
  std::string name = dir.File("empty.lbm");
  WriteFileBytes(name, "");
  // Stays without a value if LoadWholeFile ends before returning, which tells a refusal from an
  // empty vector handed back.
  std::optional<std::vector<uint8_t>> loaded;
  Outcome outcome = RunCatchingExit([&] { loaded = LoadWholeFile(name.c_str()); }, true);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.output, Failure("Malloc failure for 0 bytes"));
  EXPECT_EQ(outcome.errors, name + " is empty\n");
  EXPECT_FALSE(loaded.has_value());
}

TEST(WholeFileTest, OnlyARegularFileIsLoaded) {
  TempDir dir;
  std::string fifo = dir.File("fifo");  // no writer: opening it would wait
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string socket = dir.File("socket");  // open refuses it, for what it is
  int bound = BindSocket(socket);
  // On Linux, open itself fails on a socket with ENXIO, yet the same text is expected for it as
  // for the others. Reading /dev/zero would never reach an end.
  for (const std::string& name : {dir.path, fifo, std::string("/dev/zero"), socket}) {
    SCOPED_TRACE(name);
    std::optional<std::vector<uint8_t>> loaded;
    Outcome outcome = RunCatchingExit([&] { loaded = LoadWholeFile(name.c_str()); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.output, Failure("Error opening " + name + ": Not a regular file"));
    EXPECT_FALSE(loaded.has_value());
  }
  close(bound);
}

TEST(WholeFileTest, SaveFailuresEndWithTheirMessages) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("in-the-way"));
  struct Case {
    std::string name;
    std::string output;
    std::string errors;
  };
  // /dev/full opens normally and fails at the write, while the other two fail at the opening.
  // Opening failures carry the system's text in the message itself, so nothing is expected on
  // standard error.
  const Case cases[] = {
      {"/dev/full", Failure("File write failure"),
       "unit_tests: /dev/full: No space left on device\n"},
      {dir.File("in-the-way"),
       Failure("Error opening " + dir.File("in-the-way") + ": " + std::strerror(EISDIR)), ""},
      {dir.File("no/such.pal"),
       Failure("Error opening " + dir.File("no/such.pal") + ": " + std::strerror(ENOENT)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = RunCatchingExit([&] { SaveWholeFile(c.name.c_str(), "abc", 3); }, true);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// ------------------------------------------------ Exact reads and writes

TEST(ExactTransferTest, ShortReadEnds) {
  TempDir dir;
  std::string name = dir.File("short.pal");
  // 68 bytes fewer than the 768 asked for, so the file ends in the middle of the transfer.
  WriteFileBytes(name, std::string(700, 'p'));
  int handle = OpenForRead(name.c_str());
  std::vector<uint8_t> palette(768);
  Outcome outcome = RunCatchingExit([&] { ReadExact(handle, palette.data(), 768); }, true);
  close(handle);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.output, Failure("File read failure"));
  EXPECT_EQ(outcome.errors, "unit_tests: " + name + ": unexpected end of file\n");
}

TEST(ExactTransferTest, FailedCallsGiveTheSystemsReason) {
  TempDir dir;
  // Opening a directory for reading succeeds on Linux; the failure comes at the read, with EISDIR.
  int handle = OpenForRead(dir.path.c_str());  // a directory cannot be read
  char byte;
  Outcome outcome = RunCatchingExit([&] { ReadExact(handle, &byte, 1); }, true);
  close(handle);
  EXPECT_EQ(outcome.output, Failure("File read failure"));
  EXPECT_EQ(outcome.errors, "unit_tests: " + dir.path + ": " + std::strerror(EISDIR) + "\n");

  // Opened with plain open, so the name in the message has to be found from the handle and cannot
  // be one that OpenForWrite remembered.
  handle = open("/dev/full", O_WRONLY);
  outcome = RunCatchingExit([&] { WriteExact(handle, "abc", 3); }, true);
  close(handle);
  EXPECT_EQ(outcome.output, Failure("File write failure"));
  EXPECT_EQ(outcome.errors, "unit_tests: /dev/full: No space left on device\n");
}

TEST(ExactTransferTest, ZeroCountMakesNoSystemCall) {
  // Any call on handle -1 fails, so only a call made would end the program.
  char byte = 0;
  EXPECT_FALSE(RunCatchingExit([&] { ReadExact(-1, &byte, 0); }).exited);
  EXPECT_FALSE(RunCatchingExit([&] { WriteExact(-1, &byte, 0); }).exited);
}

// A pair of connected sockets that keep message bounds: every write is one
// message and every read takes one, so the pieces of a transfer can be seen.
struct MessagePipe {
  int ends[2];
  MessagePipe() {
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) std::abort();
    // Never block: a transfer gone wrong fails instead of hanging the test.
    for (int end : ends) fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  ~MessagePipe() {
    close(ends[0]);
    close(ends[1]);
  }
};

// The pieces must add up to count, because the read test sends exactly these pieces and then asks
// for count bytes.
struct PieceCase {
  int32_t count;
  std::vector<int> pieces;
};

// The sizes lie on both sides of the limit: 32768 still fits in one piece, 32769 leaves 1 byte
// over, and 70000 is 2 * 32768 + 4464.
const PieceCase pieceCases[] = {
    {1, {1}},
    {32767, {32767}},
    {32768, {32768}},
    {32769, {32768, 1}},
    {70000, {32768, 32768, 4464}},
};

TEST(ExactTransferTest, WriteGoesOutInPiecesOfAtMost32768) {
  for (const PieceCase& c : pieceCases) {
    SCOPED_TRACE(c.count);
    MessagePipe pipe;
    std::vector<uint8_t> bytes = Pattern(c.count);
    // The whole transfer is queued in the socket before anything is received.
    Outcome outcome = RunCatchingExit([&] { WriteExact(pipe.ends[0], bytes.data(), c.count); });
    ASSERT_FALSE(outcome.exited) << outcome.output;

    std::vector<int> pieces;
    std::vector<uint8_t> received;
    // Larger than the 32768 allowed, so a piece over the limit shows up as too long instead of
    // being cut to the expected size.
    std::vector<uint8_t> message(65536);
    ssize_t got;
    // Both ends are still open and do not block, so recv gives -1 once the queue is empty, and
    // that ends the loop.
    while ((got = recv(pipe.ends[1], message.data(), message.size(), 0)) >= 0) {
      pieces.push_back(static_cast<int>(got));
      received.insert(received.end(), message.begin(), message.begin() + got);
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(received, bytes);
  }
}

TEST(ExactTransferTest, ReadTakesPiecesOfAtMost32768) {
  for (const PieceCase& c : pieceCases) {
    SCOPED_TRACE(c.count);
    MessagePipe pipe;
    std::vector<uint8_t> bytes = Pattern(c.count);
    size_t sent = 0;
    for (int piece : c.pieces) {
      // Each send makes one message; for 70000 they start at offsets 0, 32768 and 65536.
      ASSERT_EQ(send(pipe.ends[0], bytes.data() + sent, piece, 0), piece);
      sent += piece;
    }
    // A read of any other size than a message would cut it or fall short.
    std::vector<uint8_t> into(c.count);
    Outcome outcome = RunCatchingExit([&] { ReadExact(pipe.ends[1], into.data(), c.count); });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(into, bytes);
  }
}

// ------------------------------------------------------------------ Memory

TEST(AllocOrDieTest, GivesZeroFilledBlock) {
  // Dirty the heap first so a block that was merely reused would show it.
  for (int i = 0; i < 8; i++) {
    // The same size as the block asked for below, which makes it likely that the allocator hands
    // one of these back.
    void* used = std::malloc(4096);
    std::memset(used, 0xAB, 4096);
    std::free(used);
  }
  auto* block = static_cast<uint8_t*>(AllocOrDie(4096));
  EXPECT_EQ(std::vector<uint8_t>(block, block + 4096), std::vector<uint8_t>(4096, 0));
  std::free(block);
}

TEST(AllocOrDieTest, ZeroBytesIsRefused) {
  Outcome outcome = RunCatchingExit([] { AllocOrDie(0); });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, Failure("Malloc failure for 0 bytes"));
}

// -------------------------------------------------------------- Byte order

template <typename T>
T Loaded(std::initializer_list<uint8_t> bytes) {
  // The bytes go into memory in the order listed, as a file read would put them there, so the
  // expected values hold on hosts of either byte order. The list must have at least sizeof(T)
  // bytes.
  T value;
  std::memcpy(&value, bytes.begin(), sizeof value);
  return value;
}

TEST(ByteOrderTest, FieldsAsStoredGiveTheirValues) {
  EXPECT_EQ(ShortFromBig(Loaded<uint16_t>({0, 20})), 20);
  // The top bit is set, so a result treated as signed would come out as -255 instead of 65281.
  EXPECT_EQ(ShortFromBig(Loaded<uint16_t>({0xFF, 0x01})), 0xFF01);
  EXPECT_EQ(LongFromBig(Loaded<uint32_t>({0, 0, 3, 0})), 768u);
  EXPECT_EQ(LongFromBig(Loaded<uint32_t>({0x12, 0x34, 0x56, 0x78})), 0x12345678u);
  EXPECT_EQ(ShortFromLittle(Loaded<uint16_t>({20, 0})), 20);
  EXPECT_EQ(LongFromLittle(Loaded<uint32_t>({0x78, 0x56, 0x34, 0x12})), 0x12345678u);
}

TEST(ByteOrderTest, BigEndianConversionExchangesBytesOnThisHost) {
  if (!kLittleEndianHost) GTEST_SKIP() << "values only swap on a little-endian host";
  // 255 is 0x00FF and becomes 0xFF00, or 65280; 768 is 0x00000300 and becomes 0x00030000, or
  // 196608.
  EXPECT_EQ(ShortFromBig(255), 65280);
  EXPECT_EQ(ShortFromBig(65280), 255);
  EXPECT_EQ(LongFromBig(768), 196608u);
  EXPECT_EQ(LongFromBig(196608), 768u);
  EXPECT_EQ(ShortFromLittle(255), 255);
  EXPECT_EQ(LongFromLittle(768), 768u);
}

// ------------------------------------------------------------ VGA and DAC

std::vector<uint8_t> DacContents() {
  std::vector<uint8_t> dac(kDacBytes);
  // Set once, because each read moves the index on to the next component.
  DacSetReadIndex(0);
  for (uint8_t& component : dac) component = DacReadData();
  return dac;
}

TEST(VgaTest, WritePaletteLoadsComponentsShiftedRightByTwo) {
  std::vector<uint8_t> white(kPaletteBytes, 255);
  WriteVgaPalette(white.data());
  EXPECT_EQ(DacContents(), std::vector<uint8_t>(kDacBytes, 63));

  std::vector<uint8_t> palette = Pattern(kPaletteBytes);
  DacSetWriteIndex(77);  // a stale index must not shift where entry 0 goes
  WriteVgaPalette(palette.data());
  std::vector<uint8_t> dac = DacContents();
  for (int i = 0; i < kPaletteBytes; i++) {
    ASSERT_EQ(dac[i], palette[i] >> 2) << "component " << i;
  }
}

TEST(VgaTest, ReadPaletteGivesComponentsShiftedLeftByTwo) {
  std::vector<uint8_t> palette(kPaletteBytes);
  palette[0] = 255;
  palette[1] = 3;
  palette[2] = 4;
  // Blue of entry 255, component 767, so the far end of the palette is checked too.
  palette[3 * 255 + 2] = 129;
  WriteVgaPalette(palette.data());
  // 0xEE is no multiple of 4, so a shifted component can never equal it and a byte left unwritten
  // shows.
  std::vector<uint8_t> back(kPaletteBytes, 0xEE);
  DacSetReadIndex(200);  // a stale index must not shift where entry 0 comes from
  ReadVgaPalette(back.data());
  std::vector<uint8_t> expected(kPaletteBytes);
  // The two low bits are lost on the way: 255 is stored as 63 and gives 252, 3 is stored as 0, 4
  // as 1 and gives 4 again, and 129 is stored as 32 and gives 128.
  expected[0] = 252;
  expected[1] = 0;
  expected[2] = 4;
  expected[3 * 255 + 2] = 128;
  EXPECT_EQ(back, expected);
}

TEST(VgaTest, ModeRoutinesSetAndReportTheMode) {
  EnterGraphicsMode();
  EXPECT_EQ(CurrentVideoMode(), kGraphicsMode);
  // Besides being checked, this leaves text mode set for whichever test runs next.
  EnterTextMode();
  EXPECT_EQ(CurrentVideoMode(), kTextMode);
  ForgetShownFrame();
}

}  // namespace
