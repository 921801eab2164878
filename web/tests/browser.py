"""The three browser engines behind one small interface, for the browser tests and the screenshots.

Chromium (headless, through chromedriver) and WebKitGTK (WebKitWebDriver, under
an X server such as xvfb-run) are driven by Debian's selenium; Firefox ESR by
puppeteer-core over WebDriver BiDi, through firefox.mjs. Everything a case does
goes through Engine, so one table of cases runs in all three.
"""
import base64
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))

# Runs a function body that may await; its value, or its error, comes back as JSON.
ASYNC_WRAPPER = """
const done = arguments[arguments.length - 1];
(async function () { @BODY@ }).apply(null, Array.prototype.slice.call(arguments, 0, -1)).then(
  (value) => done({ value: value === undefined ? null : value }),
  // WebKit's stack of an error thrown here is only "@": the message first.
  (error) => done({ error: error && error.stack ? `${error}\n${error.stack}` : String(error) }));
"""

# The page's own record of what its policy refused and of the errors it met,
# in every engine; each engine's log adds what it holds (WebKitGTK's driver
# has none).
WATCH = """
if (!window.dctSeen) {
  window.dctSeen = { refused: [], errors: [] };
  document.addEventListener('securitypolicyviolation', (event) => window.dctSeen.refused.push(event.blockedURI));
  window.addEventListener('error', (event) => window.dctSeen.errors.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => window.dctSeen.errors.push(String(event.reason)));
  const error = console.error;
  console.error = (...parts) => { window.dctSeen.errors.push(parts.join(' ')); error.apply(console, parts); };
}
"""


class Engine:
    name = ""

    def __init__(self, width, height):
        self.width, self.height = width, height

    def open_page(self, path):
        self._open("file://" + os.path.abspath(path))
        self.js(WATCH)

    def js(self, body, *args):
        """Runs `body` as an async function of `args` in the page and gives its JSON value."""
        raise NotImplementedError

    def requests(self):
        """The URLs the page and its workers asked for since the last call, refused ones too."""
        return self._logged_requests() + self._seen("refused")

    def errors(self):
        """Errors the page met since the last call."""
        return self._logged_errors() + self._seen("errors")

    def _seen(self, what):
        return self.js("const s = window.dctSeen; return s ? s[arguments[0]].splice(0) : [];", what)

    def _logged_errors(self):
        return []


class Selenium(Engine):
    def js(self, body, *args):
        answer = self.driver.execute_async_script(ASYNC_WRAPPER.replace("@BODY@", body), *args)
        if "error" in answer:
            raise RuntimeError(f"in the page: {answer['error']}")
        return answer["value"]

    def _open(self, url):
        self.driver.get(url)

    def _element(self, selector):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def choose(self, selector, path):
        self._element(selector).send_keys(path)

    def type(self, selector, text):
        from selenium.webdriver.common.keys import Keys
        # A line end as the key, which WebKitWebDriver does not make of "\n".
        parts = text.split("\n")
        keys = [parts[0]]
        for part in parts[1:]:
            keys += [Keys.ENTER, part]
        self._element(selector).send_keys(*keys)

    def clear(self, selector):
        self._element(selector).clear()

    def click(self, selector):
        self._element(selector).click()

    def keys(self, selector, *names):
        from selenium.webdriver.common.keys import Keys
        codes = {"right": Keys.ARROW_RIGHT, "left": Keys.ARROW_LEFT, "up": Keys.ARROW_UP,
                 "down": Keys.ARROW_DOWN, "home": Keys.HOME, "end": Keys.END, "tab": Keys.TAB,
                 "enter": Keys.ENTER}
        self._element(selector).send_keys(*(codes[n] for n in names))

    def window(self, width, height):
        self.driver.set_window_size(width, height)
        # The window's frame takes some of it: make the page's viewport the size asked.
        inner = self.js("return [window.innerWidth, window.innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])

    def screenshot(self):
        return self.driver.get_screenshot_as_png()

    def quit(self):
        self.driver.quit()


class Chromium(Selenium):
    name = "chromium"

    def __init__(self, width=1280, height=1000):
        super().__init__(width, height)
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = os.environ["DCT_CHROMIUM"]
        self.profile = tempfile.mkdtemp(prefix="dcttools-profile-")
        for flag in ("--headless", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-dev-shm-usage", f"--user-data-dir={self.profile}",
                     "--hide-scrollbars", f"--window-size={width},{height}"):
            options.add_argument(flag)
        # Chromium's sandbox cannot start as root.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(os.environ["DCT_CHROMEDRIVER"]), options=options)
        self.driver.set_script_timeout(600)
        # Away from the start page, whose own loading is no case's.
        self.driver.get("about:blank")

    def _logged_requests(self):
        """From Chromium's network log, which holds the workers' requests too."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] in ("Network.requestWillBeSent", "Network.webSocketCreated"):
                urls.append(message["params"].get("request", {}).get("url") or message["params"].get("url"))
        return urls

    def _logged_errors(self):
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def window(self, width, height):
        # Headless Chromium has no frame: the window is the viewport.
        self.driver.set_window_size(width, height)

    def quit(self):
        try:
            super().quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class Recorder(socketserver.ThreadingTCPServer):
    """A proxy on 127.0.0.1 that forwards nothing: it notes each request that reaches it and refuses it."""
    daemon_threads = True

    def __init__(self):
        self.seen = []
        recorder = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def refuse(self):
                recorder.seen.append(self.path if "://" in self.path else f"https://{self.path}")
                self.send_response(502)
                self.end_headers()
            do_GET = do_POST = do_PUT = do_HEAD = do_OPTIONS = do_CONNECT = refuse

            def log_message(self, *_):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def take(self):
        taken, self.seen = self.seen, []
        return taken


class WebKitGTK(Selenium):
    name = "webkitgtk"

    def __init__(self, width=1280, height=1000):
        super().__init__(width, height)
        from selenium import webdriver
        options = webdriver.WebKitGTKOptions()
        # The driver has no network log: every request that leaves goes to
        # the recorder instead, 127.0.0.1 too.
        self.recorder = Recorder()
        proxy = f"127.0.0.1:{self.recorder.server_address[1]}"
        options.set_capability("proxy", {"proxyType": "manual", "httpProxy": proxy, "sslProxy": proxy})
        self.driver = webdriver.WebKitGTK(executable_path=os.environ["DCT_WEBKITDRIVER"], options=options)
        self.driver.set_script_timeout(600)
        self.window(width, height)

    def _logged_requests(self):
        """What reached the recorder, and what the page's timeline says it
        loaded (the document, and resources fetched)."""
        return self.js("""
            const seen = performance.getEntries()
              .filter((e) => e.entryType === 'navigation' || e.entryType === 'resource').map((e) => e.name);
            const fresh = seen.slice(window.dctLoaded || 0);
            window.dctLoaded = seen.length;
            return fresh;""") + self.recorder.take()

    def quit(self):
        try:
            super().quit()
        finally:
            self.recorder.shutdown()
            self.recorder.server_close()


class Firefox(Engine):
    name = "firefox"

    def __init__(self, width=1280, height=1000):
        super().__init__(width, height)
        self.process = subprocess.Popen(
            [os.environ["DCT_NODE"], os.path.join(HERE, "firefox.mjs"), os.environ["DCT_FIREFOX"],
             str(width), str(height)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def _call(self, op, *args):
        self.process.stdin.write(json.dumps({"op": op, "args": list(args)}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"Firefox's driver ended during {op}")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"{op}: {answer['error']}")
        return answer["value"]

    def _open(self, url):
        self._call("open", url)

    def js(self, body, *args):
        return self._call("js", body, list(args))

    def choose(self, selector, path):
        self._call("choose", selector, path)

    def type(self, selector, text):
        self._call("type", selector, text)

    def clear(self, selector):
        self._call("clear", selector)

    def click(self, selector):
        self._call("click", selector)

    def keys(self, selector, *names):
        self._call("keys", selector, list(names))

    def window(self, width, height):
        self._call("window", width, height)

    def screenshot(self):
        return base64.b64decode(self._call("screenshot"))

    def _logged_requests(self):
        return self._call("requests")

    def _logged_errors(self):
        return self._call("errors")

    def quit(self):
        self.process.stdin.write(json.dumps({"op": "quit", "args": []}) + "\n")
        self.process.stdin.close()
        self.process.wait(timeout=60)


def start(engine, width=1280, height=1000):
    return {"chromium": Chromium, "firefox": Firefox, "webkitgtk": WebKitGTK}[engine](width, height)


# Notes the busy indicator and the button as the run starts, however short the run.
ARM = """
const form = document.getElementById(arguments[0] + '-form');
const busy = form.querySelector('.busy');
const button = form.querySelector('button[type=submit]');
window.dctBusy = null;
const watch = new MutationObserver(() => {
  if (busy.textContent && !window.dctBusy) window.dctBusy = [busy.textContent, button.disabled];
});
watch.observe(busy, { childList: true, characterData: true, subtree: true });
"""

# Waits for a status that was not there before, with the task no longer busy.
WAIT = """
const [task, timeout] = arguments;
const started = Date.now();
for (;;) {
  const status = document.querySelector(`#${task}-result .status:not([data-dct-seen])`);
  if (status && document.querySelector(`#${task}-form .busy`).textContent === '') {
    status.dataset.dctSeen = '';
    return [status.dataset.status, status.textContent, window.dctBusy];
  }
  if (Date.now() - started > timeout * 1000) {
    const busy = document.querySelector(`#${task}-form .busy`).textContent;
    throw new Error(`no result of ${task} after ${timeout} s (${busy ? `still busy: ${busy}` : 'never busy'})`);
  }
  await new Promise((resolve) => setTimeout(resolve, 10));
}
"""


def run_task(engine, task, timeout=300, button=None):
    """Presses the task's button (or the one `button` selects) and waits for its
    result: gives the status's data-status and text, and the busy indicator's
    text and whether the task's button was disabled as the run started (None
    if the task did not get busy)."""
    engine.js(ARM, task)
    engine.click(button or f"#{task}-form button[type=submit]")
    return engine.js(WAIT, task, timeout)
