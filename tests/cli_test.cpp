// Windows names between UTF-16 and the programs' UTF-8: every name goes both ways unchanged.
#include <gtest/gtest.h>

#include <string>

#include "host.h"

namespace {

using namespace std::string_literals;

struct Name {
  std::u16string units;
  std::string bytes;
};

TEST(Names, EveryWindowsNameGoesBothWaysUnchanged) {
  const Name names[] = {
      {u"words.dct", "words.dct"},
      {u"\xFF57ords.dct", "\xEF\xBD\x97ords.dct"},  // fullwidth w
      {u"\x0441\x043B\x043E\x0432\x0430", "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0"},
      {u"\x5358\x8A9E", "\xE5\x8D\x98\xE8\xAA\x9E"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a pair: one code point
      {u"a\xD800"
       "b",
       "a\xED\xA0\x80"
       "b"},                                          // lone high surrogate
      {u"\xDC00", "\xED\xB0\x80"},                    // lone low surrogate
      {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},  // the wrong order: two lone ones
      {u"x\xD83D", "x\xED\xA0\xBD"},                  // high at the end
      {u"\x7F\x80\x7FF\x800\xFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
  };
  for (const Name& name : names) {
    const std::string bytes = cli::utf8_from_utf16(name.units.data(), name.units.size());
    EXPECT_EQ(bytes, name.bytes);
    std::u16string back;
    ASSERT_TRUE(cli::utf16_from_utf8(bytes.c_str(), back)) << name.bytes;
    EXPECT_EQ(back, name.units) << name.bytes;
  }
}

// No second spelling of a name, and nothing cut off.
TEST(Names, BytesThatAreNoNameAreRefused) {
  for (const std::string& bytes :
       {"\xC0\x80"s, "\xC1\xBF"s, "\xE0\x80\x80"s, "\xE0\x9F\xBF"s, "\xF0\x80\x80\x80"s, "\xF0\x8F\xBF\xBF"s,
        "\xF4\x90\x80\x80"s, "\xF5\x80\x80\x80"s, "\xFF"s, "\x80"s, "a\xE5\x8D"s,
        "\xE5\x8D"
        "a"s,
        "\xD1"s}) {
    std::u16string units;
    EXPECT_FALSE(cli::utf16_from_utf8(bytes.c_str(), units)) << testing::PrintToString(bytes);
  }
  std::u16string units;
  EXPECT_TRUE(cli::utf16_from_utf8("\xF4\x8F\xBF\xBF", units));  // U+10FFFF, the last
  EXPECT_EQ(units, u"\xDBFF\xDFFF");
}

}  // namespace
