#!/usr/bin/python3
"""Writes builder/generated/english_data.cpp, Wordkiln's built-in ranking of common
English words, from the word lists of Debian's scowl package.

It reads the lists of words of the English, American, British and Canadian
spellings (english-words.10 and so on; not the names, capitalised words,
abbreviations or contractions, which a word game does not take). Each size
level (10 the most common, then 20, 35, 40, 50, 55, 60) is one tier (1 to 7);
a word in several levels or spellings takes its best.
Words of 2 to 15 letters A to Z are kept, case folded; a word with any other
byte (an apostrophe, an accent in the lists' own encoding) is left out. Each
bucket's words are stored tier by tier, in alphabetical order within a tier,
front-coded in letter codes of 5 bits (see front_code). The same lists give
the same bytes on every run.

usage: tools/make-english-data.py [--scowl DIR] [--output FILE]
"""

import argparse
import os
import sys

LEVELS = (10, 20, 35, 40, 50, 55, 60)
SPELLINGS = ("english", "american", "british", "canadian")
MIN_LENGTH, MAX_LENGTH, LETTERS = 2, 15, 26
LINE_WIDTH = 100
# The most bytes of one string literal: portable C++ promises 65,536 with its
# zero byte.
PART_SIZE = 65535


class Bits:
    """A stream of bits, the first in the top bit of the first byte."""

    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, value, width):
        self.value = (self.value << width) | value
        self.count += width

    def bytes(self):
        size = (self.count + 7) // 8
        return (self.value << (8 * size - self.count)).to_bytes(size, "big")


def front_code(words):
    """A bucket's words, each as the number of letters after the first that
    it shares with the word before it (4 bits) and the codes of the rest (5
    bits each), the first letter being the bucket's."""
    bits, previous = Bits(), b""
    for word in words:
        rest = word[1:]
        shared = 0
        while shared < len(rest) and shared < len(previous) and rest[shared] == previous[shared]:
            shared += 1
        bits.put(shared, 4)
        for letter in rest[shared:]:
            bits.put(letter - ord("A"), 5)
        previous = rest
    return bits.bytes()


def read_tiers(scowl):
    best = {}
    for tier, level in enumerate(LEVELS, start=1):
        for spelling in SPELLINGS:
            path = os.path.join(scowl, f"{spelling}-words.{level}")
            with open(path, "rb") as lines:
                for line in lines:
                    word = line.strip().upper()
                    if not MIN_LENGTH <= len(word) <= MAX_LENGTH:
                        continue
                    if not all(ord("A") <= byte <= ord("Z") for byte in word):
                        continue
                    if best.get(word, tier) >= tier:
                        best[word] = tier
    return best


def literal_lines(data):
    """The bytes as C++ string-literal lines; an escape is always three octal
    digits, so that no digit after it can extend it."""
    lines, piece = [], ""
    for byte in data:
        if 0x20 <= byte < 0x7F and chr(byte) not in '"\\?':
            text = chr(byte)
        else:
            text = f"\\{byte:03o}"
        if len(piece) + len(text) > LINE_WIDTH - 6:
            lines.append(f'    "{piece}"')
            piece = ""
        piece += text
    if piece:
        lines.append(f'    "{piece}"')
    return lines


def generate(best):
    buckets = [[[] for _ in LEVELS] for _ in range((MAX_LENGTH - MIN_LENGTH + 1) * LETTERS)]
    for word, tier in best.items():
        buckets[(len(word) - MIN_LENGTH) * LETTERS + (word[0] - ord("A"))][tier - 1].append(word)
    table, parts = [], [[]]
    offset = 0
    for index, tiers in enumerate(buckets):
        data = front_code([word for tier_words in tiers for word in sorted(tier_words)])
        if len(data) > PART_SIZE:
            raise ValueError(f"bucket {bucket_name(index)} codes to {len(data)} bytes, more than {PART_SIZE}")
        if offset + len(data) > PART_SIZE:
            parts.append([])
            offset = 0
        counts = ", ".join(str(len(tier_words)) for tier_words in tiers)
        table.append(f"    {{{{{counts}}}, {len(data)}, {len(parts) - 1}, {offset}}},  // {bucket_name(index)}")
        parts[-1].append(f"    // {bucket_name(index)}")
        parts[-1] += literal_lines(data)
        offset += len(data)
    return "\n".join([
        "// Common English words by bucket and tier, for Wordkiln's built-in ranking.",
        "// Generated from the scowl word lists (see NOTICE) by",
        "// tools/make-english-data.py: do not edit.",
        '#include "english_data.h"',
        "",
        "namespace wordkiln::english_data {",
        "",
        f"extern const int WORD_COUNT = {len(best)};",
        "",
        "extern const Bucket BUCKETS[dictformat::BUCKET_COUNT] = {",
        *table,
        "};",
        "",
        *[line for number, part in enumerate(parts)
          for line in [f"static const char PART_{number}[] =", *part, "    ;", ""]],
        f"extern const int PART_COUNT = {len(parts)};",
        "extern const char* const PARTS[] = {"
        + ", ".join(f"PART_{number}" for number in range(len(parts))) + "};",
        "",
        "}  // namespace wordkiln::english_data",
        "",
    ])


def bucket_name(index):
    return f"{MIN_LENGTH + index // LETTERS} {chr(ord('A') + index % LETTERS)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scowl", default="/usr/share/dict/scowl",
                        help="the folder of the scowl word lists (default: %(default)s)")
    parser.add_argument("--output", help="the file to write (default: standard output)")
    args = parser.parse_args()
    try:
        text = generate(read_tiers(args.scowl))
    except OSError as error:
        sys.exit(f"make-english-data: {error.filename}: {error.strerror}"
                 " (the word lists come with Debian's scowl package: apt-get install scowl)")
    if args.output:
        with open(args.output, "w", encoding="ascii", newline="\n") as output:
            output.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
