"""Every tool through kit.run in headless Chromium gives what the native
build gives for the same arguments and files: the same status, messages
and files, byte for byte."""

import base64
import io
import os
import unittest

from PIL import Image

from kit_web import KitPage
from native import run_native

NATIVE = os.environ["KIT_NATIVE_DIR"]
WEB = os.environ["KIT_WEB_DIR"]
SAMPLES = os.environ["KIT_SAMPLE_DIR"]


def sample(name):
    with open(os.path.join(SAMPLES, name), "rb") as f:
        return f.read()


def fixture(name):
    with open(os.path.join(os.path.dirname(__file__), "..", "fixtures", "png", name), "rb") as f:
        return f.read()


def lbm_rows(data):
    """The pixels of an uncompressed "PBM " of even width: its BODY."""
    body = data.index(b"BODY")
    return data[body + 8:body + 8 + int.from_bytes(data[body + 4:body + 8], "big")]


# tintor's screen: a colour of the view, a level and a palette cell.
def view(color):
    return 1 + color, 60


def level(n):
    return 5 + 7 * (n % 43), 136 + 7 * (n // 43)


def palette(n):
    return 5 + 7 * (n % 43), 160 + 7 * (n // 43)


def click(point):
    return "move %d %d\npress left\nwait 20\nrelease left\nwait 120\n" % point


def key(name):
    return "down %s\nwait 20\nup %s\nwait 120\n" % (name, name)


def mark(point):
    return "move %d %d\n" % point + key("space")


def invert(point):
    return "move %d %d\n" % point + key("i")


# A paint; in map mode colour 5 marked, every level and every palette entry
# (those a recomputation may choose) but 0..99, and colour 5 recomputed
# along the RGB ramps, then colour 40 marked too and both recomputed along
# the HSV path; another paint, the save and the end.
EDITING = (click(view(3)) + click(level(5)) + click(palette(77)) + key("space") +
           key("m") + mark(view(5)) + invert(level(0)) + invert(palette(0)) +
           "".join(mark(palette(n)) for n in range(100)) + key("g") +
           mark(view(40)) + key("h") + key("m") +
           click(view(12)) + click(level(2)) + click(palette(140)) + key("space") +
           key("s") + "down esc\n")


# Counts the shares of tables the page hands to its workers.
COUNT_SHARES = """
window.kitTestShares = 0;
const post = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (message, transfer) {
  if (message && (message.opacities || message.colors)) window.kitTestShares++;
  return post.call(this, message, transfer);
};"""


class ToolsInThePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = KitPage(WEB).__enter__()
        cls.picture = sample("sample.lbm")
        cls.palette = sample("sample.pal")
        with open(os.path.join(NATIVE, "font.fnt"), "rb") as f:
            cls.font = f.read()
        made = run_native(NATIVE, "lumbrel", ["-R", "-Y", "16", "sample.pal"],
                          {"sample.pal": cls.palette})
        cls.colormap = made["files"]["colormap.lmp"]
        cls.altmap = made["files"]["altmap.lmp"]
        shown = run_native(NATIVE, "lumpic", ["sample.pal", "colormap.lmp", "pic.png"],
                           {"sample.pal": cls.palette, "colormap.lmp": cls.colormap})
        cls.png = shown["files"]["pic.png"]

    @classmethod
    def tearDownClass(cls):
        cls.page.__exit__(None, None, None)

    def assertSameRun(self, tool, args, files, script=None):
        native = run_native(NATIVE, tool, args, files, script)
        options = {"script": script} if script is not None else {"headless": True}
        page = self.page.run(tool, args, files, options)
        self.assertEqual(page["status"], native["status"])
        self.assertEqual(page["stdout"], native["stdout"])
        self.assertTrue(page["stdoutBytes"] == native["stdoutBytes"], "stdout's bytes differ")
        self.assertEqual(page["stderr"], native["stderr"])
        self.assertEqual(sorted(page["files"]), sorted(native["files"]))
        for name, data in native["files"].items():
            self.assertTrue(page["files"][name] == data, "%s differs" % name)
        return page

    def test_batch_tools_as_native(self):
        pal, lbm = {"sample.pal": self.palette}, {"sample.lbm": self.picture}
        tables = {"sample.pal": self.palette, "colormap.lmp": self.colormap}
        cases = [
            ("chromo", ["sample.lbm", "out.pal"], lbm),
            ("chromo", ["missing.lbm", "out.pal"], {}),
            ("lumbrel", ["-R", "-G", "-B", "-Y", "-X", "-CR10", "-CG200", "-CB30", "32",
                         "sample.lbm"], lbm),
            ("lumbrel", ["-FR40", "-FG20", "-FB90", "-Q", "24", "sample.pal"], pal),
            ("lumbrel", ["-Q", "-S", "-L16", "-H200", "12", "sample.pal"], pal),
            ("lumbrel", ["-Z", "8", "sample.pal"], pal),
            ("lumpic", ["sample.pal", "colormap.lmp", "pic.png"], tables),
            ("lumpic", ["sample.pal", "pic.png", "back.lmp"],
             {"sample.pal": self.palette, "pic.png": self.png}),
            ("lumpic", ["sample.pal", "altmap.lmp", "alt.png"],
             {"sample.pal": self.palette, "altmap.lmp": self.altmap}),
            ("mixel", ["-O10-13", "sample.pal", "tran.lmp"], pal),
            ("mixel", ["-Q", "-A", "-O50", "-L1", "-H250", "sample.pal"], pal),
            ("mixel", ["-O101", "sample.pal"], pal),
            # Binary files written to standard output.
            ("mixel", ["-O30-31", "sample.pal", "-"], pal),
            ("lumpic", ["sample.pal", "colormap.lmp", "-"], tables),
            ("tintor", [], {}),
        ]
        for tool, args, files in cases:
            with self.subTest(tool=tool, args=args):
                self.assertSameRun(tool, args, files)

    def test_shared_runs_as_native(self):
        # Runs of many tables, their shares handed to the page's workers:
        # -Q, -A, allowed entries, two runs of opacities and standard output;
        # each case is counted shared.
        self.page.driver.execute_script(COUNT_SHARES)
        cases = [["-O0-99", "sample.pal"],
                 ["-Q", "-O0-99", "sample.pal"],
                 ["-A", "-O0-99", "-L16", "-H200", "-K30-40", "-E100", "sample.pal"],
                 ["-U", "-O90-100", "-O3", "-O7-8", "sample.pal", "-"]]
        for args in cases:
            with self.subTest(args=args):
                before = self.page.driver.execute_script("return window.kitTestShares;")
                self.assertSameRun("mixel", args, {"sample.pal": self.palette})
                after = self.page.driver.execute_script("return window.kitTestShares;")
                self.assertGreater(after, before)

    def test_shared_levels_as_native(self):
        # lumbrel's levels, their colours handed to the page's workers: every
        # tint, -Q, kept entries, a fade and one ramp alone, and the screen
        # at the end of a scripted run; each case is counted shared.
        self.page.driver.execute_script(COUNT_SHARES)
        tints = ["-RGBYX", "-CR300", "-CG200", "-CB100"]
        lbm, pal = {"sample.lbm": self.picture}, {"sample.pal": self.palette}
        cases = [(["32", "sample.lbm"], lbm, None),
                 (tints + ["64", "sample.lbm"], lbm, None),
                 (["-Q"] + tints + ["64", "sample.lbm"], lbm, None),
                 (["-K30-40", "-K200", "-L16", "-H220", "48", "sample.pal"], pal, None),
                 (["-FR40", "-FG20", "-FB90", "-I", "64", "sample.pal"], pal, None),
                 (["-Q", "-S", "17", "sample.lbm"], lbm,
                  "wait 5\ndump screen.raw\ndown space\nup space\n")]
        for args, files, script in cases:
            with self.subTest(args=args):
                before = self.page.driver.execute_script("return window.kitTestShares;")
                self.assertSameRun("lumbrel", args, files, script)
                after = self.page.driver.execute_script("return window.kitTestShares;")
                self.assertGreater(after, before)

    def test_one_thread_where_no_worker_starts(self):
        # A page whose workers cannot be made (as one opened from a file), one
        # whose workers fail once asked and one whose workers answer with a
        # share too short: the run builds every table (and level) itself.
        worker = """
            window.Worker = class {
              postMessage(message) {
                if (message.record) setTimeout(() => %s, 0);
              }
              terminate() {}
            };"""
        failing = worker % "this.onerror(new ErrorEvent('error'))"
        short = worker % "this.onmessage({data: {id: message.id, tables: new Uint8Array(10)}})"
        refusing = "window.Worker = function () { throw new DOMException('no', 'SecurityError'); };"
        pal = {"sample.pal": self.palette}
        try:
            for patch in [refusing, failing, short]:
                self.page.open()
                self.page.driver.execute_script(patch)
                with self.subTest(patch=patch):
                    for args in [["-O0-99", "sample.pal"], ["-Q", "-A", "-O0-9", "sample.pal"]]:
                        self.assertSameRun("mixel", args, pal)
                    self.assertSameRun("lumbrel", ["-Q", "-RGBYX", "64", "sample.pal"], pal)
        finally:
            self.page.open()

    def test_rampel_as_native(self):
        # Each form of range, -S, -P onto a short palette, a table file
        # printed, tables to standard output, a file replaced by the backup
        # rule and refusals.
        short = b"GIMP Palette\n" + b"".join(b"%d %d %d\n" % (17 * i, 255 - 17 * i, 8 * i)
                                              for i in range(16))
        pal = {"sample.pal": self.palette}
        two = {"sample.pal": self.palette, "short.gpl": short}
        printed = {"sample.pal": self.palette, "map.lmp": self.colormap[:3 * 256]}
        kept = {"sample.pal": self.palette, "remap.lmp": self.colormap[:256]}
        cases = [
            (["sample.pal", "112:127=96:111", "127:112=0:15,7:7=200:200"], pal),
            (["-S", "sample.pal", "0:15=[255,0,0]:[64,0,0]", "16:31=%[1,0,0]:[2,0.5,0]",
              "32:47=#[255,128,0],48:63=@50[0,0,255]"], pal),
            (["-Q", "-L16", "-H200", "-E100-120", "-K0-7", "-S", "sample.pal",
              "0:255=[0,0,0]:[255,255,255]"], pal),
            (["-Pshort.gpl", "-S", "sample.pal"], two),
            (["-Pshort.gpl", "-Q", "-H7", "sample.pal"], two),
            (["-S", "sample.pal", "-Tmap.lmp"], printed),
            (["-W-", "sample.pal", "1:8=8:1", "9:9=[255,255,255]:[255,255,255]"], pal),
            (["sample.pal", "1:2=3:4"], kept),
            (["sample.pal", "112:127=96::"], pal),
            (["sample.pal", "1:2=3:4, 5:6=7:8"], pal),
            (["sample.pal", "0:300=1:2"], pal),
            (["-Pmissing.pal", "sample.pal"], pal),
            (["sample.pal"], pal),
        ]
        for args, files in cases:
            with self.subTest(args=args):
                self.assertSameRun("rampel", args, files)

    def test_packel_as_native(self):
        # Each kind with its flags, the lookup file of rampel's remaps and
        # other palettes, a file to standard output, a file replaced by the
        # backup rule, and refusals.
        short = b"GIMP Palette\n" + b"".join(b"%d %d %d\n" % (17 * i, 255 - 17 * i, 8 * i)
                                              for i in range(16))
        pal = {"sample.pal": self.palette}
        remaps = {"sample.pal": self.palette, "remap.lmp": self.colormap[:3 * 256],
                  "short.gpl": short}
        kept = {"sample.pal": self.palette, "colormap.lmp": self.colormap[:256]}
        cases = [
            (["palette", "sample.pal"], pal),
            (["-S64", "-R85", "-FR0", "-FG0", "-FB160", "-E255", "-X1=85", "-X2=+50", "-X3=-25",
              "-A2", "palette", "sample.pal"], pal),
            (["-Q", "-L1", "-H254", "-K0-15", "-S1", "palette", "short.gpl"], remaps),
            (["-N1-2,9", "-PWshort.gpl", "lookup", "sample.pal", "remap.lmp"], remaps),
            (["lookup", "sample.pal"], pal),
            (["-B16", "-FR40", "-FG20", "-FB90", "-Q", "colormap", "sample.pal"], pal),
            (["colormap", "sample.pal"], kept),
            (["-O25", "-Q", "-E0", "pcx", "sample.pal"], pal),
            (["-W-", "pcx", "sample.pal"], pal),
            (["-N252", "lookup", "sample.pal", "remap.lmp"], remaps),
            (["-N1", "lookup", "sample.pal", "remap.lmp"], remaps),
            (["-B16", "palette", "sample.pal"], pal),
            (["-S0", "palette", "sample.pal"], pal),
            (["-A3", "palette", "sample.pal"], pal),
            (["-B8", "-H250", "colormap", "sample.pal"], pal),
            (["texture", "sample.pal"], pal),
            (["palette", "missing.pal"], pal),
            (["palette"], pal),
        ]
        for args, files in cases:
            with self.subTest(args=args):
                self.assertSameRun("packel", args, files)

    def test_scripted_runs_as_native(self):
        files = {"sample.pal": self.palette, "map.lmp": self.colormap, "font.fnt": self.font}
        edited = self.assertSameRun("tintor", ["sample.pal", "map.lmp", "font.fnt"], files,
                                    EDITING)
        self.assertNotEqual(edited["files"]["map.lmp"], self.colormap)
        self.assertSameRun("lumbrel", ["-I", "8", "sample.lbm"], {"sample.lbm": self.picture},
                           "wait 5\ndown space\nup space\n")
        # A script that runs out while the editor waits.
        self.assertSameRun("tintor", ["sample.pal", "map.lmp", "font.fnt"], files, click(view(4)))

    def test_recomputation_flags_as_native(self):
        # G and H over a fog fade, -Q, kept and excluded entries: colour 230
        # is kept, so its column stays as it is.
        files = {"sample.pal": self.palette, "map.lmp": self.colormap, "font.fnt": self.font}
        flags = ["-FR100", "-FG100", "-FB110", "-Q", "-K224-255", "-E0"]
        recompute = (key("m") + mark(view(5)) + mark(view(230)) + invert(level(0)) +
                     invert(palette(0)) + key("g") + mark(view(40)) + key("h") + key("m") +
                     key("s") + "down esc\n")
        names = ["sample.pal", "map.lmp", "font.fnt"]
        edited = self.assertSameRun("tintor", flags + names, files, recompute)
        plain = run_native(NATIVE, "tintor", names, files, recompute)
        self.assertNotEqual(edited["files"]["map.lmp"], plain["files"]["map.lmp"])

    def test_runs_share_no_state(self):
        # A save keeps a backup once a run: the second session in the same
        # page keeps its own, as a second native run does.
        files = {"sample.pal": self.palette, "map.lmp": self.colormap, "font.fnt": self.font}
        for _ in range(2):
            self.assertSameRun("tintor", ["sample.pal", "map.lmp", "font.fnt"], files, EDITING)

    def test_bad_calls_are_refused(self):
        pal = {"sample.pal": self.palette}
        with self.assertRaisesRegex(RuntimeError, "no tool named lumbrell"):
            self.page.run("lumbrell", [], {})
        with self.assertRaisesRegex(RuntimeError, "an argument cannot hold a NUL"):
            self.page.run("lumbrel", ["8\0", "sample.pal"], pal)
        # Names the run's folder cannot hold, each refused with its reason.
        empty, dots = "an empty part", 'a part "." or ".."'
        cases = [("", empty), ("/", empty), ("/sample.pal", empty), ("pal/", empty),
                 ("a//sample.pal", empty), (".", dots), ("..", dots), ("a/../sample.pal", dots),
                 ("./sample.pal", dots), ("sample\0.pal", "a NUL character")]
        for name, reason in cases:
            with self.subTest(name=name):
                with self.assertRaisesRegex(RuntimeError, "cannot hold a file named .*: .*" + reason):
                    self.page.run("chromo", ["sample.pal", "out.pal"], {name: self.palette})
        with self.assertRaisesRegex(RuntimeError, '"a" is a file given too'):
            self.page.run("chromo", ["a", "out.pal"], {"a": self.picture, "a/b": self.picture})
        # None of them holds the kit.
        self.assertSameRun("lumbrel", ["8", "sample.pal"], pal)

    def test_failures_inside_a_run_end_it(self):
        # An instance that cannot be made (no memory left for it) and one that
        # breaks as it starts: the run ends with the reason and leaves the
        # kit free for the next.
        cases = [("Promise.reject(new RangeError('Cannot allocate Wasm memory for new instance'))",
                  "RangeError: Cannot allocate Wasm memory"),
                 ("Promise.resolve({exports: {}})", "TypeError")]
        pal = {"sample.pal": self.palette}
        for made, reason in cases:
            with self.subTest(reason=reason):
                self.page.driver.execute_script(
                    "const real = WebAssembly.instantiate;"
                    "WebAssembly.instantiate = () => { WebAssembly.instantiate = real; return %s; };"
                    % made)
                failed = self.page.run("lumbrel", ["8", "sample.pal"], pal, {"headless": True})
                self.assertEqual((failed["status"], failed["files"]), (134, {}))
                self.assertTrue(failed["stderr"].startswith("The run stopped: " + reason),
                                failed["stderr"])
                self.assertSameRun("lumbrel", ["8", "sample.pal"], pal)

    def test_one_run_at_a_time(self):
        # Two runs asked for in one go: the second is refused, the first runs.
        outcome = self.page.driver.execute_async_script("""
            const [palette, done] = arguments;
            const files = {'sample.pal': Uint8Array.from(atob(palette), c => c.charCodeAt(0))};
            const settled = run => run.then(r => [r.status, r.stdout, r.stderr, Object.keys(r.files)],
                                            e => String(e));
            const asked = [0, 1].map(() => kit.run('lumbrel', ['8', 'sample.pal'], files, {headless: true}));
            Promise.all(asked.map(settled)).then(done);
            """, base64.b64encode(self.palette).decode())
        native = run_native(NATIVE, "lumbrel", ["8", "sample.pal"], {"sample.pal": self.palette})
        self.assertEqual(outcome[0], [native["status"], native["stdout"], native["stderr"],
                                      sorted(native["files"])])
        self.assertEqual(outcome[1], "Error: a run is going on")

    def test_picture_reads_as_the_tools_read(self):
        # Pictures and a palette alone: chromo's palette, and the pixels
        # another reader finds.
        pixels = {name: bytes(Image.open(io.BytesIO(fixture(name))).getdata())
                  for name in ["indexed_4_interlaced.png", "indexed_8_short_plte_trns.png"]}
        cases = [("sample.lbm", self.picture, 320, 200, lbm_rows(self.picture)),
                 ("sample.pal", self.palette, 0, 0, b"")]
        cases += [(name, fixture(name), *Image.open(io.BytesIO(fixture(name))).size, pixels[name])
                  for name in pixels]
        for name, data, width, height, pixels in cases:
            with self.subTest(name):
                palette = run_native(NATIVE, "chromo", [name, "out.pal"], {name: data})
                read = self.page.picture(name, data)
                self.assertEqual((read["width"], read["height"]), (width, height))
                self.assertTrue(read["palette"] == palette["files"]["out.pal"], "palettes differ")
                self.assertTrue(read["pixels"] == pixels, "pixels differ")

    def test_picture_refuses_with_the_readers_reason(self):
        # chromo's reason for the file, without its "chromo: " (the reader
        # names no tool); a file image that is empty is no picture of any kind.
        cut = self.picture[:self.picture.index(b"BODY") + 20]
        for name, data in [("notes.txt", b"hello there\n"), ("cut.lbm", cut),
                           ("rgb.png", fixture("rgb.png")), ("none.gpl", b"GIMP Palette\n")]:
            with self.subTest(name):
                run = run_native(NATIVE, "chromo", [name, "out.pal"], {name: data})
                lines = [line for line in (run["stdout"] + run["stderr"]).splitlines() if line]
                own = [line[len("chromo: "):] for line in lines if line.startswith("chromo: ")]
                with self.assertRaises(RuntimeError) as refused:
                    self.page.picture(name, data)
                self.assertEqual(str(refused.exception), "Error: " + (own or lines)[-1])
        with self.assertRaisesRegex(RuntimeError, "^Error: empty: not a picture or palette"):
            self.page.picture("empty", b"")
        with self.assertRaisesRegex(RuntimeError, "a name cannot hold a NUL"):
            self.page.picture("a\0b", self.palette)

    def test_picture_lets_go_of_its_instance(self):
        # Past the memories a browser can reserve at once (some 120), read
        # and refused alike; under the one-run lock of kit.run.
        self.page.track_memories()
        outcome = self.page.driver.execute_async_script("""
            const [picture, done] = arguments;
            const bytes = Uint8Array.from(atob(picture), c => c.charCodeAt(0));
            (async () => {
              const sizes = new Set();
              for (let i = 0; i < 150; i++) {
                const read = kit.picture('sample.lbm', i % 2 ? bytes : bytes.subarray(0, 40));
                sizes.add(await read.then(p => p.width + 'x' + p.height, e => e.message));
              }
              const run = kit.run('lumbrel', [], {}, {headless: true});
              const locked = await kit.picture('sample.lbm', bytes).catch(e => e.message);
              await run;
              const locking = kit.picture('sample.lbm', bytes);
              const refused = await kit.run('lumbrel', [], {}).catch(e => e.message);
              await locking;
              return [Array.from(sizes).sort(), locked, refused];
            })().then(done, e => done(String(e)));
            """, base64.b64encode(self.picture).decode())
        self.assertEqual(outcome, [["320x200", "File sample.lbm is truncated!"],
                                   "a run is going on", "a run is going on"])
        self.assertEqual(self.page.live_memories(), 0)

    def test_stop_ends_a_scripted_run_as_a_closed_window(self):
        # The script waits for days of virtual time, a minute of real time,
        # before it runs out: the page goes on meanwhile, and a stop asked
        # from it, before the program starts or while it waits, ends the run
        # as closing the window does.
        files = {"sample.pal": self.palette, "map.lmp": self.colormap, "font.fnt": self.font}
        args = ["sample.pal", "map.lmp", "font.fnt"]
        native = run_native(NATIVE, "tintor", args, files, "close\n")
        script = "wait 100000000\n" * 5 + "move 0 0\n"
        for when in ["kit.stop()", "setTimeout(() => kit.stop(), 200)"]:
            with self.subTest(when=when):
                self.page.start("tintor", args, files, {"script": script})
                self.page.driver.execute_script(when)
                page = self.page.finish()
                self.assertEqual((page["status"], page["stdout"], page["stderr"], page["files"]),
                                 (native["status"], native["stdout"], native["stderr"],
                                  native["files"]))


if __name__ == "__main__":
    unittest.main()
