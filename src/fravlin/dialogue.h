// The console dialogue: one fixed pass from the banner to the key wait.
//
// run_dialogue asks for the response and the excitation file on standard
// output, reads their names from standard input (name_input.h: words as
// "%s" reads them, or names in double quotes),
// creates the result files, reads and summarises both spectra, divides them,
// tells on standard error what it found in the inputs (diagnostics.h) and
// waits for a key. Every way out, a failure or a shortage of memory
// included, ends with the key prompt and the wait. It returns the exit
// status: EXIT_COMPLETE, EXIT_SUSPECT_INPUT or EXIT_SYNC_ERROR as the
// findings give it (diagnostics.h), or EXIT_FAILED when the run could not
// be carried out (the reason is on standard error).
#pragma once

inline constexpr int EXIT_FAILED = 1;

int run_dialogue();
