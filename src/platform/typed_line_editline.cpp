// The POSIX side of the name input: lines edited with libedit at a terminal.
#include "platform/platform.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <editline/readline.h>

#include "text/c_space.h"

namespace {

// The editor decodes the keys in the terminal's character set, which the
// environment names; the rest of the program keeps the "C" locale, so it is
// switched for the editor's own calls only.
class TerminalLocale {
public:
    TerminalLocale() : saved_(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, ""); }
    ~TerminalLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    TerminalLocale(const TerminalLocale&) = delete;
    TerminalLocale& operator=(const TerminalLocale&) = delete;

private:
    std::string saved_;
};

// Where the name under the cursor starts, in the bytes before the cursor:
// at a double quote that opens a name the word rule has not closed yet
// (such a name runs to the next double quote, blanks included), or else at
// `word_start`, after the last blank.
std::size_t name_start(std::string_view before_cursor, std::size_t word_start)
{
    std::size_t at = 0;
    for (;;) {
        while (at < before_cursor.size() && is_c_space(before_cursor[at]))
            ++at;
        if (at == before_cursor.size())
            return word_start;
        if (before_cursor[at] == '"') {
            const std::size_t close = before_cursor.find('"', at + 1);
            if (close == std::string_view::npos)
                return at;
            at = close + 1;
        } else {
            while (at < before_cursor.size() && !is_c_space(before_cursor[at]))
                ++at;
        }
    }
}

// The editor counts the cursor in characters of the terminal's character
// set, and a byte that is none as one.
std::size_t byte_offset(const char* line, int characters)
{
    const std::size_t size = std::strlen(line);
    std::mbstate_t state{};
    std::size_t offset = 0;
    for (int i = 0; i < characters && offset < size; ++i) {
        const std::size_t length = std::mbrlen(line + offset, size - offset, &state);
        if (length == 0 || length > size - offset) {
            state = std::mbstate_t{};
            offset += 1;
        } else {
            offset += length;
        }
    }
    return offset;
}

// Replaces a string that the editor owns (and frees).
void replace_match(char*& match, const std::string& text)
{
    char* copy = strdup(text.c_str());
    if (copy == nullptr)
        return;
    std::free(match);
    match = copy;
}

// File and folder names, as they are: the dialogue takes a name verbatim,
// so a completion must not put backslashes before characters that a shell
// would treat specially. The library's default completion does that; its
// own list of matches, offered through this hook, is inserted unchanged in
// place of the word before the cursor (`text`). A name that holds a blank
// is written in double quotes, as the dialogue reads it, and the name in a
// quote the user opened is completed whole, blanks included. A single
// match gets a blank after it, ready for the next name (after the closing
// quote), or a slash when it is a folder, ready for a name in it (the
// quote left open).
char** complete_file_name(const char* text, int, int end)
{
    rl_attempted_completion_over = 1;
    const std::string_view word = text;
    std::string_view before_cursor(rl_line_buffer, byte_offset(rl_line_buffer, end));
    // Should the count of characters differ from the editor's, the word
    // alone is looked at.
    if (!before_cursor.ends_with(word))
        before_cursor = word;
    const std::size_t word_start = before_cursor.size() - word.size();
    const std::size_t start = name_start(before_cursor, word_start);
    const bool quoted = start < before_cursor.size() && before_cursor[start] == '"';
    const std::string typed(before_cursor.substr(quoted ? start + 1 : word_start));
    char** matches = rl_completion_matches(typed.c_str(), rl_filename_completion_function);
    rl_completion_append_character = ' ';
    if (matches == nullptr || matches[0] == nullptr)
        return matches;
    const bool single = matches[1] == nullptr || matches[2] == nullptr;
    struct stat status;
    const bool folder = single && stat(matches[0], &status) == 0 && S_ISDIR(status.st_mode);
    if (folder)
        rl_completion_append_character = '/';
    const std::string_view name = matches[0];
    if (!quoted && name.find_first_of(C_SPACE_CHARACTERS) == std::string_view::npos)
        return matches;
    std::string completed = '"' + std::string(name);
    if (single && !folder)
        completed += '"';
    // The editor keeps what lies before the word: an opened quote, and the
    // part of the name before a blank in it.
    const std::string_view kept = before_cursor.substr(start, word_start - start);
    // Not a completion of what was typed: the word stays as it is.
    const std::string inserted = std::string_view(completed).starts_with(kept)
                                     ? completed.substr(kept.size())
                                     : std::string(word);
    replace_match(matches[0], inserted);
    // The editor takes a single match given twice as single.
    if (single && matches[1] != nullptr)
        replace_match(matches[1], inserted);
    return matches;
}

void set_up_editor()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Only white space ends a name, so completion works on the whole word
    // before the cursor, whatever other characters the name holds.
    rl_basic_word_break_characters = C_SPACE_CHARACTERS;
    rl_attempted_completion_function = complete_file_name;
    rl_readline_name = "fravlin";
    rl_initialize();
}

}  // namespace

bool names_typed_at_console()
{
    static const bool terminal = isatty(0) == 1 && isatty(1) == 1;
    return terminal;
}

bool read_typed_line(std::string& text)
{
    char* line = nullptr;
    {
        TerminalLocale locale;
        set_up_editor();
        // The prompt texts were printed by the dialogue; they must be on the
        // screen before the editor takes the terminal.
        std::fflush(stdout);
        line = readline("");
    }
    if (line == nullptr) {
        // The editor shows the Ctrl-D as "^D" and leaves the cursor after
        // it; what comes next starts a line of its own.
        std::fputs("\n", stdout);
        return false;
    }
    text = line;
    std::free(line);
    if (text.find_first_not_of(C_SPACE_CHARACTERS) != std::string::npos)
        add_history(text.c_str());
    return true;
}

// Names read as bytes are taken as they are.
void name_bytes_to_utf8(std::string&) {}
