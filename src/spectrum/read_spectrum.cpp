// The spectrum reader: the records that a loop of fscanf(file,
// "%lf %lf %lf") yields with glibc's scanf, scanned from fixed-size chunks
// of the file.
#include "spectrum/read_spectrum_detail.h"

#include <cerrno>
#include <memory>
#include <new>

#include "platform/platform.h"

ChunkedFile chunked_file(std::FILE* file, char* chunk, std::size_t chunk_size,
                         bool (*refill)(ScanInput&))
{
    chunk[0] = '\0';
    return ChunkedFile{{chunk, chunk, refill}, file, chunk, chunk_size, false, 0};
}

bool read_next_chunk(ChunkedFile& in)
{
    if (in.file_done)
        return false;
    errno = 0;
    const std::size_t got = std::fread(in.chunk, 1, in.chunk_size, in.file);
    if (got < in.chunk_size) {
        in.file_done = true;
        if (std::ferror(in.file))
            in.error = errno_or(EIO);
    }
    in.chunk[got] = '\0';
    in.scan.next = in.chunk;
    in.scan.end = in.chunk + got;
    return got != 0;
}

namespace {

bool refill_records(ScanInput& scan)
{
    return read_next_chunk(reinterpret_cast<ChunkedFile&>(scan));
}

// `fields` were converted before the mismatch. Rare: kept off the path of
// the common record.
[[gnu::noinline]] void note_mismatch(ReadOutcome& outcome, long record, int fields)
{
    if (outcome.mismatches++ == 0) {
        outcome.first_mismatch_record = record;
        outcome.first_mismatch_field = fields;
    }
}

}  // namespace

ReadOutcome read_spectrum_limited(std::FILE* file, Spectrum& spectrum, long max_points,
                                  std::size_t chunk_size)
{
    ReadOutcome outcome;
    spectrum.count = 0;
    if (chunk_size == 0)
        chunk_size = 1;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunk_size + 1]);
    if (!spectrum.storage || !chunk) {
        outcome.error = ENOMEM;
        return outcome;
    }
    ChunkedFile in = chunked_file(file, chunk.get(), chunk_size, refill_records);

    // A read that converts the first field is a record, whatever becomes of
    // the other two; the next read starts where this one stopped.
    long i = 0;
    int fields = 0;
    long last_mismatch = -1;
    for (; i < max_points; ++i) {
        const Scan first = scan_number(in.scan, spectrum.frequency[i]);
        if (first != Scan::converted) {
            outcome.stopped_at_text = first == Scan::mismatch;
            break;
        }
        fields = 1;
        Scan rest = scan_number(in.scan, spectrum.real[i]);
        if (rest == Scan::converted) {
            rest = scan_number(in.scan, spectrum.imaginary[i]);
            fields = rest == Scan::converted ? 3 : 2;
        }
        if (rest == Scan::mismatch) [[unlikely]] {
            note_mismatch(outcome, i, fields);
            last_mismatch = i;
        }
    }
    spectrum.count = i;
    outcome.last_record_fields = fields;
    outcome.last_record_mismatched = i > 0 && last_mismatch == i - 1;
    if (i == max_points) {
        double scratch = 0.0;
        outcome.records_ignored = scan_number(in.scan, scratch) == Scan::converted;
    }
    outcome.error = in.error;
    return outcome;
}

ReadOutcome read_spectrum(std::FILE* file, Spectrum& spectrum)
{
    return read_spectrum_limited(file, spectrum, MAX_POINTS, DEFAULT_CHUNK_SIZE);
}
