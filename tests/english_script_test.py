#!/usr/bin/python3
"""tools/make-english-data.py on small word lists of its own: which words it
keeps in which tier, how it codes them, and the tables it writes."""

import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "make-english-data.py")
spec = importlib.util.spec_from_file_location("make_english_data", SCRIPT)
script = importlib.util.module_from_spec(spec)
spec.loader.exec_module(script)


def write_lists(folder, lists):
    """Every list the script reads, empty unless given: {name: bytes}."""
    for level in script.LEVELS:
        for spelling in script.SPELLINGS:
            name = f"{spelling}-words.{level}"
            with open(os.path.join(folder, name), "wb") as out:
                out.write(lists.get(name, b""))


class Check(unittest.TestCase):
    # The generated text runs to hundreds of lines: show what was sought only.
    def assertIn(self, member, container, msg=None):
        self.assertTrue(member in container, msg or f"{member!r} not found")


class ReadTiers(Check):
    def test_words_kept_and_their_tiers(self):
        with tempfile.TemporaryDirectory() as folder:
            write_lists(folder, {
                "english-words.10": b"the\nof\r\na\nit's\ncaf\xc3\xa9\ncaf\xe9\nx2\n",
                "english-words.20": b"The\nwater\n" + b"b" * 15 + b"\n" + b"c" * 16 + b"\n",
                "english-words.35": b" spaced \ncolour\n\n",
                "british-words.10": b"colour\n",
                "american-words.60": b"color\nwater\n",
                "canadian-words.55": b"rare",
                # Not read: the level past the last tier, and the other words.
                "english-words.70": b"zyzzyva\n",
            })
            with open(os.path.join(folder, "english-upper.10"), "wb") as out:
                out.write(b"English\n")
            self.assertEqual(script.read_tiers(folder), {
                b"THE": 1, b"OF": 1, b"WATER": 2, b"B" * 15: 2, b"SPACED": 3, b"COLOUR": 1,
                b"COLOR": 7, b"RARE": 6,
            })

    def test_a_missing_list_is_an_error_naming_it(self):
        with tempfile.TemporaryDirectory() as folder:
            write_lists(folder, {})
            os.remove(os.path.join(folder, "canadian-words.40"))
            run = subprocess.run([sys.executable, SCRIPT, "--scowl", folder, "--output", os.path.join(folder, "out")],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("canadian-words.40", run.stderr)
            self.assertIn("apt-get install scowl", run.stderr)
            self.assertFalse(os.path.exists(os.path.join(folder, "out")))


class FrontCode(Check):
    def test_known_codings(self):
        for words, coded in [
            # COT (O 01110, T 10011); CAB shares nothing with it; CAT shares A.
            ([b"COT", b"CAB", b"CAT"], b"\x07\x4c\x00\x11\x98"),
            # Two letters: nothing to share, 4 + 5 bits each.
            ([b"AM", b"AN"], b"\x06\x03\x40"),
            # 13 of 14 shared, the most two words of 15 letters can.
            ([b"A" * 15, b"A" * 14 + b"Z"], b"\x00" * 9 + b"\x37\x20"),
            ([], b""),
        ]:
            with self.subTest(words=words):
                self.assertEqual(script.front_code(words), coded)


class Generate(Check):
    def test_buckets_tiers_order_and_offsets(self):
        text = script.generate({b"CAT": 3, b"COT": 1, b"CAB": 3, b"AM": 7, b"ZOO": 2})
        self.assertIn("extern const int WORD_COUNT = 5;", text)
        self.assertIn("extern const std::uint32_t WORDS_SIZE = 9;", text)
        rows = re.findall(r"^    \{\{([0-9, ]+)\}, (\d+), (\d+)\},  // (\d+ [A-Z])$", text, re.M)
        self.assertEqual(len(rows), 364)
        self.assertEqual(rows[0], ("0, 0, 0, 0, 0, 0, 1", "2", "0", "2 A"))
        self.assertEqual(rows[1], ("0, 0, 0, 0, 0, 0, 0", "0", "2", "2 B"))
        # COT in tier 1, then CAB and CAT in alphabetical order.
        self.assertEqual(rows[28], ("1, 0, 2, 0, 0, 0, 0", "5", "2", "3 C"))
        self.assertEqual(rows[51], ("0, 1, 0, 0, 0, 0, 0", "2", "7", "3 Z"))
        self.assertEqual(rows[363], ("0, 0, 0, 0, 0, 0, 0", "0", "9", "15 Z"))
        words = text[text.index("WORDS[] = {"):]
        self.assertIn("    // 2 A\n    6,0,\n    // 2 B\n", words)
        self.assertIn("    // 3 C\n    7,76,0,17,152,\n", words)
        numbers = [int(n) for n in re.findall(r"^    ([0-9,]+),$", words, re.M) for n in n.split(",")]
        self.assertEqual(len(numbers), 9)
        # The same words in another order give the same bytes.
        self.assertEqual(text, script.generate({b"ZOO": 2, b"AM": 7, b"CAB": 3, b"COT": 1, b"CAT": 3}))

    def test_long_buckets_wrap_their_lines(self):
        lines = script.number_lines(bytes(range(256)) * 3)
        self.assertEqual([int(n) for line in lines for n in line.strip().rstrip(",").split(",")],
                         list(range(256)) * 3)
        self.assertTrue(all(len(line) <= script.LINE_WIDTH and line.startswith("    ") for line in lines))
        self.assertEqual(script.number_lines(b""), [])


if __name__ == "__main__":
    unittest.main()
