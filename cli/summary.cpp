// JSON lines of a run's summary.
#include "cli/summary.h"

namespace cli {

namespace {

// The length of the UTF-8 sequence at text[at], or 0 where none starts.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
  // Unsigned, since a plain char may be negative from 0x80 up and would fail the range tests.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range: no overlong form, no surrogate
  // 0xC0 and 0xC1 are left out: they could only spell ASCII in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would be U+07FF, which fits in two bytes.
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    // F4 90 80 80 would be U+110000, past the last code point.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text fails here, before its missing bytes are read.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string json_string(std::string_view value) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t at = 0; at < value.size();) {
    const unsigned char c = static_cast<unsigned char>(value[at]);
    const std::size_t length = utf8_sequence(value, at);
    if (length == 0) {
      // U+FFFD stands for one bad byte, and the scan resumes at the next: a lone E2 82 becomes two
      // of them. The result is thus valid UTF-8 for whatever bytes a path holds.
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    if (length > 1) {
      out.append(value.substr(at, length));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
    at += length;
  }
  return out += '"';
}

// The comma needs no test for a first field, because line() has already written "kind"; so line()
// must come before any field.
void Summary::name(std::string_view name) {
  text_ += ',';
  text_ += json_string(name);
  text_ += ':';
}

// Closes the object before it and leaves its own open for the fields that follow.
Summary& Summary::line(std::string_view kind) {
  if (!text_.empty()) text_ += "}\n";
  text_ += "{\"kind\":";
  text_ += json_string(kind);
  return *this;
}

Summary& Summary::count(std::string_view name, unsigned long long value) {
  this->name(name);
  text_ += std::to_string(value);
  return *this;
}

Summary& Summary::number(std::string_view name, long long value) {
  this->name(name);
  text_ += std::to_string(value);
  return *this;
}

Summary& Summary::flag(std::string_view name, bool value) {
  this->name(name);
  text_ += value ? "true" : "false";
  return *this;
}

Summary& Summary::text(std::string_view name, std::string_view value) {
  this->name(name);
  text_ += json_string(value);
  return *this;
}

Summary& Summary::null(std::string_view name) {
  this->name(name);
  text_ += "null";
  return *this;
}

// The last brace goes on a copy, so fields can still be added afterwards and the lines asked for
// again.
std::string Summary::lines() const { return text_.empty() ? text_ : text_ + "}\n"; }

}  // namespace cli
