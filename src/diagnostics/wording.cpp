// The words of every finding: what was found, where, and what to change.
#include <charconv>
#include <cmath>

#include "diagnostics/diagnostics_detail.h"
#include "text/escape.h"
#include "text/number_scan.h"

namespace {

// Counts and line numbers enter the texts through here, as plain decimal digits with no grouping
// of thousands and a leading "-" for a negative count.
std::string number(long long count)
{
    return std::to_string(count);
}

// "1 record", "2 records".
std::string counted(long long count, const char* one, const char* many)
{
    // Only a count of exactly 1 takes the singular: counted(1, "record", "records") gives "1
    // record", while 0 gives "0 records" and 2 gives "2 records".
    return number(count) + " " + (count == 1 ? one : many);
}

std::string records(long long count)
{
    // Used wherever a finding names a number of records, so the noun agrees with the count.
    return counted(count, "record", "records");
}

// The shortest text that reads back as the same double.
std::string frequency_text(double value)
{
    char text[32];
    // to_chars with no format writes the shortest text that reads back as the same value, in fixed
    // or scientific notation, whichever is shorter: 0.1 gives "0.1" and 1e21 gives "1e+21". It
    // writes no terminating zero, so the string is built from the start of the buffer up to the
    // returned ptr.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string quoted(const Finding& found)
{
    // Passes text_cut along with the text, so quoted_text can show that the text was cut at its
    // capacity.
    return quoted_text(found.text, found.text_cut);
}

// "on line 5 of NAME", or "in NAME" when the file could not be read again.
std::string place(long long line, const std::string& name)
{
    return line == 0 ? "in " + name : "on line " + number(line) + " of " + name;
}

// Where reading stopped, and what stands there when the file could be read
// again.
std::string stop_place(const Finding& found)
{
    // With no line known, the column and text are unknown too, so only the kind of item is named.
    // The text begins with a blank because callers append it straight after the record count.
    if (found.line == 0)
        return " at something that is not a number";
    return " at line " + number(found.line) + ", column " + number(found.column) + ", at "
           + quoted(found) + ", which is not a number";
}

// "line 4" or "lines 1 to 3", or "3 lines, the first line 2," where they
// are not one run; `plural` tells which verb follows.
std::string lines_text(const LineSet& lines, bool& plural)
{
    // The caller uses `plural` to choose "is" or "are" and "it" or "them". Only a set of more than
    // one line is plural.
    plural = lines.count > 1;
    if (lines.count == 1)
        return "line " + number(lines.first);
    if (lines.last - lines.first + 1 == lines.count)
        return "lines " + number(lines.first) + " to " + number(lines.last);
    return number(lines.count) + " lines, the first line " + number(lines.first) + ",";
}

// "a", "a and b", "a, b and c"; `last` joins the last two.
std::string listed(const std::vector<std::string>& items, const char* last = " and ")
{
    // An empty list gives an empty string. Every item after the first is joined by ", ", except
    // the last, which is joined by `last`: {"a","b","c"} gives "a, b and c", and with " or " it
    // gives "a, b or c".
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

// "\"#\"" or "\"#\" or \"%\"".
std::string marks_text(const std::string& marks)
{
    std::vector<std::string> shown;
    for (const char mark : marks)
        shown.push_back(mark == '/' ? "\"//\"" : std::string("\"") + mark + '"');
    return listed(shown, " or ");
}

const char* separator_name(char c)
{
    // Any byte other than a comma, a semicolon or a bar falls to the default and is named colon.
    switch (c) {
    case ',':
        return "comma";
    case ';':
        return "semicolon";
    case '|':
        return "bar";
    default:
        return "colon";
    }
}

std::string encoding_text(const CauseFacts& cause)
{
    const std::string save_as =
        "save it as ANSI or as UTF-8 without a byte-order mark, e.g. with Notepad's \"Save "
        "as\" and the encoding \"ANSI\"";
    // The UTF-8 mark is checked first, so when it is set the UTF-16 flags are not looked at.
    if (cause.utf8_mark)
        return "warning: the file starts with a UTF-8 byte-order mark, an invisible character "
               "that is not part of a number; "
               + save_as;
    // The UTF-16 form is described from two flags: the byte order, and whether a byte-order mark
    // was there.
    const std::string form = std::string("warning: the file is UTF-16 (")
                             + (cause.big_endian ? "big" : "little") + " endian, "
                             + (cause.utf16_mark ? "with" : "without") + " a byte-order mark)";
    // Only little endian with a mark gets advice about writing the file from the command line. The
    // other UTF-16 forms fall through to the same save-as advice as the UTF-8 mark.
    if (cause.utf16_mark && !cause.big_endian)
        return form
               + ", as Windows PowerShell's \">\" writes it; write it as ASCII instead, with "
                 "\"COMMAND | Out-File -Encoding ascii FILE\" in place of \"COMMAND > FILE\"";
    return form + ", two bytes to a character; " + save_as;
}

std::string header_text(const CauseFacts& cause)
{
    bool plural;
    const std::string lines = lines_text(cause.lines, plural);
    if (cause.block) {
        const std::string start =
            "; the data start on line " + number(cause.lines.last + 1) + ": delete " + lines;
        // A single dated line is told apart from a single titled line. A block of several lines
        // names the date only as a trait of its first line.
        if (cause.dated && !plural)
            return "warning: " + lines
                   + " begins with a date or time, which reads as numbers, and is not data" + start;
        if (!plural)
            return "warning: " + lines
                   + " is a title with numbers, a date or a time in it, not data" + start;
        return "warning: " + lines + " are a header block (an instrument's export)"
               + (cause.dated ? " whose first line begins with a date or time, which reads as "
                                "numbers"
                              : "")
               + start;
    }
    // When the lines are not a block, they are words ahead of the first line with numbers, and
    // that line is named so the reader sees where the data begin.
    return "warning: " + lines + (plural ? " hold" : " holds")
           + " words, not numbers, before the first numbers (line "
           + number(cause.first_numbers_line) + "): a title or column titles; delete "
           + (plural ? "them" : "it") + ", as the file must hold numbers only";
}

std::string comments_text(const CauseFacts& cause)
{
    bool plural;
    const std::string lines = lines_text(cause.lines, plural);
    std::string text =
        "warning: " + lines
        + (plural ? " are comments (starting with " : " is a comment (starting with ")
        + marks_text(cause.comment_marks) + "), which the file cannot hold";
    const char* them = plural ? "them" : "it";
    // With no blank line (blank_line 0), or with no numbers after the comments, there is only one
    // reading, and the text just asks to delete them.
    if (cause.blank_line == 0 || !cause.numbers_after)
        return text + "; delete " + them;
    // Two readings: one data set with comments in it, or two data sets.
    return text + ", after a blank line, as gnuplot's \"set table\" begins each data set: if the "
           + "records after " + them + " go on with the data, delete " + them
           + "; if they are another data set, delete line " + number(cause.blank_line)
           + " and every line after it";
}

std::string replaced(const std::string& text, char from, const char* to)
{
    // Each occurrence of `from` is replaced by the whole string `to`, and all other bytes are
    // copied unchanged. This turns every comma of an example into a point for the decimal reading.
    std::string result;
    for (const char c : text) {
        if (c == from)
            result += to;
        else
            result += c;
    }
    return result;
}

// The numbers of `text` where each comma before exactly three digits is a
// thousands separator when `thousands`, and every other comma stands
// between numbers.
std::vector<std::string> numbers_of(const std::string& text, bool thousands)
{
    // The list starts with one empty number, so text without commas still gives one number.
    std::vector<std::string> numbers(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A grouping comma is dropped and the digits on both sides stay in one number. Any other
        // comma starts a new number. With thousands, "1,234" gives {"1234"}, while "12,5" gives
        // {"12", "5"} whether thousands is set or not.
        const bool grouping = thousands && three_digits_after(text, i);
        if (text[i] != ',')
            numbers.back() += text[i];
        else if (!grouping)
            numbers.emplace_back();
    }
    return numbers;
}

// Each reading of commas that can be read more than one way, with the
// example as it reads then and the change that makes the file read so.
std::string comma_readings_text(const CauseFacts& cause)
{
    const std::string& example = cause.comma_example;
    // find and rfind differ only when there are at least two commas. With none, both return npos,
    // so several is false.
    const bool several = example.find(',') != example.rfind(',');
    std::vector<std::string> readings, changes;
    // Each reading set in comma_readings adds a matching pair, one to readings and one to changes,
    // in the same order. The two lists therefore line up when both are joined with ", or ".
    if (cause.comma_readings & COMMA_THOUSANDS) {
        const std::vector<std::string> numbers = numbers_of(example, true);
        // A single number means every comma was a grouping one. Otherwise the commas within
        // numbers must be deleted and the rest made blanks.
        if (numbers.size() == 1) {
            readings.push_back(numbers[0] + " if "
                               + (several ? "its commas are thousands separators"
                                          : "its comma is a thousands separator"));
            changes.push_back("delete each comma within a number");
        } else {
            readings.push_back(listed(numbers)
                               + " if its commas before three digits are thousands separators");
            changes.push_back(
                "delete each comma within a number and replace the others by a "
                "blank");
        }
    }
    if (cause.comma_readings & COMMA_DECIMAL) {
        // For example, "1,5" reads as "1.5 if its comma is a decimal comma".
        readings.push_back(replaced(example, ',', ".") + " if its comma is a decimal comma");
        changes.push_back("replace each decimal comma by a point");
    }
    if (cause.comma_readings & COMMA_BETWEEN) {
        readings.push_back(listed(numbers_of(example, false)) + " if "
                           + (several ? "its commas stand" : "its comma stands")
                           + " between numbers");
        changes.push_back("replace each comma between numbers by a blank");
    }
    // number_form_text calls this only when more than one bit of comma_readings is set. Exactly
    // three readings are called "three" and any other count "two".
    const char* ways = readings.size() == 3 ? "three" : "two";
    return std::string("commas that can be read ") + ways + " ways: \"" + example + "\" is "
           + listed(readings, ", or ") + "; then " + listed(changes, ", or ")
           + "; the count of numbers on a line and the step from one frequency to the next "
             "tell which is meant";
}

bool sure(unsigned readings, unsigned reading)
{
    // A reading is sure only when it is the sole bit set: with COMMA_DECIMAL | COMMA_BETWEEN set,
    // neither decimal nor between is sure.
    return readings == reading;
}

std::string number_form_text(const CauseFacts& cause)
{
    // Each fact found adds what the numbers hold to facts. Its remedy goes to changes when it must
    // come first, or to replacements when it is one more "replace" step. The replacements are
    // merged into one change, which is added after the others.
    const unsigned readings = cause.comma_readings;
    const std::string* examples = cause.examples;
    // What goes first: quotes and brackets away, and each item of two
    // numbers written as two, so that the rest is numbers between blanks.
    std::vector<std::string> facts, changes, replacements;
    const unsigned quoted = cause.quoted_readings;
    // Exactly one reading of the quoted commas is a sure fact. Any other nonzero set means they
    // read two ways, and both remedies are offered.
    if (quoted == COMMA_DECIMAL || quoted == COMMA_THOUSANDS) {
        facts.push_back(
            (quoted == COMMA_THOUSANDS ? "commas as thousands separators" : "decimal commas")
            + std::string(" within double quotes around them (") + examples[QUOTED_COMMA] + ")");
        changes.push_back(quoted == COMMA_THOUSANDS
                              ? "delete each comma within double quotes"
                              : "replace each comma within double quotes by a point");
    } else if (quoted != 0) {
        facts.push_back("commas within double quotes around them that read two ways ("
                        + examples[QUOTED_COMMA] + " is a number in thousands, or one with a "
                                                   "decimal comma)");
        changes.push_back(
            "delete each comma within double quotes if they separate thousands, or replace "
            "each by a point if they are decimal commas");
    } else if (!examples[QUOTED].empty()) {
        facts.push_back("double quotes around them (" + examples[QUOTED] + ")");
    }
    // Deleting the quotes is listed after any change to the commas within quotes, because until
    // then the quotes mark which commas those are.
    if (!examples[QUOTED].empty())
        changes.push_back("delete each double quote");
    if (!examples[BRACKETED].empty()) {
        facts.push_back("brackets or parentheses around them (\"" + examples[BRACKETED] + "\")");
        changes.push_back("delete each bracket and parenthesis");
    }
    if (!examples[COMPLEX].empty()) {
        facts.push_back("complex numbers each written as one (\"" + examples[COMPLEX] + "\")");
        changes.push_back(
            "write each complex number as two numbers, its real and its imaginary part (\""
            + examples[COMPLEX] + "\" as \"" + cause.complex_parts + "\")"
            + (cause.complex_frequency
                   ? ", and each frequency, a complex number with no imaginary part, as its "
                     "real part alone"
                   : ""));
    }
    if (!examples[POLAR].empty()) {
        // The decibel form is recognized only by "dB" appearing in the example, and it adds the
        // conversion from decibels to magnitude to the remedy.
        const bool decibels = examples[POLAR].find("dB") != std::string::npos;
        const std::string shown = quoted_text(examples[POLAR], false);
        facts.push_back(std::string("values in polar form, magnitude") + (decibels ? " in dB" : "")
                        + " and phase in degrees, as LTspice exports them (" + shown + ")");
        changes.push_back(
            std::string("write each as two numbers, its real part m*cos(p*pi/180) and its "
                        "imaginary part m*sin(p*pi/180) for the magnitude m")
            + (decibels ? " (10^(dB/20))" : "") + " and the phase p (" + shown + " as \""
            + cause.polar_parts
            + "\"), or export it again with the format \"Cartesian: re,im\" and replace each "
              "comma by a blank");
    }
    if (!examples[TYPE_COLUMN].empty()) {
        facts.push_back("gnuplot's type of each point after them (\"" + examples[TYPE_COLUMN]
                        + "\"), as its \"set table\" writes them");
        changes.push_back("delete the last column, the letters i, o and u");
    }
    // The thousand points are named only with a sure decimal comma, since they matter only once
    // commas become points.
    if (sure(readings, COMMA_DECIMAL)) {
        facts.push_back("decimal commas (\"" + cause.comma_example + "\")");
        if (!cause.points_example.empty())
            facts.push_back("points between groups of thousands (\"" + cause.points_example
                            + "\")");
        replacements.push_back("each decimal comma by a point");
    }
    if (sure(readings, COMMA_THOUSANDS))
        facts.push_back("commas as thousands separators (\"" + cause.comma_example + "\")");
    if (!cause.separators.empty()) {
        std::vector<std::string> names, shown;
        for (const char s : cause.separators) {
            names.push_back(separator_name(s));
            shown.push_back(std::string(separator_name(s)) + "s (\"" + s + "\")");
        }
        facts.push_back(listed(shown) + " between them");
        // Every one of them, at a line's ends too ("| 10 | 0.5 |", "10,0.5,"),
        // unless commas are also decimal commas or thousands separators.
        const bool commas_within = cause.separators.find(',') != std::string::npos && readings != 0
                                   && readings != COMMA_BETWEEN;
        replacements.push_back("each " + listed(names) + (commas_within ? " between numbers" : "")
                               + " by a blank");
    }
    if (!examples[D_EXPONENT].empty()) {
        facts.push_back("Fortran's \"D\" exponent (\"" + examples[D_EXPONENT] + "\")");
        replacements.push_back("the \"D\" of each exponent by \"E\"");
    }
    if (!examples[MSVC_SPECIAL].empty()) {
        facts.push_back("MSVC's spelling of infinity or not-a-number (\"" + examples[MSVC_SPECIAL]
                        + "\")");
        replacements.push_back(
            "each 1.#INF by inf and each 1.#IND or 1.#QNAN by nan, with "
            "the digits after them");
    }
    if (!examples[EXPONENT_WITHOUT_E].empty()) {
        facts.push_back("Fortran's exponent without its \"E\" (\"" + examples[EXPONENT_WITHOUT_E]
                        + "\")");
        // The example as it is to be written, where it is whole.
        std::string written = examples[EXPONENT_WITHOUT_E];
        // The last sign is taken as the exponent's. The example is rewritten only when a digit
        // stands before that sign, as is_digit_at checks: "1.5-3" becomes "1.5E-3", while "-3"
        // keeps no example, since its sign is at position 0.
        const std::size_t sign = written.find_last_of("+-");
        const bool whole = sign != std::string::npos && sign > 0 && is_digit_at(written, sign - 1);
        if (whole)
            written.insert(sign, 1, 'E');
        replacements.push_back("the sign of each such exponent by \"E\" and that sign"
                               + (whole ? " (\"" + written + "\")" : std::string()));
    }
    // Clearing the lowest set bit leaves something only when two or more bits are set: 0b101 &
    // 0b100 is nonzero, so it is ambiguous, while 0b100 & 0b011 is 0.
    const bool ambiguous = readings != 0 && (readings & (readings - 1)) != 0;
    // A range is named only when the last line lies past the first. Equal lines give the singular
    // "line N holds numbers".
    std::string text = "warning: "
                       + (cause.form_last_line > cause.form_line
                              ? "lines " + number(cause.form_line) + " to "
                                    + number(cause.form_last_line) + " hold numbers"
                              : "line " + number(cause.form_line) + " holds numbers");
    if (!facts.empty()) {
        // Every fact after the first gets its own "with", so the list reads "with decimal commas
        // ("1,5") and with semicolons (";") between them".
        for (std::size_t i = 1; i < facts.size(); ++i)
            facts[i] = std::string("with ").append(facts[i]);
        text += " with " + listed(facts) + ";";
        std::string change = replacements.empty() ? "" : "replace " + listed(replacements);
        // The points go first: a decimal comma made a point beside them would
        // make two numbers of one.
        if (sure(readings, COMMA_DECIMAL) && !cause.points_example.empty())
            change = "delete each point within a number, then " + change;
        // A sure thousands comma needs no replacement, only deletion. It stands alone when there
        // is nothing to replace, or is appended with "and" when there is.
        if (sure(readings, COMMA_THOUSANDS))
            change += change.empty() ? "delete each comma within a number"
                                     : " and delete each comma within a number";
        if (!change.empty())
            changes.push_back(change);
        text += ' ';
        // The changes are joined with ", then " in the order they were pushed: quotes, brackets,
        // complex, polar and type column first, and the merged replacement change last.
        for (std::size_t i = 0; i < changes.size(); ++i)
            text += (i == 0 ? "" : ", then ") + changes[i];
        // The ambiguous comma readings follow as a further fact after the changes.
        if (ambiguous)
            text += "; it also holds ";
    } else {
        text += " with ";
    }
    // comma_readings_text supplies the words that follow "it also holds " or " with ".
    if (ambiguous)
        text += comma_readings_text(cause);
    return text;
}

std::string columns_text(const CauseFacts& cause)
{
    const std::string keep = "keep the three columns of frequency, real and imaginary part";
    std::string text = "warning: each line of numbers from line " + number(cause.lines.first)
                       + " on holds " + number(cause.columns)
                       + " numbers, so records of three are taken across lines and assembled "
                         "from the wrong numbers; ";
    // With 4 columns, differing index_first and coherence_last flags mean exactly one of the two
    // signs was seen, and that one decides which column to drop.
    if (cause.columns == 4 && cause.index_first != cause.coherence_last)
        return text
               + (cause.index_first
                      ? "its first column counts the lines, an index as pandas' to_csv writes "
                        "it: delete the first column"
                      : "its fourth column lies within 0 and 1, as a coherence does: delete "
                        "the fourth column")
               + ", to " + keep;
    // Four columns with both signs, or with neither, leave it open which extra column to delete,
    // so both are described.
    if (cause.columns == 4)
        return text
               + "the first column may be an index (pandas' to_csv writes one) or the fourth "
                 "one more column such as a coherence: delete the one that is neither, to "
               + keep;
    // Two columns cannot hold a frequency and a complex value, so no column is named for deletion.
    if (cause.columns == 2)
        return text
               + "they are likely frequency and magnitude only, or real and imaginary part "
                 "without the frequency; fravlin needs three columns: frequency, real and "
                 "imaginary part";
    return text + keep + " and delete the others";
}

std::string grid_text(const Finding& found, const std::string& name, const std::string& other_name)
{
    // frequency[0] and frequency[1] are the first and last frequencies of the surplus records at
    // the start. A count of 1 names only frequency[0].
    switch (found.grid) {
    case GridRelation::offset:
        return "warning: " + name + " has " + records(found.count) + " more at its start than "
               + other_name
               + (found.count == 1 ? " (frequency " + frequency_text(found.frequency[0])
                                   : " (frequencies " + frequency_text(found.frequency[0]) + " to "
                                         + frequency_text(found.frequency[1]))
               + "), so every pair is " + records(found.count) + " off: delete "
               + (found.count == 1 ? "that record" : "those records") + " from " + name;
    case GridRelation::two_pi:
        // 6.283185307 is 2 pi, the ratio of rad/s to Hz that was found.
        return "warning: the frequencies of " + name + " are 2 pi times those of " + other_name
               + ", as rad/s against Hz: divide each frequency of " + name
               + " by 6.283185307, or multiply each of " + other_name + " by it";
    case GridRelation::thousand:
        return "warning: the frequencies of " + name + " are 1000 times those of " + other_name
               + ", as Hz against kHz: divide each frequency of " + name
               + " by 1000, or multiply each of " + other_name + " by 1000";
    case GridRelation::opposite_order:
        return "warning: the frequencies of " + name + " fall where those of " + other_name
               + " rise: reverse the order of the records of " + name;
    }
    // Any other grid relation produces no text.
    return {};
}

std::string skipped_text(const Finding& found, const std::string& other_name)
{
    // Records are counted from 0 in the finding and shown from 1, so record index 4 is written as
    // "record 5".
    const long record = found.record + 1;
    std::string text = "warning: ";
    text += found.line == 0 ? std::string("an item that is not a number")
                            : quoted(found) + " on line " + number(found.line) + ", column "
                                  + number(found.column) + ",";
    text += found.line == 0 ? " was skipped" : " is not a number and was skipped";
    text +=
        ", so record " + number(record) + " (frequency " + frequency_text(found.frequency[0]) + ")";
    // Records are taken three numbers at a time, so a record with only one number ends early. The
    // next record's frequency then comes from the wrong number, and each later record is shifted
    // by one.
    if (found.fields == 1) {
        text += " holds only 1 number: its real and imaginary parts were taken as 0";
        // The shift is mentioned only when records follow this one, that is, when its 1-based
        // number is below total.
        if (record < found.total)
            text +=
                ", and every record after it is assembled from the wrong numbers, as the "
                "record's third number begins record "
                + number(record + 1);
    } else {
        text += " holds only 2 numbers: its imaginary part was taken as 0";
        if (record < found.total)
            text += ", and the records after it are read as written";
    }
    // Its record alone deleted would pair every record after it with the
    // other file's next one.
    const std::string split_complex =
        ": write each complex number as two numbers, its real and its imaginary part";
    // When the line is unknown, "its line" stands in for the line number, and the other file's
    // record is named by its frequency.
    const std::string missing = ": write a number in its place, or delete "
                                + (found.line == 0 ? "its line" : "line " + number(found.line))
                                + " and the line of frequency " + frequency_text(found.frequency[0])
                                + " in " + other_name;
    // Each source chooses the explanation of the skipped item. Marks of missing values get the
    // remedy of writing a number or deleting both lines. The complex forms get the remedy of
    // splitting each number in two.
    switch (found.source) {
    case SkipSource::missing_mark:
        text += "; \"NA\" is R's mark of a missing value" + missing;
        break;
    case SkipSource::missing_dot:
        text += "; \".\" is SAS's mark of a missing value" + missing;
        break;
    case SkipSource::placeholder:
        text += "; a lone sign marks a missing value" + missing;
        break;
    case SkipSource::cut_word:
        text += "; it begins like \"nan\" or \"inf\" but is neither" + missing;
        break;
    case SkipSource::imaginary_unit:
        text += "; it is the \"i\" of a complex number written as a+bi" + split_complex;
        break;
    case SkipSource::complex_sign:
        text += "; it is the sign of a complex number written as a + bi" + split_complex;
        break;
    case SkipSource::unknown:
        text += "; write a number in its place";
        break;
    }
    // The count includes this item, so a count of 3 adds "; 2 more items were skipped after it".
    if (found.count > 1)
        text += "; " + counted(found.count - 1, "more item was", "more items were")
                + " skipped after it";
    return text;
}

}  // namespace

std::string finding_text(const Finding& found, const std::string& response_name,
                         const std::string& excitation_name)
{
    // Input 0 is the response file, so its name is `name` and the excitation's is `other_name`.
    // Any other input swaps the two.
    const std::string& name = found.input == 0 ? response_name : excitation_name;
    const std::string& other_name = found.input == 0 ? excitation_name : response_name;
    // Each kind returns its whole text directly from its case.
    switch (found.kind) {
    case FindingKind::records_ignored:
        return "warning: the records after the first " + number(found.count) + " were ignored";
    case FindingKind::first_line_count:
        return "warning: line " + number(found.line) + ", the first with numbers, holds "
               + counted(found.count, "number", "numbers")
               + "; records are taken three numbers at a time regardless of lines";
    case FindingKind::partial_record:
        return "warning: the last record"
               + (found.line == 0 ? std::string() : ", on line " + number(found.line) + ",")
               + (found.fields == 1 ? " holds only 1 number; its real and imaginary parts were"
                                    : " holds only 2 numbers; its imaginary part was")
               + " taken as 0";
    case FindingKind::skipped_text:
        return skipped_text(found, other_name);
    case FindingKind::reading_stopped:
        // Both reading_stopped and footer name the stop place. Only footer states that nothing
        // after it reads as a number, so the records before it are whole.
        return "warning: reading stopped after " + records(found.count) + stop_place(found)
               + "; the rest of the file was not read";
    case FindingKind::footer:
        return "warning: reading stopped after " + records(found.count) + stop_place(found)
               + (found.summary ? "; it is a summary line, and nothing after it reads as a number"
                                : "; nothing after it reads as a number")
               + ", so every record before it was read";
    case FindingKind::no_records:
        return "warning: no records: reading stopped" + stop_place(found);
    case FindingKind::no_numbers:
        return "warning: no records: the file holds no numbers";
    case FindingKind::encoding:
        return encoding_text(found.cause);
    case FindingKind::header:
        return header_text(found.cause);
    case FindingKind::comments:
        return comments_text(found.cause);
    case FindingKind::number_form:
        return number_form_text(found.cause);
    case FindingKind::columns:
        return columns_text(found.cause);
    case FindingKind::common_factor:
        return "warning: line " + number(found.cause.form_line) + ", \"" + found.cause.factor
               + " *\", is MATLAB's common factor of the numbers below it: multiply each number "
                 "by "
               + found.cause.factor + ", then delete line " + number(found.cause.form_line);
    case FindingKind::missing_value:
        // Several lines are summed up by count and first line. A single line names its mark, or an
        // empty field when the mark is empty.
        if (found.cause.lines.count > 1)
            return "warning: " + number(found.cause.lines.count)
                   + " lines of data, the first line " + number(found.cause.form_line)
                   + " (frequency " + found.cause.missing_frequency
                   + "), hold marks of missing values or errors, or empty fields, in place of "
                     "numbers: write a number in each place, or delete each of those lines and "
                     "the line of the same frequency in "
                   + other_name;
        return "warning: line " + number(found.cause.form_line) + " holds "
               + (found.cause.missing_mark.empty()
                      ? std::string("an empty field")
                      : "\"" + found.cause.missing_mark
                            + "\", a mark of a missing value or an error,")
               + " in place of a number: write a number in its place, or delete line "
               + number(found.cause.form_line) + " and the line of frequency "
               + found.cause.missing_frequency + " in " + other_name;
    case FindingKind::magnitude_phase:
        // "first" is added when total is below count, so the claim covers only the records
        // checked. record and record + 1 are the 0-based pair where the phase jumps, shown from 1.
        return std::string("warning: in its ") + (found.total < found.count ? "first " : "")
               + records(found.total) + " the second number "
               + (found.decibels ? "lies within -400 and 400" : "is never negative")
               + " and the third lies within "
               + (found.radians ? "-pi and pi" : "-180 and 180") + ", where it jumps from "
               + frequency_text(found.values[0]) + " to " + frequency_text(found.values[1])
               + " (records " + number(found.record + 1) + " and " + number(found.record + 2)
               + "), as a phase in " + (found.radians ? "radians" : "degrees")
               + " wraps: the file may hold magnitude" + (found.decibels ? " in dB" : "")
               + " and phase, where fravlin needs real and imaginary parts; if so, write each "
                 "record as its frequency, "
               + (found.radians ? "m*cos(p) and m*sin(p)" : "m*cos(p*pi/180) and m*sin(p*pi/180)")
               + ", for the magnitude m" + (found.decibels ? " (10^(M/20) for M dB)" : "")
               + " and the phase p";
    case FindingKind::unequal_lengths:
        // total is this file's record count and record is the other's. The count surplus records
        // lie at the end, and their first and last frequencies are named.
        return "warning: " + name + " has " + records(found.total) + " and " + other_name + " "
               + number(found.record) + ": "
               + (found.count == 1 ? "the last record of " + name + " (frequency "
                                         + frequency_text(found.frequency[0]) + ") was"
                                   : "the last " + records(found.count) + " of " + name
                                         + " (frequencies " + frequency_text(found.frequency[0])
                                         + " to " + frequency_text(found.frequency[1]) + ") were")
               + " not divided";
    case FindingKind::grid:
        return grid_text(found, name, other_name);
    case FindingKind::misaligned:
        // frequency[0] and other_line belong to the response, and frequency[1] and line to the
        // excitation, whichever input the finding names.
        return "warning: " + number(found.count) + " of " + number(found.total)
               + " pairs of frequencies lie half a frequency step or more apart, so records are"
                 " likely paired with another bin's; the first is record "
               + number(found.record + 1) + ": " + frequency_text(found.frequency[0]) + " "
               + place(found.other_line, response_name) + ", "
               + frequency_text(found.frequency[1]) + " " + place(found.line, excitation_name);
    case FindingKind::sync_error:
        // Unlike the others, this text has no "warning:" prefix. A sync error at record 0 leaves
        // no records before it.
        return "sync error at record " + number(found.record + 1) + ": "
               + frequency_text(found.frequency[0]) + " " + place(found.other_line, response_name)
               + ", " + frequency_text(found.frequency[1]) + " "
               + place(found.line, excitation_name) + ", more than 1 apart; the result files hold "
               + (found.record == 0 ? std::string("no records")
                                    : "only the " + records(found.record) + " before it");
    case FindingKind::not_a_number: {
        std::vector<std::string> where;
        if (!std::isnan(found.frequency[0]))
            where.push_back("frequency " + frequency_text(found.frequency[0]));
        if (found.line != 0)
            where.push_back("line " + number(found.line));
        return "warning: " + name + " holds nan at " + records(found.count)
               + ", the first at record " + number(found.record + 1)
               + (where.empty() ? std::string() : " (" + listed(where, ", ") + ")")
               + "; the result lines there hold nan";
    }
    case FindingKind::zero_excitation:
        // The excitation's frequency is frequency[1], and its line is added only when known.
        return "warning: the excitation is 0 at " + records(found.count) + ", the first at record "
               + number(found.record + 1) + " (frequency " + frequency_text(found.frequency[1])
               + (found.line == 0 ? std::string() : ", line " + number(found.line))
               + "); the result lines there hold inf or nan";
    }
    // Any kind not handled above produces no text.
    return {};
}
