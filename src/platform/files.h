// Files as each system tells of them and opens them (posix/files.cpp,
// windows/files.cpp): one snapshot of what the system says of an open
// file or of a name, opens that neither truncate nor wait, an advisory
// lock, reads by position, emptying, binary mode, and where a path's last
// part begins. Nothing here decides what a run does with them.
#ifndef BYTEPACK_PLATFORM_FILES_H
#define BYTEPACK_PLATFORM_FILES_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/file_name.h"

enum file_kind {
	KIND_MISSING, // the name designates nothing (or nothing it may look at)
	KIND_REGULAR,
	KIND_FOLDER,
	KIND_CHARACTER_DEVICE, // a terminal, the null device
	KIND_PIPE,             // a FIFO, a socket, an anonymous pipe
	KIND_LINK,             // a symbolic link, looked at as itself
	KIND_OTHER             // a block device, say
};

constexpr std::size_t FILE_ID_SIZE = 16;

// What the system tells of a file at one moment.
struct file_facts {
	file_kind kind = KIND_MISSING;
	// The file's identity: a device (or volume) and the file's number on
	// it. Windows tells none for its devices and pipes, and under Wine no
	// volume for the standard handles.
	bool identified = false;
	bool device_known = false;
	unsigned long long device = 0;
	unsigned char id[FILE_ID_SIZE] = {};
	unsigned long long mount = 0; // the mount it is reached through, where told; else the device
	long long size = -1;          // a regular file's
	long long modified_seconds = 0;
	long modified_nanoseconds = 0;
	// The last change of its content or its settings: what a write through
	// a mapping, which may leave the modification time, still moves.
	long long changed_seconds = 0;
	long changed_nanoseconds = 0;
	long long links = 1;      // the names it has, where told
	bool removed = false;     // no name reaches it any more: its last link gone, or its deletion pending
	bool sticky = false;      // a folder whose entries only their owners may remove or replace
	bool append_only = false; // a folder that takes new entries but lets none be removed or renamed
	bool owned = true;        // this process's user may act as its owner
	bool users_own = true;    // its owner is this process's user itself
	unsigned long long owner = 0; // the owner's number, where told
	bool group_may_write = false;  // its group, and everyone else, may write it (POSIX)
	bool others_may_write = false;
};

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

// The named file opened for binary writing, neither truncated nor in
// append mode, so that it is checked before anything of it is lost: an
// existing one as it is (through a symbolic link), a missing one created
// only where no entry is, never through a link (EEXIST where the name is
// taken, a link that leads nowhere among them). A regular file is opened
// for reading too where that is allowed, so that the checks can read what
// emptying it would lose; anything else (a FIFO above all, which would be
// its own reader) for writing alone. Null when it does not open, or is no
// valid UTF-8 as above.
std::FILE *open_for_writing(const file_name &name);

// An existing file opened to be looked at, for reading and writing, or for
// writing alone where reading is not allowed, but never created, changed
// or waited on; null (EACCES) where it may not be written.
std::FILE *open_to_check(const file_name &name);

enum lock_result {
	LOCK_TAKEN,  // held by this process till the file is closed
	LOCK_HELD,   // another holds it
	LOCK_NONE,   // the file system has no such locks
	LOCK_FAILED  // whether another holds it cannot be told
};

// Takes an advisory lock on the open file `f`, without waiting: a lock on
// one byte far past any end of a file, which no other program takes, waits
// on or is held off by, and which keeps off only another process taking
// the same lock. Exclusive on a stream open for writing; on one open for
// reading alone shared, which still keeps off an exclusive one.
lock_result lock_file(std::FILE *f);

// Reads exactly `n` bytes of `f` from `offset` without moving the stream's
// own position; false when fewer are there or the read fails (a stream
// opened for writing alone cannot be read).
bool read_at(std::FILE *f, unsigned char *buf, std::size_t n, long long offset);

// Where the next read of the regular file `f` begins; -1 where that
// cannot be told.
long long position_of(std::FILE *f);

// Truncates the regular file `f`, open for writing, to length zero.
bool truncate_to_empty(std::FILE *f);

// What the system refuses of a create-open of an existing file that is
// neither this user's nor its folder's owner's, in a sticky folder (Linux's
// fs.protected_regular): 0 nothing, 1 where others may write the folder,
// 2 where its group may too.
int sticky_folder_protection();

// Standard input or output for binary bytes: on Windows out of the C
// runtime's text mode.
void set_binary(std::FILE *f);

// Splits a path at its last folder separator: `folder` keeps the
// separator ("" for the current folder), `last` is what follows.
void split_path(const std::string &path, std::string &folder, std::string &last);

#endif
