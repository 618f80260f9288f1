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
constexpr unsigned CAUSE_COMMA_READINGS = 1u << 8;  // commas that read more than one way
constexpr unsigned CAUSE_COLUMNS = 1u << 9;
constexpr unsigned CAUSE_NOTATION = 1u << 10;  // any other: see TheNotationsNamed

struct Causes {
    unsigned found = 0;
    CauseFacts encoding, header, comments, form;
};

std::string utf16(const std::string& ascii, bool big_endian, bool mark)
{
    std::string bytes = mark ? (big_endian ? "\xfe\xff" : "\xff\xfe") : "";
    for (char c : ascii) {
        bytes += big_endian ? '\0' : c;
        bytes += big_endian ? c : '\0';
    }
    return bytes;
}

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

const std::string DATA =
    "0.000000000e+00 -3.093750000e-01 1.250000000e-01\r\n"
    "2.500000000e-01 -2.968750000e-01 1.171875000e-01\r\n";

Causes causes_of(const std::string& bytes, bool whole = true)
{
    Causes causes;
    for (const Finding& found : find_causes(bytes, whole)) {
        EXPECT_TRUE(found.misread);
        const CauseFacts& facts = found.cause;
        switch (found.kind) {
        case FindingKind::encoding:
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
            causes.found |= (readings == COMMA_DECIMAL ? CAUSE_DECIMAL_COMMA : 0)
                            | (readings == COMMA_THOUSANDS ? CAUSE_THOUSANDS : 0)
                            | ((readings & (readings - 1)) != 0 ? CAUSE_COMMA_READINGS : 0)
                            | (facts.separators.empty() ? 0 : CAUSE_SEPARATORS)
                            | (facts.examples[D_EXPONENT].empty() ? 0 : CAUSE_D_EXPONENT);
            for (int n = D_EXPONENT + 1; n < NOTATIONS; ++n)
                causes.found |= facts.examples[n].empty() ? 0 : CAUSE_NOTATION;
            causes.form = facts;
            break;
        }
        case FindingKind::columns:
            causes.found |= CAUSE_COLUMNS;
            causes.form = facts;
            break;
        default:
            ADD_FAILURE() << "not a cause";
        }
    }
    return causes;
}

std::vector<std::string> words_of(const std::string& bytes)
{
    std::vector<std::string> words;
    for (const Finding& found : find_causes(bytes, true))
        words.push_back(finding_text(found, "r.txt", "e.txt"));
    return words;
}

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
    for (const CauseCase& c : CASES)
        if (title == c.title)
            return c.bytes;
    throw std::invalid_argument(title);
}

TEST(InputCauses, FilesAsToolsWriteThem)
{
    for (const CauseCase& c : CASES) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(causes_of(c.bytes, c.whole).found, c.found);
    }
}

// The head may be a view into a longer buffer: what lies past its end is
// not the file's. "1,00" has no group of three, whatever digit follows.
TEST(InputCauses, NothingPastTheHeadIsLookedAt)
{
    const std::string buffer = "0 1 0\n1,005";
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

    const Causes cut = causes_of("1 2 " + std::string(40, '1') + "D3\n");
    EXPECT_EQ(cut.form.examples[D_EXPONENT], std::string(23, '1'));

    EXPECT_TRUE(causes_of(utf16(DATA, true, false)).encoding.big_endian);
    EXPECT_FALSE(causes_of(utf16(DATA, true, false)).encoding.utf16_mark);
    EXPECT_FALSE(causes_of(utf16(DATA, false, true)).encoding.big_endian);
}

TEST(InputCauses, OneLineForEachKindOfCause)
{
    EXPECT_EQ(words_of(bytes_of("a German spreadsheet's CSV")),
              (std::vector<std::string>{
                  "warning: line 1 holds words, not numbers, before the first numbers (line 2): a "
                  "title or column titles; delete it, as the file must hold numbers only",
                  "warning: line 2 holds numbers with decimal commas (\"0,25\") and with "
                  "semicolons (\";\") between them; replace each decimal comma by a point and "
                  "each semicolon between numbers by a blank"}));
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
                  "each decimal comma by a point, each semicolon between numbers by a blank and "
                  "the \"D\" of each exponent by \"E\""}));
    EXPECT_TRUE(words_of(DATA).empty());
}

}  // namespace
