// What the names and the messages need of the host, inside dctcli only.
#pragma once

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cstddef>
#include <cstdio>
#include <string>

#include "cli/cli.h"

namespace cli {

// UTF-16 code units of UTF-8 text, taking the three-byte form of a lone
// surrogate as that surrogate; false at bytes that are no such text.
bool utf16_from_utf8(const char* text, std::u16string& units);

// UTF-8 of UTF-16 code units, a lone surrogate in its three-byte form, so
// that utf16_from_utf8 gives the same units back.
std::string utf8_from_utf16(const char16_t* units, std::size_t count);

// Writes text to a standard stream: as UTF-16 on a Windows console, so a
// name shows as typed whatever the console's code page; as it is anywhere
// else. False when it could not be written.
bool write_text(std::FILE* stream, const char* text);

#if !defined(_WIN32)
// What a stat of a file says of its identity.
FileIdentity identify_status(const struct stat& status);
#endif

}  // namespace cli
