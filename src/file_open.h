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

#endif
