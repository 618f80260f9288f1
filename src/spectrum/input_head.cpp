/*
 * Rereads at most `capacity` bytes from the stream's start, reporting whether the read worked and
 * the file ended there.
 */
#include "spectrum/input_head.h"

InputHead read_input_head(std::FILE* file, char* head, std::size_t capacity)
{
    InputHead read;
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return read;
    read.length = std::fread(head, 1, capacity, file);
    read.known = !std::ferror(file);
    // A head that fills all of `capacity` is never whole, even when the file is exactly that long.
    read.whole = read.length < capacity && std::feof(file);
    return read;
}
