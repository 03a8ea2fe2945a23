// Opening the input and the output file by the names typed at the prompts.
#ifndef BYTEPACK_FILE_OPEN_H
#define BYTEPACK_FILE_OPEN_H

#include <cstdio>

#include "platform.h"

// An existing file, opened for binary reading; null when it does not open
// or is a folder.
std::FILE *open_input(const typed_name &name);

// The output, created or emptied, open for binary writing and locked
// against another run; null when it does not open, is locked by another
// run, or may be the already open input (by identity or by its bytes) or
// the file or pipe behind a standard stream, which is then left untouched.
std::FILE *open_output(const typed_name &name, std::FILE *input);

// The size of a regular input, taken once it is open, for input_went; -1
// for anything else.
long long input_size(std::FILE *in);

// The last guard against emptying the input by a name that no check saw
// through: true when a regular input that had `size_before` bytes before
// the output was emptied has lost them (it was that output).
bool input_went(std::FILE *in, long long size_before);

// Closes the output; false when anything written to it may not have
// reached the file: a write that failed, a failed close, or a file that no
// name reaches any more (removed while written, or its folder), whose
// listing goes with its close.
bool close_output(std::FILE *out);

#endif
