#include <cstdio>

#include "diagnostics/diagnostics.h"
#include "fravlin/dialogue.h"
#include "fravlin/report.h"
#include "platform/platform.h"

int main(int argc, char**)
{
    prepare_process();
    // A file dropped onto the program arrives as an argument: tell why it
    // is asked for all the same.
    if (argc > 1)
        report_text(
            "takes no arguments: type the names of the two files at its prompts, or "
            "paste them there");
    int status = run_dialogue();
    // A console that could not take the dialogue's text is a failed run too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        status = EXIT_FAILED;
    return status;
}
