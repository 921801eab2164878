// What the host tells of files and descriptors: POSIX calls, or their Windows counterparts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/cli.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
  identity.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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

FileIdentity identify_path(const char* path) {
  // No access asked for: this opens folders and files in use alike.
  const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

#else

namespace {

FileIdentity identify_status(const struct stat& status) {
  FileIdentity identity;
  identity.known = true;
  identity.regular = S_ISREG(status.st_mode);
  identity.device = static_cast<unsigned long long>(status.st_dev);
  identity.index = static_cast<unsigned long long>(status.st_ino);
  return identity;
}

}  // namespace

void guard_standard_descriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, as those below it are open by now.
    if (open("/dev/null", O_RDWR) != descriptor) std::exit(1);
  }
}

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

#endif

}  // namespace cli
