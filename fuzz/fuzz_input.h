// The fuzz inputs' format, shared by the fuzz target and the replay tool:
// the first byte picks the record limit (1 to 7, or MAX_POINTS) so that the
// look-ahead past the limit is reached with short inputs; the second picks
// the chunk size (1 to 256 bytes) so that numbers straddle chunk
// boundaries. The rest is the file.
#pragma once

#include <cstddef>

#include "spectrum/spectrum.h"

struct FuzzSettings {
    long max_points;
    std::size_t chunk_size;
};

inline FuzzSettings fuzz_settings(unsigned char limit_byte, unsigned char chunk_byte)
{
    return FuzzSettings{(limit_byte & 7) == 7 ? MAX_POINTS : (limit_byte & 7) + 1,
                        std::size_t{chunk_byte} + 1};
}
