// The two file prompts of the console dialogue.
#ifndef BYTEPACK_PROMPT_H
#define BYTEPACK_PROMPT_H

#include <cstdio>

#include "platform.h"

// Asks on `console_out` until a name read from `console_in` opens as the
// input file; null when the console input ends first.
std::FILE *ask_input_file(console_source &console_in, std::FILE *console_out);

// Asks until a name opens as the output file, which must not be `input`;
// null when the console input ends first.
std::FILE *ask_output_file(console_source &console_in, std::FILE *console_out,
			   std::FILE *input);

#endif
