#include "text/number_scan.h"

#include <charconv>

using namespace number_scan_detail;

namespace {

// Significant decimal digits kept of a long mantissa. A double, or a point
// halfway between two doubles, never needs more than 767, so the digits past
// these only tell whether the value lies a little above the kept ones.
constexpr int MAX_DECIMAL_DIGITS = 800;
// Significant hexadecimal digits kept: 64 bits, past the 53 + 1 that matter.
constexpr int MAX_HEX_DIGITS = 16;
// Exponents handed to from_chars are clamped far past the range of double,
// where the result is inf or 0 whatever the digits.
constexpr std::int64_t EXPONENT_LIMIT = 100000;

inline int hex_value(int c)
{
    if (is_decimal_digit(c))
        return c - '0';
    int l = lower(c);
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

constexpr std::uint64_t INF_BITS = 0x7ff0000000000000u;
constexpr std::uint64_t NAN_BITS = 0x7ff8000000000000u;  // what glibc's strtod gives for "nan"

// Consumes the rest of "nan", "inf" or "infinity". glibc reads these letter
// by letter and gives up on the first one that does not match, which it
// has consumed too.
bool match_letters(ScanInput& in, const char* letters)
{
    for (; *letters != '\0'; ++letters) {
        int c = peek_byte(in);
        if (c < 0)
            return false;
        ++in.next;
        if (lower(c) != *letters)
            return false;
    }
    return true;
}

// Reads the decimal digits of an exponent; a long one saturates.
std::int64_t read_exponent(ScanInput& in, int c)
{
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++in.next;
        c = peek_byte(in);
    }
    std::int64_t exponent = 0;
    for (; is_decimal_digit(c); c = peek_byte(in)) {
        ++in.next;
        if (exponent < EXPONENT_SATURATION)
            exponent = exponent * 10 + (c - '0');
    }
    return negative ? -exponent : exponent;
}

std::int64_t clamp_exponent(std::int64_t e)
{
    return e < -EXPONENT_LIMIT ? -EXPONENT_LIMIT : e > EXPONENT_LIMIT ? EXPONENT_LIMIT : e;
}

// Appends "<e>" to text and converts it: the correctly rounded value, with
// what strtod gives where from_chars reports a value out of range:
// infinity when the number is at least 1, zero below.
double convert(char* text, char* end, std::int64_t exponent, bool at_least_one,
               std::chars_format format)
{
    end = std::to_chars(end, end + 24, exponent).ptr;
    double value = 0.0;
    auto result = std::from_chars(text, end, value, format);
    if (result.ec == std::errc::result_out_of_range)
        value = at_least_one ? std::bit_cast<double>(INF_BITS) : 0.0;
    return value;
}

// Digits after "0x": value = digits * 2^(scale + exponent).
Scan read_hex(ScanInput& in, bool negative, double& out)
{
    std::uint64_t mantissa = 0;
    int count = 0;         // significant digits in mantissa
    bool dropped = false;  // a nonzero digit past MAX_HEX_DIGITS
    std::int64_t scale = 0;
    bool any_digit = false, point = false;
    int c = peek_byte(in);
    for (;; c = peek_byte(in)) {
        int v = hex_value(c);
        if (v < 0) {
            if (c != '.' || point)
                break;
            point = true;
            ++in.next;
            continue;
        }
        ++in.next;
        any_digit = true;
        if (count == 0 && v == 0) {
            scale -= point ? 4 : 0;
        } else if (count < MAX_HEX_DIGITS) {
            mantissa = mantissa * 16 + static_cast<unsigned>(v);
            ++count;
            scale -= point ? 4 : 0;
        } else {
            dropped |= v != 0;
            scale += point ? 0 : 4;
        }
    }
    std::int64_t exponent = 0;
    if (any_digit && lower(c) == 'p') {
        ++in.next;
        exponent = read_exponent(in, peek_byte(in));
    }
    if (!any_digit && !point)
        return Scan::mismatch;  // "0x" alone; "0x." is 0, read from its "0"
    if (count == 0) {
        out = with_sign(negative, 0);
        return Scan::converted;
    }
    char text[MAX_HEX_DIGITS + 32];
    char* end = std::to_chars(text, text + 16, mantissa, 16).ptr;
    if (dropped) {
        *end++ = '1';  // keeps the value above the kept digits, below the next
        scale -= 4;
        ++count;
    }
    *end++ = 'p';
    std::int64_t e = clamp_exponent(scale + exponent);
    double value = convert(text, end, e, 4 * count + e > 0, std::chars_format::hex);
    out = negative ? -value : value;
    return Scan::converted;
}

// A decimal number after its sign; zero_read tells that a leading "0" was
// consumed while looking for "0x". value = digits * 10^(scale + exponent).
Scan read_decimal(ScanInput& in, bool negative, bool zero_read, double& out)
{
    char digits[MAX_DECIMAL_DIGITS + 32];
    std::uint64_t mantissa = 0;  // the first 19 significant digits
    int count = 0;               // significant digits in digits
    bool dropped = false;        // a nonzero digit past MAX_DECIMAL_DIGITS
    std::int64_t scale = 0;
    bool any_digit = zero_read, point = false;
    int c = peek_byte(in);
    for (;; c = peek_byte(in)) {
        if (!is_decimal_digit(c)) {
            if (c != '.' || point)
                break;
            point = true;
            ++in.next;
            continue;
        }
        ++in.next;
        any_digit = true;
        if (count == 0 && c == '0') {
            scale -= point ? 1 : 0;
        } else if (count < MAX_DECIMAL_DIGITS) {
            if (count < 19)
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            digits[count++] = static_cast<char>(c);
            scale -= point ? 1 : 0;
        } else {
            dropped |= c != '0';
            scale += point ? 0 : 1;
        }
    }
    std::int64_t exponent = 0;
    if (any_digit && lower(c) == 'e') {
        ++in.next;
        exponent = read_exponent(in, peek_byte(in));
    }
    if (!any_digit)
        return Scan::mismatch;  // "-", ".", "+." and the like
    std::int64_t e = scale + exponent;
    double value = 0.0;
    if (count > 0 && !(count <= 19 && exact_product(mantissa, e, value))) {
        char* end = digits + count;
        if (dropped) {
            *end++ = '1';  // keeps the value above the kept digits, below the next
            --e;
            ++count;
        }
        *end++ = 'e';
        e = clamp_exponent(e);
        value = convert(digits, end, e, count + e > 0, std::chars_format::general);
    }
    out = negative ? -value : value;
    return Scan::converted;
}

}  // namespace

Scan scan_number_exact(ScanInput& in, double& out)
{
    int c;
    while (is_c_space(c = peek_byte(in)))
        ++in.next;
    if (c < 0)
        return Scan::end_of_input;
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        ++in.next;
        c = peek_byte(in);
        if (c < 0)
            return Scan::mismatch;
    }
    if (lower(c) == 'n') {
        // glibc stops after "nan": a "(chars)" that follows is left unread.
        ++in.next;
        if (!match_letters(in, "an"))
            return Scan::mismatch;
        out = with_sign(negative, NAN_BITS);
        return Scan::converted;
    }
    if (lower(c) == 'i') {
        ++in.next;
        if (!match_letters(in, "nf"))
            return Scan::mismatch;
        if (lower(peek_byte(in)) == 'i') {
            ++in.next;
            if (!match_letters(in, "nity"))
                return Scan::mismatch;
        }
        out = with_sign(negative, INF_BITS);
        return Scan::converted;
    }
    if (c == '0') {
        ++in.next;
        if (lower(peek_byte(in)) == 'x') {
            ++in.next;
            return read_hex(in, negative, out);
        }
        return read_decimal(in, negative, true, out);
    }
    return read_decimal(in, negative, false, out);
}
