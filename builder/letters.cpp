// Spelling a word in A to Z from the generated table of letters beyond it.
#include "letters.h"

#include <algorithm>
#include <cstring>

#include "dictformat/dictformat.h"
#include "generated/letters_data.h"

namespace wordkiln {

namespace {

// The code point of the UTF-8 sequence at word[at], moving at past it; -1
// for bytes that are no UTF-8 sequence (an overlong form, a surrogate).
long next_point(std::string_view word, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(word[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return static_cast<long>(word[at++]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > word.size()) return -1;
  long point = static_cast<long>(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return -1;
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr long LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < LEAST[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return -1;
  at += length;
  return point;
}

const letters_data::Spelling* spelling_of(long point) {
  const letters_data::Spelling* const end = letters_data::SPELLINGS + letters_data::SPELLING_COUNT;
  const letters_data::Spelling* found = std::lower_bound(
      letters_data::SPELLINGS, end, point,
      [](const letters_data::Spelling& s, long p) { return s.point < static_cast<char32_t>(p); });
  return found != end && found->point == static_cast<char32_t>(point) ? found : nullptr;
}

}  // namespace

bool spell_in_a_to_z(std::string_view word, LetterRule rule, std::string& spelled, int* umlauts) {
  spelled.clear();
  for (std::size_t at = 0; at < word.size();) {
    const long point = next_point(word, at);
    if (point < 0) return false;
    if (point < 0x80) {
      const int code = dictformat::letter_code(static_cast<char>(point));
      if (code < 0) return false;
      spelled += static_cast<char>('A' + code);
      continue;
    }
    if (rule == LetterRule::a_z) return false;
    const char last = spelled.empty() ? '\0' : spelled.back();
    // A list saved decomposed writes the umlaut as its own mark after the letter.
    if (point == 0x308 && rule == LetterRule::german && (last == 'A' || last == 'O' || last == 'U')) {
      spelled += 'E';
      continue;
    }
    // Catalan's l·l: the middle dot between two l's is no letter of its own.
    if (point == 0xB7 && last == 'L' && at < word.size() && (word[at] == 'l' || word[at] == 'L')) continue;
    const letters_data::Spelling* spelling = spelling_of(point);
    if (!spelling) return false;
    spelled += rule == LetterRule::german ? spelling->german : spelling->fold;
    if (umlauts && std::strcmp(spelling->german, spelling->fold) != 0) ++*umlauts;
  }
  return true;
}

bool holds_letter(std::string_view word) {
  for (std::size_t at = 0; at < word.size();) {
    const long point = next_point(word, at);
    if (point < 0) {
      ++at;
      continue;
    }
    const letters_data::Spelling* spelling = point >= 0x80 ? spelling_of(point) : nullptr;
    if (spelling && spelling->fold[0] != '\0') return true;
  }
  return false;
}

}  // namespace wordkiln
