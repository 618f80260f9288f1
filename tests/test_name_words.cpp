// The words that name files, as "%s" takes them one after another, and
// names in double quotes as Windows gives paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fravlin/name_words.h"
#include "platform/platform.h"

namespace {

int no_more()
{
    return -1;
}

// Each word read, with "<\"\">" for a pair of empty quotes.
std::vector<std::string> words_of(const std::string& text)
{
    ByteReader in{no_more, text};
    std::vector<std::string> words;
    std::string word;
    for (WordRead read; (read = read_word(in, word)) != WordRead::NONE;) {
        EXPECT_NE(read, WordRead::TOO_LONG);
        words.push_back(read == WordRead::EMPTY_QUOTES ? "<\"\">" : word);
    }
    return words;
}

using Words = std::vector<std::string>;

struct WordCase {
    const char* title;
    std::string text;
    Words words;
};

// clang-format off
const WordCase WORDS[] = {
    {"empty line", "", {}},
    {"line end only", "\r\n", {}},
    {"white space only", " \t\v\f\r\n", {}},
    {"one name", "r.txt\n", {"r.txt"}},
    {"two names on one line", "r.txt e.txt\n", {"r.txt", "e.txt"}},
    {"every white-space character separates", "\ta\vb\fc\rd e\n", {"a", "b", "c", "d", "e"}},
    {"no line end", "  last", {"last"}},
    {"UTF-8 names", "r\xc3\xa9sum\xc3\xa9.txt \xe2\x82\xacuro.txt\r\n",
     {"r\xc3\xa9sum\xc3\xa9.txt", "\xe2\x82\xacuro.txt"}},
    {"a no-break space is part of the name", "a\xc2\xa0" "b.txt\n", {"a\xc2\xa0" "b.txt"}},
    {"other control characters are part of the name", "a\x1c" "b\n", {"a\x1c" "b"}},
    // Names in double quotes.
    {"a path copied from Explorer", "\"C:\\Users\\me\\My Data\\r.txt\"\r\n",
     {"C:\\Users\\me\\My Data\\r.txt"}},
    {"a quoted name and a plain one", "\"Response 1.txt\" e.txt\n", {"Response 1.txt", "e.txt"}},
    {"two quoted names, one right after the other", "\"a b\"\"c d\"\n", {"a b", "c d"}},
    {"what follows the closing quote is the next word", "\"a b\"c\n", {"a b", "c"}},
    {"tabs and blanks at the ends are the name's", "\" a\t\"\n", {" a\t"}},
    {"empty quotes", "\"\" r.txt\n", {"<\"\">", "r.txt"}},
    {"a quote not closed on its line", "\"My Data\nr.txt\"\n", {"\"My", "Data", "r.txt\""}},
    {"a quote not closed before the end", "\"My Data", {"\"My", "Data"}},
    {"a quote within a word", "a\"b c\"\n", {"a\"b", "c\""}},
    {"a lone quote", "\"\n", {"\""}},
};
// clang-format on

TEST(NameWords, TakenAsPercentSTakesThemOrBetweenQuotes)
{
    for (const WordCase& c : WORDS) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(words_of(c.text), c.words);
    }
}

// A word stops at the white space after it, which stays for the rest of
// the line; the next word starts after that.
TEST(NameWords, TheRestOfTheLineStaysUnread)
{
    ByteReader in{no_more, "ab  \"c d\" e\nf"};
    std::string word;
    ASSERT_EQ(read_word(in, word), WordRead::GIVEN);
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(rest_of_line(in), "  \"c d\" e\n");
    ASSERT_EQ(read_word(in, word), WordRead::GIVEN);
    EXPECT_EQ(word, "c d");
    EXPECT_EQ(rest_of_line(in), " e\n");
    ASSERT_EQ(read_word(in, word), WordRead::GIVEN);
    ASSERT_EQ(read_word(in, word), WordRead::GIVEN);
    EXPECT_EQ(word, "f");
    EXPECT_EQ(rest_of_line(in), "");
    EXPECT_EQ(read_word(in, word), WordRead::NONE);
}

// The limit counts the name, not its quotes; a name that passes it is
// refused at once, its rest unread.
TEST(NameWords, TheLengthLimitAppliesInQuotesToo)
{
    const std::string longest(MAX_NAME_LENGTH, 'n');
    const struct {
        const char* title;
        std::string text;
        WordRead read;
    } cases[] = {
        {"the longest name", longest + "\n", WordRead::GIVEN},
        {"the longest name in quotes", "\"" + longest + "\"\n", WordRead::GIVEN},
        {"one byte more", longest + "n\n", WordRead::TOO_LONG},
        {"one byte more in quotes", "\"" + longest + "n\"\n", WordRead::TOO_LONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ByteReader in{no_more, c.text + "rest"};
        std::string word;
        EXPECT_EQ(read_word(in, word), c.read);
        EXPECT_TRUE(word == longest || c.read == WordRead::TOO_LONG);
    }
}

}  // namespace
