// The platform layer: everything the program asks of the system, with one
// implementation for POSIX (platform_posix.cpp, typed_line_editline.cpp)
// and one for Windows (platform_windows.cpp, typed_line_windows.cpp). No
// other file includes a system header. Names are UTF-8 throughout the
// program; the Windows side turns them into the system's UTF-16. Failures
// come back as the errno value that explains them; the caller, which knows
// the name, reports them.
//
// The process. prepare_process runs first: a write over the file-size
// limit then fails with its reason instead of killing the process, and a
// standard stream that is closed keeps its number, so that no file opened
// later takes it.
//
// The key wait. wait_for_key reads one key press from the console itself,
// never from standard input: no echo, no Enter, keys typed ahead count, a
// key that sends several bytes is consumed whole, and what is still queued
// after it is discarded. Where no one can press a key it returns at once:
// without a controlling terminal on POSIX; on Windows without a console, or
// with a console that has no window (a process started with
// CREATE_NO_WINDOW; a window that is hidden or never shown still counts).
// The console's settings are restored on every way out: a signal that ends
// or stops the process gives them back first, and a continued process
// waits for a single key again. Where standard output is not the terminal
// or console (a file or a pipe), the prompt printed there is not seen, so
// the wait first writes KEY_WAIT_NOTICE and a line end to the terminal or
// console itself.
//
// Input files. open_input_file opens a file for reading without text
// translation; it refuses a directory.
//
// Result files, opened in steps so that each is checked before anything
// in it is lost: open_result_stream opens (or creates) one for writing as
// text without emptying it; lock_result_stream keeps other runs from
// writing it until this process ends; empty_result_stream then empties it.
// RESULT_FILE_LOCKED, the code given for a file that another run holds,
// and RESULT_FILE_IN_USE, for one that another program holds (Windows),
// are no errno values.
//
// File identity. same_file tells whether an open file and a path name the
// same file (false when the path does not exist); same_open_file whether
// two open files are one. Both compare the system's identity of the file
// (device and inode; volume and file index), whatever name or link it was
// reached by.
//
// Names. MAX_NAME_LENGTH is the longest name that the system can open, and
// name_length_of the share of it that each byte of a UTF-8 name takes:
// bytes on POSIX; UTF-16 units on Windows, where a byte that continues a
// character adds none and a character beyond the 16-bit range takes two.
//
// The console's name input, where it differs. names_typed_at_console
// tells whether names are typed at a terminal or console (standard input,
// and on POSIX standard output too, is one); read_typed_line then reads one
// whole line as the user edited it: with libedit on POSIX (cursor keys,
// history, Tab completion of file names, in double quotes for a name with
// a blank, and inside a quote the user opened), in UTF-16 from the console
// on Windows, so that a name may hold any character whatever the console's
// code page. It is false at the end of input (Ctrl-D on an empty line,
// Ctrl-Z and Enter, or a failed read). name_bytes_to_utf8 makes a name
// read as bytes from a pipe or a file UTF-8: on Windows a name that is not
// valid UTF-8 is taken in the ANSI code page; on POSIX bytes stay bytes.
//
// Standard error. write_error_text writes UTF-8 text to it: as it is on
// POSIX and where it is redirected; on a Windows console in UTF-16, so that
// every character shows whatever the console's code page, each line feed
// as CR LF.
#pragma once

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// errno after a call that failed, or `fallback` when the call left it 0
// (the C standard does not require fread, fflush or fclose to set it). The
// caller sets errno to 0 before the call, so that no earlier failure's
// reason is taken for this one's.
inline int errno_or(int fallback)
{
    return errno != 0 ? errno : fallback;
}

void prepare_process();

void wait_for_key();

inline constexpr char KEY_WAIT_NOTICE[] = "fravlin: press any key to exit";

std::FILE* open_input_file(const char* name, int& error);

inline constexpr int RESULT_FILE_LOCKED = -1;
// Windows only: another program has the file open and lets no one else
// write it, as Excel does with a file it shows.
inline constexpr int RESULT_FILE_IN_USE = -2;

// A failure is an errno value, or RESULT_FILE_LOCKED where another run
// holds the file: POSIX finds that at the lock; Windows at the open, as a
// sharing violation while another process holds the mark that a run takes
// for its folder (a named mutex, from the opening of the result files to
// the end of the process). A sharing violation without that mark is
// RESULT_FILE_IN_USE. open_result_stream gives null and sets `error`; a
// run whose result file cannot be opened writes no results, so on Windows
// it gives up its mark then. The others give 0 on success.
std::FILE* open_result_stream(const char* name, int& error);
int lock_result_stream(std::FILE* file);
int empty_result_stream(std::FILE* file);

bool same_file(std::FILE* file, const char* path);
bool same_open_file(std::FILE* first, std::FILE* second);

#ifdef _WIN32
inline constexpr std::size_t MAX_NAME_LENGTH = 32767;
inline std::size_t name_length_of(unsigned char byte)
{
    return (byte & 0xc0) == 0x80 ? 0 : byte >= 0xf0 ? 2 : 1;
}
#else
// PATH_MAX counts the NUL that ends the name.
inline constexpr std::size_t MAX_NAME_LENGTH = PATH_MAX - 1;
inline std::size_t name_length_of(unsigned char)
{
    return 1;
}
#endif

bool names_typed_at_console();
bool read_typed_line(std::string& line);
void name_bytes_to_utf8(std::string& name);

void write_error_text(std::string_view utf8);

#ifdef _WIN32
// A line as the console gave it (UTF-16, with its CR LF) in UTF-8. A Ctrl-Z
// ends the input, as it ends standard input read in text mode: the text
// before it is kept, and the result is false.
bool console_line_to_utf8(std::wstring_view typed, std::string& line);
#endif
