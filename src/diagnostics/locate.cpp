// The line locator: the file read again as the reader reads it, with its
// line ends counted, as far as the questions asked need.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "diagnostics/diagnostics_detail.h"

namespace {

// Line ends counted while the file is read again.
struct LineTracker {
    const char* counted;     // the bytes of the chunk before this one are counted
    long long chunk_offset;  // file offset of the chunk's first byte
    long long line;          // 1 + the line ends before `counted`
    long long line_start;    // file offset of the first byte of that line
    // LF, or CR alone, as the classic Mac OS and Excel's "CSV (Macintosh)"
    // end lines.
    char line_end;
};

// `file` comes first: its refill callback reaches the rest from it.
struct CountedFile {
    ChunkedFile file;
    LineTracker lines;
    std::string* head;  // null when the head is not wanted
};
static_assert(std::is_standard_layout_v<CountedFile> && offsetof(CountedFile, file) == 0,
              "the refill callback casts the ScanInput to its CountedFile");

void count_lines(CountedFile& in, const char* to)
{
    LineTracker& lines = in.lines;
    for (const char* p = lines.counted;; ++p) {
        p = static_cast<const char*>(
            std::memchr(p, lines.line_end, static_cast<std::size_t>(to - p)));
        if (p == nullptr)
            break;
        ++lines.line;
        lines.line_start = lines.chunk_offset + (p + 1 - in.file.chunk);
    }
    lines.counted = to;
}

void keep_head(CountedFile& in)
{
    if (in.head == nullptr || in.head->size() >= HEAD_CAPACITY)
        return;
    const auto got = static_cast<std::size_t>(in.file.scan.end - in.file.chunk);
    in.head->append(in.file.chunk, std::min(got, HEAD_CAPACITY - in.head->size()));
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
    const bool more = read_next_chunk(in.file);
    keep_head(in);
    return more;
}

// LF, or CR where the file's first 4 KiB hold CRs and no LF.
char line_end_of(std::FILE* file)
{
    char bytes[4096];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    return std::memchr(bytes, '\n', got) == nullptr && std::memchr(bytes, '\r', got) != nullptr
               ? '\r'
               : '\n';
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
    const LineQuery& query;
    Located& found;

    // The place of the next item, with the line ends before it counted.
    Place place()
    {
        skip_to_item(in);
        Place at;
        at.line = in.lines.line;
        at.offset = in.lines.chunk_offset + (in.file.scan.next - in.file.chunk);
        at.column = at.offset - in.lines.line_start + 1;
        return at;
    }

    // One field read as the reader reads it, noting the line of a number.
    Scan field(const Place& at)
    {
        double scratch;
        const Scan result = scan_number(in.file.scan, scratch);
        if (result == Scan::converted) {
            found.last_numbers_line = at.line;
            if (found.first_numbers_line == 0)
                found.first_numbers_line = at.line;
            if (at.line == found.first_numbers_line)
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
        for (long record : {query.partial_record, query.sync_record, query.misaligned_record,
                            query.zero_record, query.nan_record, query.skip_record})
            if (record >= records_read)
                return false;
        return true;
    }

    void record(long i)
    {
        const Place first = place();
        for (auto [asked, line] : {std::pair{query.partial_record, &found.partial_line},
                                   {query.sync_record, &found.sync_line},
                                   {query.misaligned_record, &found.misaligned_line},
                                   {query.zero_record, &found.zero_line},
                                   {query.nan_record, &found.nan_line}})
            if (asked == i)
                *line = first.line;
        if (field(first) != Scan::converted)
            return;
        for (int k = 1; k <= 2; ++k) {
            const Place at = place();
            if (i == query.skip_record && k == query.skip_field)
                found.skip = at;
            if (field(at) != Scan::converted)
                return;
        }
    }

    // The rest of the line from the place where reading stopped, without its
    // line end.
    void stop()
    {
        found.stop = place();
        ScanInput& scan = in.file.scan;
        std::string& text = found.stop.text;
        const int line_end = in.lines.line_end;
        int c = peek_byte(scan);
        for (; c >= 0 && c != line_end; c = peek_byte(scan)) {
            if (text.size() == PLACE_TEXT_CAPACITY) {
                found.stop.text_cut = true;
                return;
            }
            text += static_cast<char>(c);
            ++scan.next;
        }
        if (c == '\n' && !text.empty() && text.back() == '\r')
            text.pop_back();  // the CR of a CR LF line end
    }

    // Whether an item from the stop on begins a number, as "%lf" reads
    // one: first in the stop's text (`in_line`), then in the rest of the
    // file. Items end at white space and at separators (",;|:").
    bool numbers_after_stop(bool& in_line)
    {
        const std::string& text = found.stop.text;
        in_line = false;
        for (std::size_t at = 0; at < text.size() && !in_line;) {
            std::size_t end = at;
            while (end < text.size() && !ends_item(static_cast<unsigned char>(text[end])))
                ++end;
            double value;
            in_line = end > at && number_length(text.substr(at, end - at), value) > 0;
            at = end + 1;
        }
        // From the end of the text kept: the rest of a line cut counts as
        // after it.
        ScanInput& scan = in.file.scan;
        for (int c; (c = skip_to_item(in)) >= 0;) {
            double value;
            if (!ends_item(c) && scan_number(scan, value) == Scan::converted)
                return true;
            while ((c = peek_byte(scan)) >= 0 && !is_c_space(c) && !ends_item(c))
                ++scan.next;
            if (c >= 0 && !is_c_space(c))
                ++scan.next;  // the separator
        }
        return false;
    }

    static bool ends_item(int c)
    {
        return is_c_space(c) || c == ',' || c == ';' || c == '|' || c == ':';
    }
};

// The skipped item's text, read at its offset once the locating is done:
// the item ends at white space.
void read_item(std::FILE* file, Place& at)
{
    char bytes[PLACE_TEXT_CAPACITY + 1];
    if (at.offset < 0 || std::fseek(file, static_cast<long>(at.offset), SEEK_SET) != 0)
        return;
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::size_t end = 0;
    while (end < got && !is_c_space(static_cast<unsigned char>(bytes[end])))
        ++end;
    at.text_cut = end > PLACE_TEXT_CAPACITY;
    at.text.assign(bytes, std::min(end, PLACE_TEXT_CAPACITY));
}

}  // namespace

Located locate(std::FILE* file, const LineQuery& query, std::size_t chunk_size)
{
    Located found;
    if (chunk_size == 0)
        chunk_size = 1;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunk_size + 1]);
    if (!chunk || std::fseek(file, 0, SEEK_SET) != 0)
        return found;
    const char line_end = line_end_of(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return found;
    CountedFile in{chunked_file(file, chunk.get(), chunk_size, refill_counting_lines),
                   LineTracker{chunk.get(), 0, 1, 0, line_end}, query.head ? &found.head : nullptr};
    Locator locator{in, query, found};
    long i = 0;
    for (; i < query.count && !locator.all_found(i); ++i)
        locator.record(i);
    if (query.stop && i == query.count) {
        locator.stop();
        found.numbers_after_stop = locator.numbers_after_stop(found.numbers_in_stop_line);
    }
    if (query.head) {
        while (found.head.size() < HEAD_CAPACITY && read_next_chunk(in.file))
            keep_head(in);
        found.head_whole = found.head.size() < HEAD_CAPACITY && in.file.file_done;
    }
    found.known = in.file.error == 0;
    if (found.known && found.skip.line != 0)
        read_item(file, found.skip);
    return found;
}
