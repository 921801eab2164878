// Messages and path checks shared by the dictionary programs.
#pragma once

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

// True when both paths exist and name the same file, by whatever route.
bool same_file(const char* first, const char* second);

// When input and output name the same file, says so with the output's path
// and gives true: the program must then stop before it opens either.
bool refuse_same_file(const char* input, const char* output);

}  // namespace cli
