// The generated tables of letters beyond A to Z: known spellings found by the
// binary search their order promises, and known bytes of the code pages, so
// that a table out of order or a letter lost fails here as well as in the
// script's own test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "generated/letters_data.h"

namespace {

using namespace wordkiln::letters_data;

const Spelling* find(char32_t point) {
  const Spelling* end = SPELLINGS + SPELLING_COUNT;
  const Spelling* at = std::lower_bound(
      SPELLINGS, end, point, [](const Spelling& spelling, char32_t p) { return spelling.point < p; });
  return at != end && at->point == point ? at : nullptr;
}

TEST(LetterSpellings, KnownLettersFoundByBinarySearch) {
  const struct {
    char32_t point;
    const char* fold;
    const char* german;
  } known[] = {
      {U'\u00C0', "A", "A"},    // À, the first
      {U'\u00C9', "E", "E"},    // É
      {U'\u00E7', "C", "C"},    // ç
      {U'\u00C4', "A", "AE"},   // Ä
      {U'\u00F6', "O", "OE"},   // ö
      {U'\u00FC', "U", "UE"},   // ü
      {U'\u00DF', "SS", "SS"},  // ß
      {U'\u1E9E', "SS", "SS"},  // ẞ
      {U'\u0153', "OE", "OE"},  // œ
      {U'\u00DE', "TH", "TH"},  // Þ
      {U'\u0142', "L", "L"},    // ł
      {U'\u0131', "I", "I"},    // ı
      {U'\u0133', "IJ", "IJ"},  // ĳ
      {U'\u0301', "", ""},      // combining acute accent
      {U'\u1EF9', "Y", "Y"},    // ỹ
  };
  for (const auto& k : known) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(k.point));
    SCOPED_TRACE(name);
    const Spelling* spelling = find(k.point);
    ASSERT_NE(spelling, nullptr);
    EXPECT_STREQ(spelling->fold, k.fold);
    EXPECT_STREQ(spelling->german, k.german);
  }
  // ASCII, Greek, Cyrillic and the euro sign are not in the table.
  for (char32_t point : {U'a', U'Z', U'\u03B1', U'\u044F', U'\u20AC'}) EXPECT_EQ(find(point), nullptr);
}

TEST(LetterSpellings, InIncreasingOrder) {
  ASSERT_GT(SPELLING_COUNT, 0);
  for (int i = 1; i < SPELLING_COUNT; ++i) EXPECT_LT(SPELLINGS[i - 1].point, SPELLINGS[i].point) << i;
}

TEST(LetterSpellings, CodePagesKnownBytes) {
  EXPECT_EQ(WINDOWS_1252[0x80 - 0x80], U'\u20AC');
  EXPECT_EQ(WINDOWS_1252[0x81 - 0x80], U'\0');
  EXPECT_EQ(ISO_8859_1[0xA4 - 0x80], U'\u00A4');
  EXPECT_EQ(ISO_8859_15[0xA4 - 0x80], U'\u20AC');
  EXPECT_EQ(CP437[0x81 - 0x80], U'\u00FC');
  EXPECT_EQ(CP850[0x99 - 0x80], U'\u00D6');
}

}  // namespace
