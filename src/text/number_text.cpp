/*
 * Gives the text that printf writes for one floating-point value. Finite values go straight to
 * snprintf through formatted. For a non-finite value, non_finite_text spells the sign and letters
 * itself and hands snprintf only the padding, as a string conversion. literal_text serves a format
 * that holds no conversion at all.
 */
#include "text/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "text/number_scan.h"

namespace {

template <typename... Arguments>
std::string formatted(const char* format, Arguments... arguments)
{
    // A first call without a buffer gives the length. One more byte is allocated for the
    // terminator that snprintf writes, and it is popped afterwards. A negative length, from an
    // encoding error, gives empty text.
    const int size = std::snprintf(nullptr, 0, format, arguments...);
    if (size < 0)
        return std::string();
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, arguments...);
    text.pop_back();
    return text;
}

// A format without a conversion, as printf writes it: each "%%" is one '%'
// (the caller has seen that every '%' starts a "%%").
std::string literal_text(const char* format)
{
    std::string text;
    for (const char* p = format; *p != '\0'; ++p) {
        text += *p;
        if (*p == '%')
            ++p;
    }
    return text;
}

// The format's conversion is replaced by a string conversion of its width
// and alignment, and that is given the spelled-out value.
std::string non_finite_text(const char* format, double value)
{
    const char* percent = std::strchr(format, '%');
    // A "%%" is skipped as a whole, so only the '%' of a real conversion is taken.
    while (percent != nullptr && percent[1] == '%')
        percent = std::strchr(percent + 2, '%');
    if (percent == nullptr)
        return literal_text(format);

    const char* p = percent + 1;
    bool left = false;
    char sign = '\0';
    // '+' wins over ' ' in either order. '#' and '0' are read and dropped.
    for (; *p != '\0' && std::strchr("-+ #0", *p) != nullptr; ++p) {
        if (*p == '-')
            left = true;
        else if (*p == '+' || (*p == ' ' && sign == '\0'))
            sign = *p;
    }
    int width = 0;
    for (; is_decimal_digit(*p); ++p)
        width = width * 10 + (*p - '0');
    if (*p == '.')
        for (++p; is_decimal_digit(*p); ++p) {
        }
    if (*p == 'l' || *p == 'L')
        ++p;
    const bool upper = std::isupper(static_cast<unsigned char>(*p)) != 0;
    const char* rest = *p != '\0' ? p + 1 : p;

    // Holds a sign, three letters and a zero terminator. For "%-+10.3e" and -inf the loops find
    // left, sign '+' and width 10. The word is "-inf" from the sign bit, and "%-*s" gives "-inf
    // ".
    char word[5] = {};
    char* end = word;
    if (std::signbit(value))
        *end++ = '-';
    else if (sign != '\0')
        *end++ = sign;
    std::memcpy(end, std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);

    std::string conversion(format, percent);
    conversion.append(left ? "%-*s" : "%*s").append(rest);
    return formatted(conversion.c_str(), width, word);
}

}  // namespace

std::string number_text(const char* format, double value)
{
    return std::isfinite(value) ? formatted(format, value) : non_finite_text(format, value);
}
