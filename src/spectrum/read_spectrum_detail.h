// The reader with its limits as parameters, so that tests and the fuzz
// target reach the record limit and the chunk boundaries with small
// inputs. read_spectrum calls it with MAX_POINTS and DEFAULT_CHUNK_SIZE.
#pragma once

#include <cstddef>
#include <cstdio>

#include "spectrum/spectrum.h"

// max_points must not exceed MAX_POINTS (the room in a Spectrum).
ReadOutcome read_spectrum_limited(std::FILE* file, Spectrum& spectrum, long max_points,
                                  std::size_t chunk_size);
