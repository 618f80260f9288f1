// End-to-end runs of the built program: the console transcript byte for
// byte, the result files, and what happens on bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "example_system.h"
#include "program.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace {

// Summaries of two spectra of three records at 10, 20 and 30.
const std::string SUMMARIES_10_TO_30 =
    "\n\n Response Function Statistics \n"
    "\n number of points   = 3 "
    "\n starting frequency =           10"
    "\n ending frequency   =           30 \n"
    "\n\n Excitation Function Statistics \n"
    "\n number of points   = 3 "
    "\n starting frequency =           10"
    "\n ending frequency   =           30 \n\n";

// (1+0i)/(1+0i), (0+1i)/(1+0i), (2+0i)/(0+2i)
const std::string RESPONSE = "10 1 0\n20 0 1\n30 2 0\n";
// Dividing RESPONSE by EXCITATION record by record gives 1+0i at 10, 0+1i at 20, and 2/(2i) = -i
// at 30. COMPLEX_LINES and MAGNITUDE_PHASE_LINES below are those three quotients as the program
// writes them.
const std::string EXCITATION = "10 1 0\n20 1 0\n30 0 2\n";
// Expected complex.out: frequency, real part and imaginary part, each line ending in a blank
// before the line end.
const std::string COMPLEX_LINES =
    "   1.00000e+01     1.0000e+00     0.0000e+00 \n"
    "   2.00000e+01     0.0000e+00     1.0000e+00 \n"
    "   3.00000e+01     0.0000e+00    -1.0000e+00 \n";
// Expected magnitude_phase.out: each quotient has magnitude 1, and its phase in degrees is 0, 90
// and -90. Unlike complex.out, these lines have no trailing blank.
const std::string MAGNITUDE_PHASE_LINES =
    "   1.00000e+01     1.0000e+00      0.0000e+00\n"
    "   2.00000e+01     1.0000e+00      9.0000e+01\n"
    "   3.00000e+01     1.0000e+00     -9.0000e+01\n";

// Sets up a fresh scratch folder holding the two inputs under the names r.txt and e.txt, which
// most tests then type at the prompts.
struct Fixture {
    ScratchDir dir;
    Fixture(const std::string& response, const std::string& excitation)
    {
        write_file(dir / "r.txt", response);
        write_file(dir / "e.txt", excitation);
    }
    // Runs the built program in the fixture's folder, with the given bytes as its standard input.
    RunResult run(const std::string& input) const { return run_program(dir.path, input); }
    // Reads a result file back from the same folder. The tests compare whole files, so one stray
    // byte fails them.
    std::string result(const char* name) const { return read_text_file(dir / name); }
};

// Names as a script written by a Windows tool gives them: UTF-16 as
// PowerShell's ">" writes it, little or big endian.
std::string utf16(const std::string& ascii, bool big_endian)
{
    // The byte-order mark comes first, then each character as two bytes. Only ASCII text widens
    // correctly this way, since each byte becomes one code unit.
    std::string bytes = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (char c : ascii)
        bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

// Every input in the list must give the same transcript and the same result files. Only the way
// the two names are typed changes.
TEST(Run, WholeTranscriptAndResultFilesForEveryWayOfTypingTheNames)
{
    const std::string inputs[] = {
        "r.txt\ne.txt\n",
        "r.txt e.txt\n",            // both names on one line answer both prompts
        "\n\n   r.txt\n\n\te.txt",  // empty lines skipped, no final line end
        "r.txt\r\ne.txt\r\n",       // a CR is white space like any other
        // Names in double quotes, as Explorer's "Copy as path" gives them.
        "\"r.txt\" \"e.txt\"\n",
        "\"r.txt\"e.txt\n",
        "\"my r.txt\"\r\n\"./my e.txt\"\r\n",
        // Names from a file with a byte-order mark.
        "\xef\xbb\xbfr.txt\r\ne.txt\r\n",
        utf16("r.txt\r\ne.txt\r\n", false),
        utf16("\"my r.txt\" e.txt", true),
    };
    // Each input gets a new fixture, so result files from one pass cannot satisfy the next.
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        Fixture fixture(RESPONSE, EXCITATION);
        // Both fixture names are also written as copies whose names contain a blank. The quoted
        // inputs need them.
        write_file(fixture.dir / "my r.txt", RESPONSE);
        write_file(fixture.dir / "my e.txt", EXCITATION);
        const RunResult run = fixture.run(input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + SUMMARIES_10_TO_30 + CLOSING);
        EXPECT_EQ(fixture.result("complex.out"), COMPLEX_LINES);
        EXPECT_EQ(fixture.result("magnitude_phase.out"), MAGNITUDE_PHASE_LINES);
    }
}

// Status 2 marks a run that read both spectra but stopped dividing at the first pair of records
// whose frequencies differ.
TEST(Run, FrequencyMismatchStopsTheDivisionAndExitsWithTwo)
{
    // The second records differ by 1.5 (20 against 21.5), which is more than the one unit allowed.
    // The first records, both at 10, match.
    Fixture fixture("10 1 0\n20 1 0\n30 1 0\n", "10 1 0\n21.5 1 0\n30 1 0\n");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 2);
    const std::string summaries = SUMMARIES_10_TO_30;
    // The summaries still show 3 points with 10 to 30, then the message names both frequencies
    // with six decimals. The closing text still follows.
    EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + summaries
                           + "\n sync error \n 20.000000 21.500000 \n" + CLOSING);
    // Only the record before the mismatch is divided. Each result file therefore holds exactly one
    // line, and nothing after it.
    EXPECT_EQ(fixture.result("complex.out"), "   1.00000e+01     1.0000e+00     0.0000e+00 \n");
    EXPECT_EQ(fixture.result("magnitude_phase.out"),
              "   1.00000e+01     1.0000e+00      0.0000e+00\n");
}

TEST(Run, FrequenciesWithinOneUnitOrNotANumberAgree)
{
    // 10 against 11 differs by exactly 1 and still agrees. A NaN frequency compares false with 20,
    // so it raises no mismatch either.
    Fixture fixture("10 1 0\nnan 1 0\n", "11 1 0\n20 1 0\n");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("sync error"), std::string::npos);
    // The frequency written is the response's: 10, not the excitation's 11. The NaN is carried
    // through unchanged.
    EXPECT_EQ(fixture.result("complex.out"),
              "   1.00000e+01     1.0000e+00     0.0000e+00 \n"
              "           nan     1.0000e+00     0.0000e+00 \n");
}

// A zero excitation is not refused: its quotient is written as it comes, and the next record is
// still divided normally.
TEST(Run, ZeroExcitationWritesWhatTheDivisionGivesAndGoesOn)
{
    Fixture fixture("10 1 0\n20 1 0\n", "10 0 0\n20 1 0\n");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 0);
    // 0/0 gives the processor's default NaN, whose sign bit is set.
    EXPECT_EQ(fixture.result("complex.out"),
              "   1.00000e+01           -nan           -nan \n"
              "   2.00000e+01     1.0000e+00     0.0000e+00 \n");
    // Magnitude and phase of a NaN quotient are NaN too. The column is one character wider here,
    // as in MAGNITUDE_PHASE_LINES.
    EXPECT_EQ(fixture.result("magnitude_phase.out"),
              "   1.00000e+01           -nan            -nan\n"
              "   2.00000e+01     1.0000e+00      0.0000e+00\n");
}

// Status 3 means a warning about an empty input. The run still completes and prints its closing
// text.
TEST(Run, EmptyInputShowsZeroPointsAndLeavesEmptyResultFiles)
{
    Fixture fixture("", "10 1 0\n");
    // The stale content must be gone afterwards, which shows the result files are opened and
    // emptied even when nothing gets divided.
    write_file(fixture.dir / "complex.out", "left by an earlier run\n");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "fravlin: r.txt: warning: no records: the file holds no numbers\n");
    // With no records, the response summary shows 0 points and 0 for both frequencies. The
    // excitation summary shows its single record at 10.
    EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT
                           + "\n\n Response Function Statistics \n"
                             "\n number of points   = 0 "
                             "\n starting frequency =            0"
                             "\n ending frequency   =            0 \n"
                             "\n\n Excitation Function Statistics \n"
                             "\n number of points   = 1 "
                             "\n starting frequency =           10"
                             "\n ending frequency   =           10 \n\n"
                           + CLOSING);
    // The second result file must also have been created, not just left absent.
    EXPECT_TRUE(fs::exists(fixture.dir / "magnitude_phase.out"));
    EXPECT_EQ(fixture.result("complex.out"), "");
    EXPECT_EQ(fixture.result("magnitude_phase.out"), "");
}

// With 5 response records and 3 excitation records, only the first 3 pairs are divided. The
// warning counts the 2 dropped records and gives their frequency range.
TEST(Run, LongerSpectrumIsCutToTheCommonCount)
{
    Fixture fixture("1 1 0\n2 1 0\n3 1 0\n4 1 0\n5 1 0\n", "1 1 0\n2 1 0\n3 1 0\n");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "fravlin: r.txt: warning: r.txt has 5 records and e.txt 3: the last 2 records "
              "of r.txt (frequencies 4 to 5) were not divided\n");
    // Each summary still reports its own file's full count, before the cut.
    EXPECT_NE(run.out.find("number of points   = 5 "), std::string::npos);
    EXPECT_NE(run.out.find("number of points   = 3 "), std::string::npos);
    const std::string complex = fixture.result("complex.out");
    // complex.out has one line per divided pair, so three line ends mean exactly the 3 common
    // records were written.
    EXPECT_EQ(std::count(complex.begin(), complex.end(), '\n'), 3);
}

// The response is renamed to each name in turn and typed at the first prompt. The run must still
// find and read it.
TEST(Run, NamesOfAnyLength)
{
    // A 120-character folder plus "/" plus a 150-character name gives a path of 271 characters.
    const std::string folder(120, 'd');
    const struct {
        const char* title;
        std::string name;
    } names[] = {
        {"200 characters", std::string(200, 'n')},
        {"a path of more than 260 characters", folder + "/" + std::string(150, 'n')},
        {"outside ASCII, in UTF-8", "r\xc3\xa9ponse\xe2\x82\xac\xe6\x97\xa5.txt"},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.title);
        Fixture fixture(RESPONSE, EXCITATION);
        // The folder is made in every pass, though only the second name uses it.
        fs::create_directory(fixture.dir / folder);
        fs::rename(fixture.dir / "r.txt", fixture.dir / name.name);
        const RunResult run = fixture.run(name.name + "\ne.txt\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(fixture.result("complex.out"), COMPLEX_LINES);
    }
}

// One record more than the 1000000 kept gives a warning on standard error, but the status stays 0.
TEST(Run, TooManyRecordsAreCutWithAWarning)
{
    ScratchDir dir;
    std::string records;
    // Each record is six bytes, so this reserves the whole input up front.
    records.reserve(6 * 1000001);
    for (int i = 0; i < 1000001; ++i)
        records += "1 1 0\n";
    write_file(dir / "big.txt", records);
    write_file(dir / "e.txt", "1 1 0\n");
    const RunResult run = run_program(dir.path, "big.txt e.txt\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("number of points   = 1000000 "), std::string::npos);
    EXPECT_EQ(run.err,
              "fravlin: big.txt: warning: the records after the first 1000000 were ignored\n");
}

// Exactly 1000000 records, followed by lines holding only blanks, must not trigger the cut
// warning. The trailing blanks count as no record.
TEST(Run, ExactlyMaxPointsRecordsGiveNoWarning)
{
    ScratchDir dir;
    std::string records;
    for (int i = 0; i < 1000000; ++i)
        records += "1 1 0\n";
    write_file(dir / "big.txt", records + "\n  \n");
    // The same file is typed for both prompts, so both spectra have the maximum count.
    const RunResult run = run_program(dir.path, "big.txt big.txt\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

// Runs that cannot be carried out: a message on standard error naming the
// file, "Press any key", exit status 1, and no result file touched.
struct FaultCase {
    // Printed by SCOPED_TRACE, so a failing case can be told apart from the others.
    const char* title;
    // Changes the fixture folder before the run, to create the fault.
    void (*prepare)(const fs::path& dir);
    const char* input;
    const char* expected_error;  // standard error, exactly
    // True when the fault is met only after the first name was taken, so the transcript shows the
    // excitation prompt before the key prompt.
    bool excitation_prompt_shown;
};

// For faults that come from the typed input alone.
void nothing(const fs::path&) {}
void make_directory(const fs::path& dir)
{
    fs::create_directory(dir / "folder");
}
// Existing result files with known content. The test checks afterwards that a refused run left
// these bytes as they were.
void old_results(const fs::path& dir)
{
    write_file(dir / "complex.out", "precious\n");
    write_file(dir / "magnitude_phase.out", "precious too\n");
}
// Names that the user likely meant, beside the ones typed.
void likely_names(const fs::path& dir)
{
    // Files whose names differ from the typed ones in ways the program's hints describe: a name
    // cut at a blank, or a missing extension.
    write_file(dir / "Response 1.txt", RESPONSE);
    write_file(dir / "spectra of run 2.txt", RESPONSE);
    write_file(dir / "response.dat", RESPONSE);
}
// Gives a link of each kind to a result file. The expected messages name the result file reached,
// not the link typed.
void linked_results(const fs::path& dir)
{
    old_results(dir);
    fs::create_symlink(dir / "complex.out", dir / "link.txt");
    fs::create_hard_link(dir / "magnitude_phase.out", dir / "hard.txt");
}

// Each case is run against a fresh fixture by RefusedRunsTouchNoResultFile, which expects status 1
// and exactly the standard error given here.
const FaultCase FAULTS[] = {
    {"missing response", nothing, "missing.txt e.txt\n",
     "fravlin: missing.txt: No such file or directory\n", false},
    {"missing excitation", nothing, "r.txt missing.txt\n",
     "fravlin: missing.txt: No such file or directory\n", true},
    {"directory", make_directory, "folder e.txt\n", "fravlin: folder: Is a directory\n", false},
    {"result file as response", old_results, "complex.out e.txt\n",
     "fravlin: complex.out: is the result file complex.out, which this run would empty; copy it "
     "under another name first\n",
     false},
    {"result file under another spelling", old_results, "r.txt ./magnitude_phase.out\n",
     "fravlin: ./magnitude_phase.out: is the result file magnitude_phase.out, which this run would "
     "empty; copy it under another name first\n",
     true},
    {"symbolic link to a result file", linked_results, "link.txt e.txt\n",
     "fravlin: link.txt: is the result file complex.out, which this run would empty; copy it "
     "under another name first\n",
     false},
    {"hard link to a result file", linked_results, "r.txt hard.txt\n",
     "fravlin: hard.txt: is the result file magnitude_phase.out, which this run would empty; copy "
     "it under another name first\n",
     true},
    {"a name with control bytes, shown escaped", nothing, "a\x1b[2J\x7f e.txt\n",
     "fravlin: a\\x1b[2J\\x7f: No such file or directory\n", false},
    {"no input at all", nothing, "", "fravlin: standard input: no file name given\n", false},
    {"only blank lines", nothing, "\n \n\t\n", "fravlin: standard input: no file name given\n",
     false},
    {"input ends after the first name", nothing, "r.txt\n",
     "fravlin: standard input: no file name given\n", true},
    // What the user likely meant, named after the reason.
    {"a name cut at a blank", likely_names, "Response 1.txt e.txt\n",
     "fravlin: Response: No such file or directory; the name ended at the blank: type it in double "
     "quotes, \"Response 1.txt\"\n",
     false},
    {"the whole line names a file", likely_names, "spectra of run 2.txt \r\n",
     "fravlin: spectra: No such file or directory; the name ended at the blank: type it in double "
     "quotes, \"spectra of run 2.txt\"\n",
     false},
    {"an extension that Explorer hides", likely_names, "response e.txt\n",
     "fravlin: response: No such file or directory; \"response.dat\" exists: give the name with "
     "its "
     "extension\n",
     false},
    {"a name for a shell to expand", nothing, "~/r.txt e.txt\n",
     WINDOWS_PROGRAM
         ? "fravlin: ~/r.txt: No such file or directory\n"
         : "fravlin: ~/r.txt: No such file or directory; \"~\" is expanded by a shell, not here: "
           "give the path in full or from the current folder\n",
     false},
    {"empty quotes", nothing, "\"\" e.txt\n",
     "fravlin: standard input: \"\" gives no file name: type the name between the quotes\n", false},
    {"a quote not closed on its line", nothing, "\"r.txt e.txt\n",
     "fravlin: \"r.txt: No such file or directory\n", false},
};

// Besides checking status and messages, it checks that the result files are either unchanged or
// were never created.
TEST(Run, RefusedRunsTouchNoResultFile)
{
    for (const FaultCase& fault : FAULTS) {
        SCOPED_TRACE(fault.title);
        Fixture fixture(RESPONSE, EXCITATION);
        fault.prepare(fixture.dir.path);
        // Read before the run: only cases that prepared old result files expect them preserved.
        // All other cases expect no result file to appear.
        const bool had_results = fs::exists(fixture.dir / "complex.out");
        const RunResult run = fixture.run(fault.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, fault.expected_error);
        // Output ends with the key prompt and has no summaries: refused runs stop before any
        // spectrum is shown.
        EXPECT_EQ(run.out, OPENING + (fault.excitation_prompt_shown ? EXCITATION_PROMPT : "")
                               + PRESS_ANY_KEY);
        if (had_results) {
            EXPECT_EQ(fixture.result("complex.out"), "precious\n");
            EXPECT_EQ(fixture.result("magnitude_phase.out"), "precious too\n");
        } else {
            EXPECT_FALSE(fs::exists(fixture.dir / "complex.out"));
            EXPECT_FALSE(fs::exists(fixture.dir / "magnitude_phase.out"));
        }
    }
}

// A read error on standard input is not its end: the reason is told.
TEST(Run, ReadErrorOnStandardInput)
{
    // Skipped before the fixture is built, so nothing is created for a skipped run.
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "a folder cannot stand in for standard input on Windows";
    Fixture fixture(RESPONSE, EXCITATION);
    const std::string folder = fixture.dir.path.string();
    // The folder itself becomes standard input. Reading it fails with "Is a directory", which must
    // be reported rather than treated as end of input.
    const RunResult run = run_program(fixture.dir.path, "", {.input_file = folder.c_str()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fravlin: standard input: Is a directory\n");
    EXPECT_EQ(run.out, OPENING + PRESS_ANY_KEY);
    EXPECT_FALSE(fs::exists(fixture.dir / "complex.out"));
}

// A folder named like the second result file makes its creation fail.
TEST(Run, ResultFileThatCannotBeCreated)
{
    Fixture fixture(RESPONSE, EXCITATION);
    fs::create_directory(fixture.dir / "magnitude_phase.out");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fravlin: magnitude_phase.out: Is a directory\n");
    EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + PRESS_ANY_KEY);
    // complex.out exists and is empty, so it was opened before magnitude_phase.out failed. The
    // output shows no summaries, so that failure came before they were printed.
    EXPECT_EQ(fixture.result("complex.out"), "");
}

// complex.out points at a device on which every write fails for lack of space.
TEST(Run, FullDiskIsReportedInsteadOfAnnouncingTheFiles)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "Wine reports a write to /dev/full as an input/output error";
    Fixture fixture(RESPONSE, EXCITATION);
    fs::create_symlink("/dev/full", fixture.dir / "complex.out");
    const RunResult run = fixture.run("r.txt e.txt\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fravlin: complex.out: No space left on device\n");
    // The summaries are printed, then the write failure replaces the closing text and is followed
    // by the key prompt.
    EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + SUMMARIES_10_TO_30 + PRESS_ANY_KEY);
    // The other result file is still written completely. One failing file does not stop the other.
    EXPECT_EQ(fixture.result("magnitude_phase.out"), MAGNITUDE_PHASE_LINES);
}

// A name typed, the program held at the second prompt while the folder
// changes, then the second name: the files opened are checked, not the
// names seen before.
struct ChangeDuringTheWait {
    // Printed by SCOPED_TRACE for the failing case.
    const char* title;
    // Runs while the program waits at the excitation prompt, after it has taken the response's
    // name.
    void (*change)(const fs::path& dir);
    const char* expected_error;
    const char* response_now;  // where the response's records are afterwards
    // Windows refuses to rename a file that is open for reading; renamed
    // behind Wine's back, the file shows Wine another identity.
    bool on_windows = true;
};

// Each change makes the already named response reachable as a result file. Each must be refused,
// with the response's records left intact.
const ChangeDuringTheWait CHANGES[] = {
    {"symbolic link made to the response",
     [](const fs::path& dir) { fs::create_symlink("r.txt", dir / "complex.out"); },
     "fravlin: r.txt: is the result file complex.out, which this run would empty; copy it under "
     "another name first\n",
     "r.txt"},
    {"hard link made to the response",
     [](const fs::path& dir) { fs::create_hard_link(dir / "r.txt", dir / "complex.out"); },
     "fravlin: r.txt: is the result file complex.out, which this run would empty; copy it under "
     "another name first\n",
     "r.txt"},
    {"response renamed to a result file",
     [](const fs::path& dir) { fs::rename(dir / "r.txt", dir / "magnitude_phase.out"); },
     "fravlin: r.txt: is the result file magnitude_phase.out, which this run would empty; copy it "
     "under another name first\n",
     "magnitude_phase.out", false},
};

// The response's records must survive wherever they ended up, checked under response_now.
TEST(Run, InputThatBecomesAResultFileWhileTheProgramWaitsIsRefused)
{
    for (const ChangeDuringTheWait& change : CHANGES) {
        SCOPED_TRACE(change.title);
        // The rename case is left out where on_windows is false.
        if (WINDOWS_PROGRAM && !change.on_windows)
            continue;
        Fixture fixture(RESPONSE, EXCITATION);
        // HeldRun keeps the program running, so input can be typed in steps and the folder changed
        // between them.
        HeldRun run(fixture.dir.path);
        run.type("r.txt\n");
        // Waiting for the second prompt guarantees the first name was taken before the folder
        // changes.
        ASSERT_TRUE(run.wait_for_output("Enter the name of the excitation file."));
        change.change(fixture.dir.path);
        run.type("e.txt\n");
        const RunResult result = run.finish();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, change.expected_error);
        EXPECT_EQ(result.out, OPENING + EXCITATION_PROMPT + PRESS_ANY_KEY);
        // The records must be readable, unemptied, at their new place.
        EXPECT_EQ(read_file(fixture.dir / change.response_now), RESPONSE);
    }
}

// When both result names reach one file, writing the two results would interleave in it. The run
// is refused before either file is emptied.
TEST(Run, ResultFilesThatAreOneFileAreRefused)
{
    // Each case links magnitude_phase.out to complex.out, once with each kind of link.
    const struct {
        const char* title;
        void (*link)(const fs::path& dir);
    } links[] = {
        {"symbolic link",
         [](const fs::path& dir) {
             fs::create_symlink("complex.out", dir / "magnitude_phase.out");
         }},
        {"hard link",
         [](const fs::path& dir) {
             fs::create_hard_link(dir / "complex.out", dir / "magnitude_phase.out");
         }},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.title);
        Fixture fixture(RESPONSE, EXCITATION);
        write_file(fixture.dir / "complex.out", "precious\n");
        link.link(fixture.dir.path);
        const RunResult run = fixture.run("r.txt e.txt\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "fravlin: magnitude_phase.out: is the same file as complex.out, so the "
                  "two results would mix; remove the link first\n");
        EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + PRESS_ANY_KEY);
        // Reading through complex.out also covers the linked name: the shared file must still hold
        // its earlier bytes.
        EXPECT_EQ(read_file(fixture.dir / "complex.out"), "precious\n");
    }
}

// The first run reads its response from a FIFO, so it holds its result
// files, emptied, until the test has written the records.
TEST(Run, SecondRunAtOnceInTheSameFolderIsRefusedAndTheFirstCompletes)
{
    // The pre-existing content of complex.out lets the loop below see when the first run empties
    // it.
    Fixture fixture(RESPONSE, EXCITATION);
    write_file(fixture.dir / "complex.out", "left by an earlier run\n");
    // A named pipe as the response makes the first run block on reading it until the test writes.
    ASSERT_EQ(mkfifo((fixture.dir / "r.fifo").c_str(), 0600), 0);
    // Opening for both reading and writing does not block. It also keeps a writer open, so the
    // first run waits instead of seeing end of input.
    const int fifo = open((fixture.dir / "r.fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    HeldRun first(fixture.dir.path);
    first.type("r.fifo e.txt\n");
    // Polls every 10 ms, for up to 20 seconds, until complex.out is empty, which shows the first
    // run has opened its result files.
    for (int waited = 0; fs::file_size(fixture.dir / "complex.out") != 0 && waited < 20000;
         waited += 10)
        usleep(10000);
    ASSERT_EQ(fs::file_size(fixture.dir / "complex.out"), 0u) << "the first run did not start";

    // The names are swapped so this run reaches the result files. It must be refused there, while
    // the first run still holds them.
    const RunResult second = fixture.run("e.txt r.txt\n");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err,
              "fravlin: complex.out: another fravlin run is writing the results in this folder\n");
    EXPECT_EQ(second.out, OPENING + EXCITATION_PROMPT + PRESS_ANY_KEY);

    // Writing the records and then closing the last writer gives the first run its data and then
    // end of input, so it finishes.
    ASSERT_EQ(write(fifo, RESPONSE.data(), RESPONSE.size()), ssize_t(RESPONSE.size()));
    close(fifo);
    const RunResult completed = first.finish();
    EXPECT_EQ(completed.status, 0);
    EXPECT_EQ(completed.err, "");
    EXPECT_EQ(fixture.result("complex.out"), COMPLEX_LINES);
    EXPECT_EQ(fixture.result("magnitude_phase.out"), MAGNITUDE_PHASE_LINES);

    // The lock went with the first run.
    EXPECT_EQ(fixture.run("r.txt e.txt\n").status, 0);
}

// Records with frequencies 0, 1, ... count-1, each with the quotient 1+0i.
std::string many_records(int count)
{
    std::string records;
    for (int i = 0; i < count; ++i)
        records += std::to_string(i) + " 1 0\n";
    return records;
}

// Results of about 900 KB in each file, over several blocks of lines:
// every file that could not be written completely is named with the
// reason of its first failed write.
TEST(Run, ResultFilesNotWrittenCompletelyAreNamedWithTheirReason)
{
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "Wine turns the reasons of these failed writes into others";
    // 20000 complex.out lines of 46 bytes come to 920000 bytes, far more than the 200 KB disk or
    // the 16 KB size limit below allows.
    const std::string records = many_records(20000);
    const struct {
        const char* title;
        RunOptions options;
        void (*prepare)(const fs::path& dir);
        const char* expected_error;
    } cases[] = {
        {"a full file system", RunOptions{.small_disk = 200 * 1024}, nothing,
         "fravlin: complex.out: No space left on device\n"
         "fravlin: magnitude_phase.out: No space left on device\n"},
        {"a file-size limit", RunOptions{.limits = {{RLIMIT_FSIZE, 16 * 1024}}}, nothing,
         "fravlin: complex.out: File too large\nfravlin: magnitude_phase.out: File too large\n"},
        {"a full device", RunOptions{},
         [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "complex.out"); },
         "fravlin: complex.out: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Fixture fixture(records, records);
        fs::create_directory(fixture.dir / "disk");
        c.prepare(fixture.dir.path);
        // The inputs are named from the parent folder whenever a small disk is asked for.
        const bool on_disk = c.options.small_disk != 0;
        const RunResult run = run_program(
            fixture.dir.path, on_disk ? "../r.txt ../e.txt\n" : "r.txt e.txt\n", c.options);
        // A small disk that cannot be mounted is a limit of the test machine, not a failure of the
        // program.
        if (run.status == NO_SMALL_DISK)
            GTEST_SKIP() << "no file system can be mounted here";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.expected_error);
        // A run that failed to write its results must not announce the output files.
        EXPECT_EQ(run.out.find("The output text files are"), std::string::npos);
        EXPECT_TRUE(run.out.ends_with(PRESS_ANY_KEY));
    }
}

// Results are written fully first. Only the console output fails, and the run must still report it
// and end with status 1.
TEST(Run, StandardOutputThatCannotBeWrittenIsNamedWithItsReason)
{
    const struct {
        const char* title;
        RunOptions options;
        const char* expected_error;
    } cases[] = {
        {"on a full device", RunOptions{.output_file = "/dev/full"},
         "fravlin: standard output: No space left on device\n"},
        {"closed", RunOptions{.output_closed = true},
         "fravlin: standard output: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Fixture fixture(RESPONSE, EXCITATION);
        const RunResult run = run_program(fixture.dir.path, "r.txt e.txt\n", c.options);
        EXPECT_EQ(run.status, 1);
        // Here only the prefix naming standard output is checked, since the reason given there may
        // differ.
        if (WINDOWS_PROGRAM)
            EXPECT_TRUE(run.err.starts_with("fravlin: standard output: ")) << run.err;
        else
            EXPECT_EQ(run.err, c.expected_error);
        // The results themselves are complete, and no input was written.
        EXPECT_EQ(fixture.result("complex.out"), COMPLEX_LINES);
        // The response file must hold its original bytes: the failure on standard output wrote
        // nothing into an input.
        EXPECT_EQ(read_file(fixture.dir / "r.txt"), RESPONSE);
    }
}

// Longer than PATH_MAX bytes, and than 32,767 UTF-16 units on Windows.
std::string too_long(const std::string& start)
{
    // One unit past each system's limit on path length, so opening the name fails with "File name
    // too long".
    return start + std::string(WINDOWS_PROGRAM ? 32768 : PATH_MAX + 1, 'n');
}

// The rest of a name too long to open is never read: the run ends there.
TEST(Run, NameTooLongIsRefusedAndShownCut)
{
    // Two bytes per character, so the name below is one byte followed by 60 two-byte characters.
    const std::string e_acute = "\xc3\xa9";
    std::string accented = "x";
    for (int i = 0; i < 60; ++i)
        accented += e_acute;
    const struct {
        const char* title;
        std::string input;
        std::string shown;
    } cases[] = {
        {"plain", too_long("") + "\ne.txt\n", std::string(100, 'n') + "..."},
        // Byte 100 continues a character: the name is cut before it.
        {"cut at a character", too_long(accented) + "\n", accented.substr(0, 99) + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Fixture fixture(RESPONSE, EXCITATION);
        const RunResult run = fixture.run(c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "fravlin: " + c.shown + ": File name too long\n");
        // The run ends at the first name: the excitation prompt never appears, though the plain
        // case also gives a second name.
        EXPECT_EQ(run.out, OPENING + PRESS_ANY_KEY);
    }
}

TEST(Run, EndlessNameUnderAMemoryLimitIsRefused)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "Wine needs more address space than the limit";
    Fixture fixture(RESPONSE, EXCITATION);
    // Standard input never ends and carries no line end. Under a 256 MiB address-space cap, the
    // name must be refused rather than grown until memory runs out.
    const RunOptions options{.input_file = "/dev/zero", .limits = {{RLIMIT_AS, 256 << 20}}};
    const RunResult run = run_program(fixture.dir.path, "", options);
    EXPECT_EQ(run.status, 1);
    // 25 NUL bytes, escaped, fill the 100 bytes shown of the name.
    std::string shown;
    // Each NUL is shown as four characters, so 25 of them make up the 100 bytes of the name shown.
    for (int i = 0; i < 25; ++i)
        shown += "\\x00";
    EXPECT_EQ(run.err, "fravlin: " + shown + "...: File name too long\n");
    EXPECT_EQ(run.out, OPENING + PRESS_ANY_KEY);
}

// Files dropped onto the program, or names given as arguments, are not
// taken: one line says so, and the dialogue follows as always.
TEST(Run, ArgumentsAreToldToBeTypedAtThePrompts)
{
    // The arguments look like a dropped file's path and an option. Neither is used.
    Fixture fixture(RESPONSE, EXCITATION);
    RunOptions options;
    options.arguments = {"C:\\Users\\me\\r.txt", "--help"};
    const RunResult run = run_program(fixture.dir.path, "r.txt e.txt\n", options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "fravlin: takes no arguments: type the names of the two files at its "
              "prompts, or paste them there\n");
    // The transcript after the warning is the same as for a run without arguments.
    EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + SUMMARIES_10_TO_30 + CLOSING);
}

// Memory short for the spectra ends the run as every failure does: the
// reason, the key prompt and the wait.
TEST(Run, MemoryShortForTheSpectraEndsWithThePromptAndTheWait)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "Wine needs more address space than the limit";
    Fixture fixture(RESPONSE, EXCITATION);
    // 40 MiB is too little address space for the spectra, while the program itself can still
    // start.
    const RunOptions options{.limits = {{RLIMIT_AS, 40 << 20}}};
    const RunResult run = run_program(fixture.dir.path, "r.txt e.txt\n", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fravlin: Cannot allocate memory\n");
    // Not even the opening text appears: the allocation fails before it is printed, and only the
    // key prompt remains.
    EXPECT_EQ(run.out, PRESS_ANY_KEY);
}

TEST(Run, ReadErrorOnAnInputIsReported)
{
    // Reading a process's own memory from offset 0 fails with EIO.
    if (WINDOWS_PROGRAM)
        GTEST_SKIP() << "no /proc on Windows; under Wine the error depends on the size of the read";
    Fixture fixture(RESPONSE, EXCITATION);
    const RunResult run = fixture.run("/proc/self/mem e.txt\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fravlin: /proc/self/mem: Input/output error\n");
    EXPECT_EQ(run.out, OPENING + EXCITATION_PROMPT + PRESS_ANY_KEY);
}

}  // namespace

namespace {

// The example spectra are the response of a known oscillator to a broadband
// force; their quotient must be that oscillator's frequency response.
TEST(Run, ExampleSpectraRecoverTheOscillator)
{
    // Reads the two example spectra from FRAVLIN_EXAMPLES. Results go to a scratch folder of its
    // own.
    ScratchDir dir;
    const std::string examples = FRAVLIN_EXAMPLES;
    const RunResult run =
        run_program(dir.path, examples + "/response.txt " + examples + "/excitation.txt\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // Reads every magnitude_phase.out line back as three numbers, until one fails to parse.
    std::istringstream lines(read_file(dir / "magnitude_phase.out"));
    int points = 0;
    double peak_frequency = 0;
    double peak_magnitude = 0;
    double frequency, magnitude, phase;
    while (lines >> frequency >> magnitude >> phase) {
        const std::complex<double> expected = example_frf(frequency);
        // Magnitude must agree to a relative 1e-4, and phase, converted from radians to degrees,
        // to within 0.01 degree.
        EXPECT_NEAR(magnitude, std::abs(expected), 1e-4 * std::abs(expected)) << frequency;
        EXPECT_NEAR(phase, std::arg(expected) * 180 / M_PI, 1e-2) << frequency;
        // Tracks the largest magnitude and its frequency, which are compared with the resonance
        // below.
        if (magnitude > peak_magnitude) {
            peak_magnitude = magnitude;
            peak_frequency = frequency;
        }
        // Checked only where a record's frequency equals NATURAL_FREQUENCY exactly. There the
        // phase must be -90 degrees to within 0.001.
        if (frequency == NATURAL_FREQUENCY) {
            EXPECT_NEAR(phase, -90.0, 1e-3);
        }
        ++points;
    }
    // One line per example point shows that nothing was cut or dropped.
    EXPECT_EQ(points, EXAMPLE_POINTS);
    EXPECT_NEAR(peak_frequency, NATURAL_FREQUENCY, FREQUENCY_STEP);
    // The peak is compared, to an absolute 0.05, with 1/(2 · DAMPING_RATIO · STIFFNESS), the
    // oscillator's resonant magnitude.
    EXPECT_NEAR(peak_magnitude, 1 / (2 * DAMPING_RATIO * STIFFNESS), 0.05);
}

}  // namespace
