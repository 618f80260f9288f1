#include "fravlin/name_words.h"

#include "text/c_space.h"

bool take_word(TypedLine& line, std::string& word)
{
    const std::string& text = line.text;
    std::size_t start = line.next;
    while (start < text.size() && is_c_space(static_cast<unsigned char>(text[start])))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !is_c_space(static_cast<unsigned char>(text[end])))
        ++end;
    line.next = end;
    if (start == end)
        return false;
    word.assign(text, start, end - start);
    return true;
}
