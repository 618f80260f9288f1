// The file names the user gives, read as words (name_words.h): as "%s"
// reads them, but for a name in double quotes, which may hold blanks.
// Names are UTF-8.
//
// read_name reads the next name. Typed at a terminal or console
// (names_typed_at_console, platform.h), names come from whole lines that
// the user edits, and the words left on a line answer the next prompts
// before another line is asked for; otherwise standard input is read byte
// by byte. A stream that starts with a byte-order mark (UTF-8, or UTF-16 of
// either byte order, as PowerShell writes files) is read as the text it
// holds. GIVEN with the name; NONE at the end of input before a name;
// EMPTY_QUOTES for ""; FAILED on a read error, with its errno value in
// `error`; TOO_LONG as soon as the name passes MAX_NAME_LENGTH, with the
// rest of it left unread, since it may have no end. A shortage of memory
// throws std::bad_alloc.
//
// name_hint tells, for a name that could not be opened because no such
// file exists, what else the user likely meant, as "; ..." to follow the
// system's reason, or "" when nothing is found: the name cut at a blank
// (the line from the name's start up to a later blank, or to its end,
// names a file), an extension that Explorer hides (.txt, .dat, .csv,
// .asc), or a "~" that no shell has expanded (POSIX).
#pragma once

#include <string>

enum class NameRead { GIVEN, NONE, EMPTY_QUOTES, FAILED, TOO_LONG };

NameRead read_name(std::string& name, int& error);

std::string name_hint(const std::string& name);
