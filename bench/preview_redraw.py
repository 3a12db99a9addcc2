#!/usr/bin/python3
"""The page's preview redrawn, in headless Chromium: sample.lbm (320 x 200)
dropped with a 64-level colormap, a red tint, a translation and mixel's
blend at 66 % over sample.lbm itself, then every level of each way of
drawing it chosen with the slider, each redraw timed from the slider's
input event to the end of its handler (the copy through the tables, its
colours and putImageData). Prints the median and the slowest redraw of
each way.

    bench/preview_redraw.py WEB_DIR [RUNS]
"""

import base64
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from kit_web import PageServer, start_browser  # noqa: E402

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "sample.lbm")

DROP = """
const [name, text, on] = arguments;
const moved = new DataTransfer();
moved.items.add(new File([Uint8Array.from(atob(text), (c) => c.charCodeAt(0))], name));
for (const type of ['dragover', 'drop']) {
  document.getElementById(on).dispatchEvent(
    new DragEvent(type, {dataTransfer: moved, bubbles: true, cancelable: true}));
}
"""

# Each level of the choice drawn in turn, timed.
TIMED = """
const [index] = arguments;
const chooser = document.querySelector('#preview-through');
chooser.value = String(index);
chooser.dispatchEvent(new Event('change'));
const slider = document.querySelector('#preview-level');
const times = [];
for (let level = 0; level <= Number(slider.max); level++) {
  slider.value = String(level);
  const start = performance.now();
  slider.dispatchEvent(new Event('input'));
  times.push(performance.now() - start);
}
return [chooser.selectedOptions[0].text, times];
"""


def until(driver, script):
    for _ in range(1200):
        if driver.execute_script(script):
            return
        time.sleep(0.05)
    raise SystemExit("the page never gave: " + script)


def main():
    web = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with open(SAMPLE, "rb") as f:
        text = base64.b64encode(f.read()).decode()
    with PageServer(web) as server:
        driver = start_browser()
        try:
            driver.get(server.url)
            until(driver, 'return document.body.dataset.busy === "0"')
            driver.execute_script(
                'const form = document.querySelector("#lumbrel-form");'
                'form.elements.levels.value = "64";'
                'form.querySelector("input[value=\\"-R\\"]").checked = true;'
                'const rampel = document.querySelector("#rampel-form");'
                'rampel.elements.on.checked = true;'
                'rampel.elements.T.value = "0:127=128:255";')
            driver.execute_script(DROP, "sample.lbm", text, "drop")
            until(driver, 'return document.body.dataset.busy === "0" && '
                  'Number(document.body.dataset.runs) > 0')
            driver.execute_script(DROP, "back.lbm", text, "preview-drop")
            until(driver, 'return document.querySelector("#preview-background-name")'
                  '.textContent === "320 x 200 pixels"')
            count = driver.execute_script(
                'return document.querySelector("#preview-through").options.length')
            for index in range(count):
                redraws = []
                for _ in range(runs):
                    label, times = driver.execute_script(TIMED, index)
                    redraws += times
                print("%-62s %3d levels: redraw median %.2f ms, slowest %.2f ms" %
                      (label, len(times), statistics.median(redraws), max(redraws)))
        finally:
            driver.quit()


if __name__ == "__main__":
    main()
