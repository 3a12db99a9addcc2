"""The page on a phone, in Chromium's mobile emulation with touch events:
it fits the screen at any width without sideways scrolling, its pictures
at whole scales, and the editor driven by taps alone (on the canvas, on the
switch for the right button and on its key buttons) saves the bytes the
native editor saves for the same clicks and keys."""

import os
import unittest

from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

from kit_web import PageServer, start_browser
import test_page
from test_tools import NATIVE, SAMPLES, WEB, click, key, level, palette, sample, view

PHONE = (390, 844)

# What lies beyond the page's width, or is shown at other than a whole
# scale of its own pixels where it fits (the tables' pictures, the picture
# dropped): one line each.
MISFITS = """
const width = document.documentElement.clientWidth;
const found = [];
if (document.documentElement.scrollWidth > width) {
  found.push(`the page is ${document.documentElement.scrollWidth} wide`);
}
for (const item of document.querySelectorAll('img, canvas, button, input, select, textarea, pre')) {
  const box = item.getBoundingClientRect();
  if (box.width > 0 && (box.left < 0 || box.right > width)) {
    found.push(`${item.outerHTML.slice(0, 60)} from ${box.left} to ${box.right}`);
  }
}
for (const image of document.querySelectorAll('.picture img, #picture canvas')) {
  const own = image.naturalWidth || image.width;
  const scale = image.clientWidth / own;
  const fits = own <= image.parentElement.clientWidth;
  if (scale !== Math.round(scale) && (fits || scale > 1)) {
    found.push(`${image.outerHTML.slice(0, 60)} at ${scale}`);
  }
}
return found;
"""


def right_click(point):
    return "move %d %d\npress right\nwait 20\nrelease right\nwait 120\n" % point


class PageOnAPhone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(WEB).__enter__()
        cls.browser = start_browser(*PHONE, phone=True)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.__exit__(None, None, None)

    setUp = test_page.Page.setUp
    until = test_page.Page.until
    runs = test_page.Page.runs
    settled = test_page.Page.settled
    link = test_page.Page.link
    choose = test_page.Page.choose
    downloaded = test_page.Page.downloaded
    editor_up = test_page.Page.editor_up

    def tap_at(self, x, y):
        """A finger's tap at a point of the viewport, held as a quick tap is."""
        finger = ActionBuilder(self.browser, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        finger.pointer_action.move_to_location(x, y).pointer_down().pause(0.03).pointer_up()
        finger.pointer_action.pause(0.25)
        finger.perform()

    def tap(self, selector):
        box = self.browser.execute_script(
            "const item = document.querySelector(arguments[0]);"
            "item.scrollIntoView({block: 'nearest'});"
            "return item.getBoundingClientRect();", selector)
        self.tap_at(int(box["x"] + box["width"] / 2), int(box["y"] + box["height"] / 2))

    def tap_screen(self, point):
        """A tap on a pixel of the editor's 320x200 screen."""
        box = self.browser.execute_script(
            "return document.getElementById('screen').getBoundingClientRect()")
        self.tap_at(int(box["x"] + (point[0] + 0.5) * box["width"] / 320),
                    int(box["y"] + (point[1] + 0.5) * box["height"] / 200))

    def touch_action(self):
        return self.browser.execute_script(
            "return getComputedStyle(document.getElementById('screen')).touchAction")

    def test_fits_the_screen_at_any_width(self):
        for width in (320, 390, 541):
            with self.subTest(width=width):
                self.setUp()
                self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": PHONE[1], "deviceScaleFactor": 3, "mobile": True})
                self.assertEqual(self.browser.execute_script("return innerWidth"), width)
                self.choose(os.path.join(SAMPLES, "sample.lbm"))
                self.until('return [...document.querySelectorAll(".picture img")]'
                           '.every((image) => image.naturalWidth > 0)')
                self.assertFalse(self.link("#touch-keys").get_attribute("hidden"))
                # With no editor running the page scrolls under a finger on the canvas.
                self.assertEqual(self.touch_action(), "auto")
                self.assertEqual(self.browser.execute_script(MISFITS), [])
        self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    # Left taps choose a colour and a palette entry, the arrow the next
    # entry; with the switch on the right button a tap on a palette entry
    # does nothing and one on a level selects it and paints. In map mode
    # left taps flag a colour, a level and a palette entry, I inverts the
    # flags of the area under the last, and G recomputes, which U undoes
    # (a G missed or repeated leaves another map); then S and Esc. Every
    # action once: each tap and key button acts as a quick click or key.
    STEPS = [view(3), palette(77), "ArrowRight", "right", palette(200), level(5), "left",
             "KeyM", view(5), level(0), "KeyI", palette(0), "KeyI",
             "KeyG", "KeyU", "KeyM", "KeyS", "Escape"]
    SCRIPT_KEYS = {"ArrowRight": "grey-right", "KeyM": "m", "KeyI": "i", "KeyG": "g",
                   "KeyU": "u", "KeyS": "s"}

    def script(self):
        button = "left"
        lines = []
        for step in self.STEPS:
            if step in ("left", "right"):
                button = step
            elif isinstance(step, tuple):
                lines.append(click(step) if button == "left" else right_click(step))
            elif step == "Escape":
                lines.append("down esc\n")
            else:
                lines.append(key(self.SCRIPT_KEYS[step]))
        return "".join(lines)

    def test_taps_paint_and_save_as_native(self):
        self.choose(os.path.join(SAMPLES, "sample.pal"))
        made = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
        edited = test_page.native(
            "tintor", ["sample.pal", "map.lmp", os.path.join(NATIVE, "font.fnt")],
            {"sample.pal": sample("sample.pal"), "map.lmp": made}, self.script())
        self.tap('figure[data-name="colormap.lmp"] button.edit')
        self.editor_up()
        self.assertEqual(self.touch_action(), "none")
        self.browser.execute_script("document.getElementById('screen').scrollIntoView()")
        for step in self.STEPS:
            if step in ("left", "right"):
                self.tap('#touch-keys [name=tap][value="%d"]' % (0 if step == "left" else 2))
            elif isinstance(step, tuple):
                self.tap_screen(step)
            else:
                self.tap('#touch-keys [data-code=%s]' % step)
        saved = self.until('return document.querySelector("#editor-saved a.download")')
        self.assertNotEqual(edited["map.lmp"], made)
        self.assertEqual(self.downloaded(saved), edited["map.lmp"])

if __name__ == "__main__":
    unittest.main()
