// What the standard library's streams cannot tell or do, as each system
// provides it (posix.cpp, windows.cpp): the console's bytes, the command
// line, file kinds and identity, opening without truncating, locking,
// reading by position, emptying, sizes, renaming, signals.
#ifndef BYTEPACK_PLATFORM_H
#define BYTEPACK_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// How a name's bytes are handed to the system: unchanged to its narrow
// calls (on Windows read there in the ANSI code page), or, for a name typed
// at a Windows console or given on its command line, as UTF-8 to be opened
// by its wide form.
enum name_form {
	NAME_NATIVE_BYTES,
	NAME_UTF8
};

// A file's name, of any length, and how it is to be opened.
struct file_name {
	const char *bytes;
	name_form form;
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

// The program's arguments after its own name, as typed: on POSIX the bytes
// of `argv`; on Windows the wide command line as UTF-8, so that every name
// arrives whatever the code page. `form` says how to open them.
std::vector<std::string> command_arguments(int argc, char **argv, name_form &form);

// Standard input or output for binary bytes: on Windows out of the C
// runtime's text mode.
void set_binary(std::FILE *f);

// The named file opened for binary reading; null when it does not open,
// or when a NAME_UTF8 name is no valid UTF-8 (errno says why).
std::FILE *open_for_reading(const file_name &name);

// The named file opened for binary writing, created when missing, neither
// truncated nor in append mode, so that it is checked before anything of it
// is lost. A regular file is opened for reading too where that is allowed,
// so that the checks can read what emptying it would lose; anything else
// (a FIFO above all, which would be its own reader) for writing alone.
// Null when it does not open, or is no valid UTF-8 as above.
std::FILE *open_for_writing(const file_name &name);

// An existing regular file opened for the checks before it is replaced,
// for reading where that is allowed, else for writing alone, never created
// or changed; null when it does not open.
std::FILE *open_to_check(const file_name &name);

// A new file created for binary reading and writing, never an existing one
// nor through a symbolic link; null (errno EEXIST) when the name is taken.
std::FILE *create_new(const file_name &name);

// What a name designates now, following links.
enum file_kind {
	KIND_MISSING,
	KIND_REGULAR,
	KIND_FOLDER,
	KIND_OTHER // a device, a FIFO, a socket
};
file_kind kind_of(const file_name &name);

// Splits a path at its last folder separator: `folder` keeps the
// separator ("" for the current folder), `last` is what follows.
void split_path(const std::string &path, std::string &folder, std::string &last);

// Takes an advisory lock on a regular file, held until it is closed, which
// no reader or editor waits on: only another run of this program, taking
// the same lock, is kept off. True when it is taken, when `f` is no
// regular file, or when its file system has no locks; false when another
// holds it, or when that cannot be told.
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

// What a regular file is at a moment: its size and modification time.
struct file_state {
	long long size;
	long long modified_seconds;
	long modified_nanoseconds;
};

// The state of the regular file `f`; false for anything else or when it
// cannot be read.
bool regular_file_state(std::FILE *f, file_state &state);

// True when `f` is the pipe, FIFO or socket behind standard input.
bool is_standard_input_pipe(std::FILE *f);

// True when `f` is a regular file that no name reaches any more (removed
// while open, or its folder), or when that cannot be told: what is written
// to it is lost at its close.
bool is_removed(std::FILE *f);

// A second stream on the same open file, sharing its lock: it keeps the
// lock after `f` is closed. Null when none can be made.
std::FILE *hold_open(std::FILE *f);

// Renames the file `from`, open as `f`, onto `to`, replacing what `to`
// was in one step: `to` is either the old file or this one, never neither.
// False (errno says why) when it fails; `from` then stays as it was.
bool rename_onto(std::FILE *f, const file_name &from, const file_name &to);

// Removes the file `name`, open as `f`, and closes `f`.
void remove_open_file(std::FILE *f, const file_name &name);

// True when `name` still reaches the open regular file `f`: neither
// removed nor renamed away nor replaced, nor its file system detached.
// Always true for anything else (a device, a FIFO), which holds no
// listing that could be lost.
bool name_reaches(const file_name &name, std::FILE *f);

// Removes the file `name` unless a run holds it open and locked (one left
// by a run that was killed); true when it was removed.
bool remove_unless_held(const file_name &name);

// The names in `folder` ("" for the current one) that end in `suffix`.
std::vector<std::string> names_ending_in(const std::string &folder, const char *suffix);

// Until forget_at_signal(), an interrupt, a termination or a hang-up
// removes the file `name`, open as `f`, before the signal ends the run as
// it would have: no half listing is left behind. `name` must stay valid.
void remove_at_signal(std::FILE *f, const file_name &name);
void forget_at_signal();

// A reader that leaves a pipe, or a file-size limit, would otherwise kill
// the process mid-listing without a word where the system signals them;
// ignored, they become the failed writes that the run reports.
void ignore_write_signals();

#endif
