// The program as a user would write it with the C library's conversions:
// fscanf reads the numbers, printf and fprintf write them. Same console
// text and result files as fravlin on well-formed inputs; the benchmark
// times fravlin against it and checks that both write the same results.
// It checks nothing else and does not wait for a key.
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Capacity of each column: reading stops after this many records, and any further records in the
// file are left unread.
constexpr long MAX_POINTS = 1000000;

// One spectrum as three parallel columns of MAX_POINTS doubles each; only the first count entries
// of each column hold data that was read.
struct Spectrum {
    double* frequency;
    double* real;
    double* imaginary;
    long count;
};

Spectrum read_spectrum(std::FILE* file)
{
    // calloc zeroes the columns, so an entry past count reads as 0.0, as frequency[0] does in the
    // summary of an empty file.
    Spectrum s{static_cast<double*>(std::calloc(MAX_POINTS, sizeof(double))),
               static_cast<double*>(std::calloc(MAX_POINTS, sizeof(double))),
               static_cast<double*>(std::calloc(MAX_POINTS, sizeof(double))), 0};
    if (s.frequency == nullptr || s.real == nullptr || s.imaginary == nullptr)
        std::exit(1);
    while (s.count < MAX_POINTS) {
        const int n = std::fscanf(file, "%lf %lf %lf", &s.frequency[s.count], &s.real[s.count],
                                  &s.imaginary[s.count]);
        // fscanf returns EOF at end of input or on a read error, and 0 when the next text is no
        // number. A record with one or two fields still counts, with its missing fields left at
        // 0.0.
        if (n == EOF || n == 0)
            break;
        ++s.count;
    }
    return s;
}

std::FILE* open_named(const char* prompt, const char* mode)
{
    // The name is static, so the second call overwrites the first. "%4095s" reads one word without
    // blanks and leaves room for the terminating NUL.
    static char name[4096];
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    std::FILE* file = nullptr;
    // Exits without a message when no name is read or the file cannot be opened.
    if (std::scanf("%4095s", name) != 1 || (file = std::fopen(name, mode)) == nullptr)
        std::exit(1);
    return file;
}

void print_summary(const char* title, const Spectrum& s, const char* last_line)
{
    std::fputs(title, stdout);
    std::printf("\n number of points   = %ld ", s.count);
    std::printf("\n starting frequency = %12.5g", s.frequency[0]);
    // last_line is the format string that prints the last record's frequency, or that of entry 0
    // when count is 0.
    std::printf(last_line, s.frequency[s.count > 0 ? s.count - 1 : 0]);
}

}  // namespace

int main()
{
    std::fputs("\n\n fravlin  ver 1.0 \n September 8, 2003\n", stdout);
    std::fputs("\n  This program divides a response function by an excitation function. ", stdout);
    std::fputs("\n  Each function must be in complex format.  The functions may be ", stdout);
    std::fputs("\n  Fourier transforms. \n", stdout);
    std::fputs("\n  Each file must have three columns:  frequency   real   imaginary \n", stdout);
    std::FILE* response_file = open_named("\n\n Enter the name of the response file. \n", "rb");
    std::FILE* excitation_file = open_named("\n Enter the name of the excitation file. \n", "rb");
    std::FILE* complex = std::fopen("complex.out", "w");
    std::FILE* magnitude_phase = std::fopen("magnitude_phase.out", "w");
    if (complex == nullptr || magnitude_phase == nullptr)
        return 1;

    const Spectrum response = read_spectrum(response_file);
    const Spectrum excitation = read_spectrum(excitation_file);
    // Only records present in both spectra are divided, so the shorter spectrum sets the count.
    const long count = response.count < excitation.count ? response.count : excitation.count;
    print_summary("\n\n Response Function Statistics \n", response,
                  "\n ending frequency   = %12.5g \n");
    print_summary("\n\n Excitation Function Statistics \n", excitation,
                  "\n ending frequency   = %12.5g \n\n");

    const double pi = std::atan2(0.0, -1.0);
    for (long j = 0; j < count; ++j) {
        // The loop stops at the first pair of frequencies more than 1 apart, and rows already
        // written stay in both files.
        if (std::fabs(response.frequency[j] - excitation.frequency[j]) > 1.0) {
            std::printf("\n sync error \n %lf %lf \n", response.frequency[j],
                        excitation.frequency[j]);
            break;
        }
        const double a = response.real[j], b = response.imaginary[j];
        const double c = excitation.real[j], d = excitation.imaginary[j];
        // The division (a+bi)/(c+di) is ((ac+bd)+(bc-ad)i)/(c²+d²). For example, (1+2i)/(1+1i)
        // gives 3 and 1 over 2, which is 1.5+0.5i.
        const double real_numerator = a * c + b * d;
        const double imaginary_numerator = b * c - a * d;
        const double real = real_numerator / (std::pow(c, 2.0) + std::pow(d, 2.0));
        const double imaginary = imaginary_numerator / (std::pow(c, 2.0) + std::pow(d, 2.0));
        const double magnitude = std::sqrt(std::pow(real, 2.0) + std::pow(imaginary, 2.0));
        // The phase is converted to degrees and lies within -180 to 180.
        const double phase = std::atan2(imaginary, real) * 180.0 / pi;
        std::fprintf(complex, "%14.5e %14.4e %14.4e \n", response.frequency[j], real, imaginary);
        std::fprintf(magnitude_phase, "%14.5e %14.4e  %14.4e\n", response.frequency[j], magnitude,
                     phase);
    }
    std::fputs("\n\n The output text files are: \n\n   complex.out  \n   magnitude_phase.out\n",
               stdout);
    std::fputs("\n Press any key to exit.\n\n", stdout);
    // fclose flushes the buffered rows, so a failed write shows up here as exit status 1.
    return std::fclose(complex) == 0 && std::fclose(magnitude_phase) == 0 ? 0 : 1;
}
