// Every message of the program to standard error goes through report: one
// line, "fravlin: NAME: REASON", written after standard output is flushed,
// so that the console shows the two streams in the order they were
// written. A name is shown as text/escape.h shows text, cut after 100 bytes
// at a character's start and then followed by "...", so that no message
// holds a name of thousands of bytes or a byte that disturbs the terminal.
//
// FileError is a failure as the modules below hand it on, an errno value,
// with the name of the file it concerns attached; its report gives the
// system's reason for the code (strerror), as "fravlin: REASON" when it
// concerns no file (a shortage of memory).
//
// flush_output flushes standard output and keeps the errno value of its
// first failure, which output_error gives (0 while there was none): glibc
// drops the text of a failed flush, and a later flush succeeds, so the
// reason must be kept when it happens.
#pragma once

#include <string_view>

struct FileError {
    const char* name = nullptr;  // null when no file is concerned
    int code = 0;                // an errno value, 0 when nothing failed
};

void report(std::string_view name, const char* reason);
void report(const FileError& error);
// A line that concerns no file: "fravlin: TEXT".
void report_text(const char* text);

void flush_output();
int output_error();
