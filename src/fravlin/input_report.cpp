#include "fravlin/input_report.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "fravlin/input_causes.h"
#include "fravlin/report.h"
#include "spectrum/input_head.h"
#include "spectrum/input_positions.h"
#include "text/escape.h"

namespace {

// The records asked of locate_positions, by their place in the query.
constexpr int PARTIAL_RECORD = 0;
constexpr int SYNC_RECORD = 1;
constexpr int MISALIGNED_RECORD = 2;
constexpr int ZERO_RECORD = 3;

void warn(const char* name, const std::string& text)
{
    report(name, text.c_str());
}

std::string records(long long count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

// The shortest text that reads back as the same double.
std::string frequency_text(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The facts about the pairs of records that the division handled.
struct PairCheck {
    long divided = 0;      // pairs divided: all, or those before the sync error
    long sync_index = -1;  // -1 when the division was complete
    long misaligned = 0;
    long first_misaligned = -1;
    long zero_excitations = 0;
    long first_zero = -1;
};

// Two frequencies that pass the sync test yet lie half a step or more
// apart pair a record with another bin's. The step is the response's
// spacing at that index; a repeated frequency or a single record gives
// none to judge by. The difference is doubled rather than the step halved:
// half a step of one or two subnormal units rounds to 0.
bool misaligned(const Spectrum& response, const Spectrum& excitation, long j)
{
    const double* f = response.frequency;
    const double step = j + 1 < response.count ? std::fabs(f[j + 1] - f[j])
                        : j > 0                ? std::fabs(f[j] - f[j - 1])
                                               : 0.0;
    return step > 0.0 && std::isfinite(step)
           && 2 * std::fabs(f[j] - excitation.frequency[j]) >= step;
}

PairCheck check_pairs(const Spectrum& response, const Spectrum& excitation, long count,
                      long divided)
{
    PairCheck check;
    check.divided = divided;
    check.sync_index = divided < count ? divided : -1;
    for (long j = 0; j < divided; ++j) {
        if (misaligned(response, excitation, j) && check.misaligned++ == 0)
            check.first_misaligned = j;
        if (excitation.real[j] == 0.0 && excitation.imaginary[j] == 0.0
            && check.zero_excitations++ == 0)
            check.first_zero = j;
    }
    return check;
}

InputPositions locate(const ReadInput& input, const PairCheck& check, bool excitation)
{
    PositionQuery query;
    query.count = input.spectrum->count;
    query.stop = input.outcome.stopped_at_text;
    if (input.outcome.last_record_fields == 1 || input.outcome.last_record_fields == 2)
        query.records[PARTIAL_RECORD] = query.count - 1;
    query.records[SYNC_RECORD] = check.sync_index;
    query.records[MISALIGNED_RECORD] = check.first_misaligned;
    if (excitation)
        query.records[ZERO_RECORD] = check.first_zero;
    return locate_positions(input.file, query);
}

// "on line 5 of NAME", or "in NAME" when the file could not be read again.
std::string place(const InputPositions& positions, int asked, const char* name)
{
    if (!positions.known)
        return std::string("in ") + name;
    return "on line " + std::to_string(positions.record_line[asked]) + " of " + name;
}

// Where reading stopped, and what stands there when the file could be read
// again.
std::string stop_place(const InputPositions& positions)
{
    if (!positions.known)
        return " at something that is not a number";
    return " at line " + std::to_string(positions.stop_line) + ", column "
           + std::to_string(positions.stop_column) + ", at "
           + quoted_text(std::string_view(positions.stop_text, positions.stop_text_length),
                         positions.stop_text_cut)
           + ", which is not a number";
}

// Why reading stopped, as far as the start of the file tells; nothing for
// a file that cannot be read again.
void report_causes(const ReadInput& input)
{
    std::unique_ptr<char[]> head(new (std::nothrow) char[INPUT_HEAD_CAPACITY]);
    if (!head)
        return;
    const InputHead read = read_input_head(input.file, head.get(), INPUT_HEAD_CAPACITY);
    if (!read.known)
        return;
    for (const std::string& line :
         describe_input_causes(find_input_causes(head.get(), read.length, read.whole)))
        warn(input.name, line);
}

// The warnings about one file's reading; true when it was not read to its
// end or yielded no records.
bool report_reading(const ReadInput& input, const InputPositions& positions)
{
    const long count = input.spectrum->count;
    const bool stopped = input.outcome.stopped_at_text;
    if (positions.known && positions.first_numbers_line != 0 && positions.first_numbers_count != 3
        && !(stopped && positions.stop_line == positions.first_numbers_line)
        && (positions.first_numbers_count > 3 || positions.numbers_after_first_line)) {
        const long numbers = positions.first_numbers_count;
        warn(input.name, "warning: line " + std::to_string(positions.first_numbers_line)
                             + ", the first with numbers, holds " + std::to_string(numbers)
                             + (numbers == 1 ? " number" : " numbers")
                             + "; records are taken three numbers at a time regardless of lines");
    }
    const int fields = input.outcome.last_record_fields;
    if (count > 0 && (fields == 1 || fields == 2)) {
        const std::string line =
            positions.known
                ? ", on line " + std::to_string(positions.record_line[PARTIAL_RECORD]) + ","
                : "";
        warn(input.name,
             "warning: the last record" + line
                 + (fields == 1 ? " holds only 1 number; its real and imaginary parts were"
                                : " holds only 2 numbers; its imaginary part was")
                 + " taken as 0");
    }
    if (count == 0) {
        warn(input.name, stopped ? "warning: no records: reading stopped" + stop_place(positions)
                                 : std::string("warning: no records: the file holds no numbers"));
        if (stopped)
            report_causes(input);
        return true;
    }
    if (stopped) {
        warn(input.name, "warning: reading stopped after " + records(count) + stop_place(positions)
                             + "; the rest of the file was not read");
        report_causes(input);
        return true;
    }
    return false;
}

}  // namespace

bool report_inputs(const ReadInput& response, const ReadInput& excitation, long common_count,
                   long divided)
{
    const PairCheck check =
        check_pairs(*response.spectrum, *excitation.spectrum, common_count, divided);
    const InputPositions response_positions = locate(response, check, false);
    const InputPositions excitation_positions = locate(excitation, check, true);

    bool suspect = report_reading(response, response_positions);
    suspect = report_reading(excitation, excitation_positions) || suspect;

    const double* response_frequency = response.spectrum->frequency;
    const double* excitation_frequency = excitation.spectrum->frequency;
    if (check.misaligned > 0) {
        const long j = check.first_misaligned;
        warn(excitation.name,
             "warning: " + std::to_string(check.misaligned) + " of " + std::to_string(check.divided)
                 + " pairs of frequencies lie half a frequency step or more apart, so records are"
                   " likely paired with another bin's; the first is record "
                 + std::to_string(j + 1) + ": " + frequency_text(response_frequency[j]) + " "
                 + place(response_positions, MISALIGNED_RECORD, response.name) + ", "
                 + frequency_text(excitation_frequency[j]) + " "
                 + place(excitation_positions, MISALIGNED_RECORD, excitation.name));
        suspect = true;
    }
    if (check.sync_index >= 0) {
        const long j = check.sync_index;
        warn(excitation.name,
             "sync error at record " + std::to_string(j + 1) + ": "
                 + frequency_text(response_frequency[j]) + " "
                 + place(response_positions, SYNC_RECORD, response.name) + ", "
                 + frequency_text(excitation_frequency[j]) + " "
                 + place(excitation_positions, SYNC_RECORD, excitation.name)
                 + ", more than 1 apart; the result files hold "
                 + (j == 0 ? std::string("no records") : "only the " + records(j) + " before it"));
    }
    if (check.zero_excitations > 0) {
        const long j = check.first_zero;
        const std::string line =
            excitation_positions.known
                ? ", line " + std::to_string(excitation_positions.record_line[ZERO_RECORD])
                : "";
        warn(excitation.name, "warning: the excitation is 0 at " + records(check.zero_excitations)
                                  + ", the first at record " + std::to_string(j + 1)
                                  + " (frequency " + frequency_text(excitation_frequency[j]) + line
                                  + "); the result lines there hold inf or nan");
    }
    return suspect;
}
