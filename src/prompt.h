// The two file prompt loops of the console dialogue.
#ifndef BYTEPACK_PROMPT_H
#define BYTEPACK_PROMPT_H

#include <cstdio>

#include "name_reader.h"

// Ask on `console_out` until a name read from `console_in` opens as the
// input file; null when the console input ends first. `name` is the shared
// name field.
std::FILE *ask_input_file(char (&name)[NAME_FIELD_SIZE], console_source &console_in,
			  std::FILE *console_out);

// Ask until a name opens as the output file, which must not be `input`;
// null when the console input ends first.
std::FILE *ask_output_file(char (&name)[NAME_FIELD_SIZE], std::FILE *input,
			   console_source &console_in, std::FILE *console_out);

#endif
