/*
 * Writes the program's standard-error lines, each after a flush of standard output, and keeps the
 * first flush failure's errno value for output_error.
 */
#include "fravlin/report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "text/escape.h"

namespace {

constexpr std::size_t SHOWN_NAME_MAX = 100;

int g_output_error = 0;

}  // namespace

void flush_output()
{
    errno = 0;
    // Only the first failure is kept; a later flush may succeed and must not hide it.
    if (std::fflush(stdout) != 0 && g_output_error == 0)
        g_output_error = errno_or(EIO);
}

int output_error()
{
    // A failed write before any flush leaves only the stream's error flag, with no errno kept, so
    // EIO is given.
    if (g_output_error == 0 && std::ferror(stdout))
        return EIO;
    return g_output_error;
}

void report(std::string_view name, const char* reason)
{
    flush_output();
    std::string shown;
    // append_shown returns how many bytes of the name it showed; fewer than all means the name was
    // cut.
    if (append_shown(shown, name, false, std::string::npos, SHOWN_NAME_MAX) < name.size())
        shown += "...";
    write_error_text("fravlin: " + shown + ": " + reason + "\n");
}

void report(const FileError& error)
{
    if (error.name != nullptr)
        report(error.name, std::strerror(error.code));
    else
        report_text(std::strerror(error.code));
}

void report_text(const char* text)
{
    flush_output();
    write_error_text(std::string("fravlin: ") + text + "\n");
}
