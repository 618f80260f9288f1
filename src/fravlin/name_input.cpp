#include "fravlin/name_input.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "fravlin/name_words.h"
#include "platform/platform.h"
#include "text/c_space.h"
#include "text/escape.h"

namespace {

// The line typed last, with its line end, and how much of it was read.
std::string g_typed_line;
std::size_t g_typed_next = 0;

int typed_byte()
{
    if (g_typed_next == g_typed_line.size()) {
        if (!read_typed_line(g_typed_line))
            return -1;
        if (g_typed_line.empty() || g_typed_line.back() != '\n')
            g_typed_line += '\n';
        g_typed_next = 0;
    }
    return static_cast<unsigned char>(g_typed_line[g_typed_next++]);
}

// Standard input as UTF-8: read as it is, after a UTF-8 byte-order mark,
// or decoded from UTF-16 after a UTF-16 one.
enum class Encoding { unknown, bytes, utf16_little, utf16_big };
Encoding g_encoding = Encoding::unknown;
std::string g_decoded;  // bytes decoded or looked at, not yet given
std::size_t g_decoded_next = 0;

void append_utf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xc0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xe0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
}

long g_pending_unit = -1;  // a unit read after a lone high surrogate

// The next UTF-16 unit, -1 at the end (an odd last byte is dropped).
long read_unit()
{
    if (const long unit = g_pending_unit; unit >= 0) {
        g_pending_unit = -1;
        return unit;
    }
    const int first = std::getchar();
    const int second = first < 0 ? -1 : std::getchar();
    if (second < 0)
        return -1;
    return g_encoding == Encoding::utf16_little ? second << 8 | first : first << 8 | second;
}

// Decodes the next character into g_decoded; false at the end. A lone
// surrogate becomes U+FFFD.
bool decode_utf16()
{
    long unit = read_unit();
    if (unit < 0)
        return false;
    char32_t c = static_cast<char32_t>(unit);
    if (unit >= 0xd800 && unit < 0xdc00) {
        const long low = read_unit();
        if (low >= 0xdc00 && low < 0xe000) {
            c = 0x10000 + (static_cast<char32_t>(unit - 0xd800) << 10)
                + static_cast<char32_t>(low - 0xdc00);
        } else {
            c = 0xfffd;
            g_pending_unit = low;  // a character of its own, a line end perhaps
        }
    } else if (unit >= 0xdc00 && unit < 0xe000) {
        c = 0xfffd;
    }
    append_utf8(g_decoded, c);
    return true;
}

// Looks at the first bytes for a byte-order mark; those that are none are
// kept to be read. Only as many bytes are read as a mark could still be:
// a writer may wait for the next prompt before it sends more.
void find_encoding()
{
    constexpr std::string_view UTF8_MARK = "\xef\xbb\xbf";
    g_encoding = Encoding::bytes;
    while (g_decoded.size() < UTF8_MARK.size()) {
        const int c = std::getchar();
        if (c < 0)
            return;
        g_decoded += static_cast<char>(c);
        if (g_decoded == "\xff\xfe" || g_decoded == "\xfe\xff") {
            g_encoding = g_decoded[0] == '\xff' ? Encoding::utf16_little : Encoding::utf16_big;
            g_decoded.clear();
            return;
        }
        const bool utf16_start = g_decoded == "\xff" || g_decoded == "\xfe";
        if (!utf16_start && UTF8_MARK.substr(0, g_decoded.size()) != g_decoded)
            return;
    }
    g_decoded.clear();  // the UTF-8 mark
}

int piped_byte()
{
    if (g_encoding == Encoding::unknown)
        find_encoding();
    if (g_decoded_next == g_decoded.size()) {
        g_decoded.clear();
        g_decoded_next = 0;
        if (g_encoding == Encoding::bytes)
            return std::getchar();
        if (!decode_utf16())
            return -1;
    }
    return static_cast<unsigned char>(g_decoded[g_decoded_next++]);
}

ByteReader g_names{nullptr};

ByteReader& names()
{
    if (g_names.more == nullptr)
        g_names.more = names_typed_at_console() ? typed_byte : piped_byte;
    return g_names;
}

// Whether a file of this name can be opened for reading.
bool opens(const std::string& name)
{
    int error = 0;
    std::FILE* file = open_input_file(name.c_str(), error);
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

std::string shown(const std::string& name)
{
    std::string text = "\"";
    append_shown(text, name, true, std::string::npos, std::string::npos);
    return text + '"';
}

}  // namespace

NameRead read_name(std::string& name, int& error)
{
    errno = 0;  // a read error is reported with its own reason
    const bool typed = names_typed_at_console();
    switch (read_word(names(), name)) {
    case WordRead::GIVEN:
        if (!typed)
            name_bytes_to_utf8(name);
        return NameRead::GIVEN;
    case WordRead::EMPTY_QUOTES:
        return NameRead::EMPTY_QUOTES;
    case WordRead::TOO_LONG:
        return NameRead::TOO_LONG;
    case WordRead::NONE:
        break;
    }
    if (!typed && std::ferror(stdin)) {
        error = errno_or(EIO);
        return NameRead::FAILED;
    }
    return NameRead::NONE;
}

std::string name_hint(const std::string& name)
{
    // The rest of the line starts with the white space that ended the name.
    const std::string rest = rest_of_line(names());
    std::size_t end = rest.size();
    while (end > 0 && is_c_space(static_cast<unsigned char>(rest[end - 1])))
        --end;
    for (std::size_t at = 1; at <= end; ++at) {
        if (at < end && rest[at] != ' ' && rest[at] != '\t')
            continue;
        const std::string whole = name + rest.substr(0, at);
        if (opens(whole))
            return "; the name ended at the blank: type it in double quotes, " + shown(whole);
    }
    for (const char* extension : {".txt", ".dat", ".csv", ".asc"}) {
        if (opens(name + extension))
            return "; " + shown(name + extension) + " exists: give the name with its extension";
    }
#ifndef _WIN32
    if (!name.empty() && name[0] == '~')
        return "; \"~\" is expanded by a shell, not here: give the path in full or from the "
               "current folder";
#endif
    return {};
}
