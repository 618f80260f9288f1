#include "fravlin/dialogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "diagnostics/diagnostics.h"
#include "division/division.h"
#include "fravlin/name_input.h"
#include "fravlin/report.h"
#include "platform/platform.h"
#include "spectrum/spectrum.h"
#include "text/number_text.h"

namespace {

void report_error(const char* name, int code)
{
    report(FileError{name, code});
}

// A result file given as an input would be emptied before it is read.
void refuse_result_file(const std::string& name, const char* result_name)
{
    report(name, (std::string("is the result file ") + result_name
                  + ", which this run would empty; copy it under another name first")
                     .c_str());
}

// Asks for one input file and opens it. A result file given as an input is
// refused now, before the next prompt; open_results checks again.
bool ask_for_input(const char* prompt, Input& input)
{
    std::fputs(prompt, stdout);
    flush_output();
    int error = 0;
    switch (read_name(input.name, error)) {
    case NameRead::GIVEN:
        break;
    case NameRead::TOO_LONG:
        // The rest of it stays unread: it may have no end.
        report(input.name, std::strerror(ENAMETOOLONG));
        return false;
    case NameRead::NONE:
        report("standard input", "no file name given");
        return false;
    case NameRead::EMPTY_QUOTES:
        report("standard input", "\"\" gives no file name: type the name between the quotes");
        return false;
    case NameRead::FAILED:
        report_error("standard input", error);
        return false;
    }
    input.stream.reset(open_input_file(input.name.c_str(), error));
    if (!input.stream) {
        const std::string hint = error == ENOENT ? name_hint(input.name) : std::string();
        report(input.name, (std::strerror(error) + hint).c_str());
        return false;
    }
    for (const char* result_name : {COMPLEX_FILE_NAME, MAGNITUDE_PHASE_FILE_NAME}) {
        if (same_file(input.stream.get(), result_name)) {
            refuse_result_file(input.name, result_name);
            return false;
        }
    }
    return true;
}

// Tells why a result file cannot be taken, when it is an input or the
// other result file; false when it is neither. By name for a file that
// could not be opened, by the open files otherwise.
bool refuse_as_input(const Input (&inputs)[2], std::FILE* first_result, const char* name,
                     std::FILE* stream)
{
    auto same = [&](std::FILE* file) {
        return stream != nullptr ? same_open_file(file, stream) : same_file(file, name);
    };
    for (const Input& input : inputs) {
        if (same(input.stream.get())) {
            refuse_result_file(input.name, name);
            return true;
        }
    }
    if (first_result != nullptr && same(first_result)) {
        report(name,
               "is the same file as complex.out, so the two results would mix; remove the link "
               "first");
        return true;
    }
    return false;
}

void report_result_error(const char* name, int error)
{
    if (error == RESULT_FILE_LOCKED)
        report(name, "another fravlin run is writing the results in this folder");
    else if (error == RESULT_FILE_IN_USE)
        report(name,
               "is open in another program, which keeps others from writing it (as Excel does "
               "with a file it shows); close it there and run fravlin again");
    else
        report_error(name, error);
}

void close_streams(std::FILE* const (&streams)[2])
{
    for (std::FILE* stream : streams)
        if (stream != nullptr)
            std::fclose(stream);
}

// Opens the result files without emptying them, checks them, takes them
// from other runs and only then empties them: the identity compared is
// that of the files opened, so a rename or a link made while the names
// were typed cannot make the run empty an input. Nothing is emptied unless
// both files pass.
bool open_results(ResultFiles& results, const Input (&inputs)[2])
{
    const char* const names[2] = {COMPLEX_FILE_NAME, MAGNITUDE_PHASE_FILE_NAME};
    std::FILE* streams[2] = {};
    for (int i = 0; i < 2; ++i) {
        int error = 0;
        streams[i] = open_result_stream(names[i], error);
        if (refuse_as_input(inputs, i == 1 ? streams[0] : nullptr, names[i], streams[i])) {
            close_streams(streams);
            return false;
        }
        if (streams[i] == nullptr) {
            report_result_error(names[i], error);
            close_streams(streams);
            return false;
        }
    }
    // Locked only once known to be two files (two locks of one file in one
    // process would refuse each other), and both locked before either is
    // emptied.
    for (int (*step)(std::FILE*) : {lock_result_stream, empty_result_stream}) {
        for (int i = 0; i < 2; ++i) {
            if (const int error = step(streams[i]); error != 0) {
                report_result_error(names[i], error);
                close_streams(streams);
                return false;
            }
        }
    }
    if (const int error = open_result_files(results, streams[0], streams[1]); error != 0) {
        report_error(COMPLEX_FILE_NAME, error);
        return false;
    }
    return true;
}

void report_findings(const std::vector<Finding>& findings, const Input (&inputs)[2])
{
    for (const Finding& found : findings)
        report(inputs[found.input].name,
               finding_text(found, inputs[0].name, inputs[1].name).c_str());
}

bool read_input(Input (&inputs)[2], int index)
{
    Input& input = inputs[index];
    input.outcome = read_spectrum(input.stream.get(), input.spectrum);
    if (input.outcome.error != 0) {
        report_error(input.name.c_str(), input.outcome.error);
        return false;
    }
    report_findings(diagnose_reading(input, index), inputs);
    return true;
}

// Prints one statistics block; `last_line` is a printf format taking the
// last record's frequency.
void print_spectrum_summary(const char* title, const Spectrum& spectrum, const char* last_line)
{
    std::fputs(title, stdout);
    std::printf("\n number of points   = %ld ", spectrum.count);
    std::fputs(number_text("\n starting frequency = %12.5g", spectrum.frequency[0]).c_str(),
               stdout);
    // An empty spectrum shows the zero-filled first slot as its end too.
    const long last = spectrum.count > 0 ? spectrum.count - 1 : 0;
    std::fputs(number_text(last_line, spectrum.frequency[last]).c_str(), stdout);
}

// The files are complete on disk before they are announced; each one that
// is not is named with its reason.
bool complete_results(ResultFiles& results)
{
    int errors[2];
    if (close_result_files(results, errors))
        return true;
    if (errors[0] != 0)
        report_error(COMPLEX_FILE_NAME, errors[0]);
    if (errors[1] != 0)
        report_error(MAGNITUDE_PHASE_FILE_NAME, errors[1]);
    return false;
}

// The run from the banner to the names of the result files; its exit
// status. Each failure is reported where it happens. The inputs and the
// result files are closed on the way out, before the key wait.
int run_steps()
{
    Input inputs[2];  // the response, then the excitation
    for (Input& input : inputs) {
        input.spectrum = make_spectrum();
        if (!input.spectrum.storage) {
            report(FileError{nullptr, ENOMEM});
            return EXIT_FAILED;
        }
    }

    std::fputs("\n\n fravlin  ver 1.0 \n September 8, 2003\n", stdout);
    std::fputs("\n  This program divides a response function by an excitation function. ", stdout);
    std::fputs("\n  Each function must be in complex format.  The functions may be ", stdout);
    std::fputs("\n  Fourier transforms. \n", stdout);
    std::fputs("\n  Each file must have three columns:  frequency   real   imaginary \n", stdout);

    if (!ask_for_input("\n\n Enter the name of the response file. \n", inputs[0])
        || !ask_for_input("\n Enter the name of the excitation file. \n", inputs[1]))
        return EXIT_FAILED;

    ResultFiles results;
    if (!open_results(results, inputs) || !read_input(inputs, 0) || !read_input(inputs, 1))
        return EXIT_FAILED;
    const Spectrum& response = inputs[0].spectrum;
    const Spectrum& excitation = inputs[1].spectrum;
    const long common_count = response.count < excitation.count ? response.count : excitation.count;

    print_spectrum_summary("\n\n Response Function Statistics \n", response,
                           "\n ending frequency   = %12.5g \n");
    print_spectrum_summary("\n\n Excitation Function Statistics \n", excitation,
                           "\n ending frequency   = %12.5g \n\n");

    const long divided = divide_spectra(response, excitation, common_count, results);
    if (!complete_results(results))
        return EXIT_FAILED;
    const std::vector<Finding> findings = diagnose_run(inputs[0], inputs[1], common_count, divided);
    report_findings(findings, inputs);

    std::fputs("\n\n The output text files are: \n\n   complex.out  \n   magnitude_phase.out\n",
               stdout);
    return run_status(findings);
}

// Every run ends here: the key prompt, then the wait. Standard output that
// could not be written fails the run, with its reason.
int end_run(int status)
{
    std::fputs("\n Press any key to exit.\n\n", stdout);
    flush_output();
    if (const int code = output_error(); code != 0) {
        report_error("standard output", code);
        status = EXIT_FAILED;
    }
    wait_for_key();
    return status;
}

}  // namespace

int run_dialogue()
{
    int status;
    // Memory short anywhere ends the run as every other failure does.
    try {
        status = run_steps();
    } catch (const std::bad_alloc&) {
        report(FileError{nullptr, ENOMEM});
        status = EXIT_FAILED;
    }
    return end_run(status);
}
