// Reading long options from anywhere on a command line, as GNU programs do.
#include "cli/options.h"

#include "cli/cli.h"

namespace cli {

// One pass sorts arguments into options and operands; a second loop, sharing the index, takes what
// follows a lone --. The results point into args and the argument strings, so those strings must
// outlive them. A problem returns at once, with what was gathered before it still in parsed.
ParsedArguments parse_options(std::span<char* const> args, std::span<const KnownOption> known) {
  ParsedArguments parsed;
  std::size_t at = 0;
  for (; at < args.size(); ++at) {
    const std::string_view arg = args[at];
    if (arg == "--") {
      ++at;
      break;
    }
    if (arg.size() <= 2 || arg.substr(0, 2) != "--") {
      parsed.operands.push_back(args[at]);
      continue;
    }
    const std::string_view body = arg.substr(2);
    // Only the first equals sign splits: --a=b=c gives name a and value b=c. Without one, equals
    // is npos and the name is the whole body.
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    // The search runs to the end, so of two known entries with one name the later wins.
    int found = -1;
    for (std::size_t i = 0; i < known.size(); ++i)
      if (known[i].name == name) found = static_cast<int>(i);
    if (found < 0) {
      parsed.result = OptionsResult::unknown_option;
      parsed.problem = arg;
      return parsed;
    }
    GivenOption given{found, {}};
    if (!known[static_cast<std::size_t>(found)].takes_value) {
      if (equals != std::string_view::npos) {
        parsed.result = OptionsResult::needless_value;
        parsed.problem = arg;
        return parsed;
      }
    } else if (equals != std::string_view::npos) {
      // An empty value, as in --name=, counts as given.
      given.value = body.substr(equals + 1);
    } else if (at + 1 < args.size()) {
      // Moving the index keeps the loop from reading the value again, even when it is --.
      given.value = args[++at];
    } else {
      parsed.result = OptionsResult::missing_value;
      parsed.problem = arg;
      return parsed;
    }
    parsed.options.push_back(given);
  }
  for (; at < args.size(); ++at) parsed.operands.push_back(args[at]);
  return parsed;
}

ParsedArguments parse_command_line(int argc, char** argv, std::span<const KnownOption> known) {
  // With argc 0, argc - 1 would turn into a huge unsigned size.
  if (argc < 1) return parse_options({}, known);
  return parse_options({argv + 1, static_cast<std::size_t>(argc - 1)}, known);
}

bool report_option_problem(const ParsedArguments& parsed, const char* program) {
  // A view carries no promise of a zero byte at its end, so %.*s gets the length, as an int.
  const int size = static_cast<int>(parsed.problem.size());
  const char* at = parsed.problem.data();
  switch (parsed.result) {
    case OptionsResult::ok:
      return false;
    case OptionsResult::unknown_option:
      report("%s: unknown option %.*s\n", program, size, at);
      break;
    case OptionsResult::missing_value:
      report("%s: option %.*s needs a value\n", program, size, at);
      break;
    case OptionsResult::needless_value:
      report("%s: option %.*s takes no value\n", program, size, at);
      break;
  }
  return true;
}

}  // namespace cli
