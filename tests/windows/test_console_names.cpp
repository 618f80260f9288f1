// Names typed at a console: the line the console gives in UTF-16, in UTF-8
// and split into words, with Ctrl-Z ending the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fravlin/name_words.h"
#include "platform/platform.h"

namespace {

// Source given to ByteReader beside the converted line; it answers -1 on every call, so it never
// adds bytes.
int no_more()
{
    return -1;
}

TEST(ConsoleNames, LinesInUtf8WordByWord)
{
    using Words = std::vector<std::string>;
    const struct {
        const char* title;
        std::wstring typed;
        Words words;
        // Expected return of console_line_to_utf8: false in each case holding Ctrl-Z, true
        // otherwise.
        bool input_goes_on;
    } cases[] = {
        {"empty line", L"\r\n", {}, true},
        {"ASCII names", L"r.txt e.txt\r\n", {"r.txt", "e.txt"}, true},
        {"outside code page 437",
         L"\u20acuro.txt \u03b1\u03b2\u03b3.txt\r\n",
         {"\xe2\x82\xacuro.txt", "\xce\xb1\xce\xb2\xce\xb3.txt"},
         true},
        {"Latin-1 letters", L"  r\u00e9sum\u00e9.txt\r\n", {"r\xc3\xa9sum\xc3\xa9.txt"}, true},
        {"CJK", L"\u65e5\u672c.txt\r\n", {"\xe6\x97\xa5\xe6\x9c\xac.txt"}, true},
        {"a surrogate pair", L"\U0001f600.txt\r\n", {"\xf0\x9f\x98\x80.txt"}, true},
        {"a no-break space is part of the name",
         L"a\u00a0b\r\n",
         {"a\xc2\xa0"
          "b"},
         true},
        {"a path in double quotes, as Explorer's \"Copy as path\" gives it",
         L"\"C:\\My Data\\r\u00e9ponse.txt\" e.txt\r\n",
         {"C:\\My Data\\r\xc3\xa9ponse.txt", "e.txt"},
         true},
        {"Ctrl-Z alone", L"\x1a\r\n", {}, false},
        {"Ctrl-Z after a name", L"r.txt\x1a\r\n", {"r.txt"}, false},
        {"Ctrl-Z ends the line", L"r.txt\x1a e.txt\r\n", {"r.txt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string line;
        // Converts the typed UTF-16 line into line and returns whether input goes on; for "r.txt",
        // Ctrl-Z, " e.txt", only r.txt survives and false comes back.
        EXPECT_EQ(console_line_to_utf8(c.typed, line), c.input_goes_on);
        ByteReader in{no_more, line};
        Words words;
        std::string word;
        // Words are taken until read_word gives anything but GIVEN, so an empty line or Ctrl-Z
        // alone yields no words.
        while (read_word(in, word) == WordRead::GIVEN)
            words.push_back(word);
        // Quotes and the no-break space show that splitting follows read_word's rules, not plain
        // blanks.
        EXPECT_EQ(words, c.words);
    }
}

}  // namespace
