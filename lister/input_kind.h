// What the first bytes of Wordsift's input say it is: a dictionary has zero
// bytes before its word region, a text file has none, a DOS program starts
// with MZ. The test is dctcli's, which wordhook makes of the file beside the
// game too.
#pragma once

#include <string>
#include <string_view>

#include "cli/cli.h"
#include "dictformat/dictformat.h"

namespace wordsift {

// The bytes looked at: a dictionary's counts and reserved block lie in them.
constexpr std::size_t KIND_BYTES = cli::DICTIONARY_LOOK;
static_assert(KIND_BYTES == static_cast<std::size_t>(dictformat::WORDS_OFFSET),
              "the bytes looked at end where the word region starts");

// dictionary: may be one, and is listed (an empty or short file fails as it
// always has); text: a word list or a listing; program: as SCRABBLE.EXE is.
using InputKind = cli::FileKind;

// From the file's first bytes, at most KIND_BYTES of them (all it has when shorter).
inline InputKind input_kind(std::string_view head) { return cli::file_kind(head); }

// The refusal of an input that is no dictionary, or nothing for one that may be.
std::string refusal(InputKind kind, std::string_view path);

}  // namespace wordsift
