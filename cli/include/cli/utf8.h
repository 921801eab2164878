// UTF-8 encoding, the one the programs use for names and for lists read as UTF-16.
#pragma once

namespace cli {

// Writes the UTF-8 bytes of a code point (at most U+10FFFF; a surrogate in
// its three-byte form) at out, and gives the byte after them: 1 to 4 bytes.
inline unsigned char* put_utf8(char32_t point, unsigned char* out) {
  if (point < 0x80) {
    *out++ = static_cast<unsigned char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | (point >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = static_cast<unsigned char>(0xE0 | (point >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xF0 | (point >> 18));
    *out++ = static_cast<unsigned char>(0x80 | ((point >> 12) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (point & 0x3F));
  }
  return out;
}

}  // namespace cli
