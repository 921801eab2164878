// wordhook: makes the 40148-byte SCRABBLE.EXE load a dictionary file of the user's choice.
#include <cerrno>
#include <cstdio>
#include <cstring>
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
  patched,        // the new game is written whole beside the old one, ready to go in its place
  not_opened,     // the game file cannot be opened for update
  wrong_size,     // the file is not the 40148-byte game; size says what it is
  empty_name,     // the game would be left with no dictionary to load
  name_too_long,  // more than MAX_NAME_LENGTH characters
  read_failed,    // the game could not be read; error says why
  write_failed,   // the new game could not be written, or put in place; error says why
};

struct Patch {
  PatchResult result;
  long long size = 0;  // the size found, for wrong_size; in full, as 2^32 + 40148 is no game
  // errno of the failed open, read or write (or OUTPUT_CHANGED); 0 for an open of no regular file
  int error = 0;
};

// The game as read, with the new name put in: in static storage, so that
// no shortage of it can stop a patch half way.
char game_image[GAME_EXE_SIZE];

// Reads the whole game into game_image, after the checks in their order:
// opened for update (so a game that may not be written is refused as
// before), its size, the name's length. identity says which file was read.
Patch read_game(const char* game_path, std::size_t name_length, cli::FileIdentity& identity) {
  bool not_regular = false;
  bool folder = false;
  errno = 0;
  // A folder, a pipe or a device has no size to check and no name to change.
  std::FILE* game = cli::open_regular(game_path, "r+b", not_regular, folder);
  if (!game && !not_regular && errno == ENOMEM) throw std::bad_alloc();
  if (!game) return {PatchResult::not_opened, 0, not_regular ? (folder ? EISDIR : 0) : errno};
  const long long size = cli::seek(game, 0, SEEK_END) ? cli::tell(game) : -1;
  PatchResult refusal = PatchResult::patched;
  if (size != GAME_EXE_SIZE) {
    refusal = PatchResult::wrong_size;
  } else if (name_length == 0) {
    refusal = PatchResult::empty_name;
  } else if (name_length > MAX_NAME_LENGTH) {
    refusal = PatchResult::name_too_long;
  }
  if (refusal != PatchResult::patched) {
    std::fclose(game);
    return {refusal, size};
  }
  errno = 0;
  const bool read =
      cli::seek(game, 0, SEEK_SET) && std::fread(game_image, 1, sizeof game_image, game) == sizeof game_image;
  const int error = errno != 0 ? errno : EIO;
  identity = cli::identify_stream(game);
  std::fclose(game);
  if (!read) return {PatchResult::read_failed, size, error};
  return {PatchResult::patched, size};
}

// The name and its zero byte go in; the old name's bytes after it stay.
void put_name(const char* dictionary_name, std::size_t length) {
  std::memcpy(game_image + NAME_OFFSET, dictionary_name, length + 1);
}

// Writes game_image whole into a new file beside the game, with the game's
// mode, for commit() to put in the game's place: 0 or the error.
int write_game(const char* game_path, const cli::FileIdentity& read, cli::Output& game) {
  if (const int error = game.open(game_path, false, 0); error != 0) return error;
  // Only the file that was read is replaced: one that took its name since is left alone.
  if (!cli::same_identity(game.identity(), read)) return cli::OUTPUT_CHANGED;
  return game.write_whole({{game_image, sizeof game_image}});
}

// Whether a file of the game's size was given as the dictionary's name:
// the two names are then the wrong way round.
bool given_swapped(const char* dictionary_name) {
  bool not_regular = false;
  bool folder = false;
  errno = 0;
  std::FILE* file = cli::open_regular(dictionary_name, "rb", not_regular, folder);
  if (!file && errno == ENOMEM) throw std::bad_alloc();
  if (!file) return false;
  const bool game_size = cli::seek(file, 0, SEEK_END) && cli::tell(file) == GAME_EXE_SIZE;
  std::fclose(file);
  return game_size;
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

enum class Beside {
  absent,   // no file of the name, in any mix of capitals, lies in the game's folder
  found,    // one does: name is its own name there
  unknown,  // the folder cannot be read
};

struct Look {
  Beside what;
  std::string name{};
};

// The file of the name in the game's folder (folder: game_folder's), in any
// mix of capitals: DOS tells none apart, whatever the host's folder does.
Look look_beside_game(const std::string& folder, const char* name) {
  if (cli::identify_path((folder + name).c_str()).known) return {Beside::found, name};
  bool readable = false;
  std::optional<std::string> found =
      cli::find_in_folder(folder.c_str(), name, wordhook::same_dos_name, readable);
  if (found) return {Beside::found, std::move(*found)};
  return {readable ? Beside::absent : Beside::unknown};
}

// What the file found beside the game is, from its first bytes; one that
// cannot be read counts as a dictionary, of which nothing is said.
cli::FileKind kind_of(const std::string& path) {
  bool not_regular = false;
  bool folder = false;
  errno = 0;
  std::FILE* file = cli::open_regular(path.c_str(), "rb", not_regular, folder);
  if (!file && errno == ENOMEM) throw std::bad_alloc();
  if (!file) return cli::FileKind::dictionary;
  char head[cli::DICTIONARY_LOOK];
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read ? cli::file_kind({head, got}) : cli::FileKind::dictionary;
}

// What the run did, for its summary: a line for each error and warning,
// beside its message, and what the end line tells.
struct Record {
  cli::Summary summary;
  bool patched = false;
  const char* game = nullptr;        // the game file given
  const char* name = nullptr;        // the name given to patch in
  std::optional<std::string> loads;  // the name --show found

  // The run line: in the run, where storage that runs short is said.
  void start() { summary.line("run").text("program", "wordhook").text("version", DCT_VERSION); }
  cli::Summary& error(std::string_view id) { return summary.line("error").text("error", id); }
  cli::Summary& warning(std::string_view id) { return summary.line("warning").text("warning", id); }
  // The last line, for a run that ends with status.
  void end(int status) {
    cli::Summary& end = summary.line("end").number("status", status).flag("patched", patched);
    text_or_null(end, "game", given(game));
    text_or_null(end, "name", given(name));
    text_or_null(end, "loads", loads);
  }

 private:
  static void text_or_null(cli::Summary& line, std::string_view name, std::optional<std::string_view> value) {
    if (value) {
      line.text(name, *value);
    } else {
      line.null(name);
    }
  }
  static std::optional<std::string_view> given(const char* text) {
    if (!text) return std::nullopt;
    return text;
  }
};

// What stands between the game and its new dictionary, to be said after the
// patch, with its summary lines. A name DOS cannot load is to be patched
// again, so its file is not looked for.
std::string name_warnings(const char* game_path, const char* name, Record& record) {
  const std::string dos = wordhook::dos_name_warning(name);
  if (!dos.empty()) {
    const wordhook::DosName checked = wordhook::check_dos_name(name);
    cli::Summary& line =
        record.warning("dos_name").text("name", name).text("reason", wordhook::fault_name(checked.fault));
    if (checked.fault == wordhook::NameFault::character) line.text("character", {&checked.character, 1});
    if (checked.fault == wordhook::NameFault::device) line.text("device", checked.device);
    if (!checked.looked_for.empty()) line.text("looked_for", checked.looked_for);
    line.text("working", checked.working);
    return dos;
  }
  const std::string folder = wordhook::game_folder(game_path);
  const Look look = look_beside_game(folder, name);
  if (look.what == Beside::absent) {
    record.warning("missing").text("name", name).text("game", game_path);
    return wordhook::missing_warning(game_path, name);
  }
  if (look.what != Beside::found) return "";
  const cli::FileKind kind = kind_of(folder + look.name);
  if (kind == cli::FileKind::dictionary) return "";
  const bool program = kind == cli::FileKind::program;
  record.warning("not_a_dictionary")
      .text("name", name)
      .text("path", folder + look.name)
      .text("found", program ? "program" : "text");
  return wordhook::not_a_dictionary_warning(name, folder, look.name, program);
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

// swapped_with: the dictionary's name given, when it is a file of the game's size.
void report_wrong_size(long long size, Record& record, const char* swapped_with = nullptr) {
  cli::report("Unexpected .exe size: %lld\n", size);
  if (swapped_with)
    cli::report(
        "The two file names may be swapped: the game comes first, and %s is %lld bytes long, "
        "as the game is.\n",
        swapped_with, GAME_EXE_SIZE);
  cli::output("This tool is only meant to be run on the 40148 byte DOS SCRABBLE.EXE\n\n");
  cli::Summary& line = record.error("wrong_size").number("size", size);
  if (swapped_with) line.flag("swapped", true);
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
constexpr cli::KnownOption OPTIONS[] = {
    {"show", false}, {"help", false}, {"version", false}, {"summary", true}};

constexpr const char* USAGE = "Usage: wordhook SCRABBLE.EXE example.dct\n";

void report_usage(const char* name) {
  cli::report(
      "Usage: %s [--help] [--version] [--] SCRABBLE.EXE example.dct\n"
      "   or: %s --show [--] SCRABBLE.EXE\n",
      name, name);
}

void print_help(const char* name) {
  const std::string text = std::string("Usage: ") + name + " [OPTION]... SCRABBLE.EXE example.dct\n" +
                           "   or: " + name +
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

// What a run holds until its end: the new game waits there, written
// whole, for its place, and the summary file for the last word.
struct Run {
  Record record;
  cli::SummaryFile summary;
  cli::Output game;
  bool ready = false;  // the new game is whole beside the old one
  const char* game_path = nullptr;
};

void report_write_failed(const char* game_path, int error, Record& record) {
  cli::report("Could not write new dct filename to %s: %s\n", game_path, cli::output_error_text(error));
  record.error("write_game").text("path", game_path).text("reason", cli::output_error_text(error));
}

// The run up to the moment the new game may go in place (run.ready), or
// to its end; gives its status. The summary file, when there is one, is
// opened first: every failure after the command line goes into it, and it
// is never the game.
int report_patch(int argc, char** argv, Run& run) {
  Record& record = run.record;
  record.start();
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
  if (summary_path && !run.summary.open(summary_path, game_file, false, false)) return 1;
  if (parsed.result != cli::OptionsResult::ok || (show && parsed.operands.empty())) return 1;
  if (usage_shown) {
    cli::wait_if_own_console();
    return 1;
  }
  if (show) return report_name(parsed.operands[0], record);
  const char* game_path = parsed.operands[0];
  run.game_path = game_path;
  // As typed: on Windows the UTF-8 of the wide command line.
  const char* dictionary_name = parsed.operands[1];
  const std::size_t length = std::strlen(dictionary_name);
  cli::FileIdentity read;
  Patch patch = read_game(game_path, length, read);
  if (patch.result == PatchResult::patched) {
    put_name(dictionary_name, length);
    if (const int error = write_game(game_path, read, run.game); error != 0)
      patch = {PatchResult::write_failed, patch.size, error};
  }
  switch (patch.result) {
    case PatchResult::patched:
      run.ready = true;
      return 0;
    case PatchResult::not_opened:
      cli::report("Could not open %s for writing new dct filename.\n%s\n", game_path,
                  open_reason(patch.error));
      record_not_opened(game_path, patch.error, record);
      break;
    case PatchResult::wrong_size:
      report_wrong_size(patch.size, record, given_swapped(dictionary_name) ? dictionary_name : nullptr);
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
    case PatchResult::read_failed:
      cli::report("Could not read %s to write new dct filename: %s\n", game_path, std::strerror(patch.error));
      record.error("read_game").text("path", game_path).text("reason", std::strerror(patch.error));
      break;
    case PatchResult::write_failed:
      run.game.discard();
      report_write_failed(game_path, patch.error, record);
      break;
  }
  return 1;
}

// Says text on standard error without failing: on Windows a message takes
// storage on its way to the console, which may have run out.
void say(const std::string& text) noexcept {
  try {
    cli::report("%s", text.c_str());
  } catch (const std::bad_alloc&) {
    std::fputs(text.c_str(), stderr);
  }
}

// Puts the new game in place. Everything said and summed up after that is
// made first, and the summary written beside its file: once the game is
// in place nothing can fail, so that status 0 always says that the game
// was patched and 1 that it was left as it was. A run that does not get
// there leaves its summary, of run.record, to the end of the run.
int put_in_place(Run& run) {
  if (cli::check_standard_output(0) != 0) {
    run.game.discard();
    run.record.error("write_standard_output").text("reason", std::strerror(cli::standard_output_error()));
    return 1;
  }
  Record patched = run.record;
  const std::string said = std::string(run.game_path) + " will now load " + patched.name + ".\n" +
                           name_warnings(run.game_path, patched.name, patched);
  if (run.summary.is_open()) {
    patched.patched = true;
    patched.end(0);
    if (!run.summary.prepare(patched.summary)) {
      run.game.discard();
      return 1;
    }
  }
  if (const int error = run.game.commit(); error != 0) {
    run.game.discard();
    report_write_failed(run.game_path, error, run.record);
    return 1;
  }
  say(said);
  if (run.summary.is_open()) {
    try {
      run.summary.commit();
    } catch (const std::bad_alloc&) {
      std::fputs("Error writing summary file: Out of memory\n", stderr);
    }
  }
  return 0;
}

int start(int argc, char** argv) {
  // Or the game file could take a closed descriptor's number and get the messages.
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  if (!cli::keep_storage_for_the_end()) {
    cli::report("Out of memory\n");
    return 1;
  }
  Run run;
  int status = 1;
  bool out_of_memory = false;
  try {
    status = report_patch(argc, argv, run);
    if (run.ready) {
      status = put_in_place(run);
      if (status == 0) return 0;
    } else {
      status = cli::check_standard_output(status);
      if (const int error = cli::standard_output_error(); error != 0)
        run.record.error("write_standard_output").text("reason", std::strerror(error));
    }
  } catch (const std::bad_alloc&) {
    // Never once the game is in place: it is as it was.
    run.game.discard();
    cli::report("Out of memory\n");
    out_of_memory = true;
    status = 1;
    try {
      run.record.error("out_of_memory");
    } catch (const std::bad_alloc&) {
      return 1;
    }
  }
  try {
    if (run.summary.is_open()) {
      run.record.end(status);
      if (!run.summary.write(run.record.summary)) status = 1;
    }
  } catch (const std::bad_alloc&) {
    if (!out_of_memory) cli::report("Out of memory\n");
    status = 1;
  }
  return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return start(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return start(argc, argv); }
#endif
