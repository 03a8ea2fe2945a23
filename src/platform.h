// What the standard library's streams cannot tell or do, as each system
// provides it (posix.cpp, windows.cpp): the console's bytes, file kinds and
// identity, opening without truncating, locking, reading by position,
// emptying, sizes, links.
#ifndef BYTEPACK_PLATFORM_H
#define BYTEPACK_PLATFORM_H

#include <cstddef>
#include <cstdio>

// How a name's bytes are handed to the system: unchanged to its narrow
// calls (on Windows read there in the ANSI code page), or, for a name typed
// at a Windows console, as UTF-8 to be opened by its wide form.
enum name_form {
	NAME_NATIVE_BYTES,
	NAME_UTF8
};

// The name field: a name of at most 63 bytes and its terminating NUL.
constexpr std::size_t NAME_FIELD_SIZE = 64;

// A name as typed at a prompt: its bytes and how they are to be opened.
struct typed_name {
	char bytes[NAME_FIELD_SIZE];
	name_form form;
};

// Where the name reader takes its bytes: a Windows console, read as the
// characters typed and handed on as UTF-8, or else the stream's bytes
// unchanged. A process has one console: opening a source on it starts its
// reading afresh.
struct console_source {
	std::FILE *stream;
	name_form form; // how the names read from here are to be opened
};

// Reads from `stream`; on Windows, from its console when it is one.
void console_source_open(console_source &src, std::FILE *stream);

// The next byte, or EOF at the end of the input or after a failed read.
int console_get(console_source &src);

// Gives back the byte just taken, to be taken again next.
void console_unget(console_source &src, int c);

// True when the input failed rather than ended.
bool console_failed(console_source &src);

// The named file opened for binary reading; null when it does not open,
// or when a NAME_UTF8 name is no valid UTF-8.
std::FILE *open_for_reading(const typed_name &name);

// The named file opened for binary writing, created when missing, neither
// truncated nor in append mode, so that it is checked before anything of it
// is lost. A regular file is opened for reading too where that is allowed,
// so that the checks can read what emptying it would lose. Null when it
// does not open, or is no valid UTF-8 as above.
std::FILE *open_for_writing(const typed_name &name);

// Takes an advisory lock on a regular file open for writing, held until it
// is closed, which no reader or editor waits on: only another run of this
// program, taking the same lock, is kept off. True when it is taken, when
// `f` is no regular file, or when its file system has no locks; false when
// another holds it, or when that cannot be told.
bool lock_output(std::FILE *f);

// Reads exactly `n` bytes of `f` from `offset` without moving the stream's
// own position; false when fewer are there or the read fails (a stream
// opened for writing alone cannot be read).
bool read_at(std::FILE *f, unsigned char *buf, std::size_t n, long long offset);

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

// True when `f` is a regular file that no name reaches any more (removed
// while open, or its folder), or when that cannot be told: what is written
// to it is lost at its close.
bool is_removed(std::FILE *f);

// A reader that leaves a pipe, or a file-size limit, would otherwise kill
// the process mid-listing without a word where the system signals them;
// ignored, they become the failed writes that the run reports.
void ignore_write_signals();

#endif
