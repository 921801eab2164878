// The UTF-8 text that a word list in UTF-16 stands for, as the fuzzers' models read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline void put_utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A list with a UTF-16 byte-order mark, as the UTF-8 text it stands for:
// a code unit that is no character, or half of one at the end, is U+FFFD.
inline std::string utf8_of_utf16(const std::uint8_t* data, std::size_t size) {
  const bool big = data[0] == 0xFE;
  std::vector<unsigned> units;
  for (std::size_t at = 2; at + 1 < size; at += 2)
    units.push_back(big ? (data[at] << 8) | data[at + 1] : (data[at + 1] << 8) | data[at]);
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const unsigned u = units[i];
    const bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      put_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else {
      put_utf8(out, high || low ? 0xFFFD : u);
    }
  }
  if (size % 2 != 0) put_utf8(out, 0xFFFD);
  return out;
}
