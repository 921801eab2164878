#!/usr/bin/python3
"""tools/make-letter-data.py: the tables in the file it writes, read back from
the C++ and checked against known answers of each language and code page."""

import importlib.machinery
import os
import re
import subprocess
import sys
import tempfile
import types
import unicodedata
import unittest
import unittest.mock

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCRIPT = os.path.join(ROOT, "tools", "make-letter-data.py")
# The script's name has a dash, so it is loaded by its path.
loader = importlib.machinery.SourceFileLoader("make_letter_data", SCRIPT)
script = types.ModuleType(loader.name)
script.__file__ = SCRIPT
loader.exec_module(script)

PAGES = ("WINDOWS_1252", "ISO_8859_1", "ISO_8859_15", "CP437", "CP850")

# (language, letter, spelling); the letter's other case, where it has one of
# its own, is spelt the same.
KNOWN = (
    ("French", "É", "E"), ("French", "È", "E"), ("French", "Ê", "E"), ("French", "Ë", "E"),
    ("French", "À", "A"), ("French", "Â", "A"), ("French", "Ç", "C"), ("French", "Î", "I"),
    ("French", "Ï", "I"), ("French", "Ô", "O"), ("French", "Û", "U"), ("French", "Ù", "U"),
    ("French", "Ÿ", "Y"), ("French", "Œ", "OE"), ("French", "Æ", "AE"),
    ("German", "Ä", "A"), ("German", "Ö", "O"), ("German", "Ü", "U"), ("German", "ß", "SS"),
    ("German", "ẞ", "SS"),
    ("Spanish", "Ñ", "N"), ("Spanish", "Á", "A"), ("Spanish", "Í", "I"), ("Spanish", "Ú", "U"),
    ("Italian", "Ì", "I"), ("Italian", "Ò", "O"),
    ("Portuguese", "Ã", "A"), ("Portuguese", "Õ", "O"),
    ("Nordic", "Å", "A"), ("Nordic", "Ø", "O"), ("Nordic", "Æ", "AE"), ("Nordic", "Þ", "TH"),
    ("Nordic", "Ð", "D"),
    ("Polish", "Ł", "L"), ("Polish", "Ż", "Z"), ("Polish", "Ś", "S"), ("Polish", "Ą", "A"),
    ("Czech", "Ř", "R"), ("Czech", "Ů", "U"), ("Czech", "Č", "C"),
    ("Dutch", "Ĳ", "IJ"),
    ("Turkish", "ı", "I"), ("Turkish", "İ", "I"), ("Turkish", "Ş", "S"), ("Turkish", "Ğ", "G"),
    ("Hungarian", "Ő", "O"), ("Romanian", "Ș", "S"), ("Romanian", "Ț", "T"),
    ("Croatian", "Đ", "D"), ("Croatian", "ǅ", "DZ"), ("Catalan", "ŀ", "L"), ("Maltese", "Ħ", "H"),
    ("Vietnamese", "Ễ", "E"), ("Vietnamese", "Ư", "U"), ("Danish", "Ǿ", "O"), ("Danish", "Ǽ", "AE"),
    ("Hausa", "Ɓ", "B"), ("Ewe", "Ƒ", "F"), ("old print", "ſ", "S"),
)
GERMAN = {"Ä": "AE", "ä": "AE", "Ö": "OE", "ö": "OE", "Ü": "UE", "ü": "UE", "ß": "SS", "ẞ": "SS"}
# Not letters of a Latin alphabet, or plain ASCII: none is in the table. Among
# them Greek and Cyrillic letters that decompose into a base and an accent.
ABSENT = ("α", "ά", "я", "й", "ё", "Ω", "×", "÷", "·", "€", "ª", "µ", "a", "Z", "\u0370")


def parse(text):
    """The tables of the generated C++: ({code point: (fold, german)},
    [code points in the order written], the count it states,
    {array: [code points]})."""
    body = re.search(r"^extern const Spelling SPELLINGS\[\] = \{\n(.*?)^\};$", text, re.M | re.S).group(1)
    spellings, order = {}, []
    for line in body.splitlines():
        row = re.fullmatch(r'    \{0x([0-9A-F]{4,6}), "([A-Z]*)", "([A-Z]*)"\},  // ([A-Z0-9 -]+)', line)
        if not row:
            raise AssertionError(f"a row that does not read: {line!r}")
        point = int(row.group(1), 16)
        if unicodedata.name(chr(point)) != row.group(4):
            raise AssertionError(f"U+{point:04X} named {row.group(4)}")
        order.append(point)
        spellings[point] = (row.group(2), row.group(3))
    count = int(re.search(r"^extern const int SPELLING_COUNT = (\d+);$", text, re.M).group(1))
    pages = {}
    for name in PAGES:
        block = re.search(rf"^extern const char32_t {name}\[128\] = \{{\n(.*?)^\}};$",
                          text, re.M | re.S).group(1)
        pages[name] = [int(cell, 0) for line in block.splitlines()
                       for cell in line.split("//")[0].split(",") if cell.strip()]
    return spellings, order, count, pages


def other_case(char):
    """The letter's other case, when it is one character beyond ASCII."""
    other = char.lower() if char.isupper() else char.upper()
    return other if len(other) == 1 and other != char and not other.isascii() else None


class Check(unittest.TestCase):
    # The table holds hundreds of characters: show what was sought only.
    def assertIn(self, member, container, msg=None):
        self.assertTrue(member in container, msg or f"{member!r} not found")

    def assertNotIn(self, member, container, msg=None):
        self.assertFalse(member in container, msg or f"{member!r} found")


class Tables(Check):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "letters_data.cpp")
            subprocess.run([sys.executable, SCRIPT, "--output", path], check=True)
            with open(path, "rb") as written:
                cls.data = written.read()
        cls.spellings, cls.order, cls.count, cls.pages = parse(cls.data.decode("ascii"))

    def fold(self, char):
        self.assertIn(ord(char), self.spellings, f"{char} (U+{ord(char):04X}) is not in the table")
        return self.spellings[ord(char)][0]

    def test_each_languages_letters_as_its_players_write_them(self):
        for language, letter, spelling in KNOWN:
            for char in filter(None, (letter, other_case(letter))):
                with self.subTest(language=language, letter=char):
                    self.assertEqual(self.fold(char), spelling)

    def test_german_writes_its_umlauts_with_an_e_and_all_else_as_the_others(self):
        for char, spelling in GERMAN.items():
            with self.subTest(letter=char):
                self.assertEqual(self.spellings.get(ord(char), (None, None))[1], spelling)
        differ = {chr(point) for point, (fold, german) in self.spellings.items() if fold != german}
        self.assertEqual(differ, set("ÄäÖöÜü"))

    def test_combining_marks_are_dropped(self):
        for point in range(0x0300, 0x0370):
            with self.subTest(mark=f"U+{point:04X}"):
                self.assertEqual(self.spellings.get(point), ("", ""))
        # A letter saved decomposed: its base is ASCII, and each of its marks is dropped.
        for char in unicodedata.normalize("NFD", "ÉçÅŐṩ"):
            if not char.isascii():
                self.assertEqual(self.spellings.get(ord(char)), ("", ""))

    def test_no_other_character(self):
        for char in ABSENT:
            with self.subTest(char=char):
                self.assertNotIn(ord(char), self.spellings)
        for point, (fold, _) in self.spellings.items():
            char = chr(point)
            with self.subTest(char=f"U+{point:04X}"):
                self.assertGreaterEqual(point, 0x80)
                if unicodedata.category(char).startswith("M"):
                    self.assertEqual(fold, "")
                else:
                    self.assertTrue(char.isalpha())
                    self.assertRegex(fold, r"^[A-Z]+$")
                    # Latin, or written as a Latin letter with marks (the Kelvin sign is K).
                    base = unicodedata.normalize("NFD", char)[0]
                    self.assertTrue(unicodedata.name(base).startswith("LATIN "))

    def test_both_cases_of_every_letter(self):
        for point, (fold, german) in self.spellings.items():
            other = other_case(chr(point))
            # A mark has no case, though U+0345's capital is the Greek letter it stands for.
            if other and chr(point).isalpha():
                with self.subTest(letter=chr(point), other=other):
                    self.assertEqual(self.spellings.get(ord(other)), (fold, german))

    def test_every_latin_letter_of_the_code_pages(self):
        for name, points in self.pages.items():
            for byte, point in enumerate(points, start=0x80):
                if point and chr(point).isalpha() and unicodedata.name(chr(point)).startswith("LATIN "):
                    with self.subTest(page=name, byte=f"0x{byte:02X}"):
                        self.assertIn(point, self.spellings)

    def test_sorted_without_duplicates_and_counted(self):
        self.assertEqual(self.order, sorted(set(self.order)))
        self.assertEqual(self.count, len(self.order))

    def test_code_pages_known_bytes(self):
        for name in PAGES:
            self.assertEqual(len(self.pages[name]), 128, name)
        for name, byte, char in [
            ("WINDOWS_1252", 0x80, "€"), ("WINDOWS_1252", 0xE9, "é"), ("WINDOWS_1252", 0x8A, "Š"),
            ("WINDOWS_1252", 0x9C, "œ"), ("WINDOWS_1252", 0x9F, "Ÿ"), ("WINDOWS_1252", 0xFF, "ÿ"),
            ("ISO_8859_1", 0xA4, "¤"), ("ISO_8859_1", 0xE9, "é"), ("ISO_8859_1", 0x80, "\x80"),
            ("ISO_8859_15", 0xA4, "€"), ("ISO_8859_15", 0xA6, "Š"), ("ISO_8859_15", 0xBC, "Œ"),
            ("ISO_8859_15", 0xE9, "é"),
            ("CP437", 0x81, "ü"), ("CP437", 0x80, "Ç"), ("CP437", 0x9D, "¥"), ("CP437", 0xE1, "ß"),
            ("CP437", 0xE0, "α"), ("CP437", 0xFF, "\u00A0"),
            ("CP850", 0x82, "é"), ("CP850", 0x99, "Ö"), ("CP850", 0x9D, "Ø"), ("CP850", 0xD5, "ı"),
            ("CP850", 0xE1, "ß"),
        ]:
            with self.subTest(page=name, byte=f"0x{byte:02X}"):
                self.assertEqual(self.pages[name][byte - 0x80], ord(char))
        undefined = {name: [byte for byte, point in enumerate(points, start=0x80) if point == 0]
                     for name, points in self.pages.items()}
        self.assertEqual(undefined, {"WINDOWS_1252": [0x81, 0x8D, 0x8F, 0x90, 0x9D], "ISO_8859_1": [],
                                     "ISO_8859_15": [], "CP437": [], "CP850": []})

    def test_same_bytes_every_run(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "again.cpp")
            subprocess.run([sys.executable, SCRIPT, "--output", path], check=True)
            with open(path, "rb") as written:
                self.assertEqual(written.read(), self.data)

    def test_default_output_is_the_committed_file(self):
        self.assertEqual(os.path.realpath(script.DEFAULT_OUTPUT),
                         os.path.realpath(os.path.join(ROOT, "builder", "generated", "letters_data.cpp")))


class HandList(Check):
    def test_a_mistyped_code_point_is_an_error(self):
        for entry, message in [
            (((0x03B1,), "A"), "U\\+03B1 is not a Latin letter"),
            (((0x00E9,), "E"), "U\\+00E9 has a canonical decomposition"),
            (((0x00DF,), "S"), "U\\+00DF is given twice"),
        ]:
            with self.subTest(entry=entry):
                with unittest.mock.patch.object(script, "HAND", script.HAND + (entry,)):
                    with self.assertRaisesRegex(ValueError, message):
                        script.spellings()


if __name__ == "__main__":
    unittest.main()
