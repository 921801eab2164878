// Files, names and descriptors as the host gives them: POSIX calls, or their Windows counterparts.
#include "host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform.h"

#if !defined(_WIN32)
#include <dirent.h>
#endif

namespace cli {

#if defined(_WIN32)

namespace {

// Only disk files have an identity Windows gives out: a volume and an index.
FileIdentity identify_handle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetFileType(handle) != FILE_TYPE_DISK) return {};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return {};
  FileIdentity identity;
  identity.known = true;
  identity.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  identity.regular = !identity.folder;
  identity.device = info.dwVolumeSerialNumber;
  identity.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

HANDLE handle_of(std::FILE* stream) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

}  // namespace

// The C runtime keeps descriptors 0 to 2 for the standard streams whether
// or not they have a handle, so no file takes their numbers.
void guard_standard_descriptors() {}

// No signals: a write beyond a limit fails as it is.
void ignore_file_size_signal() {}

// Started by a double click, a program has the console window to itself,
// which closes the moment it ends: the player would see nothing.
void wait_if_own_console() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;
  std::fputs("Press Enter to close this window.\n", stderr);
  for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
  }
}

char** utf8_arguments(int argc, wchar_t** argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  // Room for all first: the pointers are into the texts.
  texts.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    texts.push_back(utf8_from_utf16(reinterpret_cast<const char16_t*>(argv[i]), std::wcslen(argv[i])));
    pointers.push_back(texts.back().data());
  }
  pointers.push_back(nullptr);
  return pointers.data();
}

std::FILE* open_file(const char* path, const char* mode) {
  std::u16string name;
  std::u16string wide_mode;
  if (!utf16_from_utf8(path, name) || !utf16_from_utf8(mode, wide_mode)) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wide(name), wide(wide_mode));
}

void clear_write_error() {
  errno = 0;
  _doserrno = ERROR_SUCCESS;
  SetLastError(ERROR_SUCCESS);
}

int write_error() {
  if (_doserrno == ERROR_SUCCESS) return ENOSPC;
  return errno != 0 ? errno : EIO;
}

bool seek(std::FILE* stream, long long offset, int whence) { return _fseeki64(stream, offset, whence) == 0; }

long long tell(std::FILE* stream) { return _ftelli64(stream); }

bool write_text(std::FILE* stream, const char* text) {
  const HANDLE handle = handle_of(stream);
  DWORD mode = 0;
  std::u16string units;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) || !utf16_from_utf8(text, units))
    return std::fputs(text, stream) != EOF;
  // The line ends that text mode would write; after what is still buffered.
  std::u16string lines;
  for (char16_t unit : units) {
    if (unit == u'\n') lines += u'\r';
    lines += unit;
  }
  if (std::fflush(stream) != 0) return false;
  // In pieces: older consoles take at most 64 KiB a call.
  for (std::size_t at = 0; at < lines.size();) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(lines.size() - at < 8192 ? lines.size() - at : 8192);
    if (!WriteConsoleW(handle, lines.data() + at, piece, &written, nullptr) || written == 0) return false;
    at += written;
  }
  return true;
}

FileIdentity identify_path(const char* path) {
  std::u16string name;
  if (!utf16_from_utf8(path, name)) return {};
  // No access asked for: this opens folders and files in use alike.
  const HANDLE handle = CreateFileW(wide(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = identify_handle(handle);
  CloseHandle(handle);
  return identity;
}

FileIdentity identify_stream(std::FILE* stream) { return identify_handle(handle_of(stream)); }

// Moving a pipe's or a console's file pointer is not defined there.
bool can_seek(std::FILE* stream) {
  const HANDLE handle = handle_of(stream);
  return handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_DISK;
}

std::optional<std::string> find_in_folder(const char* folder, std::string_view wanted,
                                          bool (*same)(std::string_view, std::string_view), bool& readable) {
  readable = false;
  std::u16string pattern;
  if (!utf16_from_utf8(folder, pattern)) return std::nullopt;
  if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/' && pattern.back() != u':')
    pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(wide(pattern), &found);
  if (search == INVALID_HANDLE_VALUE) {
    readable = GetLastError() == ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  // Closed however the search ends, a failing allocation too.
  const struct Closer {
    HANDLE search;
    ~Closer() { FindClose(search); }
  } closer{search};
  do {
    const std::string name =
        utf8_from_utf16(reinterpret_cast<const char16_t*>(found.cFileName), std::wcslen(found.cFileName));
    if (name != "." && name != ".." && same(name, wanted)) return name;
  } while (FindNextFileW(search, &found));
  readable = GetLastError() == ERROR_NO_MORE_FILES;
  return std::nullopt;
}

#else

FileIdentity identify_status(const struct stat& status) {
  FileIdentity identity;
  identity.known = true;
  identity.regular = S_ISREG(status.st_mode);
  identity.folder = S_ISDIR(status.st_mode);
  identity.device = static_cast<unsigned long long>(status.st_dev);
  identity.index = static_cast<unsigned long long>(status.st_ino);
  return identity;
}

void guard_standard_descriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, as those below it are open by now.
    if (open("/dev/null", O_RDWR) != descriptor) std::exit(1);
  }
}

void ignore_file_size_signal() {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(SIGPIPE)
  // A reader that goes away mid-run (| head) is a failed write too: the run
  // then removes its new files instead of ending with them left beside.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void wait_if_own_console() {}

std::FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }

void clear_write_error() { errno = 0; }

int write_error() { return errno != 0 ? errno : EIO; }

// off_t has 64 bits with large-file support, which dctcli builds with.
bool seek(std::FILE* stream, long long offset, int whence) {
  return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

long long tell(std::FILE* stream) { return static_cast<long long>(ftello(stream)); }

bool write_text(std::FILE* stream, const char* text) { return std::fputs(text, stream) != EOF; }

FileIdentity identify_path(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return {};
  return identify_status(status);
}

FileIdentity identify_stream(std::FILE* stream) {
  const int descriptor = fileno(stream);
  struct stat status;
  if (descriptor < 0 || fstat(descriptor, &status) != 0) return {};
  return identify_status(status);
}

bool can_seek(std::FILE* stream) {
  const int descriptor = fileno(stream);
  return descriptor < 0 || lseek(descriptor, 0, SEEK_CUR) >= 0 || errno != ESPIPE;
}

std::optional<std::string> find_in_folder(const char* folder, std::string_view wanted,
                                          bool (*same)(std::string_view, std::string_view), bool& readable) {
  readable = false;
  DIR* entries = opendir(*folder != '\0' ? folder : ".");
  if (!entries) {
    if (errno == ENOMEM) throw std::bad_alloc();
    return std::nullopt;
  }
  // Closed however the search ends, a failing allocation too.
  const struct Closer {
    DIR* entries;
    ~Closer() { closedir(entries); }
  } closer{entries};
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(entries);
    if (!entry) {
      readable = errno == 0;
      return std::nullopt;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && same(name, wanted)) return std::string(name);
  }
}

#endif

int close_output(std::FILE* stream) {
  clear_write_error();
  int error = 0;
  // The error flag also tells of a failed write whose bytes were dropped,
  // after which a flush succeeds.
  if (std::fflush(stream) != 0 || std::ferror(stream)) error = write_error();
  clear_write_error();
  if (std::fclose(stream) != 0 && error == 0) error = write_error();
  return error;
}

}  // namespace cli
