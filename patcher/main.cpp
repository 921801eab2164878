// wordhook: makes the 40148-byte SCRABBLE.EXE load a dictionary file of the user's choice.
#include <cstdio>
#include <cstring>

#include "cli/cli.h"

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
  int error = 0;       // errno of the failed write
};

// Changes nothing unless the file is the game and the name fits.
Patch patch_game(const char* game_path, const char* dictionary_name) {
  std::FILE* game = cli::open_file(game_path, "r+b");
  if (!game) return {PatchResult::not_opened};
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

// The run but the check of standard output.
int report_patch(int argc, char** argv) {
  if (argc < 3) {
    cli::output("Usage: wordhook SCRABBLE.EXE example.dct\n");
    return 1;
  }
  const char* game_path = argv[1];
  // As typed: on Windows the UTF-8 of the wide command line.
  const char* dictionary_name = argv[2];
  const Patch patch = patch_game(game_path, dictionary_name);
  switch (patch.result) {
    case PatchResult::patched:
      cli::report("%s will now load %s.\n", game_path, dictionary_name);
      return 0;
    case PatchResult::not_opened:
      cli::report("Could not open %s for writing new dct filename.\n", game_path);
      break;
    case PatchResult::wrong_size:
      cli::report("Unexpected .exe size: %lld\n", patch.size);
      cli::output("This tool is only meant to be run on the 40148 byte DOS SCRABBLE.EXE\n\n");
      break;
    case PatchResult::empty_name:
      cli::report("Dictionary filename must not be empty.\n");
      break;
    case PatchResult::name_too_long:
      cli::report("Dictionary filenames must be 8 characters + 3 character extension %s is too long.\n",
                  dictionary_name);
      break;
    case PatchResult::write_failed:
      cli::report("Could not write new dct filename to %s: %s\n", game_path, std::strerror(patch.error));
      break;
  }
  return 1;
}

int run(int argc, char** argv) {
  // Or the game file could take a closed descriptor's number and get the messages.
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  return cli::check_standard_output(report_patch(argc, argv));
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
