// Opening and closing the input and the output, with every check that
// keeps a file from being destroyed.
#ifndef BYTEPACK_FILE_OPEN_H
#define BYTEPACK_FILE_OPEN_H

#include <cstdio>

#include "platform.h"

// Why a file was not opened, not taken or not written whole: 0 for
// nothing, an errno value, or one of these.
enum file_problem {
	PROBLEM_MAY_BE_INPUT = -1,      // the output may be the input
	PROBLEM_STANDARD_STREAM = -2,   // the output may be a standard stream's file
	PROBLEM_HELD = -3,              // another run is writing the output
	PROBLEM_REMOVED = -4,           // its name no longer reaches the output
	PROBLEM_CHANGED = -5            // the input changed while it was read
};

// The words of a problem, for a message: the system's for an errno value.
const char *problem_text(int problem);

// An existing file, opened for binary reading; null when it does not open
// or is a folder, with the reason in `problem`.
std::FILE *open_input(const file_name &name, int &problem);

// The output, created or emptied, open for binary writing and locked
// against another run; null when it does not open, is locked by another
// run, or may be the already open input (by identity or by its bytes) or
// the file or pipe behind a standard stream, which is then left untouched;
// `problem` says which.
std::FILE *open_output(const file_name &name, std::FILE *input, int &problem);

// An existing regular file that is to be replaced by another, open for
// the same checks and locked as open_output's output is, but never
// changed; null, with the reason, where open_output would refuse it.
std::FILE *open_replaced(const file_name &name, std::FILE *input, int &problem);

// Standard input as the input, for binary reading.
std::FILE *open_standard_input();

// Standard output as the output, for binary writing, locked as open_output
// locks its output; null where it may be the input or another run holds it.
std::FILE *open_standard_output(std::FILE *input, int &problem);

// True when the input is the pipe, FIFO or socket the dialogue's names come
// through: its bytes are the names', read ahead already in part.
bool is_names_pipe(std::FILE *in);

// What a regular input was when it was opened.
struct input_mark {
	bool regular;
	file_state at_open;
};
input_mark mark_input(std::FILE *in);

// The last guard against emptying the input by a name that no check saw
// through: true when a regular input that had bytes when it was opened
// has lost them now that the output is emptied (it was that output).
bool input_went(std::FILE *in, const input_mark &mark);

// Closes the input, read to its end; false when the close failed or a
// regular input's size or modification time is no longer what `mark`
// found, with the reason in `problem`.
bool close_input(std::FILE *in, const input_mark &mark, int &problem);

// Closes the output; false when anything written to it may not have
// reached the file: a write that failed, a failed close, or a file that
// `name` no longer reaches (removed while written, or its folder, renamed
// away, replaced, its file system detached), whose listing is lost;
// `problem` says which.
bool close_output(std::FILE *out, const file_name &name, int &problem);

#endif
