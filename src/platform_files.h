// Files as each system tells of them and opens them (files_posix.cpp,
// files_windows.cpp): one snapshot of what the system says of an open
// file or of a name, opens that neither truncate nor wait, the lock that
// keeps two runs off one output, reads by position, emptying, and where a
// path's last part begins.
#ifndef BYTEPACK_PLATFORM_FILES_H
#define BYTEPACK_PLATFORM_FILES_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "file_facts.h"
#include "file_name.h"

// What the system tells of the open stream `f`; false (errno says why)
// when it tells nothing.
bool facts_of(std::FILE *f, file_facts &facts);

// What the system tells of what `name` designates, following a symbolic
// link or, with `follow_link` false, the link itself. KIND_MISSING, with
// errno, where the name leads nowhere it may look.
file_facts facts_of_name(const file_name &name, bool follow_link);

// What the system tells of standard input (0), output (1) or error (2);
// false when that stream is closed or tells nothing.
bool facts_of_standard_stream(int which, file_facts &facts);

// The named file opened for binary reading; null when it does not open,
// or when a NAME_UTF8 name is no valid UTF-8 (errno says why: EISDIR for
// a folder, where the system refuses to open one).
std::FILE *open_for_reading(const file_name &name);

// The named file opened for binary writing, created when missing, neither
// truncated nor in append mode, so that it is checked before anything of it
// is lost. A regular file is opened for reading too where that is allowed,
// so that the checks can read what emptying it would lose; anything else
// (a FIFO above all, which would be its own reader) for writing alone.
// Null when it does not open, or is no valid UTF-8 as above.
std::FILE *open_for_writing(const file_name &name);

// An existing file opened for the checks before it is replaced, for
// reading where that is allowed, else for writing alone, never created,
// changed or waited on; null when it does not open.
std::FILE *open_to_check(const file_name &name);

// Takes an advisory lock on the regular file `f` (whose facts are
// `facts`), held until it is closed, which no reader or editor waits on:
// only another run of this program, taking the same lock, is kept off.
// True when it is taken, when `f` is no regular file, or when its file
// system has no locks; false when another holds it, or when that cannot
// be told.
bool lock_output(std::FILE *f, const file_facts &facts);

// Reads exactly `n` bytes of `f` from `offset` without moving the stream's
// own position; false when fewer are there or the read fails (a stream
// opened for writing alone cannot be read).
bool read_at(std::FILE *f, unsigned char *buf, std::size_t n, long long offset);

// Truncates a regular file open for writing to length zero; other kinds of
// file (devices, pipes) are left as they are. False when truncating fails.
bool truncate_to_empty(std::FILE *f, const file_facts &facts);

// Splits a path at its last folder separator: `folder` keeps the
// separator ("" for the current folder), `last` is what follows.
void split_path(const std::string &path, std::string &folder, std::string &last);

// The folder a path's `folder` part (from split_path) names, as a name the
// system opens: "." for the current one.
std::string folder_to_open(const std::string &folder);

#endif
