// Messages, file identities and standard streams shared by the three programs.
#pragma once

#include <cstdio>

namespace cli {

// Writes a printf-style message to standard error.
void report(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes "what: <the system's description of error_number>" and a line end
// to standard error, as perror does for errno.
void report_system_error(const char* what, int error_number);

// Writes text to standard output. A failure is kept for
// check_standard_output, which says what it was.
void output(const char* text);

// Sends what was written to standard output on its way now, for a reader
// who sees it beside another stream; a failure is kept as output's are.
void flush_output();

// Flushes standard output. Gives status when everything written there
// arrived; otherwise says "Error writing standard output: <reason>" and
// gives 1. Called once, at the end.
int check_standard_output(int status);

// Puts the null device on each of the standard descriptors 0, 1 and 2 that
// is closed, so no file the program opens takes one of their numbers and
// gets the messages meant for it. Ends the run with status 1 if that cannot
// be done. Called first in main.
void guard_standard_descriptors();

// Which file a path or an open stream leads to, of whatever type: a FIFO, a
// device and a regular file alike. Not known for a path that names nothing
// and, where the host cannot tell, for pipes and devices.
struct FileIdentity {
  bool known = false;
  bool regular = false;
  unsigned long long device = 0;
  unsigned long long index = 0;
};

FileIdentity identify_path(const char* path);
FileIdentity identify_stream(std::FILE* stream);

// Both known and the same file.
bool same_identity(const FileIdentity& first, const FileIdentity& second);

// When input and output are one file, says so with the output's path and
// gives true: the program must then stop before it reads or writes either.
bool refuse_same_file(const FileIdentity& input, const FileIdentity& output, const char* output_path);

// When the output is the regular file that standard output or standard
// error writes to, says so and gives true: the messages would be written
// into it. Pipes, terminals and devices are allowed.
bool refuse_own_stream(const FileIdentity& output, const char* output_path);

// False only where the stream cannot move at all (a pipe, a terminal):
// there a move forward must read its way. A stream without a descriptor can.
bool can_seek(std::FILE* stream);

}  // namespace cli
