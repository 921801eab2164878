// UTF-8 and UTF-16, for Windows names: every name Windows allows goes both ways unchanged.
#include "cli/utf8.h"
#include "host.h"

namespace cli {

// On false, units keeps whatever was decoded before the bad byte.
bool utf16_from_utf8(const char* text, std::u16string& units) {
  units.clear();
  const auto* byte = reinterpret_cast<const unsigned char*>(text);
  while (*byte != 0) {
    const unsigned lead = *byte++;
    unsigned trailing = 0;
    char32_t point = 0;
    char32_t least = 0;  // the shortest form only: no second spelling of a name
    if (lead < 0x80) {
      point = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      // Leads 0xC0 and 0xC1 are refused because they could only begin a longer spelling of an
      // ASCII character.
      trailing = 1, point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      trailing = 2, point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      trailing = 3, point = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    for (; trailing > 0; --trailing) {
      if ((*byte & 0xC0) != 0x80) return false;  // the zero byte at the end too
      point = (point << 6) | (*byte++ & 0x3F);
    }
    // Surrogates pass this test: ED A0 80 becomes the lone unit 0xD800, which a Windows name may
    // hold.
    if (point < least || point > 0x10FFFF) return false;
    if (point >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
      // 0x200, give 0xDE00.
      units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(point);
    }
  }
  return true;
}

std::string utf8_from_utf16(const char16_t* units, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t point = units[i];
    // Only a high unit followed by a low one is joined; an unpaired surrogate goes on as a point
    // of its own. The count is tested before units[i + 1] is read.
    if (point >= 0xD800 && point < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
    unsigned char bytes[4];
    text.append(reinterpret_cast<const char*>(bytes),
                static_cast<std::size_t>(put_utf8(point, bytes) - bytes));
  }
  return text;
}

}  // namespace cli
