// What the reader and the line locator share, and their limits as
// parameters, so that tests and the fuzz target reach the record limit and
// the chunk boundaries with small inputs. read_spectrum and locate_positions
// call these with MAX_POINTS and DEFAULT_CHUNK_SIZE.
#pragma once

#include <cstddef>
#include <cstdio>

#include "spectrum/input_positions.h"
#include "spectrum/spectrum.h"
#include "text/number_scan.h"

inline constexpr std::size_t DEFAULT_CHUNK_SIZE = std::size_t{1} << 16;

// A file read in chunks of chunk_size bytes (at least 1), each followed by
// a NUL, for scan_number. `scan` comes first: the refill callback that
// scan_number calls reaches the rest from it.
struct ChunkedFile {
    ScanInput scan;
    std::FILE* file;
    char* chunk;  // chunk_size + 1 bytes
    std::size_t chunk_size;
    bool file_done;  // fread has reported the end of the file or an error
    int error;       // errno of a read error, 0 when none
};

// Starts reading `file` into `chunk`; nothing is read before the first
// scan.
ChunkedFile chunked_file(std::FILE* file, char* chunk, std::size_t chunk_size,
                         bool (*refill)(ScanInput&));

// Reads the next chunk in place of the last one; false at the end of the
// file or on a read error.
bool read_next_chunk(ChunkedFile& in);

// max_points must not exceed MAX_POINTS (the room in a Spectrum).
ReadOutcome read_spectrum_limited(std::FILE* file, Spectrum& spectrum, long max_points,
                                  std::size_t chunk_size);

InputPositions locate_positions_limited(std::FILE* file, const PositionQuery& query,
                                        std::size_t chunk_size);
