#include <cstdio>

#include "diagnostics/diagnostics.h"
#include "fravlin/dialogue.h"
#include "platform/platform.h"

int main()
{
    prepare_process();
    int status = run_dialogue();
    // A console that could not take the dialogue's text is a failed run too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        status = EXIT_FAILED;
    return status;
}
