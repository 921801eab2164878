// Messages, file identities and standard streams shared by the three programs.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class Summary;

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

// Bytes read from a file, for a message: each control byte but the tab, NUL
// included, and DEL as \xNN, so that none acts on a terminal and all of them
// show; every other byte as it was read.
std::string shown_bytes(std::string_view bytes);

// Sends what was written to standard output on its way now, for a reader
// who sees it beside another stream; a failure is kept as output's are.
void flush_output();

// Flushes standard output. Gives status when everything written there
// arrived; otherwise says "Error writing standard output: <reason>" and
// gives 1. Called once, at the end.
int check_standard_output(int status);

// The errno of the first failure on standard output, 0 while there is none:
// after check_standard_output, the reason it gave.
int standard_output_error();

// Puts the null device on each of the standard descriptors 0, 1 and 2 that
// is closed, so no file the program opens takes one of their numbers and
// gets the messages meant for it. Ends the run with status 1 if that cannot
// be done. Called first in main.
void guard_standard_descriptors();

// Sets storage aside for the end of a run that runs out of it: when an
// allocation fails, the storage goes back so that the std::bad_alloc can be
// thrown and "Out of memory" said, instead of the run ending at once. False
// when not even that storage can be had: the run should end there, with
// "Out of memory". Called first in main.
bool keep_storage_for_the_end();

// Ignores SIGXFSZ and SIGPIPE where the host has them: a write beyond the
// file-size limit then fails with EFBIG and is reported as a full disk is,
// and a write to a reader that has gone fails with EPIPE, instead of ending
// the run without a word and with its new files left. Called first in main.
void ignore_file_size_signal();

// On Windows, when the program is the only one in its console window (it
// was started by a double click, and the window closes when it ends): asks
// for Enter and waits for it, so the usage just shown can be read. Run from
// a prompt, and on every other host, it does nothing.
void wait_if_own_console();

#if defined(_WIN32)
// The arguments of wmain as UTF-8, the form every name takes inside the
// programs. Windows makes the narrow argv by a "best fit" into the ANSI code
// page, which can turn a name into another file's name (a fullwidth letter
// into its ASCII one). A name that is not valid UTF-16 (a lone surrogate,
// which Windows allows) keeps its code units in the same three-byte form,
// so it still opens the file it names. Lives until the end of the run.
char** utf8_arguments(int argc, wchar_t** argv);
#endif

// Opens a file by its UTF-8 name, as std::fopen does; on Windows through
// the wide name.
std::FILE* open_file(const char* path, const char* mode);

// Moves to an offset, of any size the host's files have, from where
// (SEEK_SET, SEEK_END); true on success.
bool seek(std::FILE* stream, long long offset, int whence);

// The current offset, of any size, or -1.
long long tell(std::FILE* stream);

// Before a write whose failure is to be reported: forgets the last error.
void clear_write_error();

// The errno of the write that just failed, EIO where none was set. On
// Windows, a write that the system cut short without an error of its own
// (Wine's, when the disk fills part way through one) leaves the C
// runtime's errno at whatever failed last, elsewhere: the disk was full.
int write_error();

// Closes an output: its buffer flushed and its error state checked first,
// then fclose's own result. Gives 0, or the errno of the first failure (EIO
// where none was set). Some C runtimes' fclose reports no failure of its
// final flush: a full disk would pass for success.
int close_output(std::FILE* stream);

// Which file a path or an open stream leads to, of whatever type: a FIFO, a
// device and a regular file alike. Not known for a path that names nothing
// and, where the host cannot tell, for pipes and devices.
struct FileIdentity {
  bool known = false;
  bool regular = false;
  bool folder = false;
  unsigned long long device = 0;
  unsigned long long index = 0;
  // For a name that names nothing yet (an output to be made): the name in
  // the folder whose device and index these are.
  std::string missing;
};

FileIdentity identify_path(const char* path);
FileIdentity identify_stream(std::FILE* stream);

// Both known and the same file.
bool same_identity(const FileIdentity& first, const FileIdentity& second);

// When input and output are one file, says so with the output's path and
// gives true: the program must then stop before it reads or writes either.
// The summary, where there is one, gets its error line.
bool refuse_same_file(const FileIdentity& input, const FileIdentity& output, const char* output_path,
                      Summary* summary = nullptr);

// When the output is the regular file that standard output or standard
// error writes to, says so and gives true: the messages would be written
// into it. Pipes, terminals and devices are allowed.
bool refuse_own_stream(const FileIdentity& output, const char* output_path, Summary* summary = nullptr);

// Which of the two, "standard output" or "standard error", a regular
// output is the file of, as refuse_own_stream finds it; nothing for neither.
const char* own_stream(const FileIdentity& output);

// The text outputs (Wordsift's listing, Wordkiln's words left out, a summary) are
// written only over a text file: one with no zero byte in its first
// TEXT_LOOK bytes, which a dictionary and a program both have.
constexpr std::size_t TEXT_LOOK = 4096;
inline bool looks_like_text(std::string_view head) { return head.find('\0') == std::string_view::npos; }

// What a file given as a dictionary turns out to be, from its first bytes:
// a DOS program starts with MZ, and a text file (a word list, a listing) has
// no zero byte where a dictionary keeps its counts and reserved block, its
// first DICTIONARY_LOOK bytes. Anything else may be a dictionary (an empty
// or short one fails where it is read).
enum class FileKind { dictionary, text, program };
constexpr std::size_t DICTIONARY_LOOK = 1792;
FileKind file_kind(std::string_view head);

// An output of the run, replaced whole or not at all. What it is and what
// it holds are read from what was opened, never from its name. A regular
// file (or a name that names nothing yet, or a link to either) is written
// to a new file of its own in the same folder, and put in the named file's
// place by commit() only once it is whole: a run that stops before leaves
// the named file as it was, and removes only its own new file. A device, a
// FIFO or a pipe is written as a stream, as it comes.
class Output {
 public:
  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Looks at the file path leads to, a link followed, changing nothing:
  // what it is, its size and its first `look` bytes. The file must be one
  // the run may write (or its folder one it may make a file in). Text: the
  // host's line ends. Gives 0 or the errno of the failure. A device or a
  // FIFO opens for writing only, as it would be written (a FIFO waits for
  // its reader).
  int open(const char* path, bool text, std::size_t look);

  // Standard output itself as the output, in its own mode (text): written
  // as a stream over whatever it was sent to, and flushed, never closed, by
  // close(), so that the lines after it still reach it. Gives 0.
  int open_standard_output();

  // Which file was opened.
  const FileIdentity& identity() const { return identity_; }

  // True for a device, a FIFO or a pipe, which is written as it comes:
  // there is no new file to put in place.
  bool streamed() const { return direct_; }

  // True when the file may be written over: it is no regular file (a
  // device, a FIFO), or it is empty or not there yet, or its first bytes
  // could be read and `fits` finds them of the right kind. A file that
  // cannot be read (write-only) is taken as one of the wrong kind.
  bool may_write_over(bool (*fits)(std::string_view head)) const;

  // The stream to write the output into, at its start: the new file, made
  // now with the named file's mode, or the device. Nothing, with errno set;
  // std::bad_alloc when the storage for the stream runs short.
  std::FILE* start();

  // The stream, closed as close_output does: 0 or the errno of the failure.
  // An output closed whole is ready to be put in place.
  int close();

  // Starts the file, writes the parts one after the other and closes it:
  // 0 or the errno of the failure.
  int write_whole(std::initializer_list<std::string_view> parts);
  int write_whole(const std::vector<std::string_view>& parts);

  // Puts the new file in the named file's place, if it was closed whole:
  // 0, OUTPUT_CHANGED when another file took the name meanwhile (nothing
  // is then replaced), or the errno of the failure.
  int commit();

  // Gives the output up: the new file goes, the named file stays as it was.
  void discard();

 private:
  void remove_made();
  std::FILE* stream_ = nullptr;
  bool text_ = false;
  std::string path_;  // the file's own path, links followed
  std::string made_;  // the new file, while it is there
#if defined(_WIN32)
  // The names in Windows' form, made with the new file, so that commit()
  // needs no storage: the path given, the new file, the name the new file
  // takes (the named file's own) and the one the named file goes aside to.
  std::u16string wide_path_, wide_made_, wide_target_, wide_aside_;
  std::u16string own_name_;  // the named file's name as its folder spells it
#endif
  FileIdentity identity_;
  FileIdentity made_identity_;
  bool direct_ = false;    // written as a stream
  bool standard_ = false;  // standard output, which the run keeps open
  bool ready_ = false;
  unsigned mode_ = 0;
  long long size_ = 0;
  bool head_read_ = false;
  std::string head_;
};

// Another file took an output's name while the run wrote it.
constexpr int OUTPUT_CHANGED = -1;

// What an error of Output says: strerror's text, or the words for OUTPUT_CHANGED.
const char* output_error_text(int error);

// Puts each output in place, in order, and stops at the first that fails:
// 0, or its error (and then which it was).
int commit_all(std::initializer_list<Output*> outputs, std::size_t& failed);

// The DOS and Windows device a file name stands for, whatever its folder,
// case and extension ("NUL", "COM1", "CLOCK$"), or nothing: such a name
// opens the device, never a file.
const char* device_name(std::string_view path);

// On Windows, when path names a device and force is not set: says so and
// gives true, with the summary's error line. Elsewhere such names are files.
bool refuse_device(const char* path, const char* what, bool force, Summary& summary);

// Another file of the run that a text output must not be, by the name a
// message gives it ("input", "rank file").
struct OtherFile {
  FileIdentity identity;
  const char* name;
};

// When file is one of others, says "<what> and <name> are the same file:
// <path>" and gives true, with the summary's error line.
bool refuse_other_file(const FileIdentity& file, const char* path, const char* what,
                       std::initializer_list<OtherFile> others, Summary& summary);

// A text output of a run (the words left out, a summary): opened once,
// refused as what it turned out to be (another file of the run, a message
// stream, a file that is no text unless force), each with its message and
// its summary line; false after it. "opening" starts the message of a
// failure to open ("Error opening summary file"), id names it in the
// summary; written_as names what --force would write ("the summary").
// Text: the host's line ends.
bool open_text_output(Output& file, const char* path, bool text, const char* what, const char* opening,
                      const char* id, const char* written_as, bool force,
                      std::initializer_list<OtherFile> others, Summary& summary);

// Opens an existing file that must be a regular one, for reading ("rb") or
// update ("r+b"). Nothing, with errno set, when it cannot be opened; also
// nothing, with `folder` telling which, when the name or what was opened is
// no regular file: a folder, a pipe, a FIFO or a device, which is never
// opened when its name shows it (a FIFO would wait for a writer).
std::FILE* open_regular(const char* path, const char* mode, bool& not_regular, bool& folder);

// The first name in a folder (its UTF-8 path, "" for the current one) that
// `same` takes for wanted, as the folder spells it; nothing when there is
// none, and then `readable` says whether every name was looked at. Storage
// that runs short throws std::bad_alloc, from `same` too: none of the
// host's steps here is one that may not fail (as std::filesystem's
// directory_iterator's own are, which end the run instead).
std::optional<std::string> find_in_folder(const char* folder, std::string_view wanted,
                                          bool (*same)(std::string_view, std::string_view), bool& readable);

// False only where the stream cannot move at all (a pipe, a terminal):
// there a move forward must read its way. A stream without a descriptor can.
bool can_seek(std::FILE* stream);

}  // namespace cli
