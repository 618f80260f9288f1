// Spectrum: one complex function of frequency, read from a text file of
// records "frequency real imaginary".
//
// read_spectrum takes an open stream and a spectrum made by make_spectrum,
// and yields exactly the records that a loop of fscanf(file, "%lf %lf %lf")
// yields: a read that converts one or two fields still counts as a record,
// its other fields keep 0.0; reading stops at the end of the file, at the
// first read that converts nothing, or after MAX_POINTS records.
// It never prints; what went wrong, and what the reading met on its way, is
// returned in ReadOutcome.
//
// ChunkedFile is the file as the reader sees it, a chunk at a time, for
// those who must read it again item by item as the reader did.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "text/number_scan.h"

inline constexpr long MAX_POINTS = 1000000;

struct FreeDeleter {
    void operator()(double* block) const { std::free(block); }
};

struct Spectrum {
    std::unique_ptr<double[], FreeDeleter> storage;  // 3 * MAX_POINTS, zero-filled
    double* frequency = nullptr;
    double* real = nullptr;
    double* imaginary = nullptr;
    long count = 0;
};

// Reserves zero-filled room for MAX_POINTS records. The pages are only
// touched as records arrive, so a small file costs little memory.
// On a shortage of memory the storage is null.
Spectrum make_spectrum();

struct ReadOutcome {
    bool records_ignored = false;  // more records followed the first MAX_POINTS
    int error = 0;                 // errno of a read error, 0 when none
    // The read that ended the reading met something other than a number,
    // before the end of the file (not set when MAX_POINTS stopped it).
    bool stopped_at_text = false;
    int last_record_fields = 0;  // numbers converted in the last record, 0 when none
    // Reads whose second or third field met something other than a number.
    // Such a read may have consumed text that only began like a number ("-",
    // ".", "NA"), and the next read then starts after it.
    long mismatches = 0;
    long first_mismatch_record = -1;  // index of the first such record
    int first_mismatch_field = 0;     // 1 for the real part, 2 for the imaginary part
    bool last_record_mismatched = false;
};

ReadOutcome read_spectrum(std::FILE* file, Spectrum& spectrum);

// One input of a run: the name it was given by, its stream, the spectrum
// read from it and how the reading went.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Input {
    std::string name;
    std::unique_ptr<std::FILE, FileCloser> stream;
    Spectrum spectrum;
    ReadOutcome outcome;
};

// A file read in chunks of chunk_size bytes (at least 1), each followed by
// a NUL, for scan_number. `scan` comes first: the refill callback that
// scan_number calls is handed the ScanInput and reaches the rest from it.
struct ChunkedFile {
    ScanInput scan;
    std::FILE* file;
    char* chunk;  // chunk_size + 1 bytes
    std::size_t chunk_size;
    bool file_done;  // fread has reported the end of the file or an error
    int error;       // errno of a read error, 0 when none
};
static_assert(std::is_standard_layout_v<ChunkedFile> && offsetof(ChunkedFile, scan) == 0,
              "a refill callback casts the ScanInput to its ChunkedFile");

inline constexpr std::size_t DEFAULT_CHUNK_SIZE = std::size_t{1} << 16;

// Starts reading `file` into `chunk`; nothing is read before the first
// scan.
ChunkedFile chunked_file(std::FILE* file, char* chunk, std::size_t chunk_size,
                         bool (*refill)(ScanInput&));

// Reads the next chunk in place of the last one; false at the end of the
// file or on a read error.
bool read_next_chunk(ChunkedFile& in);
