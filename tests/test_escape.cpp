// Text shown in messages: names and text quoted from files, under one policy.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/escape.h"

namespace {

// A name as a message shows it when there is room for all of it.
std::string shown_name(std::string_view name)
{
    // Starts empty, so everything in the result comes from the name alone.
    std::string shown;
    // Both limits are npos, so the whole name must be taken and the returned count must equal
    // name.size().
    EXPECT_EQ(append_shown(shown, name, false, std::string::npos, std::string::npos), name.size());
    return shown;
}

// One input text with the spelling expected when it is shown bare as a name and when it is shown
// as a quote.
struct ShownCase {
    const char* what;
    std::string text;
    std::string as_name;
    std::string as_quote;
};

// Invisible or unsafe bytes become \xNN per byte in both forms: controls, invalid, overlong or
// truncated UTF-8, surrogates, code points past U+10FFFF, C1 controls, and format characters such
// as the byte-order mark, bidi override, zero-width space, soft hyphen and tag characters. Valid
// visible characters pass through unchanged.
TEST(Escape, OnePolicyForNamesAndQuotes)
{
    // The NUL case is built with an explicit length of 9, since a plain literal would end the
    // string at the NUL.
    const ShownCase cases[] = {
        {"plain ASCII", "r.txt", "r.txt", "\"r.txt\""},
        {"tab, CR, NUL, escape, DEL", std::string("a\tb\rc\0d\x1b\x7f", 9),
         "a\\tb\\rc\\x00d\\x1b\\x7f", "\"a\\tb\\rc\\x00d\\x1b\\x7f\""},
        {"quote and backslash only escaped in quotes", "C:\\d\"x", "C:\\d\"x", "\"C:\\\\d\\\"x\""},
        {"two-byte character", "\xc3\xa9", "\xc3\xa9", "\"\xc3\xa9\""},
        {"lowest valid after C2 is no C1 control", "\xc2\xa0", "\xc2\xa0", "\"\xc2\xa0\""},
        {"C1 control", "\xc2\x85", "\\xc2\\x85", "\"\\xc2\\x85\""},
        {"Latin-1 byte",
         "a\xe9"
         "b",
         "a\\xe9b", "\"a\\xe9b\""},
        {"stray continuation", "\x80", "\\x80", "\"\\x80\""},
        {"overlong", "\xc0\xaf", "\\xc0\\xaf", "\"\\xc0\\xaf\""},
        {"lowest three-byte after E0", "\xe0\xa0\x80", "\xe0\xa0\x80", "\"\xe0\xa0\x80\""},
        {"overlong three-byte", "\xe0\x9f\xbf", "\\xe0\\x9f\\xbf", "\"\\xe0\\x9f\\xbf\""},
        {"last before the surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf", "\"\xed\x9f\xbf\""},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\xed\\xa0\\x80\""},
        {"four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        {"lowest four-byte", "\xf0\x90\x80\x80", "\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\""},
        {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\"\\xf4\\x90\\x80\\x80\""},
        {"byte-order mark",
         "\xef\xbb\xbf"
         "1",
         "\\xef\\xbb\\xbf1", "\"\\xef\\xbb\\xbf1\""},
        {"right-to-left override",
         "a\xe2\x80\xae"
         "b",
         "a\\xe2\\x80\\xaeb", "\"a\\xe2\\x80\\xaeb\""},
        {"hair space, before the zero-width ones", "\xe2\x80\x8a", "\xe2\x80\x8a",
         "\"\xe2\x80\x8a\""},
        {"zero-width space", "\xe2\x80\x8b", "\\xe2\\x80\\x8b", "\"\\xe2\\x80\\x8b\""},
        {"hyphen, after the marks", "\xe2\x80\x90", "\xe2\x80\x90", "\"\xe2\x80\x90\""},
        {"soft hyphen", "\xc2\xad", "\\xc2\\xad", "\"\\xc2\\xad\""},
        {"tag character", "\xf3\xa0\x80\x81", "\\xf3\\xa0\\x80\\x81", "\"\\xf3\\xa0\\x80\\x81\""},
        {"four-byte cut short", "\xf0\x9f\x98", "\\xf0\\x9f\\x98", "\"\\xf0\\x9f\\x98\""},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Names keep quote and backslash as they are; only quoted text escapes them.
        EXPECT_EQ(shown_name(c.text), c.as_name);
        // Every text here is under forty characters, so no quote ends in "...".
        EXPECT_EQ(quoted_text(c.text, false), c.as_quote);
    }
}

// A character is judged by the bytes given, never by those after them.
TEST(Escape, SequenceCutByTheEndOfTheText)
{
    // substr keeps the same buffer, so the missing bytes still follow in memory. The result shows
    // they are ignored and each byte given is escaped.
    const std::string_view smiley = "\xf0\x9f\x98\x80";
    EXPECT_EQ(quoted_text(smiley.substr(0, 3), false), "\"\\xf0\\x9f\\x98\"");
    EXPECT_EQ(quoted_text(smiley.substr(0, 1), false), "\"\\xf0\"");
}

// A name in a message is cut to 100 bytes as shown, and report adds "..."
// when fewer bytes were taken than the name has. The last character or
// escape taken is the last that fits whole; only the bytes appended count.
TEST(Escape, NamesAreCutAfterHundredBytesAtACharacter)
{
    // Ninety-eight bytes, so two more ASCII bytes land exactly on the 100-byte limit.
    const std::string a98(98, 'a');
    const struct {
        const char* title;
        std::string before;  // already in the message
        std::string name;
        // Counts name bytes consumed, not bytes appended. For example, "\x01" shows as four bytes:
        // after 98 bytes it would reach 102, so it is dropped and taken stays 98. After 96 bytes
        // it ends at 100, so taken is 97.
        std::size_t taken;
        std::string shown;
    } cases[] = {
        {"exactly 100 bytes", "", a98 + "aa", 100, a98 + "aa"},
        {"one byte more", "", a98 + "aab", 100, a98 + "aa"},
        {"an escape that would pass the limit", "", a98 + "\x01", 98, a98},
        {"an escape that ends at the limit", "", std::string(96, 'a') + "\x01", 97,
         std::string(96, 'a') + "\\x01"},
        {"a character that would pass the limit", "", a98 + "a\xc3\xa9", 99, a98 + "a"},
        {"a character that ends at the limit", "", a98 + "\xc3\xa9", 100, a98 + "\xc3\xa9"},
        {"what the message held before", "fravlin: ", a98 + "aa", 100, "fravlin: " + a98 + "aa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string shown = c.before;
        // The 100 bytes count only what this call appends, so the nine-byte prefix already in the
        // message does not shorten the name.
        EXPECT_EQ(append_shown(shown, c.name, false, std::string::npos, 100), c.taken);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(Escape, QuotesHoldFortyCharacters)
{
    const std::string forty(40, 'x');
    EXPECT_EQ(quoted_text(forty, false), "\"" + forty + "\"");
    // Passing true adds "..." even though all forty characters fit.
    EXPECT_EQ(quoted_text(forty, true), "\"" + forty + "\"...");
    // Forty-one characters are cut to forty, and "..." follows the closing quote.
    EXPECT_EQ(quoted_text(forty + "y", false), "\"" + forty + "\"...");
    // Characters are counted, not bytes: forty two-byte characters fit.
    std::string accents;
    for (int i = 0; i < 40; ++i)
        accents += "\xc3\xa9";
    // Forty two-byte characters are eighty bytes, yet they fit the forty-character limit.
    EXPECT_EQ(quoted_text(accents, false), "\"" + accents + "\"");
    // The escaped \x01 would be the forty-first character, so it is dropped and "..." is added.
    EXPECT_EQ(quoted_text(accents + "\x01", false), "\"" + accents + "\"...");
}

}  // namespace
