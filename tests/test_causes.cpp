// The causes named for files as the tools on a test engineer's desk write
// them, and none for files whose fault is elsewhere.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostics_detail.h"

namespace {

// The causes found, as bits, so that a case names exactly those it expects.
constexpr unsigned CAUSE_UTF8_MARK = 1u << 0;
constexpr unsigned CAUSE_UTF16 = 1u << 1;
constexpr unsigned CAUSE_HEADER = 1u << 2;
constexpr unsigned CAUSE_COMMENTS = 1u << 3;
constexpr unsigned CAUSE_DECIMAL_COMMA = 1u << 4;  // the one reading of the commas
constexpr unsigned CAUSE_SEPARATORS = 1u << 5;
constexpr unsigned CAUSE_D_EXPONENT = 1u << 6;
constexpr unsigned CAUSE_THOUSANDS = 1u << 7;       // the one reading of the commas
// causes_of sets this when comma_readings holds two or more reading bits, such as COMMA_DECIMAL |
// COMMA_BETWEEN.
constexpr unsigned CAUSE_COMMA_READINGS = 1u << 8;  // commas that read more than one way
constexpr unsigned CAUSE_COLUMNS = 1u << 9;
constexpr unsigned CAUSE_NOTATION = 1u << 10;  // any other: see TheNotationsNamed
constexpr unsigned CAUSE_MISSING = 1u << 11;
constexpr unsigned CAUSE_FACTOR = 1u << 12;

// Gathers one run of find_causes: the cause bits of every finding, and for each kind the facts of
// its last finding. Number-form facts go to `form`, and both the UTF-8 mark and UTF-16 go to
// `encoding`. A common factor is checked in causes_of but its facts are not kept.
struct Causes {
    unsigned found = 0;
    CauseFacts encoding, header, comments, form, columns, missing;
};

// Pairs each byte with a zero byte, the zero first when big endian, so "1\n" becomes '1',0,'\n',0
// little endian. With `mark`, the two-byte byte-order mark in that order comes first.
std::string utf16(const std::string& ascii, bool big_endian, bool mark)
{
    std::string bytes = mark ? (big_endian ? "\xfe\xff" : "\xff\xfe") : "";
    for (char c : ascii) {
        bytes += big_endian ? '\0' : c;
        bytes += big_endian ? c : '\0';
    }
    return bytes;
}

// Joins `times` copies; zero or fewer gives an empty string, as the loop never runs.
std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Two readable three-column records ended by CR LF. The encoding cases wrap them, and on their own
// they are a head with no cause at all.
const std::string DATA =
    "0.000000000e+00 -3.093750000e-01 1.250000000e-01\r\n"
    "2.500000000e-01 -2.968750000e-01 1.171875000e-01\r\n";

// Runs find_causes once and turns its findings into bits and facts. Every finding must be marked
// misread, and any kind without a bit here fails the test through the default branch.
Causes causes_of(const std::string& bytes, bool whole = true)
{
    Causes causes;
    for (const Finding& found : find_causes(bytes, whole)) {
        EXPECT_TRUE(found.misread);
        const CauseFacts& facts = found.cause;
        switch (found.kind) {
        case FindingKind::encoding:
            // An encoding finding names either the UTF-8 mark or UTF-16, and utf8_mark tells
            // which.
            causes.found |= facts.utf8_mark ? CAUSE_UTF8_MARK : CAUSE_UTF16;
            causes.encoding = facts;
            break;
        case FindingKind::header:
            causes.found |= CAUSE_HEADER;
            causes.header = facts;
            break;
        case FindingKind::comments:
            causes.found |= CAUSE_COMMENTS;
            causes.comments = facts;
            break;
        case FindingKind::number_form: {
            const unsigned readings = facts.comma_readings;
            // readings & (readings - 1) clears the lowest set bit, so it is nonzero only for two
            // or more readings. COMMA_DECIMAL | COMMA_BETWEEN gives CAUSE_COMMA_READINGS, a lone
            // COMMA_DECIMAL gives CAUSE_DECIMAL_COMMA, and no readings give neither.
            causes.found |= (readings == COMMA_DECIMAL ? CAUSE_DECIMAL_COMMA : 0)
                            | (readings == COMMA_THOUSANDS ? CAUSE_THOUSANDS : 0)
                            | ((readings & (readings - 1)) != 0 ? CAUSE_COMMA_READINGS : 0)
                            | (facts.separators.empty() ? 0 : CAUSE_SEPARATORS)
                            | (facts.examples[D_EXPONENT].empty() ? 0 : CAUSE_D_EXPONENT);
            // Every example index past D_EXPONENT folds into the one CAUSE_NOTATION bit;
            // TheNotationsNamed tells them apart by index instead.
            for (int n = D_EXPONENT + 1; n < NOTATIONS; ++n)
                causes.found |= facts.examples[n].empty() ? 0 : CAUSE_NOTATION;
            causes.form = facts;
            break;
        }
        case FindingKind::common_factor:
            causes.found |= CAUSE_FACTOR;
            // Both factor cases print a factor of 1.0e with an exponent ("1.0e+03" and "1.0e-03"),
            // so only its first four characters are checked.
            EXPECT_EQ(facts.factor.substr(0, 4), "1.0e");
            break;
        case FindingKind::missing_value:
            causes.found |= CAUSE_MISSING;
            causes.missing = facts;
            break;
        case FindingKind::columns:
            causes.found |= CAUSE_COLUMNS;
            causes.columns = facts;
            break;
        default:
            ADD_FAILURE() << "not a cause";
        }
    }
    return causes;
}

// Renders every finding of the whole bytes as its message, in the order find_causes gives them.
// The names r.txt and e.txt are passed along; e.txt shows up in advice such as "the line of
// frequency 0.25 in e.txt". Tests pick a message by index where another comes first.
std::vector<std::string> words_of(const std::string& bytes)
{
    std::vector<std::string> words;
    for (const Finding& found : find_causes(bytes, true))
        words.push_back(finding_text(found, "r.txt", "e.txt"));
    return words;
}

// One table row: a title that also keys bytes_of, the file's bytes and the exact set of cause bits
// expected. whole is false only for "a last line cut by the head". Those same bytes give
// CAUSE_COMMA_READINGS when whole and no cause when not, so an unended last line counts only when
// the bytes end the file.
struct CauseCase {
    const char* title;
    std::string bytes;
    unsigned found;  // exactly these, no others
    bool whole = true;
};

// clang-format off
const CauseCase CASES[] = {
    {"Windows PowerShell's \">\"", utf16(DATA, false, true), CAUSE_UTF16},
    {"UTF-16 without its mark", utf16(DATA, false, false), CAUSE_UTF16},
    {"UTF-16, big endian", utf16(DATA, true, true), CAUSE_UTF16},
    {"UTF-16 with a comment and decimal commas", utf16("# c\r\n1,5 2,5 3,0\r\n", false, true),
     CAUSE_UTF16 | CAUSE_COMMENTS | CAUSE_DECIMAL_COMMA},
    // Its last character counts too: "3," would be a comma between numbers.
    {"UTF-16 without a last line end", utf16("0 1 0\r\n1,5 2,5 3,0", false, true),
     CAUSE_UTF16 | CAUSE_DECIMAL_COMMA},
    {"Notepad's byte-order mark", "\xef\xbb\xbf" + DATA, CAUSE_UTF8_MARK},
    {"a spreadsheet's \"CSV UTF-8\"",
     "\xef\xbb\xbf" "Frequency,Real,Imag\r\n0,1.5,-0.3\r\n0.25,1.25,-0.5\r\n",
     CAUSE_UTF8_MARK | CAUSE_HEADER | CAUSE_SEPARATORS},
    {"a German spreadsheet's CSV", "Frequenz;Real;Imag\r\n0,25;1,5;-0,3\r\n0,5;1;-0,25\r\n",
     CAUSE_HEADER | CAUSE_SEPARATORS | CAUSE_DECIMAL_COMMA},
    {"pandas' to_csv", ",f,re,im\n0,0.0,1.5,-0.3\n1,0.25,1.25,-0.5\n",
     CAUSE_HEADER | CAUSE_SEPARATORS | CAUSE_COLUMNS},
    // Columns other than three on every line.
    {"a coherence column", "0 1.5 -0.3 0.98\n0.25 1.25 -0.5 0.97\n", CAUSE_COLUMNS},
    {"frequency and magnitude only", "10 0.5\n10.25 0.52\n10.5 0.58\n", CAUSE_COLUMNS},
    {"five columns", "0 1 2 3 4\n1 1 2 3 4\n", CAUSE_COLUMNS},
    {"two records a line", "0 1 2 0.25 1 2\n0.5 1 2 0.75 1 2\n", 0},
    {"one number a line", "0\n1\n2\n0.25\n1\n2\n", 0},
    {"four numbers on one line only", "0 1 2 3\n", 0},
    {"four numbers, then three", "0 1 2 3\n4 5 6\n", 0},
    {"MATLAB's writetable", "Frequency,Real,Imag\n0,1.5,-0.3\n0.25,1.25,-0.5\n",
     CAUSE_HEADER | CAUSE_SEPARATORS},
    {"tab-separated with a title line",
     "Spectrum of channel 1 (Hz, V)\n0.0\t1.5\t-0.3\n0.25\t1.25\t-0.5\n",
     CAUSE_HEADER},
    {"an Octave text file",
     "# Created by Octave 7.3.0, Fri Dec 11 19:00:00 2026 UTC <tester@bench>\n# name: x\n"
     "# type: matrix\n# rows: 2\n# columns: 3\n 0 1.5 -0.3\n 0.25 1.25 -0.5\n\n\n",
     CAUSE_COMMENTS},
    {"numpy's savetxt with a header", "# f re im\n0.000000000000000000e+00 1.5e+00 -3e-01\n",
     CAUSE_COMMENTS},
    {"comments of several marks before a header", "% a\n! b\nf re im\n1 2 3\n",
     CAUSE_COMMENTS | CAUSE_HEADER},
    {"a header in Cyrillic",
     "\xd0\xa7\xd0\xb0\xd1\x81\xd1\x82\xd0\xbe\xd1\x82\xd0\xb0\n1 2 3\n", CAUSE_HEADER},
    {"a title of as many words as numbers", "Channel 1\n1 2 3\n", CAUSE_HEADER},
    {"C++ comments", "// exported by hand\n// f re im\n1 2 3\n", CAUSE_COMMENTS},
    {"a semicolon comment", "; exported by hand\n1 2 3\n", CAUSE_COMMENTS},
    {"semicolons before numbers are separators", ";1;2;3\n", CAUSE_SEPARATORS},
    {"a slash alone starts no comment", "/ f re im\n1 2 3\n", CAUSE_HEADER},
    {"a comment where reading stopped, before other faults",
     "0 1 0\n# c\n1,5 2,5 3,0\n", CAUSE_COMMENTS},
    {"a comment where reading stopped", "0 1 0\n0.25 2 0\n# second sweep\n0.5 3 0\n",
     CAUSE_COMMENTS},
    {"Fortran's D exponent",
     "  0.0000000000000000D+00  1.5000000000000000D+00 -3.0000000000000000D-01\n",
     CAUSE_D_EXPONENT},
    {"Fortran after readable lines", "0 1 0\n0.25 1 0\n0.5 1.0d-3 0\n", CAUSE_D_EXPONENT},
    {"MSVC's infinity and not-a-number", "0 1 0\n0.25 1.#INF00 -1.#IND00\n", CAUSE_NOTATION},
    {"Fortran's exponent without its E", "0.000000 0.150000-119 0.250000+002\n",
     CAUSE_NOTATION},
    {"a date is no exponent but a title", "2024-03-12 1 2\n1 2 3\n", CAUSE_HEADER},
    {"decimal commas between blanks", "1,5 2,25 3,0\n", CAUSE_DECIMAL_COMMA},
    {"decimal commas with commas between", "1,5, 2,5, 3,0\n",
     CAUSE_DECIMAL_COMMA | CAUSE_SEPARATORS},
    {"commas and blanks", "1.5, 2.25, 3.0\n", CAUSE_SEPARATORS},
    {"commas between whole numbers", "1,5,2\n", CAUSE_SEPARATORS},
    // Read either way: a decimal comma, or one between numbers.
    {"a lone pair of whole numbers", "10,20\n", CAUSE_COMMA_READINGS},
    {"semicolons at the ends", "1;2;3;\n4;5;6;\n", CAUSE_SEPARATORS},
    {"bars", "1|2|3\n", CAUSE_SEPARATORS},
    {"a point and a comma in one item", "1.5,2.25 3.0\n", CAUSE_SEPARATORS},
    {"UTF-16 with characters past Latin-1",
     utf16("f ", false, false) + "\xa9\x03" + utf16(" re im\r\n0 1 0\r\n", false, false),
     CAUSE_UTF16 | CAUSE_HEADER},
    {"a lone line after the first one read amiss", "1;2;3\n# c\n", CAUSE_SEPARATORS},
    {"a last line without its end", "0 1 0\n0.25 1,5", CAUSE_COMMA_READINGS},
    {"a last line cut by the head", "0 1 0\n0.25 1,5", 0, false},
    // The edges of a word, and of the sample that tells UTF-16.
    {"a title of capitals", "A\n1 2 3\n", CAUSE_HEADER},
    // "1e+" is a number to "%lf": 1, the whole item consumed.
    {"column titles above an exponent without digits", "f re im\n1e+ 2 3\n", CAUSE_HEADER},
    {"a rule of asterisks", "*** ***\n1 2 3\n", CAUSE_HEADER},
    {"UTF-16 in the first 1024 bytes, plain text after them",
     utf16(repeated("0 1 0\r\n", 74).substr(0, 512), false, false) + repeated("1 2 3\n", 200),
     CAUSE_UTF16},
    {"UTF-16 in the first 600 bytes, plain text after them",
     utf16(repeated("0 1 0\r\n", 43).substr(0, 300), false, false) + repeated("1 2 3\n", 200), 0},
    // Three units in four shaped like ASCII in UTF-16 are enough; fewer are not.
    {"UTF-16 in the first 768 bytes, plain text after them",
     utf16(repeated("0 1 0\r\n", 55).substr(0, 384), false, false) + repeated("1 2 3\n", 200),
     CAUSE_UTF16},
    {"UTF-16 in the first 700 bytes, plain text after them",
     utf16(repeated("0 1 0\r\n", 50).substr(0, 350), false, false) + repeated("1 2 3\n", 200), 0},
    {"big-endian UTF-16 in the first 768 bytes, plain text after them",
     utf16(repeated("0 1 0\r\n", 55).substr(0, 384), true, false) + repeated("1 2 3\n", 200),
     CAUSE_UTF16},
    {"big-endian UTF-16 in the first 700 bytes, plain text after them",
     utf16(repeated("0 1 0\r\n", 50).substr(0, 350), true, false) + repeated("1 2 3\n", 200), 0},
    // Thousands separators, sure where the line holds a decimal point.
    {"thousands separators between blanks", "1,000.5  -7.95  6.27\n", CAUSE_THOUSANDS},
    {"thousands separators between tabs", "1,000\t-7.95\t6.27\n", CAUSE_THOUSANDS},
    {"a signed number with thousands separators", "0.25  -1,250.5  3.75\n", CAUSE_THOUSANDS},
    {"a leading 0 is no group of thousands", "0;0,004;-0,250\n",
     CAUSE_SEPARATORS | CAUSE_DECIMAL_COMMA},
    // Header blocks: words with dates, times, units and stray numbers.
    {"an analyzer's header block",
     "DSA-4100 Dynamic Signal Analyzer\nSerial 2345678\nDate: 2024-03-12\nTime: 14:05:11\n"
     "Samples 6 6\nHz m/s/N m/s/N\n0 1 0\n0.25 1 0\n", CAUSE_HEADER},
    {"LabVIEW's header block",
     "LabVIEW Measurement\t\nWriter_Version\t2\nDate\t2024/03/12\nTime\t14:05:11.123\n"
     "***End_of_Header***\t\n\nChannels\t1\nX_Value\tUntitled\n0\t1\t0\n0.25\t1\t0\n",
     CAUSE_HEADER},
    {"a first line that begins with a date", "2024-03-12 14:05:11 FRF export\n0 1 0\n0.25 1 0\n",
     CAUSE_HEADER},
    {"a date alone, which reads as a record", "2024-03-12\n0 1 0\n0.25 1 0\n", CAUSE_HEADER},
    {"a title with a time", "Run 3 at 14:05\n0 1 0\n0.25 1 0\n", CAUSE_HEADER},
    {"a time alone", "14:05:11\n0 1 0\n0.25 1 0\n", CAUSE_HEADER},
    {"a date in a CSV", "2024-03-12,FRF,export\n0,1,0\n0.25,1,0\n",
     CAUSE_HEADER | CAUSE_SEPARATORS},
    {"a pair of numbers is no date", "1-2 3 4\n0 1 0\n0.25 1 0\n", 0},
    {"numbers between colons are no time", "0:1:2\n0.25:1:0\n", CAUSE_SEPARATORS},
    {"dashes of two are no rule", "-- --\n0 1 0\n0.25 1 0\n", 0},
    {"a block of comments, words and numbers", "# export\nSamples 2\n4 4\nf re im\n0 1 0\n0.25 1 0\n",
     CAUSE_HEADER},
    {"units in parentheses", "f (Hz) re im\n0 1 0\n", CAUSE_HEADER},
    {"a record like the data's before words is no header", "0 1 0\nf re im\n1 2 3\n", 0},
    {"a control byte in a header block", "Sam\x01ples 6 6\n0 1 0\n0.25 1 0\n", 0},
    // Other notations.
    {"Python's csv, every field quoted",
     "\"f\",\"re\",\"im\"\r\n\"0.0\",\"1.5\",\"-0.3\"\r\n\"0.25\",\"1.25\",\"-0.5\"\r\n",
     CAUSE_HEADER | CAUSE_SEPARATORS | CAUSE_NOTATION},
    {"thousands in quotes past the lines looked at",
     "f,re,im\n0,1.5,-0.3\n250,1,0\n500,1,0\n750,1,0\n\"1,000.5\",1.25,-0.5\n",
     CAUSE_HEADER | CAUSE_SEPARATORS | CAUSE_NOTATION},
    {"R's write.table", "\"f\" \"re\" \"im\"\n\"1\" 0 1.5 -0.3\n\"2\" 0.25 1.25 -0.5\n",
     CAUSE_HEADER | CAUSE_NOTATION | CAUSE_COLUMNS},
    {"numpy's savetxt of a complex array",
     " (0.0e+00+0.0e+00j)  (1.5e+00+-3.0e-01j)\n (2.5e-01+0.0e+00j)  (1.25e+00-5.0e-01j)\n",
     CAUSE_NOTATION},
    {"Python's complex numbers", "0 (1.5-0.3j)\n0.25 1.25-0.5j\n0.5 2j\n", CAUSE_NOTATION},
    {"MATLAB's complex numbers between commas", "0+0i,1.5-0.3i\n0.25+0i,1.25-0.5i\n",
     CAUSE_SEPARATORS | CAUSE_NOTATION},
    {"Fortran's complex numbers", " 0.0 (1.5,-0.3)\n 0.25 (1.25,-0.5)\n", CAUSE_NOTATION},
    {"MATLAB's disp of complex numbers",
     "           0 +         0i         1.5 -       0.3i\n"
     "        0.25 +         0i        1.25 -       0.5i\n", CAUSE_NOTATION},
    {"a lone minus between numbers is no complex number", "1 - 2 3\n", CAUSE_MISSING},
    {"numpy's print", "[[ 0.    1.5  -0.3 ]\n [ 0.25  1.25 -0.5 ]]\n", CAUSE_NOTATION},
    {"numpy's print of complex numbers", "[[ 0.  +0.j   1.5 -0.3j ]\n [ 0.25+0.j   1.25-0.5j]]\n",
     CAUSE_NOTATION},
    {"a NUL byte after a record", std::string("10 1.5 -0.3 \0\n", 14), 0},
    {"Python's tuples", "(0.0, 1.5, -0.3)\n(0.25, 1.25, -0.5)\n",
     CAUSE_SEPARATORS | CAUSE_NOTATION},
    {"a Markdown table", "| f | re | im |\n|---|:---:|---|\n| 0 | 1.5 | -0.3 |\n",
     CAUSE_HEADER | CAUSE_SEPARATORS},
    {"LTspice's polar export",
     "Freq.\tV(out)\n1.0e+001\t(-6.0e+000dB,-9.0e+001\xc2\xb0)\n2.0e+001\t(-7.0e+000dB,-1.0e+002\xc2\xb0)\n",
     CAUSE_HEADER | CAUSE_NOTATION},
    {"LTspice's polar export in Latin-1", "1.0e+001\t(-6.0e+000dB,-9.0e+001\xb0)\n",
     CAUSE_NOTATION},
    {"LTspice's Cartesian export", "Freq.\tV(out)\n1.0e+001\t-1.0e+000,2.0e-003\n",
     CAUSE_HEADER | CAUSE_SEPARATORS},
    {"gnuplot's data sets", "# Curve 0 of 2\n0 1 0\n0.25 1 0\n\n\n# Curve 1 of 2\n0.5 1 0\n",
     CAUSE_COMMENTS},
    {"gnuplot's set table with its type column", "\n# Curve 0 of 1, 2 points\n# x y type\n"
     "0  1.5  i\n0.25  1.25  o\n", CAUSE_COMMENTS | CAUSE_NOTATION | CAUSE_COLUMNS},
    // Marks of missing values and errors in place of a number.
    {"dashes in a record", "0\t1\t0\n0.25\t---\t0\n0.5\t1\t0\n", CAUSE_MISSING},
    {"Excel's #N/A in a record", "0;1;0\n0.25;#N/A;0\n", CAUSE_SEPARATORS | CAUSE_MISSING},
    {"Python's None in the first record", "0 None 0\n0.25 1 0\n", CAUSE_MISSING},
    {"an empty field between commas", "10,0.5,-0.2\n20,,-0.4\n30,0.5,-0.1\n",
     CAUSE_SEPARATORS | CAUSE_MISSING},
    {"Excel's #N/A between commas", "10,0.5,-0.2\n20,#N/A,-0.4\n",
     CAUSE_SEPARATORS | CAUSE_MISSING},
    {"an empty field", "0;1;0\n0,25;;0\n0,5;1;0\n",
     CAUSE_SEPARATORS | CAUSE_DECIMAL_COMMA | CAUSE_MISSING},
    {"semicolons at both ends are no empty field", ";1;2;3;\n", CAUSE_SEPARATORS},
    {"a missing value among four columns", "0 1 2 0.9\n0.25 --- 2 0.9\n0.5 1 2 0.9\n",
     CAUSE_MISSING | CAUSE_COLUMNS},
    {"a mark before the numbers is no missing value", "- 1 2\n0.25 1 0\n", 0},
    {"column titles in lines ended by CR alone", "f re im\r0 1 0\r0.25 1 0\r", CAUSE_HEADER},
    {"MATLAB's disp with a common factor",
     "   1.0e+03 *\n\n    0.0003    0.0015   -0.0003\n    1.0005    0.0013   -0.0005\n",
     CAUSE_FACTOR},
    {"a factor among titles", "f re im\n   1.0e-03 *\n 1 2 3\n 4 5 6\n",
     CAUSE_HEADER | CAUSE_FACTOR},
    {"an i that ends a word", "0 hi 1\n0.25 1 0\n", 0},
    {"a pair in parentheses without a number", "0 (a,b) 1\n", 0},
    // What has no cause: the position warning says it all.
    {"words after the data", "0 1 0\n0.25 2 0\n\t\"end\" of data\xff\xc3\xa9\r\n", 0},
    {"a stray letter in a record", "0 1 0\n0.25 x 0\n0.5 1 0\n", 0},
    {"a stray letter in the first record", "0 x 0\n0.25 1 0\n", 0},
    {"a NUL byte", std::string("0 1 0\n\0\x01\n0.5 1 0\n", 18), 0},
    {"NUL bytes only", std::string(16, '\0'), 0},
    {"a number and a NUL byte", std::string("1\0", 2), 0},
    {"NUL bytes in every other pair", std::string("1\0 \0\0\0\0\0", 8), 0},
    {"a NUL byte in a word before the numbers", std::string("ab\0\n1 2 3\n", 10), 0},
    {"a DEL byte in a word before the numbers", "ab\x7f\n1 2 3\n", 0},
    {"a NUL byte within a number", std::string("1\0" "5 2,5 3,0\n", 12), 0},
    {"decimal commas and a control byte", "1,5 2,5 3,0 \x7f\n", 0},
    {"words with commas after the data", "0 1 0\nend, 1,5\n", 0},
    {"infinities and NaNs before words", "0 nan 0\n0.25 -inf 0\n0.5 INFINITY 0\nx y z\n", 0},
    {"a header without numbers", "Frequency Real Imag\n", 0},
    {"comments without numbers", "# nothing\n# here\n", 0},
    {"a readable head", DATA, 0},
    {"an empty head", "", 0},
};
// clang-format on

const std::string& bytes_of(const std::string& title)
{
    // A linear search by title; the reference points into the static table, so it stays valid for
    // the whole run.
    for (const CauseCase& c : CASES)
        if (title == c.title)
            return c.bytes;
    // An unknown title, as after a case is renamed, throws and fails the test instead of testing
    // empty bytes.
    throw std::invalid_argument(title);
}

TEST(InputCauses, FilesAsToolsWriteThem)
{
    for (const CauseCase& c : CASES) {
        // The trace names the row, so a failing row shows its title. In the UTF-16 edge rows, the
        // first 1024 bytes hold 512 units: the 768-byte rows put 384 of them in UTF-16, exactly
        // three quarters, and the 700-byte rows only 350.
        SCOPED_TRACE(c.title);
        EXPECT_EQ(causes_of(c.bytes, c.whole).found, c.found);
    }
}

// The head may be a view into a longer buffer: what lies past its end is
// not the file's. "1,00" has no group of three, whatever digit follows.
TEST(InputCauses, NothingPastTheHeadIsLookedAt)
{
    const std::string buffer = "0 1 0\n1,005";
    // The view drops the final '5', leaving "1,00". Two digits after the comma cannot be a group
    // of thousands, so the comma reads only as decimal or as between numbers; with the '5' in
    // view, "005" would be a group of three.
    const std::vector<Finding> found =
        find_causes(std::string_view(buffer).substr(0, buffer.size() - 1), true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cause.comma_readings, COMMA_DECIMAL | COMMA_BETWEEN);
}

TEST(InputCauses, TheFactsTheMessagesNeed)
{
    const Causes octave = causes_of(bytes_of("an Octave text file"));
    EXPECT_EQ(octave.comments.lines.first, 1);
    EXPECT_EQ(octave.comments.lines.last, 5);
    EXPECT_EQ(octave.comments.lines.count, 5);
    EXPECT_EQ(octave.comments.comment_marks, "#");
    EXPECT_EQ(octave.comments.first_numbers_line, 6);

    const Causes marks = causes_of("% a\n! b\nf re im\n# c\n; d\n// e\n1 2 3\n");
    // Each mark is listed once, in a set order rather than the order met: "%" opens the file yet
    // "#" leads, and "//" adds a single "/".
    EXPECT_EQ(marks.comments.comment_marks, "#%!/;");
    EXPECT_EQ(marks.comments.lines.count, 5);
    EXPECT_EQ(marks.comments.lines.last, 6);
    EXPECT_EQ(marks.header.lines.first, 3);

    const Causes mixed = causes_of("0 1 0\n1;2,5|3\n4:5 6\n1,0D+02 2 3\n7 8 9;\n");
    EXPECT_EQ(mixed.form.form_line, 2);
    EXPECT_EQ(mixed.form.separators, ";|:");
    EXPECT_EQ(mixed.form.comma_example, "2,5");
    EXPECT_EQ(mixed.form.examples[D_EXPONENT], "1,0D+02");

    // Three lines of numbers are looked at from the first read amiss.
    EXPECT_EQ(causes_of("1;2;3\n4 5 6\n7 8 9\n1|2|3\n").form.separators, ";");

    // The item is 42 characters, 40 ones and "D3", yet only 23 ones are kept as its example.
    const Causes cut = causes_of("1 2 " + std::string(40, '1') + "D3\n");
    EXPECT_EQ(cut.form.examples[D_EXPONENT], std::string(23, '1'));

    // Endianness is found without a mark too; utf16_mark tells whether a mark was there.
    EXPECT_TRUE(causes_of(utf16(DATA, true, false)).encoding.big_endian);
    EXPECT_FALSE(causes_of(utf16(DATA, true, false)).encoding.utf16_mark);
    EXPECT_FALSE(causes_of(utf16(DATA, false, true)).encoding.big_endian);
}

// What each notation's message shows: the first item so written, as it is
// written, and the numbers it stands for.
TEST(InputCauses, TheNotationsNamed)
{
    // One row per notation: the index into examples and the first item written so. For complex or
    // polar forms, parts holds the real and imaginary parts the item stands for; it is blank
    // otherwise. complex_frequency is true where the frequency column itself is complex, such as
    // numpy's "(0.0e+00+0.0e+00j)", but not for Python's plain "0".
    const struct {
        const char* title;
        Notation notation;
        const char* example;
        const char* parts;  // of a complex or polar example
        bool complex_frequency;
    } cases[] = {
        {"Python's csv, every field quoted", QUOTED, "\"0.0\"", "", false},
        {"numpy's savetxt of a complex array", COMPLEX, "(1.5e+00+-3.0e-01j)", "1.5 -0.3", true},
        {"Python's complex numbers", COMPLEX, "(1.5-0.3j)", "1.5 -0.3", false},
        {"MATLAB's complex numbers between commas", COMPLEX, "1.5-0.3i", "1.5 -0.3", true},
        {"Fortran's complex numbers", COMPLEX, "(1.5,-0.3)", "1.5 -0.3", false},
        {"MATLAB's disp of complex numbers", COMPLEX, "1.5 -       0.3i", "1.5 -0.3", true},
        {"R's write.table", QUOTED, "\"1\"", "", false},
        {"thousands in quotes past the lines looked at", QUOTED_COMMA, "\"1,000.5\"", "", false},
        {"numpy's print", BRACKETED, "[[", "", false},
        {"numpy's print of complex numbers", COMPLEX, "1.5 -0.3j", "1.5 -0.3", true},
        {"gnuplot's set table with its type column", TYPE_COLUMN, "i", "", false},
        {"Python's tuples", BRACKETED, "(0.0", "", false},
        {"LTspice's polar export in Latin-1", POLAR, "(-6.0e+000dB,-9.0e+001\xb0)", "0 -0.501187",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CauseFacts form = causes_of(bytes_of(c.title)).form;
        EXPECT_EQ(form.examples[c.notation], c.example);
        // Polar examples keep their parts in polar_parts. -6 dB is a magnitude of 10^(-6/20) ≈
        // 0.501187, and at -90 degrees the real part is 0 and the imaginary part is -0.501187.
        EXPECT_EQ(c.notation == POLAR ? form.polar_parts : form.complex_parts, c.parts);
        EXPECT_EQ(form.complex_frequency, c.complex_frequency);
    }
    // A bare imaginary "2j" has real part 0, so its parts are "0 2".
    EXPECT_EQ(causes_of("0 2j\n").form.complex_parts, "0 2");
    // R's row names count the lines: an index, though its fourth column
    // lies within 0 and 1 too.
    const CauseFacts r = causes_of(bytes_of("R's write.table")).columns;
    EXPECT_TRUE(r.index_first);
    EXPECT_FALSE(r.coherence_last);
}

TEST(InputCauses, HeaderBlocksAndCommentsAfterData)
{
    const CauseFacts analyzer = causes_of(bytes_of("an analyzer's header block")).header;
    EXPECT_TRUE(analyzer.block);
    EXPECT_FALSE(analyzer.dated);
    EXPECT_EQ(analyzer.lines.first, 1);
    EXPECT_EQ(analyzer.lines.last, 6);
    EXPECT_EQ(analyzer.lines.count, 6);
    EXPECT_EQ(analyzer.first_numbers_line, 7);
    // Blank lines at the start are not part of it; blank lines within are.
    const CauseFacts labview = causes_of("\n\n" + bytes_of("LabVIEW's header block")).header;
    EXPECT_EQ(labview.lines.first, 3);
    EXPECT_EQ(labview.lines.last, 10);
    EXPECT_EQ(labview.lines.count, 8);
    EXPECT_TRUE(causes_of(bytes_of("a first line that begins with a date")).header.dated);
    EXPECT_TRUE(causes_of(bytes_of("a time alone")).header.dated);
    EXPECT_TRUE(causes_of(bytes_of("a date in a CSV")).header.dated);
    // Titles alone are no block.
    EXPECT_FALSE(causes_of("f re im\n0 1 0\n").header.block);

    const Causes gnuplot = causes_of(bytes_of("gnuplot's data sets"));
    EXPECT_EQ(gnuplot.comments.lines.first, 6);
    EXPECT_TRUE(gnuplot.comments.after_numbers);
    EXPECT_EQ(gnuplot.comments.blank_line, 4);
    EXPECT_TRUE(gnuplot.comments.numbers_after);
    // With no blank line before the comment, blank_line is 0.
    EXPECT_EQ(causes_of("0 1 0\n# c\n0.25 1 0\n").comments.blank_line, 0);
    EXPECT_FALSE(causes_of("0 1 0\n\n# c\n").comments.numbers_after);
    const CauseFacts before_end = causes_of("0 1 0\n0.25 1 0\n\n# c\nEND\n").comments;
    EXPECT_EQ(before_end.blank_line, 3);
    EXPECT_FALSE(before_end.numbers_after);

    for (const auto& [title, words] : {
             std::pair{"an analyzer's header block",
                       "warning: lines 1 to 6 are a header block (an instrument's export); the "
                       "data start on line 7: delete lines 1 to 6"},
             {"a first line that begins with a date",
              "warning: line 1 begins with a date or time, which reads as numbers, and is not "
              "data; the data start on line 2: delete line 1"},
             {"a title with a time",
              "warning: line 1 is a title with numbers, a date or a time in it, not data; the "
              "data start on line 2: delete line 1"},
         }) {
        // Each of these heads yields exactly one message, compared word for word.
        EXPECT_EQ(words_of(bytes_of(title)), std::vector<std::string>{words});
    }
    // A block whose first line begins with a date gets one message naming both the block and the
    // date.
    EXPECT_EQ(words_of("2024-03-12 FRF\nSamples 2 2\n0 1 0\n0.25 1 0\n"),
              std::vector<std::string>{
                  "warning: lines 1 to 2 are a header block (an instrument's export) whose first "
                  "line begins with a date or time, which reads as numbers; the data start on "
                  "line 3: delete lines 1 to 2"});
    EXPECT_EQ(words_of("0 1 0\n\n# Curve 1\n# x y z\n0.25 1 0\n"),
              std::vector<std::string>{
                  "warning: lines 3 to 4 are comments (starting with \"#\"), which the file cannot "
                  "hold, after a blank line, as gnuplot's \"set table\" begins each data set: if "
                  "the records after them go on with the data, delete them; if they are another "
                  "data set, delete line 2 and every line after it"});
}

TEST(InputCauses, MissingValuesAreNamedWithTheirLine)
{
    const CauseFacts dashes = causes_of(bytes_of("dashes in a record")).missing;
    // The mark is kept as written, and so is the record's frequency: the text "0.25", not a
    // number.
    EXPECT_EQ(dashes.form_line, 2);
    EXPECT_EQ(dashes.missing_mark, "---");
    EXPECT_EQ(dashes.missing_frequency, "0.25");
    EXPECT_EQ(causes_of(bytes_of("an empty field between commas")).missing.missing_frequency, "20");
    const CauseFacts two =
        causes_of("10,0.5,-0.2\n20,,-0.4\n30,0.5,-0.1\n40,0.5,-0.1\n50,---,1\n").missing;
    EXPECT_EQ(two.lines.count, 2);
    EXPECT_EQ(words_of("10,0.5,-0.2\n20,,-0.4\n30,0.5,-0.1\n40,0.5,-0.1\n50,---,1\n")[1],
              "warning: 2 lines of data, the first line 2 (frequency 20), hold marks of missing "
              "values or errors, or empty fields, in place of numbers: write a number in each "
              "place, or delete each of those lines and the line of the same frequency in e.txt");
    // An empty field leaves missing_mark empty, and the frequency keeps its decimal comma, "0,25",
    // as the message below shows.
    const CauseFacts empty = causes_of(bytes_of("an empty field")).missing;
    EXPECT_EQ(empty.form_line, 2);
    EXPECT_EQ(empty.missing_mark, "");
    EXPECT_EQ(words_of(bytes_of("dashes in a record")),
              std::vector<std::string>{
                  "warning: line 2 holds \"---\", a mark of a missing value or an error, in place "
                  "of a number: write a number in its place, or delete line 2 and the line of "
                  "frequency 0.25 in e.txt"});
    EXPECT_EQ(words_of(bytes_of("an empty field"))[1],
              "warning: line 2 holds an empty field in place of a number: write a number in its "
              "place, or delete line 2 and the line of frequency 0,25 in e.txt");
}

TEST(InputCauses, TheWordsOfEachNotation)
{
    const std::string ones = std::string(30, '1');
    // Files of one cause each, and its words.
    const struct {
        std::string bytes;
        std::string words;
    } cases[] = {
        // An exponent without its E past the bytes kept of an example: its
        // rewriting shown where it is whole.
        {"1 2 " + ones + ".5-119\n",
         "warning: line 1 holds numbers with Fortran's exponent without its \"E\" (\"" + ones
             + ".5-119\"); replace the sign of each such exponent by \"E\" and that sign (\"" + ones
             + ".5E-119\")"},
        {"0,\"1,5\",\"-0,3\"\n",
         "warning: line 1 holds numbers with decimal commas within double quotes around them "
         "(\"1,5\") and with commas (\",\") between them; replace each comma within double "
         "quotes by a point, then delete each double quote, then replace each comma by a blank"},
        // A quoted number's commas are its own, not commas between numbers.
        {"10;\"0,12\";\"-0,50\"\n",
         "warning: line 1 holds numbers with decimal commas within double quotes around them "
         "(\"0,12\") and with semicolons (\";\") between them; replace each comma within double "
         "quotes by a point, then delete each double quote, then replace each semicolon by a "
         "blank"},
        {"\"1,000.5\"\t1.25\t-0.5\n",
         "warning: line 1 holds numbers with commas as thousands separators within double "
         "quotes around them (\"1,000.5\"); delete each comma within double quotes, then delete "
         "each double quote"},
        // Every separator is named, at a line's ends too.
        {"0 1.5 -0.3,\n",
         "warning: line 1 holds numbers with commas (\",\") between them; replace each comma by "
         "a blank"},
        {"0,\"1.5\",\"-0.3\"\n",
         "warning: line 1 holds numbers with double quotes around them (\"1.5\") and with "
         "commas (\",\") between them; delete each double quote, then replace each comma by a "
         "blank"},
        {bytes_of("numpy's savetxt of a complex array"),
         "warning: line 1 holds numbers with complex numbers each written as one "
         "(\"(1.5e+00+-3.0e-01j)\"); write each complex number as two numbers, its real and its "
         "imaginary part (\"(1.5e+00+-3.0e-01j)\" as \"1.5 -0.3\"), and each frequency, a "
         "complex number with no imaginary part, as its real part alone"},
        {"[0, 1.5, -0.3]\n",
         "warning: line 1 holds numbers with brackets or parentheses around them (\"[0\") and "
         "with commas (\",\") between them; delete each bracket and parenthesis, then replace "
         "each comma by a blank"},
        {bytes_of("LTspice's polar export in Latin-1"),
         "warning: line 1 holds numbers with values in polar form, magnitude in dB and phase in "
         "degrees, as LTspice exports them (\"(-6.0e+000dB,-9.0e+001\\xb0)\"); write each as two "
         "numbers, its real part m*cos(p*pi/180) and its imaginary part m*sin(p*pi/180) for the "
         "magnitude m (10^(dB/20)) and the phase p (\"(-6.0e+000dB,-9.0e+001\\xb0)\" as \"0 "
         "-0.501187\"), or export it again with the format \"Cartesian: re,im\" and replace "
         "each comma by a blank"},
    };
    // On failure, the input bytes are printed after the messages.
    for (const auto& c : cases)
        EXPECT_EQ(words_of(c.bytes), std::vector<std::string>{c.words}) << c.bytes;
    // Past 64 bytes the example is cut: the words are made all the same.
    EXPECT_EQ(words_of("1 2 " + std::string(70, '1') + ".5-119\n").size(), 1u);
    EXPECT_EQ(words_of(bytes_of("a Markdown table"))[1],
              "warning: line 3 holds numbers with bars (\"|\") between them; replace each bar by "
              "a blank");
}

// Quoted numbers with commas are judged by all of them: one not in groups
// of three makes decimal commas of them all; groups with a point make
// thousands separators; groups alone read both ways.
TEST(InputCauses, QuotedCommasAreJudgedByEveryQuotedNumber)
{
    // The quoted "1,000.5" lies past the lines looked at, yet it still decides the reading of
    // quoted commas.
    EXPECT_EQ(
        causes_of(bytes_of("thousands in quotes past the lines looked at")).form.quoted_readings,
        COMMA_THOUSANDS);
    // "0,5" and "0,75" have no group of three after the comma, so every quoted comma, "1,125" too,
    // reads as decimal.
    EXPECT_EQ(
        causes_of("\"1,125\",\"0,5\",\"-0,25\"\n\"2,25\",\"0,75\",\"-0,5\"\n").form.quoted_readings,
        COMMA_DECIMAL);
    // "1,125" and "2,250" are groups of three with no point, so both readings stand.
    EXPECT_EQ(causes_of("\"1,125\",0.5,-0.25\n\"2,250\",0.75,-0.5\n").form.quoted_readings,
              COMMA_DECIMAL | COMMA_THOUSANDS);
}

TEST(InputCauses, OneLineForEachKindOfCause)
{
    EXPECT_EQ(words_of(bytes_of("a German spreadsheet's CSV")),
              (std::vector<std::string>{
                  "warning: line 1 holds words, not numbers, before the first numbers (line 2): a "
                  "title or column titles; delete it, as the file must hold numbers only",
                  "warning: line 2 holds numbers with decimal commas (\"0,25\") and with "
                  "semicolons (\";\") between them; replace each decimal comma by a point and "
                  "each semicolon by a blank"}));
    // UTF-16 with its mark gives one message naming the byte order, the mark and a command that
    // writes ASCII instead.
    EXPECT_EQ(words_of(bytes_of("Windows PowerShell's \">\"")),
              std::vector<std::string>{
                  "warning: the file is UTF-16 (little endian, with a byte-order mark), as "
                  "Windows PowerShell's \">\" writes it; write it as ASCII instead, with \"COMMAND "
                  "| Out-File -Encoding ascii FILE\" in place of \"COMMAND > FILE\""});
    // Every kind at once: still four lines.
    const std::string all =
        "\xef\xbb\xbf# made by hand\r\n% and\r\nf;re;im\r\n\r\n"
        "0;1,5;2,0D+01\r\n";
    EXPECT_EQ(causes_of(all).found, CAUSE_UTF8_MARK | CAUSE_COMMENTS | CAUSE_HEADER
                                        | CAUSE_SEPARATORS | CAUSE_DECIMAL_COMMA
                                        | CAUSE_D_EXPONENT);
    // Six bits give four messages: decimal commas, semicolons and the D exponent share the
    // number-form message. The header message comes before the comments' message, though the
    // comments come first in the file.
    EXPECT_EQ(words_of(all),
              (std::vector<std::string>{
                  "warning: the file starts with a UTF-8 byte-order mark, an invisible character "
                  "that is not part of a number; save it as ANSI or as UTF-8 without a "
                  "byte-order mark, e.g. with Notepad's \"Save as\" and the encoding \"ANSI\"",
                  "warning: line 3 holds words, not numbers, before the first numbers (line 5): a "
                  "title or column titles; delete it, as the file must hold numbers only",
                  "warning: lines 1 to 2 are comments (starting with \"#\" or \"%\"), which the "
                  "file cannot hold; delete them",
                  "warning: line 5 holds numbers with decimal commas (\"1,5\"), with semicolons "
                  "(\";\") between them and with Fortran's \"D\" exponent (\"2,0D+01\"); replace "
                  "each decimal comma by a point, each semicolon by a blank and "
                  "the \"D\" of each exponent by \"E\""}));
    // The readable head gives no message at all.
    EXPECT_TRUE(words_of(DATA).empty());
}

}  // namespace
