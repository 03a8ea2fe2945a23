// What the standard library's streams cannot tell or do: file kinds,
// identity, opening without truncating, emptying.
#ifndef BYTEPACK_PLATFORM_H
#define BYTEPACK_PLATFORM_H

#include <cstdio>

// How a name's bytes are handed to the system: unchanged to its narrow
// calls (on Windows read there in the ANSI code page), or, for a name typed
// at a Windows console, as UTF-8 to be opened by its wide form.
enum name_form {
	NAME_NATIVE_BYTES,
	NAME_UTF8
};

// The named file opened for binary reading; null when it does not open,
// or when a NAME_UTF8 name is no valid UTF-8.
std::FILE *open_for_reading(const char *name, name_form form);

// The named file opened for binary writing, created when missing, neither
// truncated nor in append mode: it is checked before anything of it is
// lost, and two runs writing it at once write the same bytes at the same
// offsets. Null when it does not open, or is no valid UTF-8 as above.
std::FILE *open_for_writing(const char *name, name_form form);

// True when the open stream is a folder.
bool is_folder(std::FILE *f);

// True when the two open streams may be one file, whatever the path that
// opened each (a link, another spelling, another mount of the same file
// system); also true when that cannot be told, since the answer decides
// whether a file is emptied. Character devices (a terminal, the null
// device) hold nothing to destroy and are never one file with anything.
bool may_be_same_file(std::FILE *a, std::FILE *b);

// True when `f` may be the file or pipe behind this process's standard
// input, output or error (by the same test as may_be_same_file).
bool may_be_standard_stream(std::FILE *f);

// Truncates a regular file open for writing to length zero; other kinds of
// file (devices, pipes) are left as they are. False when truncating fails.
bool truncate_to_empty(std::FILE *f);

// The size of a regular file, or -1 for anything else or when it cannot
// be read.
long long regular_file_size(std::FILE *f);

#endif
