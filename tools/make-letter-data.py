#!/usr/bin/python3
"""Writes builder/generated/letters_data.cpp, Wordkiln's tables of the characters
beyond ASCII that a word list may hold: how each is written in the letters A to Z,
and the code points of the single-byte encodings Wordkiln reads.

A letter is written as the letter A to Z it is made of: a letter whose canonical
decomposition is a letter A to Z (or one of the letters of HAND) followed by
combining marks alone is written as that letter, as players of French, Spanish,
Polish, Vietnamese and the rest write it (É as E, Ñ as N, Ő as O). HAND gives the
few letters that have no decomposition but a plain spelling all the same (ß as
SS, Æ as AE, Ł as L). The combining marks of U+0300 to U+036F, which a list saved
decomposed holds after its letters, are dropped. German writes Ä, Ö and Ü as AE,
OE and UE; that is the second spelling. Every spelling is in capitals: the
dictionary knows no case. The code pages are bytes 0x80 to 0xFF as Python's
codecs decode them, 0 for a byte a code page leaves undefined.

The tables come from the Unicode data of the Python that runs the script
(unicodedata.unidata_version, named in the file), and are the same bytes on
every run of the same Python.

usage: tools/make-letter-data.py [--output FILE]
"""

import argparse
import codecs
import os
import sys
import unicodedata

DEFAULT_OUTPUT = os.path.normpath(os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "builder", "generated", "letters_data.cpp"))

# Letters without a canonical decomposition that their languages' players
# write with plain letters: (code points, spelling).
HAND = (
    ((0x00DF, 0x1E9E), "SS"),  # ß ẞ: German; Swiss German always writes ss
    ((0x00C6, 0x00E6), "AE"),  # Æ æ: Danish, Norwegian, Icelandic, Faroese; French (ex æquo)
    ((0x0152, 0x0153), "OE"),  # Œ œ: French (cœur, œuvre)
    ((0x00D8, 0x00F8), "O"),  # Ø ø: Danish, Norwegian, Faroese
    ((0x0141, 0x0142), "L"),  # Ł ł: Polish, Sorbian
    ((0x0110, 0x0111), "D"),  # Đ đ, D with stroke: Croatian, Bosnian, Serbian in Latin, Vietnamese
    ((0x00D0, 0x00F0), "D"),  # Ð ð, eth: Icelandic, Faroese
    ((0x00DE, 0x00FE), "TH"),  # Þ þ, thorn: Icelandic
    ((0x0132, 0x0133), "IJ"),  # Ĳ ĳ: Dutch, where ij is one letter
    ((0x0131,), "I"),  # ı, dotless i: Turkish, Azerbaijani; its capital is I
    ((0x013F, 0x0140), "L"),  # Ŀ ŀ: Catalan, the first l of l·l
    ((0x01C4, 0x01C5, 0x01C6), "DZ"),  # Ǆ ǅ ǆ: Croatian, Bosnian, Serbian in Latin, dž as one character
    ((0x01C7, 0x01C8, 0x01C9), "LJ"),  # Ǉ ǈ ǉ: the same languages' lj
    ((0x01CA, 0x01CB, 0x01CC), "NJ"),  # Ǌ ǋ ǌ: their nj
    ((0x01F1, 0x01F2, 0x01F3), "DZ"),  # Ǳ ǲ ǳ: the dz of Slovak and Hungarian as one character
    ((0x0126, 0x0127), "H"),  # Ħ ħ: Maltese
    ((0x0166, 0x0167), "T"),  # Ŧ ŧ: Northern Sami
    ((0x01E4, 0x01E5), "G"),  # Ǥ ǥ: Skolt Sami
    ((0x01B5, 0x01B6), "Z"),  # Ƶ ƶ: Polish, a form of Ż
    ((0x017F,), "S"),  # ſ, long s: old German and English print; its capital is S
    ((0x0181, 0x0253), "B"),  # Ɓ ɓ: Hausa, Fula
    ((0x018A, 0x0257), "D"),  # Ɗ ɗ: Hausa, Fula
    ((0x0198, 0x0199), "K"),  # Ƙ ƙ: Hausa
    ((0x01B3, 0x01B4), "Y"),  # Ƴ ƴ: Fula, Hausa of Niger
    ((0x0189, 0x0256), "D"),  # Ɖ ɖ, African D: Ewe, Fon
    ((0x0191, 0x0192), "F"),  # Ƒ ƒ: Ewe
    ((0x01B2, 0x028B), "V"),  # Ʋ ʋ: Ewe
    ((0x019D, 0x0272), "N"),  # Ɲ ɲ: Bambara
    # The rest of Unicode's Latin letters A to Z with a stroke, bar or hook,
    # for phonetic notation and the alphabets of smaller languages of Africa
    # and the Americas.
    ((0x0243, 0x0180), "B"),  # Ƀ ƀ
    ((0x0182, 0x0183), "B"),  # Ƃ ƃ, with topbar
    ((0x0187, 0x0188), "C"),  # Ƈ ƈ
    ((0x023B, 0x023C), "C"),  # Ȼ ȼ
    ((0x018B, 0x018C), "D"),  # Ƌ ƌ, with topbar
    ((0x0246, 0x0247), "E"),  # Ɇ ɇ
    ((0x0193, 0x0260), "G"),  # Ɠ ɠ
    ((0x0197, 0x0268), "I"),  # Ɨ ɨ
    ((0x0248, 0x0249), "J"),  # Ɉ ɉ
    ((0x023D, 0x019A), "L"),  # Ƚ ƚ
    ((0x019F, 0x0275), "O"),  # Ɵ ɵ, barred o
    ((0x01A4, 0x01A5), "P"),  # Ƥ ƥ
    ((0x024A, 0x024B), "Q"),  # Ɋ ɋ, with hook tail
    ((0x024C, 0x024D), "R"),  # Ɍ ɍ
    ((0x01AC, 0x01AD), "T"),  # Ƭ ƭ
    ((0x01AB,), "T"),  # ƫ, with palatal hook; it has no capital
    ((0x01AE, 0x0288), "T"),  # Ʈ ʈ, with retroflex hook
    ((0x023E, 0x2C66), "T"),  # Ⱦ ⱦ
    ((0x023A, 0x2C65), "A"),  # Ⱥ ⱥ
    ((0x0244, 0x0289), "U"),  # Ʉ ʉ, u bar
    ((0x024E, 0x024F), "Y"),  # Ɏ ɏ
    ((0x0224, 0x0225), "Z"),  # Ȥ ȥ
)

# German's own spellings, where it differs from the others.
GERMAN = {0x00C4: "AE", 0x00E4: "AE", 0x00D6: "OE", 0x00F6: "OE", 0x00DC: "UE", 0x00FC: "UE"}

MARKS = range(0x0300, 0x0370)

# (array, Python codec, what the comment calls it)
CODE_PAGES = (
    ("WINDOWS_1252", "cp1252", "Windows-1252, Windows' code page of Western Europe"),
    ("ISO_8859_1", "latin_1", "ISO-8859-1 (Latin-1)"),
    ("ISO_8859_15", "iso8859_15",
     "ISO-8859-15 (Latin-9): Latin-1 with the euro sign and seven letters in place of eight signs"),
    ("CP437", "cp437", "code page 437, the DOS of America"),
    ("CP850", "cp850", "code page 850, the DOS of Western Europe"),
)


def is_letter(char):
    return unicodedata.category(char).startswith("L")


def is_mark(char):
    return unicodedata.category(char).startswith("M")


def hand_spellings():
    """HAND as {code point: spelling}, each checked to be a Latin letter
    without a canonical decomposition, so that a mistyped code point shows."""
    spellings = {}
    for points, fold in HAND:
        for point in points:
            char = chr(point)
            if not is_letter(char) or not unicodedata.name(char, "").startswith("LATIN "):
                raise ValueError(f"HAND: U+{point:04X} is not a Latin letter")
            if unicodedata.normalize("NFD", char) != char:
                raise ValueError(f"HAND: U+{point:04X} has a canonical decomposition,"
                                 " which spells it without help")
            if point in spellings:
                raise ValueError(f"HAND: U+{point:04X} is given twice")
            spellings[point] = fold
    return spellings


def spellings():
    """Every character beyond ASCII that a word may hold, as a sorted list of
    (code point, spelling, German spelling)."""
    hand = hand_spellings()
    folds = dict(hand)
    for point in MARKS:
        if is_mark(chr(point)):
            folds[point] = ""
    for point in range(0x80, sys.maxunicode + 1):
        char = chr(point)
        if point in folds or not is_letter(char):
            continue
        parts = unicodedata.normalize("NFD", char)
        base, marks = parts[0], parts[1:]
        if base == char or not all(is_mark(mark) for mark in marks):
            continue
        if base.isascii() and base.isalpha():
            fold = base.upper()
        elif ord(base) in hand:
            fold = hand[ord(base)]
        else:
            continue
        unread = [mark for mark in marks if folds.get(ord(mark)) != ""]
        if unread:
            raise ValueError(f"U+{point:04X} holds U+{ord(unread[0]):04X}, a mark outside the table")
        folds[point] = fold
    for point in GERMAN:
        if point not in folds:
            raise ValueError(f"GERMAN: U+{point:04X} has no spelling")
    return [(point, folds[point], GERMAN.get(point, folds[point])) for point in sorted(folds)]


def code_page(codec):
    """The code points of bytes 0x80 to 0xFF, 0 for each the codec leaves undefined."""
    points = []
    for byte in range(0x80, 0x100):
        try:
            text = codecs.decode(bytes([byte]), codec)
        except UnicodeDecodeError:
            points.append(0)
            continue
        if len(text) != 1:
            raise ValueError(f"{codec}: byte 0x{byte:02X} decodes to {len(text)} characters")
        points.append(ord(text))
    return points


def generate(table, pages):
    """The C++ text of the tables: table as spellings() gives it, pages as
    {array name: code_page()}."""
    rows = [f'    {{0x{point:04X}, "{fold}", "{german}"}},  // {unicodedata.name(chr(point))}'
            for point, fold, german in table]
    lines = [
        "// The characters beyond ASCII that a word may hold and how each is written",
        "// in A to Z, and the code points of the single-byte encodings Wordkiln reads.",
        f"// Generated from the Unicode Character Database {unicodedata.unidata_version} (see NOTICE)",
        "// and Python's codecs by tools/make-letter-data.py: do not edit.",
        '#include "letters_data.h"',
        "",
        "namespace wordkiln::letters_data {",
        "",
        f"extern const int SPELLING_COUNT = {len(table)};",
        "",
        "extern const Spelling SPELLINGS[] = {",
        *rows,
        "};",
    ]
    for name, _, title in CODE_PAGES:
        points = pages[name]
        lines += ["", f"// {title}.", f"extern const char32_t {name}[128] = {{"]
        for row in range(0, 128, 8):
            cells = " ".join(f"0x{point:04X}," if point else "0," for point in points[row:row + 8])
            lines.append(f"    {cells}  // 0x{0x80 + row:02X}")
        lines.append("};")
    lines += ["", "}  // namespace wordkiln::letters_data", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT,
                        help="the file to write (default: builder/generated/letters_data.cpp)")
    args = parser.parse_args()
    text = generate(spellings(), {name: code_page(codec) for name, codec, _ in CODE_PAGES})
    # Encoded first, so that a failure leaves no file begun.
    data = text.encode("ascii")
    with open(args.output, "wb") as output:
        output.write(data)


if __name__ == "__main__":
    main()
