// The cause search: why a file was misread, from the bytes at its start.
//
// Commas between digits are read every way the line allows. Within one
// item of a line whose items are separated otherwise (blanks, tabs,
// semicolons, bars, colons, or a comma at an item's end), a single comma
// between digits is a decimal comma unless the line holds a point; a comma
// before a group of three digits may be a thousands separator ("1,000.5");
// any other comma stands between numbers, or may be a decimal comma where
// the line holds a point elsewhere. In a line of one item joined by
// commas alone ("10,20", "1,000", "100,250,300") each reading that gives
// numbers counts. A reading is sure only when it is the one left.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "diagnostics/diagnostics_detail.h"
#include "text/c_space.h"
#include "text/number_scan.h"

namespace {

// Lines of numbers looked at from the first one that reading cannot take.
constexpr int FORM_LINES_LOOKED_AT = 3;
// Bytes looked at to tell UTF-16 without a byte-order mark.
constexpr std::size_t UTF16_SAMPLE = 1024;
// Bytes kept of a number shown as an example, and of one that the message
// rewrites: an item that holds two (numpy's complex numbers take 50), or
// an exponent without its E, whose sign must be kept.
constexpr std::size_t EXAMPLE_MAX = 23;
constexpr std::size_t PAIR_EXAMPLE_MAX = 64;

// "/" stands for "//" (C, C++, LabVIEW), ";" for a line that starts with
// one and holds no number (INI files, assembler).
constexpr char COMMENT_MARKS[] = "#%!/;";
// Commas first: the order in which separators are named.
constexpr char SEPARATORS[] = ",;|:";
constexpr const char* OTHER_SEPARATORS = SEPARATORS + 1;

// Bytes past ASCII count as letters: titles in other languages.
bool is_letter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// Adds c to a set of characters kept in the order of `order`.
void add_to_set(std::string& set, const char* order, char c)
{
    std::string kept;
    for (const char* k = order; *k != '\0'; ++k)
        if (*k == c || set.find(*k) != std::string::npos)
            kept += *k;
    set = kept;
}

void add_line(LineSet& lines, long long line)
{
    if (lines.count++ == 0)
        lines.first = line;
    lines.last = line;
}

// The item in full as one "%lf" conversion reads it, and its value.
bool scans_whole(const std::string& text, double& value)
{
    return !text.empty() && number_length(text, value) == text.size();
}

std::string without_commas(std::string_view item)
{
    std::string text;
    for (const char c : item)
        if (c != ',')
            text += c;
    return text;
}

struct ItemForm {
    bool number = false;
    unsigned notations = 0;  // the bits 1 << Notation
    double value = 0.0;
    double imaginary = 0.0;  // the second number of a complex or polar item
    int values = 1;
};

// MSVC's printf spells infinity "1.#INF00" and not-a-number "1.#IND00"
// (or "1.#QNAN0"), after a sign.
bool msvc_special(std::string_view text, double& value)
{
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    for (const char* word : {"1.#INF", "1.#IND", "1.#QNAN", "1.#SNAN"}) {
        const std::string_view spelled = word;
        if (text.substr(0, spelled.size()) != spelled)
            continue;
        for (const char c : text.substr(spelled.size()))
            if (!is_decimal_digit(static_cast<unsigned char>(c)))
                return false;
        return scans_whole(spelled == "1.#INF" ? "inf" : "nan", value);
    }
    return false;
}

// Fortran writes an exponent of three digits without its E: "0.150000-119".
// Where the E belongs, or npos.
std::size_t missing_exponent_letter(const std::string& text)
{
    const std::size_t sign = text.find_last_of("+-");
    if (sign == std::string::npos || sign == 0 || !is_decimal_digit(text[sign - 1])
        || text.find('.') > sign || text.find_first_of("eEdD") != std::string::npos)
        return std::string::npos;
    return sign;
}

// A single number: as written, or with its first "D" read as "E", as
// MSVC's spelling of infinity or not-a-number, or with the E that Fortran
// left out.
ItemForm single_number(std::string text)
{
    ItemForm form;
    form.number = scans_whole(text, form.value);
    const std::size_t d = text.find_first_of("Dd");
    if (!form.number && d != std::string::npos) {
        std::string rewritten = text;
        rewritten[d] = 'e';
        if ((form.number = scans_whole(rewritten, form.value)))
            form.notations = 1u << D_EXPONENT;
    }
    if (!form.number && (form.number = msvc_special(text, form.value)))
        form.notations = 1u << MSVC_SPECIAL;
    if (const std::size_t e = missing_exponent_letter(text);
        !form.number && e != std::string::npos) {
        text.insert(e, 1, 'E');
        if ((form.number = scans_whole(text, form.value)))
            form.notations = 1u << EXPONENT_WITHOUT_E;
    }
    return form;
}

bool strip_suffix(std::string_view& text, std::string_view suffix)
{
    if (text.size() <= suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

// Two numbers in one item: "(a,b)" as Fortran writes a complex number,
// "a+bj", "(a+bj)" or "bj" as Python and numpy write one, "a+bi" as
// MATLAB does, and LTspice's polar "(a dB,b DEG)" (DEG the degree sign in UTF-8
// or Latin-1).
ItemForm paired_number(std::string_view text)
{
    ItemForm form;
    const bool parenthesized = text.size() > 2 && text.front() == '(' && text.back() == ')';
    if (parenthesized)
        text = text.substr(1, text.size() - 2);
    const std::size_t comma = text.find(',');
    if (parenthesized && comma != std::string_view::npos
        && text.find(',', comma + 1) == std::string_view::npos) {
        std::string_view first = text.substr(0, comma), second = text.substr(comma + 1);
        const bool degrees = strip_suffix(second, "\xc2\xb0") || strip_suffix(second, "\xb0");
        const bool decibels = degrees && strip_suffix(first, "dB");
        const ItemForm a = single_number(std::string(first)),
                       b = single_number(std::string(second));
        if (!a.number || !b.number)
            return form;
        form.notations = a.notations | b.notations | (1u << (degrees ? POLAR : COMPLEX));
        if (degrees) {
            const double magnitude = decibels ? std::pow(10.0, a.value / 20.0) : a.value;
            const double phase = b.value * std::numbers::pi / 180.0;
            // cos(90 degrees) is 6e-17, not 0: parts that small are 0.
            const double tiny = 1e-12 * magnitude;
            form.value = magnitude * std::cos(phase);
            form.imaginary = magnitude * std::sin(phase);
            form.value = std::fabs(form.value) < tiny ? 0.0 : form.value;
            form.imaginary = std::fabs(form.imaginary) < tiny ? 0.0 : form.imaginary;
        } else {
            form.value = a.value;
            form.imaginary = b.value;
        }
        form.number = true;
        form.values = 2;
        return form;
    }
    if (text.size() < 2 || text.back() == 0 || std::strchr("ijIJ", text.back()) == nullptr)
        return form;
    text.remove_suffix(1);
    // The sign between the parts: the last one that is neither first nor
    // an exponent's.
    std::size_t sign = text.find_last_of("+-");
    while (sign != std::string_view::npos && sign > 0 && text[sign - 1] != 0
           && std::strchr("eEdD", text[sign - 1]) != nullptr)
        sign = text.find_last_of("+-", sign - 1);
    if (sign == 0)
        sign = std::string_view::npos;
    // numpy writes a negative imaginary part after a plus: "1+-2j".
    const std::size_t real_end =
        sign != std::string_view::npos && sign > 1 && text[sign - 1] == '+' ? sign - 1 : sign;
    const ItemForm real = sign == std::string_view::npos
                              ? ItemForm{true}
                              : single_number(std::string(text.substr(0, real_end)));
    const ItemForm imaginary =
        single_number(std::string(text.substr(sign == std::string_view::npos ? 0 : sign)));
    if (!real.number || !imaginary.number)
        return form;
    form.number = true;
    form.notations = real.notations | imaginary.notations | (1u << COMPLEX);
    form.value = real.value;
    form.imaginary = imaginary.value;
    form.values = 2;
    return form;
}

// Where the item's whole part ends when it is written in groups of
// thousands joined by `separator`: one to three leading digits after a sign
// (none of them a leading 0), then at least one separator, each followed by
// exactly three digits. npos when it is not written so.
std::size_t past_groups_of_thousands(std::string_view item, char separator)
{
    std::size_t i = item.empty() || (item[0] != '+' && item[0] != '-') ? 0 : 1;
    const std::size_t lead = i;
    while (is_digit_at(item, i))
        ++i;
    if (i == lead || i - lead > 3 || item[lead] == '0' || i == item.size() || item[i] != separator)
        return std::string_view::npos;
    while (i < item.size() && item[i] == separator) {
        if (!three_digits_after(item, i))
            return std::string_view::npos;
        i += 4;
    }
    return i;
}

// Whether every comma of the item stands where a thousands separator does.
bool grouped_in_thousands(std::string_view item)
{
    const std::size_t end = past_groups_of_thousands(item, ',');
    return end != std::string_view::npos && item.find(',', end) == std::string_view::npos;
}

// Whether the item is written with points between groups of thousands and
// a decimal comma, as German spreadsheets write numbers: "-1.000,5".
bool points_in_thousands(std::string_view item)
{
    std::size_t i = past_groups_of_thousands(item, '.');
    if (i == std::string_view::npos || i == item.size() || item[i] != ',')
        return false;
    for (++i; is_digit_at(item, i); ++i) {
    }
    return i == item.size();
}

// A single comma between digits, in an item without a point but those
// between groups of thousands.
bool decimal_comma_item(std::string_view item)
{
    const std::size_t comma = item.find(',');
    return item.find(',', comma + 1) == std::string_view::npos
           && (item.find('.') == std::string_view::npos || points_in_thousands(item)) && comma > 0
           && is_digit_at(item, comma - 1) && is_digit_at(item, comma + 1);
}

// The item with its thousands points deleted and its decimal comma made a
// point.
std::string as_decimal_comma(std::string_view item)
{
    std::string text;
    for (const char c : item)
        if (c != '.')
            text += c == ',' ? '.' : c;
    return text;
}

// The item as one number or two, written as reading takes it or in one of
// the notations above; quotes and brackets around it are noted and looked
// through.
ItemForm number_form(std::string_view text)
{
    if (text.find_first_of(" \t") != std::string_view::npos) {
        // MATLAB's disp writes a complex number with blanks: "18.059 - 8.8831i".
        std::string joined;
        for (const char c : text)
            if (c != ' ' && c != '\t')
                joined += c;
        // Through the brackets of numpy's print too: "[[10.  +0.j".
        const ItemForm form = number_form(joined);
        return (form.notations & 1u << COMPLEX) != 0 ? form : ItemForm{};
    }
    // One pair of quotes, then the brackets within them, looked through
    // once each.
    unsigned around = 0;
    if (text.size() > 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
        around = 1u << QUOTED;
    }
    ItemForm form = single_number(std::string(text));
    if (!form.number && around != 0 && text.find(',') != std::string_view::npos) {
        // Quotes keep a comma within a number from the commas between
        // them: "1,062.5" or "1,5".
        form = single_number(grouped_in_thousands(text) ? without_commas(text)
                             : decimal_comma_item(text) ? as_decimal_comma(text)
                                                        : std::string());
        form.notations |= 1u << QUOTED_COMMA;
    }
    if (!form.number)
        form = paired_number(text);
    const std::size_t first = text.find_first_not_of("[(");
    const std::size_t last = text.find_last_not_of("])");
    if (!form.number && first != std::string_view::npos && (first > 0 || last + 1 < text.size())) {
        const std::string_view inner = text.substr(first, last + 1 - first);
        form = single_number(std::string(inner));
        if (!form.number)
            form = paired_number(inner);
        around |= 1u << BRACKETED;
    }
    if (form.number)
        form.notations |= around;
    return form;
}

bool comma_before_three_digits(std::string_view item)
{
    for (std::size_t at = item.find(','); at != std::string_view::npos; at = item.find(',', at + 1))
        if (at > 0 && is_digit_at(item, at - 1) && three_digits_after(item, at))
            return true;
    return false;
}

// `missing`: numbers, with a mark of a missing value or an empty field in
// place of one.
// `factor`: MATLAB's common factor of the numbers below it, "1.0e+03 *".
enum class LineKind { blank, comment, numbers, missing, factor, words, other };

struct LineFacts {
    LineKind kind = LineKind::blank;
    char comment_mark = 0;
    std::string separators;       // between numbers, in the order of SEPARATORS
    unsigned comma_readings = 0;  // of the commas within items, 0 when there are none
    std::string_view comma_example;
    std::string_view notation_examples[NOTATIONS];  // the first of each, "" for none
    std::string complex_parts;                      // those of the first complex example
    std::string polar_parts;
    bool complex_frequency = false;  // the first item is complex too
    // Items in double quotes with a comma: one not in groups of thousands,
    // or one in groups and with a point.
    bool quoted_decimal = false;
    bool quoted_point = false;
    long items = 0;  // the count of numbers when its inner commas are thousands separators
    // The numbers of a line of numbers whose commas read one way, in order;
    // empty where they read more than one way.
    std::vector<double> values;
    bool empty_field = false;       // "1;;3": nothing between two separators
    std::string_view missing_mark;  // the first item that marks a missing value
    std::string_view first_item;
    bool dated = false;     // it begins with a date or a time
    bool labelled = false;  // its first item is a word
    bool control = false;   // an item holds control bytes: not text

    bool readable() const
    {
        for (std::string_view example : notation_examples)
            if (!example.empty())
                return false;
        return comma_readings == 0 && separators.empty();
    }
};

// The two numbers of a complex or polar item as real and imaginary part,
// in six digits as the user may write them.
std::string parts_text(const ItemForm& form)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g %.6g", form.value, form.imaginary);
    return text;
}

// A number item of a line, `form` as it reads, noted in the line's facts:
// its numbers, and the first example of each notation. A line's first
// item, complex with no imaginary part, is a frequency: numpy and MATLAB
// write every column of a complex array as complex numbers.
void note_item(LineFacts& facts, std::string_view item, const ItemForm& form)
{
    if ((form.notations & 1u << QUOTED_COMMA) != 0 && item.size() > 2) {
        const std::string_view inner = item.substr(1, item.size() - 2);
        const bool grouped = grouped_in_thousands(inner);
        facts.quoted_decimal = facts.quoted_decimal || !grouped;
        facts.quoted_point = facts.quoted_point || (grouped && inner.find('.') != inner.npos);
    }
    const bool frequency = facts.values.empty() && form.values == 2 && form.imaginary == 0.0
                           && (form.notations & 1u << COMPLEX) != 0;
    facts.complex_frequency = facts.complex_frequency || frequency;
    facts.values.push_back(form.value);
    if (form.values == 2 && !frequency)
        facts.values.push_back(form.imaginary);
    for (int n = 0; n < NOTATIONS; ++n)
        if ((form.notations >> n & 1u) != 0 && facts.notation_examples[n].empty()
            && !(n == COMPLEX && frequency))
            facts.notation_examples[n] = item;
    if (form.values == 2 && !frequency) {
        std::string& parts =
            (form.notations & 1u << POLAR) != 0 ? facts.polar_parts : facts.complex_parts;
        if (parts.empty())
            parts = parts_text(form);
    }
}

// Marks of a missing value or of an error in place of a number: runs of
// "-" or ".", "?", "*", "NA", "N/A", "None", "null", "nil", "missing" in
// any case, and Excel's "#N/A", "#NAME?" and the others that end in "!".
bool is_missing_mark(std::string_view item)
{
    if (item.find_first_not_of('-') == std::string_view::npos
        || item.find_first_not_of('.') == std::string_view::npos || item == "?" || item == "*"
        || item == "#N/A" || item == "#NAME?"
        || (item.size() > 2 && item[0] == '#' && item.back() == '!'))
        return true;
    std::string lower;
    for (const char c : item)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* mark : {"na", "n/a", "none", "null", "nil", "missing"})
        if (lower == mark)
            return true;
    return false;
}

// Where the text after `at` goes on: past a field in double quotes, whose
// commas and blanks are its own, or past one byte.
std::size_t past_byte_or_quoted(std::string_view text, std::size_t at)
{
    const std::size_t close = text[at] == '"' ? text.find('"', at + 1) : std::string_view::npos;
    return (close == std::string_view::npos ? at : close) + 1;
}

// The pieces between its commas are numbers, and how many; each is noted
// in `facts` when they are given, and the notations of those written
// otherwise are added to `notations`.
long numbers_between_commas(std::string_view item, unsigned& notations, LineFacts* facts = nullptr)
{
    long count = 0;
    for (std::size_t at = 0;; ++at) {
        std::size_t end = at;
        while (end < item.size() && item[end] != ',')
            end = past_byte_or_quoted(item, end);
        const std::string_view piece = item.substr(at, end - at);
        const ItemForm form = number_form(piece);
        if (form.number) {
            notations |= form.notations;
            if (facts != nullptr)
                note_item(*facts, piece, form);
            count += form.values;
        } else if (piece.empty() || is_missing_mark(piece)) {
            // An empty field or a mark in place of a number: "20,,-0.4".
            if (facts != nullptr && facts->missing_mark.empty() && !facts->empty_field) {
                facts->missing_mark = piece;
                facts->empty_field = piece.empty();
            }
        } else {
            return 0;
        }
        if (end == item.size())
            return count;
        at = end;
    }
}

// The items of a line: what lies between white space and the separators
// other than commas, without the commas at their ends.
std::vector<std::string_view> split_items(std::string_view line, LineFacts& facts)
{
    std::vector<std::string_view> items;
    std::size_t i = 0;
    bool separated = false;  // a separator since the last item
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (is_c_space(c) || (c != 0 && std::strchr(OTHER_SEPARATORS, c) != nullptr)) {
            if (!is_c_space(c)) {
                add_to_set(facts.separators, SEPARATORS, static_cast<char>(c));
                // Two separators with nothing between them: an empty field.
                facts.empty_field = facts.empty_field || (separated && !items.empty());
                separated = true;
            }
            ++i;
            continue;
        }
        separated = false;
        std::size_t end = i;
        while (end < line.size() && !is_c_space(static_cast<unsigned char>(line[end]))
               && (line[end] == 0 || std::strchr(OTHER_SEPARATORS, line[end]) == nullptr))
            end = past_byte_or_quoted(line, end);
        std::string_view item = line.substr(i, end - i);
        i = end;
        while (!item.empty() && (item.front() == ',' || item.back() == ',')) {
            add_to_set(facts.separators, SEPARATORS, ',');
            item = item.front() == ',' ? item.substr(1) : item.substr(0, item.size() - 1);
        }
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

// How the commas within the items can be read: see the top of this file.
unsigned comma_readings(const std::vector<std::string_view>& items, const LineFacts& facts)
{
    bool inner = false, point = false, decimal = true, grouped = true;
    for (std::string_view item : items) {
        point = point || (item.find('.') != std::string_view::npos && !points_in_thousands(item));
        // The commas of "(1,2)" and of a quoted number ("1,062.5") are
        // their own.
        const bool quoted =
            item.size() > 2 && item.front() == '"' && item.find('"', 1) == item.size() - 1;
        if (item.find(',') == std::string_view::npos || quoted || paired_number(item).number)
            continue;
        inner = true;
        decimal = decimal && decimal_comma_item(item);
        grouped = grouped && grouped_in_thousands(item);
    }
    if (!inner)
        return 0;
    if (items.size() == 1 && facts.separators.empty()) {
        unsigned notations = 0;
        const long between = numbers_between_commas(items[0], notations);
        // Records of three numbers: other counts leave room for commas that
        // separate thousands among those that separate numbers
        // ("1,000.5,2.5,3.5").
        const bool some_grouped = between % 3 != 0 && comma_before_three_digits(items[0]);
        return (between > 0 ? COMMA_BETWEEN : 0) | (decimal ? COMMA_DECIMAL : 0)
               | (grouped || some_grouped ? COMMA_THOUSANDS : 0);
    }
    if (decimal && !point)
        return COMMA_DECIMAL | (grouped ? COMMA_THOUSANDS : 0);
    if (grouped)
        return COMMA_THOUSANDS;
    // Decimal commas beside decimal points ("0.25 1,5") are as unlikely as
    // commas between numbers beside blanks.
    return decimal ? COMMA_DECIMAL | COMMA_BETWEEN : COMMA_BETWEEN;
}

// Whether the item is a number under one of the readings of its commas;
// its numbers are added to the line's values.
bool is_number_under(std::string_view item, unsigned readings, LineFacts& facts)
{
    ItemForm form = number_form(item);
    bool added = false;
    if (!form.number && item.find(',') != std::string_view::npos) {
        if (readings & COMMA_DECIMAL)
            form = number_form(as_decimal_comma(item));
        if (!form.number && (readings & COMMA_THOUSANDS))
            form = number_form(without_commas(item));
        if (!form.number && (readings & COMMA_BETWEEN)) {
            form.number = numbers_between_commas(item, form.notations, &facts) > 0;
            added = true;
        }
        if (form.number && facts.comma_example.empty())
            facts.comma_example = item;
    }
    if (form.number && !added)
        note_item(facts, item, form);
    return form.number;
}

// Whether the line's first word is a date or a time: "2024-03-12",
// "12.03.2024", "03/12/2024", "14:05" or "2024-03-12T14:05:11". Its digits
// read as numbers, so a title that begins with one looks like data.
bool begins_with_date(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && is_c_space(static_cast<unsigned char>(line[i])))
        ++i;
    int groups = 0;
    char separator = 0;
    bool minutes = true;  // every group after the first has two digits, as in 14:05:11
    for (;; ++groups) {
        const std::size_t start = i;
        while (is_digit_at(line, i))
            ++i;
        if (i == start || i - start > 4)
            return false;
        minutes = minutes && (groups == 0 || i - start == 2);
        if (i == line.size() || std::strchr("-./:", line[i]) == nullptr || line[i] == 0)
            break;
        if (separator != 0 && line[i] != separator)
            break;
        separator = line[i++];
    }
    if (i < line.size() && !is_c_space(static_cast<unsigned char>(line[i])) && line[i] != 'T'
        && line[i] != ',' && line[i] != ';')
        return false;
    // "10.5" and "1-2" are numbers, and "0:1:2" numbers between colons; a
    // date has three groups, a time two or three.
    return separator == ':' ? groups >= 1 && minutes : groups >= 2;
}

// A rule of a table drawn in text: "|---|:---:|", "+-----+", "=====".
bool is_rule(const std::vector<std::string_view>& items)
{
    bool long_enough = false;
    for (std::string_view item : items) {
        if (item.find_first_not_of("-=+_*~") != std::string_view::npos)
            return false;
        long_enough = long_enough || item.size() >= 3;
    }
    return long_enough;
}

LineFacts look_at_line(std::string_view line)
{
    LineFacts facts;
    std::size_t start = 0;
    while (start < line.size() && is_c_space(static_cast<unsigned char>(line[start])))
        ++start;
    if (start == line.size())
        return facts;
    const char first = line[start];
    if (first != 0 && std::strchr("#%!", first) != nullptr) {
        facts.kind = LineKind::comment;
        facts.comment_mark = first;
        return facts;
    }
    if (line.substr(start, 2) == "//") {
        facts.kind = LineKind::comment;
        facts.comment_mark = '/';
        return facts;
    }
    facts.dated = begins_with_date(line);
    std::vector<std::string_view> items = split_items(line, facts);
    if (is_rule(items)) {
        facts = LineFacts{};
        facts.kind = LineKind::words;
        return facts;
    }
    if (items.size() == 2 && items[1] == "*" && single_number(std::string(items[0])).number) {
        facts.kind = LineKind::factor;
        facts.first_item = items[0];
        return facts;
    }
    // gnuplot's "set table" ends each point with its type: i, o or u.
    if (items.size() >= 3 && items.back().size() == 1 && items.back()[0] != 0
        && std::strchr("iou", items.back()[0]) != nullptr) {
        facts.notation_examples[TYPE_COLUMN] = items.back();
        items.pop_back();
    }
    // A complex number written with blanks, as one item: "18.059", "-",
    // "8.8831i" as MATLAB's disp writes it, or "10.", "+0.j" as numpy's
    // print does.
    for (std::size_t k = 0; k + 1 < items.size(); ++k) {
        const std::string_view next = items[k + 1];
        const bool sign = next == "+" || next == "-";
        if (!sign && (next.size() < 2 || (next[0] != '+' && next[0] != '-')))
            continue;
        const std::size_t parts = sign ? 3 : 2;
        if (k + parts > items.size())
            continue;
        const std::string_view end = items[k + parts - 1];
        const std::string_view span(
            items[k].data(), static_cast<std::size_t>(end.data() + end.size() - items[k].data()));
        if ((number_form(span).notations & 1u << COMPLEX) != 0) {
            items[k] = span;
            items.erase(items.begin() + static_cast<long>(k) + 1,
                        items.begin() + static_cast<long>(k + parts));
        }
    }
    const unsigned readings = comma_readings(items, facts);
    long numbers = 0, words = 0, others = 0;
    if (!items.empty())
        facts.first_item = items[0];
    for (std::string_view item : items) {
        if (item.find_first_not_of("[]()") == std::string_view::npos) {
            // The brackets of a printed array, apart from its numbers: "[[".
            if (facts.notation_examples[BRACKETED].empty())
                facts.notation_examples[BRACKETED] = item;
            continue;
        }
        if (is_number_under(item, readings, facts)) {
            ++numbers;
            continue;
        }
        if (is_missing_mark(item) && numbers > 0) {
            if (facts.missing_mark.empty())
                facts.missing_mark = item;
            continue;
        }
        bool letter = false, control = false;
        for (const char c : item) {
            const auto b = static_cast<unsigned char>(c);
            letter = letter || is_letter(b);
            control = control || b < 0x20 || b == 0x7f;
        }
        facts.labelled = facts.labelled || (numbers + words + others == 0 && letter);
        facts.control = facts.control || control;
        ++(letter && !control ? words : others);
    }
    if (first == ';' && numbers == 0) {
        facts = LineFacts{};
        facts.kind = LineKind::comment;
        facts.comment_mark = ';';
        return facts;
    }
    facts.comma_readings = readings;
    facts.items = static_cast<long>(items.size());
    if ((readings & (readings - 1)) != 0)
        facts.values.clear();
    if (readings == COMMA_BETWEEN) {
        // Sure: the commas are separators like any other.
        facts.comma_readings = 0;
        add_to_set(facts.separators, SEPARATORS, ',');
    }
    if (numbers > 0 && words == 0 && others == 0)
        facts.kind = facts.empty_field || !facts.missing_mark.empty() ? LineKind::missing
                                                                      : LineKind::numbers;
    else if (words > 0 && words >= numbers && !facts.dated)
        facts.kind = LineKind::words;
    else
        facts.kind = LineKind::other;
    return facts;
}

// ASCII text from UTF-16: each unit past ASCII becomes one byte that counts
// as a letter.
std::string from_utf16(std::string_view bytes, bool big_endian)
{
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned high = static_cast<unsigned char>(bytes[big_endian ? i : i + 1]);
        const unsigned low = static_cast<unsigned char>(bytes[big_endian ? i + 1 : i]);
        const unsigned unit = high << 8 | low;
        text += static_cast<char>(unit < 0x80 ? unit : 0x80);
    }
    return text;
}

// UTF-16 without a mark, told by ASCII text's NUL bytes: the high byte of
// nearly every unit is NUL and the low one is not.
bool looks_like_utf16(std::string_view bytes, bool& big_endian)
{
    const std::size_t pairs = std::min(bytes.size(), UTF16_SAMPLE) / 2;
    std::size_t little = 0, big = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const char first = bytes[2 * i], second = bytes[2 * i + 1];
        little += first != 0 && second == 0;
        big += first == 0 && second != 0;
    }
    if (pairs < 2)
        return false;
    big_endian = big * 4 >= pairs * 3;
    return big_endian || little * 4 >= pairs * 3;
}

// The facts of the lines, gathered for the findings.
struct LinesSeen {
    long long first_numbers_line = 0;
    CauseFacts header;    // lines.count 0 when there is none
    CauseFacts comments;  // those before the data
    CauseFacts comments_after;
    CauseFacts missing;  // form_line 0 when no line of data has a missing value
    CauseFacts factor;   // MATLAB's common factor: form_line 0 when there is none
    CauseFacts form;     // form_line 0 when every line of numbers reads as written
    long thousands_items = -1;
    // The lines of numbers as columns, while each holds the same count.
    bool columns_known = true;
    long columns = -1;
    long long column_lines = 0;
    std::vector<double> previous;  // the last line's numbers
    bool counting_first = true;    // the first column counts the lines from 0 or 1
    bool rising_first = true;      // each column strictly rises
    bool rising_second = true;
    bool fourth_in_unit = true;  // the fourth column lies within 0 and 1
};

void add_columns(LinesSeen& seen, const std::vector<double>& values)
{
    const long count = static_cast<long>(values.size());
    if (values.empty() || (seen.columns >= 0 && count != seen.columns)) {
        seen.columns_known = false;
        return;
    }
    seen.columns = count;
    const std::vector<double>& before = seen.previous;
    if (seen.column_lines == 0) {
        seen.counting_first = values[0] == 0.0 || values[0] == 1.0;
    } else {
        seen.counting_first = seen.counting_first && values[0] == before[0] + 1.0;
        seen.rising_first = seen.rising_first && values[0] > before[0];
        seen.rising_second = seen.rising_second && count > 1 && values[1] > before[1];
    }
    seen.fourth_in_unit = seen.fourth_in_unit && count > 3 && values[3] >= 0.0 && values[3] <= 1.0;
    seen.previous = values;
    ++seen.column_lines;
}

// The first item of the text written with points between groups of
// thousands and a decimal comma, "" when there is none: a file may show
// them only from 1.000 on, past the lines looked at.
std::string_view first_points_in_thousands(const std::vector<std::string_view>& lines)
{
    for (std::string_view line : lines) {
        LineFacts scratch;
        for (std::string_view item : split_items(line, scratch))
            if (points_in_thousands(item))
                return item;
    }
    return {};
}

void add_form(LinesSeen& seen, const LineFacts& facts, long long line_number)
{
    CauseFacts& form = seen.form;
    const CauseFacts before = form;
    if (form.form_line == 0) {
        form.form_line = line_number;
        form.comma_readings = facts.comma_readings;
    } else if (form.comma_readings == 0) {
        form.comma_readings = facts.comma_readings;
    } else if (facts.comma_readings != 0) {
        // The readings that hold on every line; all of them where none does.
        const unsigned common = form.comma_readings & facts.comma_readings;
        form.comma_readings = common != 0 ? common : form.comma_readings | facts.comma_readings;
    }
    if (facts.comma_readings & COMMA_THOUSANDS) {
        // Thousands separators give each line its count of numbers; where
        // the counts differ, some commas may stand between numbers.
        if (seen.thousands_items >= 0 && seen.thousands_items != facts.items)
            form.comma_readings |= COMMA_BETWEEN;
        seen.thousands_items = facts.items;
    }
    if (form.comma_example.empty())
        form.comma_example = facts.comma_example.substr(0, EXAMPLE_MAX);
    bool shown = false;  // the line shows something not shown before
    for (int n = 0; n < NOTATIONS; ++n) {
        if (form.examples[n].empty() && !facts.notation_examples[n].empty()) {
            form.examples[n] = facts.notation_examples[n].substr(
                0, n == COMPLEX || n == POLAR || n == EXPONENT_WITHOUT_E ? PAIR_EXAMPLE_MAX
                                                                         : EXAMPLE_MAX);
            shown = true;
        }
    }
    if (form.complex_parts.empty())
        form.complex_parts = facts.complex_parts;
    form.complex_frequency = form.complex_frequency || facts.complex_frequency;
    if (form.polar_parts.empty())
        form.polar_parts = facts.polar_parts;
    for (const char s : facts.separators)
        add_to_set(form.separators, SEPARATORS, s);
    // The lines named are those that show what is said of them.
    if (shown || form.separators != before.separators
        || form.comma_readings != before.comma_readings
        || form.comma_example != before.comma_example)
        form.form_last_line = line_number;
}

// The lines of `text`, each without its line end.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Where the data begin: the first line of numbers (or of numbers and a
// missing value) followed by another, or by nothing but blank lines and
// comments. Lines of numbers before other lines belong to a header block
// ("Samples 6 6", a date). -1 when no line of numbers is followed so.
long data_start(const std::vector<LineFacts>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A date or a time is no data, though it may read as numbers.
        if ((lines[i].kind != LineKind::numbers && lines[i].kind != LineKind::missing)
            || lines[i].dated)
            continue;
        std::size_t next = i + 1;
        while (next < lines.size()
               && (lines[next].kind == LineKind::blank || lines[next].kind == LineKind::comment))
            ++next;
        if (next == lines.size() || lines[next].kind == LineKind::numbers
            || lines[next].kind == LineKind::missing)
            return static_cast<long>(i);
    }
    return -1;
}

// Whether a line before the data may belong to a header block: a line of
// words, a comment, or a line that begins with a word, a date or a time,
// or a line of numbers that the data's lines do not hold as many of. A
// line that begins with a number and holds other items is a record read
// amiss, and text with control bytes is not a header.
bool may_be_header(const LineFacts& facts, const LineFacts& data)
{
    switch (facts.kind) {
    case LineKind::blank:
    case LineKind::comment:
    case LineKind::factor:
    case LineKind::words:
        return true;
    case LineKind::numbers:
        return facts.dated || facts.values.size() != data.values.size();
    case LineKind::other:
        return !facts.control && (facts.dated || facts.labelled);
    case LineKind::missing:
        return false;
    }
    return false;
}

// The lines before the data: lines of words (titles), comments, or a
// header block where they hold more. False when a line there is not one
// of a header.
bool look_before_data(const std::vector<LineFacts>& lines, long start, LinesSeen& seen)
{
    const LineFacts& data = lines[static_cast<std::size_t>(start)];
    bool block = false;
    long first = -1;
    for (long i = 0; i < start; ++i) {
        const LineFacts& facts = lines[static_cast<std::size_t>(i)];
        if (!may_be_header(facts, data))
            return false;
        if (facts.kind == LineKind::factor) {
            // Named for itself: its numbers are to be multiplied first.
            seen.factor.form_line = i + 1;
            seen.factor.factor = facts.first_item.substr(0, EXAMPLE_MAX);
            continue;
        }
        if (facts.kind == LineKind::blank)
            continue;
        if (first < 0)
            first = i;
        block = block || facts.kind == LineKind::numbers || facts.kind == LineKind::other;
    }
    if (block) {
        seen.header.block = true;
        seen.header.dated = lines[static_cast<std::size_t>(first)].dated;
        seen.header.lines = {first + 1, start, start - first};
        return true;
    }
    for (long i = 0; i < start; ++i) {
        const LineFacts& facts = lines[static_cast<std::size_t>(i)];
        if (facts.kind == LineKind::comment) {
            add_to_set(seen.comments.comment_marks, COMMENT_MARKS, facts.comment_mark);
            add_line(seen.comments.lines, i + 1);
        } else if (facts.kind == LineKind::words) {
            add_line(seen.header.lines, i + 1);
        }
    }
    return true;
}

// Comments after lines of numbers, where reading stopped: the run of them
// from line `at`, with the blank lines before them, as gnuplot's "set
// table" begins each data set.
void look_at_comments_after(const std::vector<LineFacts>& lines, std::size_t at, LinesSeen& seen)
{
    CauseFacts& comments = seen.comments_after;
    comments.after_numbers = true;
    std::size_t blank = at;
    while (blank > 0 && lines[blank - 1].kind == LineKind::blank)
        --blank;
    if (blank < at)
        comments.blank_line = static_cast<long long>(blank) + 1;
    for (; at < lines.size(); ++at) {
        if (lines[at].kind == LineKind::comment) {
            add_to_set(comments.comment_marks, COMMENT_MARKS, lines[at].comment_mark);
            add_line(comments.lines, static_cast<long long>(at) + 1);
        } else if (lines[at].kind != LineKind::blank) {
            comments.numbers_after = lines[at].kind == LineKind::numbers;
            return;
        }
    }
}

LinesSeen look_at_lines(std::string_view text, bool whole)
{
    LinesSeen seen;
    if (!whole) {
        // The last line may be cut: leave it.
        const std::size_t end = text.rfind('\n');
        text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    const std::vector<std::string_view> texts = lines_of(text);
    std::vector<LineFacts> lines;
    for (std::string_view line : texts)
        lines.push_back(look_at_line(line));
    // Comments or words with no data after them: nothing to name.
    long start = data_start(lines);
    if (start < 0)
        return seen;
    if (!look_before_data(lines, start, seen)) {
        // A record read amiss before it: the data begin at the first line
        // of numbers, and the search ends where the record is.
        seen = LinesSeen{};
        start = 0;
        while (lines[static_cast<std::size_t>(start)].kind != LineKind::numbers
               && lines[static_cast<std::size_t>(start)].kind != LineKind::missing)
            ++start;
        if (!look_before_data(lines, start, seen))
            return LinesSeen{};
    }
    seen.first_numbers_line = start + 1;
    int form_lines = 0;
    for (auto i = static_cast<std::size_t>(start); i < lines.size(); ++i) {
        const LineFacts& facts = lines[i];
        const auto line_number = static_cast<long long>(i) + 1;
        if (facts.kind == LineKind::blank)
            continue;
        if (facts.kind == LineKind::comment && form_lines == 0)
            look_at_comments_after(lines, i, seen);  // reading stopped here
        // A line of data with a missing value: named, and looked at as the
        // others for how its numbers are written.
        if (facts.kind == LineKind::missing && seen.missing.form_line == 0) {
            seen.missing.form_line = line_number;
            seen.missing.missing_mark = facts.missing_mark.substr(0, EXAMPLE_MAX);
            // The frequency, the first number of the line: "20" of "20,,-0.4"
            // where commas stand between numbers.
            const bool commas = facts.separators.find(',') != std::string::npos;
            seen.missing.missing_frequency = facts.first_item.substr(
                0, std::min(commas ? facts.first_item.find(',') : std::string_view::npos,
                            EXAMPLE_MAX));
        }
        if (facts.kind != LineKind::numbers && facts.kind != LineKind::missing)
            break;
        // A line with a missing value is named for it, not for its columns.
        if (seen.columns_known && facts.kind == LineKind::numbers)
            add_columns(seen, facts.values);
        if (form_lines == 0 && facts.readable())
            continue;
        // A line of numbers that reading cannot take, or one after it.
        add_form(seen, facts, line_number);
        if (++form_lines == FORM_LINES_LOOKED_AT)
            break;
    }
    if (seen.form.comma_readings & COMMA_DECIMAL)
        seen.form.points_example = first_points_in_thousands(texts).substr(0, EXAMPLE_MAX);
    // Every line of data with a missing value in the head is to be mended.
    for (auto i = static_cast<std::size_t>(start); seen.missing.form_line != 0 && i < lines.size();
         ++i)
        if (lines[i].kind == LineKind::missing)
            add_line(seen.missing.lines, static_cast<long long>(i) + 1);
    // A spreadsheet quotes a number only where it holds a comma, as 1,000
    // and more do: the first such may lie past the lines looked at.
    std::string* quoted_comma = &seen.form.examples[QUOTED_COMMA];
    for (std::size_t i = 0; i < lines.size() && seen.form.form_line != 0 && quoted_comma->empty();
         ++i) {
        const std::string_view example = lines[i].notation_examples[QUOTED_COMMA];
        *quoted_comma = example.substr(0, EXAMPLE_MAX);
        if (!example.empty() && seen.form.examples[QUOTED].empty())
            seen.form.examples[QUOTED] = *quoted_comma;
    }
    // How their commas read, judged by all of them: one that is no group
    // of thousands ("0,5") makes them decimal commas; groups of thousands
    // with a point ("1,000.5") make them thousands separators; groups alone
    // ("1,125") read both ways.
    if (!quoted_comma->empty()) {
        bool decimal = false, point = false;
        for (const LineFacts& facts : lines) {
            decimal = decimal || facts.quoted_decimal;
            point = point || facts.quoted_point;
        }
        seen.form.quoted_readings = decimal ? COMMA_DECIMAL
                                    : point ? COMMA_THOUSANDS
                                            : COMMA_DECIMAL | COMMA_THOUSANDS;
    }
    return seen;
}

Finding cause(FindingKind kind, const CauseFacts& facts)
{
    Finding finding;
    finding.kind = kind;
    finding.misread = true;
    finding.cause = facts;
    return finding;
}

void add_line_findings(const LinesSeen& seen, std::vector<Finding>& findings)
{
    if (seen.first_numbers_line == 0)
        return;
    for (CauseFacts facts : {seen.header, seen.comments, seen.comments_after}) {
        if (facts.lines.count == 0)
            continue;
        facts.first_numbers_line = seen.first_numbers_line;
        findings.push_back(cause(
            facts.comment_marks.empty() ? FindingKind::header : FindingKind::comments, facts));
    }
    if (seen.form.form_line != 0)
        findings.push_back(cause(FindingKind::number_form, seen.form));
    if (seen.missing.form_line != 0)
        findings.push_back(cause(FindingKind::missing_value, seen.missing));
    if (seen.factor.form_line != 0)
        findings.push_back(cause(FindingKind::common_factor, seen.factor));
    // Lines of one number, or of records whole, are read as meant.
    if (seen.columns_known && seen.column_lines >= 2 && seen.columns != 1
        && seen.columns % 3 != 0) {
        CauseFacts columns;
        columns.columns = seen.columns;
        columns.lines = {seen.first_numbers_line, 0, seen.column_lines};
        // An index counts the lines before the rising frequencies; a
        // coherence lies within 0 and 1 after them.
        columns.index_first = seen.counting_first && seen.rising_second;
        columns.coherence_last = seen.fourth_in_unit && seen.rising_first && !columns.index_first;
        findings.push_back(cause(FindingKind::columns, columns));
    }
}

}  // namespace

std::size_t number_length(const std::string& text, double& value)
{
    ScanInput in{text.data(), text.data() + text.size(), nullptr};
    return scan_number(in, value) == Scan::converted
               ? static_cast<std::size_t>(in.next - text.data())
               : 0;
}

std::vector<Finding> find_causes(std::string_view head, bool whole)
{
    std::vector<Finding> findings;
    CauseFacts encoding;
    std::string utf16_text;
    std::string_view text = head;
    if (head.substr(0, 3) == "\xef\xbb\xbf") {
        encoding.utf8_mark = true;
        text.remove_prefix(3);
    } else {
        encoding.utf16_mark = head.substr(0, 2) == "\xff\xfe" || head.substr(0, 2) == "\xfe\xff";
        if (encoding.utf16_mark)
            encoding.big_endian = head[0] == '\xfe';
        if (encoding.utf16_mark || looks_like_utf16(head, encoding.big_endian)) {
            encoding.utf16 = true;
            utf16_text = from_utf16(head.substr(encoding.utf16_mark ? 2 : 0), encoding.big_endian);
            text = utf16_text;
        }
    }
    if (encoding.utf8_mark || encoding.utf16)
        findings.push_back(cause(FindingKind::encoding, encoding));
    // Lines ended by CR alone, as the classic Mac OS ends them.
    std::string lf_text;
    if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos) {
        lf_text = text;
        std::replace(lf_text.begin(), lf_text.end(), '\r', '\n');
        text = lf_text;
    }
    add_line_findings(look_at_lines(text, whole), findings);
    return findings;
}
