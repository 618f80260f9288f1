// The start of an input file read again, for the causes of a misread: at most
// `capacity` bytes from the start of a stream that has been read already.
// A stream that cannot be read again from its start (a pipe) or that fails
// gives known == false; `whole` tells that the file ended within the head.
#pragma once

#include <cstddef>
#include <cstdio>

struct InputHead {
    bool known = false;
    bool whole = false;
    std::size_t length = 0;
};

InputHead read_input_head(std::FILE* file, char* head, std::size_t capacity);
