// End-to-end runs on inputs as analyzers and scripts write them: what is
// said on standard error and the exit status, with the console text and the
// result files as they always were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "program.h"
#include "transcript.h"

namespace {

// Records of frequency start + i * step, as "%.6f" or "%.9f" columns: the
// response's real part is 1 + i, the excitation's 1, both imaginary parts 0.
std::string grid(int count, double start, double step, bool response = true, int digits = 6)
{
    // Each record is formatted into a fixed 128-byte buffer and appended. Three numbers of this
    // size, with their blanks and line end, fit with room to spare.
    std::string text;
    char line[128];
    // For grid(12, 0, 0.25) the frequencies run 0, 0.25, ..., 2.75 and the response's real parts
    // run 1 to 12. So the last line reads "2.750000 12.000000 0.000000".
    for (int i = 0; i < count; ++i) {
        // The "*" precision takes `digits` from the argument list just before each value. So
        // digits 9 writes 0.333333333 where digits 6 writes 0.333333, which the case of grids at 6
        // and at 9 digits relies on.
        std::snprintf(line, sizeof line, "%.*f %.*f %.*f\n", digits, start + i * step, digits,
                      response ? 1.0 + i : 1.0, digits, 0.0);
        text += line;
    }
    return text;
}

// RESPONSE and EXCITATION share their twelve frequencies, so a plain run pairs every record and
// each result file gets 12 lines. Most cases below are built by editing these two texts.
const std::string RESPONSE = grid(12, 0, 0.25);
const std::string EXCITATION = grid(12, 0, 0.25, false);

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // After each replacement the search resumes past the inserted text. So a `to` that contains
    // `from`, as when "\n" is replaced by "\r\n", is not replaced again and the loop ends.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The first `lines` lines of text, or the rest after them.
std::string head(const std::string& text, int lines)
{
    // `at` ends just past the n-th line end. For example, head(RESPONSE, 6) keeps the six records
    // of frequencies 0 to 1.25, and tail(RESPONSE, 6) keeps those of 1.5 to 2.75.
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i)
        at = text.find('\n', at) + 1;
    return text.substr(0, at);
}
std::string tail(const std::string& text, int lines)
{
    // tail takes exactly what head leaves, so head(text, n) + tail(text, n) gives back text. A
    // line put between the two becomes line n + 1 of the file.
    return text.substr(head(text, lines).size());
}

// Twelve lines of four numbers, each ending in 0.9. Taken three at a time, the 48 numbers make 16
// records, the sixteenth being 12 0 0.9. That is why the four-column case expects 16 response
// records from 0 to 12.
std::string four_columns()
{
    std::string text;
    char line[128];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0.9\n", i * 0.25, 1.0 + i, 0.0);
        text += line;
    }
    return text;
}

// Text as Windows PowerShell's ">" writes it: UTF-16, little endian.
std::string utf16(const std::string& ascii, bool mark = true)
{
    // FF FE is the UTF-16 little-endian byte-order mark. With mark false it is left out, for the
    // case of UTF-16 without its mark.
    std::string bytes = mark ? "\xff\xfe" : "";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// Equal grids whose step is one or two of the smallest subnormal numbers.
std::string subnormal_grid(int units, bool response)
{
    std::string text;
    char line[128];
    for (int i = 0; i < 12; ++i) {
        // "%.17g" writes each subnormal frequency with digits enough to read back the same double.
        // The int product i * units is formed first, so with units 2 the last frequency is 22
        // smallest steps, as the cases expect.
        std::snprintf(line, sizeof line, "%.17g %d 0\n",
                      i * units * std::numeric_limits<double>::denorm_min(), response ? 1 + i : 1);
        text += line;
    }
    return text;
}

// Every cause at once, from a spreadsheet saved by hand.
const std::string EVERY_CAUSE =
    "# made by hand\r\n% and\r\nf;re;im\r\n\r\n0;1,5;2,0D+01\r\n0,25;1,25;2,5D+01\r\n";

// The cause named for a line of column titles before the numbers.
std::string title_line_cause(const char* name)
{
    return std::string("fravlin: ") + name
           + ": warning: line 1 holds words, not numbers, before the first numbers (line 2): a "
             "title or column titles; delete it, as the file must hold numbers only\n";
}

// The three figures printed for one input: its number of records and its first and last frequency.
// A file with no records is expected as {0, 0, 0}.
struct Summary {
    long count;
    double first;
    double last;
};

std::string summary(const char* title, const Summary& s, const char* end)
{
    char text[256];
    // "%12.5g" rounds to five significant digits, so an expected value need only agree with the
    // program's to that many. For example, 3.666667 and 3.666666667 both print as 3.6667.
    std::snprintf(text, sizeof text,
                  "%s\n number of points   = %ld \n starting frequency = %12.5g"
                  "\n ending frequency   = %12.5g%s",
                  title, s.count, s.first, s.last, end);
    return text;
}

// One end-to-end run: the two input texts and everything the run is expected to show.
struct WarningCase {
    const char* title;
    std::string response;
    std::string excitation;
    std::string expected_error;  // standard error, exactly
    // In this table, status 2 is expected exactly in the cases that set sync_error; the others
    // expect 3 or 0.
    int status;
    Summary response_summary;
    Summary excitation_summary;
    const char* sync_error;  // the two lines on standard output, or ""
    // Counted as line ends. Each result file holds one line for each pair before any sync error,
    // so the four-column case, whose sync error falls at record 4, expects 3.
    long lines;              // in each result file
};

// Twelve points from 0 to 11 * 0.25 = 2.75: the statistics of RESPONSE and of EXCITATION as
// written.
const Summary TWELVE{12, 0, 2.75};

// A table: one case to a few lines, as it reads best.
// clang-format off
const WarningCase CASES[] = {
    {"header line", "Frequency Real Imag\n" + RESPONSE, EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"Frequency Real Imag\", which is not a number\n"
     + title_line_cause("r.txt"),
     3, {0, 0, 0}, TWELVE, "", 0},
    {"a header longer than what is shown", "frequency_Hz real_part imaginary_part coherence\n" + RESPONSE,
     EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"frequency_Hz real_part imaginary_part co\"..., which is not a number\n"
     + title_line_cause("r.txt"),
     3, {0, 0, 0}, TWELVE, "", 0},
    {"comment lines at the top", "# made by the analyzer\n# f re im\n" + RESPONSE, EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"# made by the analyzer\", which is not a number\n"
     "fravlin: r.txt: warning: lines 1 to 2 are comments (starting with \"#\"), which the file "
     "cannot hold; delete them\n",
     3, {0, 0, 0}, TWELVE, "", 0},
    {"comment line in the middle", head(RESPONSE, 6) + "# second sweep\n" + tail(RESPONSE, 6),
     EXCITATION,
     "fravlin: r.txt: warning: reading stopped after 6 records at line 7, column 1, at "
     "\"# second sweep\", which is not a number; the rest of the file was not read\n"
     "fravlin: r.txt: warning: line 7 is a comment (starting with \"#\"), which the file cannot "
     "hold; delete it\n",
     3, {6, 0, 1.25}, TWELVE, "", 6},
    {"comma-separated values", replaced(RESPONSE, " ", ","), EXCITATION,
     "fravlin: r.txt: warning: the last record, on line 1, holds only 1 number; its real and "
     "imaginary parts were taken as 0\n"
     "fravlin: r.txt: warning: reading stopped after 1 record at line 1, column 9, at "
     "\",1.000000,0.000000\", which is not a number; the rest of the file was not read\n"
     "fravlin: r.txt: warning: line 1 holds numbers with commas (\",\") between them; replace "
     "each comma by a blank\n",
     3, {1, 0, 0}, TWELVE, "", 1},
    {"tab-separated values", replaced(RESPONSE, " ", "\t"), replaced(EXCITATION, " ", "\t"), "",
     0, TWELVE, TWELVE, "", 12},
    {"CR LF line ends", replaced(RESPONSE, "\n", "\r\n"), replaced(EXCITATION, "\n", "\r\n"), "",
     0, TWELVE, TWELVE, "", 12},
    {"a NUL byte", head(RESPONSE, 3) + std::string("\0\x01\n", 3) + tail(RESPONSE, 3), EXCITATION,
     "fravlin: r.txt: warning: reading stopped after 3 records at line 4, column 1, at "
     "\"\\x00\\x01\", which is not a number; the rest of the file was not read\n",
     3, {3, 0, 0.5}, TWELVE, "", 3},
    // A footer after every record: all of them were read.
    {"words after the data", RESPONSE, EXCITATION + "\t\"end\" of data\xff\xc3\xa9\r\n",
     "fravlin: e.txt: warning: reading stopped after 12 records at line 13, column 2, at "
     "\"\\\"end\\\" of data\\xff\xc3\xa9\", which is not a number; nothing after it reads as a "
     "number, so every record before it was read\n",
     0, TWELVE, TWELVE, "", 12},
    {"an empty file", RESPONSE, "",
     "fravlin: e.txt: warning: no records: the file holds no numbers\n", 3, TWELVE, {0, 0, 0}, "",
     0},
    {"only white space", " \n\t\r\n", EXCITATION,
     "fravlin: r.txt: warning: no records: the file holds no numbers\n", 3, {0, 0, 0}, TWELVE, "",
     0},
    // Records taken in threes: 0 1 0, 0.9 0.25 2, 0 0.9 0.5, 3 0 0.9, ...
    {"four columns", four_columns(), EXCITATION,
     "fravlin: r.txt: warning: each line of numbers from line 1 on holds 4 numbers, so "
     "records of three are taken across lines and assembled from the wrong numbers; its fourth "
     "column lies within 0 and 1, as a coherence does: delete the fourth column, to keep the three "
     "columns of frequency, real and imaginary part\n"
     "fravlin: e.txt: warning: 1 of 3 pairs of frequencies lie half a frequency step or more "
     "apart, so records are likely paired with another bin's; the first is record 2: 0.9 on line "
     "1 of r.txt, 0.25 on line 2 of e.txt\n"
     "fravlin: e.txt: sync error at record 4: 3 on line 3 of r.txt, 0.75 on line 4 of e.txt, more "
     "than 1 apart; the result files hold only the 3 records before it\n",
     2, {16, 0, 12}, TWELVE, "\n sync error \n 3.000000 0.750000 \n", 3},
    {"a partial last line", RESPONSE + "3.000000 13.000000\n", EXCITATION,
     "fravlin: r.txt: warning: the last record, on line 13, holds only 2 numbers; its imaginary "
     "part was taken as 0\n"
     "fravlin: r.txt: warning: r.txt has 13 records and e.txt 12: the last record of r.txt "
     "(frequency 3) was not divided\n",
     0, {13, 0, 3}, TWELVE, "", 12},
    {"an excitation that lacks its first three bins", RESPONSE, grid(12, 0.75, 0.25, false),
     "fravlin: r.txt: warning: r.txt has 3 records more at its start than e.txt (frequencies 0 to "
     "0.5), so every pair is 3 records off: delete those records from r.txt\n"
     "fravlin: e.txt: warning: 12 of 12 pairs of frequencies lie half a frequency step or more "
     "apart, so records are likely paired with another bin's; the first is record 1: 0 on line 1 "
     "of r.txt, 0.75 on line 1 of e.txt\n",
     3, TWELVE, {12, 0.75, 3.5}, "", 12},
    {"an excitation at half the rate", RESPONSE, grid(12, 0, 0.5, false),
     "fravlin: e.txt: warning: 4 of 5 pairs of frequencies lie half a frequency step or more "
     "apart, so records are likely paired with another bin's; the first is record 2: 0.25 on line "
     "2 of r.txt, 0.5 on line 2 of e.txt\n"
     "fravlin: e.txt: sync error at record 6: 1.25 on line 6 of r.txt, 2.5 on line 6 of e.txt, "
     "more than 1 apart; the result files hold only the 5 records before it\n",
     2, TWELVE, {12, 0, 5.5}, "\n sync error \n 1.250000 2.500000 \n", 5},
    {"a sync error at the first record", "10 1 0\n", "12 1 0\n",
     "fravlin: e.txt: sync error at record 1: 10 on line 1 of r.txt, 12 on line 1 of e.txt, more "
     "than 1 apart; the result files hold no records\n",
     2, {1, 10, 10}, {1, 12, 12}, "\n sync error \n 10.000000 12.000000 \n", 0},
    {"a zero excitation at one bin", RESPONSE,
     head(EXCITATION, 4) + "1.000000 0 -0.0\n" + tail(EXCITATION, 5),
     "fravlin: e.txt: warning: the excitation is 0 at 1 record, the first at record 5 (frequency "
     "1, line 5); the result lines there hold inf or nan\n",
     0, TWELVE, TWELVE, "", 12},
    {"grids written at 6 and at 9 digits", grid(12, 0, 1.0 / 3), grid(12, 0, 1.0 / 3, false, 9), "",
     0, {12, 0, 3.666667}, {12, 0, 3.666666667}, "", 12},
    {"a repeated frequency", "10 1 0\n10 1 0\n10 1 0\n", "10.5 1 0\n10.5 1 0\n10.5 1 0\n", "", 0,
     {3, 10, 10}, {3, 10.5, 10.5}, "", 3},
    {"one record each", "10 1 0\n", "10.5 1 0\n", "", 0, {1, 10, 10}, {1, 10.5, 10.5}, "", 1},
    {"equal grids one subnormal unit apart", subnormal_grid(1, true), subnormal_grid(1, false), "",
     0, {12, 0, 11 * 4.9406564584124654e-324}, {12, 0, 11 * 4.9406564584124654e-324}, "", 12},
    {"equal grids two subnormal units apart", subnormal_grid(2, true), subnormal_grid(2, false), "",
     0, {12, 0, 22 * 4.9406564584124654e-324}, {12, 0, 22 * 4.9406564584124654e-324}, "", 12},
    // Files as the tools on a test engineer's desk write them.
    {"PowerShell's \">\"", utf16(RESPONSE), EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"\\xff\\xfe0\\x00.\\x000\\x000\\x000\\x000\\x000\\x000\\x00 "
     "\\x001\\x00.\\x000\\x000\\x000\\x000\\x000\\x000\\x00 \\x000\\x00\"..., which is "
     "not a number\n"
     "fravlin: r.txt: warning: the file is UTF-16 (little endian, with a byte-order mark), "
     "as Windows PowerShell's \">\" writes it; write it as ASCII instead, with \"COMMAND "
     "| Out-File -Encoding ascii FILE\" in place of \"COMMAND > FILE\"\n",
     3, {0, 0, 0}, TWELVE, "", 0},
    {"UTF-16 without its mark", RESPONSE, utf16(EXCITATION, false),
     "fravlin: e.txt: warning: the last record, on line 1, holds only 1 number; its real "
     "and imaginary parts were taken as 0\n"
     "fravlin: e.txt: warning: reading stopped after 1 record at line 1, column 2, at "
     "\"\\x00.\\x000\\x000\\x000\\x000\\x000\\x000\\x00 "
     "\\x001\\x00.\\x000\\x000\\x000\\x000\\x000\\x000\\x00 "
     "\\x000\\x00.\\x000\"..., which is not a number; the rest of the file was not read\n"
     "fravlin: e.txt: warning: the file is UTF-16 (little endian, without a byte-order "
     "mark), two bytes to a character; save it as ANSI or as UTF-8 without a byte-order "
     "mark, e.g. with Notepad's \"Save as\" and the encoding \"ANSI\"\n"
     "fravlin: e.txt: warning: the excitation is 0 at 1 record, the first at record 1 "
     "(frequency 0, line 1); the result lines there hold inf or nan\n",
     3, TWELVE, {1, 0, 0}, "", 1},
    {"Notepad's byte-order mark", "\xef\xbb\xbf" + replaced(RESPONSE, "\n", "\r\n"), EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"\\xef\\xbb\\xbf0.000000 "
     "1.000000 0.000000\", which is not a number\n"
     "fravlin: r.txt: warning: the file starts with a UTF-8 byte-order mark, an invisible "
     "character that is not part of a number; save it as ANSI or as UTF-8 without a byte-order "
     "mark, e.g. with Notepad's \"Save as\" and the encoding \"ANSI\"\n",
     3, {0, 0, 0}, TWELVE, "", 0},
    {"a German spreadsheet's CSV", "Frequenz;Real;Imag\r\n"
     + replaced(replaced(replaced(RESPONSE, ".", ","), " ", ";"), "\n", "\r\n"), EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"Frequenz;Real;Imag\", "
     "which is not a number\n"
     + title_line_cause("r.txt")
     + "fravlin: r.txt: warning: line 2 holds numbers with decimal commas (\"0,000000\") "
     "and with semicolons (\";\") between them; replace each decimal comma by a point "
     "and each semicolon by a blank\n",
     3, {0, 0, 0}, TWELVE, "", 0},
    {"a CSV with a header", RESPONSE, "f,re,im\n" + replaced(EXCITATION, " ", ","),
     "fravlin: e.txt: warning: no records: reading stopped at line 1, column 1, at \"f,re,im\", "
     "which is not a number\n"
     + title_line_cause("e.txt")
     + "fravlin: e.txt: warning: line 2 holds numbers with commas (\",\") between them; "
     "replace each comma by a blank\n",
     3, TWELVE, {0, 0, 0}, "", 0},
    {"tab-separated with a title line", "Response of channel 1 (V/N)\n"
     + replaced(RESPONSE, " ", "\t"), EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at \"Response "
     "of channel 1 (V/N)\", which is not a number\n"
     + title_line_cause("r.txt"),
     3, {0, 0, 0}, TWELVE, "", 0},
    {"an Octave text file",
     "# Created by Octave 7.3.0, Fri Dec 11 19:00:00 2026 UTC <tester@bench>\n"
     "# name: r\n# type: matrix\n# rows: 12\n# columns: 3\n" + RESPONSE, EXCITATION,
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at \"# "
     "Created by Octave 7.3.0, Fri Dec 11 19\"..., which is not a number\n"
     "fravlin: r.txt: warning: lines 1 to 5 are comments (starting with \"#\"), which "
     "the file cannot hold; delete them\n",
     3, {0, 0, 0}, TWELVE, "", 0},
    {"numpy's savetxt with a header", RESPONSE, "# f re im\n" + EXCITATION,
     "fravlin: e.txt: warning: no records: reading stopped at line 1, column 1, at \"# "
     "f re im\", which is not a number\n"
     "fravlin: e.txt: warning: line 1 is a comment (starting with \"#\"), which the file "
     "cannot hold; delete it\n",
     3, TWELVE, {0, 0, 0}, "", 0},
    {"Fortran's D exponent",
     " 0.0000000000000000D+00  1.0000000000000000D+00  0.0000000000000000D+00\n"
     " 2.5000000000000000D-01  2.0000000000000000D+00  0.0000000000000000D+00\n", EXCITATION,
     "fravlin: r.txt: warning: the last record, on line 1, holds only 1 number; its real "
     "and imaginary parts were taken as 0\n"
     "fravlin: r.txt: warning: reading stopped after 1 record at line 1, column 20, at "
     "\"D+00  1.0000000000000000D+00  0.00000000\"..., which is not a number; the rest "
     "of the file was not read\n"
     "fravlin: r.txt: warning: line 1 holds numbers with Fortran's \"D\" exponent "
     "(\"0.0000000000000000D+00\"); "
     "replace the \"D\" of each exponent by \"E\"\n",
     3, {1, 0, 0}, TWELVE, "", 1},
    {"a stray letter", head(RESPONSE, 4) + "1.000000 x 0.000000\n" + tail(RESPONSE, 5), EXCITATION,
     "fravlin: r.txt: warning: the last record, on line 5, holds only 1 number; its real "
     "and imaginary parts were taken as 0\n"
     "fravlin: r.txt: warning: reading stopped after 5 records at line 5, column 10, at "
     "\"x 0.000000\", which is not a number; the rest of the file was not read\n",
     3, {5, 0, 1}, TWELVE, "", 5},
    {"invisible characters after the data", RESPONSE,
     EXCITATION + "end\xe2\x80\x8b of \xe2\x80\xae" "data\xc2\xad \xc3\xa9\n",
     "fravlin: e.txt: warning: reading stopped after 12 records at line 13, column 1, "
     "at \"end\\xe2\\x80\\x8b of \\xe2\\x80\\xaedata\\xc2\\xad \xc3\xa9\", which is not "
     "a number; nothing after it reads as a number, so every record before it was read\n",
     0, TWELVE, TWELVE, "", 12},
    {"every cause in both files", "\xef\xbb\xbf" + EVERY_CAUSE, utf16(EVERY_CAUSE),
     "fravlin: r.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"\\xef\\xbb\\xbf# "
     "made by hand\", which is not a number\n"
     "fravlin: r.txt: warning: the file starts with a UTF-8 byte-order mark, an invisible "
     "character that is not part of a number; save it as ANSI or as UTF-8 without a byte-order "
     "mark, e.g. with Notepad's \"Save as\" and the encoding \"ANSI\"\n"
     "fravlin: r.txt: warning: line 3 holds words, not numbers, before the first numbers "
     "(line 5): a title or column titles; delete it, as the file must hold numbers only\n"
     "fravlin: r.txt: warning: lines 1 to 2 are comments (starting with \"#\" or \"%\"), "
     "which the file cannot hold; delete them\n"
     "fravlin: r.txt: warning: line 5 holds numbers with decimal commas (\"1,5\"), with "
     "semicolons (\";\") between them and with Fortran's \"D\" exponent (\"2,0D+01\"); "
     "replace each decimal comma by a point, each semicolon by a blank "
     "and the \"D\" of each exponent by \"E\"\n"
     "fravlin: e.txt: warning: no records: reading stopped at line 1, column 1, at "
     "\"\\xff\\xfe#\\x00 "
     "\\x00m\\x00a\\x00d\\x00e\\x00 \\x00b\\x00y\\x00 \\x00h\\x00a\\x00n\\x00d\\x00\\r\\x00\", "
     "which is not a number\n"
     "fravlin: e.txt: warning: the file is UTF-16 (little endian, with a byte-order mark), "
     "as Windows PowerShell's \">\" writes it; write it as ASCII instead, with \"COMMAND "
     "| Out-File -Encoding ascii FILE\" in place of \"COMMAND > FILE\"\n"
     "fravlin: e.txt: warning: line 3 holds words, not numbers, before the first numbers "
     "(line 5): a title or column titles; delete it, as the file must hold numbers only\n"
     "fravlin: e.txt: warning: lines 1 to 2 are comments (starting with \"#\" or \"%\"), "
     "which the file cannot hold; delete them\n"
     "fravlin: e.txt: warning: line 5 holds numbers with decimal commas (\"1,5\"), with "
     "semicolons (\";\") between them and with Fortran's \"D\" exponent (\"2,0D+01\"); "
     "replace each decimal comma by a point, each semicolon by a blank "
     "and the \"D\" of each exponent by \"E\"\n",
     3, {0, 0, 0}, {0, 0, 0}, "", 0},
    // Text skipped within a record while reading went on: a clean run
    // before, with a wrong result line.
    {"R's mark of a missing value", head(RESPONSE, 4) + "1.000000 5.000000 NA\n" + tail(RESPONSE, 5),
     EXCITATION,
     "fravlin: r.txt: warning: \"NA\" on line 5, column 19, is not a number and was skipped, so "
     "record 5 (frequency 1) holds only 2 numbers: its imaginary part was taken as 0, and the "
     "records after it are read as written; \"NA\" is R's mark of a missing value: write a number "
     "in its place, or delete line 5 and the line of frequency 1 in e.txt\n",
     3, TWELVE, TWELVE, "", 12},
    // Told once as decimal commas, which would have made 2750 Hz 2.75 Hz.
    {"a thousands separator", replaced(RESPONSE, "2.750000", "2,750.000000"), EXCITATION,
     "fravlin: r.txt: warning: the last record, on line 12, holds only 1 number; its real and "
     "imaginary parts were taken as 0\n"
     "fravlin: r.txt: warning: reading stopped after 12 records at line 12, column 2, at "
     "\",750.000000 12.000000 0.000000\", which is not a number; the rest of the file was not "
     "read\n"
     "fravlin: r.txt: warning: line 12 holds numbers with commas as thousands separators "
     "(\"2,750.000000\"); delete each comma within a number\n"
     "fravlin: e.txt: warning: 1 of 12 pairs of frequencies lie half a frequency step or more "
     "apart, so records are likely paired with another bin's; the first is record 12: 2 on line 12 "
     "of r.txt, 2.75 on line 12 of e.txt\n",
     3, {12, 0, 2}, TWELVE, "", 12},
    // The most that two inputs with records can draw: four lines each, and
    // the three of the division.
    {"every warning at once", "0 1 0 0.25\n1 0 0.5 1 0\n0.75 1 0\n5 1\n# end\n",
     "0.1 0 0 0.4\n1 0 0.5 1 0\n0.75 1 0\n7 1 0\n1,5 2,5 3,5\n",
     "fravlin: r.txt: warning: line 1, the first with numbers, holds 4 numbers; records are taken "
     "three numbers at a time regardless of lines\n"
     "fravlin: r.txt: warning: the last record, on line 4, holds only 2 numbers; its imaginary "
     "part was taken as 0\n"
     "fravlin: r.txt: warning: reading stopped after 5 records at line 5, column 1, at \"# end\", "
     "which is not a number; the rest of the file was not read\n"
     "fravlin: r.txt: warning: line 5 is a comment (starting with \"#\"), which the file cannot "
     "hold; delete it\n"
     "fravlin: e.txt: warning: line 1, the first with numbers, holds 4 numbers; records are taken "
     "three numbers at a time regardless of lines\n"
     "fravlin: e.txt: warning: the last record, on line 5, holds only 1 number; its real and "
     "imaginary parts were taken as 0\n"
     "fravlin: e.txt: warning: reading stopped after 6 records at line 5, column 2, at \",5 2,5 "
     "3,5\", which is not a number; the rest of the file was not read\n"
     "fravlin: e.txt: warning: line 5 holds numbers with decimal commas (\"1,5\"); replace each "
     "decimal comma by a point\n"
     "fravlin: e.txt: warning: 1 of 4 pairs of frequencies lie half a frequency step or more "
     "apart, so records are likely paired with another bin's; the first is record 2: 0.25 on line "
     "1 of r.txt, 0.4 on line 1 of e.txt\n"
     "fravlin: e.txt: sync error at record 5: 5 on line 4 of r.txt, 7 on line 4 of e.txt, more "
     "than 1 apart; the result files hold only the 4 records before it\n"
     "fravlin: e.txt: warning: the excitation is 0 at 1 record, the first at record 1 (frequency "
     "0.1, line 1); the result lines there hold inf or nan\n",
     2, {5, 0, 5}, {6, 0.1, 1}, "\n sync error \n 5.000000 7.000000 \n", 4},
};
// clang-format on

long line_count(const std::string& text)
{
    // Counts line ends only, so a last line without one is not counted. It bounds standard error
    // and measures the result files.
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// A ScratchDir is made inside the loop, one for each case, so each run writes into a directory of
// its own.
TEST(InputWarnings, StandardErrorAndStatusWithTheConsoleTextUnchanged)
{
    for (const WarningCase& c : CASES) {
        // Adds the case's title to every failure reported in this iteration, so a mismatch names
        // its case.
        SCOPED_TRACE(c.title);
        ScratchDir dir;
        write_file(dir / "r.txt", c.response);
        write_file(dir / "e.txt", c.excitation);
        // The program is given the one line "r.txt e.txt", naming the two files just written;
        // every case uses the same names, which is why every expected message begins with r.txt or
        // e.txt.
        const RunResult run = run_program(dir.path, "r.txt e.txt\n");
        EXPECT_EQ(run.err, c.expected_error);
        // The case with every warning at once draws 11 lines, the most in the table, so this bound
        // holds with one to spare.
        EXPECT_LE(line_count(run.err), 12);
        EXPECT_EQ(run.status, c.status);
        // Standard output is compared whole, and only the two statistics blocks and the sync lines
        // vary between cases. The warnings therefore reach standard error alone and leave the
        // console text as a plain run has it.
        EXPECT_EQ(
            run.out,
            OPENING + EXCITATION_PROMPT
                + summary("\n\n Response Function Statistics \n", c.response_summary, " \n")
                + summary("\n\n Excitation Function Statistics \n", c.excitation_summary, " \n\n")
                + c.sync_error + CLOSING);
        // Both result files must hold the same number of lines, one for each divided pair.
        EXPECT_EQ(line_count(read_text_file(dir / "complex.out")), c.lines);
        EXPECT_EQ(line_count(read_text_file(dir / "magnitude_phase.out")), c.lines);
    }
}

// Text quoted from a file: well-formed UTF-8 is shown as it is, anything
// else byte by byte escaped, so the bounds of each lead byte matter.
struct QuotedCase {
    // Shown only in the failure trace.
    const char* title;
    std::string text;   // the line where reading stops, without its line end
    const char* shown;  // between the quotes
};

// clang-format off
const QuotedCase QUOTED[] = {
    {"tab and carriage return", "x\ty\rz", "x\\ty\\rz"},
    {"a stray continuation byte", "x\x80y", "x\\x80y"},
    {"C2 A0, the lowest two-byte character that is no control", "x\xc2\xa0y", "x\xc2\xa0y"},
    {"C2 80 and C2 9F, C1 controls", "x\xc2\x80\xc2\x9fy", "x\\xc2\\x80\\xc2\\x9fy"},
    {"C3 80", "x\xc3\x80y", "x\xc3\x80y"},
    {"C1 BF, an overlong lead", "x\xc1\xbfy", "x\\xc1\\xbfy"},
    {"DF BF, the highest two-byte character", "x\xdf\xbfy", "x\xdf\xbfy"},
    {"E0 A0 80, the lowest three-byte character", "x\xe0\xa0\x80y", "x\xe0\xa0\x80y"},
    {"E0 9F BF, overlong", "x\xe0\x9f\xbfy", "x\\xe0\\x9f\\xbfy"},
    {"ED 9F BF, the last before the surrogates", "x\xed\x9f\xbfy", "x\xed\x9f\xbfy"},
    {"ED A0 80, a surrogate", "x\xed\xa0\x80y", "x\\xed\\xa0\\x80y"},
    {"EF BF BF, the highest three-byte character", "x\xef\xbf\xbfy", "x\xef\xbf\xbfy"},
    {"a three-byte character whose third byte is not a continuation", "x\xe2\x82" "Ay",
     "x\\xe2\\x82Ay"},
    {"U+1F600", "x\xf0\x9f\x98\x80y", "x\xf0\x9f\x98\x80y"},
    {"F0 90 80 80, the lowest four-byte character", "x\xf0\x90\x80\x80y", "x\xf0\x90\x80\x80y"},
    {"F0 8F BF BF, overlong", "x\xf0\x8f\xbf\xbfy", "x\\xf0\\x8f\\xbf\\xbfy"},
    {"F4 8F BF BF, the highest character", "x\xf4\x8f\xbf\xbfy", "x\xf4\x8f\xbf\xbfy"},
    {"F4 90 80 80, past the highest character", "x\xf4\x90\x80\x80y", "x\\xf4\\x90\\x80\\x80y"},
    {"F5, never a lead byte", "x\xf5\x80\x80\x80y", "x\\xf5\\x80\\x80\\x80y"},
    {"a four-byte character cut by the line end", "x\xf0\x9f\x98", "x\\xf0\\x9f\\x98"},
    {"a four-byte character with a bad last byte", "x\xf0\x9f\x98" "A", "x\\xf0\\x9f\\x98A"},
};
// clang-format on

std::string repeated(const std::string& text, int times)
{
    // Builds the texts of 40, 41 and 45 characters for the cut.
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

void expect_quoted(const std::string& text, const std::string& quoted)
{
    ScratchDir dir;
    // A record after the text: it is no footer.
    write_file(dir / "r.txt", "10 1 0\n" + text + "\n20 1 0\n");
    // One excitation record only: the response's later records are never read, so no count
    // mismatch between the files is told.
    write_file(dir / "e.txt", "10 1 0\n");
    const RunResult run = run_program(dir.path, "r.txt e.txt\n");
    EXPECT_EQ(run.err,
              "fravlin: r.txt: warning: reading stopped after 1 record at line 2, column "
              "1, at "
                  + quoted + ", which is not a number; the rest of the file was not read\n");
    // A stop with numbers after it gives status 3 here, as it does for the mid-file stops of the
    // main table.
    EXPECT_EQ(run.status, 3);
}

TEST(InputWarnings, QuotedTextShowsWellFormedUtf8AndEscapesTheRest)
{
    for (const QuotedCase& c : QUOTED) {
        SCOPED_TRACE(c.title);
        // The quotes wrap the expected text, as the message puts them around whatever it quotes
        // from the file.
        std::string quoted = "\"";
        quoted += c.shown;
        quoted += '"';
        expect_quoted(c.text, quoted);
    }
}

// Forty smileys are 160 bytes yet fit whole, so the limit counts characters. The header case of
// the main table shows the same cut on plain text: "frequency_Hz real_part imaginary_part co" is
// forty characters.
TEST(InputWarnings, QuotedTextIsCutAfterFortyCharactersNotBytes)
{
    const std::string smiley = "\xf0\x9f\x98\x80";
    const std::string e_acute = "\xc3\xa9";
    // `cut` tells whether "..." must follow the quoted text.
    const struct {
        const char* title;
        std::string text;
        std::string shown;
        bool cut;
    } cases[] = {
        {"forty four-byte characters fill what is kept", repeated(smiley, 40), repeated(smiley, 40),
         false},
        {"one more is cut", repeated(smiley, 41), repeated(smiley, 40), true},
        {"two-byte characters count as one each", repeated(e_acute, 45), repeated(e_acute, 40),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string quoted = "\"";
        quoted += c.shown;
        // When the text is cut, "..." follows the closing quote, outside it.
        quoted += c.cut ? "\"..." : "\"";
        expect_quoted(c.text, quoted);
    }
}

// The first line's count of numbers is worth a word when it shapes the
// records: more than three, or fewer with numbers after it. Where reading
// stopped on that very line, the stop says it all.
TEST(InputWarnings, FirstLineCountIsToldUnlessReadingStoppedOnIt)
{
    const struct {
        const char* response;
        const char* told;  // the count in the warning, or nullptr for none
    } cases[] = {
        {"1 2 3 4\n", "holds 4 numbers"},
        // Whole records on each line are read as meant.
        {"1 2 3 4 5 6\n7 8 9\n", nullptr},
        {"1 2\n3 4 5 6\n", "holds 2 numbers"},
        {"5\n6 7\n", "holds 1 number;"},
        {"1 2 3 4\n5 6\nx\n", "holds 4 numbers"},
        {"1 2 3 4 x\n5 6 7\n", nullptr},
        {"1 2 x\n", nullptr},
        {"1 2\n", nullptr},
        {"1 2\n# end\n", nullptr},
        {"1 2 3\n4 x\n", nullptr},
        {"1 2 3\n4 5 6 7\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        ScratchDir dir;
        write_file(dir / "r.txt", c.response);
        write_file(dir / "e.txt", EXCITATION);
        const RunResult run = run_program(dir.path, "r.txt e.txt\n");
        // With no count given, the prefix alone is searched for, so no first-line warning of any
        // count may appear.
        const std::string warning =
            std::string("fravlin: r.txt: warning: line 1, the first with numbers, ")
            + (c.told != nullptr ? c.told : "");
        if (c.told != nullptr)
            EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err.find(warning), std::string::npos) << run.err;
    }
}

// Runs with the inputs whose `pipe` is set made named pipes, each fed its
// content by a writer process of its own.
struct PipedInput {
    // The text the input holds, written as a plain file or fed through the pipe.
    std::string content;
    // True makes the input a named pipe, which the program can read only once.
    bool pipe;
};

// The scratch directory lives for the whole run, and the writers are waited for before it is left.
RunResult run_with_pipes(const PipedInput& response, const PipedInput& excitation)
{
    ScratchDir dir;
    std::vector<pid_t> writers;
    // The pairs hold pointers, so the contents are not copied into the initializer list.
    for (const auto& [name, input] : {std::pair{"r.txt", &response}, {"e.txt", &excitation}}) {
        if (!input->pipe) {
            write_file(dir / name, input->content);
            continue;
        }
        // Mode 0600 lets only the owner read and write the pipe. A failure is reported but does
        // not stop the run.
        EXPECT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
        // Opening a FIFO for writing blocks until a reader opens it. So the writing happens in a
        // child process; done in this process, it would wait on a program not yet started.
        const pid_t writer = fork();
        if (writer == 0) {
            write_file(dir / name, input->content);
            // _exit ends the child at once, without running destructors or exit handlers, so the
            // child does not tear down state it shares with the parent, such as the scratch
            // directory.
            _exit(0);
        }
        writers.push_back(writer);
    }
    // The program runs while the writers wait on their pipes; each writer goes on once the program
    // opens that input.
    const RunResult run = run_program(dir.path, "r.txt e.txt\n");
    for (pid_t writer : writers)
        EXPECT_EQ(wait_for_exit(writer, 10), 0);
    return run;
}

TEST(InputWarnings, AnInputThatCannotBeReadAgainIsReportedWithoutLines)
{
    // The pipes rest on mkfifo and fork, so these runs are skipped when the program under test is
    // the Windows one.
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "no named pipes in the file system on Windows";
    // The pipe's writer: records of which the last is partial, then a comment.
    const RunResult run =
        run_with_pipes({head(RESPONSE, 2) + "0.5 3\n# end\n", true}, {EXCITATION, false});
    // Each message drops the line, the column and the quoted text, since none of them can be found
    // again in a pipe.
    EXPECT_EQ(run.err,
              "fravlin: r.txt: warning: the last record holds only 2 numbers; its imaginary part "
              "was taken as 0\n"
              "fravlin: r.txt: warning: reading stopped after 3 records at something that is not a "
              "number; the rest of the file was not read\n");
    EXPECT_EQ(run.status, 3);
}

TEST(InputWarnings, PipesGetEveryWarningWithoutLines)
{
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "no named pipes in the file system on Windows";
    // Each case checks standard error exactly and the status, with one input piped and the other a
    // plain file.
    const struct {
        const char* title;
        PipedInput response;
        PipedInput excitation;
        const char* expected_error;
        int status;
    } cases[] = {
        {"a header in a piped response",
         {"Frequency Real Imag\n" + RESPONSE, true},
         {EXCITATION, false},
         "fravlin: r.txt: warning: no records: reading stopped at something that is not a number\n",
         3},
        // The first line cannot be looked at again, so its four numbers go
        // unmentioned; the pairs still name the lines of the file.
        {"four columns in a piped response",
         {four_columns(), true},
         {EXCITATION, false},
         "fravlin: e.txt: warning: 1 of 3 pairs of frequencies lie half a frequency step or more "
         "apart, so records are likely paired with another bin's; the first is record 2: 0.9 in "
         "r.txt, 0.25 on line 2 of e.txt\n"
         "fravlin: e.txt: sync error at record 4: 3 in r.txt, 0.75 on line 4 of e.txt, more than 1 "
         "apart; the result files hold only the 3 records before it\n",
         2},
        {"a piped excitation with a zero and a sync error",
         {RESPONSE, false},
         {head(EXCITATION, 4) + "1.000000 0 -0.0\n" + head(tail(EXCITATION, 5), 3) + "9 1 0\n",
          true},
         "fravlin: e.txt: sync error at record 9: 2 on line 9 of r.txt, 9 in e.txt, more than 1 "
         "apart; the result files hold only the 8 records before it\n"
         "fravlin: e.txt: warning: the excitation is 0 at 1 record, the first at record 5 "
         "(frequency 1); the result lines there hold inf or nan\n",
         2},
    };
    // In the last case the excitation's ninth record, 9, meets the response's 2, more than 1
    // apart, so only 8 records are kept. The zero at record 5 is then told after the sync error,
    // by its frequency alone, with no line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const RunResult run = run_with_pipes(c.response, c.excitation);
        // A piped input is named with "in r.txt" or by frequency, while the plain file in the same
        // message keeps its line numbers.
        EXPECT_EQ(run.err, c.expected_error);
        EXPECT_EQ(run.status, c.status);
    }
}

}  // namespace
