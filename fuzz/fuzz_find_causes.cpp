// libFuzzer target: the cause search on any bytes, as the start of a file
// whole or cut, must neither crash nor read out of bounds, and every
// finding it makes must have its words.
//
// Built with clang and -DFRAVLIN_FUZZ=ON; fuzz/run builds and runs it.
#include "diagnostics/diagnostics_detail.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte tells whether the head is the whole file; the rest is
    // the head, in a buffer of its own so that a read past it is caught.
    const bool whole = (data[0] & 1) != 0;
    const std::string head(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const Finding& found : find_causes(head, whole)) {
        if (finding_text(found, "r.txt", "e.txt").empty()) {
            std::fprintf(stderr, "a finding without words\n");
            std::abort();
        }
    }
    return 0;
}
