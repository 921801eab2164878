// What Wordsift says of the files most often given in a dictionary's place.
#include "input_kind.h"

#include "cli/cli.h"

namespace wordsift {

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
