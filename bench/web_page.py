#!/usr/bin/python3
"""The web page's figures, in one series: its size (script and WebAssembly,
raw and gzip -9 as a server compresses them), the time from navigation to
kit.ready, and lumbrel's 64-level run with every tint and mixel -O0-99 run
through kit.run in headless Chromium against the native binaries (the
median of the runs; a page run counts from the call of kit.run to its end,
a new instance of the module made, a native one from the process's start
to its end).

    bench/web_page.py NATIVE_BUILD_DIR WEB_DIR [RUNS]
"""

import base64
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from kit_web import KitPage, PageServer, start_browser  # noqa: E402

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
WORK = [
    ("lumbrel -RGBYX -CR300 -CG200 -CB100 64", "lumbrel",
     ["-RGBYX", "-CR300", "-CG200", "-CB100", "64", "sample.lbm"], "sample.lbm"),
    ("mixel -O0-99", "mixel", ["-O0-99", "sample.pal"], "sample.pal"),
]

# kit.run timed in the page.
TIMED_RUN = """
const [tool, args, name, text, done] = arguments;
const files = {[name]: Uint8Array.from(atob(text), c => c.charCodeAt(0))};
const start = performance.now();
kit.run(tool, args, files, {headless: true}).then(
  result => done([performance.now() - start, result.status]), error => done([0, String(error)]));
"""


def size_line(web):
    raw = packed = 0
    for name in ("kit.js", "kit.wasm"):
        with open(os.path.join(web, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return "page: kit.js + kit.wasm %d bytes, %d gzipped (%.0f KB)" % (raw, packed, packed / 1024)


def ready_times(web, runs):
    times = []
    with PageServer(web) as server:
        for _ in range(runs):
            driver = start_browser()  # a fresh profile: nothing cached
            try:
                driver.set_script_timeout(120)
                driver.get(server.url + "index.html")
                times.append(driver.execute_async_script(
                    "const done = arguments[0]; kit.ready.then(() => done(performance.now()));"))
            finally:
                driver.quit()
    return times


def native_times(native, tool, args, name, runs):
    times = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(SAMPLES, name), "rb") as f, open(os.path.join(folder, name), "wb") as g:
            g.write(f.read())
        environment = dict(os.environ, COLORMAP_KIT_HEADLESS="1")
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([os.path.join(native, tool)] + args, cwd=folder, env=environment,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
            times.append((time.perf_counter() - start) * 1000)
    return times


def main():
    native, web = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    print(size_line(web))
    ready = ready_times(web, runs)
    print("navigation to kit.ready: median %.0f ms (of %s)" %
          (statistics.median(ready), ", ".join("%.0f" % t for t in ready)))
    with KitPage(web) as page:
        for label, tool, args, name in WORK:
            with open(os.path.join(SAMPLES, name), "rb") as f:
                text = base64.b64encode(f.read()).decode()
            in_page = []
            for _ in range(runs):
                elapsed, status = page.driver.execute_async_script(TIMED_RUN, tool, args, name, text)
                if status != 0:
                    raise SystemExit("%s in the page: status %s" % (label, status))
                in_page.append(elapsed)
            at_home = native_times(native, tool, args, name, runs)
            page_ms, native_ms = statistics.median(in_page), statistics.median(at_home)
            print("%-42s page %6.0f ms   native %6.0f ms   %.2fx" %
                  (label, page_ms, native_ms, page_ms / native_ms))


if __name__ == "__main__":
    main()
