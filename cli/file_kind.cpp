// What the first bytes of a file given as a dictionary say it is.
#include "cli/cli.h"

namespace cli {

FileKind file_kind(std::string_view head) {
  head = head.substr(0, DICTIONARY_LOOK);
  if (head.substr(0, 2) == "MZ") return FileKind::program;
  if (!head.empty() && looks_like_text(head)) return FileKind::text;
  return FileKind::dictionary;
}

}  // namespace cli
