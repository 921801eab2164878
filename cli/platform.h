// The host's own headers for files and descriptors, in one place for dctcli's sources.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

namespace cli {
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows names are UTF-16");
inline const wchar_t* wide(const std::u16string& units) {
  return reinterpret_cast<const wchar_t*>(units.c_str());
}
inline constexpr const char* PATH_SEPARATORS = "\\/:";
inline unsigned long process_number() { return GetCurrentProcessId(); }
}  // namespace cli
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace cli {
inline constexpr const char* PATH_SEPARATORS = "/";
inline unsigned long process_number() { return static_cast<unsigned long>(getpid()); }
}  // namespace cli
#endif
