// Windows names between UTF-16 and the programs' UTF-8, the long options read from a command line, and
// the JSON of a run's summary.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/summary.h"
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

// Options wherever they stand, until a -- of their own; a value is the next
// argument whatever it starts with.
TEST(Options, AnywhereUntilDoubleDash) {
  const cli::KnownOption known[] = {{"fit", false}, {"rank", true}};
  struct Case {
    std::vector<std::string> args;
    cli::OptionsResult result;
    std::vector<std::string> options;  // name=value of each, in order
    std::vector<std::string> operands;
  };
  const Case cases[] = {
      {{"a", "--fit", "b"}, cli::OptionsResult::ok, {"fit="}, {"a", "b"}},
      {{"a", "b", "--rank", "--fit"}, cli::OptionsResult::ok, {"rank=--fit"}, {"a", "b"}},
      {{"--rank=r", "a", "--", "--fit", "b"}, cli::OptionsResult::ok, {"rank=r"}, {"a", "--fit", "b"}},
      {{"-", "-x", "--"}, cli::OptionsResult::ok, {}, {"-", "-x"}},
      {{"a", "--fit=1"}, cli::OptionsResult::needless_value, {}, {"a"}},
      {{"a", "b", "--rank"}, cli::OptionsResult::missing_value, {}, {"a", "b"}},
      {{"a", "--bogus", "b"}, cli::OptionsResult::unknown_option, {}, {"a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage = c.args;
    std::vector<char*> args;
    for (std::string& arg : storage) args.push_back(arg.data());
    const cli::ParsedArguments parsed = cli::parse_options(args, known);
    const std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(parsed.result, c.result) << label;
    std::vector<std::string> options;
    for (const cli::GivenOption& option : parsed.options)
      options.push_back(std::string(known[option.known].name) + "=" + std::string(option.value));
    EXPECT_EQ(options, c.options) << label;
    EXPECT_EQ(std::vector<std::string>(parsed.operands.begin(), parsed.operands.end()), c.operands) << label;
  }
}

TEST(Names, DeviceNamesWhateverTheirCaseExtensionAndFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"NUL.DCT", "NUL"},
      {"nul", "NUL"},
      {"Con.txt", "CON"},
      {"aux.tar.gz", "AUX"},
      {"C:\\games\\PRN.DCT", "PRN"},
      {"dir/com1.dct", "COM1"},
      {"LPT9", "LPT9"},
      {"clock$.x", "CLOCK$"},
      {"NUL .DCT", "NUL"},
      {"NULL.DCT", nullptr},
      {"COM10.DCT", nullptr},
      {"COM0", nullptr},
      {"ANUL.DCT", nullptr},
      {"NUL/WORDS.DCT", nullptr},
      {"", nullptr},
      {"CONS.TXT", nullptr},
  };
  for (const auto& [name, device] : cases) {
    const char* found = cli::device_name(name);
    EXPECT_EQ(found ? std::string(found) : "", device ? std::string(device) : "") << name;
  }
}

// Every byte of a name gives valid JSON: control bytes and DEL escaped,
// quotes and backslashes too, each byte that starts no UTF-8 sequence of
// its own as U+FFFD, and every valid sequence as it is.
TEST(Summary, TextIsEscapedAndValidUtf8) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {"WORDS.DCT", "\"WORDS.DCT\""},
      {"", "\"\""},
      {"a\"b\\c/", "\"a\\\"b\\\\c/\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {"\0\x01\x1b\x1f\x7f "s, "\"\\u0000\\u0001\\u001b\\u001f\\u007f \""},
      {"\xC3\xA4\xE5\x8D\x98\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       "\"\xC3\xA4\xE5\x8D\x98\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
      {"\x80x", "\"\xEF\xBF\xBDx\""},                                // a lone continuation byte
      {"\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // an overlong NUL
      {"\xE0\x9F\xBF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // beyond U+10FFFF
      {"\xF5\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a\xE5\x8D", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut short at the end
      {"\xE5\x8D"
       "a",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD"
       "a\""},  // cut short before a letter
      {"\xC3\x1b", "\"\xEF\xBF\xBD\\u001b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::json_string(c.bytes), c.json) << testing::PrintToString(c.bytes);
}

TEST(Summary, LinesOfNamesAndValues) {
  cli::Summary summary;
  EXPECT_TRUE(summary.empty());
  EXPECT_EQ(summary.lines(), "");
  summary.line("run").text("program", "Wordsift");
  summary.line("error").text("error", "a\x01").count("size", 18446744073709551615ULL).number("offset", -1);
  summary.line("end").number("status", 0).flag("patched", true).flag("whole", false).null("loads");
  EXPECT_FALSE(summary.empty());
  EXPECT_EQ(summary.lines(),
            "{\"kind\":\"run\",\"program\":\"Wordsift\"}\n"
            "{\"kind\":\"error\",\"error\":\"a\\u0001\",\"size\":18446744073709551615,\"offset\":-1}\n"
            "{\"kind\":\"end\",\"status\":0,\"patched\":true,\"whole\":false,\"loads\":null}\n");
}

}  // namespace
