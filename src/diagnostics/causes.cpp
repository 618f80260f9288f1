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
#include <cstring>

#include "diagnostics/diagnostics_detail.h"
#include "text/c_space.h"
#include "text/number_scan.h"

namespace {

// Lines of numbers looked at from the first one that reading cannot take.
constexpr int FORM_LINES_LOOKED_AT = 3;
// Bytes looked at to tell UTF-16 without a byte-order mark.
constexpr std::size_t UTF16_SAMPLE = 1024;
// Bytes kept of a number shown as an example.
constexpr std::size_t EXAMPLE_MAX = 23;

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

// How a number item is written when reading cannot take it as it stands.
enum Notation { D_EXPONENT, MSVC_SPECIAL, EXPONENT_WITHOUT_E, NOTATIONS, AS_READ = NOTATIONS };

struct ItemForm {
    bool number = false;
    Notation notation = AS_READ;
    double value = 0.0;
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

// The item as a number: as written, or with its first "D" read as "E", as
// MSVC's spelling of infinity or not-a-number, or with the E that Fortran
// left out.
ItemForm number_form(std::string text)
{
    ItemForm form;
    form.number = scans_whole(text, form.value);
    const std::size_t d = text.find_first_of("Dd");
    if (!form.number && d != std::string::npos) {
        std::string rewritten = text;
        rewritten[d] = 'e';
        if ((form.number = scans_whole(rewritten, form.value)))
            form.notation = D_EXPONENT;
    }
    if (!form.number && (form.number = msvc_special(text, form.value)))
        form.notation = MSVC_SPECIAL;
    if (const std::size_t e = missing_exponent_letter(text);
        !form.number && e != std::string::npos) {
        text.insert(e, 1, 'E');
        if ((form.number = scans_whole(text, form.value)))
            form.notation = EXPONENT_WITHOUT_E;
    }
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

bool comma_before_three_digits(std::string_view item)
{
    for (std::size_t at = item.find(','); at != std::string_view::npos; at = item.find(',', at + 1))
        if (at > 0 && is_digit_at(item, at - 1) && three_digits_after(item, at))
            return true;
    return false;
}

// The pieces between its commas are numbers, and how many; their values
// are added to `values` when it is given, and the notation of one written
// otherwise is kept in `notation`.
long numbers_between_commas(std::string_view item, Notation& notation,
                            std::vector<double>* values = nullptr)
{
    long count = 0;
    for (std::size_t at = 0;; ++at) {
        std::size_t end = item.find(',', at);
        if (end == std::string_view::npos)
            end = item.size();
        const ItemForm form = number_form(std::string(item.substr(at, end - at)));
        if (!form.number)
            return 0;
        if (form.notation != AS_READ)
            notation = form.notation;
        if (values != nullptr)
            values->push_back(form.value);
        ++count;
        if (end == item.size())
            return count;
        at = end;
    }
}

enum class LineKind { blank, comment, numbers, words, other };

struct LineFacts {
    LineKind kind = LineKind::blank;
    char comment_mark = 0;
    std::string separators;       // between numbers, in the order of SEPARATORS
    unsigned comma_readings = 0;  // of the commas within items, 0 when there are none
    std::string_view comma_example;
    std::string_view notation_examples[NOTATIONS];  // the first of each, "" for none
    long items = 0;  // the count of numbers when its inner commas are thousands separators
    // The numbers of a line of numbers whose commas read one way, in order;
    // empty where they read more than one way.
    std::vector<double> values;

    bool readable() const
    {
        for (std::string_view example : notation_examples)
            if (!example.empty())
                return false;
        return comma_readings == 0 && separators.empty();
    }
};

// The items of a line: what lies between white space and the separators
// other than commas, without the commas at their ends.
std::vector<std::string_view> split_items(std::string_view line, LineFacts& facts)
{
    std::vector<std::string_view> items;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (is_c_space(c) || (c != 0 && std::strchr(OTHER_SEPARATORS, c) != nullptr)) {
            if (!is_c_space(c))
                add_to_set(facts.separators, SEPARATORS, static_cast<char>(c));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !is_c_space(static_cast<unsigned char>(line[end]))
               && (line[end] == 0 || std::strchr(OTHER_SEPARATORS, line[end]) == nullptr))
            ++end;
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
        if (item.find(',') == std::string_view::npos)
            continue;
        inner = true;
        decimal = decimal && decimal_comma_item(item);
        grouped = grouped && grouped_in_thousands(item);
    }
    if (!inner)
        return 0;
    if (items.size() == 1 && facts.separators.empty()) {
        Notation notation = AS_READ;
        const long between = numbers_between_commas(items[0], notation);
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
    ItemForm form = number_form(std::string(item));
    bool added = false;
    if (!form.number && item.find(',') != std::string_view::npos) {
        if (readings & COMMA_DECIMAL)
            form = number_form(as_decimal_comma(item));
        if (!form.number && (readings & COMMA_THOUSANDS))
            form = number_form(without_commas(item));
        if (!form.number && (readings & COMMA_BETWEEN)) {
            form.number = numbers_between_commas(item, form.notation, &facts.values) > 0;
            added = true;
        }
        if (form.number && facts.comma_example.empty())
            facts.comma_example = item;
    }
    if (form.number && !added)
        facts.values.push_back(form.value);
    if (form.notation != AS_READ && facts.notation_examples[form.notation].empty())
        facts.notation_examples[form.notation] = item;
    return form.number;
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
    const std::vector<std::string_view> items = split_items(line, facts);
    const unsigned readings = comma_readings(items, facts);
    long numbers = 0, words = 0, others = 0;
    for (std::string_view item : items) {
        if (is_number_under(item, readings, facts)) {
            ++numbers;
            continue;
        }
        bool letter = false, control = false;
        for (const char c : item) {
            const auto b = static_cast<unsigned char>(c);
            letter = letter || is_letter(b);
            control = control || b < 0x20 || b == 0x7f;
        }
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
        facts.kind = LineKind::numbers;
    else if (words > 0 && words >= numbers)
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
    LineSet header;
    LineSet comments;
    std::string comment_marks;
    CauseFacts form;  // form_line 0 when every line of numbers reads as written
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
std::string_view first_points_in_thousands(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        LineFacts scratch;
        for (std::string_view item : split_items(text.substr(at, end - at), scratch))
            if (points_in_thousands(item))
                return item;
        at = end + 1;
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
    std::string* examples[NOTATIONS] = {&form.d_exponent_example, &form.msvc_example,
                                        &form.exponent_without_e_example};
    for (int n = 0; n < NOTATIONS; ++n)
        if (examples[n]->empty())
            *examples[n] = facts.notation_examples[n].substr(0, EXAMPLE_MAX);
    form.d_exponent = !form.d_exponent_example.empty();
    for (const char s : facts.separators)
        add_to_set(form.separators, SEPARATORS, s);
    // The lines named are those that show what is said of them.
    if (form.separators != before.separators || form.comma_readings != before.comma_readings
        || form.d_exponent_example != before.d_exponent_example
        || form.msvc_example != before.msvc_example
        || form.exponent_without_e_example != before.exponent_without_e_example
        || form.comma_example != before.comma_example)
        form.form_last_line = line_number;
}

LinesSeen look_at_lines(std::string_view text, bool whole)
{
    LinesSeen seen;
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
        const bool numbers_seen = seen.first_numbers_line != 0;
        if (facts.kind == LineKind::blank)
            continue;
        if (facts.kind != LineKind::numbers && form_lines > 0)
            break;
        if (facts.kind == LineKind::comment) {
            add_to_set(seen.comment_marks, COMMENT_MARKS, facts.comment_mark);
            add_line(seen.comments, line_number);
            if (numbers_seen)
                break;  // reading stopped here, after numbers
            continue;
        }
        if (facts.kind == LineKind::words && !numbers_seen) {
            add_line(seen.header, line_number);
            continue;
        }
        if (facts.kind != LineKind::numbers)
            break;
        if (!numbers_seen)
            seen.first_numbers_line = line_number;
        if (seen.columns_known)
            add_columns(seen, facts.values);
        if (form_lines == 0 && facts.readable())
            continue;
        // A line of numbers that reading cannot take, or one after it.
        add_form(seen, facts, line_number);
        if (++form_lines == FORM_LINES_LOOKED_AT)
            break;
    }
    if (seen.form.comma_readings & COMMA_DECIMAL)
        seen.form.points_example = first_points_in_thousands(text).substr(0, EXAMPLE_MAX);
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
    // Comments or words with no numbers after them: not a file of numbers
    // with something added, so nothing to name.
    if (seen.first_numbers_line == 0)
        return;
    CauseFacts facts;
    facts.first_numbers_line = seen.first_numbers_line;
    if (seen.header.count > 0) {
        facts.lines = seen.header;
        findings.push_back(cause(FindingKind::header, facts));
    }
    if (seen.comments.count > 0) {
        facts.lines = seen.comments;
        facts.comment_marks = seen.comment_marks;
        findings.push_back(cause(FindingKind::comments, facts));
    }
    if (seen.form.form_line != 0)
        findings.push_back(cause(FindingKind::number_form, seen.form));
    // Lines of one number, or of records whole, are read as meant.
    if (seen.columns_known && seen.column_lines >= 2 && seen.columns != 1
        && seen.columns % 3 != 0) {
        CauseFacts columns;
        columns.columns = seen.columns;
        columns.lines = {seen.first_numbers_line, 0, seen.column_lines};
        // An index counts the lines before the rising frequencies; a
        // coherence lies within 0 and 1 after them.
        columns.index_first = seen.counting_first && seen.rising_second;
        columns.coherence_last = seen.fourth_in_unit && seen.rising_first;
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
    add_line_findings(look_at_lines(text, whole), findings);
    return findings;
}
