"""The web page's test harness: build/web served from 127.0.0.1 on a free
port for the life of a test run, headless Chromium driven by Selenium on it,
and kit.run called from Python with files as bytes.

    with KitPage(web_dir) as page:
        result = page.run("lumbrel", ["-I", "8", "pic.lbm"], {"pic.lbm": data})
        result["status"], result["stdout"], result["files"]["colormap.lmp"]
        result["stdoutBytes"]  # stdout as bytes
        page.picture("pic.lbm", data)  # kit.picture: width, height, palette, pixels
"""

import base64
import functools
import http.server
import os
import threading

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

CHROMEDRIVER = os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver")
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class PageServer:
    """A static server of one folder on 127.0.0.1, on a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def start_browser(width=1700, height=1400, phone=False):
    """Chromium with a window of that size; as a phone, its screen that
    size in CSS pixels at three device pixels each, with touch events."""
    options = Options()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--force-device-scale-factor=1",
                     "--autoplay-policy=no-user-gesture-required",
                     "--window-size=%d,%d" % (width, height)):
        options.add_argument(argument)
    if phone:
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": {
            "width": width, "height": height, "pixelRatio": 3, "touch": True}})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


# Installed in the page on every load: kit.run with the files in and out as
# base64 text, which Selenium carries.
_RUNNER = """
window.kitTestRunOf = (tool, args, files, options) => {
  const given = {};
  for (const [name, text] of Object.entries(files)) {
    given[name] = Uint8Array.from(atob(text), c => c.charCodeAt(0));
  }
  const encode = bytes => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
  return kit.ready.then(() => kit.run(tool, args, given, options)).then(result => {
    const out = {};
    for (const [name, bytes] of Object.entries(result.files)) out[name] = encode(bytes);
    return {status: result.status, stdout: result.stdout, stdoutBytes: encode(result.stdoutBytes),
            stderr: result.stderr, files: out};
  }, error => ({error: String(error)}));
};
window.kitTestPictureOf = (name, text) => {
  const bytes = Uint8Array.from(atob(text), c => c.charCodeAt(0));
  return kit.ready.then(() => kit.picture(name, bytes)).then(picture => {
    const encode = bytes => btoa(Array.from(bytes, b => String.fromCharCode(b)).join(''));
    return {width: picture.width, height: picture.height, palette: encode(picture.palette),
            pixels: encode(picture.pixels)};
  }, error => ({error: String(error)}));
};
"""

# Installed by track_memories(): every WebAssembly memory the page makes
# from then on, held weakly.
_TRACK_MEMORIES = """
window.kitTestMemories = [];
const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = (...args) => instantiate(...args).then(made => {
  for (const value of Object.values((made.instance || made).exports)) {
    if (value instanceof WebAssembly.Memory) kitTestMemories.push(new WeakRef(value));
  }
  return made;
});
"""


def _encoded(files):
    return {name: base64.b64encode(data).decode() for name, data in (files or {}).items()}


def _decoded(result):
    if "error" in result:
        raise RuntimeError(result["error"])
    result["files"] = {name: base64.b64decode(text) for name, text in result["files"].items()}
    result["stdoutBytes"] = base64.b64decode(result["stdoutBytes"])
    return result


class KitPage:
    """The page open in headless Chromium, served from 127.0.0.1."""

    def __init__(self, web_dir, page="index.html", window=(1700, 1400)):
        self.web_dir = web_dir
        self.page = page
        self.window = window

    def __enter__(self):
        self.server = PageServer(self.web_dir).__enter__()
        try:
            self.driver = start_browser(*self.window)
            self.driver.set_script_timeout(120)  # a run that hangs fails, late
            self.open()
        except BaseException:
            self.server.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        try:
            self.driver.quit()
        finally:
            self.server.__exit__(*exc)

    def open(self):
        """(Re)loads the page and waits for kit.ready."""
        self.driver.get(self.server.url + self.page)
        self.driver.execute_script(_RUNNER)
        self.driver.execute_async_script(
            "const done = arguments[0]; window.kit.ready.then(() => done(true));")

    def run(self, tool, args, files=None, options=None):
        """kit.run(tool, args, files, options); files in and out as bytes."""
        return _decoded(self.driver.execute_async_script(
            "const done = arguments[4];"
            "kitTestRunOf(arguments[0], arguments[1], arguments[2], arguments[3]).then(done);",
            tool, list(args), _encoded(files), options or {}))

    def picture(self, name, data):
        """kit.picture(name, data): {width, height, palette, pixels}, the last
        two as bytes; a refusal raises RuntimeError with its reason."""
        result = self.driver.execute_async_script(
            "const done = arguments[2]; kitTestPictureOf(arguments[0], arguments[1]).then(done);",
            name, base64.b64encode(data).decode())
        if "error" in result:
            raise RuntimeError(result["error"])
        for part in ("palette", "pixels"):
            result[part] = base64.b64decode(result[part])
        return result

    def track_memories(self):
        """From now on notes every WebAssembly memory the page makes."""
        self.driver.execute_script(_TRACK_MEMORIES)

    def live_memories(self):
        """How many of the memories noted outlive a full collection."""
        self.driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        return self.driver.execute_script(
            "return kitTestMemories.filter(memory => memory.deref()).length")

    def start(self, tool, args, files=None, options=None):
        """Starts kit.run without waiting for it; finish() gives its result."""
        self.driver.execute_script(
            "window.kitTestRun = kitTestRunOf(arguments[0], arguments[1], arguments[2],"
            " arguments[3]);", tool, list(args), _encoded(files), options or {})

    def finish(self):
        return _decoded(self.driver.execute_async_script(
            "const done = arguments[0]; window.kitTestRun.then(done);"))
