// The white space of the "C" locale: blank, tab, line feed, vertical tab,
// form feed and carriage return. "%lf" skips it before a number, "%s" before
// a word, and it ends a word. Every other byte, those of UTF-8 included, is
// no white space.
#pragma once

inline constexpr char C_SPACE_CHARACTERS[] = " \t\n\v\f\r";

inline bool is_c_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
