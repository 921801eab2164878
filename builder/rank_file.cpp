// Reading a rank file: one plain loop over its lines.
#include "rank_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chunk_scan.h"
#include "intake.h"

namespace wordkiln {

using namespace dictformat;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_field_separator(char c) { return c == ';' || c == ',' || is_blank(c); }

bool letters_only(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return LETTER_CODES.code[static_cast<unsigned char>(c)] >= 0; });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Digits from at on; gives how many.
std::size_t digits(std::string_view text, std::size_t at) {
  std::size_t from = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at - from;
}

enum class Number { ok, none, out_of_range };

// A decimal number with an optional sign, fraction and exponent, and
// nothing else: no hexadecimal, no infinity, no digit groups.
Number read_number(std::string_view text, double& value) {
  std::size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  const std::size_t whole = digits(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = digits(text, at + 1);
    at += 1 + fraction;
  }
  if (whole + fraction == 0) return Number::none;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    const std::size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
    const std::size_t exponent = digits(text, at + 1 + sign);
    if (exponent == 0) return Number::none;
    at += 1 + sign + exponent;
  }
  if (at != text.size()) return Number::none;
  const std::string copy(text);
  value = std::strtod(copy.c_str(), nullptr);
  // A number too small to tell from zero is zero; one too large is none.
  return std::isinf(value) ? Number::out_of_range : Number::ok;
}

enum class Form { unknown, plain, scored };

}  // namespace

RankResult read_rank_file(std::FILE* input, long& line, const RankWord& word) {
  Form form = Form::unknown;
  long number = 0;
  RankResult fault = RankResult::ok;
  // The text of a line may be read on for WIDE_READ bytes past its end.
  const auto take_word = [&](std::string_view text, double merit) {
    if (text.size() - MIN_WORD_LENGTH <= MAX_WORD_LENGTH - MIN_WORD_LENGTH) word(text.data(), text.size(), merit);
  };
  const auto take_line = [&](const char* text, std::size_t length, bool letters, bool) {
    ++number;
    if (fault != RankResult::ok) return;
    const std::string_view whole(text, length);
    if (letters && length != 0 && form != Form::scored) {
      form = Form::plain;
      return take_word(whole, static_cast<double>(number));
    }
    const std::string_view line_text = trimmed(whole);
    if (line_text.empty() || line_text[0] == '#') return;
    std::size_t split = 0;
    while (split < line_text.size() && !is_field_separator(line_text[split])) ++split;
    if (form == Form::unknown) form = split == line_text.size() ? Form::plain : Form::scored;
    double value = 0;
    Number read = Number::none;
    if (form == Form::plain && split == line_text.size()) {
      read = Number::ok;
      value = -static_cast<double>(number);
    } else if (form == Form::scored && split < line_text.size()) {
      // The number runs to the next separator of the kind that follows the
      // word, or to the end; what comes after that is not read.
      const char separator = line_text[split];
      std::string_view rest = trimmed(line_text.substr(split + 1));
      read = read_number(trimmed(rest.substr(0, rest.find(separator))), value);
    }
    if (read != Number::ok) {
      fault = read == Number::none ? RankResult::bad_line : RankResult::out_of_range;
      line = number;
      return;
    }
    if (letters_only(line_text.substr(0, split))) take_word(line_text.substr(0, split), -value);  // higher is better
  };
  static ScanMasks masks;
  Carry carry;
  carry.whole = true;
  const IntakeResult result = read_list(
      input, [&](std::span<const unsigned char> bytes) { scan_chunk<Between::lines>(bytes, carry, masks, take_line); });
  if (result == IntakeResult::read_error) return RankResult::read_error;
  if (result == IntakeResult::out_of_memory) return RankResult::out_of_memory;
  end_scan(carry, take_line);
  return fault;
}

}  // namespace wordkiln
