// bytepack's run, the dialogue: both prompts, both files, the listing,
// the report.
#ifndef BYTEPACK_BYTEPACK_DIALOGUE_H
#define BYTEPACK_BYTEPACK_DIALOGUE_H

#include <cstdio>

// Asks for the input and the output file on `console_in` and `console_out`,
// writes the listing, closes both files and reports completion; failures of
// the files go to `errors`. Returns the exit status: 0 when the completion
// message was written, 1 otherwise. The console streams stay open.
int run_dialogue(std::FILE *console_in, std::FILE *console_out, std::FILE *errors);

#endif
