// The findings of a run as data, from inputs read as the program reads
// them: skipped items, unequal lengths, the exit status, and the fixes
// that the causes name, each applied to its file as printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics_detail.h"

namespace {

// Gives a read-only stream straight over the bytes of `text`, so `text` must stay alive and
// unchanged while the stream is read; an empty text gets a new temporary file instead, which reads
// as empty at once.
std::FILE* open_text(const std::string& text)
{
    // fmemopen refuses a size of 0.
    std::FILE* file =
        text.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    // A stream that cannot be opened ends the test program here, so the reader is never handed a
    // null stream.
    if (file == nullptr)
        std::abort();
    return file;
}

// An input read from `text`, which must outlive it.
Input read_input(const std::string& name, const std::string& text)
{
    Input input;
    input.name = name;
    // The stream goes into the Input before reading starts, so the spectrum is read from the same
    // stream the Input keeps.
    input.stream.reset(open_text(text));
    input.spectrum = make_spectrum();
    // The spectrum is made fresh for each input and filled by read_spectrum; the outcome it
    // returns is what the diagnosis looks at, such as whether reading stopped at text.
    input.outcome = read_spectrum(input.stream.get(), input.spectrum);
    return input;
}

// Reads a response and an excitation as one run and keeps the findings that diagnose_run gives.
// The texts are declared before the Inputs, so they are built first and destroyed last, and each
// stream's buffer outlives the Input that reads it.
struct InputPair {
    // Owned here because each Input's stream reads directly from this string's buffer.
    std::string response_text;
    std::string excitation_text;
    Input response;
    Input excitation;
    std::vector<Finding> findings;

    // The bytes are moved into the members first, and each input is then read from its member,
    // never from the moved-from parameter.
    InputPair(std::string response_bytes, std::string excitation_bytes)
        : response_text(std::move(response_bytes)), excitation_text(std::move(excitation_bytes))
    {
        response = read_input("r.txt", response_text);
        excitation = read_input("e.txt", excitation_text);
        // The records both files have. For example, 5 response records and 3 excitation records
        // give 3.
        const long common = std::min(response.spectrum.count, excitation.spectrum.count);
        // Where the division would stop: the first frequencies more than 1
        // apart.
        long divided = 0;
        // The test `!(difference > 1)` lets a nan frequency count as agreeing, so a nan does not
        // end the records divided. For example, with lines_of(5) against lines_of(3, 1.5), record
        // 1 holds 0.25 against 1.5, which is 1.25 apart, so divided is 1.
        while (divided < common
               && !(std::fabs(response.spectrum.frequency[divided]
                              - excitation.spectrum.frequency[divided])
                    > 1.0))
            ++divided;
        // The findings come back in the order diagnose_run makes them, and the tests below compare
        // that order directly.
        findings = diagnose_run(response, excitation, common, divided);
    }

    // Lists every finding's kind in order, duplicates included, so the same finding in both files
    // appears twice.
    std::vector<FindingKind> kinds() const
    {
        std::vector<FindingKind> all;
        for (const Finding& found : findings)
            all.push_back(found.kind);
        return all;
    }

    // Returns the first finding of `kind`, or null. The pointer points into `findings` and stays
    // valid only while that vector is untouched.
    const Finding* find(FindingKind kind) const
    {
        for (const Finding& found : findings)
            if (found.kind == kind)
                return &found;
        return nullptr;
    }

    // Gives the printed sentence of the first finding of `kind`, using the names r.txt and e.txt.
    // When there is none it gives an empty string, so a missing finding fails a text comparison
    // instead of dereferencing null.
    std::string words(FindingKind kind) const
    {
        const Finding* found = find(kind);
        return found == nullptr ? "" : finding_text(*found, "r.txt", "e.txt");
    }
};

// Builds `count` lines of the form "frequency real 0", with the frequency at start + i * step and
// the real part at 1 + i. For example, lines_of(3) gives "0 1 0\n0.25 2 0\n0.5 3 0\n". %g keeps
// six significant digits, so a long step is written rounded.
std::string lines_of(int count, double step = 0.25, double start = 0)
{
    std::string text;
    char line[64];
    for (int i = 0; i < count; ++i) {
        // The snprintf bound keeps each line within the 64-byte buffer.
        std::snprintf(line, sizeof line, "%g %d 0\n", start + i * step, 1 + i);
        text += line;
    }
    return text;
}

using K = FindingKind;

// One input holding skipped text, with the place and kind expected for its first skipped item.
// record is 0-based, while line and column are 1-based. In "0.25 -6.6 NA", the NA comes after 10
// characters and so sits at column 11.
struct SkipCase {
    const char* title;
    std::string response;
    long record;  // index of the first skipped item's record
    int fields;   // numbers of that record read
    // Line and column, both counted from 1, where the skipped text begins.
    long long line;
    long long column;
    // The characters reported. These may run past the item itself, as "i,4+5i" shows.
    const char* text;
    SkipSource source;
    // How many items of the file were skipped in all. The row with both NA and "-" expects 2.
    long count;
    std::vector<FindingKind> kinds;  // every finding of the file, in order
    // Findings about the two inputs together. They come after both files' own findings and default
    // to none.
    std::vector<FindingKind> pairs = {};
};

// clang-format off
const SkipCase SKIPS[] = {
    {"R's NA in the third place", "0 1 2\n0.25 -6.6 NA\n0.5 1 2\n", 1, 2, 2, 11, "NA",
     SkipSource::missing_mark, 1, {K::skipped_text}},
    {"R's NA in the second place shifts the records after it", "0 1 2\n0.25 NA 2\n0.5 1 2\n",
     1, 1, 2, 6, "NA", SkipSource::missing_mark, 1, {K::skipped_text, K::partial_record},
     {K::zero_excitation}},
    {"SAS's dot", "0 1 2\n0.25 . 2\n0.5 1 2\n", 1, 1, 2, 6, ".", SkipSource::missing_dot, 1,
     {K::skipped_text, K::partial_record}, {K::zero_excitation}},
    {"a lone minus", "0 1 2\n0.25 1 -\n0.5 1 2\n", 1, 2, 2, 8, "-", SkipSource::placeholder, 1,
     {K::skipped_text}},
    {"an unfinished infinity", "0 1 2\n0.25 1 infin\n0.5 1 2\n", 1, 2, 2, 8, "infin",
     SkipSource::cut_word, 1, {K::skipped_text}},
    {"an unfinished negative infinity", "0 1 2\n0.25 1 -infin\n0.5 1 2\n", 1, 2, 2, 8, "-infin",
     SkipSource::cut_word, 1, {K::skipped_text}},
    {"an unfinished nan", "0 1 2\n0.25 1 na\n0.5 1 2\n", 1, 2, 2, 8, "na", SkipSource::cut_word, 1,
     {K::skipped_text}},
    {"the i of a+bi", "0 1 2+3i\n0.25 4 5\n", 1, 1, 1, 8, "i", SkipSource::imaginary_unit, 1,
     {K::skipped_text, K::number_form}, {K::zero_excitation}},
    {"the i of MATLAB's a+bi before a comma", "0 1 2+3i,4+5i\n0.25 4 5\n", 1, 1, 1, 8, "i,4+5i",
     SkipSource::imaginary_unit, 2, {K::skipped_text, K::number_form}, {K::zero_excitation}},
    {"a skipped item that ends the file", "0 1 2\n0.25 1 NA", 1, 2, 2, 8, "NA",
     SkipSource::missing_mark, 1, {K::skipped_text}},
    {"two skipped items: the first is named, with the count", "0 NA 2 5\n0.25 1 -\n0.5 1 2\n", 0,
     1, 1, 3, "NA", SkipSource::missing_mark, 2, {K::skipped_text}, {K::zero_excitation}},
    {"the sign of MATLAB's a + bi", "0 1 + 2i\n0.25 4 5\n", 0, 2, 1, 5, "+",
     SkipSource::complex_sign, 2, {K::skipped_text, K::number_form}, {K::zero_excitation}},
    {"a point after a sign", "0 1 2\n0.25 1 -.\n0.5 1 2\n", 1, 2, 2, 8, "-.",
     SkipSource::unknown, 1, {K::skipped_text}},
};
// clang-format on

TEST(Findings, SkippedItemsAreNamedWithTheirPlaceAndSource)
{
    // Each case is checked under its title, so a failure names the row that failed.
    for (const SkipCase& c : SKIPS) {
        SCOPED_TRACE(c.title);
        // The same text is the response and the excitation, so each file's findings appear twice
        // and the pair is compared with itself.
        InputPair run(c.response, c.response);
        const Finding* skip = run.find(K::skipped_text);
        ASSERT_NE(skip, nullptr);
        // Input 0 is the response, which is diagnosed first, so the first skipped_text found is
        // the response's.
        EXPECT_EQ(skip->input, 0);
        EXPECT_TRUE(skip->misread);
        EXPECT_EQ(skip->record, c.record);
        EXPECT_EQ(skip->fields, c.fields);
        EXPECT_EQ(skip->line, c.line);
        EXPECT_EQ(skip->column, c.column);
        EXPECT_EQ(skip->text, c.text);
        EXPECT_EQ(skip->source, c.source);
        EXPECT_EQ(skip->count, c.count);
        // The excitation is the same file: the same findings under its name.
        std::vector<FindingKind> all = c.kinds;
        all.insert(all.end(), c.kinds.begin(), c.kinds.end());
        // For NA in the second place, this gives skipped_text and partial_record twice, then
        // zero_excitation. That record's real and imaginary parts were taken as 0, which leaves an
        // excitation of zero there.
        all.insert(all.end(), c.pairs.begin(), c.pairs.end());
        EXPECT_EQ(run.kinds(), all);
        // Any skipped item makes the run's status EXIT_SUSPECT_INPUT.
        EXPECT_EQ(run_status(run.findings), EXIT_SUSPECT_INPUT);
    }
}

// Text that ends reading, or a short last record, is reported as a stop or a partial record, never
// as a skipped item.
TEST(Findings, WhatIsNoSkippedItem)
{
    const struct {
        const char* title;
        std::string response;
        std::vector<FindingKind> kinds;
    } cases[] = {
        // The last record's mismatch before a stop may have consumed
        // nothing: the stop names the place.
        {"a letter in the last record",
         "0 1 2\n0.25 x 2\n",
         {K::partial_record, K::reading_stopped}},
        {"a sign before a letter", "0 1 2\n0.25 - x\n", {K::partial_record, K::reading_stopped}},
        {"a last record of two numbers", "0 1 2\n0.25 1\n", {K::partial_record}},
        {"numbers to the end", "0 1 2\n0.25 1 3\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The excitation is a clean file on the same grid, so each expected list is the run's
        // whole list of findings.
        InputPair run(c.response, "0 1 2\n0.25 1 3\n");
        EXPECT_EQ(run.kinds(), c.kinds);
    }
}

TEST(Findings, TheWordsOfASkippedItem)
{
    const struct {
        std::string response;
        const char* words;
    } cases[] = {
        {"0 1 2\n0.25 -6.6 NA\n0.5 1 2\n",
         "warning: \"NA\" on line 2, column 11, is not a number and was skipped, so record 2 "
         "(frequency 0.25) holds only 2 numbers: its imaginary part was taken as 0, and the "
         "records after it are read as written; \"NA\" is R's mark of a missing value: write "
         "a number in its place, or delete line 2 and the line of frequency 0.25 in e.txt"},
        {"0 1 2\n0.25 . 2\n0.5 1 2\n4 5 6\n",
         "warning: \".\" on line 2, column 6, is not a number and was skipped, so record 2 "
         "(frequency 0.25) holds only 1 number: its real and imaginary parts were taken as "
         "0, and every record after it is assembled from the wrong numbers, as the record's "
         "third number begins record 3; \".\" is SAS's mark of a missing value: write a "
         "number in its place, or delete line 2 and the line of frequency 0.25 in e.txt"},
        {"0 1 2+3i\n0.25 4 5\n",
         "warning: \"i\" on line 1, column 8, is not a number and was skipped, so record 2 "
         "(frequency 3) holds only 1 number: its real and imaginary parts were taken as 0, "
         "and every record after it is assembled from the wrong numbers, as the record's "
         "third number begins record 3; it is the \"i\" of a complex number written as a+bi: "
         "write each complex number as "
         "two numbers, its real and its imaginary part"},
        {"0 NA 2 5\n0.25 1 -\n0.5 1 2\n",
         "warning: \"NA\" on line 1, column 3, is not a number and was skipped, so record 1 "
         "(frequency 0) holds only 1 number: its real and imaginary parts were taken as 0, "
         "and every record after it is assembled from the wrong numbers, as the record's "
         "third number begins record 2; \"NA\" is R's mark of a missing value: write a "
         "number in its place, or delete line 1 and the line of frequency 0 in e.txt; 1 more "
         "item was skipped after it"},
        // In the last record: no records after it to speak of.
        {"0 1 2\n0.25 1 NA",
         "warning: \"NA\" on line 2, column 8, is not a number and was skipped, so record 2 "
         "(frequency 0.25) holds only 2 numbers: its imaginary part was taken as 0; \"NA\" is "
         "R's mark of a missing value: write a number in its place, or delete line 2 and the "
         "line of frequency 0.25 in e.txt"},
        {"0 1 2\n0.25 NA\n",
         "warning: \"NA\" on line 2, column 6, is not a number and was skipped, so record 2 "
         "(frequency 0.25) holds only 1 number: its real and imaginary parts were taken as 0; "
         "\"NA\" is R's mark of a missing value: write a number in its place, or delete "
         "line 2 and the line of frequency 0.25 in e.txt"},
    };
    // The excitation lines_of(3) has frequencies 0, 0.25 and 0.5, the ones the words name in
    // e.txt. In "0 1 2+3i", the reader takes 2 and +3, then skips the i. Record 2 therefore begins
    // at frequency 3 and holds a single number.
    for (const auto& c : cases)
        EXPECT_EQ(InputPair(c.response, lines_of(3)).words(K::skipped_text), c.words) << c.response;
}

// Text after every record with nothing after it that reads as a number
// is a footer: all the records were read, and the run is complete.
TEST(Findings, AFooterAfterEveryRecordIsNoMisread)
{
    const std::string records = lines_of(3);
    const struct {
        const char* title;
        std::string response;
        FindingKind kind;  // how the stop is told
    } cases[] = {
        {"END", records + "END\n", K::footer},
        {"Ctrl-Z", records + "\x1a", K::footer},
        {"NUL padding", records + std::string(64, '\0'), K::footer},
        {"a comment at the end", records + "# end of data\n\n", K::footer},
        {"words and signs", records + "end - . + of data\n", K::footer},
        {"numbers after a comment", records + "# second sweep\n0.75 4 0\n", K::reading_stopped},
        {"a number on the stop's line", records + "x 5\n", K::reading_stopped},
        {"a summary line", records + "\nAverage:\t0.5\t-0.25\n", K::footer},
        {"a summary line without a colon", records + "RMS 0.5 0.25\r\n", K::footer},
        {"numbers after a summary line", records + "Sum 1 2\n0.75 1 0\n", K::reading_stopped},
        {"a word joined to a number", records + "x1 5\n", K::reading_stopped},
        {"a number after a separator", records + "x,5\n", K::reading_stopped},
        {"a last record cut short before words", lines_of(2) + "0.5 3\nEND\n", K::reading_stopped},
        {"words after the last record on its line", lines_of(2) + "0.5 3 4i\n", K::reading_stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The same file on both sides gives both files the same stop.
        const InputPair run(c.response, c.response);
        ASSERT_NE(run.find(c.kind), nullptr);
        // A footer and a stop exclude each other: whichever kind is expected, the other must be
        // absent.
        EXPECT_EQ(run.find(c.kind == K::footer ? K::reading_stopped : K::footer), nullptr);
        // Only a footer leaves the status EXIT_COMPLETE. Text followed by more numbers means
        // records may be missing.
        EXPECT_EQ(run_status(run.findings) == EXIT_COMPLETE, c.kind == K::footer);
    }
    EXPECT_EQ(InputPair(records + "END\n", records).words(K::footer),
              "warning: reading stopped after 3 records at line 4, column 1, at \"END\", which is "
              "not a number; nothing after it reads as a number, so every record before it was "
              "read");
    EXPECT_EQ(InputPair(records + "RMS 0.5 0.25\n", records).words(K::footer),
              "warning: reading stopped after 3 records at line 4, column 1, at \"RMS 0.5 0.25\", "
              "which is not a number; it is a summary line, and nothing after it reads as a "
              "number, so every record before it was read");
}

// Grids that do not pair explain themselves where a plain relation tells,
// and the sync error is filed under the file that differs.
TEST(Findings, GridsThatDoNotPairAreExplained)
{
    // Eight records, with frequencies falling from 1.75 to 0. std::to_string writes six decimals,
    // for example "1.750000 1 0".
    std::string falling;
    for (int i = 7; i >= 0; --i)
        falling += std::to_string(i * 0.25) + " 1 0\n";
    const struct {
        const char* title;
        std::string response;
        std::string excitation;
        // Which file the grid finding names: 0 for the response, 1 for the excitation.
        int input;  // -1: no grid finding
        GridRelation relation;
        // How many leading records the named file has in excess. It is 0 for a relation that holds
        // between all the frequencies.
        long count;
    } cases[] = {
        {"a DC bin the response lacks", lines_of(7, 1.5, 1.5), lines_of(8, 1.5), 1,
         GridRelation::offset, 1},
        {"two records more in the response", lines_of(10), lines_of(8, 0.25, 0.5), 0,
         GridRelation::offset, 2},
        {"rad/s against Hz", lines_of(8, 10), lines_of(8, 10 * 6.283185307179586), 1,
         GridRelation::two_pi, 0},
        {"Hz against kHz", lines_of(8, 250), lines_of(8, 0.25), 0, GridRelation::thousand, 0},
        {"falling against rising", lines_of(8), falling, 1, GridRelation::opposite_order, 0},
        {"no plain relation", lines_of(8), "0 1 0\n0.3 1 0\n3 1 0\n7 1 0\n", -1,
         GridRelation::offset, 0},
        // One pair is no evidence of a unit.
        {"a single pair in the ratio 2 pi", "0 1 0\n10 1 0\n", "0 1 0\n62.83185307179586 1 0\n", -1,
         GridRelation::offset, 0},
        // Grids read amiss tell nothing of the grids meant.
        {"Hz against kHz, the response read amiss", lines_of(8, 250) + "# more\n5 1 0\n",
         lines_of(8, 0.25), -1, GridRelation::offset, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // In the first case, the response runs from 1.5 to 10.5 and the excitation from 0 to 10.5,
        // so the excitation has one extra record at its start: input 1, count 1. In the second,
        // the response's 0 and 0.25 precede the excitation's 0.5: input 0, count 2.
        const InputPair run(c.response, c.excitation);
        const Finding* grid = run.find(K::grid);
        const Finding* sync = run.find(K::sync_error);
        // Every case differs enough to be caught, either as a sync error or as misaligned records.
        ASSERT_TRUE(sync != nullptr || run.find(K::misaligned) != nullptr);
        // Records more at one file's start: the grid finding names those to
        // delete, not the other file's last records.
        EXPECT_EQ(run.find(K::unequal_lengths), nullptr);
        // Cases with input -1 expect no grid finding; only the absence of unequal_lengths above
        // applies to them.
        if (c.input < 0) {
            EXPECT_EQ(grid, nullptr);
            continue;
        }
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->input, c.input);
        EXPECT_EQ(grid->grid, c.relation);
        EXPECT_EQ(grid->count, c.count);
        EXPECT_TRUE(grid->misread);
        // The sync error, when there is one, is filed under the same file as the grid finding.
        if (sync != nullptr) {
            EXPECT_EQ(sync->input, c.input);
        }
    }
    // The ratio is printed to ten significant digits, and the words offer to change either file.
    EXPECT_EQ(InputPair(lines_of(8, 10), lines_of(8, 10 * 6.283185307179586)).words(K::grid),
              "warning: the frequencies of e.txt are 2 pi times those of r.txt, as rad/s against "
              "Hz: divide each frequency of e.txt by 6.283185307, or multiply each of r.txt by it");
}

// Records of frequency, a and b, one a line, from f(i) for i from 0 to
// count - 1.
template <typename Record>
std::string records_from(int count, Record record)
{
    // Writes each value with 17 significant digits, enough for the reader to get the same double
    // back.
    std::string text;
    for (int i = 0; i < count; ++i) {
        // `record` must return a three-element tuple. It is unpacked into the line's three
        // numbers.
        const auto [frequency, a, b] = record(i);
        char line[96];
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", frequency, a, b);
        text += line;
    }
    return text;
}

// The phase in degrees of a time delay, wrapped into -180 to 180.
double wrapped(double degrees)
{
    // std::remainder against 360 returns a value in [-180, 180]. For example, 100 - 25 * 11 = -175
    // stays -175, while 100 - 25 * 12 = -200 becomes 160. That jump is the wrap at record 11 that
    // the cases below expect.
    return std::remainder(degrees, 360.0);
}

// A frequency and the two parts of the complex value at it.
struct Sdof {
    double frequency, real, imaginary;
};

// A single-degree-of-freedom system at 100 Hz with 5 % damping, as a
// mobility (iw / (k - m w^2 + i c w), m = 1) or, `receptance`, a
// displacement over force.
Sdof sdof(double frequency, bool mobility, double scale = 1.0, double damping = 0.05)
{
    // w is the angular frequency and wn the one at 100 Hz; re and im are the denominator's parts,
    // and d is its squared size.
    const double w = 2 * std::acos(-1.0) * frequency, wn = 2 * std::acos(-1.0) * 100;
    const double re = wn * wn - w * w, im = 2 * damping * wn * w, d = re * re + im * im;
    // 1 / (re + i im) = (re - i im) / d; times i w for the mobility.
    const double hr = re / d, hi = -im / d;
    // Multiplying hr + i hi by i w gives -w hi + i w hr. At w = wn, re is 0, so hr is 0 and -w hi
    // = w / im is positive. The mobility's real part peaks there while its imaginary part is 0.
    // `scale` multiplies both parts.
    return mobility ? Sdof{frequency, -w * hi * scale, w * hr * scale}
                    : Sdof{frequency, hr * scale, hi * scale};
}

// A file read to its end is looked at in its first lines only: what reads
// silently shows there, however long the file.
TEST(Findings, WhatReadsSilentlyIsFoundInLongFiles)
{
    // Both texts begin with a date line and hold 20000 records: four numbers a line in one, three
    // in the other.
    std::string four_columns = "2024-03-12\n", date = "2024-03-12\n";
    for (int i = 0; i < 20000; ++i) {
        four_columns += std::to_string(i) + " 0.5 -0.25 0.75\n";
        date += std::to_string(i) + " 0.5 -0.25\n";
    }
    // The date line is removed from the four-column text, so its first line is already a record.
    // The three-number text keeps its date as a header.
    four_columns.erase(0, four_columns.find('\n') + 1);
    const InputPair columns_run(four_columns, four_columns);
    const Finding* columns = columns_run.find(K::columns);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->cause.columns, 4);
    // Longer than the lines looked at, shorter than the head kept: the line
    // cut where the look ends is not taken as a line.
    const std::string twenty_kib = four_columns.substr(0, four_columns.rfind('\n', 20000) + 1);
    const InputPair shorter(twenty_kib, twenty_kib);
    EXPECT_NE(shorter.find(K::columns), nullptr);
    const InputPair date_run(date, date);
    const Finding* header = date_run.find(K::header);
    ASSERT_NE(header, nullptr);
    // The header found is recognised as holding a date.
    EXPECT_TRUE(header->cause.dated);
}

TEST(Findings, MagnitudeAndPhaseInPlaceOfRealAndImaginaryParts)
{
    // Frequencies 10 i, a magnitude 1 / (1 + i) that falls but stays positive, and a phase falling
    // by `step` from 100, wrapped.
    const auto delay = [](int count, double step) {
        return records_from(count, [step](int i) {
            return std::tuple{10.0 * i, 1.0 / (1 + i), wrapped(100 - step * i)};
        });
    };
    // A mobility from `start` on, scaled so that its imaginary part peaks
    // at `peak`.
    const auto mobility = [](int count, double start, double step, double peak,
                             double damping = 0.05) {
        // A first pass finds the largest imaginary part over the grid at scale 1. The second pass
        // scales by peak / largest, so the largest imaginary part written is `peak`.
        double largest = 0;
        for (int i = 0; i < count; ++i)
            largest =
                std::fmax(largest, std::fabs(sdof(start + step * i, true, 1, damping).imaginary));
        return records_from(count, [=](int i) {
            const Sdof s = sdof(start + step * i, true, peak / largest, damping);
            return std::tuple{s.frequency, s.real, s.imaginary};
        });
    };
    // A transfer mobility of a mode with a negative modal constant: its real
    // part negative, its imaginary part swinging from -170 to 170.
    const auto negated = [](const std::string& text) {
        // Puts a minus after every blank, so every number but the first on a line is negated. A
        // line's first number, the frequency, has no blank before it and keeps its sign.
        std::string flipped;
        for (const char c : text)
            flipped += c == ' ' ? " -" : std::string(1, c);
        // "--" back to nothing: a negative part made positive.
        for (std::size_t at; (at = flipped.find("--")) != std::string::npos;)
            flipped.erase(at, 2);
        // At least one part must remain negative, or the case would not test what its title says.
        EXPECT_NE(flipped.find(" -"), std::string::npos);
        return flipped;
    };
    const struct {
        const char* title;
        std::string bytes;
        long record;  // of the first wrap, -1 for no finding
        // Expected when the second number is taken as a magnitude in dB, as when some of them are
        // negative.
        bool decibels = false;
        // Expected when the third number is taken as a phase in radians.
        bool radians = false;
    } cases[] = {
        {"a phase that wraps", delay(25, 25), 11},
        {"a phase that wraps, in 20 records", delay(20, 25), 11},
        // Four times the magnitude is no longer less than the phase.
        {"a magnitude of a quarter of the phase",
         records_from(25,
                      [](int i) {
                          // These phases reach -175 at record 12. 4 × 43.75 is exactly 175, while
                          // the next case's 4 × 39.9 = 159.6 falls short of it.
                          return std::tuple{10.0 * i, 43.75, wrapped(100 - 25.0 * i)};
                      }),
         -1},
        {"a magnitude just under a quarter of the phase",
         records_from(25,
                      [](int i) {
                          return std::tuple{10.0 * i, 39.9, wrapped(100 - 25.0 * i)};
                      }),
         11},
        {"19 records are too few", delay(19, 25), -1},
        {"a phase that never wraps", delay(25, 5), -1},
        // A magnitude in dB: negative somewhere, within -400 and 400.
        {"a magnitude in dB",
         records_from(25,
                      [](int i) {
                          return std::tuple{10.0 * i, -20.0 - i, wrapped(100 - 25.0 * i)};
                      }),
         11, true},
        {"one negative magnitude among others",
         delay(25, 25).replace(delay(25, 25).find(" 0.5 "), 5, " -0.5 "), 11, true},
        // A phase in radians: the same, within -pi and pi.
        {"a phase in radians",
         records_from(25,
                      [](int i) {
                          // 1.7 - 0.44 × 11 = -3.14 is still above -pi. At i = 12, -3.58 wraps to
                          // about 2.70, so the first wrap is at record 11 once more.
                          return std::tuple{10.0 * i, 0.5,
                                            std::remainder(1.7 - 0.44 * i, 2 * std::acos(-1.0))};
                      }),
         11, false, true},
        {"a phase that jumps from -145 to 145",
         records_from(24,
                      [](int i) {
                          // Each period of eight falls by about 40 a step and then jumps from -145
                          // to 145. The values never come near -180 or 180, and no finding is
                          // expected.
                          const double phases[] = {60, 20, -20, -60, -100, -145, 145, 100};
                          return std::tuple{10.0 * i, 1.0, phases[i % 8]};
                      }),
         -1},
        {"a phase in radians short of the ends",
         records_from(25,
                      [](int i) {
                          // Values of 2.5 and -2.5 stay within -pi and pi, but the jump of 5
                          // between them falls short of the ends. No finding is expected.
                          return std::tuple{10.0 * i, 0.5, i < 12 ? 2.5 : -2.5};
                      }),
         -1},
        {"a magnitude in dB past -400",
         records_from(
             25,
             [](int i) {
                 // One second number of -400.5 takes them outside -400 to 400, so no finding is
                 // made even though the phases wrap.
                 return std::tuple{10.0 * i, i == 20 ? -400.5 : -20.0, wrapped(100 - 25.0 * i)};
             }),
         -1},
        {"a third number past 180", delay(24, 25) + "240 0.01 180.5\n", -1},
        // A jump of more than 180 that is not a wrap: 140 to -145.
        {"a jump short of the ends",
         records_from(25,
                      [](int i) {
                          // 140 and -145 are 285 apart, more than 180, yet neither lies near the
                          // ends.
                          return std::tuple{10.0 * i, 1.0, i < 12 ? 140.0 : -145.0};
                      }),
         -1},
        // Real and imaginary parts: none of them is magnitude and phase.
        {"a driving-point mobility, its real part positive", mobility(60, 0, 5, 100), -1},
        {"a mobility whose imaginary part stays within 180", mobility(200, 0, 1, 179), -1},
        // Its grid straddles the resonance: 170 at 97.5 Hz, -170 at 102.5 Hz.
        {"a mobility whose imaginary part swings from 170 to -170 between neighbours",
         mobility(40, 2.5, 5, 170), -1},
        // Its resonance lies between 95 and 105 Hz, far from both: there
        // the real part is small beside the imaginary one.
        {"a lightly damped mobility whose imaginary part swings from 170 to -170",
         mobility(40, 5, 10, 170, 0.005), -1},
        // Wraps alone, and never a smooth change of sign: 170, -170, 170...
        {"a third number that changes its sign only where it jumps",
         records_from(25,
                      [](int i) {
                          // Every step is a jump between 170 and -170. The sign never changes
                          // smoothly, and no finding is expected.
                          return std::tuple{10.0 * i, 1.0, i % 2 == 0 ? 170.0 : -170.0};
                      }),
         -1},
        // Steps of 90 beside the wrap: a swing, not a wrap.
        {"a step of 90 after the wrap",
         records_from(24,
                      [](int i) {
                          // The wrap from 165 to -170 is followed by a step of 90, from -170 to
                          // -80.
                          const double phases[] = {0, 40, 80, 165, -170, -80, -40, -10};
                          return std::tuple{10.0 * i, 1.0, phases[i % 8]};
                      }),
         -1},
        {"a step of 90 before the wrap",
         records_from(24,
                      [](int i) {
                          // The step of 90, from -80 to -170, comes just before the wrap from -170
                          // to 165.
                          const double phases[] = {0, -40, -80, -170, 165, 80, 40, 10};
                          return std::tuple{10.0 * i, 1.0, phases[i % 8]};
                      }),
         -1},
        {"a transfer mobility whose imaginary part swings from -170 to 170",
         negated(mobility(40, 2.5, 5, 170)), -1},
        {"an auto-spectrum",
         records_from(
             30,
             [](int i) {
                 // The squared size of a receptance scaled by 1e6, with a third number of 0: the
                 // second number is never negative, and the third never jumps.
                 const Sdof s = sdof(10.0 * i, false, 1e6);
                 return std::tuple{s.frequency, s.real * s.real + s.imaginary * s.imaginary, 0.0};
             }),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The same bytes on both sides, so each file's finding can be checked in the list below.
        const InputPair run(c.bytes, c.bytes);
        const Finding* found = run.find(K::magnitude_phase);
        // A finding is made exactly when the case names a record.
        ASSERT_EQ(found != nullptr, c.record >= 0);
        if (found == nullptr)
            continue;
        EXPECT_EQ(found->record, c.record);
        EXPECT_EQ(found->decibels, c.decibels);
        EXPECT_EQ(found->radians, c.radians);
        EXPECT_TRUE(found->misread);
        // Each file is judged by itself: both are named.
        EXPECT_EQ(run.kinds(), (std::vector<FindingKind>{K::magnitude_phase, K::magnitude_phase}));
    }
    // The magnitude is a constant -20, so the second numbers are read as dB. The excitation shares
    // the grid 0 to 240 in steps of 10, and only the response's words are checked.
    EXPECT_EQ(
        InputPair(records_from(25,
                               [](int i) {
                                   return std::tuple{10.0 * i, -20.0, wrapped(100 - 25.0 * i)};
                               }),
                  lines_of(25, 10))
            .words(K::magnitude_phase),
        "warning: in its 25 records the second number lies within -400 and 400 and the "
        "third lies within -180 and 180, where it jumps from -175 to 160 (records 12 and "
        "13), as a phase in degrees wraps: the file may hold magnitude in dB and phase, "
        "where fravlin needs real and imaginary parts; if so, write each record as its "
        "frequency, m*cos(p*pi/180) and m*sin(p*pi/180), for the magnitude m (10^(M/20) "
        "for M dB) and the phase p");
    const auto falling = [](int i) {
        // Repeats every seven records. The first jump, from -3 to 3, falls between indexes 4 and
        // 5, the records 5 and 6 the words name.
        const double phases[] = {1, 0, -1, -2, -3, 3, 2};
        return std::tuple{10.0 * i, 0.5, phases[i % 7]};
    };
    EXPECT_EQ(InputPair(records_from(25, falling), lines_of(25, 10)).words(K::magnitude_phase),
              "warning: in its 25 records the second number is never negative and the third lies "
              "within -pi and pi, where it jumps from -3 to 3 (records 5 and 6), as a phase in "
              "radians wraps: the file may hold magnitude and phase, where fravlin needs real and "
              "imaginary parts; if so, write each record as its frequency, m*cos(p) and m*sin(p), "
              "for the magnitude m and the phase p");
    // A long file is judged by its first 65536 records, and said so.
    const std::string long_delay = delay(70000, 25);
    // 70000 records of the delay. Only the first 65536 are judged, which the `total` field and the
    // words both carry.
    const InputPair long_run(long_delay, long_delay);
    ASSERT_NE(long_run.find(K::magnitude_phase), nullptr);
    EXPECT_EQ(long_run.find(K::magnitude_phase)->total, 65536);
    // Only the opening 42 characters are compared, enough to show the word "first" before the
    // count.
    EXPECT_EQ(long_run.words(K::magnitude_phase).substr(0, 42),
              "warning: in its first 65536 records the se");
    const InputPair run(delay(25, 25), lines_of(25, 10));
    // A suspected magnitude and phase marks the run's status as EXIT_SUSPECT_INPUT.
    EXPECT_EQ(run_status(run.findings), EXIT_SUSPECT_INPUT);
    EXPECT_EQ(run.words(K::magnitude_phase),
              "warning: in its 25 records the second number is never negative and the third lies "
              "within -180 and 180, where it jumps from -175 to 160 (records 12 and 13), as a "
              "phase in degrees wraps: the file may hold magnitude and phase, where fravlin needs "
              "real and imaginary parts; if so, write each record as its frequency, "
              "m*cos(p*pi/180) and m*sin(p*pi/180), for the magnitude m and the phase p");
}

TEST(Findings, UnequalLengthsWhenBothAreReadWholeAndDivided)
{
    const struct {
        const char* title;
        std::string response;
        std::string excitation;
        int input;  // the longer, -1 when there is no such finding
        // The records of the longer file left undivided. first and last are their lowest and
        // highest frequencies.
        long not_divided;
        double first;
        double last;
    } cases[] = {
        {"a longer response", lines_of(5), lines_of(3), 0, 2, 0.75, 1},
        {"a longer excitation", lines_of(3), lines_of(5), 1, 2, 0.75, 1},
        {"one record more", lines_of(4), lines_of(3), 0, 1, 0.75, 0.75},
        {"equal lengths", lines_of(3), lines_of(3), -1, 0, 0, 0},
        {"an excitation without records", lines_of(3), "", -1, 0, 0, 0},
        {"a sync error", lines_of(5), lines_of(3, 1.5), -1, 0, 0, 0},
        {"a file read only up to a comment", lines_of(5), lines_of(3) + "# end\n" + lines_of(2), -1,
         0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // For "a longer response", lines_of(5) against lines_of(3) leaves records 3 and 4
        // undivided, at 0.75 and 1. When frequencies part early or a file stops at text, no
        // unequal_lengths finding is made.
        InputPair run(c.response, c.excitation);
        const Finding* found = run.find(K::unequal_lengths);
        if (c.input < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->input, c.input);
        EXPECT_FALSE(found->misread);
        EXPECT_EQ(found->count, c.not_divided);
        // The first undivided record is index 3 in every case here, since the shorter file has 3
        // records each time.
        EXPECT_EQ(found->record, 3);
        EXPECT_EQ(found->frequency[0], c.first);
        EXPECT_EQ(found->frequency[1], c.last);
        // Unequal lengths are not a misread, so the status stays EXIT_COMPLETE.
        EXPECT_EQ(run_status(run.findings), EXIT_COMPLETE);
    }
    // Indexes 400 to 800 are left, 401 records. Their frequencies run from 400 × 0.25 = 100 to 800
    // × 0.25 = 200.
    EXPECT_EQ(InputPair(lines_of(801), lines_of(400)).words(K::unequal_lengths),
              "warning: r.txt has 801 records and e.txt 400: the last 401 records of r.txt "
              "(frequencies 100 to 200) were not divided");
    // A single undivided record gets the singular wording and one frequency.
    EXPECT_EQ(InputPair(lines_of(3), lines_of(4)).words(K::unequal_lengths),
              "warning: e.txt has 4 records and r.txt 3: the last record of e.txt (frequency "
              "0.75) was not divided");
}

// A nan in a record divided is named under its file, with the count; an
// infinity is none, whatever its sign.
TEST(Findings, NansInTheRecordsDivided)
{
    // The response holds nan at records 1 and 3 (-NaN counts), and its inf and -inf count for
    // nothing. The excitation's nan is a frequency. A nan frequency does not stop the records
    // divided, so record 2 of the excitation is still among them.
    const InputPair run("0 1 0\n0.25 nan 0\n0.5 inf -inf\n0.75 1 -NaN\n",
                        "0 1 1\n0.25 1 1\nnan 1 1\n0.75 1 1\n");
    std::vector<const Finding*> nans;
    for (const Finding& found : run.findings)
        if (found.kind == K::not_a_number)
            nans.push_back(&found);
    ASSERT_EQ(nans.size(), 2u);
    EXPECT_EQ(nans[0]->input, 0);
    EXPECT_EQ(nans[0]->count, 2);
    EXPECT_EQ(nans[0]->record, 1);
    EXPECT_EQ(nans[0]->line, 2);
    EXPECT_EQ(nans[1]->input, 1);
    EXPECT_EQ(nans[1]->count, 1);
    EXPECT_EQ(nans[1]->line, 3);
    EXPECT_EQ(run_status(run.findings), EXIT_COMPLETE);
    EXPECT_EQ(finding_text(*nans[0], "r.txt", "e.txt"),
              "warning: r.txt holds nan at 2 records, the first at record 2 (frequency 0.25, line "
              "2); the result lines there hold nan");
    EXPECT_EQ(finding_text(*nans[1], "r.txt", "e.txt"),
              "warning: e.txt holds nan at 1 record, the first at record 3 (line 3); the result "
              "lines there hold nan");
    // Clean records give no nan finding.
    EXPECT_EQ(InputPair(lines_of(3), lines_of(3)).find(K::not_a_number), nullptr);
}

TEST(Findings, TheExitStatusOfARunCarriedOut)
{
    const struct {
        // Only the kind and the misread flag are set. Every other field is left as a default
        // Finding has it.
        std::vector<std::pair<FindingKind, bool>> findings;  // kind, misread
        int status;
    } cases[] = {
        {{}, EXIT_COMPLETE},
        {{{K::partial_record, false}, {K::zero_excitation, false}}, EXIT_COMPLETE},
        {{{K::partial_record, false}, {K::skipped_text, true}}, EXIT_SUSPECT_INPUT},
        {{{K::skipped_text, true}, {K::sync_error, false}}, EXIT_SYNC_ERROR},
        {{{K::sync_error, false}, {K::misaligned, true}}, EXIT_SYNC_ERROR},
    };
    for (const auto& c : cases) {
        std::vector<Finding> findings;
        for (const auto& [kind, misread] : c.findings) {
            Finding found;
            found.kind = kind;
            found.misread = misread;
            findings.push_back(found);
        }
        EXPECT_EQ(run_status(findings), c.status);
    }
}

TEST(Findings, RecordsPastTheLimitAreToldAtOnce)
{
    // An otherwise empty Input whose outcome says records past the limit were ignored.
    Input input;
    input.outcome.records_ignored = true;
    const std::vector<Finding> findings = diagnose_reading(input, 1);
    ASSERT_EQ(findings.size(), 1u);
    // The second argument to diagnose_reading is the input's index, and the finding carries it.
    EXPECT_EQ(findings[0].input, 1);
    EXPECT_EQ(finding_text(findings[0], "r.txt", "e.txt"), "warning: the records after the first "
                                                               + std::to_string(MAX_POINTS)
                                                               + " were ignored");
    // A default Input reports nothing.
    EXPECT_TRUE(diagnose_reading(Input{}, 0).empty());
}

// The fixes, applied to the file as a careful user applies the printed
// words: each must give the numbers meant, in one round.

std::string utf16(const std::string& ascii)
{
    // A two-byte mark, then each character followed by a zero byte, low byte first. Only ASCII
    // text is written correctly this way.
    std::string bytes = "\xff\xfe";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

bool digit_at(const std::string& text, std::size_t at)
{
    // An index past the end counts as no digit, so callers may look at at + 1 at the text's end.
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// The lines named, deleted together: each by its number before any is.
std::string delete_lines(const std::string& text, const std::vector<LineSet>& deleted)
{
    // Line numbers always count lines of the original text, so removing one line never shifts the
    // numbers of the others. A last line without a line end still counts.
    std::string kept;
    long long line = 1;
    for (std::size_t at = 0; at < text.size(); ++line) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        // Only whole runs are named by their ends; others by their first.
        bool named = false;
        for (const LineSet& lines : deleted)
            named = named
                    || (lines.count == lines.last - lines.first + 1 && line >= lines.first
                        && line <= lines.last);
        if (!named)
            kept += text.substr(at, end - at);
        at = end;
    }
    return kept;
}

// The items of `text` between blanks, each passed to `change`, which may
// rewrite it; the blanks are kept.
template <typename Change>
std::string each_item(const std::string& text, Change change)
{
    // For example, "  0.25\t1\n" passes "0.25" and then "1" to `change` and keeps every blank and
    // the line end.
    std::string fixed;
    for (std::size_t at = 0; at < text.size();) {
        // The blanks before the item are copied as they are. The search runs to the text's end
        // when no item follows.
        const std::size_t start = std::min(text.find_first_not_of(" \t\r\n", at), text.size());
        fixed += text.substr(at, start - at);
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        std::string item = text.substr(start, end - start);
        // An empty item, such as the text after the last blanks, is never passed to `change`.
        if (!item.empty())
            change(item);
        fixed += item;
        at = end;
    }
    return fixed;
}

// Prints `value` with 17 significant digits, so reading the text back gives the same double.
std::string shortest(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// "write each complex number as two numbers, its real and its imaginary
// part", and the frequency "as its real part alone": "(1.5-0.3j)" or
// "1.5-0.3i" or "(1.5,-0.3)" as "1.5 -0.3". A user splits it before the
// sign that is not an exponent's, and deletes the parentheses and the j.
void split_complex(std::string& item, bool first_of_line, bool complex_frequency)
{
    std::string text = item;
    // The outer parentheses are removed only when something lies between them.
    if (text.size() > 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    std::string real, imaginary;
    // A comma form such as "(1.5,-0.3)" splits at the comma into "1.5" and "-0.3".
    if (const std::size_t comma = text.find(','); comma != std::string::npos) {
        real = text.substr(0, comma);
        imaginary = text.substr(comma + 1);
    } else if (!text.empty() && std::string("ij").find(text.back()) != std::string::npos) {
        text.pop_back();
        std::size_t sign = text.find_last_of("+-");
        // Signs preceded by e or E belong to exponents and are passed over.
        while (sign != std::string::npos && sign > 0 && std::tolower(text[sign - 1]) == 'e')
            sign = text.find_last_of("+-", sign - 1);
        // With no sign, or only a leading one, the whole item is the imaginary part and the real
        // part is 0.
        if (sign == std::string::npos || sign == 0) {
            real = "0";
            imaginary = text;
        } else {
            // For "1.5e+00+-3e-01j", the last sign is the minus of "+-3". The '+' before it is
            // dropped from the real part, giving "1.5e+00" and "-3e-01".
            real = text.substr(0, text[sign - 1] == '+' ? sign - 1 : sign);
            imaginary = text.substr(sign);
        }
    } else {
        return;
    }
    // The first item of a line in a file with complex frequencies keeps only its real part, so
    // "0.25+0i" becomes "0.25".
    item = first_of_line && complex_frequency ? real : real + " " + imaginary;
}

// "write each as two numbers, its real part m*cos(p*pi/180) and its
// imaginary part m*sin(p*pi/180) for the magnitude m (10^(dB/20)) and the
// phase p".
void convert_polar(std::string& item)
{
    // Only items that begin with a parenthesis and hold a comma are converted; all others are left
    // unchanged.
    const std::size_t comma = item.find(',');
    if (item.empty() || item.front() != '(' || comma == std::string::npos)
        return;
    // strtod stops at the first character that is not part of a number, so the unit after the
    // decibels and the degree sign after the phase are passed over.
    const double db = std::strtod(item.c_str() + 1, nullptr);
    const double degrees = std::strtod(item.c_str() + comma + 1, nullptr);
    const double m = std::pow(10.0, db / 20.0), p = degrees * std::acos(-1.0) / 180.0;
    // For "(6.02...dB,-1.8e+002°)", m is about 2 and p is -pi, so the record becomes about -2 and
    // 0. That is why those cases are compared within a tolerance.
    item = shortest(m * std::cos(p)) + " " + shortest(m * std::sin(p));
}

// The change that the finding names, made to `text`; false when it names
// no one change (a notation that reads more than one way). Lines to delete
// are added to `deleted`, to be deleted together once every change is made.
bool apply_fix(const Finding& found, std::string& text, std::vector<LineSet>& deleted)
{
    // Each kind of cause makes its change to `text` in place. Line deletions are only gathered, so
    // their numbers keep referring to the text as it stands.
    const CauseFacts& cause = found.cause;
    switch (found.kind) {
    case K::encoding:
        if (cause.utf8_mark) {
            // The three bytes of the mark are dropped, and the rest is left as it is.
            text.erase(0, 3);
        } else {
            std::string ascii;
            // Keeps one byte of each pair, starting after the two-byte mark when there is one. The
            // second byte of a pair is kept when the text is big-endian. An odd last byte is
            // dropped.
            for (std::size_t i = cause.utf16_mark ? 2 : 0; i + 1 < text.size(); i += 2)
                ascii += text[cause.big_endian ? i + 1 : i];
            text = ascii;
        }
        return true;
    case K::common_factor: {
        // "multiply each number by F, then delete line N"
        const double factor = std::strtod(cause.factor.c_str(), nullptr);
        std::string fixed;
        long long line = 1;
        for (std::size_t at = 0; at < text.size(); ++line) {
            // Finds where the line ends. For a last line without a line end, min(npos, size - 1) +
            // 1 gives size, so that line is still handled.
            const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
            // Lines after the factor's line are multiplied item by item. Lines before it are kept,
            // and the factor's line itself is dropped.
            if (line > cause.form_line) {
                fixed += each_item(text.substr(at, end - at), [factor](std::string& item) {
                    item = shortest(std::strtod(item.c_str(), nullptr) * factor);
                });
            } else if (line < cause.form_line) {
                fixed += text.substr(at, end - at);
            }
            at = end;
        }
        text = fixed;
        return true;
    }
    case K::missing_value:
        // "delete line N": the record meant is not there.
        if (cause.lines.count > 1)
            return false;
        // A set of one line, {N, N, 1}, passes delete_lines' whole-run test.
        deleted.push_back({cause.form_line, cause.form_line, 1});
        return true;
    case K::header:
    case K::comments:
        // Comments after a blank line: "if the records after them go on
        // with the data, delete them".
        deleted.push_back(cause.lines);
        return true;
    case K::number_form: {
        const unsigned readings = cause.comma_readings;
        // Only one clear reading of the commas, or none, can be carried out. Any mixture of
        // readings leaves the text unchanged and returns false.
        if (readings != 0 && readings != COMMA_DECIMAL && readings != COMMA_THOUSANDS)
            return false;
        std::string fixed;
        // "delete each comma within double quotes" or "replace each comma
        // within double quotes by a point"; none where they read both ways.
        if (cause.quoted_readings == (COMMA_DECIMAL | COMMA_THOUSANDS))
            return false;
        bool quoted = false;
        for (const char c : text) {
            // Toggles at each double quote, so commas between a pair of quotes are the ones
            // inside.
            quoted = quoted != (c == '"');
            // A comma inside quotes becomes a point when it is a decimal comma and is dropped when
            // it separates thousands. For example, "1,000.5" inside quotes becomes "1000.5".
            if (!(quoted && c == ',' && cause.quoted_readings != 0))
                fixed += c;
            else if (cause.quoted_readings == COMMA_DECIMAL)
                fixed += '.';
        }
        text = fixed;
        fixed.clear();
        // "delete each double quote", "delete each bracket and
        // parenthesis", then the complex and polar numbers split.
        for (const char c : text)
            if (!(cause.examples[QUOTED].size() > 0 && c == '"')
                && !(cause.examples[BRACKETED].size() > 0 && std::strchr("[]()", c) != nullptr))
                fixed += c;
        text = fixed;
        fixed.clear();
        if (!cause.examples[TYPE_COLUMN].empty()) {
            // "delete the last column, the letters i, o and u"
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = std::min(text.find('\n', at), text.size());
                // The last character of the line that is not a blank.
                const std::size_t last = text.find_last_not_of(" \t\r", end - 1);
                // A type column is a final i, o or u standing alone after a blank or tab.
                const bool type = last != std::string::npos && last >= at
                                  && std::strchr("iou", text[last]) != nullptr && last > at
                                  && std::strchr(" \t", text[last - 1]) != nullptr;
                // The line is cut just before that letter, keeping the blanks before it, and every
                // line is ended with a line end.
                fixed += text.substr(at, (type ? last : end) - at) + "\n";
                at = end + 1;
            }
            text = fixed;
            fixed.clear();
        }
        if (!cause.examples[COMPLEX].empty() || !cause.examples[POLAR].empty()) {
            std::string lines;
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
                bool first = true;
                // Commas between complex numbers are separators: split on
                // them first, as the comma fix that follows would.
                std::string line = text.substr(at, end - at);
                // "1.5 - 0.3i", written with blanks, is one number too.
                line = std::regex_replace(line, std::regex("([0-9.]) +([+-]) +([0-9.]+[ij])"),
                                          "$1$2$3");
                // When the complex numbers are written in parentheses, a comma separates a
                // number's two parts and is kept.
                if (!cause.examples[COMPLEX].empty() && cause.examples[COMPLEX].front() != '(')
                    std::replace(line.begin(), line.end(), ',', ' ');
                // `first` is true only for a line's first item, the frequency. split_complex keeps
                // only the real part of that item when the frequencies are complex.
                lines += each_item(line, [&](std::string& item) {
                    if (!cause.examples[POLAR].empty())
                        convert_polar(item);
                    else
                        split_complex(item, first, cause.complex_frequency);
                    first = false;
                });
                at = end;
            }
            text = lines;
        }
        if (!cause.points_example.empty()) {
            // "delete each point within a number, then ..."
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!(text[i] == '.' && i > 0 && digit_at(text, i - 1) && digit_at(text, i + 1)))
                    fixed += text[i];
            text = fixed;
            fixed.clear();
        }
        // Reads `text` and writes `fixed`. The step after this loop also works on `fixed`.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // A comma between digits is replaced by a point when it is decimal and dropped when it
            // separates thousands. Any other separator becomes a blank.
            const bool within = c == ',' && i > 0 && digit_at(text, i - 1) && digit_at(text, i + 1);
            if (within && readings == COMMA_DECIMAL)
                fixed += '.';
            else if (within && readings == COMMA_THOUSANDS)
                continue;
            else if (cause.separators.find(c) != std::string::npos)
                fixed += ' ';
            else if (!cause.examples[D_EXPONENT].empty() && (c == 'D' || c == 'd'))
                fixed += 'E';
            else if (!cause.examples[EXPONENT_WITHOUT_E].empty() && (c == '+' || c == '-') && i > 0
                     && digit_at(text, i - 1) && text.rfind('.', i) != std::string::npos
                     && text.find_last_of(" \t\n", i) < text.rfind('.', i))
                fixed += std::string("E") + c;
            else
                fixed += c;
        }
        if (!cause.examples[MSVC_SPECIAL].empty()) {
            // "each 1.#INF by inf and each 1.#IND or 1.#QNAN by nan, with the
            // digits after them"
            for (const auto& [spelled, word] :
                 {std::pair{"1.#INF", "inf"}, {"1.#IND", "nan"}, {"1.#QNAN", "nan"}}) {
                for (std::size_t at; (at = fixed.find(spelled)) != std::string::npos;) {
                    // The digits after the spelling go too, so "-1.#INF00" becomes "-inf".
                    std::size_t end = at + std::string_view(spelled).size();
                    while (digit_at(fixed, end))
                        ++end;
                    fixed.replace(at, end - at, word);
                }
            }
        }
        text = fixed;
        return true;
    }
    case K::columns: {
        // Only a four-column file with exactly one of a leading index or a trailing coherence
        // column names a single column to delete.
        if (cause.columns != 4 || cause.index_first == cause.coherence_last)
            return false;
        // "delete the first column" or "delete the fourth column"
        const std::size_t column = cause.index_first ? 0 : 3;
        // Pending deletions are made now and the list is emptied, so their numbers still apply to
        // the text they were taken from.
        text = delete_lines(text, deleted);
        deleted.clear();
        std::string fixed, line;
        // A line end is added when the text lacks one, so the last line is also handled.
        for (const char c : text + (text.empty() || text.back() == '\n' ? "" : "\n")) {
            if (c != '\n') {
                line += c;
                continue;
            }
            std::vector<std::string> items;
            for (std::size_t at = 0; at < line.size();) {
                const std::size_t start = line.find_first_not_of(" \t\r", at);
                if (start == std::string::npos)
                    break;
                const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
                items.push_back(line.substr(start, end - start));
                at = end;
            }
            // Only lines of exactly four items lose the column. Other lines keep all their items.
            if (items.size() == 4)
                items.erase(items.begin() + static_cast<long>(column));
            // Items are rejoined with one blank after each, so the line's own spacing is not kept.
            for (const std::string& item : items)
                fixed += item + ' ';
            fixed += '\n';
            line.clear();
        }
        text = fixed;
        return true;
    }
    default:
        // Any kind that names no change to the text fails the test if it reaches here.
        ADD_FAILURE() << "not a cause";
        return false;
    }
}

struct Record {
    double frequency, real, imaginary;
    // Compares all three doubles exactly. Infinities are equal to themselves, so such records
    // compare as meant.
    bool operator==(const Record&) const = default;
};

std::vector<Record> records_of(const std::string& text)
{
    const Input input = read_input("r.txt", text);
    // Text left unread, or records that did not match, after the changes fail the case, shown with
    // the changed text.
    EXPECT_FALSE(input.outcome.stopped_at_text) << text;
    EXPECT_EQ(input.outcome.mismatches, 0) << text;
    std::vector<Record> records;
    const Spectrum& s = input.spectrum;
    for (long i = 0; i < s.count; ++i)
        records.push_back({s.frequency[i], s.real[i], s.imaginary[i]});
    return records;
}

// The two records most cases mean. 1000.5 gives thousands separators something to act on, and the
// other values have decimals.
const std::vector<Record> MEANT = {{0.25, 1.5, -0.3}, {1000.5, 1.25, -0.5}};

struct FixCase {
    const char* title;
    std::string bytes;
    std::vector<Record> meant;
    // When true, the two parts are compared within 1e-12, for values that are computed; the
    // frequency is still compared exactly.
    bool near = false;
};

// clang-format off
const FixCase FIXES[] = {
    {"a German spreadsheet's CSV", "Frequenz;Real;Imag\r\n0,25;1,5;-0,3\r\n1000,5;1,25;-0,5\r\n",
     MEANT},
    {"a German spreadsheet's CSV with points between thousands",
     "0,25;1,5;-0,3\r\n1.000,5;1,25;-0,5\r\n", MEANT},
    {"points between thousands only past the lines looked at",
     "0,25;1,5;-0,3\n250,5;1,5;-0,3\n500,5;1,5;-0,3\n750,5;1,5;-0,3\n1.000,5;1,25;-0,5\n",
     {{0.25, 1.5, -0.3}, {250.5, 1.5, -0.3}, {500.5, 1.5, -0.3}, {750.5, 1.5, -0.3},
      {1000.5, 1.25, -0.5}}},
    {"whole numbers on the first line, decimal commas on the next",
     "0;1;0\n0,25;1,5;-0,3\n", {{0, 1, 0}, {0.25, 1.5, -0.3}}},
    {"a spreadsheet's CSV UTF-8", "\xef\xbb\xbf" "f,re,im\r\n0.25,1.5,-0.3\r\n1000.5,1.25,-0.5\r\n",
     MEANT},
    {"PowerShell's \">\"", utf16("0.25 1.5 -0.3\r\n1000.5 1.25 -0.5\r\n"), MEANT},
    {"thousands separators between blanks", "0.25  1.5  -0.3\n1,000.5  1.25  -0.5\n", MEANT},
    {"thousands separators between tabs", "1,000\t-7.95\t6.27\n1,250\t-7.5\t6\n",
     {{1000, -7.95, 6.27}, {1250, -7.5, 6}}},
    {"thousands separators and commas between numbers", "0.25, 1.5, -0.3\n1,000.5, 1.25, -0.5\n",
     MEANT},
    {"decimal commas and commas between numbers", "0,25, 1,5, -0,3\n1000,5, 1,25, -0,5\n", MEANT},
{"MSVC's infinities", "0.25 1.#INF00 -1.#INF00\n1000.5 1.25 -0.5\n",
     {{0.25, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
      {1000.5, 1.25, -0.5}}},
    {"Fortran's exponents without E", " 0.250000+000 0.150000+001 -0.300000+000\n"
     " 0.100050+004 0.125000+001 -0.500000+000\n", MEANT},
    {"Fortran's D exponents", " 2.5D-01  1.5D+00 -3.0D-01\n 1.0005D+03  1.25D+00 -5.0D-01\n", MEANT},
    {"an Octave file", "# name: x\n# type: matrix\n 0.25 1.5 -0.3\n 1000.5 1.25 -0.5\n", MEANT},
    {"C++ and semicolon comments", "// by LabVIEW\n; f re im\n0.25 1.5 -0.3\n1000.5 1.25 -0.5\n",
     MEANT},
    {"a comment between the records", "0.25 1.5 -0.3\n# second sweep\n1000.5 1.25 -0.5\n", MEANT},
    {"semicolons at the ends", "0.25;1.5;-0.3;\n1000.5;1.25;-0.5;\n", MEANT},
    {"a comma at the end of each line", "f,re,im,\n0.25,1.5,-0.3,\n1000.5,1.25,-0.5,\n", MEANT},
    {"a comma after blank-separated numbers", "0.25 1.5 -0.3,\n1000.5 1.25 -0.5,\n", MEANT},
    {"bars", "0.25|1.5|-0.3\n1000.5|1.25|-0.5\n", MEANT},
    {"pandas' to_csv with its index", ",f,re,im\n0,0.25,1.5,-0.3\n1,1000.5,1.25,-0.5\n", MEANT},
    {"a coherence column", "0.25 1.5 -0.3 0.98\n1000.5 1.25 -0.5 0.5\n", MEANT},
    {"an analyzer's header block", "DSA-4100\nDate: 2024-03-12\nTime: 14:05:11\nSamples 2 2\n"
     "Hz m/s/N m/s/N\n0.25 1.5 -0.3\n1000.5 1.25 -0.5\n", MEANT},
    {"a first line that begins with a date",
     "2024-03-12 14:05:11 FRF export\n0.25 1.5 -0.3\n1000.5 1.25 -0.5\n", MEANT},
    {"a date alone, read as a record", "2024-03-12\n0.25 1.5 -0.3\n1000.5 1.25 -0.5\n", MEANT},
    {"PowerShell's Export-Csv", "#TYPE System.Management.Automation.PSCustomObject\r\n"
     "\"Frequency\",\"Real\",\"Imag\"\r\n\"0.25\",\"1.5\",\"-0.3\"\r\n\"1000.5\",\"1.25\",\"-0.5\"\r\n",
     MEANT},
    {"an English spreadsheet's CSV, thousands in quotes",
     "Frequency (Hz),Real,Imaginary\r\n0.25,1.5,-0.3\r\n\"1,000.5\",1.25,-0.5\r\n", MEANT},
    {"LibreOffice's quoted decimal commas, some like thousands",
     "\"0,25\",\"1,5\",\"-0,3\"\n\"1000,5\",\"1,250\",\"-0,5\"\n", MEANT},
    {"decimal commas in quotes between commas",
     "\"0,25\",\"1,5\",\"-0,3\"\n\"1000,5\",\"1,25\",\"-0,5\"\n", MEANT},
    {"R's write.table", "\"f\" \"re\" \"im\"\n\"1\" 0.25 1.5 -0.3\n\"2\" 1000.5 1.25 -0.5\n", MEANT},
    {"numpy's savetxt of a complex array",
     " (2.5e-01+0e+00j)  (1.5e+00+-3e-01j)\n (1.0005e+03+0e+00j)  (1.25e+00-5e-01j)\n", MEANT},
    {"Python's complex numbers", "0.25 (1.5-0.3j)\n1000.5 1.25-0.5j\n", MEANT},
    {"MATLAB's complex numbers", "0.25+0i,1.5-0.3i\n1000.5+0i,1.25-0.5i\n", MEANT},
    {"Fortran's complex numbers", " 0.25 (1.5,-0.3)\n 1000.5 (1.25,-0.5)\n", MEANT},
    {"MATLAB's disp of complex numbers", "        0.25 +         0i         1.5 -       0.3i\n"
     "      1000.5 +         0i        1.25 -       0.5i\n", MEANT},
    {"numpy's print", "[[ 0.25   1.5   -0.3 ]\n [ 1000.5  1.25  -0.5 ]]\n", MEANT},
    {"Python's list of lists", "[[0.25, 1.5, -0.3], [1000.5, 1.25, -0.5]]\n", MEANT},
    {"Python's tuples", "(0.25, 1.5, -0.3)\n(1000.5, 1.25, -0.5)\n", MEANT},
    {"a Markdown table", "| f | re | im |\n|---|---|---|\n| 0.25 | 1.5 | -0.3 |\n"
     "| 1000.5 | 1.25 | -0.5 |\n", MEANT},
    {"LTspice's polar export", "Freq.\tV(out)\n2.5e-01\t(0e+000dB,90e+000\xc2\xb0)\n"
     "1.0005e+03\t(6.0205999132796239e+000dB,-1.8e+002\xc2\xb0)\n",
     {{0.25, 0, 1}, {1000.5, -2, 0}}, true},
    {"gnuplot's set table with its type column", "\n# Curve 0 of 1, 2 points\n"
     "# x y ylow type\n0.25  1.5  -0.3  i\n1000.5  1.25  -0.5  i\n", MEANT},
    {"dashes in a record", "0.25 1.5 -0.3\n0.5 --- 1\n1000.5 1.25 -0.5\n", MEANT},
    {"an empty field between commas", "0.25,1.5,-0.3\n0.5,,1\n1000.5,1.25,-0.5\n", MEANT},
    {"an empty field with decimal commas", "0,25;1,5;-0,3\n0,5;;1\n1000,5;1,25;-0,5\n", MEANT},
    {"MATLAB's disp with a common factor",
     "   1.0e+03 *\n\n    0.00025   0.0015   -0.0003\n    1.0005    0.00125  -0.0005\n", MEANT,
     true},
    {"gnuplot's data sets", "# Curve 0 of 2\n0.25 1.5 -0.3\n\n\n# Curve 1 of 2\n# x y z\n"
     "1000.5 1.25 -0.5\n", MEANT},
    {"a header, comments and decimal commas in UTF-8 with its mark",
     "\xef\xbb\xbf# by hand\n% and\nf;re;im\n\n0,25;1,5;-3,0D-01\n1000,5;1,25;-5,0D-01\n", MEANT},
};
// clang-format on

TEST(Fixes, EachNamedFixGivesTheNumbersMeant)
{
    for (const FixCase& c : FIXES) {
        SCOPED_TRACE(c.title);
        // The excitation is empty. Only the response's cause findings are used below, whatever the
        // pair gives.
        InputPair run(c.bytes, "");
        std::string fixed = c.bytes;
        int causes = 0;
        // The encoding first: the other changes are told of its text.
        std::vector<LineSet> deleted;
        for (const Finding& found : run.findings) {
            // Kinds from encoding to columns, in the enumeration's order, are treated as causes.
            // Every other finding is passed over.
            if (found.kind < K::encoding || found.kind > K::columns)
                continue;
            ++causes;
            // Each change must be carried out, and its printed words are shown when one is
            // refused.
            EXPECT_TRUE(apply_fix(found, fixed, deleted)) << finding_text(found, "r.txt", "e.txt");
        }
        // The deletions gathered from all the findings are made together at the end.
        fixed = delete_lines(fixed, deleted);
        // Every case must give at least one cause, or nothing would have been changed.
        EXPECT_GT(causes, 0);
        const std::vector<Record> got = records_of(fixed);
        ASSERT_EQ(got.size(), c.meant.size()) << fixed;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Polar values converted are near the numbers meant; others exact.
            EXPECT_EQ(got[i].frequency, c.meant[i].frequency) << fixed;
            if (c.near) {
                EXPECT_NEAR(got[i].real, c.meant[i].real, 1e-12) << fixed;
                EXPECT_NEAR(got[i].imaginary, c.meant[i].imaginary, 1e-12) << fixed;
            } else {
                // Every other case must give exactly the numbers meant.
                EXPECT_EQ(got[i], c.meant[i]) << fixed;
            }
        }
    }
}

// Where commas read more than one way, every reading is named, none as
// the one fix, and the reading meant is among them.
TEST(Fixes, CommasThatReadSeveralWaysGetEveryReadingAndNoOneFix)
{
    const struct {
        const char* title;
        std::string bytes;
        // The set of readings the commas allow, as bits to be combined.
        unsigned readings;
    } cases[] = {
        {"groups of three between blanks", "1,000 2,500 3,750\n1,250 2,000 3,000\n",
         COMMA_THOUSANDS | COMMA_DECIMAL},
        {"a pair of whole numbers", "10,20\n", COMMA_DECIMAL | COMMA_BETWEEN},
        {"one group of three alone", "1,000\n", COMMA_THOUSANDS | COMMA_DECIMAL | COMMA_BETWEEN},
        {"groups of three alone", "100,250,300\n", COMMA_THOUSANDS | COMMA_BETWEEN},
        {"groups with a fraction", "12,345,678.9\n", COMMA_THOUSANDS | COMMA_BETWEEN},
        {"a decimal comma beside a point", "0 1 0\n0.25 1,5\n", COMMA_DECIMAL | COMMA_BETWEEN},
        {"groups of three, then lines of other counts", "1,000 2 3\n1,250 2\n",
         COMMA_THOUSANDS | COMMA_DECIMAL | COMMA_BETWEEN},
        {"a group of three among commas between numbers", "1,000.5,2.5,3.5\n",
         COMMA_THOUSANDS | COMMA_BETWEEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const InputPair run(c.bytes, "");
        const Finding* form = run.find(K::number_form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->cause.comma_readings, c.readings);
        std::string text = c.bytes;
        std::vector<LineSet> deleted;
        // Since no one reading is settled, the text is left as it is and false is returned.
        EXPECT_FALSE(apply_fix(*form, text, deleted));
    }
    // Commas that may stand within numbers are replaced only between them.
    EXPECT_NE(InputPair("1,000, 1,250, -2,500\n", "")
                  .words(K::number_form)
                  .find("each comma between numbers by a blank; it also holds"),
              std::string::npos);
    // Each reading is shown with its value, and the words end with what tells the readings apart.
    EXPECT_EQ(InputPair("1,000\n", "").words(K::number_form),
              "warning: line 1 holds numbers with commas that can be read three ways: \"1,000\" is "
              "1000 if its comma is a thousands separator, 1.000 if its comma is a decimal comma, "
              "or 1 and 000 if its comma stands between numbers; then delete each comma within a "
              "number, replace each decimal comma by a point, or replace each comma between "
              "numbers by a blank; the count of numbers on a line and the step from one frequency "
              "to the next tell which is meant");
    // The semicolons get their replacement first; the commas between them read two ways.
    EXPECT_EQ(InputPair("0;1,000;2,500\n", "").words(K::number_form),
              "warning: line 1 holds numbers with semicolons (\";\") between them; replace each "
              "semicolon by a blank; it also holds commas that can be read two "
              "ways: \"1,000\" is 1000 if its comma is a thousands separator, or 1.000 if its "
              "comma is a decimal comma; then delete each comma within a number, or replace each "
              "decimal comma by a point; the count of numbers on a line and the step from one "
              "frequency to the next tell which is meant");
}

}  // namespace
