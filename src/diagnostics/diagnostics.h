// What a run finds in its two inputs and in the pairs of their records,
// beyond the console text: each finding as data, and its words.
//
// diagnose_reading runs as soon as an input is read, for what must be said
// before the summaries: records past MAX_POINTS. diagnose_run runs once both
// inputs are read and divided, with their streams still open: it reads a
// file again from its start where a finding needs a line, a column or the
// text there (an input that cannot be read again, a pipe, gets its
// findings without them), and where a file was misread it looks at the
// file's first 64 KiB for the cause. It finds, in this order for each
// input, then for the pairs:
//   - a first line of numbers that holds other than three;
//   - text skipped within a record while reading went on ("NA", ".", "-");
//   - a last record of one or two numbers;
//   - where reading stopped before the end, or a file without records;
//     text after all records, with nothing after it that reads as a number,
//     is a footer, and nothing was misread;
//   - after either, or after skipped text, the causes that the file's start
//     shows: its encoding, a header, comments, how its numbers are
//     written, and columns other than three, each with the change that
//     makes the file read as meant, or every reading of a notation that
//     reads more than one way; a file read to its end is looked at in its
//     first lines for what reads silently (columns, a date in a header
//     block, an exponent without its E);
//   - magnitude (or dB) and phase (in degrees or radians) where real and imaginary parts
//     belong;
//   - files of unequal length, both read to their end and fully divided,
//     unless records more at one file's start explain it (below);
//   - where pairs are misaligned or a sync error stops the division, and
//     neither input was read amiss, how the grids differ when a plain
//     relation tells: records more at one file's start, a unit 2 pi or
//     1000 times the other's, opposite order;
//   - pairs of frequencies half a step or more apart;
//   - the record of a sync error;
//   - zero excitations;
//   - records of either input that hold a nan.
// A clean run has no findings. Nothing here writes: finding_text gives the
// words, which the caller shows as "fravlin: NAME: TEXT" under the name of
// the input the finding is filed under.
//
// run_status gives the exit status of a run that was carried out:
// EXIT_SYNC_ERROR when the division stopped at a frequency mismatch,
// otherwise EXIT_SUSPECT_INPUT when a finding shows numbers read that are
// not the numbers meant, otherwise EXIT_COMPLETE.
#pragma once

#include <string>
#include <vector>

#include "spectrum/spectrum.h"

inline constexpr int EXIT_COMPLETE = 0;
inline constexpr int EXIT_SYNC_ERROR = 2;
inline constexpr int EXIT_SUSPECT_INPUT = 3;

enum class FindingKind {
    records_ignored,
    first_line_count,
    partial_record,
    skipped_text,
    reading_stopped,
    footer,      // reading stopped at text after which nothing reads as a number
    no_records,  // reading stopped at text before the first record
    no_numbers,  // the file holds nothing but white space
    encoding,
    header,  // lines of words, or a header block, before the first line of data
    comments,
    number_form,
    missing_value,    // a mark of a missing value, or an empty field, in a line of data
    common_factor,    // MATLAB's factor of the numbers below it: "1.0e+03 *"
    columns,          // every line of numbers holds the same count, not 1 or a multiple of 3
    magnitude_phase,  // the columns look like magnitude and phase, in degrees or radians
    unequal_lengths,
    grid,  // why the two grids do not pair: see GridRelation
    misaligned,
    sync_error,
    zero_excitation,
    not_a_number,  // records divided that hold a nan, whose result lines hold nan
};

// Lines counted from 1; count 0 when there are none.
struct LineSet {
    long long first = 0;
    long long last = 0;
    long long count = 0;
};

// The ways in which commas between digits can be read.
inline constexpr unsigned COMMA_DECIMAL = 1u << 0;    // a decimal comma: "1,5" is 1.5
inline constexpr unsigned COMMA_THOUSANDS = 1u << 1;  // a thousands separator: "1,000.5"
inline constexpr unsigned COMMA_BETWEEN = 1u << 2;    // between numbers: "10,20" is 10 and 20

// What gives a number item that reads amiss its reading: an item skipped.
enum class SkipSource {
    unknown,
    missing_mark,    // R's "NA"
    missing_dot,     // SAS's "."
    placeholder,     // a lone sign
    cut_word,        // "nan" or "inf" cut short, or a word that begins like one
    imaginary_unit,  // the "i" of a complex number written a+bi
    complex_sign,    // the sign of one written with blanks, "a + bi", as MATLAB's disp does
};

// How the grid of the file a grid finding is filed under differs from the
// other file's.
enum class GridRelation {
    offset,          // `count` records more at its start (frequency[0] to [1])
    two_pi,          // its frequencies are 2 pi times the other's: rad/s against Hz
    thousand,        // its frequencies are 1000 times the other's: Hz against kHz
    opposite_order,  // its frequencies fall where the other's rise
};

// How numbers are written that reading cannot take as they stand; the
// indexes of CauseFacts::examples.
enum Notation {
    D_EXPONENT,          // Fortran's "1.5D+00"
    MSVC_SPECIAL,        // MSVC's "1.#INF00", "-1.#IND00"
    EXPONENT_WITHOUT_E,  // Fortran's "0.150000-119"
    QUOTED,              // a number in double quotes, as CSV writers quote fields
    QUOTED_COMMA,        // a comma within a number in them: "1,062.5" or "1,5"
    BRACKETED,           // "[10", "(10," or "10]]": printed arrays and tuples
    COMPLEX,             // "1+2j", "(1+2j)", "1+2i" or "(1,2)": two numbers in one
    POLAR,               // LTspice's "(-6.02dB,-90)" with a degree sign: magnitude and phase
    TYPE_COLUMN,         // gnuplot's "i", "o" or "u" after the numbers of each point
    NOTATIONS
};

// The cause facts, for the kinds encoding, header, comments, number_form
// and columns (see causes.cpp for how each is told).
struct CauseFacts {
    // encoding
    bool utf8_mark = false;
    bool utf16 = false;
    bool big_endian = false;
    bool utf16_mark = false;
    // header and comments
    LineSet lines;
    long long first_numbers_line = 0;  // where the data start; 0 when the head shows none
    std::string comment_marks;         // those seen, in the order "#%!/;"
    // header: its lines hold more than words (dates, times, numbers), from
    // the first line that is not blank to the last before the data
    bool block = false;
    bool dated = false;  // and the first of them begins with a date or time
    // comments: they follow lines of numbers, and the blank lines before
    // them begin at `blank_line` (0 when there are none)
    bool after_numbers = false;
    long long blank_line = 0;
    bool numbers_after = false;  // lines of numbers follow them
    // number_form: the lines of numbers written otherwise, from the first
    // one, and how
    long long form_line = 0;
    long long form_last_line = 0;
    std::string separators;       // those seen between numbers, in the order ",;|:"
    unsigned comma_readings = 0;  // COMMA_ bits: one alone means it is sure
    std::string comma_example;    // the first number with a comma, as written
    // The first item in each notation, as written; "" where none is.
    std::string examples[NOTATIONS];
    // The parts of the complex and polar examples, as two numbers.
    std::string complex_parts;
    std::string polar_parts;
    // missing_value: its line is form_line; "" for an empty field
    std::string missing_mark;
    std::string missing_frequency;  // the line's first item, as written
    // common_factor: its line is form_line, and the factor as written
    std::string factor;
    bool complex_frequency = false;  // the frequencies are complex numbers too
    unsigned quoted_readings = 0;    // COMMA_ bits: how the commas within quotes read
    // With decimal commas: the first number written with points between
    // groups of thousands ("1.000,5"), "" when there is none.
    std::string points_example;
    // columns: the count of numbers on each line (lines.first the first of
    // them, lines.count how many), and what the columns look like
    long columns = 0;
    bool index_first = false;     // the first counts the lines, the second rises
    bool coherence_last = false;  // the first rises, the fourth lies within 0 and 1
};

struct Finding {
    FindingKind kind = FindingKind::records_ignored;
    int input = 0;         // the file it is filed under: 0 the response, 1 the excitation
    bool misread = false;  // the numbers read are likely not those meant
    long record = -1;      // index of the record concerned; unequal_lengths: the first not divided
    // Where in that file: line 0 when it could not be read again.
    long long line = 0;
    long long column = 0;
    std::string text;  // the bytes there, to the line's end or the item's
    bool text_cut = false;
    long long other_line = 0;  // pairs: the record's line in the other file
    long count = 0;            // numbers, records, pairs or items
    long total = 0;            // out of how many
    double frequency[2] = {};  // pairs: the response's and the excitation's
    double values[2] = {};     // magnitude_phase: the third numbers either side of the wrap
    bool decibels = false;     // magnitude_phase: the second numbers look like dB
    bool radians = false;      // magnitude_phase: the third numbers, like radians
    bool summary = false;      // footer: its line holds numbers after a word, as a summary
    int fields = 0;            // numbers of the record that were read
    SkipSource source = SkipSource::unknown;
    GridRelation grid = GridRelation::offset;
    CauseFacts cause;
};

std::vector<Finding> diagnose_reading(const Input& input, int index);

// `divided` is what divide_spectra returned: common_count, or the index of
// the sync error.
std::vector<Finding> diagnose_run(const Input& response, const Input& excitation, long common_count,
                                  long divided);

// The words after "NAME: ", "warning: ..." or "sync error ...".
std::string finding_text(const Finding& finding, const std::string& response_name,
                         const std::string& excitation_name);

int run_status(const std::vector<Finding>& findings);
