#!/usr/bin/python3
"""tools/make-english-data.py on small word lists of its own: which words it
keeps in which tier, how it codes them, and the tables it writes."""

import codecs
import importlib.machinery
import os
import re
import subprocess
import sys
import tempfile
import types
import unittest
import unittest.mock

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "make-english-data.py")
# The script's name has a dash, so it is loaded by its path.
loader = importlib.machinery.SourceFileLoader("make_english_data", SCRIPT)
script = types.ModuleType(loader.name)
loader.exec_module(script)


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


def literal_bytes(lines):
    """What the compiler makes of string-literal lines."""
    return b"".join(codecs.escape_decode(line.strip()[1:-1].encode("ascii"))[0] for line in lines)


class Generate(Check):
    def test_buckets_tiers_order_and_places(self):
        text = script.generate({b"CAT": 3, b"COT": 1, b"CAB": 3, b"AM": 7, b"ZOO": 2})
        self.assertIn("extern const int WORD_COUNT = 5;", text)
        self.assertIn("extern const int PART_COUNT = 1;", text)
        rows = re.findall(r"^    \{\{([0-9, ]+)\}, (\d+), (\d+), (\d+)\},  // (\d+ [A-Z])$", text, re.M)
        self.assertEqual(len(rows), 364)
        self.assertEqual(rows[0], ("0, 0, 0, 0, 0, 0, 1", "2", "0", "0", "2 A"))
        self.assertEqual(rows[1], ("0, 0, 0, 0, 0, 0, 0", "0", "0", "2", "2 B"))
        # COT in tier 1, then CAB and CAT in alphabetical order.
        self.assertEqual(rows[28], ("1, 0, 2, 0, 0, 0, 0", "5", "0", "2", "3 C"))
        self.assertEqual(rows[51], ("0, 1, 0, 0, 0, 0, 0", "2", "0", "7", "3 Z"))
        self.assertEqual(rows[363], ("0, 0, 0, 0, 0, 0, 0", "0", "0", "9", "15 Z"))
        self.assertIn("extern const char* const PARTS[] = {PART_0};", text)
        parts = text[text.index("static const char PART_0[] =\n"):]
        self.assertIn('    // 2 A\n    "\\006\\000"\n    // 2 B\n    // 2 C\n', parts)
        self.assertIn('    // 3 C\n    "\\007L\\000\\021\\230"\n', parts)
        # The same words in another order give the same bytes.
        self.assertEqual(text, script.generate({b"ZOO": 2, b"AM": 7, b"CAB": 3, b"COT": 1, b"CAT": 3}))

    def test_parts_fill_to_their_limit_and_split_no_bucket(self):
        # Two-letter words take 9 bits: 16 of them 18 bytes, 3 of them 4.
        def words(first, count):
            return {bytes([ord(first), ord("A") + i]): 1 for i in range(count)}
        best = {**words("A", 16), **words("B", 16), **words("C", 3), **words("D", 1), **words("E", 16)}
        with unittest.mock.patch.object(script, "PART_SIZE", 40):
            text = script.generate(best)
        rows = re.findall(r"^    \{\{[0-9, ]+\}, (\d+), (\d+), (\d+)\},  // 2 [A-F]$", text, re.M)
        # Part 0 full to the byte; D starts part 1, E fits after it.
        self.assertEqual([tuple(map(int, row)) for row in rows],
                         [(18, 0, 0), (18, 0, 18), (4, 0, 36), (2, 1, 0), (18, 1, 2), (0, 1, 20)])
        self.assertIn("extern const int PART_COUNT = 2;", text)
        self.assertIn("extern const char* const PARTS[] = {PART_0, PART_1};", text)
        parts = re.split(r"^static const char PART_\d\[\] =$", text, flags=re.M)[1:]
        self.assertEqual([len(literal_bytes(re.findall(r'^    ".*"$', part, re.M))) for part in parts], [40, 20])

    def test_a_bucket_larger_than_a_part_is_an_error(self):
        with unittest.mock.patch.object(script, "PART_SIZE", 17):
            with self.assertRaisesRegex(ValueError, "bucket 2 A codes to 18 bytes, more than 17"):
                script.generate({bytes([ord("A"), ord("A") + i]): 1 for i in range(16)})

    def test_every_byte_reads_back_and_lines_stay_short(self):
        data = bytes(range(256)) + b"1\0" + b"07" + b"\\?\"" + b"A" * 300
        lines = script.literal_lines(data)
        self.assertEqual(literal_bytes(lines), data)
        for line in lines:
            self.assertLessEqual(len(line), script.LINE_WIDTH)
            self.assertNotRegex(line.strip()[1:-1], r'(?<!\\)"|\?')
        self.assertEqual(script.literal_lines(b""), [])


if __name__ == "__main__":
    unittest.main()
