// DOS's 8.3 names: what it would do with a name typed for the game, and a name that works.
#include "dos_name.h"

#include <algorithm>
#include <string>

#include "cli/cli.h"

namespace wordhook {

namespace {

// These limits both judge a typed name and cut the working one, so the two agree on what is too
// long.
constexpr std::size_t STEM_LIMIT = 8;
constexpr std::size_t EXTENSION_LIMIT = 3;

// DOS takes each of these for a folder or a drive, whatever the host does.
constexpr std::string_view DOS_SEPARATORS = "/\\:";

// Splits paths as the host does: away from Windows a backslash or a colon is an ordinary character
// of a file name.
bool host_separator(char c) {
#if defined(_WIN32)
  return DOS_SEPARATORS.find(c) != std::string_view::npos;
#else
  return c == '/';
#endif
}

// Letters, digits and the few symbols DOS takes in a name.
bool dos_character(char c) {
  // Where char is signed, a byte above 127 is negative, and the test below would miss it without
  // the cast. The dot is not among the characters taken, so callers deal with it themselves.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 128) return false;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Changes a to z alone, whatever the locale, so the bytes of a UTF-8 letter come through as they
// were.
std::string upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return result;
}

// An empty extension leaves out the dot as well. Neither part is cut here: callers pass them
// already at the length they want.
std::string joined(std::string_view stem, std::string_view extension) {
  std::string name = upper(stem);
  if (!extension.empty()) name.append(".").append(upper(extension));
  return name;
}

// The name's own DOS characters, its stem and extension cut to size; one
// with nothing left of its stem is the game's kind of dictionary name.
std::string working_name(std::string_view name) {
  // Only what follows the last separator counts: C:\my words.v2.dict goes on as my words.v2.dict,
  // and ends as MYWORDS.V2D, since the space and the second dot are dropped.
  const std::size_t separator = name.find_last_of(DOS_SEPARATORS);
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  const std::size_t dot = name.find('.');
  std::string stem, extension;
  // Characters are sifted before they are counted, so a dropped one uses up none of the eight: my
  // long words gives mylongwo. Without a dot, substr takes the whole name.
  for (char c : name.substr(0, dot))
    if (dos_character(c) && stem.size() < STEM_LIMIT) stem += c;
  // Remembers that something was typed after the dot, even if none of it survives: words.***
  // becomes WORDS.DCT, while words. becomes plain WORDS.
  const bool had_extension = dot != std::string_view::npos && dot + 1 < name.size();
  if (had_extension)
    for (char c : name.substr(dot + 1))
      if (dos_character(c) && extension.size() < EXTENSION_LIMIT) extension += c;
  if (stem.empty()) stem = "WORDS";
  // A device's name has at most 6 characters: one more makes it a file's.
  if (cli::device_name(stem)) stem += '1';
  if (had_extension && extension.empty()) extension = "DCT";
  return joined(stem, extension);
}

}  // namespace

// Works in two passes: first each character, then the shape of the name. The second runs only when
// the first finds nothing, so by then the name holds just DOS characters and dots, and its sizes
// count characters. An empty name gets through the first pass and ends as no_stem.
DosName check_dos_name(std::string_view name) {
  DosName result;
  result.working = working_name(name);
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    NameFault fault = NameFault::none;
    if (DOS_SEPARATORS.find(c) != std::string_view::npos) {
      fault = NameFault::folder;
    } else if (c == ' ') {
      fault = NameFault::space;
    } else if (byte >= 128) {
      fault = NameFault::beyond_ascii;
    } else if (c != '.' && !dos_character(c)) {
      fault = NameFault::character;
    }
    // A folder outweighs everything after it; the first other fault is the one told.
    if (fault == NameFault::folder) return {fault, 0, "", "", result.working};
    // Keeps the first fault but goes on looking, since a separator may still follow: a b*c stays a
    // space fault, while a b/c returns as folder.
    if (fault != NameFault::none && result.fault == NameFault::none) {
      result.fault = fault;
      result.character = c;
    }
  }
  if (result.fault != NameFault::none) return result;
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  // The order of these tests decides which fault is told when a name has several: .a.b is dots,
  // not no_stem, and a stem too long hides an extension too long.
  if (extension.find('.') != std::string_view::npos) {
    result.fault = NameFault::dots;
  } else if (stem.empty()) {
    result.fault = NameFault::no_stem;
  } else if (stem.size() > STEM_LIMIT) {
    result.fault = NameFault::long_stem;
    // Both parts are cut, as the extension may be too long as well: dictionary.words gives
    // DICTIONA.WOR.
    result.looked_for = joined(stem.substr(0, STEM_LIMIT), extension.substr(0, EXTENSION_LIMIT));
  } else if (extension.size() > EXTENSION_LIMIT) {
    result.fault = NameFault::long_extension;
    result.looked_for = joined(stem, extension.substr(0, EXTENSION_LIMIT));
  } else if (dot != std::string_view::npos && extension.empty()) {
    result.fault = NameFault::empty_extension;
    result.looked_for = joined(stem, "");
  } else if (const char* device = cli::device_name(stem)) {
    result.fault = NameFault::device;
    result.device = device;
  }
  return result;
}

// Scripts read these words, so changing one changes what they see. With no default case, a
// compiler that checks switches over enums can point out a fault added without a name here.
std::string_view fault_name(NameFault fault) {
  switch (fault) {
    case NameFault::none:
      break;
    case NameFault::folder:
      return "folder";
    case NameFault::space:
      return "space";
    case NameFault::beyond_ascii:
      return "beyond_ascii";
    case NameFault::character:
      return "character";
    case NameFault::dots:
      return "dots";
    case NameFault::no_stem:
      return "no_stem";
    case NameFault::long_stem:
      return "long_stem";
    case NameFault::long_extension:
      return "long_extension";
    case NameFault::empty_extension:
      return "empty_extension";
    case NameFault::device:
      return "device";
  }
  return "none";
}

// Gives an empty string when there is no fault; otherwise one whole line with its newline, ready
// to print. Each case supplies only the reason, and the sentence around it is built at the end.
std::string dos_name_warning(std::string_view name) {
  const DosName dos = check_dos_name(name);
  std::string why;
  switch (dos.fault) {
    case NameFault::none:
      return "";
    case NameFault::folder:
      why = "the game loads its dictionary from its own folder, and a DOS name holds no folder or drive";
      break;
    case NameFault::space:
      why = "a DOS name holds no spaces";
      break;
    case NameFault::beyond_ascii:
      why = "DOS reads the bytes of a letter beyond A to Z, such as \xC3\x84, as other characters";
      break;
    case NameFault::character:
      // The character is a lone char with no zero byte promised after it, so it goes in with its
      // length of 1.
      why = "DOS does not allow " + cli::shown_bytes({&dos.character, 1}) + " in a name";
      break;
    case NameFault::dots:
      why = "a DOS name holds one dot at most";
      break;
    case NameFault::no_stem:
      why = "a DOS name has 1 to 8 characters before the dot";
      break;
    case NameFault::long_stem:
      why = "DOS cuts a name to 8 characters before the dot, so the game would look for " + dos.looked_for;
      break;
    case NameFault::long_extension:
      why = "DOS cuts a name to 3 characters after the dot, so the game would look for " + dos.looked_for;
      break;
    case NameFault::empty_extension:
      why = "DOS drops a dot with nothing after it, so the game would look for " + dos.looked_for;
      break;
    case NameFault::device:
      why = "DOS takes " + dos.device + ", with any extension, for its device " + dos.device +
            " and opens that, never a file";
      break;
  }
  return "Warning: DOS cannot load " + cli::shown_bytes(name) + " as it stands: " + why +
         ". Name the dictionary file " + dos.working + " and patch that name in instead.\n";
}

// The sizes must be compared first: this form of std::equal reads as many characters from second
// as first has. Names are compared whole, not cut to 8.3, so DICTIONARY and DICTIONA differ.
bool same_dos_name(std::string_view first, std::string_view second) {
  const auto upper_of = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [&](char a, char b) { return upper_of(a) == upper_of(b); });
}

// Steps back to just after the last separator, which stays in the result, so a file name can be
// put straight behind it: games/PLAY.EXE gives games/. With no separator, end reaches 0 and the
// result is empty.
std::string game_folder(std::string_view game_path) {
  std::size_t end = game_path.size();
  while (end > 0 && !host_separator(game_path[end - 1])) --end;
  return std::string(game_path.substr(0, end));
}

std::string not_a_dictionary_warning(std::string_view name, std::string_view folder, std::string_view found,
                                     bool program) {
  const std::string start = "Warning: " + cli::shown_bytes(name) + " beside the game is a ";
  const std::string why = ", not a dictionary: the game cannot load it. ";
  if (program)
    return start + "program" + why + "Patch in the name of a dictionary that Wordkiln made instead.\n";
  // The commands as typed where the player is, the files in the game's folder.
  const std::string at = cli::shown_bytes(folder);
  // Everything from the first dot on is replaced: words.txt gives WORDS.DCT.
  const std::string dictionary = upper(name.substr(0, name.find('.'))) + ".DCT";
  // When the list is itself called words.dct, the command would have the same file as its input
  // and its output, so that case needs a rename first.
  if (!same_dos_name(name, dictionary))
    return start + "word list" + why + "Make a dictionary of it with Wordkiln " + at +
           cli::shown_bytes(found) + " " + at + dictionary + " and patch that name in.\n";
  // The word list has the dictionary's name: it moves aside for the dictionary.
  const std::string list = upper(name.substr(0, name.find('.'))) + ".TXT";
  return start + "word list" + why + "Rename it " + list + " and make the dictionary of it with Wordkiln " +
         at + list + " " + at + dictionary + ": the game then loads that.\n";
}

// Only words the warning; that the file is missing must be established by the caller.
std::string missing_warning(std::string_view game_path, std::string_view name) {
  const std::string shown = cli::shown_bytes(name);
  return "Warning: there is no file " + shown + " beside " + cli::shown_bytes(game_path) +
         ": the game looks for its dictionary in its own folder, so put " + shown +
         " there before you play.\n";
}

}  // namespace wordhook
