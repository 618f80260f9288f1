/*
 * Reads records of three numbers with fscanf into the spectrum's arrays, up to max_points. It
 * reports how the reading ended: at text that is no number, at the end of the file, on a read
 * error, or with records left past the limit.
 */
#include "fscanf_reader.h"

#include <cerrno>

ReadOutcome read_spectrum_fscanf_limited(std::FILE* file, Spectrum& spectrum, long max_points)
{
    ReadOutcome outcome;
    spectrum.count = 0;
    if (!spectrum.storage) {
        outcome.error = ENOMEM;
        return outcome;
    }
    errno = 0;
    long i = 0;
    while (i < max_points) {
        int n = std::fscanf(file, "%lf %lf %lf", &spectrum.frequency[i], &spectrum.real[i],
                            &spectrum.imaginary[i]);
        // 0 means a mismatch at text. EOF means the end of the file, or an error, before any field
        // was read.
        if (n == EOF || n == 0) {
            outcome.stopped_at_text = n == 0;
            break;
        }
        outcome.last_record_fields = n;
        ++i;  // a read of one or two fields is a record too
    }
    spectrum.count = i;
    if (i == max_points) {
        double f = 0.0, re = 0.0, im = 0.0;
        // One probe read into throwaway values tells whether anything past the limit still reads
        // as a number.
        outcome.records_ignored = std::fscanf(file, "%lf %lf %lf", &f, &re, &im) >= 1;
    }
    if (std::ferror(file))
        outcome.error = errno != 0 ? errno : EIO;
    return outcome;
}

ReadOutcome read_spectrum_fscanf(std::FILE* file, Spectrum& spectrum)
{
    return read_spectrum_fscanf_limited(file, spectrum, MAX_POINTS);
}
