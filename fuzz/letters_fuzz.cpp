// Spelling arbitrary bytes in A to Z: never a byte out of place, and the
// same word for either rule but where German writes umlauts its own way.
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz.h"
#include "letters.h"

using namespace wordkiln;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view word(reinterpret_cast<const char*>(data), size);
  std::string folded, german, plain;
  const bool fold_ok = spell_in_a_to_z(word, LetterRule::fold, folded);
  const bool german_ok = spell_in_a_to_z(word, LetterRule::german, german);
  const bool plain_ok = spell_in_a_to_z(word, LetterRule::a_z, plain);
  // One rule spells a word exactly when the other does: they differ only in how.
  FUZZ_CHECK(fold_ok == german_ok);
  for (const std::string* spelled : {&folded, &german, &plain})
    FUZZ_CHECK(std::all_of(spelled->begin(), spelled->end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
  if (fold_ok) FUZZ_CHECK(german.size() >= folded.size());
  // A word of ASCII letters alone is the same word in capitals under every rule.
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  FUZZ_CHECK(plain_ok == ascii);
  if (ascii) FUZZ_CHECK(folded == plain && german == plain && plain.size() == size);
  if (plain_ok) FUZZ_CHECK(fold_ok);
  return 0;
}
