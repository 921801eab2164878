// The tables of the characters beyond ASCII that a word list may hold, which
// tools/make-letter-data.py generates into letters_data.cpp from Unicode's data
// and Python's codecs. Generated code lives in this folder alone: do not edit
// letters_data.cpp by hand.
#pragma once

namespace wordkiln::letters_data {

// A character beyond ASCII that a word may hold, and how it is written in A to Z.
struct Spelling {
  char32_t point;  // the code point
  // The letters A to Z it is written as ("E", "SS", "AE", "TH"); "" for a
  // mark that is dropped (a combining accent).
  const char* fold;
  // The same, as German writes it: "AE" for Ä/ä, "OE" for Ö/ö, "UE" for Ü/ü;
  // else equal to fold.
  const char* german;
};

// Every such character, in increasing order of point (for a binary search).
extern const Spelling SPELLINGS[];
extern const int SPELLING_COUNT;

// The code points of bytes 0x80 to 0xFF in the single-byte encodings Wordkiln
// reads; 0 for a byte the encoding leaves undefined.
extern const char32_t WINDOWS_1252[128];
extern const char32_t ISO_8859_1[128];
extern const char32_t ISO_8859_15[128];
extern const char32_t CP437[128];
extern const char32_t CP850[128];

}  // namespace wordkiln::letters_data
