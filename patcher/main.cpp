// wordhook: makes the 40148-byte SCRABBLE.EXE load a dictionary file of the user's choice.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "cli/options.h"
#include "cli/summary.h"
#include "dos_name.h"

namespace {

constexpr long long GAME_EXE_SIZE = 40148;
constexpr long long NAME_OFFSET = 35225;
constexpr std::size_t MAX_NAME_LENGTH = 12;  // 8 + dot + 3; a zero byte follows

enum class PatchResult {
  patched,        // the name and its zero byte are in the game file
  not_opened,     // the game file cannot be opened for update
  wrong_size,     // the file is not the 40148-byte game; size says what it is
  empty_name,     // the game would be left with no dictionary to load
  name_too_long,  // more than MAX_NAME_LENGTH characters
  write_failed,   // the name could not be written; error says why
};

struct Patch {
  PatchResult result;
  long long size = 0;  // the size found, for wrong_size; in full, as 2^32 + 40148 is no game
  int error = 0;       // errno of the failed open or write; 0 for an open of no regular file
};

// Changes nothing unless the file is the game and the name fits.
Patch patch_game(const char* game_path, const char* dictionary_name) {
  bool not_regular = false;
  bool folder = false;
  // A folder, a pipe or a device has no size to check and no name to change.
  std::FILE* game = cli::open_regular(game_path, "r+b", not_regular, folder);
  if (!game) return {PatchResult::not_opened, 0, not_regular ? (folder ? EISDIR : 0) : errno};
  const long long size = cli::seek(game, 0, SEEK_END) ? cli::tell(game) : -1;
  const std::size_t length = std::strlen(dictionary_name);
  PatchResult refusal = PatchResult::patched;
  if (size != GAME_EXE_SIZE) {
    refusal = PatchResult::wrong_size;
  } else if (length == 0) {
    refusal = PatchResult::empty_name;
  } else if (length > MAX_NAME_LENGTH) {
    refusal = PatchResult::name_too_long;
  }
  if (refusal != PatchResult::patched) {
    std::fclose(game);
    return {refusal, size};
  }
  // The name and its zero byte; the old name's bytes after it stay.
  cli::clear_write_error();
  if (!cli::seek(game, NAME_OFFSET, SEEK_SET) ||
      std::fwrite(dictionary_name, 1, length + 1, game) != length + 1) {
    const int error = cli::write_error();
    std::fclose(game);
    return {PatchResult::write_failed, size, error};
  }
  if (const int error = cli::close_output(game); error != 0) return {PatchResult::write_failed, size, error};
  return {PatchResult::patched, size};
}

enum class ShowResult {
  shown,        // name holds the name the game loads now
  not_opened,   // the game file cannot be opened for reading
  not_regular,  // a folder, a pipe or a device: no file to read a name from
  wrong_size,   // the file is not the 40148-byte game; size says what it is
  read_failed,  // the name's bytes could not be read
};

// The name the game loads now, read after the same size check as a patch.
struct Shown {
  ShowResult result;
  long long size = 0;   // the size found, for wrong_size
  int error = 0;        // errno of a failed open or read
  std::string name{};   // up to its zero byte, at most MAX_NAME_LENGTH bytes
  bool folder = false;  // for not_regular
};

Shown read_name(const char* game_path) {
  bool not_regular = false;
  bool folder = false;
  std::FILE* game = cli::open_regular(game_path, "rb", not_regular, folder);
  if (!game && not_regular) return {ShowResult::not_regular, 0, 0, {}, folder};
  if (!game) return {ShowResult::not_opened, 0, errno};
  const long long size = cli::seek(game, 0, SEEK_END) ? cli::tell(game) : -1;
  if (size != GAME_EXE_SIZE) {
    std::fclose(game);
    return {ShowResult::wrong_size, size};
  }
  char field[MAX_NAME_LENGTH] = {};
  errno = 0;
  const bool read =
      cli::seek(game, NAME_OFFSET, SEEK_SET) && std::fread(field, 1, sizeof field, game) == sizeof field;
  const int error = errno != 0 ? errno : EIO;
  std::fclose(game);
  if (!read) return {ShowResult::read_failed, size, error};
  return {ShowResult::shown, size, 0, std::string(field, strnlen(field, sizeof field))};
}

std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Whether the game's folder holds the dictionary, in any mix of capitals:
// DOS tells none apart, whatever the host's folder does. True when it
// cannot tell.
bool lies_beside_game(const char* game_path, const char* name) {
  namespace fs = std::filesystem;
  try {
    const fs::path path = path_of(wordhook::game_folder(game_path) + name);
    std::error_code error;
    if (fs::exists(path, error)) return true;
    const std::string wanted = utf8_of(path.filename());
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
      if (wordhook::same_dos_name(utf8_of(entry->path().filename()), wanted)) return true;
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

// What the run did, for its summary: a line for each error and warning,
// beside its message, and what the end line tells.
struct Record {
  cli::Summary summary;
  bool patched = false;
  const char* game = nullptr;  // the game file given
  const char* name = nullptr;  // the name given to patch in
  std::optional<std::string> loads;  // the name --show found

  Record() { summary.line("run").text("program", "wordhook").text("version", DCT_VERSION); }
  cli::Summary& error(std::string_view id) { return summary.line("error").text("error", id); }
  cli::Summary& warning(std::string_view id) { return summary.line("warning").text("warning", id); }
};

// After the patch: what stands between the game and its new dictionary. A
// name DOS cannot load is to be patched again, so its file is not looked for.
void report_name_warnings(const char* game_path, const char* name, Record& record) {
  const std::string dos = wordhook::dos_name_warning(name);
  if (!dos.empty()) {
    cli::report("%s", dos.c_str());
    const wordhook::DosName checked = wordhook::check_dos_name(name);
    cli::Summary& line =
        record.warning("dos_name").text("name", name).text("reason", wordhook::fault_name(checked.fault));
    if (checked.fault == wordhook::NameFault::character) line.text("character", {&checked.character, 1});
    if (!checked.looked_for.empty()) line.text("looked_for", checked.looked_for);
    line.text("working", checked.working);
  } else if (!lies_beside_game(game_path, name)) {
    cli::report("%s", wordhook::missing_warning(game_path, name).c_str());
    record.warning("missing").text("name", name).text("game", game_path);
  }
}

// Why a game file could not be opened: the system's reason, or that it is no file.
const char* open_reason(int error) {
  return error != 0 ? std::strerror(error) : "not a file (a pipe or a device)";
}

// The summary's line for a game file that could not be opened.
void record_not_opened(const char* game_path, int error, Record& record) {
  if (error != 0) {
    record.error("open_game").text("path", game_path).text("reason", std::strerror(error));
  } else {
    record.error("not_a_file").text("path", game_path);
  }
}

void report_wrong_size(long long size, Record& record) {
  cli::report("Unexpected .exe size: %lld\n", size);
  cli::output("This tool is only meant to be run on the 40148 byte DOS SCRABBLE.EXE\n\n");
  record.error("wrong_size").number("size", size);
}

int report_name(const char* game_path, Record& record) {
  const Shown shown = read_name(game_path);
  switch (shown.result) {
    case ShowResult::shown: {
      const std::string line = std::string(game_path) + " loads " + cli::shown_bytes(shown.name) + "\n";
      cli::output(line.c_str());
      record.loads = shown.name;
      return 0;
    }
    case ShowResult::wrong_size:
      report_wrong_size(shown.size, record);
      break;
    case ShowResult::not_opened:
      cli::report("Could not open %s to read its dct filename: %s\n", game_path, std::strerror(shown.error));
      record_not_opened(game_path, shown.error, record);
      break;
    case ShowResult::not_regular:
      cli::report("Could not open %s to read its dct filename: %s\n", game_path,
                  open_reason(shown.folder ? EISDIR : 0));
      record_not_opened(game_path, shown.folder ? EISDIR : 0, record);
      break;
    case ShowResult::read_failed:
      cli::report("Could not read the dct filename of %s: %s\n", game_path, std::strerror(shown.error));
      record.error("read_game").text("path", game_path).text("reason", std::strerror(shown.error));
      break;
  }
  return 1;
}

enum Option { SHOW, HELP, VERSION, SUMMARY };
constexpr cli::KnownOption OPTIONS[] = {{"show", false}, {"help", false}, {"version", false}, {"summary", true}};

constexpr const char* USAGE = "Usage: wordhook SCRABBLE.EXE example.dct\n";

void report_usage(const char* name) {
  cli::report("Usage: %s [--help] [--version] [--] SCRABBLE.EXE example.dct\n"
              "   or: %s --show [--] SCRABBLE.EXE\n",
              name, name);
}

void print_help(const char* name) {
  const std::string text =
      std::string("Usage: ") + name + " [OPTION]... SCRABBLE.EXE example.dct\n" + "   or: " + name +
      " --show SCRABBLE.EXE\n"
      "Writes a dictionary file name into the 40148-byte DOS game SCRABBLE.EXE, so\n"
      "the game loads that file: a DOS name of at most 12 characters, such as\n"
      "WORDS.DCT. Nothing is changed unless the file is 40148 bytes long.\n"
      "\n"
      "  --show            show the dictionary file name the game loads now and\n"
      "                    change nothing: note it, to patch it back later\n"
      "  --summary FILE    write what the run did to FILE as JSON lines, for scripts:\n"
      "                    each error and warning by name, and whether the game\n"
      "                    file was changed\n"
      "  --help            show this help and end\n"
      "  --version         show the program's version and end\n"
      "  --                end the options: every argument after it is a path,\n"
      "                    whatever it starts with\n";
  cli::output(text.c_str());
}

// The run but the check of standard output and the writing of its
// summary, whose file, when there is one, is opened first: every failure
// after the command line goes into it, and it is never the game.
int report_patch(int argc, char** argv, Record& record, cli::SummaryFile& summary) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "wordhook";
  const cli::ParsedArguments parsed = cli::parse_command_line(argc, argv, OPTIONS);
  bool show = false;
  const char* summary_path = nullptr;
  for (const cli::GivenOption& option : parsed.options) {
    switch (option.known) {
      case HELP:
        if (parsed.result != cli::OptionsResult::ok) break;
        print_help(name);
        return 0;
      case VERSION:
        if (parsed.result != cli::OptionsResult::ok) break;
        cli::output("wordhook (" DCT_PROJECT_NAME ") " DCT_VERSION "\n");
        return 0;
      case SHOW:
        show = true;
        break;
      case SUMMARY:
        summary_path = option.value.data();
        break;
    }
  }
  record.game = !parsed.operands.empty() ? parsed.operands[0] : nullptr;
  if (!show && parsed.operands.size() > 1) record.name = parsed.operands[1];
  bool usage_shown = false;
  if (cli::report_option_problem(parsed, name)) {
    report_usage(name);
    record.error("option").text("option", parsed.problem);
  } else if (show && parsed.operands.empty()) {
    cli::report("%s: --show needs the game file\n", name);
    report_usage(name);
    record.error("usage");
  } else if (!show && parsed.operands.size() < 2) {
    cli::output(USAGE);
    record.error("usage");
    usage_shown = true;
  }
  const cli::RunFile game_file[] = {{record.game, "game file"}};
  if (summary_path && !summary.open(summary_path, game_file, false, false)) return 1;
  if (parsed.result != cli::OptionsResult::ok || (show && parsed.operands.empty())) return 1;
  if (usage_shown) {
    cli::wait_if_own_console();
    return 1;
  }
  if (show) return report_name(parsed.operands[0], record);
  const char* game_path = parsed.operands[0];
  // As typed: on Windows the UTF-8 of the wide command line.
  const char* dictionary_name = parsed.operands[1];
  const Patch patch = patch_game(game_path, dictionary_name);
  switch (patch.result) {
    case PatchResult::patched:
      record.patched = true;
      cli::report("%s will now load %s.\n", game_path, dictionary_name);
      report_name_warnings(game_path, dictionary_name, record);
      return 0;
    case PatchResult::not_opened:
      cli::report("Could not open %s for writing new dct filename.\n%s\n", game_path,
                  open_reason(patch.error));
      record_not_opened(game_path, patch.error, record);
      break;
    case PatchResult::wrong_size:
      report_wrong_size(patch.size, record);
      break;
    case PatchResult::empty_name:
      cli::report("Dictionary filename must not be empty.\n");
      record.error("empty_name");
      break;
    case PatchResult::name_too_long:
      cli::report("Dictionary filenames must be 8 characters + 3 character extension %s is too long.\n",
                  dictionary_name);
      record.error("name_too_long").text("name", dictionary_name);
      break;
    case PatchResult::write_failed:
      cli::report("Could not write new dct filename to %s: %s\n", game_path, std::strerror(patch.error));
      record.error("write_game").text("path", game_path).text("reason", std::strerror(patch.error));
      break;
  }
  return 1;
}

// A text of the end line, or null where there is none.
void text_or_null(cli::Summary& line, std::string_view name, std::optional<std::string_view> value) {
  if (value) {
    line.text(name, *value);
  } else {
    line.null(name);
  }
}

std::optional<std::string_view> given(const char* text) {
  if (!text) return std::nullopt;
  return text;
}

int run(int argc, char** argv) {
  // Or the game file could take a closed descriptor's number and get the messages.
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  Record record;
  cli::SummaryFile summary;
  int status = 1;
  try {
    status = report_patch(argc, argv, record, summary);
  } catch (const std::bad_alloc&) {
    cli::report("Out of memory\n");
    record.error("out_of_memory");
  }
  status = cli::check_standard_output(status);
  if (const int error = cli::standard_output_error(); error != 0)
    record.error("write_standard_output").text("reason", std::strerror(error));
  if (summary.is_open()) {
    cli::Summary& end = record.summary.line("end").number("status", status).flag("patched", record.patched);
    text_or_null(end, "game", given(record.game));
    text_or_null(end, "name", given(record.name));
    text_or_null(end, "loads", record.loads);
    if (!summary.write(record.summary)) status = 1;
  }
  return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
