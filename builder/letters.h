// Letters beyond A to Z, written in A to Z as the players of each language write them.
#pragma once

#include <string>
#include <string_view>

namespace wordkiln {

enum class LetterRule {
  fold,  // marks dropped (É as E), ligatures and ß written out (Œ as OE, ß as SS), strokes as their base (Ø
         // as O)
  german,  // the same, and Ä, Ö, Ü as AE, OE, UE
  a_z,     // a letter beyond A to Z leaves the word out
};

// The word (UTF-8) in upper-case A to Z by the rule, into spelled; false
// when it holds anything but letters (an apostrophe, a digit, a letter the
// rule does not write), or bytes that are no UTF-8.
// umlauts, when given, counts the letters German spells otherwise (Ä, Ö, Ü).
bool spell_in_a_to_z(std::string_view word, LetterRule rule, std::string& spelled, int* umlauts = nullptr);

// Whether the word holds a letter beyond A to Z that the table knows.
bool holds_letter(std::string_view word);

}  // namespace wordkiln
