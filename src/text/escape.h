// Text from a file or a name typed by the user, made safe to show in a
// message on a terminal.
//
// One policy for all of it: printable ASCII and well-formed UTF-8
// characters are shown as they are; every other byte (a control byte such
// as a NUL or an escape, a C1 control, a byte that is not UTF-8, the bytes
// of an invisible character such as a byte-order mark, a zero-width or a
// bidirectional control) is shown as \t, \r or \xNN, so that it can
// neither disturb the terminal nor hide in the message. Text shown in quotes has its quote and backslash escaped
// too (\" and \\).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends `text` as shown, whole characters only, as long as the shown
// text stays within max_characters characters of `text` and max_bytes
// bytes appended. Returns the number of bytes of `text` taken.
std::size_t append_shown(std::string& shown, std::string_view text, bool quoted,
                         std::size_t max_characters, std::size_t max_bytes);

// Up to 40 characters of text from a file, in double quotes; "..." follows
// when the text was cut here or before (`cut`).
std::string quoted_text(std::string_view text, bool cut);
