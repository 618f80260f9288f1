/*
 * Splits a byte stream into file-name words. get_byte serves bytes that were given back, held in
 * `ahead`, before asking the source. unget_bytes puts bytes ahead of those still unread, so a
 * quote left open, or the white space that ended a word, is read again by the next call to
 * read_word or rest_of_line.
 */
#include "fravlin/name_words.h"

#include "platform/platform.h"
#include "text/c_space.h"

int get_byte(ByteReader& in)
{
    if (in.next < in.ahead.size())
        return static_cast<unsigned char>(in.ahead[in.next++]);
    return in.more();
}

void unget_bytes(ByteReader& in, std::string_view bytes)
{
    // Drops the bytes already read, then puts the new ones first. Example: ahead " c x" with next
    // 2 becomes "c x"; giving back "ab" makes it "abc x".
    in.ahead.erase(0, in.next);
    in.ahead.insert(0, bytes);
    in.next = 0;
}

namespace {

// Appends a byte to a name, counting its share of the limit; false once
// the name has passed it.
bool add_to_name(std::string& name, std::size_t& length, int c)
{
    name.push_back(static_cast<char>(c));
    // On Windows a continuation byte adds 0 and a four-byte lead adds 2, so `length` counts UTF-16
    // units.
    length += name_length_of(static_cast<unsigned char>(c));
    return length <= MAX_NAME_LENGTH;
}

}  // namespace

WordRead read_word(ByteReader& in, std::string& word)
{
    int c;
    do
        c = get_byte(in);
    while (c >= 0 && is_c_space(c));
    if (c < 0)
        return WordRead::NONE;
    std::string name;
    std::size_t length = 0;
    if (c == '"') {
        for (c = get_byte(in); c >= 0 && c != '"' && c != '\n'; c = get_byte(in)) {
            if (!add_to_name(name, length, c)) {
                word = '"' + name;
                return WordRead::TOO_LONG;
            }
        }
        if (c == '"') {
            word = name;
            return name.empty() ? WordRead::EMPTY_QUOTES : WordRead::GIVEN;
        }
        // Not closed on its line: the word as "%s" takes it.
        unget_bytes(in, c < 0 ? name : name + '\n');
        name.clear();
        length = 0;
        // The quote begins the plain word, as "%s" would keep it.
        c = '"';
    }
    do {
        if (!add_to_name(name, length, c)) {
            word = name;
            return WordRead::TOO_LONG;
        }
        c = get_byte(in);
    } while (c >= 0 && !is_c_space(c));
    if (c >= 0)
        unget_bytes(in, std::string(1, static_cast<char>(c)));
    word = name;
    return WordRead::GIVEN;
}

std::string rest_of_line(ByteReader& in)
{
    std::string rest;
    int c;
    // The cap bounds a line that may never end; all bytes are given back, so the next read_word
    // sees them again.
    while (rest.size() < MAX_NAME_LENGTH && (c = get_byte(in)) >= 0) {
        rest.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    unget_bytes(in, rest);
    return rest;
}
