// The words that name files, taken from a stream of bytes as "%s" takes
// them: white space (that of the "C" locale, text/c_space.h) before a word
// is skipped, a word ends at white space, and that white space stays unread
// for the next word.
//
// One exception, for paths as Windows gives them ("Copy as path" and files
// dropped onto a console quote them): a word that begins with a double
// quote runs to the next double quote on the same line, blanks included,
// and the quotes are not part of it; what follows the closing quote stays
// unread. "" names nothing. A quote not closed on its line leaves the word
// as "%s" takes it, quote and all.
//
// read_word takes the next word: GIVEN; NONE at the end of the bytes;
// EMPTY_QUOTES for ""; TOO_LONG as soon as the name passes
// MAX_NAME_LENGTH (platform.h), with the rest of it left unread, since it
// may have no end. rest_of_line gives the bytes up to the line's end
// without taking them, at most MAX_NAME_LENGTH.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes from a source, with bytes given back read again first.
struct ByteReader {
    int (*more)();  // the source's next byte, -1 at its end
    std::string ahead = {};
    std::size_t next = 0;
};

int get_byte(ByteReader& in);
void unget_bytes(ByteReader& in, std::string_view bytes);

enum class WordRead { GIVEN, NONE, EMPTY_QUOTES, TOO_LONG };

WordRead read_word(ByteReader& in, std::string& word);

std::string rest_of_line(ByteReader& in);
