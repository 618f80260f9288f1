// The line locator: the file read again as the reader reads it, with its
// line ends counted, as far as the questions asked need.
#include "spectrum/read_spectrum_detail.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Line ends counted while the file is read again.
struct LineTracker {
    const char* counted;     // the bytes of the chunk before this one are counted
    long long chunk_offset;  // file offset of the chunk's first byte
    long long line;          // 1 + the line ends before `counted`
    long long line_start;    // file offset of the first byte of that line
};

// `file` comes first: its refill callback reaches the line count from it.
struct CountedFile {
    ChunkedFile file;
    LineTracker lines;
};

void count_lines(CountedFile& in, const char* to)
{
    LineTracker& lines = in.lines;
    for (const char* p = lines.counted;; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(to - p)));
        if (p == nullptr)
            break;
        ++lines.line;
        lines.line_start = lines.chunk_offset + (p + 1 - in.file.chunk);
    }
    lines.counted = to;
}

// The whole chunk has been consumed: its lines are counted before the next
// one takes its place.
bool refill_counting_lines(ScanInput& scan)
{
    CountedFile& in = reinterpret_cast<CountedFile&>(scan);
    if (in.file.file_done)
        return false;
    count_lines(in, in.file.scan.end);
    in.lines.chunk_offset += in.file.scan.end - in.file.chunk;
    in.lines.counted = in.file.chunk;
    return read_next_chunk(in.file);
}

// The first byte from here on that is not white space, with the line ends
// before it counted; -1 at the end of the input.
int skip_to_item(CountedFile& in)
{
    int c;
    while (is_c_space(c = peek_byte(in.file.scan)))
        ++in.file.scan.next;
    count_lines(in, in.file.scan.next);
    return c;
}

struct Locator {
    CountedFile& in;
    const PositionQuery& query;
    InputPositions& found;

    // One field read as the reader reads it, noting the line of a number.
    Scan field(long long& line)
    {
        skip_to_item(in);
        line = in.lines.line;
        double scratch;
        const Scan result = scan_number(in.file.scan, scratch);
        if (result == Scan::converted) {
            if (found.first_numbers_line == 0)
                found.first_numbers_line = line;
            if (line == found.first_numbers_line)
                ++found.first_numbers_count;
            else
                found.numbers_after_first_line = true;
        }
        return result;
    }

    bool all_found(long records_read) const
    {
        if (query.stop || !found.numbers_after_first_line)
            return false;
        for (long record : query.records)
            if (record >= records_read)
                return false;
        return true;
    }

    void record(long i)
    {
        long long line;
        field(line);
        for (int k = 0; k < MAX_ASKED_RECORDS; ++k)
            if (query.records[k] == i)
                found.record_line[k] = line;
        if (field(line) == Scan::converted)
            field(line);
    }

    void stop()
    {
        int c = skip_to_item(in);
        ScanInput& scan = in.file.scan;
        found.stop_line = in.lines.line;
        found.stop_column =
            in.lines.chunk_offset + (scan.next - in.file.chunk) - in.lines.line_start + 1;
        for (; c >= 0 && c != '\n'; c = peek_byte(scan)) {
            if (found.stop_text_length == STOP_TEXT_CAPACITY) {
                found.stop_text_cut = true;
                return;
            }
            found.stop_text[found.stop_text_length++] = static_cast<char>(c);
            ++scan.next;
        }
        if (c == '\n' && found.stop_text_length > 0
            && found.stop_text[found.stop_text_length - 1] == '\r')
            --found.stop_text_length;  // the CR of a CR LF line end
    }
};

}  // namespace

InputPositions locate_positions_limited(std::FILE* file, const PositionQuery& query,
                                        std::size_t chunk_size)
{
    InputPositions found;
    if (chunk_size == 0)
        chunk_size = 1;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunk_size + 1]);
    if (!chunk || std::fseek(file, 0, SEEK_SET) != 0)
        return found;
    CountedFile in{chunked_file(file, chunk.get(), chunk_size, refill_counting_lines),
                   LineTracker{chunk.get(), 0, 1, 0}};
    Locator locator{in, query, found};
    long i = 0;
    for (; i < query.count && !locator.all_found(i); ++i)
        locator.record(i);
    if (query.stop && i == query.count)
        locator.stop();
    found.known = in.file.error == 0;
    return found;
}

InputPositions locate_positions(std::FILE* file, const PositionQuery& query)
{
    return locate_positions_limited(file, query, DEFAULT_CHUNK_SIZE);
}
