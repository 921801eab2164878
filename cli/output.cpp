// Outputs opened once, looked at on what was opened, and cut only when the writing starts.
#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "host.h"
#include "platform.h"

namespace cli {

bool Output::may_write_over(bool (*fits)(std::string_view head)) const {
  return !identity_.regular || size_ == 0 || (head_read_ && fits(head_));
}

int Output::close() {
  if (!stream_) return 0;
  const int error = close_output(stream_);
  stream_ = nullptr;
  return error;
}

int Output::write_whole(std::initializer_list<std::string_view> parts) {
  std::FILE* file = start();
  if (!file) return errno != 0 ? errno : EIO;
  clear_write_error();
  for (const std::string_view part : parts)
    if (std::fwrite(part.data(), 1, part.size(), file) != part.size()) return write_error();
  return close();
}

#if defined(_WIN32)

namespace {

// The errno that _wfopen gives for the same failure.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EINVAL;
  }
}

HANDLE handle_of(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

}  // namespace

int Output::open(const char* path, bool text, std::size_t look) {
  path_ = path;
  std::u16string name;
  if (!utf16_from_utf8(path, name)) return EINVAL;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = CreateFileW(wide(name), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  // Write only: a file that may not be read, and CON, which is the console's
  // output only when it is opened for writing alone.
  if (handle == INVALID_HANDLE_VALUE && (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_PARAMETER)) {
    handle =
        CreateFileW(wide(name), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
  }
  if (handle == INVALID_HANDLE_VALUE) return errno_of(error);
  created_ = GetFileType(handle) == FILE_TYPE_DISK && error != ERROR_ALREADY_EXISTS;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), text ? _O_TEXT : _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    if (created_) DeleteFileW(wide(name));
    created_ = false;
    return EMFILE;
  }
  stream_ = _fdopen(descriptor, text ? "w" : "wb");
  if (!stream_) {
    const int failure = errno != 0 ? errno : ENOMEM;
    _close(descriptor);
    if (created_) DeleteFileW(wide(name));
    created_ = false;
    return failure;
  }
  identity_ = identify_stream(stream_);
  if (!identity_.regular) return 0;
  LARGE_INTEGER size;
  size_ = GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
  head_.assign(look, '\0');
  DWORD got = 0;
  head_read_ = ReadFile(handle, head_.data(), static_cast<DWORD>(look), &got, nullptr) != 0;
  head_.resize(head_read_ ? got : 0);
  const LARGE_INTEGER beginning{};
  // Back to the start, where the writing begins.
  if (!SetFilePointerEx(handle, beginning, nullptr, FILE_BEGIN)) head_read_ = false;
  return 0;
}

std::FILE* Output::start() {
  started_ = true;
  // Nothing to cut in a file found empty (Wine's cut needs a free block).
  if (identity_.regular && size_ != 0) {
    const HANDLE handle = handle_of(stream_);
    const LARGE_INTEGER beginning{};
    if (!SetFilePointerEx(handle, beginning, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
      errno = errno_of(GetLastError());
      return nullptr;
    }
  }
  return stream_;
}

Output::~Output() {
  if (stream_) std::fclose(stream_);
  if (!created_ || started_) return;
  // Only while the name still leads to the file this run made.
  std::u16string name;
  if (same_identity(identify_path(path_.c_str()), identity_) && utf16_from_utf8(path_.c_str(), name))
    DeleteFileW(wide(name));
}

#else

int Output::open(const char* path, bool, std::size_t look) {
  path_ = path;
  struct stat named;
  // A FIFO waits for its reader, as it always has; a device is only written.
  const bool special = stat(path, &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
  constexpr int flags = O_NOCTTY | O_CLOEXEC;
  int descriptor = -1;
  if (special) {
    descriptor = ::open(path, O_WRONLY | flags);
  } else {
    // Read and write, to look at the first bytes; write only where reading
    // is not allowed. Created only where nothing was: then it is this run's.
    for (int tries = 0; descriptor < 0 && tries < 4; ++tries) {
      descriptor = ::open(path, O_RDWR | flags);
      if (descriptor < 0 && errno == EACCES) descriptor = ::open(path, O_WRONLY | flags);
      if (descriptor >= 0 || errno != ENOENT) break;
      descriptor = ::open(path, O_RDWR | O_CREAT | O_EXCL | flags, 0666);
      created_ = descriptor >= 0;
      if (descriptor < 0 && errno != EEXIST) break;
    }
    // A link to a file not there yet: made through the link, as fopen does.
    if (descriptor < 0 && errno == EEXIST) descriptor = ::open(path, O_RDWR | O_CREAT | flags, 0666);
  }
  if (descriptor < 0) return errno;
  struct stat opened;
  if (fstat(descriptor, &opened) != 0) {
    const int error = errno;
    ::close(descriptor);
    if (created_) unlink(path);
    created_ = false;
    return error;
  }
  identity_.known = true;
  identity_.regular = S_ISREG(opened.st_mode);
  identity_.folder = S_ISDIR(opened.st_mode);
  identity_.device = static_cast<unsigned long long>(opened.st_dev);
  identity_.index = static_cast<unsigned long long>(opened.st_ino);
  size_ = static_cast<long long>(opened.st_size);
  if (identity_.regular) {
    head_.assign(look, '\0');
    const ssize_t got = pread(descriptor, head_.data(), look, 0);
    head_read_ = got >= 0;
    head_.resize(head_read_ ? static_cast<std::size_t>(got) : 0);
  }
  stream_ = fdopen(descriptor, "wb");
  if (!stream_) {
    const int error = errno;
    ::close(descriptor);
    if (created_) unlink(path);
    created_ = false;
    return error;
  }
  return 0;
}

std::FILE* Output::start() {
  started_ = true;
  if (identity_.regular && size_ != 0 && ftruncate(fileno(stream_), 0) != 0) return nullptr;
  return stream_;
}

Output::~Output() {
  if (stream_) std::fclose(stream_);
  // Only while the name still leads to the file this run made.
  if (created_ && !started_ && same_identity(identify_path(path_.c_str()), identity_)) unlink(path_.c_str());
}

#endif

std::FILE* open_regular(const char* path, const char* mode, bool& not_regular, bool& folder) {
  const FileIdentity named = identify_path(path);
  not_regular = named.known && !named.regular;
  folder = named.folder;
  if (not_regular) return nullptr;
  std::FILE* file = open_file(path, mode);
  if (!file) return nullptr;
  const FileIdentity opened = identify_stream(file);
  if (!opened.regular) {
    std::fclose(file);
    not_regular = true;
    folder = opened.folder;
    return nullptr;
  }
  return file;
}

}  // namespace cli
