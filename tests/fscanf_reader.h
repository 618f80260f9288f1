// The reading done with fscanf itself: the reference that read_spectrum is
// held against in the tests, the fuzz target and the reader's benchmark.
#pragma once

#include <cstdio>

#include "spectrum/spectrum.h"

ReadOutcome read_spectrum_fscanf(std::FILE* file, Spectrum& spectrum);
// max_points must not exceed MAX_POINTS.
ReadOutcome read_spectrum_fscanf_limited(std::FILE* file, Spectrum& spectrum, long max_points);
