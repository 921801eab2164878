// Reading a rank file: a loop over its lines of its own.
#include "rank_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "intake.h"

namespace wordkiln {

using namespace dictformat;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_field_separator(char c) { return c == ';' || c == ',' || is_blank(c); }
bool is_line_end(unsigned char c) { return c == '\r' || c == '\n'; }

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
  const std::size_t from = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at - from;
}

enum class Number { ok, none, out_of_range };

// A decimal number with an optional sign, fraction and exponent, and
// nothing else: no hexadecimal, no infinity, no digit groups. The byte
// after the text is a blank, a separator or a line end, where strtod stops:
// so it reads the number where it lies.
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
  value = std::strtod(text.data(), nullptr);
  // A number too small to tell from zero is zero; one too large is none.
  return std::isinf(value) ? Number::out_of_range : Number::ok;
}

enum class Form { unknown, plain, scored };

// The lines of one file, in order, and the words they give.
struct Lines {
  const RankWord& word;
  Form form = Form::unknown;
  long number = 0;
  long& fault_line;
  RankResult fault = RankResult::ok;

  void take_word(std::string_view text, double merit) const {
    if (text.size() >= MIN_WORD_LENGTH && text.size() <= MAX_WORD_LENGTH)
      word(text.data(), text.size(), merit);
  }

  // A line's text, which a line end, a blank or a zero byte follows.
  void line(std::string_view whole) {
    ++number;
    if (fault != RankResult::ok) return;
    if (!whole.empty() && form != Form::scored && letters_only(whole)) {
      form = Form::plain;
      return take_word(whole, static_cast<double>(number));
    }
    const std::string_view text = trimmed(whole);
    if (text.empty() || text[0] == '#') return;
    std::size_t split = 0;
    while (split < text.size() && !is_field_separator(text[split])) ++split;
    if (form == Form::unknown) form = split == text.size() ? Form::plain : Form::scored;
    double value = 0;
    Number read = Number::none;
    if (form == Form::plain && split == text.size()) {
      read = Number::ok;
      value = -static_cast<double>(number);
    } else if (form == Form::scored && split < text.size()) {
      // The number runs to the next separator of the kind that follows the
      // word, or to the end; what comes after that is not read.
      const char separator = text[split];
      const std::string_view rest = trimmed(text.substr(split + 1));
      read = read_number(trimmed(rest.substr(0, rest.find(separator))), value);
    }
    if (read != Number::ok) {
      fault = read == Number::none ? RankResult::bad_line : RankResult::out_of_range;
      fault_line = number;
      return;
    }
    if (letters_only(text.substr(0, split))) take_word(text.substr(0, split), -value);  // higher is better
  }
};

}  // namespace

RankResult read_rank_file(std::FILE* input, long& line, const RankWord& word) {
  ListReader reader(input);
  Lines lines{word, Form::unknown, 0, line};
  std::string carry;  // the line that the last read cut
  bool open = false, after_cr = false;
  for (std::span<unsigned char> chunk = reader.next(); !chunk.empty(); chunk = reader.next()) {
    unsigned char* at = chunk.data();
    unsigned char* const end = at + chunk.size();
    *end = '\n';  // every line ends, at the latest here
    // The LF of a CR LF that two reads cut apart ends no line of its own.
    if (!open && after_cr && *at == '\n') ++at;
    while (at != end) {
      unsigned char* stop = at;
      while (!is_line_end(*stop)) ++stop;
      const std::string_view text(reinterpret_cast<const char*>(at), static_cast<std::size_t>(stop - at));
      if (stop == end) {
        if (!open) carry.clear();
        carry.append(text);
        open = true;
        break;
      }
      if (open) {
        carry.append(text);
        lines.line(carry);
        open = false;
      } else {
        lines.line(text);
      }
      at = stop + 1;
      if (*stop == '\r' && at != end && *at == '\n') ++at;
    }
    after_cr = end[-1] == '\r';
  }
  if (reader.result() == IntakeResult::read_error) return RankResult::read_error;
  if (open) lines.line(carry);
  return lines.fault;
}

}  // namespace wordkiln
