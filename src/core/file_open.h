// Opening and closing the input and the output, with every check that
// keeps a file from being destroyed.
#ifndef BYTEPACK_CORE_FILE_OPEN_H
#define BYTEPACK_CORE_FILE_OPEN_H

#include <cstdio>

#include "core/problems.h"
#include "platform/file_name.h"
#include "platform/files.h"

// The open input, what it was when it was opened, and the bytes its
// reads will give, where its length tells them (a regular file's, from
// where it is read): -1 for a pipe, a FIFO, a terminal or a device.
struct input_file {
	std::FILE *stream = nullptr;
	file_facts at_open;
	long long length = -1;
};

// An existing file, opened for binary reading; false when it does not
// open or is a folder, with the reason in `problem`.
bool open_input(const file_name &name, input_file &in, int &problem);

// Standard input as the input, for binary reading, from where it stands
// (a regular file's length is what is left of it from there); false
// (EBADF) when the program was started without it.
bool open_standard_input(input_file &in, bool closed, int &problem);

// The output, created or emptied, open for binary writing and locked
// against another run; null when it does not open, is locked by another
// run, or may be the already open input (by identity or by its bytes) or
// the file or pipe behind a standard stream, which is then left untouched;
// `problem` says which. A symbolic link that leads nowhere is refused
// (PROBLEM_DANGLING_LINK), nothing made where it points; so is another's
// file in a sticky folder where the system guards a create-open of it
// (EACCES).
std::FILE *open_output(const file_name &name, const input_file &input, int &problem);

// True when the open file `f`, whose facts are `facts`, is or may be the
// input: by its identity, or by its first block, as the output's checks
// compare them.
bool may_be_input(std::FILE *f, const file_facts &facts, const input_file &input);

// An existing file that is to be replaced by another, open for the same
// checks and locked as open_output's output is, but never changed; null,
// with the reason, where open_output would refuse it (EACCES where it may
// not be written, or is guarded in its sticky folder). `facts` are the
// open file's own.
std::FILE *open_replaced(const file_name &name, const input_file &input, file_facts &facts, int &problem);

// Standard output as the output, for binary writing, checked and locked
// as open_output's output is, but for being a standard stream's file (the
// user asked for it); false, with the reason, where it may be the input,
// another run holds it, or the program was started without it (EBADF).
bool take_standard_output(const input_file &input, bool closed, int &problem);

// The last guard against emptying the input by a name that no check saw
// through: true when a regular input that had bytes when it was opened
// has lost them now that the output is emptied (it was that output).
bool input_went(const input_file &in);

// True when a regular input, read to its end, is as it was when it was
// opened: its size, modification time and change time; false, with the
// reason in `problem` (PROBLEM_CHANGED), when any moved.
bool input_unchanged(const input_file &in, int &problem);

// Closes the input; false, with the reason in `problem`, when the close
// failed. Whether it changed while it was read is the writer's to see.
bool close_input(input_file &in, int &problem);

// Closes the output; false when anything written to it may not have
// reached the file: a write that failed, a failed close, or a file that
// `name` no longer reaches (removed while written, or its folder, renamed
// away, replaced, its file system detached), whose listing is lost;
// `problem` says which.
bool close_output(std::FILE *out, const file_name &name, int &problem);

#endif
