"""The cases of "Change a dictionary": each opens a file in the page, uses the section's controls as a
player would, and checks every file offered against the native programs' bytes, and the section's words
against the texts that must and must not be there."""
import base64
import os
import re
import time
from dataclasses import dataclass, field
from typing import Callable, Optional

import browser

HUGE_LIST = "/usr/share/dict/american-english-huge"
# Seconds a step may take before the case fails.
TIMEOUT = 120


@dataclass
class EditCase:
    name: str
    opened: tuple                    # (name, bytes) opened
    search: str = ""                 # typed under "Find words"
    cleared: bool = False            # the search then emptied again
    bucket: Optional[tuple] = None   # (length, letter) of the square clicked
    keys: tuple = ()                 # from the grid's tab stop: these keys, then Enter
    pick: tuple = ()                 # words clicked in the list found
    add: str = ""                    # typed under "Words to add"
    add_files: tuple = ()            # (name, bytes) chosen as files of words to add, one by one
    remove: str = ""                 # typed under "Words to remove"
    remove_files: tuple = ()
    other: Optional[tuple] = None    # (name, bytes) compared with
    apply: bool = False              # the comparison's two lists used as the words to add and remove
    save: Optional[str] = None       # typed under "Save as" ("": the name offered), then Save; None: no save
    downloads: dict = field(default_factory=dict)  # every file offered: name -> the native program's bytes
    shown: Optional[tuple] = None    # the words the list found shows, in order
    pressed: tuple = ()              # the words of that list marked as to remove
    says: tuple = ()                 # texts the section must hold
    help: tuple = ()                 # texts its help must hold
    lacks: tuple = ()                # texts it must not hold
    opens: bool = True               # the file opens (else the page tells why)
    timed: str = ""                  # a label: print how long the save took
    timed_search: str = ""           # a label: print how long the search took, from its start to its list
    not_in: dict = field(default_factory=dict)  # engine -> why the case does not apply there
    skip: str = ""                   # why the case cannot run on this machine


# Notes, in the page, when each search starts and when its list is shown.
WATCH_SEARCH = """
window.dctSearch = { started: 0, shown: 0 };
const busy = document.getElementById('edit-search-busy');
new MutationObserver(() => {
  if (busy.textContent) window.dctSearch.started = performance.now();
}).observe(busy, { childList: true, characterData: true, subtree: true });
new MutationObserver(() => {
  window.dctSearch.shown = performance.now();
}).observe(document.getElementById('edit-found'), { attributes: true, attributeFilter: ['data-query'] });
"""

# Waits for a region's status that was not there before, with its busy line empty.
WAIT = """
const [region, busy, query, timeout] = arguments;
const started = Date.now();
for (;;) {
  const box = document.getElementById(region);
  const status = box.querySelector('.status:not([data-dct-seen])');
  const done = (query === null || box.dataset.query === query) && document.querySelector(busy).textContent === '';
  if (status && done) {
    status.dataset.dctSeen = '';
    return status.textContent;
  }
  if (Date.now() - started > timeout * 1000) throw new Error(`no result in #${region} after ${timeout} s`);
  await new Promise((resolve) => setTimeout(resolve, 10));
}
"""

# Waits for the words found to be gone, with no search running.
WAIT_EMPTY = """
const [timeout] = arguments;
const started = Date.now();
for (;;) {
  const found = document.getElementById('edit-found');
  if (!found.children.length && found.dataset.query === undefined &&
      !document.querySelector('#edit-words button') && !document.getElementById('edit-search-busy').textContent) return;
  if (Date.now() - started > timeout * 1000) throw new Error(`the words found still shown after ${timeout} s`);
  await new Promise((resolve) => setTimeout(resolve, 10));
}
"""

# The section's words and files after the case: the accounts of every result, the words found, the
# notes; each file offered read from the very Blob the page made.
READ = """
const section = document.getElementById('edit-task');
const parts = [...section.querySelectorAll('.result .status, .result .explain, #edit-picked, #edit-applied')];
const read = (link) => new Promise((resolve) => {
  const blob = window.dctOffered.get(link.href);
  if (!blob) { resolve(null); return; }
  const reader = new FileReader();
  reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
  reader.onerror = () => resolve(null);
  reader.readAsDataURL(blob);
});
const offered = [];
for (const link of section.querySelectorAll('.result li a[download]')) {
  offered.push({ name: link.download, href: link.href, bytes: await read(link),
    partial: link.closest('li').classList.contains('partial') });
}
const buttons = [...section.querySelectorAll('#edit-words button.word')];
return {
  text: parts.map((p) => p.textContent).join(' '),
  offered,
  shown: buttons.map((b) => b.textContent),
  pressed: buttons.filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.textContent),
  remove: document.getElementById('edit-remove').value,
  search: window.dctSearch,
  applyOffered: !document.getElementById('edit-apply-box').hidden,
  runs: Object.fromEntries(['edit-result', 'edit-found'].map((id) => {
    const line = document.querySelector(`#${id} details summary`);
    return [id, line ? line.textContent : ''];
  })),
};
"""


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def run(engine, case, folder, page, keep_blobs):
    """Drives the section through the case and checks it; gives what the section shows, the seconds of
    the save (or None) and the milliseconds of the search (or None)."""
    engine.open_page(page)
    engine.js(keep_blobs)
    engine.js(WATCH_SEARCH)

    def put(name, data, where):
        path = os.path.join(folder, where, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    engine.choose("#edit-file", put(*case.opened, "opened"))
    engine.js(WAIT, "edit-open-result", "#edit-open-busy", None, TIMEOUT)
    if not case.opens:
        return check(engine, case), None, None
    for number, (name, data) in enumerate(case.add_files):
        engine.choose("#edit-add-files", put(name, data, f"add{number}"))
    for number, (name, data) in enumerate(case.remove_files):
        engine.choose("#edit-remove-files", put(name, data, f"remove{number}"))
    if case.search:
        engine.type("#edit-search", case.search)
        engine.js(WAIT, "edit-found", "#edit-search-busy", " ".join(case.search.split()), TIMEOUT)
    if case.cleared:
        engine.clear("#edit-search")
        engine.js(WAIT_EMPTY, TIMEOUT)
    if case.bucket:
        length, letter = case.bucket
        engine.click(f"#edit-picture td[data-row='{length - 2}'][data-column='{ord(letter) - 65}']")
        engine.js(WAIT, "edit-found", "#edit-search-busy", letter + "?" * (length - 1), TIMEOUT)
    if case.keys:
        engine.keys("#edit-picture td[tabindex='0']", *case.keys, "enter")
        row, column = engine.js("const cell = document.activeElement;"
                                "return [Number(cell.dataset.row), Number(cell.dataset.column)]")
        engine.js(WAIT, "edit-found", "#edit-search-busy", chr(65 + column) + "?" * (row + 1), TIMEOUT)
    for word in case.pick:
        engine.click(f"#edit-words button[data-word='{word}']")
    if case.add:
        engine.type("#edit-add", case.add)
    if case.remove:
        engine.type("#edit-remove", case.remove)
    if case.other:
        engine.choose("#edit-other", put(*case.other, "other"))
        engine.click("#edit-compare-form button[type=submit]")
        engine.js(WAIT, "edit-compare-add", "#edit-compare-form .busy", None, TIMEOUT)
        if case.apply:
            engine.click("#edit-apply")
    seconds = None
    if case.save is not None:
        if case.save:
            engine.clear("#edit-name")
            engine.type("#edit-name", case.save)
        started = time.perf_counter()
        browser.run_task(engine, "edit")
        seconds = time.perf_counter() - started
    shown = check(engine, case)
    search = shown["search"]
    milliseconds = search["shown"] - search["started"] if case.search and search["started"] else None
    return shown, seconds, milliseconds


def check(engine, case):
    shown = engine.js(READ)
    help_text = " ".join(engine.js("return document.getElementById('edit-help').textContent").split())
    for said in case.help:
        expect(said in help_text, f"the help says {help_text!r}, without {said!r}")
    text = shown["text"]
    for said in case.says:
        expect(said in text, f"the page says {text!r}, without {said!r}")
    for wrong in case.lacks:
        expect(wrong not in text, f"the page says {wrong!r}: {text!r}")
    for word in ("exit status", "standard error", "WebAssembly"):
        expect(word not in text, f"the page's account says {word!r}: {text!r}")
    zero = re.search(r"(?<![\d,.])0 (?!bytes?\b)[a-z]+", text)
    expect(not zero, f"a count of zero, {zero and zero.group(0)!r}, in {text[:300]!r}")
    offered = {}
    for link in shown["offered"]:
        expect(link["bytes"] is not None, f"{link['href']} is not a Blob of the page")
        expect(not link["partial"], f"{link['name']} offered as partial")
        offered[link["name"]] = base64.b64decode(link["bytes"])
    expect(sorted(offered) == sorted(case.downloads), f"offered {sorted(offered)}, not {sorted(case.downloads)}")
    for name, data in case.downloads.items():
        expect(offered[name] == data, f"{name} differs from the native program's ({len(offered[name])} bytes, "
               f"native {len(data)})")
    lists = case.other is not None and bool({"added.txt", "removed.txt"} & set(case.downloads))
    expect(shown["applyOffered"] == lists, f"the lists offered for use: {shown['applyOffered']}, not {lists}")
    if case.shown is not None:
        expect(shown["shown"] == list(case.shown), f"the words found show {shown['shown'][:10]}, not "
               f"{list(case.shown)[:10]}")
    expect(shown["pressed"] == list(case.pressed), f"marked to remove: {shown['pressed']}, not {list(case.pressed)}")
    to_remove = shown["remove"].split()
    for word in case.pick:
        expect((word in to_remove) == (word in case.pressed), f"{word} picked: the words to remove are {to_remove}")
    return shown


def cases(run_native, sample_dct, stand_in_game):
    """The table, with each file offered made by the native programs from the same files."""
    def kiln(args, files, output="out.dct"):
        # The first file is the one changed.
        return run_native("Wordkiln", [*args, "--", next(iter(files)), output], files, output).output

    def sift(args, files, dictionary, output="out.txt"):
        return run_native("Wordsift", [*args, "--", dictionary, output], files, output).output

    sample = {"words.dct": sample_dct}
    added = b"zax\nquiz\n"
    removed = b"CAT\n"
    # The sample without a few words, and with a few of its own.
    other_list = b"\n".join(w for w in sift([], sample, "words.dct").split()
                            if w not in (b"QI", b"CAT", b"ZEBRA")) + b"\nZAX\nQUIZ\nJINX\nOX\n"
    other_dct = kiln([], {"other.txt": other_list}, "other.dct")
    both = {"words.dct": sample_dct, "other.dct": other_dct}
    to_add = sift(["--not-in=words.dct"], both, "other.dct")
    to_remove = sift(["--not-in=other.dct"], both, "words.dct")
    no_qi = kiln([], {"noqi.txt": b"QAT\nQUA\nZA\nAX\n"}, "noqi.dct")
    q5 = sift(["--match=Q????"], sample, "words.dct")
    c3 = sift(["--match=C??"], sample, "words.dct")
    patterns = sift(["--match=q?", "--match=*zz*", "--match=j*"], sample, "words.dct")
    plain_list = b"cat\ndog\nqi\n"
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    full_dct = kiln([], {"full.txt": "".join(f"Q{letters[n // 676]}{letters[n // 26 % 26]}{letters[n % 26]}\n"
                                             for n in range(2000)).encode()}, "full.dct")
    table = [
        EditCase("open the sample dictionary, add two words, remove one, save", ("words.dct", sample_dct),
                 add="zax\nquiz", remove="CAT", save="",
                 downloads={"words.dct": kiln(["--add=add.txt", "--remove=remove.txt"],
                                              {"words.dct": sample_dct, "add.txt": added, "remove.txt": removed})},
                 says=("words.dct is open: a dictionary of 412 words", "The dictionary words.dct is ready, with 413 "
                       "words", "Added: 2 words (the words to add: 2 words that you typed)", "Removed: 1 word (the words to remove: 1 word that "
                       "you typed)"),
                 lacks=("in neither",)),
        EditCase("the help says how to change the game's dictionary", ("words.dct", sample_dct),
                 help=("Back it up first.", "Add words:", "Remove words:", "Check a word:", "Compare it with another "
                       "dictionary", "Share a change as two lists: added.txt and removed.txt",
                       "Undo a change by swapping them: add the words of removed.txt and remove those of added.txt")),
        EditCase("search QI in a dictionary that holds it", ("words.dct", sample_dct), search="QI",
                 downloads={"found.txt": sift(["--match=QI"], sample, "words.dct")}, shown=("QI",),
                 says=("1 word of words.dct matches QI",)),
        EditCase("a search emptied again: nothing found shown", ("words.dct", sample_dct), search="QI", cleared=True,
                 shown=(), lacks=("matches",)),
        EditCase("a word to add to a full bucket: left out, and told", ("full.dct", full_dct), add="QZZZ qzzy",
                 save="",
                 downloads={"full.dct": kiln(["--add=add.txt"], {"full.dct": full_dct, "add.txt": b"QZZZ qzzy"})},
                 says=("The dictionary full.dct is ready, with 2,000 words", "Added: no word (the words to add: 2 "
                       "words that you typed)", "so 2 words did not fit and were left out, the last ones given: 4 "
                       "letters starting with Q (2)"), lacks=("already",)),
        EditCase("search qi in a dictionary without QI", ("noqi.dct", no_qi), search="qi", shown=(),
                 says=("No word of noqi.dct matches qi",), lacks=("1 word",)),
        EditCase("search three patterns, the words of each", ("words.dct", sample_dct), search="q?  *zz* j*",
                 downloads={"found.txt": patterns}, shown=tuple(patterns.decode().split()),
                 says=(f"{len(patterns.split())} words of words.dct match q? *zz* j*",)),
        EditCase("a click on a square lists its bucket", ("words.dct", sample_dct), bucket=(5, "Q"),
                 downloads={"found.txt": q5}, shown=tuple(q5.decode().split()),
                 says=("words.dct holds 8 words of 5 letters starting with Q",)),
        EditCase("a square chosen with the keys lists its bucket", ("words.dct", sample_dct),
                 keys=("right", "right", "down"), downloads={"found.txt": c3}, shown=("CAT",),
                 says=("words.dct holds 1 word of 3 letters starting with C",)),
        EditCase("a square of no word: none listed, and told", ("words.dct", sample_dct), bucket=(4, "Q"), shown=(),
                 says=("words.dct holds no word of 4 letters starting with Q",)),
        EditCase("a word picked in the search's list is removed", ("words.dct", sample_dct), search="QI",
                 pick=("QI",), pressed=("QI",), save="NOQI.DCT",
                 downloads={"found.txt": sift(["--match=QI"], sample, "words.dct"),
                            "NOQI.DCT": kiln(["--remove=remove.txt"], {"words.dct": sample_dct,
                                                                       "remove.txt": b"QI\n"})},
                 says=("QI is among the words to remove", "The dictionary NOQI.DCT is ready, with 411 words",
                       "Removed: 1 word")),
        EditCase("a word picked twice is put back", ("words.dct", sample_dct), bucket=(5, "Q"),
                 pick=("QUAIL", "QUEEN", "QUAIL"), pressed=("QUEEN",), downloads={"found.txt": q5},
                 says=("QUAIL is no longer among the words to remove",)),
        EditCase("a word to remove that no input holds is named", ("words.dct", sample_dct), remove="zebra ZZZQ",
                 save="",
                 downloads={"words.dct": kiln(["--remove=remove.txt"], {"words.dct": sample_dct,
                                                                        "remove.txt": b"zebra ZZZQ\n"})},
                 says=("Removed: 1 word", "One word to remove was in neither words.dct nor the words to add, so "
                       "nothing was removed for it: ZZZQ")),
        EditCase("compare two dictionaries both named DICT.DCT, download both lists, use them, save under the name",
                 ("DICT.DCT", sample_dct), other=("DICT.DCT", other_dct), apply=True, save="",
                 downloads={"added.txt": to_add, "removed.txt": to_remove,
                            "DICT.DCT": kiln(["--add=added.txt", "--remove=removed.txt"],
                                             {"DICT.DCT": sample_dct, "added.txt": to_add, "removed.txt": to_remove})},
                 says=("The dictionary DICT.DCT is ready", "DICT.DCT has 3 words that DICT.DCT lacks: the words to add", "ZAX, JINX, QUIZ",
                       "DICT.DCT has 3 words that DICT.DCT lacks: the words to remove")),
        EditCase("compare, use both lists, save: the other's words", ("words.dct", sample_dct),
                 other=("other.dct", other_dct), apply=True, save="OTHER.DCT",
                 downloads={"added.txt": to_add, "removed.txt": to_remove,
                            "OTHER.DCT": kiln(["--add=added.txt", "--remove=removed.txt"],
                                              {"words.dct": sample_dct, "added.txt": to_add,
                                               "removed.txt": to_remove})},
                 says=("other.dct has 3 words that words.dct lacks", "words.dct has 3 words that other.dct lacks",
                       "Now added.txt among the files of words to add, and removed.txt among those to remove",
                       "Added: 3 words (the words to add: 3 words of added.txt)", "Removed: 3 words")),
        EditCase("compare with a word list: as with its dictionary", ("words.dct", sample_dct),
                 other=("other.txt", other_list), downloads={"added.txt": to_add, "removed.txt": to_remove},
                 says=("other.txt has 3 words that words.dct lacks: the words to add",
                       "words.dct has 3 words that other.txt lacks: the words to remove")),
        EditCase("compare a dictionary with itself: nothing lacks", ("words.dct", sample_dct),
                 other=("same.dct", sample_dct),
                 says=("same.dct has no word that words.dct lacks", "words.dct has no word that same.dct lacks")),
        EditCase("files of words to add and remove, a list and a dictionary", ("words.dct", sample_dct),
                 add_files=(("more.txt", b"jinx\nfjord\n"),), remove_files=(("other.dct", other_dct),), save="LEFT.DCT",
                 downloads={"LEFT.DCT": kiln(["--add=more.txt", "--remove=other.dct"],
                                             {"words.dct": sample_dct, "more.txt": b"jinx\nfjord\n",
                                              "other.dct": other_dct})},
                 says=("Added: 2 words (the words to add: 2 words of more.txt)", "Removed: ", "of other.dct")),
        EditCase("a word list opened, changed and saved as a dictionary", ("mine.txt", plain_list), add="ox",
                 search="?", save="",
                 downloads={"mine.dct": kiln(["--add=add.txt"], {"mine.txt": plain_list, "add.txt": b"ox\n"})},
                 shown=(), says=("mine.txt is open: a word list of 3 words", "The dictionary mine.dct is ready, with "
                                 "4 words", "No word of mine.txt matches ?")),
        EditCase("words to add that the dictionary holds, or given twice: not added again, and told",
                 ("words.dct", sample_dct), add="cat qi zax ZAX", save="",
                 downloads={"words.dct": kiln(["--add=add.txt"], {"words.dct": sample_dct, "add.txt": b"cat qi zax ZAX"})},
                 says=("The dictionary words.dct is ready, with 413 words", "Added: 1 word (the words to add: 4 words "
                       "that you typed)", "3 of the words to add were in words.dct already, or given twice: not added "
                       "again"), lacks=("Removed",)),
        EditCase("a word to add that is not letters: nothing saved, the word told", ("words.dct", sample_dct),
                 add="don't", save="",
                 says=("Nothing was saved: the word “don't” holds a character that is not a letter",)),
        EditCase("a name that is no DOS name: saved under one, and told", ("words.dct", sample_dct), add="jinx",
                 save="my new words.txt",
                 downloads={"mynewwor.dct": kiln(["--add=add.txt"], {"words.dct": sample_dct, "add.txt": b"jinx\n"})},
                 says=("“my new words.txt” is offered as mynewwor.dct",)),
        EditCase("a word list that does not go into the game as it is", ("mixed.txt", b"able don't zebra\n"),
                 opens=False, says=("mixed.txt is a word list that does not go into the game as it is: the word "
                                    "“don't” holds a character that is not a letter", "Build a dictionary")),
        EditCase("the game opened: a program, told", ("SCRABBLE.EXE", stand_in_game), opens=False,
                 says=("SCRABBLE.EXE is a program, not a dictionary or a word list",)),
        EditCase("a cut dictionary opened: told", ("cut.dct", sample_dct[:1800]), opens=False,
                 says=("cut.dct is cut short",)),
    ]
    table.extend(huge_cases(kiln, sift))
    return table


def huge_cases(kiln, sift):
    """american-english-huge's dictionary (as the README makes it): 30 new words added, 5 removed, saved,
    with a search of a few words; and a search of thousands."""
    name = "add 30 words to american-english-huge's dictionary, remove 5, save"
    wide = "search american-english-huge's dictionary for thousands of words"
    if not os.path.exists(HUGE_LIST):
        return [EditCase(case, ("AMERICAN.DCT", b""), skip=f"no {HUGE_LIST} (Debian's wamerican-huge)")
                for case in (name, wide)]
    words = open(HUGE_LIST, "rb").read()
    dictionary = kiln(["--fit", "--english"], {"american.txt": words}, "AMERICAN.DCT")
    listed = sift([], {"AMERICAN.DCT": dictionary}, "AMERICAN.DCT").split()
    # Words of buckets with room: 15 letters starting with X, never an English word.
    new = [f"XQ{chr(65 + a)}{chr(65 + b)}ZZZZZZZZZZZ".encode() for a in range(5) for b in range(6)]
    gone = [word for word in listed if len(word) == 5 and word.startswith(b"ZE")][:5]
    expect(len(gone) == 5 and not set(new) & set(listed), "american-english-huge is not as the case expects")
    add = b"\n".join(new) + b"\n"
    remove = b"\n".join(gone) + b"\n"
    found = sift(["--match=QI"], {"AMERICAN.DCT": dictionary}, "AMERICAN.DCT")
    many = sift(["--match=*ing"], {"AMERICAN.DCT": dictionary}, "AMERICAN.DCT")
    count = len(many.split())
    expect(count > 2000, f"*ing finds only {count} words of american-english-huge")
    return [EditCase(name, ("AMERICAN.DCT", dictionary), add=add.decode().strip(), remove=remove.decode().strip(),
                    save="NEW.DCT", search="QI",
                    downloads={**({"found.txt": found} if found else {}),
                               "NEW.DCT": kiln(["--add=add.txt", "--remove=remove.txt"],
                                               {"AMERICAN.DCT": dictionary, "add.txt": add, "remove.txt": remove})},
                    says=("Added: 30 words (the words to add: 30 words that you typed)", "Removed: 5 words"),
                    timed="american-english-huge's dictionary, add 30, remove 5, save",
                    timed_search="american-english-huge's dictionary, search QI (from the search's start)"),
            EditCase(wide, ("AMERICAN.DCT", dictionary), search="*ing", downloads={"found.txt": many},
                     shown=tuple(many.decode().split()[:2000]),
                     says=(f"{count:,} words of AMERICAN.DCT match *ing", "The first 2,000 are shown"),
                     timed_search=f"american-english-huge's dictionary, search *ing, {count:,} words found, "
                                  "2,000 shown (from the search's start)")]
