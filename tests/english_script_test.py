#!/usr/bin/python3
"""tools/make-english-data.py on small word lists of its own: which words it
keeps in which tier, the records it packs, and the literals it writes."""

import codecs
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


class ReadTiers(unittest.TestCase):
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


class Pack(unittest.TestCase):
    def test_records(self):
        # The packing's own known answers, as the builder makes them.
        for word, record in [
            (b"CAT", b"\x04\xc0"), (b"ZZ", b"\xc8"), (b"AA", b"\x00"), (b"QUIZ", b"\xa2\x32"),
            (b"ZYZZYVAS", b"\xc6\x73\x8a\x82\x40"),
            (b"ABCDEFGHIJKLMNO", b"\x08\x86\x42\x98\xe8\x4a\x96\xc6\xb8"),
            (b"XZZZZZZZZZZZZZZ", b"\xce\x73\x9c\xe7\x39\xce\x73\x9c\xe4"),
        ]:
            with self.subTest(word=word):
                self.assertEqual(script.pack(word), record)


class Literals(unittest.TestCase):
    def test_every_byte_reads_back_and_lines_stay_short(self):
        data = bytes(range(256)) + b"1\0" + b"07" + b"\\?\"" + b"A" * 300
        pieces = script.literal_pieces(data)
        self.assertEqual(b"".join(codecs.escape_decode(piece.encode("ascii"))[0] for piece in pieces), data)
        for piece in pieces:
            self.assertLessEqual(len(piece) + 6, script.LINE_WIDTH)
            self.assertNotRegex(piece, r'(?<!\\)"|\?')

    def test_an_empty_bucket_is_an_empty_literal(self):
        self.assertEqual(script.literal_pieces(b""), [""])


class Generate(unittest.TestCase):
    def test_buckets_tiers_and_byte_order(self):
        text = script.generate({b"CAT": 2, b"COT": 1, b"CAB": 2, b"AM": 7})
        self.assertIn("extern const int WORD_COUNT = 4;", text)
        self.assertIn("    {0, 0, 0, 0, 0, 0, 1},  // 2 A\n", text)
        self.assertIn("    {1, 2, 0, 0, 0, 0, 0},  // 3 C\n", text)
        self.assertEqual(len(re.findall(r"^    \{[0-9, ]+\},  // \d+ [A-Z]$", text, re.M)), 364)
        # COT in tier 1, then CAB and CAT in byte order.
        literal = re.search(r'// 3 C\n    "([^"]*)",', text).group(1)
        self.assertEqual(codecs.escape_decode(literal.encode("ascii"))[0],
                         script.pack(b"COT") + script.pack(b"CAB") + script.pack(b"CAT"))
        self.assertEqual(text, script.generate({b"AM": 7, b"CAB": 2, b"COT": 1, b"CAT": 2}))


if __name__ == "__main__":
    unittest.main()
