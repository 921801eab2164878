// wordhook: makes the 40148-byte SCRABBLE.EXE load a dictionary file of the user's choice.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr long GAME_EXE_SIZE = 40148;
constexpr long NAME_OFFSET = 35225;
constexpr std::size_t MAX_NAME_LENGTH = 12;  // 8 + dot + 3; a zero byte follows

void report(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void report(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

// A closed standard descriptor gets the null device, or the game file would
// take its number and the messages would be written into the game. The
// Windows C runtime keeps descriptors 0 to 2 for the standard streams
// whether or not they have a handle.
void guard_standard_descriptors() {
#if !defined(_WIN32)
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    if (open("/dev/null", O_RDWR) != descriptor) std::exit(1);
  }
#endif
}

int write_failed(const char* game_path, int error_number) {
  report("Could not write new dct filename to %s: %s\n", game_path, std::strerror(error_number));
  return 1;
}

int patch_game(const char* game_path, const char* dictionary_name) {
  std::FILE* game = std::fopen(game_path, "r+b");
  if (!game) {
    report("Could not open %s for writing new dct filename.\n", game_path);
    return 1;
  }
  const long size = std::fseek(game, 0, SEEK_END) == 0 ? std::ftell(game) : -1L;
  if (size != GAME_EXE_SIZE) {
    report("Unexpected .exe size: %ld\n", size);
    std::fputs("This tool is only meant to be run on the 40148 byte DOS SCRABBLE.EXE\n\n", stdout);
    std::fclose(game);
    return 1;
  }
  const std::size_t length = std::strlen(dictionary_name);
  // The game would be left with no dictionary to load.
  if (length == 0) {
    report("Dictionary filename must not be empty.\n");
    std::fclose(game);
    return 1;
  }
  if (length > MAX_NAME_LENGTH) {
    report("Dictionary filenames must be 8 characters + 3 character extension %s is too long.\n",
           dictionary_name);
    std::fclose(game);
    return 1;
  }
  // The name and its zero byte; the old name's bytes after it stay.
  if (std::fseek(game, NAME_OFFSET, SEEK_SET) != 0 ||
      std::fwrite(dictionary_name, 1, length + 1, game) != length + 1) {
    const int error_number = errno;
    std::fclose(game);
    return write_failed(game_path, error_number);
  }
  if (std::fclose(game) != 0) return write_failed(game_path, errno);
  report("%s will now load %s.\n", game_path, dictionary_name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  guard_standard_descriptors();
  if (argc < 3) {
    std::fputs("Usage: wordhook SCRABBLE.EXE example.dct\n", stdout);
    return 1;
  }
  return patch_game(argv[1], argv[2]);
}
