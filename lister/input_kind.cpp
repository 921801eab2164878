// Telling a dictionary from the files most often given in its place.
#include "input_kind.h"

#include "cli/cli.h"

namespace wordsift {

InputKind input_kind(std::string_view head) {
  // Cuts a longer head, so a zero byte beyond KIND_BYTES has no say.
  head = head.substr(0, KIND_BYTES);
  // Tested before the zero bytes, so even a text that begins with MZ counts as a program.
  if (head.substr(0, 2) == "MZ") return InputKind::program;
  // An empty head has no zero byte either, so it is excluded here and goes on as a dictionary.
  if (!head.empty() && head.find('\0') == std::string_view::npos) return InputKind::text;
  return InputKind::dictionary;
}

std::string refusal(InputKind kind, std::string_view path) {
  const std::string shown = cli::shown_bytes(path);
  switch (kind) {
    // Falls through to the empty string, which means no refusal.
    case InputKind::dictionary:
      break;
    case InputKind::text:
      return shown +
             " is a text file, not a dictionary, so nothing was listed. Give Wordsift the .dct file that "
             "Wordkiln made (a word list goes to Wordkiln). --force lists it anyway.\n";
    case InputKind::program:
      return shown +
             " is a program, not a dictionary, so nothing was listed. Give Wordsift the .dct file the game "
             "loads (wordhook --show names it). --force lists it anyway.\n";
  }
  return "";
}

}  // namespace wordsift
