// The two file prompts of the console dialogue.
#ifndef BYTEPACK_BYTEPACK_PROMPT_H
#define BYTEPACK_BYTEPACK_PROMPT_H

#include <cstdio>

#include "core/file_open.h"
#include "platform/file_name.h"

// Starts reading names from `console_in` afresh and asks on `console_out`
// until a name opens as the input file, `in`; false when the console input
// ends first. The pipe the names come through is no input.
bool ask_input_file(std::FILE *console_in, std::FILE *console_out, input_file &in);

// Reads on from where the input prompt stopped, asking until a name opens
// as the output file, which must not be `input`; null when the console
// input ends first. `name` is then the name that opened, valid till the
// end of the run.
std::FILE *ask_output_file(std::FILE *console_out, const input_file &input, file_name &name);

#endif
