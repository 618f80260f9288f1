// What the diagnostics' sources and tests share: the line locator, which
// reads an input again, and the cause search on the bytes of its start.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "diagnostics/diagnostics.h"
#include "text/number_scan.h"

// What is kept of a file's start for the cause search: enough for its
// header and first lines.
inline constexpr std::size_t HEAD_CAPACITY = 64 * 1024;
// Bytes kept of the text at a place: 40 characters of up to four bytes.
inline constexpr std::size_t PLACE_TEXT_CAPACITY = 160;

// What the locator is asked: the records whose lines are wanted (-1 for
// none), the skipped item, the stop and the head.
struct LineQuery {
    long count = 0;     // records that the reading yielded
    bool stop = false;  // where the reading stopped at text after them
    long partial_record = -1;
    long sync_record = -1;
    long misaligned_record = -1;
    long zero_record = -1;
    long nan_record = -1;
    long skip_record = -1;  // the record whose field `skip_field` was skipped
    int skip_field = 0;     // 1 the real part, 2 the imaginary part
    bool head = false;      // keep the file's first HEAD_CAPACITY bytes
};

// A place in a file: line and column from 1, columns in bytes, and the text
// from there (to the line's end for a stop, to the item's end for a skip).
struct Place {
    long long line = 0;
    long long column = 0;
    long long offset = -1;  // of the place's first byte in the file
    std::string text;
    bool text_cut = false;  // the text goes on past what was kept
};

struct Located {
    bool known = false;  // false: the file could not be read again
    long long partial_line = 0;
    long long sync_line = 0;
    long long misaligned_line = 0;
    long long zero_line = 0;
    long long nan_line = 0;
    Place skip;
    Place stop;
    bool numbers_after_stop = false;    // an item past the stop's line begins a number
    bool numbers_in_stop_line = false;  // one from the stop to its line's end does
    long long first_numbers_line = 0;   // the first line holding a number, 0 when none
    long long last_numbers_line = 0;    // that of the last number read
    long first_numbers_count = 0;       // numbers read from it
    bool numbers_after_first_line = false;
    std::string head;
    bool head_whole = false;  // the file ended within the head
};

// Whether the byte at `at` is a decimal digit; false past the end.
inline bool is_digit_at(std::string_view text, std::size_t at)
{
    return at < text.size() && is_decimal_digit(static_cast<unsigned char>(text[at]));
}

// Whether exactly three digits follow `at`, as they follow a thousands
// separator.
inline bool three_digits_after(std::string_view text, std::size_t at)
{
    return is_digit_at(text, at + 1) && is_digit_at(text, at + 2) && is_digit_at(text, at + 3)
           && !is_digit_at(text, at + 4);
}

// The bytes of `text` that "%lf" converts from its start, with the value;
// 0 when it converts none.
std::size_t number_length(const std::string& text, double& value);

// Reads the file again from its start, item by item as read_spectrum reads
// it, but only as far as the answers need: for a file read to its end
// without questions about its records, that is its first two lines.
Located locate(std::FILE* file, const LineQuery& query, std::size_t chunk_size);

// Why a file was misread, judged from the bytes at its start: its encoding;
// what stands before the data (the first line of numbers followed by
// another): comment lines, lines of words, or a header block where those
// lines hold dates, times or numbers, and MATLAB's common factor; comments
// where reading stopped after numbers; how the first lines of numbers that
// reading cannot take are written; the lines of data with a missing value
// or an empty field; and their columns. Lines may end with LF, CR LF or CR
// alone. Items are judged as "%lf" reads them (text/number_scan.h), with a
// decimal comma or a Fortran "D" exponent rewritten first, and quotes and
// brackets looked through. It names only
// what it sees: a line that begins with a number and holds words or other
// bytes, or text with control bytes, ends the search without a cause, and
// so do comments or words with no data after them.
// `whole` tells that the head is the whole file, so that its last line is
// complete even without a line end. Each finding has its kind and cause
// facts set, and is filed under input 0.
std::vector<Finding> find_causes(std::string_view head, bool whole);
