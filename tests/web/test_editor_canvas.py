"""tintor on the page's canvas, driven as a person drives it: keys and
clicks sent through the browser (Selenium's actions, held for tens of
milliseconds). The canvas shows the native first screen pixel for pixel at
a whole scale, letterboxed, and a paint and S save the native bytes."""

import base64
import io
import os
import time
import unittest

from PIL import Image
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

from kit_web import KitPage
from native import run_native
from test_tools import NATIVE, WEB, click, key, level, palette, sample, view

# The canvas's box: a 4:3 area 1600x1200 (the frame 5 times across and 6
# down) between bars of 150 pixels at the sides.
BOX_WIDTH, BOX_HEIGHT = 1900, 1200
AREA_X, ACROSS, DOWN = 150, 5, 6

# The frame as shown, against the native one (RGB, 320x200, base64): the
# backing store's pixels that differ, and the first of them.
COMPARE = """
const [expected] = arguments;
const frame = Uint8Array.from(atob(expected), c => c.charCodeAt(0));
const canvas = document.getElementById('screen');
const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let wrong = 0, first = null;
for (let y = 0; y < canvas.height; y++) {
  for (let x = 0; x < canvas.width; x++) {
    const fx = Math.floor((x - %d) / %d), fy = Math.floor(y / %d);
    const inside = fx >= 0 && fx < 320;
    const at = 4 * (y * canvas.width + x), from = 3 * (fy * 320 + fx);
    for (let c = 0; c < 3; c++) {
      const want = inside ? frame[from + c] : 0;
      if (pixels[at + c] !== want) {
        wrong++;
        if (!first) first = [x, y, c, pixels[at + c], want];
        break;
      }
    }
  }
}
return [canvas.width, canvas.height, wrong, first];
""" % (AREA_X, ACROSS, DOWN)


# Runs tintor on the canvas COUNT times, each ended by kit.stop() once its
# colormap is loaded; gives the statuses.
EDITOR_RUNS = """
const [count, files, args, done] = arguments;
const given = {};
for (const [name, text] of Object.entries(files)) {
  given[name] = Uint8Array.from(atob(text), c => c.charCodeAt(0));
}
(async () => {
  const statuses = [];
  for (let i = 0; i < count; i++) {
    let over = false;
    const run = kit.run('tintor', args, given).finally(() => { over = true; });
    await new Promise(go => (function look() {
      kit.snapshot() || over ? go() : setTimeout(look, 5);
    })());
    kit.stop();
    statuses.push((await run).status);
  }
  return statuses;
})().then(done, error => done(String(error)));
"""


class EditorOnTheCanvas(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = KitPage(WEB, window=(BOX_WIDTH + 100, BOX_HEIGHT + 200)).__enter__()
        cls.palette = sample("sample.pal")
        with open(os.path.join(NATIVE, "font.fnt"), "rb") as f:
            cls.font = f.read()
        made = run_native(NATIVE, "lumbrel", ["24", "sample.pal"], {"sample.pal": cls.palette})
        cls.files = {"sample.pal": cls.palette, "map.lmp": made["files"]["colormap.lmp"],
                     "font.fnt": cls.font}
        cls.args = ["sample.pal", "map.lmp", "font.fnt"]

    @classmethod
    def tearDownClass(cls):
        cls.page.__exit__(None, None, None)

    def setUp(self):
        self.page.open()
        self.driver = self.page.driver
        self.driver.execute_script(
            "const c = document.getElementById('screen');"
            "c.style.position = 'fixed'; c.style.left = '0px'; c.style.top = '0px';"
            "c.style.width = '%dpx'; c.style.height = '%dpx';" % (BOX_WIDTH, BOX_HEIGHT))

    def tearDown(self):
        self.driver.execute_script("kit.stop()")

    def shows(self, frame, seconds=20):
        """The canvas's comparison with the frame once it matches, or at the end."""
        deadline = time.monotonic() + seconds
        while True:
            result = self.driver.execute_script(COMPARE, frame)
            if result[2] == 0 or time.monotonic() > deadline:
                return result
            time.sleep(0.2)

    def test_first_screen_as_native(self):
        native = run_native(NATIVE, "tintor", self.args, self.files,
                            "wait 50\ndump first.png\ndown esc\n")
        picture = Image.open(io.BytesIO(native["files"]["first.png"])).convert("RGB")
        frame = base64.b64encode(picture.tobytes()).decode()
        self.page.start("tintor", self.args, self.files)
        width, height, wrong, first = self.shows(frame)
        self.assertEqual((width, height), (BOX_WIDTH, BOX_HEIGHT))
        self.assertEqual(wrong, 0, "first wrong pixel (x, y, component, got, wanted): %s" % first)

    # A person's click on a screen pixel, and a key held as long, each sent
    # by itself (the actions of one perform run side by side).
    def click(self, point, held=0.06):
        x, y = point
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(AREA_X + ACROSS * x + 2, DOWN * y + 3)
        actions.pointer_action.pointer_down().pause(held).pointer_up().pause(0.25)
        actions.perform()

    def key(self, name, held=0.08):
        actions = ActionBuilder(self.driver)
        actions.key_action.key_down(name).pause(held).key_up(name).pause(0.25)
        actions.perform()

    def start_editor(self):
        """tintor on the canvas, once its colormap is loaded."""
        self.page.start("tintor", self.args, self.files)
        self.driver.execute_async_script(
            "const done = arguments[0];"
            "(function look() { kit.snapshot() ? done() : setTimeout(look, 50); })();")

    def paint(self):
        self.click(view(3))
        self.click(level(5), held=0.03)
        self.click(palette(77), held=0.15)
        self.key(" ")

    def assertSameEnd(self, page, native):
        self.assertEqual((page["status"], page["stdout"], page["stderr"]),
                         (native["status"], native["stdout"], native["stderr"]))
        self.assertEqual(sorted(page["files"]), sorted(native["files"]))
        for name, data in native["files"].items():
            self.assertTrue(page["files"][name] == data, "%s differs" % name)

    def test_paint_and_save_as_native(self):
        native = run_native(NATIVE, "tintor", self.args, self.files,
                            click(view(3)) + click(level(5)) + click(palette(77)) +
                            key("space") + key("s") + "down esc\n")
        self.start_editor()
        # The keyboard elsewhere on the page: the first click on the canvas
        # takes it back.
        self.driver.execute_script("document.getElementById('screen').blur()")
        self.paint()
        self.key("s", held=0.1)
        self.key(Keys.ESCAPE)
        self.assertSameEnd(self.page.finish(), native)
        self.assertNotEqual(native["files"]["map.lmp"], self.files["map.lmp"])

    # kit.snapshot() gives the colormap with the paint not yet saved, and
    # kit.stop() ends the run as the window's close does: the edits kept
    # in map.lmp.save.
    def test_snapshot_and_stop(self):
        native = run_native(NATIVE, "tintor", self.args, self.files,
                            click(view(3)) + click(level(5)) + click(palette(77)) +
                            key("space") + "close\n")
        self.start_editor()
        self.paint()
        name, painted = self.driver.execute_script(
            "const s = kit.snapshot(); return [s.name, btoa(String.fromCharCode(...s.bytes))];")
        self.assertEqual(name, "map.lmp")
        self.assertTrue(base64.b64decode(painted) == native["files"]["map.lmp.save"])
        self.driver.execute_script("kit.stop()")
        self.assertSameEnd(self.page.finish(), native)
        self.assertIsNone(self.driver.execute_script("return kit.snapshot()"))


    def editor_runs(self, count):
        files = {name: base64.b64encode(data).decode() for name, data in self.files.items()}
        return self.driver.execute_async_script(EDITOR_RUNS, count, files, self.args)

    # Each run lets go of its instance as it ends: none of their memories
    # outlives them, and the tab goes on past the memories a browser can
    # reserve at once (some 120).
    def test_hundreds_of_runs_in_one_tab(self):
        self.page.track_memories()
        statuses = self.editor_runs(10)
        after_ten = self.page.live_memories()
        statuses += self.editor_runs(290)
        self.assertEqual(statuses, [0] * 300)
        self.assertEqual((after_ten, self.page.live_memories()), (0, 0))

    # A stop ends lumbrel on the canvas as a closed window does: its key
    # wait answered, the tables written, status 0.
    def test_stop_ends_lumbrel_as_a_closed_window(self):
        files = {"sample.pal": self.palette}
        native = run_native(NATIVE, "lumbrel", ["16", "sample.pal"], files, "close\n")
        self.page.start("lumbrel", ["16", "sample.pal"], files)
        self.driver.execute_script("setTimeout(() => kit.stop(), 200)")
        self.assertSameEnd(self.page.finish(), native)


    # A failure on the page's side of a canvas run (here drawing its first
    # frame, in a display refresh, finds no canvas to draw it on) ends the
    # run with the reason, and the next one runs.
    def test_a_failure_on_the_canvas_ends_the_run(self):
        self.driver.execute_script(
            "const real = HTMLCanvasElement.prototype.getContext;"
            "HTMLCanvasElement.prototype.getContext = function (...args) {"
            "  if (this.width !== 320) return real.apply(this, args);"
            "  HTMLCanvasElement.prototype.getContext = real;"
            "  return null;"
            "};")
        self.page.start("tintor", self.args, self.files)
        failed = self.page.finish()
        self.assertEqual(failed["status"], 134)
        self.assertTrue(failed["stderr"].startswith("The run stopped: TypeError"), failed["stderr"])
        self.assertEqual(self.editor_runs(1), [0])

if __name__ == "__main__":
    unittest.main()
