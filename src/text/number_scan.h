// Numbers read as C's "%lf" conversion reads them with glibc's scanf, from
// bytes in memory, without the C library: the same value, bit for bit, and
// the same bytes consumed, on every platform.
//
// scan_number performs one conversion at in.next: it skips the white space
// of the "C" locale, then consumes what glibc's %lf consumes. glibc collects
// characters greedily and pushes back at most the one character that ended
// the number, so a number that turns out malformed ("-", ".", "0x",
// "infin") is still consumed and the next conversion starts after it; of
// what was collected, strtod's longest valid prefix is converted ("1e+"
// gives 1, "0x." gives 0). Decimal and hexadecimal notation, "inf",
// "infinity" and "nan" in any case are read.
//
// The bytes are those from in.next to in.end, and the byte at in.end must
// be readable and NUL: the common short number is read straight from the
// bytes, and the NUL stops it. When a conversion reaches in.end, in.refill
// is asked for the next bytes of the input (it sets next and end anew,
// keeping the NUL after them, and returns false at the end of the input);
// a null refill makes the bytes the whole input.
//
// Returns Scan::converted with the value in `out`, Scan::mismatch when
// what stands there is no number (`out` untouched), Scan::end_of_input
// when only white space was left.
#pragma once

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "text/c_space.h"

struct ScanInput {
    const char* next;  // first byte not yet consumed
    const char* end;   // end of the bytes at hand; a NUL stands there
    bool (*refill)(ScanInput& in);
};

enum class Scan { converted, mismatch, end_of_input };

// The next byte (0..255) without consuming it, refilling when the bytes at
// hand are used up; -1 at the end of the input.
inline int peek_byte(ScanInput& in)
{
    if (in.next == in.end && (in.refill == nullptr || !in.refill(in)))
        return -1;
    return static_cast<unsigned char>(*in.next);
}

// Any number in any notation, across refills: the path of scan_number for
// what its fast path does not take.
Scan scan_number_exact(ScanInput& in, double& out);

static_assert(FLT_EVAL_METHOD == 0, "the exact products need plain double arithmetic");

inline bool is_decimal_digit(int c)
{
    return c >= '0' && c <= '9';
}

namespace number_scan_detail {

// Lower case of an ASCII letter; only ever compared with a lower-case letter.
inline int lower(int c)
{
    return c | 0x20;
}

inline double with_sign(bool negative, std::uint64_t magnitude_bits)
{
    return std::bit_cast<double>(magnitude_bits | (negative ? 0x8000000000000000u : 0u));
}

// An exponent written with more digits saturates here: far beyond any count
// of digits that a file can shift it by, yet clear of overflow in int64.
inline constexpr std::int64_t EXPONENT_SATURATION = 100000000000000000;

inline constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline constexpr std::uint64_t EXACT_LIMIT = std::uint64_t{1} << 53;

// mantissa * 10^e when both factors are exact doubles (Clinger's fast
// path): one correctly rounded operation then gives the correctly rounded
// result. Up to 10^37 for small mantissas, whose product with 10^(e-22) is
// still exact. from_chars is left only the numbers that its own fast path
// would not take either; on 32-bit MinGW that path runs on the x87 unit,
// whose double rounding could change the last bit.
inline bool exact_product(std::uint64_t mantissa, std::int64_t e, double& value)
{
    if (mantissa > EXACT_LIMIT || e < -22 || e > 22 + 15)
        return false;
    if (e > 22) {
        std::uint64_t scale = static_cast<std::uint64_t>(POWERS_OF_TEN[e - 22]);
        if (mantissa > EXACT_LIMIT / scale)
            return false;
        mantissa *= scale;
        e = 22;
    }
    double m = static_cast<double>(mantissa);
    value = e < 0 ? m / POWERS_OF_TEN[-e] : m * POWERS_OF_TEN[e];
    return true;
}

}  // namespace number_scan_detail

// The common plain decimal number with at most 19 digits, lying wholly
// within the bytes at hand, is read here; the NUL at in.end stops every
// loop, as no number contains one. Anything else is left to
// scan_number_exact from the same place. Inline: it runs three times per
// record of a spectrum file.
[[gnu::always_inline]] inline Scan scan_number(ScanInput& in, double& out)
{
    using namespace number_scan_detail;
    const char* p = in.next;
    while (is_c_space(static_cast<unsigned char>(*p)))
        ++p;
    in.next = p;
    // Signs are taken without branches: they follow no pattern.
    bool negative = *p == '-';
    p += negative || *p == '+';
    std::uint64_t mantissa = 0;
    const char* digits = p;
    while (is_decimal_digit(*p))
        mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    std::ptrdiff_t count = p - digits;
    std::int64_t e = 0;
    if (*p == '.') {
        const char* fraction = ++p;
        while (is_decimal_digit(*p))
            mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        e = fraction - p;
        count += p - fraction;
    }
    if (count == 0 || count > 19 || lower(*p) == 'x')
        return scan_number_exact(in, out);
    if (lower(*p) == 'e') {
        ++p;
        bool exponent_negative = *p == '-';
        p += exponent_negative || *p == '+';
        std::int64_t exponent = 0;
        // A saturated exponent is far out of the range below.
        while (is_decimal_digit(*p) && exponent < EXPONENT_SATURATION)
            exponent = exponent * 10 + (*p++ - '0');
        e += exponent_negative ? -exponent : exponent;
    }
    double value;
    if (p == in.end || !exact_product(mantissa, e, value))
        return scan_number_exact(in, out);
    out = with_sign(negative, std::bit_cast<std::uint64_t>(value));  // no branch here either
    in.next = p;
    return Scan::converted;
}
