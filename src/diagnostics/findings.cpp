// The findings of a run: each input as it was read, then the pairs of
// records that the division handled.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "diagnostics/diagnostics_detail.h"
#include "division/division.h"
#include "text/c_space.h"

namespace {

// Bytes of a file read to its end looked at for the causes that read
// silently: its first lines, 50 of numpy's or more.
constexpr std::size_t SILENT_CAUSES_HEAD = 4096;

// The facts about the pairs of records that the division handled.
struct PairCheck {
    long divided = 0;      // pairs divided: all, or those before the sync error
    long sync_index = -1;  // -1 when the division was complete
    long misaligned = 0;
    long first_misaligned = -1;
    long zero_excitations = 0;
    long first_zero = -1;
    long nans[2] = {};  // records of each input that hold a nan
    long first_nan[2] = {-1, -1};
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
        // One sum for the common case: it is a nan where a part is, or where
        // infinities of both signs meet.
        if (!std::isnan(response.frequency[j] + response.real[j] + response.imaginary[j]
                        + excitation.frequency[j] + excitation.real[j] + excitation.imaginary[j]))
            continue;
        for (int k = 0; k < 2; ++k) {
            const Spectrum& s = k == 0 ? response : excitation;
            if ((std::isnan(s.frequency[j]) || std::isnan(s.real[j]) || std::isnan(s.imaginary[j]))
                && check.nans[k]++ == 0)
                check.first_nan[k] = j;
        }
    }
    return check;
}

// Items skipped within records while reading went on. A mismatch before the
// last record is one: the next record was read after it. So is one in the
// last record when the reading then met the end of the file, as the
// mismatch consumed the text up to it. One in the last record before a stop
// may have consumed nothing; the stop tells of it.
long skipped_items(const ReadOutcome& outcome)
{
    return outcome.mismatches - (outcome.last_record_mismatched && outcome.stopped_at_text ? 1 : 0);
}

// Where a skipped item likely comes from, by its text.
SkipSource skip_source(std::string_view text)
{
    if (text == "NA")
        return SkipSource::missing_mark;
    if (text == ".")
        return SkipSource::missing_dot;
    if (text == "-" || text == "+")
        return SkipSource::placeholder;
    // "i" alone, or before a comma: "1+2i,3+4i" as MATLAB writes. (A "j"
    // is never skipped: no number begins with it, so reading stops there.)
    if (!text.empty() && (text[0] == 'i' || text[0] == 'I')
        && (text.size() == 1 || !std::isalpha(static_cast<unsigned char>(text[1]))))
        return SkipSource::imaginary_unit;
    // Past a sign, a skipped item that begins with neither a digit nor a
    // point began the letters of "nan" or "inf".
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    if (!text.empty() && !is_decimal_digit(static_cast<unsigned char>(text[0])) && text[0] != '.')
        return SkipSource::cut_word;
    return SkipSource::unknown;
}

// Whether the text begins with a word of two letters or more, and a colon
// after it or not: "Average:", "RMS".
bool begins_with_a_word(std::string_view text)
{
    std::size_t letters = 0;
    while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters])))
        ++letters;
    if (letters < text.size() && text[letters] == ':')
        ++letters;
    return letters >= 2
           && (letters == text.size() || is_c_space(static_cast<unsigned char>(text[letters])));
}

// A cause of numbers read as numbers, but not the numbers meant: it shows
// even in a file read to its end. A header block read whole is a date or
// a time read as numbers.
bool reads_silently(const Finding& cause)
{
    return cause.kind == FindingKind::columns
           || (cause.kind == FindingKind::header && cause.cause.block)
           || (cause.kind == FindingKind::number_form
               && !cause.cause.examples[EXPONENT_WITHOUT_E].empty());
}

Located locate_input(const Input& input, const PairCheck& check, bool excitation)
{
    const ReadOutcome& outcome = input.outcome;
    LineQuery query;
    query.count = input.spectrum.count;
    query.stop = outcome.stopped_at_text;
    query.head = true;  // for the causes, and for the columns of a file read whole
    if (outcome.last_record_fields == 1 || outcome.last_record_fields == 2)
        query.partial_record = query.count - 1;
    if (skipped_items(outcome) > 0) {
        query.skip_record = outcome.first_mismatch_record;
        query.skip_field = outcome.first_mismatch_field;
    }
    query.sync_record = check.sync_index;
    query.misaligned_record = check.first_misaligned;
    if (excitation)
        query.zero_record = check.first_zero;
    query.nan_record = check.first_nan[excitation ? 1 : 0];
    return locate(input.stream.get(), query, DEFAULT_CHUNK_SIZE);
}

Finding finding(FindingKind kind, int input, bool misread)
{
    Finding found;
    found.kind = kind;
    found.input = input;
    found.misread = misread;
    return found;
}

Finding at_place(FindingKind kind, int input, const Place& place)
{
    Finding found = finding(kind, input, true);
    found.line = place.line;
    found.column = place.column;
    found.text = place.text;
    found.text_cut = place.text_cut;
    return found;
}

void add_reading_findings(const Input& input, int index, const Located& at,
                          std::vector<Finding>& findings)
{
    const long count = input.spectrum.count;
    const ReadOutcome& outcome = input.outcome;
    const bool stopped = outcome.stopped_at_text;
    // Lines after every record (END, # end of data, Ctrl-Z, NUL padding)
    // leave nothing unread that reads as a number, but for the numbers of a
    // summary line that begins with a word ("Average: 0.5 0.2"); the last
    // record is whole.
    const bool summary = at.numbers_in_stop_line && begins_with_a_word(at.stop.text);
    const bool footer = stopped && count > 0 && outcome.last_record_fields == 3 && at.known
                        && at.stop.line > at.last_numbers_line && !at.numbers_after_stop
                        && (!at.numbers_in_stop_line || summary);
    const long skipped = skipped_items(outcome);
    std::vector<Finding> causes;
    if (at.known) {
        // A file read to its end has no cause but those that read silently,
        // and they show in its first lines: a clean file of a million
        // records is not held up by a search of all its head.
        const bool amiss = (stopped && !footer) || skipped > 0;
        const std::string_view head =
            std::string_view(at.head).substr(0, amiss ? HEAD_CAPACITY : SILENT_CAUSES_HEAD);
        for (Finding& cause : find_causes(head, at.head_whole && head.size() == at.head.size())) {
            cause.input = index;
            // A skipped item's warning names its mark and its fix.
            if (cause.kind == FindingKind::missing_value && skipped > 0)
                continue;
            if (amiss || reads_silently(cause))
                causes.push_back(cause);
        }
    }
    // The columns, or how the first line's numbers are written, tell more
    // than the count.
    const bool counted = std::any_of(causes.begin(), causes.end(), [&](const Finding& cause) {
        return cause.kind == FindingKind::columns
               || (cause.kind == FindingKind::number_form
                   && cause.cause.form_line == at.first_numbers_line);
    });
    // Lines of whole records are read as meant; columns tell more.
    if (at.known && at.first_numbers_line != 0 && at.first_numbers_count % 3 != 0 && !counted
        && !(stopped && at.stop.line == at.first_numbers_line)
        && (at.first_numbers_count > 3 || at.numbers_after_first_line)) {
        Finding found = finding(FindingKind::first_line_count, index, false);
        found.line = at.first_numbers_line;
        found.count = at.first_numbers_count;
        findings.push_back(found);
    }
    if (skipped > 0) {
        Finding found = at_place(FindingKind::skipped_text, index, at.skip);
        found.record = outcome.first_mismatch_record;
        found.count = skipped;
        found.total = count;
        found.fields = outcome.first_mismatch_field;
        found.frequency[0] = input.spectrum.frequency[found.record];
        found.source = at.known ? skip_source(at.skip.text) : SkipSource::unknown;
        const bool complex = std::any_of(causes.begin(), causes.end(), [](const Finding& cause) {
            return !cause.cause.examples[COMPLEX].empty();
        });
        if (found.source == SkipSource::placeholder && complex)
            found.source = SkipSource::complex_sign;
        findings.push_back(found);
    }
    const int fields = outcome.last_record_fields;
    const bool last_skipped = outcome.last_record_mismatched && !outcome.stopped_at_text;
    if (count > 0 && (fields == 1 || fields == 2) && !last_skipped) {
        Finding found = finding(FindingKind::partial_record, index, false);
        found.record = count - 1;
        found.line = at.partial_line;
        found.fields = fields;
        findings.push_back(found);
    }
    if (count == 0 && !stopped)
        findings.push_back(finding(FindingKind::no_numbers, index, true));
    if (stopped) {
        Finding found = at_place(count == 0 ? FindingKind::no_records
                                 : footer   ? FindingKind::footer
                                            : FindingKind::reading_stopped,
                                 index, at.stop);
        found.misread = !footer;
        found.summary = footer && summary;
        found.count = count;
        findings.push_back(found);
    }
    findings.insert(findings.end(), causes.begin(), causes.end());
}

// Two frequencies written from the same value, at any count of digits.
bool same_frequency(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::fmax(std::fabs(a), std::fabs(b));
}

// The records of `longer` from `offset` on have the frequencies of
// `shorter`'s, over two records at least.
bool offset_by(const Spectrum& longer, const Spectrum& shorter, long offset)
{
    const long overlap = std::min(longer.count - offset, shorter.count);
    if (overlap < 2)
        return false;
    for (long j = 0; j < overlap; ++j)
        if (!same_frequency(longer.frequency[j + offset], shorter.frequency[j]))
            return false;
    return true;
}

// Every frequency of `a` that is not 0 is `ratio` times `b`'s, over two
// records at least.
bool frequencies_in_ratio(const Spectrum& a, const Spectrum& b, long count, double ratio)
{
    long compared = 0;
    for (long j = 0; j < count; ++j) {
        if (a.frequency[j] == 0.0 && b.frequency[j] == 0.0)
            continue;
        if (!same_frequency(a.frequency[j], ratio * b.frequency[j]))
            return false;
        ++compared;
    }
    return compared >= 2;
}

// +1 for frequencies that rise throughout, -1 for falling ones, 0 else.
int order_of(const Spectrum& spectrum)
{
    int order = 0;
    for (long j = 1; j < spectrum.count; ++j) {
        const int step = spectrum.frequency[j] > spectrum.frequency[j - 1]   ? 1
                         : spectrum.frequency[j] < spectrum.frequency[j - 1] ? -1
                                                                             : 0;
        if (step == 0 || (order != 0 && step != order))
            return 0;
        order = step;
    }
    return order;
}

// Why the two grids do not pair, where a plain relation tells: records
// more at one file's start, a unit 2 pi or 1000 times the other's, or
// frequencies in opposite order. `input` is left -1 when none is found.
Finding grid_finding(const Spectrum& response, const Spectrum& excitation, long common_count)
{
    constexpr long MAX_OFFSET = 20;
    const Spectrum* spectra[2] = {&response, &excitation};
    Finding found = finding(FindingKind::grid, -1, true);
    for (long offset = 1; offset <= MAX_OFFSET; ++offset) {
        for (int longer = 0; longer < 2; ++longer) {
            if (offset_by(*spectra[longer], *spectra[1 - longer], offset)) {
                found.input = longer;
                found.grid = GridRelation::offset;
                found.count = offset;
                found.frequency[0] = spectra[longer]->frequency[0];
                found.frequency[1] = spectra[longer]->frequency[offset - 1];
                return found;
            }
        }
    }
    const double two_pi = 2.0 * PI_VALUE;
    for (const auto& [ratio, relation] :
         {std::pair{two_pi, GridRelation::two_pi}, std::pair{1000.0, GridRelation::thousand}}) {
        for (int larger = 0; larger < 2; ++larger) {
            if (frequencies_in_ratio(*spectra[larger], *spectra[1 - larger], common_count, ratio)) {
                found.input = larger;
                found.grid = relation;
                return found;
            }
        }
    }
    const int orders[2] = {order_of(response), order_of(excitation)};
    if (orders[0] != 0 && orders[0] == -orders[1]) {
        found.input = orders[0] < 0 ? 0 : 1;
        found.grid = GridRelation::opposite_order;
    }
    return found;
}

// Magnitude and phase in degrees where real and imaginary parts belong:
// over 20 records or more, the third number lies within -180 and 180 and
// wraps at least once, from above 150 to below -150 or back between
// neighbours, where the second is less than a quarter of the third's size
// and the third is continuous: it moves less than 90 from each neighbour to
// the next (across the wrap it moves less than 60, once unwrapped). The second is never
// negative (a magnitude), or lies within -400 and 400 and is negative
// somewhere (a magnitude in dB). Real and imaginary parts rarely do all
// that: an imaginary part swings so only across a resonance that the grid
// does not resolve, in steps of more than 90 beside the swing, or where
// the real part is of its size. `input` is left -1 when they do not.
// `half_turn` is 180 for a phase in degrees, pi for one in radians, and
// the numbers above scale with it. The first 65536 records tell: a
// spectrum of a million records is not held up by them.
Finding magnitude_phase(const Spectrum& spectrum, int index, double half_turn)
{
    const double edge = half_turn * 150 / 180;
    constexpr long MIN_RECORDS = 20;
    constexpr long MAX_RECORDS = 65536;
    constexpr double MAX_DECIBELS = 400;
    Finding found = finding(FindingKind::magnitude_phase, -1, true);
    const long count = std::min(spectrum.count, MAX_RECORDS);
    if (count < MIN_RECORDS)
        return found;
    const double* magnitude = spectrum.real;
    const double* phase = spectrum.imaginary;
    // The step to record k from the one before it, less than 90 where
    // there is none.
    const auto small_step = [&](long k) {
        return k < 1 || k >= count || std::fabs(phase[k] - phase[k - 1]) < half_turn / 2;
    };
    long wrap = -1;
    bool decibels = false;
    for (long j = 0; j < count; ++j) {
        if (!(std::fabs(phase[j]) <= half_turn) || std::isnan(magnitude[j]))
            return found;
        decibels = decibels || magnitude[j] < 0.0;
        if (wrap < 0 && j > 0 && std::fmax(phase[j], phase[j - 1]) > edge
            && std::fmin(phase[j], phase[j - 1]) < -edge && small_step(j - 1) && small_step(j + 1)
            && 4 * std::fmax(std::fabs(magnitude[j]), std::fabs(magnitude[j - 1]))
                   < std::fmin(std::fabs(phase[j]), std::fabs(phase[j - 1])))
            wrap = j - 1;
    }
    for (long j = 0; decibels && j < count; ++j)
        if (!(std::fabs(magnitude[j]) <= MAX_DECIBELS))
            return found;
    if (wrap >= 0) {
        found.decibels = decibels;
        found.radians = half_turn != 180;
        found.input = index;
        found.record = wrap;
        found.total = count;
        found.count = spectrum.count;
        found.values[0] = phase[wrap];
        found.values[1] = phase[wrap + 1];
    }
    return found;
}

Finding pair_finding(FindingKind kind, const Input& response, const Input& excitation, long j,
                     long long response_line, long long excitation_line)
{
    Finding found = finding(kind, 1, kind == FindingKind::misaligned);
    found.record = j;
    found.line = excitation_line;
    found.other_line = response_line;
    found.frequency[0] = response.spectrum.frequency[j];
    found.frequency[1] = excitation.spectrum.frequency[j];
    return found;
}

}  // namespace

std::vector<Finding> diagnose_reading(const Input& input, int index)
{
    std::vector<Finding> findings;
    if (input.outcome.records_ignored) {
        Finding found = finding(FindingKind::records_ignored, index, false);
        found.count = MAX_POINTS;
        findings.push_back(found);
    }
    return findings;
}

std::vector<Finding> diagnose_run(const Input& response, const Input& excitation, long common_count,
                                  long divided)
{
    const PairCheck check =
        check_pairs(response.spectrum, excitation.spectrum, common_count, divided);
    const Located response_at = locate_input(response, check, false);
    const Located excitation_at = locate_input(excitation, check, true);

    std::vector<Finding> findings;
    add_reading_findings(response, 0, response_at, findings);
    add_reading_findings(excitation, 1, excitation_at, findings);
    for (int index = 0; index < 2; ++index) {
        const Spectrum& spectrum = (index == 0 ? response : excitation).spectrum;
        Finding found = magnitude_phase(spectrum, index, 180);
        if (found.input < 0)
            found = magnitude_phase(spectrum, index, PI_VALUE);
        if (found.input >= 0)
            findings.push_back(found);
    }

    const Input* inputs[2] = {&response, &excitation};
    const bool read_whole = !response.outcome.stopped_at_text && !excitation.outcome.stopped_at_text
                            && !response.outcome.records_ignored
                            && !excitation.outcome.records_ignored;
    // Where a file has no records, its warning says why.
    if (read_whole && divided == common_count && common_count > 0
        && response.spectrum.count != excitation.spectrum.count) {
        const int longer = response.spectrum.count > excitation.spectrum.count ? 0 : 1;
        const Spectrum& spectrum = inputs[longer]->spectrum;
        Finding found = finding(FindingKind::unequal_lengths, longer, false);
        found.record = common_count;
        found.count = spectrum.count - common_count;
        found.total = spectrum.count;
        found.frequency[0] = spectrum.frequency[common_count];
        found.frequency[1] = spectrum.frequency[spectrum.count - 1];
        findings.push_back(found);
    }
    // A grid that explains the misalignment or the sync error comes first,
    // and the sync error is filed under the file that differs.
    // Grids read amiss tell nothing of the grids meant.
    const bool misread = std::any_of(findings.begin(), findings.end(),
                                     [](const Finding& found) { return found.misread; });
    int odd_input = 1;
    if (!misread && (check.misaligned > 0 || check.sync_index >= 0)) {
        const Finding grid = grid_finding(response.spectrum, excitation.spectrum, common_count);
        if (grid.input >= 0) {
            // Records more at one file's start leave as many over at the
            // other's end: the grid names the records to delete.
            if (grid.grid == GridRelation::offset && !findings.empty()
                && findings.back().kind == FindingKind::unequal_lengths)
                findings.pop_back();
            findings.push_back(grid);
            odd_input = grid.input;
        }
    }
    if (check.misaligned > 0) {
        Finding found =
            pair_finding(FindingKind::misaligned, response, excitation, check.first_misaligned,
                         response_at.misaligned_line, excitation_at.misaligned_line);
        found.count = check.misaligned;
        found.total = check.divided;
        findings.push_back(found);
    }
    if (check.sync_index >= 0) {
        Finding found =
            pair_finding(FindingKind::sync_error, response, excitation, check.sync_index,
                         response_at.sync_line, excitation_at.sync_line);
        found.input = odd_input;
        findings.push_back(found);
    }
    if (check.zero_excitations > 0) {
        Finding found = pair_finding(FindingKind::zero_excitation, response, excitation,
                                     check.first_zero, 0, excitation_at.zero_line);
        found.count = check.zero_excitations;
        findings.push_back(found);
    }
    for (int k = 0; k < 2; ++k) {
        if (check.nans[k] == 0)
            continue;
        Finding found = finding(FindingKind::not_a_number, k, false);
        found.record = check.first_nan[k];
        found.count = check.nans[k];
        found.line = (k == 0 ? response_at : excitation_at).nan_line;
        found.frequency[0] = inputs[k]->spectrum.frequency[found.record];
        findings.push_back(found);
    }
    return findings;
}

int run_status(const std::vector<Finding>& findings)
{
    int status = EXIT_COMPLETE;
    for (const Finding& found : findings) {
        if (found.kind == FindingKind::sync_error)
            return EXIT_SYNC_ERROR;
        if (found.misread)
            status = EXIT_SUSPECT_INPUT;
    }
    return status;
}
