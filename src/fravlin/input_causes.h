// Why a spectrum file was misread, judged from the bytes at its start, for
// the lines that follow the warning of where reading stopped.
//
// find_input_causes looks at the encoding (a UTF-8 byte-order mark; UTF-16
// of either byte order, with or without its mark, told by the NUL bytes of
// ASCII text), then at the lines: comment lines ("#", "%", "!") and lines
// of words (column titles) before the first line of numbers, a comment
// line where reading stopped after numbers, and how the first lines of
// numbers that reading cannot take are written: decimal commas, commas,
// semicolons, bars or colons between numbers, Fortran's "D" exponent.
// It names only what it sees: a line that mixes numbers with words or with
// other bytes (words after the data, a stray letter, a NUL byte) ends the
// search without a cause, and so do comments or words with no line of
// numbers after them.
//
// Commas: within one blank-separated item, a single comma between digits is
// a decimal comma ("1,5 2,25 3,0", "0,25;1,5"), unless the item holds a
// point or the line holds nothing else ("1.5,2.25", "10,20" are commas
// between numbers); an item of several commas ("1,5,2") holds commas
// between numbers. A comma at an item's end ("1,5, 2,5") is one between
// numbers.
//
// No I/O: the caller reads the head of the file (input_head.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What is read of a file's start: enough for its header and first lines.
inline constexpr std::size_t INPUT_HEAD_CAPACITY = 64 * 1024;

enum InputCause : unsigned {
    CAUSE_UTF8_MARK = 1u << 0,
    CAUSE_UTF16 = 1u << 1,
    CAUSE_HEADER = 1u << 2,
    CAUSE_COMMENTS = 1u << 3,
    CAUSE_DECIMAL_COMMA = 1u << 4,
    CAUSE_SEPARATORS = 1u << 5,
    CAUSE_D_EXPONENT = 1u << 6,
};

// Lines counted from 1; count 0 when there are none.
struct LineSet {
    long long first = 0;
    long long last = 0;
    long long count = 0;
};

inline constexpr std::size_t CAUSE_EXAMPLE_CAPACITY = 24;

struct InputCauses {
    unsigned found = 0;  // InputCause bits
    bool big_endian = false;
    bool utf16_mark = false;
    long long first_numbers_line = 0;  // 0 when the head holds no line of numbers
    LineSet header;
    LineSet comments;
    char comment_marks[4] = {};      // the marks seen, in the order "#%!"
    long long number_form_line = 0;  // the first line of numbers written otherwise
    char separators[5] = {};         // those seen, in the order ",;|:"
    // The first number of each kind as written, cut to fit.
    char decimal_comma_example[CAUSE_EXAMPLE_CAPACITY] = {};
    char d_exponent_example[CAUSE_EXAMPLE_CAPACITY] = {};
};

// `whole` tells that the head is the whole file, so that its last line is
// complete even without a line end.
InputCauses find_input_causes(const char* head, std::size_t length, bool whole);

// One line for the encoding, the words, the comments and the form of the
// numbers, each "warning: FACT; SUGGESTION", at most four in all.
std::vector<std::string> describe_input_causes(const InputCauses& causes);
