"""Drives the one-file page in one browser engine and compares every run with the native programs.

browser_test.py ENGINE [TEXT]: ENGINE is chromium, firefox or webkitgtk; with
TEXT, only the cases whose names hold it run.
"""
import base64
import json
import os
import random
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
from dataclasses import dataclass, field
from typing import Callable, Optional

import browser
import edit_cases

NATIVE = {"Wordkiln": os.environ["DCT_WORDKILN"], "Wordsift": os.environ["DCT_WORDSIFT"],
          "wordhook": os.environ["DCT_WORDHOOK"]}
PROGRAM = {"build": "Wordkiln", "list": "Wordsift", "patch": "wordhook"}
SAMPLE = open(os.environ["DCT_SAMPLE"], "rb").read()
AXE = open(os.environ["DCT_AXE"], encoding="utf-8").read()
PAGE = os.environ["DCT_PAGE"]
# The most memory the page's WebAssembly may take, as the web build sets it.
PAGE_MEMORY = int(os.environ["DCT_PAGE_MEMORY"])
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# The most common English words of the scowl lists: the first tier of
# Wordkiln's built-in ranking is made of these.
COMMON_ENGLISH = os.environ["DCT_COMMON_ENGLISH"]
GAME_SIZE = 40148
COUNTS_OFFSET = 24
BUCKETS = 14 * 26
STREAM_SHOWN = 64 * 1024  # more of a stream than the page shows
DESKTOP = (1280, 1000)
PHONE = (390, 844)


@dataclass
class Native:
    status: int
    out: bytes
    err: bytes
    output: Optional[bytes]  # the file the program writes, if it made one
    made: dict = field(default_factory=dict)  # name -> bytes of the other files it made
    summary: list = field(default_factory=list)  # the lines of its summary, as objects
    rebuilt: bool = False  # the run again without --english, after one that found the list not English

    def of(self, kind):
        return [line for line in self.summary if line["kind"] == kind]


# The page's summary file, as no case names a file of its own so.
SUMMARY = "summary.jsonl"


def run_native(program, args, files, output, others=(), memory=None):
    """Runs the native program on the same files, under the same names, in a fresh folder, with a summary
    as the page asks for one; with `memory`, in no more memory than that (bytes)."""
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
    with tempfile.TemporaryDirectory(prefix="dcttools-native-") as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        done = subprocess.run([NATIVE[program], f"--summary={SUMMARY}", *args], cwd=folder,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                              preexec_fn=limited if memory else None)
        path = os.path.join(folder, output)
        made = open(path, "rb").read() if os.path.exists(path) else None
        more = {name: open(os.path.join(folder, name), "rb").read() for name in others
                if os.path.exists(os.path.join(folder, name))}
        # No lines when the run ended before it opened its summary (two of its files one file).
        summary = []
        if os.path.exists(os.path.join(folder, SUMMARY)):
            with open(os.path.join(folder, SUMMARY), encoding="utf-8") as f:
                summary = [json.loads(line) for line in f]
        return Native(done.returncode, done.stdout, done.stderr, made, more, summary)


def counts_of(dictionary):
    return list(struct.unpack_from(f"<{BUCKETS}H", dictionary, COUNTS_OFFSET))


NAME_OFFSET = 35225


def stand_in_game(size):
    """A file the size of the game, bytes that no text could be mistaken for,
    starting as a DOS program does and loading DICT.DCT."""
    game = bytearray((i * 7 + i // 251) & 0xFF for i in range(size))
    game[:2] = b"MZ"
    if size > NAME_OFFSET + 13:
        game[NAME_OFFSET:NAME_OFFSET + 13] = b"DICT.DCT\0\0\0\0\0"
    return bytes(game)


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


def tournament_list():
    """267,751 distinct upper-case words, alphabetical, of a tournament list's
    lengths and English first letters: 32 buckets more than full."""
    rng = random.Random(2026)
    lengths = range(2, 16)
    length_weights = (127, 1347, 5638, 12972, 23033, 34342, 42150, 42933, 37306, 29870, 22176, 15367, 9609, 5684)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    first_weights = (60, 55, 95, 60, 40, 40, 33, 38, 35, 8, 10, 33, 55, 25, 30, 85, 5, 55, 115, 55, 30, 15, 22, 1, 3, 3)
    rest_weights = (82, 15, 28, 43, 127, 22, 20, 61, 70, 2, 8, 40, 24, 67, 75, 19, 1, 60, 63, 91, 28, 10, 24, 2, 20, 1)
    words = set()
    while len(words) < 267751:
        length = rng.choices(lengths, length_weights)[0]
        words.add(rng.choices(letters, first_weights)[0] + "".join(rng.choices(letters, rest_weights, k=length - 1)))
    return "".join(f"{word}\n" for word in sorted(words)).encode()


def eight_full_buckets():
    """2001 words of each length from 4 to 11 that start with A: 8 buckets one word more than full."""
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    words = ["A" + "".join(letters[n // 26 ** k % 26] for k in range(length - 1)) for length in range(4, 12)
             for n in range(2001)]
    return "".join(f"{word}\n" for word in words).encode()


def rank_files(tournament):
    """Two rank files for the tournament list, each knowing some of its words:
    a frequency list (lower case, best first) and words with numbers, whose
    ties the list's order breaks."""
    words = tournament.decode().split()
    rng = random.Random(7)
    frequent = rng.sample(words, 60000)
    counted = rng.sample(words, 90000)
    first = "".join(f"{word.lower()}\n" for word in frequent).encode()
    second = ("# word and count\n" + "".join(f"{word}\t{rng.randrange(50)}\n" for word in counted)).encode()
    return first, second


def huge_list(size):
    """At least `size` bytes of distinct words, each of 5 to 15 letters: 100,000 words after each of the
    prefixes aaa, aab, ..., which the fitting holds all of (as duplicates or words left out) at once."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    rng = random.Random(546)
    tails = sorted({"".join(rng.choices(letters, k=rng.randrange(2, 13))).encode() for _ in range(100000)})
    body = b"\n".join(tails)
    parts, total = [], 0
    for first in letters:
        for second in letters:
            for third in letters:
                prefix = (first + second + third).encode()
                parts.append(prefix + body.replace(b"\n", b"\n" + prefix) + b"\n")
                total += len(parts[-1])
                if total >= size:
                    return b"".join(parts)
    raise ValueError(f"no {size} bytes of such words")


def common_english():
    """The most common English words of the scowl lists, of letters only, in upper case."""
    with open(COMMON_ENGLISH, encoding="latin-1") as f:
        return [word.upper() for word in f.read().split() if re.fullmatch("[a-z]{2,15}", word)]


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def left_out_name(list_name):
    dot = list_name.rfind(".")
    return f"{list_name[:dot] if dot > 0 else list_name}-left-out.txt"


@dataclass
class Case:
    name: str
    task: str                       # build, list or patch
    file: Optional[tuple] = None    # (name, bytes) put in the task's file control
    pasted: Optional[str] = None    # words typed into the build task's text box
    dictionary_name: str = ""       # typed into the patch task's name field
    output: str = ""                # the file the program writes
    status: Optional[int] = 0       # the exit status the page must show; None: no run
    says: tuple = ()                # texts the page's account of the run must hold
    lacks: tuple = ()               # texts it must not hold
    offer: Optional[str] = "whole"  # what the page offers: "whole", "partial" or None
    offered_as: str = ""            # the offered file's name, when not `output`
    check: Optional[Callable] = None  # further checks on (page, native, case)
    timed: str = ""                 # a label: print how long the run took
    runs: int = 1                   # runs on the same page, the last one checked
    save_as: str = ""               # typed over the offered name before the download
    hole: int = 0                   # makes the file this many zero bytes, sparse on disk
    in_page: bool = False           # the file is made in the page, for a name no disk file can have
    fit: bool = False               # "Fit the list into the game" on (the page's default)
    english: bool = False           # with fit, "Keep the most common English words first" on (the page's default)
    ranks: tuple = ()               # (name, bytes) of each rank file, chosen one by one
    ranks_in_page: bool = False     # the rank files are made in the page, for names no disk file can have
    current: str = ""               # the name the chosen game loads now, as the patch task tells it
    clear_ranks: bool = False       # the rank files are chosen, then cleared
    left_out: bool = False          # the words left out are offered (as LIST-left-out.txt)
    letters: str = "fold"           # with fit, the choice for letters beyond A to Z (fold, german or a-z)
    again: str = ""                 # a button of the result pressed after the run; the run it makes is checked
    again_letters: str = ""         # the letters' choice that run is made with
    earlier: Optional["Case"] = None  # a case run first on the same page, of another task, unchecked
    page_memory: bool = False       # the native run gets no more memory than the page's WebAssembly
    not_in: dict = field(default_factory=dict)  # engine -> why the case does not apply there


@dataclass
class Page:
    status: str
    text: str       # the account of the run: its headline and explanation
    out: str
    err: str
    opened: bool    # whether the program's own messages are open
    summary: str    # the line that opens them
    downloads: dict = field(default_factory=dict)   # name -> bytes of a file offered as good
    partial: dict = field(default_factory=dict)     # name -> bytes of a file offered marked partial
    renames: int = 0                                # "Save as" fields
    cells: list = field(default_factory=list)       # the grid: (count, skipped or None) per bucket
    labels: list = field(default_factory=list)      # the grid: (accessible name, text shown) per bucket
    preview: str = ""
    seconds: float = 0.0
    moved: tuple = ()   # from the grid's tab stop, right and down: the label in focus, the line shown
    given: bytes = b""  # the chosen file on disk after the run
    streams: dict = field(default_factory=dict)     # name -> bytes of a stream too long to show whole
    busy: tuple = ()    # as the run started: the busy indicator's text, whether the button was disabled
    patch_name: str = ""  # the patch task's dictionary name after the run
    widths: dict = field(default_factory=dict)      # window -> what scrolls sideways there
    ranks_shown: list = field(default_factory=list)  # the rank files as the page lists them, in order
    ranks_picked: list = field(default_factory=list)  # the rank files the picker itself holds
    current: str = ""   # what the patch task says the chosen game loads now
    english_at_start: bool = False  # "Keep the most common English words first" as the page opened
    picture: str = ""   # the grid's own summary line
    controls: dict = field(default_factory=dict)  # the build task's fitting controls as the run started
    others: dict = field(default_factory=dict)  # another task -> the status its result shows after the run
    letters_after: str = ""  # the letters' choice after the run
    again: list = field(default_factory=list)  # the buttons of the result that run the task again


# Keeps every Blob the page turns into a URL, so that a download is read from
# the very bytes the page offers: a file in the download folder may get its
# name before all of its bytes are there.
KEEP_BLOBS = """
window.dctOffered = new Map();
const make = URL.createObjectURL;
URL.createObjectURL = (blob) => { const url = make.call(URL, blob); window.dctOffered.set(url, blob); return url; };
"""

# Puts a file made here in a file control, as a drop would.
MAKE_FILE = """
const [selector, name, data] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const files = new DataTransfer();
files.items.add(new File([bytes], name));
const input = document.querySelector(selector);
input.files = files.files;
input.dispatchEvent(new Event('change'));
return input.files[0].name;
"""

# Waits for the patch task to tell what the chosen game loads now.
WAIT_CURRENT = """
const [timeout] = arguments;
const started = Date.now();
for (;;) {
  const text = document.getElementById('patch-current').textContent;
  if (text) return text;
  if (Date.now() - started > timeout * 1000) throw new Error(`no name of the chosen game after ${timeout} s`);
  await new Promise((resolve) => setTimeout(resolve, 10));
}
"""

# Everything the task's part of the page shows after the run.
READ = """
const task = arguments[0];
const region = document.getElementById(task + '-task');
const result = document.getElementById(task + '-result');
const status = result.querySelector('.status');
const text = [status, ...result.querySelectorAll('.explain')].map((p) => p.textContent).join(' ');
const stream = (name) => {
  const pre = region.querySelector(`pre[data-stream=${name}]`);
  return pre && pre.textContent;
};
const details = result.querySelector('details');
const read = (link) => new Promise((resolve) => {
  const blob = window.dctOffered.get(link.href);
  if (!blob) { resolve(null); return; }
  const reader = new FileReader();
  reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
  reader.onerror = () => resolve(null);
  reader.readAsDataURL(blob);
});
const links = [];
for (const link of result.querySelectorAll('a[download]')) {
  const item = link.closest('li');
  links.push({ name: link.download, href: link.href, bytes: await read(link), text: link.textContent,
    kind: item ? (item.classList.contains('partial') ? 'partial' : 'whole') : 'stream' });
}
const cells = [...region.querySelectorAll('td[data-count]')];
const preview = region.querySelector('pre[data-preview]');
const picture = region.querySelector('.grid .summary');
return {
  status: status.dataset.status, text, out: stream('out'), err: stream('err'),
  opened: details ? details.open : false, summary: details ? details.querySelector('summary').textContent : '',
  links,
  renames: result.querySelectorAll('.rename input').length,
  cells: cells.map((c) => [Number(c.dataset.count),
    c.dataset.skipped === undefined ? null : Number(c.dataset.skipped)]),
  labels: cells.map((c) => [c.getAttribute('aria-label'), c.textContent]),
  preview: preview ? preview.textContent : '',
  picture: picture ? picture.textContent : '',
  patchName: document.getElementById('patch-name').value,
  others: Object.fromEntries(['build', 'list', 'patch'].filter((other) => other !== task).map((other) => {
    const shown = document.querySelector(`#${other}-result .status`);
    return [other, shown ? shown.className : ''];
  })),
  letters: (document.querySelector('input[name=build-letters]:checked') || {}).value || '',
  again: [...result.querySelectorAll('.again button')].map((button) => button.textContent),
};
"""

# Whether fitting is on, and which of the controls that only a fitting uses are off.
CONTROLS = """
const id = (name) => document.getElementById(name);
return { fit: id('build-fit').checked, off: ['build-english', 'build-ranks', 'build-ranks-clear',
  'build-letters-fold', 'build-letters-german', 'build-letters-a-z'].filter((name) => id(name).disabled) };
"""

# What scrolls sideways: the page itself, and the grid inside its box.
WIDTHS = """
const root = document.documentElement;
const wide = [];
if (root.scrollWidth > root.clientWidth) wide.push(`the page, ${root.scrollWidth} px in ${root.clientWidth}`);
for (const box of document.querySelectorAll('.grid-scroll')) {
  if (box.scrollWidth > box.clientWidth) wide.push(`a grid, ${box.scrollWidth} px in ${box.clientWidth}`);
}
return wide;
"""

# Runs axe on the page as it is, and again with every closed details part open.
AXE_RUN = """
if (!window.axe) (0, eval)(arguments[0]);
const report = async (when) => (await axe.run(document, { resultTypes: ['violations'] })).violations.map(
  (v) => `${v.id} (${v.impact}${when}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
const found = await report('');
const closed = [...document.querySelectorAll('details:not([open])')];
if (closed.length) {
  for (const part of closed) part.open = true;
  found.push(...await report(', the details open'));
  for (const part of closed) part.open = false;
}
return found;
"""


def decoded(text):
    return base64.b64decode(text) if text is not None else None


def set_up(engine, case, folder):
    """Gives the case's files and uses its controls, as a player would before pressing the task's button;
    gives the path of the file chosen from disk, if any."""
    path = None
    if case.file and case.in_page:
        engine.js(MAKE_FILE, f"#{case.task}-file", case.file[0], base64.b64encode(case.file[1]).decode())
    elif case.file:
        path = os.path.join(folder, "given", case.file[0])
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(case.file[1])
            if case.hole:
                f.truncate(case.hole)
        engine.choose(f"#{case.task}-file", path)
    if case.task == "build":
        english_now = engine.js("return document.getElementById('build-english').checked")
        # Chosen before fitting is turned off, which turns their control off.
        for number, (name, data) in enumerate(case.ranks):
            if case.ranks_in_page:
                engine.js(MAKE_FILE, "#build-ranks", name, base64.b64encode(data).decode())
                continue
            rank = os.path.join(folder, f"rank{number}", name)
            os.makedirs(os.path.dirname(rank))
            with open(rank, "wb") as f:
                f.write(data)
            engine.choose("#build-ranks", rank)
        if case.clear_ranks:
            engine.click("#build-ranks-clear")
        if case.letters != "fold":
            engine.click(f"#build-letters-{case.letters}")
        if engine.js("return document.getElementById('build-fit').checked") != case.fit:
            engine.click("#build-fit")
        if case.fit and english_now != case.english:
            engine.click("#build-english")
    if case.pasted is not None:
        engine.type("#build-text", case.pasted)
    if case.task == "patch" and case.dictionary_name:
        # In place of a name an earlier build suggested.
        engine.clear("#patch-name")
        engine.type("#patch-name", case.dictionary_name)
    # As a player sees it: the name the chosen game loads, told before the button is pressed.
    current = engine.js(WAIT_CURRENT, 120) if case.task == "patch" and case.file and case.status is not None else ""
    return path, current


def run_page(engine, case, folder):
    engine.window(*DESKTOP)
    engine.open_page(PAGE)
    engine.js(KEEP_BLOBS)
    english_at_start = engine.js("return document.getElementById('build-english').checked")
    if case.earlier:
        set_up(engine, case.earlier, os.path.join(folder, "earlier"))
        browser.run_task(engine, case.earlier.task)
    path, current = set_up(engine, case, folder)
    ranks_shown = engine.js("return [...document.querySelectorAll('#build-rank-list li')].map((li) => li.textContent)"
                            " .concat(document.getElementById('build-rank-chosen').hidden ? [] : ['(shown)'])")
    ranks_picked = engine.js("return [...document.getElementById('build-ranks').files].map((file) => file.name)")
    controls = engine.js(CONTROLS)
    for _ in range(case.runs):
        started = time.perf_counter()
        busy = browser.run_task(engine, case.task)[2]
        seconds = time.perf_counter() - started
    if case.again:
        started = time.perf_counter()
        busy = browser.run_task(engine, case.task, button=case.again)[2]
        seconds = time.perf_counter() - started
    if case.save_as:
        engine.clear(f"#{case.task}-result .rename input")
        engine.type(f"#{case.task}-result .rename input", case.save_as)
    shown = engine.js(READ, case.task)
    page = Page(shown["status"], shown["text"], shown["out"], shown["err"], shown["opened"], shown["summary"],
                renames=shown["renames"], cells=shown["cells"], labels=shown["labels"],
                preview=shown["preview"], seconds=seconds, busy=tuple(busy or ()),
                patch_name=shown["patchName"], ranks_shown=ranks_shown, ranks_picked=ranks_picked, current=current,
                english_at_start=english_at_start, picture=shown["picture"], controls=controls,
                others=shown["others"], letters_after=shown["letters"], again=shown["again"])
    for link in shown["links"]:
        expect(link["bytes"] is not None, f"{link['href']} is not a Blob of the page")
        # A name is shown whole, its line ends and control characters escaped.
        expect(not re.search("[\x00-\x1f\x7f-\x9f]", link["text"]), f"a link shown as {link['text']!r}")
        {"whole": page.downloads, "partial": page.partial, "stream": page.streams}[link["kind"]][link["name"]] = \
            decoded(link["bytes"])
    if page.cells:
        # The grid's one stop in the tab order, then the arrow keys.
        engine.keys(f"#{case.task}-picture td[tabindex='0']", "right", "down")
        page.moved = tuple(engine.js(
            "return [document.activeElement.getAttribute('aria-label'),"
            " document.querySelector(`#${arguments[0]}-picture .detail`).textContent]", case.task))
    page.widths["desktop"] = engine.js(WIDTHS)
    if path and not case.hole:
        page.given = open(path, "rb").read()
    return page


def native_for(case):
    name, data = case.file if case.file else ("words.txt", case.pasted.encode())
    memory = PAGE_MEMORY if case.page_memory else None
    if case.task == "build" and case.fit:
        ranks = () if case.clear_ranks else case.ranks
        letters = case.again_letters or case.letters

        def fitted(english):
            args = ["--fit", *(["--english"] if english else []), *(f"--rank={rank}" for rank, _ in ranks),
                    f"--letters={letters}", f"--dropped={left_out_name(name)}", "--", name, case.output]
            return run_native("Wordkiln", args, {name: data, **dict(ranks)}, case.output, [left_out_name(name)],
                              memory)
        native = fitted(case.english)
        # The page builds a list that Wordkiln finds not English again without the English ranking.
        if case.english and any(line["warning"] == "not_english" for line in native.of("warning")) and \
                native.of("end")[0]["dictionary"] == "whole":
            native = fitted(False)
            native.rebuilt = True
        return native
    args = ["--", name, case.dictionary_name] if case.task == "patch" else ["--", name, case.output]
    return run_native(PROGRAM[case.task], args, {name: data}, case.output, memory=memory)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def check_case(page, case, native):
    expect(not page.widths["desktop"], f"sideways scrolling at {DESKTOP[0]} px: {page.widths['desktop']}")
    if case.status is None:
        expect(page.status == "none" and all(said in page.text for said in case.says),
               f"page message {page.text!r}")
        expect(not page.downloads and not page.partial, "a download without a run")
        return
    expect(native.status == case.status, f"native status {native.status}, case says {case.status}")
    expect(page.busy == (f"Running {PROGRAM[case.task]}…", True), f"as the run started: {page.busy}")
    expect(page.status == str(native.status), f"page status {page.status}, native {native.status}")
    for said in case.says:
        expect(said in page.text, f"the page says {page.text!r}, without {said!r}")
    for wrong in case.lacks:
        expect(wrong not in page.text, f"the page says {wrong!r}: {page.text!r}")
    # A count of none is worded ("none left out"), never "0 more" or "0 words of the list"; but a
    # square's own count, as the table holds it.
    squares = [re.sub(r"^[^:]*: [\d,]+ words?", "", label) for label, _ in page.labels]
    for told in (page.text, page.picture, *squares):
        zero = re.search(r"(?<![\d,.])0 (?!bytes?\b)[a-z]+", told)
        expect(not zero, f"a count of zero, {zero and zero.group(0)!r}, in {told[:300]!r}")
    if case.task == "build":
        only_fitting = ["build-english", "build-ranks", "build-ranks-clear", "build-letters-fold",
                        "build-letters-german", "build-letters-a-z"]
        expect(page.controls["off"] == ([] if page.controls["fit"] else only_fitting),
               f"with fitting {'on' if page.controls['fit'] else 'off'}, off: {page.controls['off']}")
        if not (case.fit and case.english):
            expect("English" not in page.text, f"the common English words told, not asked for: {page.text!r}")
        # A list that is not English is told so, and never how many of its words English ranks.
        not_english = "The list does not look English"
        english_counted = re.search(r"[\d,]+ words? of the list (are|is a) common English word", page.text)
        if native.rebuilt:
            expect(not_english in page.text and not english_counted,
                   f"a list not English, rebuilt without the English ranking: {page.text!r}")
        else:
            expect(not_english not in page.text, f"an English list told it is not: {page.text!r}")
        expect(page.letters_after == (case.again_letters or case.letters),
               f"letters beyond A to Z: {page.letters_after!r} after the run")
    # A new run leaves no other task's failure on the page.
    stale = {task: shown for task, shown in page.others.items() if "failed" in shown}
    expect(not stale, f"an earlier run's failure still shown: {stale}")
    for word in ("exit status", "standard error", "WebAssembly"):
        expect(word not in page.text, f"the page's account says {word!r}: {page.text!r}")
    expect(page.opened == (native.status != 0), f"the program's messages open: {page.opened}")
    for shown, name, printed in ((page.out, "output.txt", native.out), (page.err, "errors.txt", native.err)):
        # A long stream is shown in part and offered whole.
        if len(printed) > STREAM_SHOWN:
            expect(page.streams.get(name) == printed, f"{name} differs from what the program printed")
            printed = printed[:STREAM_SHOWN]
        expect(shown == printed.decode(), f"stream shown {shown[:200]!r}, native {printed[:200]!r}")
    offered = case.save_as or case.offered_as or case.output
    if case.offer == "whole":
        left_out = left_out_name(case.file[0] if case.file else "words.txt")
        expected = [offered, left_out] if case.left_out else [offered]
        expect(list(page.downloads) == expected, f"downloads {list(page.downloads)}, not {expected}")
        expect(page.downloads[offered] == native.output, "download differs from the native file")
        if case.left_out:
            expect(page.downloads[left_out] == native.made[left_out], f"{left_out} differs from the native file")
        elif case.fit:
            expect(native.made.get(left_out) == b"", f"the case offers no {left_out}, but words were left out")
        expect(not page.partial, f"a partial file beside a good one: {list(page.partial)}")
        if case.task == "build":
            expect(page.renames == 1, "no \"Save as\" for the dictionary")
            expect(page.patch_name == offered, f"the patch task offers {page.patch_name!r}, not {offered!r}")
    elif case.offer == "partial":
        expect(not page.downloads, f"a broken file offered as good: {list(page.downloads)}")
        expect(list(page.partial) == [offered], f"partial files {list(page.partial)}, not {offered}")
        expect(page.partial[offered] == native.output, f"partial {offered} differs from the native file")
        expect(page.renames == 0, "\"Save as\" for a broken file")
        expect(not page.patch_name, f"the patch task offers the broken {page.patch_name!r}")
    else:
        expect(not page.downloads and not page.partial,
               f"a file offered: {list(page.downloads) + list(page.partial)}")
    if page.labels:
        unnamed = [label for label, shown in page.labels if shown and shown not in label]
        expect(not unnamed, f"squares whose names miss what they show: {unnamed[:3]}")
    if case.current:
        expect(page.current == case.current, f"the chosen game told as {page.current!r}, not {case.current!r}")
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
    expect(page.labels[0][1] == "!" and "!" in page.labels[0][0], f"bucket (2, A): {page.labels[0]}")


def fit_told(page, native, _case):
    """The grid and the account against the native run's summary and full buckets."""
    counts = counts_of(native.output)
    expect([c for c, _ in page.cells] == counts, "grid counts differ from the count table")
    full = {(line["length"] - 2) * 26 + ord(line["letter"]) - 65: line["left_out"] for line in native.of("bucket")}
    marked = {i: s for i, (_, s) in enumerate(page.cells) if s is not None}
    expect(marked == full, f"marked squares {sorted(marked)[:5]}, full buckets {sorted(full)[:5]}")
    for i, (label, shown) in enumerate(page.labels):
        kept = counts[i]
        told = f"{kept:,} word{'' if kept == 1 else 's'} kept, " + (f"{full[i]:,} left out" if i in full else
                                                                    "none left out")
        expect(told in label, f"square {i}: {label!r} without {told!r}")
        expect((shown == "!") == (i in full), f"square {i} shows {shown!r}")
    written = native.of("end")[0]["words"]
    left = sum(native.of("left_out")[0][cause] for cause in ("full_bucket", "not_letters", "duplicate", "too_long"))
    expect(f"with {'all ' if not left else ''}{written:,} word" in page.text, f"{written:,} written: {page.text!r}")
    if left:
        expect(f"{left:,} word{'' if left == 1 else 's'} of the list" in page.text, f"{left:,} left: {page.text!r}")
    if full:
        expect(f"in {len(full)} buckets" in page.text or len(full) == 1, f"{len(full)} full buckets: {page.text!r}")


def english_first(page, native, case):
    """Fitted as the page starts, the common English words first (the streams, checked against the
    native run's, tell that the page ran --english, and again without it for a list not English)."""
    fit_told(page, native, case)
    expect(page.english_at_start, "the page started with the common English words off")


def english_kept(page, native, case):
    """As english_first, a list that looks English: its common English words counted as the native run's."""
    english_first(page, native, case)
    [english] = [line for line in native.of("source") if line["english"]]
    told = f"{english['matched']:,} words of the list are common English words, all kept"
    expect(told in page.text, f"the page says {page.text!r}, without {told!r}")


def german_offered(page, native, case):
    fit_told(page, native, case)
    expect(page.again == ["Build again with German spelling"], f"the result's buttons: {page.again}")


def no_again(page, native, case):
    fit_told(page, native, case)
    expect(not page.again, f"the result's buttons: {page.again}")


def ranks_escaped(page, native, case):
    fit_told(page, native, case)
    expect([line.split(" (")[0] for line in page.ranks_shown] == ["other\\n.txt", "(shown)"],
           f"rank files shown as {page.ranks_shown}")


def out_of_memory(page, native, _case):
    expect(native.of("error") == [{"kind": "error", "error": "out_of_memory"}],
           f"the native run within the page's memory: {native.summary}")
    expect(page.err == "Out of memory\n", f"the program's own words: {page.err!r}")


def build_kept(page, _native, _case):
    expect("ok" in page.others["build"], f"the earlier build's result: {page.others['build']!r}")


def ranks_in_order(names):
    def check(page, native, case):
        fit_told(page, native, case)
        shown = [line.split(" (")[0] for line in page.ranks_shown if line != "(shown)"]
        expect(shown == list(names), f"rank files shown as {page.ranks_shown}, chosen {names}")
        expect(page.ranks_picked == list(names), f"the picker holds {page.ranks_picked}, chosen {names}")
    return check


def listing_previewed(page, native, case):
    expect(native.output.decode().startswith(page.preview) and page.preview.count("\n") >= 5,
           f"preview {page.preview[:80]!r}")
    expect([c for c, _ in page.cells] == counts_of(case.file[1]), "grid counts differ from the input's")


def player_file_kept(page, _native, case):
    expect(page.given == case.file[1], "the chosen file changed on disk")


def no_grid(page, _native, _case):
    expect(not page.cells, "a grid of a file that is not a dictionary")


def invalid_records(count):
    """A dictionary of `count` words of bucket (2, A) whose codes are not letters."""
    head = bytearray(1792)
    struct.pack_into("<H", head, COUNTS_OFFSET, count)
    return bytes(head) + b"\xff" * count


def cases(sample_dct):
    game = stand_in_game(GAME_SIZE)
    tournament = tournament_list()
    frequent, counted = rank_files(tournament)
    mixed = b"able don't Able zebra co-op ABLE rock'n'roll zebra abcdefghijklmnopq\r\n"
    large = full_buckets_list()
    large_dct = run_native("Wordkiln", ["large.txt", "large.dct"], {"large.txt": large}, "large.dct").output
    crlf = b"\xef\xbb\xbfZZ\r\nCAT\r\ncab\r\n"
    overflow = b"AB\n" * 2001 + b"CAT\n"
    eight = eight_full_buckets()
    # The most common English words but those of (5, Q), so that the list looks English; then 1996 words of
    # (5, Q) that no English list has, then five that it has.
    q_words = ["Q" + "".join("ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n // 26 ** k % 26] for k in (3, 2, 1, 0)) for n in range(1996)]
    common = [word for word in common_english() if not (len(word) == 5 and word[0] == "Q")]
    english_list = "".join(f"{word}\n" for word in common + q_words +
                           ["QUAIL", "QUEEN", "QUICK", "QUIRT", "QUOIN"]).encode()
    french = fixture("french.txt")
    german = fixture("german.txt")
    huge = huge_list(546 * 10**6)
    long_name = "w" * 251 + ".dct"
    return [
        Case("sample list gives the native .dct", "build", ("words.txt", SAMPLE), output="words.dct",
             says=("words.dct is ready, with all 412 words",), check=grid_by_keyboard,
             timed="sample list, build"),
        Case("sample list built twice on one page, saved under another name", "build", ("words.txt", SAMPLE),
             output="words.dct", runs=2, save_as="MYWORDS.DCT", check=grid_matches),
        Case("pasted words", "build", pasted="ZZ CAT\ncab", output="words.dct", says=("all 3 words",),
             check=grid_matches),
        Case("CRLF list with a byte-order mark, bytes as they are", "build", ("crlf.txt", crlf),
             output="crlf.dct", check=grid_matches),
        Case("empty list", "build", ("empty.txt", b""), output="empty.dct", says=("holds no words",)),
        Case("a list of no word that starts with a letter: no words, and why", "build",
             ("digits.txt", b"1st 2nd 7abc\n"), output="digits.dct",
             says=("digits.dct is written, but it holds no words: every word of the list was left out (3 words not "
                   "letters A to Z only)",)),
        Case("word that cannot be packed: no usable dictionary, the rest offered only as partial", "build",
             ("apostrophe.txt", b"able don't zebra\n"), output="apostrop.dct", status=1, offer="partial",
             offered_as="apostrop.dct.incomplete",
             says=("No usable dictionary", "“don't” holds a character that is not a letter", "Remove or change")),
        Case("full bucket: a complete dictionary, the words left out told and marked in the grid", "build",
             ("full.txt", overflow), output="full.dct", status=1, check=overflow_marked,
             says=("full.dct is complete and works as it is, with 2,001 words",
                   "1 word of the list did not fit and was left out",
                   "at most 2000 words of one length and first letter", "2 letters starting with A (1)",
                   "shorten those parts of the list")),
        Case("full bucket of a list with a long name: a DOS name, saved under another", "build",
             ("my-own-word-list-2024.txt", overflow), output="myownwor.dct", status=1, save_as="FULL.DCT",
             check=overflow_marked),
        Case("a list whose stem is 9 letters: its dictionary offered under 8 of them", "build",
             ("abcdefghi.txt", SAMPLE), output="abcdefgh.dct", fit=True, left_out=True, check=fit_told,
             says=("abcdefgh.dct is ready", "the dictionary of abcdefghi.txt is offered as abcdefgh.dct"),
             lacks=("abcdefghi.dct",)),
        Case("a list named without an extension: its dictionary offered with one", "build", ("words", SAMPLE),
             output="words.dct", fit=True, left_out=True, check=fit_told, says=("words.dct is ready",),
             lacks=("is offered as",)),
        Case("eight full buckets, fitting off: all named, none more", "build", ("eight.txt", eight), output="eight.dct",
             status=1, check=grid_matches,
             says=("for 8 of them", "4 letters starting with A (1)", "11 letters starting with A (1)"),
             lacks=("more, marked",)),
        Case("eight full buckets fitted: all named, none more", "build", ("eight.txt", eight), output="eight.dct",
             fit=True, left_out=True, check=fit_told,
             says=("8 words beyond the game's 2000 of one length and first letter, in 8 buckets: 4 letters starting "
                   "with A (1)", "11 letters starting with A (1)."), lacks=("more, marked",)),
        Case("rank files chosen, then fitting turned off: a plain run, and the rank files' controls off", "build",
             ("words.txt", SAMPLE), output="words.dct", ranks=(("frequencies.txt", b"cat\n"),),
             says=("words.dct is ready, with all 412 words",), lacks=("rank file",), check=grid_matches),
        Case("sample list fitted, the common English words off: nothing told of them", "build", ("words.txt", SAMPLE),
             output="words.dct", fit=True, left_out=True, check=fit_told,
             says=("words.dct is ready, with 409 words; 7 words of the list were left out",)),
        Case("sample list fitted, as the page starts: 7 words left out, told and offered", "build",
             ("words.txt", SAMPLE), output="words.dct", fit=True, english=True, left_out=True, check=english_first,
             says=("words.dct is ready, with 409 words; 7 words of the list were left out",
                   "not letters A to Z only", "already in the list", "longer than 15 letters")),
        Case("tournament-size list fitted: the first 2000 of each full bucket", "build",
             ("tournament.txt", tournament), output="tourname.dct", fit=True, left_out=True, check=fit_told,
             says=("were left out so that it fits the game", "beyond the game's 2000 of one length and first letter",
                   "kept its first 2000 words in the list's order", "add a rank file"),
             timed="267,751-word list, fitted"),
        Case("a full bucket of an alphabetical list: its common English words kept, in the list's order", "build",
             ("english.txt", english_list), output="english.dct", fit=True, english=True, left_out=True,
             check=english_kept,
             says=("1 word of the list was left out",
                   "kept its 2000 best words: as the most common English words rank them, then in the list's order")),
        Case("a list of no English word, the common English words on: told, and built without them", "build",
             pasted="qaaaa Qaaab", output="words.dct", fit=True, english=True, check=fit_told,
             says=("The list does not look English",
                   "the page built it again without “Keep the most common English words first”")),
        Case("a French list as the page starts: not English, so built without English; its marks dropped", "build",
             ("french.txt", french), output="french.dct", fit=True, english=True, left_out=True, check=no_again,
             says=("The list does not look English", "A rank file of the list's language",
                   "92 words with letters beyond A to Z were written in the game's A to Z: their marks dropped",
                   "1 word then matched another word of the list and was left out as already in the list",
                   "such as “aujourd'hui”"),
             lacks=("are common English words", "is a common English word", "German spells")),
        Case("a French list, words beyond A to Z left out", "build", ("french.txt", french), output="french.dct",
             fit=True, english=True, letters="a-z", left_out=True, check=no_again,
             says=("93 words that are not letters A to Z only, such as “aéroport”",),
             lacks=("were written in the game's A to Z", "are common English words")),
        Case("a French list in Windows-1252: read so, and told", "build",
             ("french.txt", french.decode().encode("cp1252")), output="french.dct", fit=True, english=True,
             left_out=True, check=fit_told,
             says=("The list is not UTF-8, so it was read as Windows-1252",
                   "92 words with letters beyond A to Z were written")),
        Case("a German list, marks dropped: its umlauts told, and German spelling offered", "build",
             ("german.txt", german), output="german.dct", fit=True, english=True, left_out=True, check=german_offered,
             says=("22 words of the list hold Ä, Ö or Ü, spelled here as A, O and U",
                   "German spells them AE, OE and UE", "The list does not look English"),
             lacks=("as names",)),
        Case("a German list built again with German spelling, by the result's button", "build",
             ("german.txt", german), output="german.dct", fit=True, english=True, again="#build-result .again-german",
             again_letters="german", check=no_again,
             says=("26 words with letters beyond A to Z were written in the game's A to Z: as German players write "
                   "them, Ä, Ö, Ü as AE, OE",),
             lacks=("spelled here as A, O and U",)),
        Case("a German list, German spelling chosen", "build", ("german.txt", german), output="german.dct",
             fit=True, letters="german", check=no_again, says=("as German players write them",),
             lacks=("spelled here as A, O and U",)),
        Case("tournament-size list fitted by two rank files, in the order chosen", "build",
             ("tournament.txt", tournament), output="tourname.dct", fit=True, left_out=True,
             ranks=(("frequencies.txt", frequent), ("counts.txt", counted)),
             check=ranks_in_order(("frequencies.txt", "counts.txt")),
             says=("kept its 2000 best words: as frequencies.txt, then counts.txt rank them, then in the list's order",
                   "The rank file frequencies.txt knew 60,000 words of the list (of its 60,000 words)",
                   "The rank file counts.txt knew 90,000 words"),
             timed="267,751-word list, fitted by two rank files"),
        Case("rank files chosen, then cleared: fitted by the list's order alone", "build",
             ("tournament.txt", tournament), output="tourname.dct", fit=True, left_out=True,
             ranks=(("frequencies.txt", frequent),), clear_ranks=True, check=ranks_in_order(()),
             says=("kept its first 2000 words in the list's order",)),
        Case("tournament-size list, fitting off: as before, status 1 and the first 2000 of each bucket", "build",
             ("tournament.txt", tournament), output="tourname.dct", status=1, check=grid_matches,
             says=("is complete and works as it is", "did not fit and were left out",
                   "kept the first 2000 of each, in the list's order")),
        Case("apostrophes, duplicates and a long word fitted", "build", ("mixed.txt", mixed), output="mixed.dct",
             fit=True, left_out=True, check=fit_told,
             says=("mixed.dct is ready, with 2 words; 7 words of the list were left out",
                   "3 words that are not letters A to Z only, such as “don't”",
                   "3 words already in the list (in any mix of capitals), such as “Able”",
                   "1 word longer than 15 letters, such as “abcdefghijklmnopq”")),
        Case("pasted words fitted", "build", pasted="ZZ CAT\ncat", output="words.dct", fit=True, left_out=True,
             check=fit_told, says=("words.dct is ready, with 2 words; 1 word of the list was left out",)),
        Case("a rank file that knows no word of the list: fitted, and told", "build", ("words.txt", SAMPLE),
             output="words.dct", fit=True, left_out=True, ranks=(("other.txt", b"zzyzx\nqwerty\n"),),
             check=fit_told, says=("The rank file other.txt knew no word of the list",)),
        Case("a rank file named with a line feed that knows no word of the list: told, the name escaped", "build",
             ("words.txt", SAMPLE), output="words.dct", fit=True, left_out=True,
             ranks=(("other\n.txt", b"zzyzx\nqwerty\n"),), ranks_in_page=True, check=ranks_escaped,
             says=("The rank file other\\n.txt knew no word of the list",), lacks=("other\n.txt",)),
        Case("a list named with a control byte: the name escaped", "build", ("w\x1bx.txt", SAMPLE), in_page=True,
             output="wx.dct", fit=True, left_out=True, check=fit_told,
             says=("the dictionary of w\\x1Bx.txt is offered as wx.dct",),
             lacks=("\x1b",)),
        Case("a game named with a line feed: patched, the name escaped", "patch", ("a\nb.exe", game), in_page=True,
             dictionary_name="WORDS.DCT", output="a\nb.exe", current="a\\nb.exe loads DICT.DCT now.",
             says=("The patched copy of a\\nb.exe loads the dictionary WORDS.DCT",),
             lacks=("a\nb.exe", "DOS cannot load")),
        Case("a build after a failed patch: the patch's failure is gone", "build", ("words.txt", SAMPLE),
             output="words.dct", says=("words.dct is ready, with all 412 words",), check=grid_matches,
             earlier=Case("no name", "patch", ("SCRABBLE.EXE", game))),
        Case("a patch after a build: the build's dictionary still offered", "patch", ("SCRABBLE.EXE", game),
             dictionary_name="WORDS.DCT", output="SCRABBLE.EXE", says=("loads the dictionary WORDS.DCT",),
             lacks=("DOS cannot load",), check=build_kept,
             earlier=Case("sample", "build", ("words.txt", SAMPLE))),
        Case("a list named words.dct, fitting off, refused as its own dictionary: the list never offered back",
             "build", ("words.dct", SAMPLE), output="words.dct", status=1, offer=None,
             says=("No usable dictionary",), lacks=("partial",)),
        Case("a dictionary named as its listing would be: listed under another name", "list",
             ("w" * 243 + "-listing.txt", sample_dct), output="w" * 242 + "-listing.txt",
             says=("holds all 412 words",)),
        Case("a 546 MB list, more than the page's memory holds: the program's own “Out of memory”, in the page's "
             "words", "build", ("huge.txt", huge), output="huge.dct", fit=True, english=True, status=1, offer=None,
             page_memory=True, check=out_of_memory,
             says=("The word list is too large for the memory this browser gives the page: Wordkiln ran out of "
                   "memory, and nothing was made", "another browser", "the program itself")),
        Case("a tab-separated list fitted: no words, and why", "build", ("tabs.txt", b"cat\tdog\teel\nfox\tgnu\n"),
             output="tabs.dct", fit=True, left_out=True,
             says=("tabs.dct is written, but it holds no words: the list separates its words with tabs",)),
        Case("the game given as the word list: nothing offered, as Wordkiln says", "build", ("SCRABBLE.EXE", game),
             output="SCRABBLE.dct", fit=True, offer=None,
             says=("SCRABBLE.EXE is a program, not a word list", "No dictionary is offered")),
        Case("a list named beyond DOS's letters: the name offered, and why", "build", ("слова.txt", SAMPLE),
             output="words.dct", fit=True, left_out=True, check=fit_told,
             says=("the dictionary of слова.txt is offered as words.dct",)),
        Case("a rank file that is not one: no dictionary, the line told", "build", ("words.txt", SAMPLE),
             output="words.dct", fit=True, ranks=(("bad.txt", b"the 5\nhello world\n"),), status=1, offer=None,
             says=("line 2 of the rank file bad.txt is neither a word nor a word and a number",)),
        Case("a rank file named like the word list", "build", ("words.txt", SAMPLE), fit=True,
             ranks=(("words.txt", b"cat\n"),), status=None, says=("would both be named “words.txt”",)),
        Case("no list chosen", "build", status=None, says=("Choose a word list",)),
        Case("a list larger than the browser reads", "build", ("huge.txt", b""), hole=5 << 30, status=None,
             says=("Could not read huge.txt into memory",),
             not_in={"firefox": "Firefox reads all 5 GiB, and Wordkiln runs on them"}),
        *(Case(f"a file named {name!r}, which the programs cannot be handed", task, (name, b"CAT\n"),
               in_page=True, status=None, says=(f"cannot hand a file named “{name}”",))
          for name, task in ((".", "build"), ("..", "list"), ("..", "patch"), ("/", "build"))),
        Case("sample listing, under a name unlike the word list's", "list", ("words.dct", sample_dct),
             output="words-listing.txt", says=("words-listing.txt holds all 412 words of words.dct",),
             check=listing_previewed,
             timed="sample list, list"),
        Case("5000 invalid records: a stream too long to show whole", "list",
             ("bad.dct", invalid_records(5000)), output="bad-listing.txt", says=("5,000 records hold codes",)),
        Case("truncated dictionary", "list", ("cut.dct", sample_dct[:1800]), output="cut-listing.txt", status=1,
             offer="partial", says=("cut.dct is cut short",)),
        Case("not a dictionary", "list", ("short.dct", sample_dct[:100]), output="short-listing.txt", status=1,
             offer=None, says=("short.dct is not a dictionary: at 100 bytes",)),
        Case("a word list given as the dictionary: refused, as Wordsift says", "list", ("MYLIST.dct", SAMPLE),
             output="MYLIST-listing.txt", status=1, offer=None,
             says=("MYLIST.dct is a text file, not a dictionary, so nothing was listed", "Build a dictionary"),
             check=no_grid),
        Case("the game given as the dictionary: refused, as Wordsift says", "list", ("SCRABBLE.EXE", game),
             output="SCRABBLE-listing.txt", status=1, offer=None,
             says=("SCRABBLE.EXE is a program, not a dictionary", "Point the game at a dictionary"),
             check=no_grid),
        Case("a 255-character file name breaks, never widening the page", "list", (long_name, sample_dct),
             output="w" * 243 + "-listing.txt"),
        Case("patch a 40148-byte stand-in, the name it loads now told as it is chosen", "patch",
             ("SCRABBLE.EXE", game), dictionary_name="WORDS.DCT", output="SCRABBLE.EXE",
             says=("loads the dictionary WORDS.DCT",), current="SCRABBLE.EXE loads DICT.DCT now.",
             lacks=("DOS cannot load", "no file"), check=player_file_kept),
        Case("a name DOS cannot load: patched, with wordhook's warning", "patch", ("SCRABBLE.EXE", game),
             dictionary_name="dicts/MY.DCT", output="SCRABBLE.EXE",
             says=("DOS cannot load dicts/MY.DCT as it stands", "Name the dictionary file MY.DCT")),
        Case("names beyond ASCII, in the messages as typed", "patch", ("SCRABBLÉ.EXE", game),
             dictionary_name="MÖT.DCT", output="SCRABBLÉ.EXE"),
        # Names that look like options are files all the same.
        Case("a game file named --help", "patch", ("--help", game), dictionary_name="NEW.DCT", output="--help",
             says=("loads the dictionary NEW.DCT",), lacks=("DOS cannot load", "no file"), check=player_file_kept),
        Case("a word list named --fit", "build", ("--fit", SAMPLE), output="--fit.dct"),
        Case("a dictionary named --version", "list", ("--version", sample_dct), output="--version-listing.txt"),
        Case("wrong-size game file", "patch", ("SCRABBLE.EXE", game[:-1]), dictionary_name="WORDS.DCT",
             output="SCRABBLE.EXE", status=1, offer=None, says=("40,147 bytes", "Nothing was changed"),
             current="wordhook cannot tell which dictionary SCRABBLE.EXE loads: it is 40,147 bytes, and the game "
                     "file is 40,148 bytes."),
        Case("dictionary name too long", "patch", ("SCRABBLE.EXE", game), dictionary_name="LONGERNAME.DCT",
             output="SCRABBLE.EXE", status=1, offer=None, says=("takes 14 bytes", "at most 12", "DOS name")),
        Case("nine letters beyond A to Z are 14 bytes, too long", "patch", ("SCRABBLE.EXE", game),
             dictionary_name="ÄÄÄÄÄ.DCT", output="SCRABBLE.EXE", status=1, offer=None,
             says=("takes 14 bytes",)),
        Case("no dictionary name typed", "patch", ("SCRABBLE.EXE", game), output="SCRABBLE.EXE", status=1,
             offer=None, says=("Type the dictionary's file name first",)),
        Case(f"728,000 words, {len(large) / 2**20:.1f} MiB, every bucket full", "build", ("large.txt", large),
             output="large.dct", check=grid_matches, timed="728,000-word list, build"),
        Case("listing of the 728,000 words", "list", ("large.dct", large_dct), output="large-listing.txt",
             timed="728,000-word list, list"),
    ]


def first_opened(engine):
    """The page before any run: nothing for axe, the name's limit told in bytes, no sideways scrolling."""
    engine.window(*DESKTOP)
    engine.open_page(PAGE)
    found = engine.js(AXE_RUN, AXE)
    expect(not found, f"axe: {found}")
    hint = engine.js("return document.getElementById('patch-name-hint').textContent")
    expect("12 bytes" in hint and "DOS name" in hint, f"the name's hint: {hint!r}")
    # What the letters' choice does, with a French and a German word.
    letters = engine.js("return document.getElementById('build-letters-hint').textContent")
    for told in ("élève goes in as ELEVE", "Mädchen as MAEDCHEN", "MADCHEN", "left out"):
        expect(told in " ".join(letters.split()), f"the letters' hint {letters!r}, without {told!r}")
    expect(not engine.js(WIDTHS), "sideways scrolling")
    fitting = engine.js("return [document.getElementById('build-fit').checked,"
                        " document.getElementById('build-rank-chosen').hidden]")
    expect(fitting == [True, True], f"fitting on, no rank files: {fitting}")


# WebKitGTK's window is no narrower than this under xvfb.
NARROWEST = 450


def at_phone_width(engine):
    """What scrolls sideways with the window the size of a phone."""
    engine.window(*PHONE)
    width = engine.js("return window.innerWidth")
    expect(width <= NARROWEST, f"the window is {width} px wide, not {PHONE[0]}")
    wide = engine.js(WIDTHS)
    engine.window(*DESKTOP)
    return [f"{what}, at {width} px" for what in wide]


def main(engine_name, only=""):
    sample_dct = run_native("Wordkiln", ["words.txt", "words.dct"], {"words.txt": SAMPLE}, "words.dct").output
    page_size = os.path.getsize(PAGE)
    print(f"page: {PAGE}, {page_size:,} bytes ({page_size / 2**20:.2f} MiB), in {engine_name}")
    work = tempfile.mkdtemp(prefix="dcttools-browser-")
    table_started = time.perf_counter()
    engine = browser.start(engine_name, *DESKTOP)
    failed = 0
    passed = 0
    timings = []
    seen_page = False

    def alive():
        try:
            return engine.js("return 1;") == 1
        except Exception:  # the session is gone with the browser
            return False

    def account(name, work):
        nonlocal engine, failed, passed, seen_page
        for attempt in (1, 2):
            try:
                # Each case answers for its own requests and messages (the
                # first also drops what the browser's start page loaded).
                engine.requests()
                engine.errors()
                started = time.perf_counter()
                result = work()
                urls = engine.requests()
                seen_page |= any(u.startswith(("file:", "data:")) for u in urls)
                far = [u for u in urls if u.split(":", 1)[0] not in ("file", "data", "blob")]
                expect(not far, f"network requests: {far}")
                problems = engine.errors()
                expect(not problems, f"console errors: {problems}")
                print(f"ok    {name} ({time.perf_counter() - started:.2f} s)")
                passed += 1
                return result
            except Exception as error:  # one case's failure does not hide the others
                # A browser whose own process died (WebKitGTK's web process
                # has, rarely, under xvfb) says nothing of the page: a fresh
                # one runs the case once more, and a second failure counts.
                # WebKitGTK's, again rarely, may also stop answering a run
                # (seen only there, on a busy machine): the same.
                silent = engine_name == "webkitgtk" and "no result of " in str(error)
                if attempt == 1 and (silent or not alive()):
                    what = "gave no result" if silent else "ended"
                    print(f"note  the browser {what} during {name} ({error}); the case runs again in a fresh one")
                    try:
                        engine.quit()
                    except Exception:  # it is gone already
                        pass
                    engine = browser.start(engine_name, *DESKTOP)
                    continue
                failed += 1
                print(f"FAIL  {name}: {error}")
                if not isinstance(error, AssertionError):
                    traceback.print_exc()
                return None
        return None

    def one(case, folder):
        shutil.rmtree(folder, ignore_errors=True)  # what a try before left
        page = run_page(engine, case, folder)
        native = native_for(case) if case.status is not None else None
        check_case(page, case, native)
        found = engine.js(AXE_RUN, AXE)
        expect(not found, f"axe after the run: {found}")
        wide = at_phone_width(engine)
        expect(not wide, f"sideways scrolling: {wide}")
        return page

    def one_edit(case, folder):
        shutil.rmtree(folder, ignore_errors=True)  # what a try before left
        engine.window(*DESKTOP)
        edited = edit_cases.run(engine, case, folder, PAGE, KEEP_BLOBS)
        found = engine.js(AXE_RUN, AXE)
        expect(not found, f"axe after the case: {found}")
        expect(not engine.js(WIDTHS), f"sideways scrolling at {DESKTOP[0]} px")
        wide = at_phone_width(engine)
        expect(not wide, f"sideways scrolling: {wide}")
        return edited

    try:
        if not only:
            account("the page as first opened", lambda: first_opened(engine))
        for number, case in enumerate(cases(sample_dct)):
            if only not in case.name:
                continue
            if engine_name in case.not_in:
                print(f"skip  {case.name}: {case.not_in[engine_name]}")
                continue
            page = account(case.name, lambda: one(case, os.path.join(work, str(number))))
            if page and case.timed:
                own = re.search(r" in ([0-9.]+ m?s)\)", page.summary)
                timings.append((case.timed, page.seconds, own.group(1) if own else "?"))
        for number, case in enumerate(edit_cases.cases(run_native, sample_dct, stand_in_game(GAME_SIZE))):
            if only not in case.name:
                continue
            if engine_name in case.not_in or case.skip:
                print(f"skip  {case.name}: {case.not_in.get(engine_name) or case.skip}")
                continue
            edited = account(case.name, lambda: one_edit(case, os.path.join(work, f"edit{number}")))
            if edited:
                shown, seconds, milliseconds = edited
                own = {key: re.search(r" in ([0-9.]+ m?s)\)", line) for key, line in shown["runs"].items()}
                own = {key: found.group(1) if found else "?" for key, found in own.items()}
                if case.timed and seconds is not None:
                    timings.append((case.timed, seconds, own["edit-result"]))
                if case.timed_search and milliseconds is not None:
                    timings.append((case.timed_search, milliseconds / 1000, own["edit-found"]))
        # Else the network checks above were empty.
        if seen_page:
            print("ok    the network log saw what the page loaded")
            passed += 1
        else:
            failed += 1
            print("FAIL  the network log saw not even the page itself")
    finally:
        engine.quit()
        shutil.rmtree(work, ignore_errors=True)
    for label, seconds, own in timings:
        print(f"timing: {label}: {seconds:.2f} s from the click to the result on the page, "
              f"of which the program's run {own}")
    print(f"{engine_name}: {passed} passed, {failed} failed, the table in "
          f"{time.perf_counter() - table_started:.1f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
