// What the first bytes of Wordsift's input say it is: a dictionary has zero
// bytes before its word region, a text file has none, a DOS program starts
// with MZ.
#pragma once

#include <string>
#include <string_view>

#include "dictformat/dictformat.h"

namespace wordsift {

// The bytes looked at: a dictionary's counts and reserved block lie in them.
constexpr std::size_t KIND_BYTES = static_cast<std::size_t>(dictformat::WORDS_OFFSET);

enum class InputKind {
  dictionary,  // may be one: listed (an empty or short file fails as it always has)
  text,        // no zero byte in its first KIND_BYTES: a word list or a listing
  program,     // starts with MZ, as SCRABBLE.EXE does
};

// From the file's first bytes, at most KIND_BYTES of them (all it has when shorter).
InputKind input_kind(std::string_view head);

// The refusal of an input that is no dictionary, or nothing for one that may be.
std::string refusal(InputKind kind, std::string_view path);

}  // namespace wordsift
