// Outputs replaced whole: written to a new file beside the named one, put in its place once whole.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "cli/cli.h"
#include "host.h"
#include "platform.h"

namespace cli {

namespace {

// The bytes of the longest name the common file systems take.
constexpr std::size_t NAME_LIMIT = 255;

// Names no other run picks: the process, a count and the clock. Within the
// limit of a name, so that an output of the longest name can be written:
// the named one's part is cut where no UTF-8 sequence is split.
std::string new_file_name(const std::string& path) {
  static unsigned count = 0;
  const std::size_t slash = path.find_last_of(PATH_SEPARATORS);
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const auto clock =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%lx-%u-%llx.new", static_cast<unsigned long>(process_number()),
                ++count, clock & 0xFFFFFFULL);
  std::string part = path.substr(name);
  const std::size_t room = NAME_LIMIT - 1 - std::strlen(suffix);
  if (part.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80) --cut;
    part.resize(cut);
  }
  return path.substr(0, name) + "." + part + suffix;
}

}  // namespace

int Output::open_standard_output() {
  // Its size is not looked at: whatever file the user sent it to may be written.
  stream_ = stdout;
  identity_ = identify_stream(stdout);
  direct_ = standard_ = true;
  return 0;
}

bool Output::may_write_over(bool (*fits)(std::string_view head)) const {
  return !identity_.regular || size_ == 0 || (head_read_ && fits(head_));
}

int Output::close() {
  if (!stream_) return 0;
  int error = 0;
  if (standard_) {
    clear_write_error();
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = write_error();
  } else {
    error = close_output(stream_);
  }
  stream_ = nullptr;
  ready_ = error == 0;
  return error;
}

int Output::write_whole(std::initializer_list<std::string_view> parts) {
  return write_whole(std::vector<std::string_view>(parts));
}

int Output::write_whole(const std::vector<std::string_view>& parts) {
  std::FILE* file = start();
  if (!file) return errno != 0 ? errno : EIO;
  clear_write_error();
  const auto short_write = [file](std::string_view part) {
    return std::fwrite(part.data(), 1, part.size(), file) != part.size();
  };
  if (std::any_of(parts.begin(), parts.end(), short_write)) return write_error();
  return close();
}

Output::~Output() { discard(); }

void Output::discard() {
  if (stream_ && !standard_) std::fclose(stream_);
  stream_ = nullptr;
  ready_ = false;
  if (!direct_) remove_made();
}

const char* output_error_text(int error) {
  return error == OUTPUT_CHANGED ? "another file took its name while it was written, so it is left as it is"
                                 : std::strerror(error);
}

int commit_all(std::initializer_list<Output*> outputs, std::size_t& failed) {
  failed = 0;
  for (Output* each : outputs) {
    if (const int error = each ? each->commit() : 0; error != 0) return error;
    ++failed;
  }
  return 0;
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
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EINVAL;
  }
}

std::u16string wide_name(const std::string& path) {
  std::u16string name;
  utf16_from_utf8(path.c_str(), name);
  return name;
}

// Which file a name leads to now, without storage of its own: the name is in Windows' form already.
FileIdentity identity_at(const std::u16string& name) {
  FileIdentity identity;
  const HANDLE handle = CreateFileW(wide(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info)) {
    identity.known = true;
    identity.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    identity.regular = !identity.folder;
    identity.device = info.dwVolumeSerialNumber;
    identity.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  CloseHandle(handle);
  return identity;
}

// The last part of the path of the file a handle has open, as its folder
// spells it ("g.exe" for a file opened as "G.EXE."), or nothing.
std::u16string own_name(HANDLE handle) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleW(handle, path, static_cast<DWORD>(std::size(path)), 0);
  if (length == 0 || length >= std::size(path)) return {};
  std::u16string name(reinterpret_cast<const char16_t*>(path), length);
  return name.substr(name.find_last_of(u"\\/") + 1);
}

// A stream on a handle of ours; nothing, with errno set, and the handle closed.
std::FILE* stream_of(HANDLE handle, bool text) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), text ? _O_TEXT : _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, text ? "w" : "wb");
  if (!stream) {
    if (errno == 0) errno = ENOMEM;
    _close(descriptor);
  }
  return stream;
}

}  // namespace

int Output::open(const char* path, bool text, std::size_t look) {
  path_ = path;
  text_ = text;
  std::u16string name;
  if (!utf16_from_utf8(path, name)) return EINVAL;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = CreateFileW(wide(name), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  // Write only: a file that may not be read, and CON, which is the console's
  // output only when it is opened for writing alone.
  if (handle == INVALID_HANDLE_VALUE && (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_PARAMETER)) {
    handle =
        CreateFileW(wide(name), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
  }
  if (handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND) {
    // Not there yet: known by its folder and its name, which Windows compares without case.
    const std::size_t slash = path_.find_last_of(PATH_SEPARATORS);
    identity_ = identify_path(slash == std::string::npos ? "." : path_.substr(0, slash + 1).c_str());
    if (!identity_.folder) return ENOENT;
    identity_.folder = false;
    identity_.missing = path_.substr(slash == std::string::npos ? 0 : slash + 1);
    std::transform(identity_.missing.begin(), identity_.missing.end(), identity_.missing.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return 0;
  }
  if (handle == INVALID_HANDLE_VALUE) return errno_of(error);
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    direct_ = true;
    stream_ = stream_of(handle, text);
    if (!stream_) return errno;
    identity_ = identify_stream(stream_);
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    CloseHandle(handle);
    return EIO;
  }
  identity_.known = true;
  identity_.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  identity_.regular = !identity_.folder;
  identity_.device = info.dwVolumeSerialNumber;
  identity_.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (identity_.folder) {
    CloseHandle(handle);
    return EISDIR;
  }
  own_name_ = own_name(handle);
  LARGE_INTEGER size;
  size_ = GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
  head_.assign(look, '\0');
  DWORD got = 0;
  head_read_ = ReadFile(handle, head_.data(), static_cast<DWORD>(look), &got, nullptr) != 0;
  head_.resize(head_read_ ? got : 0);
  CloseHandle(handle);
  return 0;
}

std::FILE* Output::start() {
  if (direct_) return stream_;
  wide_path_ = wide_name(path_);
  // The new file takes the named file's own name, in its own capitals.
  const std::size_t slash = path_.find_last_of(PATH_SEPARATORS);
  wide_target_ = own_name_.empty() ? wide_path_ : wide_name(path_.substr(0, slash + 1)) + own_name_;
  wide_aside_ = wide_name(new_file_name(path_));
  for (int tries = 0; tries < 100; ++tries) {
    made_ = new_file_name(path_);
    wide_made_ = wide_name(made_);
    const HANDLE handle =
        CreateFileW(wide(wide_made_), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      stream_ = stream_of(handle, text_);
      if (!stream_) break;
      return stream_;
    }
    const DWORD error = GetLastError();
    made_.clear();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      errno = errno_of(error);
      return nullptr;
    }
  }
  if (!made_.empty()) DeleteFileW(wide(wide_made_));
  made_.clear();
  if (errno == 0) errno = EEXIST;
  if (errno == ENOMEM) throw std::bad_alloc();
  return nullptr;
}

int Output::commit() {
  if (direct_ || !ready_ || made_.empty()) return 0;
  const auto taken = [](DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; };
  if (!identity_.missing.empty()) {
    // None was there: one that took the name since is left to it.
    if (!MoveFileExW(wide(wide_made_), wide(wide_path_), MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = GetLastError();
      return taken(error) ? OUTPUT_CHANGED : errno_of(error);
    }
    made_.clear();
    return 0;
  }
  // A replacing move would replace whatever file has the name by now. So
  // the named file goes aside first, to a name of this run's alone, where
  // it is known for the file that was looked at before the new one takes
  // its name, or is put back. (For that moment the name names nothing.)
  if (!MoveFileExW(wide(wide_path_), wide(wide_aside_), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? OUTPUT_CHANGED : errno_of(error);
  }
  if (!same_identity(identity_at(wide_aside_), identity_)) {
    MoveFileExW(wide(wide_aside_), wide(wide_path_), MOVEFILE_WRITE_THROUGH);
    return OUTPUT_CHANGED;
  }
  if (!MoveFileExW(wide(wide_made_), wide(wide_target_), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    MoveFileExW(wide(wide_aside_), wide(wide_path_), MOVEFILE_WRITE_THROUGH);
    return taken(error) ? OUTPUT_CHANGED : errno_of(error);
  }
  made_.clear();
  DeleteFileW(wide(wide_aside_));
  return 0;
}

void Output::remove_made() {
  if (!made_.empty()) DeleteFileW(wide(wide_made_));
  made_.clear();
}

#else

namespace {

// The path of the file a path leads to, its links followed (the last may
// lead to a file not there yet).
std::string followed(const char* path) {
  std::string at = path;
  for (int links = 0; links < 40; ++links) {
    struct stat named;
    if (lstat(at.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) break;
    std::string target(static_cast<std::size_t>(named.st_size > 0 ? named.st_size : 255) + 1, '\0');
    const ssize_t got = readlink(at.c_str(), target.data(), target.size());
    if (got < 0 || static_cast<std::size_t>(got) >= target.size()) break;
    target.resize(static_cast<std::size_t>(got));
    const std::size_t slash = at.rfind('/');
    at = target[0] == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
  }
  return at;
}

FileIdentity identity_of(const struct stat& file) { return identify_status(file); }

}  // namespace

int Output::open(const char* path, bool text, std::size_t look) {
  text_ = text;
  constexpr int flags = O_NOCTTY | O_CLOEXEC;
  struct stat named;
  // A pipe or a device is opened by the name given (/dev/stdout names a pipe
  // through a link that leads nowhere a file could be made).
  const bool stream = stat(path, &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
  path_ = stream ? path : followed(path);
  if (!stream && stat(path_.c_str(), &named) != 0) {
    if (errno != ENOENT) return errno;
    // Not there yet: known by its folder and its name.
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    struct stat in;
    if (stat(folder.c_str(), &in) != 0) return errno;
    if (!S_ISDIR(in.st_mode)) return ENOTDIR;
    if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
    identity_ = identity_of(in);
    identity_.folder = false;
    identity_.missing = path_.substr(slash == std::string::npos ? 0 : slash + 1);
    mode_ = 0666;
    return 0;
  }
  // A FIFO waits for its reader, as it always has; a device is only written.
  const bool special = !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
  // Read and write, to look at the first bytes; write only where reading is
  // not allowed: the file must be one the run may write.
  int descriptor = ::open(path_.c_str(), (special ? O_WRONLY : O_RDWR) | flags);
  if (descriptor < 0 && errno == EACCES && !special) descriptor = ::open(path_.c_str(), O_WRONLY | flags);
  if (descriptor < 0) return errno;
  struct stat opened;
  if (fstat(descriptor, &opened) != 0) {
    const int error = errno;
    ::close(descriptor);
    return error;
  }
  identity_ = identity_of(opened);
  if (!identity_.regular) {
    direct_ = true;
    stream_ = fdopen(descriptor, "wb");
    if (stream_) return 0;
    const int error = errno;
    ::close(descriptor);
    return error;
  }
  size_ = static_cast<long long>(opened.st_size);
  mode_ = static_cast<unsigned>(opened.st_mode & 07777);
  head_.assign(look, '\0');
  const ssize_t got = pread(descriptor, head_.data(), look, 0);
  head_read_ = got >= 0;
  head_.resize(head_read_ ? static_cast<std::size_t>(got) : 0);
  ::close(descriptor);
  return 0;
}

std::FILE* Output::start() {
  if (direct_) return stream_;
  int descriptor = -1;
  for (int tries = 0; descriptor < 0 && tries < 100; ++tries) {
    made_ = new_file_name(path_);
    descriptor = ::open(made_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode_);
    if (descriptor < 0) made_.clear();
    if (descriptor < 0 && errno != EEXIST) return nullptr;
  }
  if (descriptor < 0) return nullptr;
  struct stat made;
  // The named file's own mode, whatever the mask; the file is the run's from here.
  if ((identity_.missing.empty() && fchmod(descriptor, mode_) != 0) || fstat(descriptor, &made) != 0 ||
      !(stream_ = fdopen(descriptor, "wb"))) {
    const int error = errno;
    ::close(descriptor);
    unlink(made_.c_str());
    made_.clear();
    if (error == ENOMEM) throw std::bad_alloc();
    errno = error;
    return nullptr;
  }
  made_identity_ = identity_of(made);
  return stream_;
}

int Output::commit() {
  if (direct_ || !ready_ || made_.empty()) return 0;
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_EXCHANGE)
  // Exchanged, the named file comes to the new file's name, which is this
  // run's alone: there it is known for the file that was looked at, or put
  // back when another took its name meanwhile.
  const unsigned how = identity_.missing.empty() ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (renameat2(AT_FDCWD, made_.c_str(), AT_FDCWD, path_.c_str(), how) == 0) {
    if (how == RENAME_NOREPLACE) {
      made_.clear();
      return 0;
    }
    struct stat displaced;
    if (lstat(made_.c_str(), &displaced) == 0 && identity_of(displaced).index == identity_.index &&
        identity_of(displaced).device == identity_.device) {
      unlink(made_.c_str());
      made_.clear();
      return 0;
    }
    // Back as they were; the new file goes with the run, if it is still under its name.
    renameat2(AT_FDCWD, made_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE);
    return OUTPUT_CHANGED;
  }
  if (errno == EEXIST) return OUTPUT_CHANGED;
  // A file system that cannot exchange names renames plainly.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  if (std::rename(made_.c_str(), path_.c_str()) != 0) return errno;
  made_.clear();
  return 0;
}

void Output::remove_made() {
  // Only while the name is the new file's, which no other run names.
  struct stat made;
  if (!made_.empty() && lstat(made_.c_str(), &made) == 0 && identity_of(made).index == made_identity_.index &&
      identity_of(made).device == made_identity_.device)
    unlink(made_.c_str());
  made_.clear();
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
