// GNU-style long options among a program's paths: --name VALUE, --name=VALUE, and -- to end them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace cli {

// An option a program knows: its name without the dashes, and whether it takes a value.
struct KnownOption {
  std::string_view name;
  bool takes_value;
};

// One option as given: which of the known ones, and its value if it takes one.
struct GivenOption {
  int known;
  std::string_view value;
};

enum class OptionsResult {
  ok,              // options and operands as below
  unknown_option,  // problem names an argument that starts with -- and is no option
  missing_value,   // problem names an option that needs a value and was given none
  needless_value,  // problem names an option that takes no value and was given one
};

struct ParsedArguments {
  OptionsResult result = OptionsResult::ok;
  std::string_view problem;           // the argument at fault, for the results other than ok
  std::vector<GivenOption> options;   // in the order given
  std::vector<const char*> operands;  // every other argument, in the order given
};

// Reads the options among args (the arguments after the program's name):
// each argument that starts with -- is one, wherever it stands, up to a -- of
// its own, which is dropped; everything after that is an operand, whatever
// it starts with. A lone - and arguments with one dash are operands. An
// option's value is the argument after it, whatever it starts with. Stops at
// the first problem.
ParsedArguments parse_options(std::span<char* const> args, std::span<const KnownOption> known);

// The same for a whole command line as main gets it, the program's name first.
ParsedArguments parse_command_line(int argc, char** argv, std::span<const KnownOption> known);

// When the options are at fault, says how on standard error, naming the
// program ("NAME: unknown option --x"), and gives true; the caller then
// shows its usage.
bool report_option_problem(const ParsedArguments& parsed, const char* program);

}  // namespace cli
