#include "text/escape.h"

namespace {

constexpr std::size_t QUOTED_CHARACTERS = 40;

void append_escaped_byte(std::string& text, unsigned char byte)
{
    static const char HEX[] = "0123456789abcdef";
    if (byte == '\t') {
        text += "\\t";
    } else if (byte == '\r') {
        text += "\\r";
    } else {
        text += "\\x";
        text += HEX[byte >> 4];
        text += HEX[byte & 15];
    }
}

// Characters that a terminal shows as nothing, or that move the text
// around them: Unicode's default-ignorable code points (the byte-order
// mark, zero-width and bidirectional controls, the soft hyphen, variation
// selectors, tags) with the line and paragraph separators and the
// interlinear annotation controls.
bool invisible(char32_t c)
{
    static constexpr char32_t RANGES[][2] = {
        {0x00ad, 0x00ad},  {0x034f, 0x034f}, {0x061c, 0x061c},   {0x115f, 0x1160},
        {0x17b4, 0x17b5},  {0x180b, 0x180f}, {0x200b, 0x200f},   {0x2028, 0x202e},
        {0x2060, 0x206f},  {0x3164, 0x3164}, {0xfe00, 0xfe0f},   {0xfeff, 0xfeff},
        {0xffa0, 0xffa0},  {0xfff0, 0xfffb}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a},
        {0xe0000, 0xe0fff}};
    for (const auto& range : RANGES)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at
// `text` that is shown as it is: neither a C1 control nor invisible; or 0.
std::size_t utf8_sequence_length(const unsigned char* text, std::size_t length)
{
    const unsigned lead = text[0];
    unsigned low = 0x80, high = 0xbf;
    std::size_t size;
    if (lead >= 0xc2 && lead <= 0xdf) {
        size = 2;
        low = lead == 0xc2 ? 0xa0 : 0x80;  // C2 80 to C2 9F are the C1 controls
    } else if (lead >= 0xe0 && lead <= 0xef) {
        size = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        size = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (length < size || text[1] < low || text[1] > high)
        return 0;
    char32_t code = lead & (0x7fu >> size);
    for (std::size_t i = 1; i < size; ++i) {
        if ((text[i] & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (text[i] & 0x3fu);
    }
    return invisible(code) ? 0 : size;
}

}  // namespace

std::size_t append_shown(std::string& shown, std::string_view text, bool quoted,
                         std::size_t max_characters, std::size_t max_bytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t start = shown.size();
    std::size_t i = 0;
    for (std::size_t characters = 0; i < text.size() && characters < max_characters; ++characters) {
        const std::size_t before = shown.size();
        const unsigned c = bytes[i];
        std::size_t taken = 1;
        if (c >= 0x20 && c < 0x7f) {
            if (quoted && (c == '"' || c == '\\'))
                shown += '\\';
            shown += static_cast<char>(c);
        } else if (const std::size_t size =
                       c >= 0x80 ? utf8_sequence_length(bytes + i, text.size() - i) : 0;
                   size != 0) {
            shown.append(text.data() + i, size);
            taken = size;
        } else {
            append_escaped_byte(shown, static_cast<unsigned char>(c));
        }
        if (shown.size() - start > max_bytes) {
            shown.resize(before);
            break;
        }
        i += taken;
    }
    return i;
}

std::string quoted_text(std::string_view text, bool cut)
{
    std::string shown = "\"";
    const std::size_t taken = append_shown(shown, text, true, QUOTED_CHARACTERS, std::string::npos);
    shown += '"';
    if (cut || taken < text.size())
        shown += "...";
    return shown;
}
