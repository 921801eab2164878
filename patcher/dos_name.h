// What DOS makes of a dictionary name, and where the game looks for the file:
// the warnings wordhook gives after a patch, decided without touching a file.
#pragma once

#include <string>
#include <string_view>

namespace wordhook {

// Why DOS cannot load a name as it stands; the first fault found, in this order.
enum class NameFault {
  none,             // 1 to 8 characters, optionally a dot and 1 to 3, all of them DOS's
  folder,           // a folder or a drive: / \ or :
  space,            // DOS ends a name at a space
  beyond_ascii,     // a byte above 127: a letter beyond A to Z, as UTF-8
  character,        // a character DOS refuses in a name (* ? " < > | + = , ; [ ] or a control byte)
  dots,             // more than one dot
  no_stem,          // nothing before the dot
  long_stem,        // more than 8 characters before the dot: DOS cuts them
  long_extension,   // more than 3 after it: DOS cuts them
  empty_extension,  // a dot with nothing after it: DOS drops it
  device,           // a device's name (NUL, CON, COM1, ...), with any extension: DOS opens the device
};

struct DosName {
  NameFault fault = NameFault::none;
  char character = 0;      // for character: the first one refused
  std::string device;      // for device: the device DOS opens instead
  std::string looked_for;  // for the faults DOS mends by cutting: the name it then looks for
  std::string working;     // a name that works, made from this one (upper case, as DOS stores it)
};

DosName check_dos_name(std::string_view name);

// The fault's name for scripts, as the summary gives it: "folder", "long_stem", ...
std::string_view fault_name(NameFault fault);

// The warning line for a name that is not a DOS name, or nothing for one that is.
std::string dos_name_warning(std::string_view name);

// Whether DOS takes two names for one: it tells no capitals from small letters.
bool same_dos_name(std::string_view first, std::string_view second);

// The game loads its dictionary from its own folder: the folder part of
// the game's path, with its separator ("" for the current folder).
std::string game_folder(std::string_view game_path);

// The warning line when no file of the name lies in the game's folder.
std::string missing_warning(std::string_view game_path, std::string_view name);

// The warning line when the file of the name beside the game is a word
// list (text) or a program, which the game cannot load: folder is the
// game's (game_folder), found the file's own name there, in its capitals.
std::string not_a_dictionary_warning(std::string_view name, std::string_view folder, std::string_view found,
                                     bool program);

}  // namespace wordhook
