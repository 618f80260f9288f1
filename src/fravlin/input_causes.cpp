/*
 * Works out why a spectrum file was misread from the bytes at its start. find_input_causes first
 * settles the encoding (a UTF-8 mark, a UTF-16 mark, or markless UTF-16 judged by its NUL bytes)
 * and turns UTF-16 into one byte per unit. look_at_lines then walks the lines, classes each with
 * look_at_line (which relies on has_decimal_commas and is_number), and fills one InputCauses with
 * cause bits, line sets, marks, separators and example numbers. describe_input_causes later turns
 * those bits into warning lines through the per-cause text builders.
 */
#include "fravlin/input_causes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/c_space.h"

namespace {

// Lines of numbers looked at from the first one that reading cannot take.
constexpr int FORM_LINES_LOOKED_AT = 3;
// Bytes looked at to tell UTF-16 without a byte-order mark.
constexpr std::size_t UTF16_SAMPLE = 1024;

// These orders are the orders add_to_set keeps. The comma comes first in SEPARATORS so that
// is_separator can leave it out by starting one byte later.
constexpr char COMMENT_MARKS[] = "#%!";
constexpr char SEPARATORS[] = ",;|:";

bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Bytes past ASCII count as letters: titles in other languages.
bool is_letter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// With decimal_commas set, the search starts at ";|:", so a comma is not a separator. The c != 0
// test is needed because strchr would otherwise find the terminating NUL and report it as a
// separator.
bool is_separator(unsigned char c, bool decimal_commas)
{
    return c != 0 && std::strchr(SEPARATORS + (decimal_commas ? 1 : 0), c) != nullptr;
}

// Adds c to a set of characters kept in the order of `order`.
void add_to_set(char* set, const char* order, char c)
{
    // The set is rebuilt by walking `order`, which keeps it sorted and without duplicates. For
    // example, adding '#' to "%" gives "#%", and adding '#' again leaves it unchanged. The copy of
    // n + 1 bytes brings along the zero from `kept` as the terminator, which fits both four- and
    // five-byte sets.
    char kept[8] = {};
    std::size_t n = 0;
    for (const char* k = order; *k != '\0'; ++k)
        if (*k == c || std::strchr(set, *k) != nullptr)
            kept[n++] = *k;
    std::memcpy(set, kept, n + 1);
}

void add_line(LineSet& lines, long long line)
{
    // Only the first call records `first`, while `last` follows every call. Lines arrive in rising
    // order, so first..last spans all of them.
    if (lines.count++ == 0)
        lines.first = line;
    lines.last = line;
}

void keep_example(char* example, std::string_view text)
{
    // Only the first example is kept. Once it is cut to 23 bytes plus its NUL, later calls change
    // nothing.
    if (example[0] != '\0')
        return;
    const std::size_t size = std::min(text.size(), CAUSE_EXAMPLE_CAPACITY - 1);
    std::memcpy(example, text.data(), size);
    example[size] = '\0';
}

// `lower` holds lowercase letters only. For those letters, c | 0x20 matches exactly the same
// letter in either case, so no other byte can match.
bool equals_ignoring_case(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != lower[i])
            return false;
    return true;
}

// Records which spellings outside "%lf" an accepted item used.
struct NumberForm {
    bool decimal_comma = false;
    bool d_exponent = false;
};

// Whether the item is one number as fscanf's "%lf" reads it, allowing also
// a decimal comma (when the line has them) and a "D" exponent.
bool is_number(std::string_view item, bool decimal_commas, NumberForm& form)
{
    std::size_t i = 0;
    const std::size_t n = item.size();
    // Steps i over decimal digits, plus hex letters when hex is set, and returns how many it took.
    // The item[i] != 0 test keeps strchr off its terminator.
    auto digits = [&](bool hex) {
        std::size_t start = i;
        while (i < n
               && (is_digit(static_cast<unsigned char>(item[i]))
                   || (hex && item[i] != 0 && std::strchr("abcdefABCDEF", item[i]) != nullptr)))
            ++i;
        return i - start;
    };
    if (i < n && (item[i] == '+' || item[i] == '-'))
        ++i;
    const std::string_view rest = item.substr(i);
    // After the sign, only these three words are accepted, in any case, and each must fill the
    // whole item.
    if (equals_ignoring_case(rest, "inf") || equals_ignoring_case(rest, "infinity")
        || equals_ignoring_case(rest, "nan"))
        return true;
    // Hex needs more than two bytes after the sign, which also guarantees that item[i + 1] exists.
    // For "0x", the digits step reads "0", stops at 'x', and the item fails at the end check.
    const bool hex = n - i > 2 && item[i] == '0' && (item[i + 1] | 0x20) == 'x';
    if (hex)
        i += 2;
    std::size_t count = digits(hex);
    bool comma = false;
    // A point is always a fraction mark; a comma counts as one only in a line of decimal commas.
    // Integer and fraction digits are counted together, so "5." and ".5" pass while "." fails.
    if (i < n && (item[i] == '.' || (decimal_commas && item[i] == ','))) {
        comma = item[i] == ',';
        ++i;
        count += digits(hex);
    }
    if (count == 0)
        return false;
    bool d = false;
    // The exponent letter is p/P for hex and e/E/d/D otherwise, and at least one decimal digit
    // must follow it, so "1e" fails.
    if (i < n && item[i] != 0 && std::strchr(hex ? "pP" : "eEdD", item[i]) != nullptr) {
        d = (item[i] | 0x20) == 'd';
        ++i;
        if (i < n && (item[i] == '+' || item[i] == '-'))
            ++i;
        if (digits(false) == 0)
            return false;
    }
    if (i != n)
        return false;
    // The flags are ORed in, and only on success, so a caller's form gathers what all of its
    // accepted items used.
    form.decimal_comma = form.decimal_comma || comma;
    form.d_exponent = form.d_exponent || d;
    return true;
}

enum class LineKind { blank, comment, numbers, words, other };

struct LineFacts {
    LineKind kind = LineKind::blank;
    char comment_mark = 0;
    NumberForm form;
    // Up to four separator bytes plus the terminator.
    char separators[5] = {};
    // Both views point into the line given to look_at_line.
    std::string_view decimal_comma_example;
    std::string_view d_exponent_example;

    // A line of numbers that reading takes as it is: no decimal comma, no "D" exponent and no
    // separator byte.
    bool readable() const
    {
        return !form.decimal_comma && !form.d_exponent && separators[0] == '\0';
    }
};

// Whether the commas of a line are decimal commas: see the header.
bool has_decimal_commas(std::string_view line)
{
    // Fields are split on C spaces and ";|:" only, so each field keeps its commas.
    std::size_t fields = 0;
    bool inner_comma = false;
    bool outer_comma = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (is_c_space(c) || is_separator(c, true)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !is_c_space(static_cast<unsigned char>(line[end]))
               && !is_separator(static_cast<unsigned char>(line[end]), true))
            ++end;
        std::string_view field = line.substr(i, end - i);
        i = end;
        // A comma at either end of a field is one between numbers, for example the last comma of
        // "1,5,".
        while (!field.empty() && field.front() == ',') {
            field.remove_prefix(1);
            outer_comma = true;
        }
        while (!field.empty() && field.back() == ',') {
            field.remove_suffix(1);
            outer_comma = true;
        }
        if (field.empty())
            continue;
        ++fields;
        const std::size_t comma = field.find(',');
        if (comma == std::string_view::npos)
            continue;
        // One field with a second comma, a point, or a comma not between digits makes the whole
        // line one without decimal commas. The stripping above ensures the comma has a byte on
        // each side.
        if (field.find(',', comma + 1) != std::string_view::npos
            || field.find('.') != std::string_view::npos
            || !is_digit(static_cast<unsigned char>(field[comma - 1]))
            || !is_digit(static_cast<unsigned char>(field[comma + 1])))
            return false;
        inner_comma = true;
    }
    // "1,5 2,25" gives two fields, so true; "1,5," is true through its outer comma; a lone "10,20"
    // gives false.
    return inner_comma && (fields > 1 || outer_comma);
}

LineFacts look_at_line(std::string_view line)
{
    LineFacts facts;
    std::size_t start = 0;
    while (start < line.size() && is_c_space(static_cast<unsigned char>(line[start])))
        ++start;
    if (start == line.size())
        return facts;
    // A line whose first non-blank byte is a mark is a comment, whatever follows.
    if (line[start] != 0 && std::strchr(COMMENT_MARKS, line[start]) != nullptr) {
        facts.kind = LineKind::comment;
        facts.comment_mark = line[start];
        return facts;
    }
    // Decided once for the whole line; both splits and is_number use the result.
    const bool decimal_commas = has_decimal_commas(line);
    // Where items end; in a line of decimal commas, a comma between digits
    // is one of them.
    auto splits = [&](std::size_t at) {
        const auto b = static_cast<unsigned char>(line[at]);
        // The bounds tests keep line[at - 1] and line[at + 1] inside the line.
        const bool decimal = b == ',' && decimal_commas && at > 0 && at + 1 < line.size()
                             && is_digit(static_cast<unsigned char>(line[at - 1]))
                             && is_digit(static_cast<unsigned char>(line[at + 1]));
        return is_c_space(b) || (is_separator(b, false) && !decimal);
    };
    long numbers = 0, words = 0, others = 0;
    std::size_t i = start;
    while (i < line.size()) {
        if (splits(i)) {
            // Each separator seen is recorded, which is how commas between numbers are found.
            if (!is_c_space(static_cast<unsigned char>(line[i])))
                add_to_set(facts.separators, SEPARATORS, line[i]);
            ++i;
            continue;
        }
        std::size_t end = i;
        bool letter = false, control = false;
        for (; end < line.size() && !splits(end); ++end) {
            const auto b = static_cast<unsigned char>(line[end]);
            letter = letter || is_letter(b);
            // A control byte (below 0x20 or DEL) that does not split an item keeps that item from
            // counting as a word.
            control = control || b < 0x20 || b == 0x7f;
        }
        const std::string_view item = line.substr(i, end - i);
        i = end;
        NumberForm form;
        if (is_number(item, decimal_commas, form)) {
            ++numbers;
            if (form.decimal_comma && facts.decimal_comma_example.empty())
                facts.decimal_comma_example = item;
            if (form.d_exponent && facts.d_exponent_example.empty())
                facts.d_exponent_example = item;
            facts.form.decimal_comma = facts.form.decimal_comma || form.decimal_comma;
            facts.form.d_exponent = facts.form.d_exponent || form.d_exponent;
        } else if (letter && !control) {
            ++words;
        } else {
            ++others;
        }
    }
    // For example, "Freq Re Im" is words, while "f 1 2" (one word, two numbers) is other, as is
    // any line holding a NUL byte.
    if (numbers > 0 && words == 0 && others == 0)
        facts.kind = LineKind::numbers;
    else if (words > 0 && words >= numbers)
        facts.kind = LineKind::words;
    else
        facts.kind = LineKind::other;
    return facts;
}

// ASCII text from UTF-16: each unit past ASCII becomes one byte that counts
// as a letter.
std::string from_utf16(const unsigned char* bytes, std::size_t length, bool big_endian)
{
    std::string text;
    text.reserve(length / 2);
    // The i + 1 < length test drops an odd final byte.
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        const unsigned high = bytes[big_endian ? i : i + 1];
        const unsigned low = bytes[big_endian ? i + 1 : i];
        const unsigned unit = high << 8 | low;
        // Every unit from 0x80 up, each surrogate included, becomes byte 0x80, which is_letter
        // counts. For example, little-endian bytes 41 00 give 'A'.
        text += static_cast<char>(unit < 0x80 ? unit : 0x80);
    }
    return text;
}

// UTF-16 without a mark, told by ASCII text's NUL bytes: the high byte of
// nearly every unit is NUL and the low one is not.
bool looks_like_utf16(const unsigned char* bytes, std::size_t length, bool& big_endian)
{
    // At most 1024 bytes are sampled, so at most 512 pairs.
    const std::size_t pairs = std::min(length, UTF16_SAMPLE) / 2;
    std::size_t little = 0, big = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const unsigned first = bytes[2 * i], second = bytes[2 * i + 1];
        little += first != 0 && second == 0;
        big += first == 0 && second != 0;
    }
    // With fewer than two pairs there is too little to judge by.
    if (pairs < 2)
        return false;
    // Three quarters of the pairs must show one pattern; with 512 pairs, that is 384. The two
    // counts cannot both reach it, as no pair is counted in both.
    big_endian = big * 4 >= pairs * 3;
    return big_endian || little * 4 >= pairs * 3;
}

void look_at_lines(std::string_view text, bool whole, InputCauses& causes)
{
    // When there is no line end at all, nothing is looked at.
    if (!whole) {
        // The last line may be cut: leave it.
        const std::size_t end = text.rfind('\n');
        text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    long long line_number = 0;
    int form_lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const LineFacts facts = look_at_line(text.substr(at, end - at));
        at = end + 1;
        ++line_number;
        // Taken before this line, so the line that sets first_numbers_line is not seen as one
        // after numbers.
        const bool numbers_seen = causes.first_numbers_line != 0;
        // Blank lines never end the look, not even between lines of numbers that reading cannot
        // take.
        if (facts.kind == LineKind::blank)
            continue;
        // Once a line of numbers that reading cannot take has been found, only further lines of
        // numbers are looked at.
        if (facts.kind != LineKind::numbers && form_lines > 0)
            break;
        if (facts.kind == LineKind::comment) {
            add_to_set(causes.comment_marks, COMMENT_MARKS, facts.comment_mark);
            add_line(causes.comments, line_number);
            if (numbers_seen)
                break;  // reading stopped here, after numbers
            continue;
        }
        // Words after numbers fall through to the break below and name no cause.
        if (facts.kind == LineKind::words && !numbers_seen) {
            add_line(causes.header, line_number);
            continue;
        }
        if (facts.kind != LineKind::numbers)
            break;
        if (!numbers_seen)
            causes.first_numbers_line = line_number;
        // Lines that reading takes are passed until the first one it cannot.
        if (form_lines == 0 && facts.readable())
            continue;
        // A line of numbers that reading cannot take, or one after it.
        if (form_lines == 0)
            causes.number_form_line = line_number;
        // That first line and the next lines of numbers, readable or not, add their forms until
        // three have been looked at.
        if (facts.form.decimal_comma) {
            causes.found |= CAUSE_DECIMAL_COMMA;
            keep_example(causes.decimal_comma_example, facts.decimal_comma_example);
        }
        if (facts.form.d_exponent) {
            causes.found |= CAUSE_D_EXPONENT;
            keep_example(causes.d_exponent_example, facts.d_exponent_example);
        }
        for (const char* s = facts.separators; *s != '\0'; ++s) {
            causes.found |= CAUSE_SEPARATORS;
            add_to_set(causes.separators, SEPARATORS, *s);
        }
        if (++form_lines == FORM_LINES_LOOKED_AT)
            break;
    }
    // Comments or words with no numbers after them: not a file of numbers
    // with something added, so nothing to name.
    if (causes.first_numbers_line == 0) {
        causes.header = {};
        causes.comments = {};
        causes.comment_marks[0] = '\0';
    }
    // These bits are set here only when their counts exceed zero, so lines_text never gets an
    // empty set.
    if (causes.header.count > 0)
        causes.found |= CAUSE_HEADER;
    if (causes.comments.count > 0)
        causes.found |= CAUSE_COMMENTS;
}

// "line 4" or "lines 1 to 3", or "3 lines, the first line 2," where they
// are not one run; `plural` tells which verb follows.
std::string lines_text(const LineSet& lines, bool& plural)
{
    plural = lines.count > 1;
    if (lines.count == 1)
        return "line " + std::to_string(lines.first);
    if (lines.last - lines.first + 1 == lines.count)
        return "lines " + std::to_string(lines.first) + " to " + std::to_string(lines.last);
    return std::to_string(lines.count) + " lines, the first line " + std::to_string(lines.first)
           + ",";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Each item after the first is preceded by ", ", except the last, which gets " and "; an
        // empty list gives "".
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// "\"#\"" or "\"#\" or \"%\"".
std::string marks_text(const char* marks, const char* joint)
{
    std::string text;
    for (const char* m = marks; *m != '\0'; ++m) {
        if (m != marks)
            text += joint;
        text += std::string("\"") + *m + '"';
    }
    return text;
}

const char* separator_name(char c)
{
    // The default takes ':', the only other byte in SEPARATORS.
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

std::string encoding_line(const InputCauses& causes)
{
    const std::string save_as =
        "save it as ANSI or as UTF-8 without a byte-order mark, e.g. with Notepad's \"Save "
        "as\" and the encoding \"ANSI\"";
    // find_input_causes never sets both encoding bits, so only one of these texts applies.
    if (causes.found & CAUSE_UTF8_MARK)
        return "warning: the file starts with a UTF-8 byte-order mark, an invisible character "
               "that is not part of a number; "
               + save_as;
    const std::string form = std::string("warning: the file is UTF-16 (")
                             + (causes.big_endian ? "big" : "little") + " endian, "
                             + (causes.utf16_mark ? "with" : "without") + " a byte-order mark)";
    // Only little-endian text with a mark gets the PowerShell advice; every other UTF-16 form gets
    // the advice to save it again.
    if (causes.utf16_mark && !causes.big_endian)
        return form
               + ", as Windows PowerShell's \">\" writes it; write it as ASCII instead, with "
                 "\"COMMAND | Out-File -Encoding ascii FILE\" in place of \"COMMAND > FILE\"";
    return form + ", two bytes to a character; " + save_as;
}

std::string header_line(const InputCauses& causes)
{
    bool plural;
    const std::string lines = lines_text(causes.header, plural);
    // `plural` picks both the verb and the pronoun.
    return "warning: " + lines + (plural ? " hold" : " holds")
           + " words, not numbers, before the first numbers (line "
           + std::to_string(causes.first_numbers_line) + "): a title or column titles; delete "
           + (plural ? "them" : "it") + ", as the file must hold numbers only";
}

std::string comments_line(const InputCauses& causes)
{
    bool plural;
    const std::string lines = lines_text(causes.comments, plural);
    return "warning: " + lines
           + (plural ? " are comments (starting with " : " is a comment (starting with ")
           + marks_text(causes.comment_marks, " or ") + "), which the file cannot hold; delete "
           + (plural ? "them" : "it");
}

std::string number_form_line(const InputCauses& causes)
{
    std::vector<std::string> facts, fixes;
    if (causes.found & CAUSE_DECIMAL_COMMA) {
        facts.push_back(std::string("decimal commas (\"") + causes.decimal_comma_example + "\")");
        fixes.push_back("each decimal comma by a point");
    }
    if (causes.found & CAUSE_SEPARATORS) {
        std::vector<std::string> names, shown;
        for (const char* s = causes.separators; *s != '\0'; ++s) {
            names.push_back(separator_name(*s));
            // For example, commas and semicolons give "commas (\",\") and semicolons (\";\")".
            shown.push_back(std::string(separator_name(*s)) + "s (\"" + *s + "\")");
        }
        facts.push_back(listed(shown) + " between them");
        fixes.push_back("each " + listed(names) + " between numbers by a blank");
    }
    if (causes.found & CAUSE_D_EXPONENT) {
        facts.push_back(std::string("Fortran's \"D\" exponent (\"") + causes.d_exponent_example
                        + "\")");
        fixes.push_back("the \"D\" of each exponent by \"E\"");
    }
    // Every fact after the first gets "with", so the result reads like "numbers with decimal
    // commas (\"1,5\") and with Fortran's \"D\" exponent (\"1D3\")".
    for (std::size_t i = 1; i < facts.size(); ++i)
        facts[i] = "with " + facts[i];
    return "warning: line " + std::to_string(causes.number_form_line) + " holds numbers with "
           + listed(facts) + "; replace " + listed(fixes);
}

}  // namespace

// Lines come in the order encoding, words, comments, form of numbers, each at most once.
std::vector<std::string> describe_input_causes(const InputCauses& causes)
{
    std::vector<std::string> lines;
    if (causes.found & (CAUSE_UTF8_MARK | CAUSE_UTF16))
        lines.push_back(encoding_line(causes));
    if (causes.found & CAUSE_HEADER)
        lines.push_back(header_line(causes));
    if (causes.found & CAUSE_COMMENTS)
        lines.push_back(comments_line(causes));
    if (causes.found & (CAUSE_DECIMAL_COMMA | CAUSE_SEPARATORS | CAUSE_D_EXPONENT))
        lines.push_back(number_form_line(causes));
    return lines;
}

InputCauses find_input_causes(const char* head, std::size_t length, bool whole)
{
    InputCauses causes;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head);
    // A text after a UTF-8 mark is looked at as bytes, with no UTF-16 test.
    if (length >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) {
        causes.found |= CAUSE_UTF8_MARK;
        look_at_lines(std::string_view(head + 3, length - 3), whole, causes);
        return causes;
    }
    std::size_t skip = 0;
    // FF FE marks little endian and FE FF big endian; the two mark bytes are skipped.
    if (length >= 2
        && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff))) {
        causes.utf16_mark = true;
        causes.big_endian = bytes[0] == 0xfe;
        skip = 2;
    } else if (!looks_like_utf16(bytes, length, causes.big_endian)) {
        look_at_lines(std::string_view(head, length), whole, causes);
        return causes;
    }
    causes.found |= CAUSE_UTF16;
    // The converted text lives only in this call. That is enough, since keep_example copies the
    // examples into `causes`.
    const std::string text = from_utf16(bytes + skip, length - skip, causes.big_endian);
    look_at_lines(text, whole, causes);
    return causes;
}
