"""Drives the one-file page in headless Chromium and compares every run with the native programs."""
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
from dataclasses import dataclass, field
from typing import Callable, Optional

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.expected_conditions import staleness_of
from selenium.webdriver.support.ui import WebDriverWait

import browser

NATIVE = {"Wordkiln": os.environ["DCT_WORDKILN"], "Wordsift": os.environ["DCT_WORDSIFT"],
          "wordhook": os.environ["DCT_WORDHOOK"]}
PROGRAM = {"build": "Wordkiln", "list": "Wordsift", "patch": "wordhook"}
SAMPLE = open(os.environ["DCT_SAMPLE"], "rb").read()
GAME_SIZE = 40148
COUNTS_OFFSET = 24
BUCKETS = 14 * 26
STREAM_SHOWN = 64 * 1024  # more of a stream than the page shows


@dataclass
class Native:
    status: int
    out: bytes
    err: bytes
    output: Optional[bytes]  # the file the program writes, if it made one


def run_native(program, args, files, output):
    """Runs the native program on the same files, under the same names, in a fresh folder."""
    with tempfile.TemporaryDirectory(prefix="dcttools-native-") as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        done = subprocess.run([NATIVE[program], *args], cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        path = os.path.join(folder, output)
        made = open(path, "rb").read() if os.path.exists(path) else None
        return Native(done.returncode, done.stdout, done.stderr, made)


def counts_of(dictionary):
    return list(struct.unpack_from(f"<{BUCKETS}H", dictionary, COUNTS_OFFSET))


def stand_in_game(size):
    """A file the size of the game, bytes that no text could be mistaken for."""
    return bytes((i * 7 + i // 251) & 0xFF for i in range(size))


def full_buckets_list():
    """2000 words in each of the 364 buckets: 728,000 words."""
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    lines = []
    for length in range(2, 16):
        for first in letters:
            for n in range(2000):
                tail = []
                for _ in range(length - 1):
                    tail.append(letters[n % 26])
                    n //= 26
                lines.append(first + "".join(tail))
    return ("\n".join(lines) + "\n").encode()


@dataclass
class Case:
    name: str
    task: str                       # build, list or patch
    file: Optional[tuple] = None    # (name, bytes) put in the task's file control
    pasted: Optional[str] = None    # words typed into the build task's text box
    dictionary_name: str = ""       # typed into the patch task's name field
    output: str = ""                # the file the program writes, the download's name
    status: Optional[int] = 0       # the exit status the page must show; None: no run
    problem: str = ""               # the page's own message when nothing runs
    check: Optional[Callable] = None  # further checks on (page, native, case)
    timed: str = ""                 # a label: print how long the run took
    runs: int = 1                   # runs on the same page, the last one checked
    save_as: str = ""               # typed over the offered name before the download
    hole: int = 0                   # makes the file this many zero bytes, sparse on disk
    slow: bool = False              # long enough a run to see the busy indicator


@dataclass
class Page:
    status: str
    text: str
    out: str
    err: str
    downloads: dict = field(default_factory=dict)   # name -> bytes of a good result
    partial: dict = field(default_factory=dict)     # name -> bytes marked as a failed run's
    cells: list = field(default_factory=list)       # the grid: (count, skipped or None) per bucket
    preview: str = ""
    seconds: float = 0.0
    moved: tuple = ()   # from the grid's tab stop, right and down: the label in focus, the line shown
    given: bytes = b""  # the chosen file on disk after the run
    streams: dict = field(default_factory=dict)     # name -> bytes of a stream too long to show whole
    busy: tuple = ()    # just after the click: the busy indicator's text, whether the button is disabled


# Keeps every Blob the page turns into a URL, so that a download is read from
# the very bytes the page offers: a file in the download folder may get its
# name before all of its bytes are there.
KEEP_BLOBS = """
window.dctOffered = new Map();
const make = URL.createObjectURL;
URL.createObjectURL = (blob) => { const url = make.call(URL, blob); window.dctOffered.set(url, blob); return url; };
"""

READ_OFFER = """
const link = arguments[0], done = arguments[1];
const blob = window.dctOffered.get(link.href);
if (!blob) { done(null); return; }
const reader = new FileReader();
reader.onload = () => done([link.download, reader.result.slice(reader.result.indexOf(',') + 1)]);
reader.onerror = () => done(null);
reader.readAsDataURL(blob);
"""


def download(driver, link):
    """The name a download link saves under and the bytes of the Blob it offers."""
    offered = driver.execute_async_script(READ_OFFER, link)
    expect(offered is not None, f"{link.get_attribute('href')} is not a Blob of the page")
    return offered[0], base64.b64decode(offered[1])


def run_page(driver, case, folder):
    browser.open_page(driver)
    driver.execute_script(KEEP_BLOBS)
    if case.file:
        path = os.path.join(folder, "given", case.file[0])
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(case.file[1])
            if case.hole:
                f.truncate(case.hole)
        driver.find_element(By.ID, f"{case.task}-file").send_keys(path)
    if case.pasted is not None:
        driver.find_element(By.ID, "build-text").send_keys(case.pasted)
    if case.task == "patch":
        driver.find_element(By.ID, "patch-name").send_keys(case.dictionary_name)
    for _ in range(case.runs):
        shown = driver.find_elements(By.CSS_SELECTOR, f"#{case.task}-result .status")
        started = time.perf_counter()
        button = driver.find_element(By.CSS_SELECTOR, f"#{case.task}-form button[type=submit]")
        button.click()
        # One look, while the run goes on.
        busy = tuple(driver.execute_script(
            "const form = document.getElementById(arguments[0]);"
            "return [form.querySelector('.busy').textContent, form.querySelector('button').disabled]",
            f"{case.task}-form"))
        if shown:
            WebDriverWait(driver, 60, poll_frequency=0.02).until(staleness_of(shown[0]))
        status = browser.wait_for_result(driver, case.task)
        seconds = time.perf_counter() - started
    region = driver.find_element(By.ID, f"{case.task}-task")
    streams = {pre.get_attribute("data-stream"): pre.get_attribute("textContent")
               for pre in region.find_elements(By.CSS_SELECTOR, "pre[data-stream]")}
    page = Page(status.get_attribute("data-status"), status.text, streams.get("out"), streams.get("err"),
                seconds=seconds, busy=busy)
    if case.save_as:
        field = region.find_element(By.CSS_SELECTOR, ".rename input")
        field.clear()
        field.send_keys(case.save_as)
    for link in region.find_elements(By.CSS_SELECTOR, ".stream .note a"):
        name, data = download(driver, link)
        page.streams[name] = data
    for item in region.find_elements(By.CSS_SELECTOR, ".downloads li"):
        name, data = download(driver, item.find_element(By.TAG_NAME, "a"))
        (page.partial if "partial" in item.get_attribute("class").split() else page.downloads)[name] = data
    page.cells = driver.execute_script(
        "return [...arguments[0].querySelectorAll('td[data-count]')].map("
        "c => [Number(c.dataset.count), c.dataset.skipped === undefined ? null : Number(c.dataset.skipped)])",
        region)
    if page.cells:
        # The grid's one stop in the tab order, then the arrow keys.
        driver.find_element(By.CSS_SELECTOR, "td[tabindex='0']").send_keys(Keys.ARROW_RIGHT, Keys.ARROW_DOWN)
        page.moved = tuple(driver.execute_script(
            "return [document.activeElement.getAttribute('aria-label'),"
            " arguments[0].querySelector('.detail').textContent]", region))
    previews = region.find_elements(By.CSS_SELECTOR, "pre[data-preview]")
    page.preview = previews[0].get_attribute("textContent") if previews else ""
    if case.file and not case.hole:
        page.given = open(path, "rb").read()
    return page


def native_for(case):
    name, data = case.file if case.file else ("words.txt", case.pasted.encode())
    args = [name, case.dictionary_name] if case.task == "patch" else [name, case.output]
    return run_native(PROGRAM[case.task], args, {name: data}, case.output)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def check_case(page, case, native):
    if case.status is None:
        expect(page.status == "none" and case.problem in page.text, f"page message {page.text!r}")
        expect(not page.downloads and not page.partial, "a download without a run")
        return
    expect(native.status == case.status, f"native status {native.status}, case says {case.status}")
    if case.slow:
        expect(page.busy == (f"Running {PROGRAM[case.task]}…", True), f"while running: {page.busy}")
    expect(page.status == str(native.status), f"page status {page.status}, native {native.status}")
    expect(("succeeded" if native.status == 0 else "failed") in page.text, f"the page says {page.text!r}")
    for shown, name, printed in ((page.out, "output.txt", native.out), (page.err, "errors.txt", native.err)):
        # A long stream is shown in part and offered whole.
        if len(printed) > STREAM_SHOWN:
            expect(page.streams.get(name) == printed, f"{name} differs from what the program printed")
            printed = printed[:STREAM_SHOWN]
        expect(shown == printed.decode(), f"stream shown {shown[:200]!r}, native {printed[:200]!r}")
    if native.status == 0:
        saved = case.save_as or case.output
        expect(list(page.downloads) == [saved], f"downloads {list(page.downloads)}")
        expect(page.downloads[saved] == native.output, "download differs from the native file")
        expect(not page.partial, "a partial file beside a good one")
    else:
        expect(not page.downloads, f"a failed run offered as good: {list(page.downloads)}")
        # A partial file is offered only marked, and is then the native program's partial file.
        for name, data in page.partial.items():
            expect(name == case.output and data == native.output, f"partial {name} differs from the native file")
        if case.task != "patch" and native.output:
            expect(page.partial, "the failed run's partial file is not offered")
    if case.check:
        case.check(page, native, case)


def grid_matches(page, native, _case):
    counts = counts_of(native.output)
    expect([c for c, _ in page.cells] == counts, "grid counts differ from the count table")


def grid_by_keyboard(page, native, case):
    grid_matches(page, native, case)
    count = counts_of(native.output)[26 + 1]
    label = f"3 letters, B: {count} word{'' if count == 1 else 's'}"
    expect(page.moved == (label, label), f"after right and down: {page.moved}, not {label!r}")


def overflow_marked(page, native, case):
    grid_matches(page, native, case)
    expect(page.cells[0] == [2000, 1], f"bucket (2, A) shows {page.cells[0]}")
    expect(all(s is None for _, s in page.cells[1:]), "another bucket marked")


def listing_previewed(page, native, case):
    expect(native.output.decode().startswith(page.preview) and page.preview.count("\n") >= 5,
           f"preview {page.preview[:80]!r}")
    expect([c for c, _ in page.cells] == counts_of(case.file[1]), "grid counts differ from the input's")


def player_file_kept(page, _native, case):
    expect(page.given == case.file[1], "the chosen file changed on disk")


def invalid_records(count):
    """A dictionary of `count` words of bucket (2, A) whose codes are not letters."""
    head = bytearray(1792)
    struct.pack_into("<H", head, COUNTS_OFFSET, count)
    return bytes(head) + b"\xff" * count


def cases(sample_dct):
    game = stand_in_game(GAME_SIZE)
    large = full_buckets_list()
    large_dct = run_native("Wordkiln", ["large.txt", "large.dct"], {"large.txt": large}, "large.dct").output
    crlf = b"\xef\xbb\xbfZZ\r\nCAT\r\ncab\r\n"
    overflow = b"AB\n" * 2001 + b"CAT\n"
    return [
        Case("sample list gives the native .dct", "build", ("words.txt", SAMPLE), output="words.dct",
             check=grid_by_keyboard, timed="sample list, build"),
        Case("sample list built twice on one page, saved under another name", "build", ("words.txt", SAMPLE),
             output="words.dct", runs=2, save_as="MYWORDS.DCT", check=grid_matches),
        Case("pasted words", "build", pasted="ZZ CAT\ncab", output="words.dct", check=grid_matches),
        Case("CRLF list with a byte-order mark, bytes as they are", "build", ("crlf.txt", crlf),
             output="crlf.dct", check=grid_matches),
        Case("empty list", "build", ("empty.txt", b""), output="empty.dct"),
        Case("word that cannot be packed", "build", ("apostrophe.txt", b"able don't zebra\n"),
             output="apostrophe.dct", status=1),
        Case("full bucket: marked in the grid, the run failed", "build", ("full.txt", overflow),
             output="full.dct", status=1, check=overflow_marked),
        Case("no list chosen", "build", status=None, problem="Choose a word list"),
        Case("a list larger than the browser reads", "build", ("huge.txt", b""), hole=5 << 30, status=None,
             problem="Could not read huge.txt into memory"),
        Case("sample listing", "list", ("words.dct", sample_dct), output="words.txt",
             check=listing_previewed, timed="sample list, list"),
        Case("5000 invalid records: a stream too long to show whole", "list",
             ("bad.dct", invalid_records(5000)), output="bad.txt"),
        Case("truncated dictionary", "list", ("cut.dct", sample_dct[:1800]), output="cut.txt", status=1),
        Case("not a dictionary", "list", ("short.dct", sample_dct[:100]), output="short.txt", status=1),
        Case("patch a 40148-byte stand-in", "patch", ("SCRABBLE.EXE", game), dictionary_name="WORDS.DCT",
             output="SCRABBLE.EXE", check=player_file_kept),
        Case("names beyond ASCII, in the messages as typed", "patch", ("SCRABBLÉ.EXE", game),
             dictionary_name="MÖT.DCT", output="SCRABBLÉ.EXE"),
        Case("wrong-size game file", "patch", ("SCRABBLE.EXE", game[:-1]), dictionary_name="WORDS.DCT",
             output="SCRABBLE.EXE", status=1),
        Case("dictionary name too long", "patch", ("SCRABBLE.EXE", game), dictionary_name="LONGERNAME.DCT",
             output="SCRABBLE.EXE", status=1),
        Case("no dictionary name typed", "patch", ("SCRABBLE.EXE", game), output="SCRABBLE.EXE", status=1),
        Case(f"728,000 words, {len(large) / 2**20:.1f} MiB, every bucket full", "build", ("large.txt", large),
             output="large.dct", check=grid_matches, timed="728,000-word list, build", slow=True),
        Case("listing of the 728,000 words", "list", ("large.dct", large_dct), output="large.txt",
             timed="728,000-word list, list", slow=True),
    ]


def requests_made(driver):
    """The URLs that the page and its worker asked for, from Chromium's network log."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] in ("Network.requestWillBeSent", "Network.webSocketCreated"):
            urls.append(message["params"].get("request", {}).get("url") or message["params"].get("url"))
    return urls


def main():
    sample_dct = run_native("Wordkiln", ["words.txt", "words.dct"], {"words.txt": SAMPLE}, "words.dct").output
    page_size = os.path.getsize(os.environ["DCT_PAGE"])
    print(f"page: {os.environ['DCT_PAGE']}, {page_size:,} bytes ({page_size / 2**20:.2f} MiB)")
    work = tempfile.mkdtemp(prefix="dcttools-browser-")
    driver = browser.start(os.path.join(work, "downloads"))
    failed = 0
    timings = []
    seen_page = False
    try:
        all_cases = cases(sample_dct)
        for number, case in enumerate(all_cases):
            folder = os.path.join(work, str(number))
            # Each case answers for its own requests and messages (the first
            # also drops what Chromium's start page loaded).
            requests_made(driver)
            driver.get_log("browser")
            try:
                page = run_page(driver, case, folder)
                native = native_for(case) if case.status is not None else None
                check_case(page, case, native)
                urls = requests_made(driver)
                seen_page |= any(u.startswith("file://") for u in urls)
                far = [u for u in urls if u.split(":", 1)[0] not in ("file", "data", "blob")]
                expect(not far, f"network requests: {far}")
                problems = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
                expect(not problems, f"console errors: {problems}")
                print(f"ok    {case.name} ({page.seconds:.2f} s)")
                if case.timed:
                    own = re.search(r" in ([0-9.]+ m?s)\.", page.text)
                    timings.append((case.timed, page.seconds, own.group(1) if own else "?"))
            except Exception as error:  # one case's failure does not hide the others
                failed += 1
                print(f"FAIL  {case.name}: {error}")
                if not isinstance(error, AssertionError):
                    traceback.print_exc()
        # Else the network checks above were empty.
        if seen_page:
            print("ok    the network log saw the page itself")
        else:
            failed += 1
            print("FAIL  the network log saw not even the page itself")
    finally:
        driver.quit()
        shutil.rmtree(driver.profile_dir, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    for label, seconds, own in timings:
        print(f"timing: {label}: {seconds:.2f} s from the click to the result on the page, "
              f"of which the program's run {own}")
    print(f"{len(all_cases) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
