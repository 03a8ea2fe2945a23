// A listing's new file as each system makes it (pending_posix.cpp,
// pending_windows.cpp): created exclusively beside the output, a killed
// run's removed by its name, renamed onto the output, removed.
#ifndef BYTEPACK_PLATFORM_PENDING_H
#define BYTEPACK_PLATFORM_PENDING_H

#include <cstdio>
#include <string>

#include "file_facts.h"
#include "file_name.h"

// The new file: its path, and the stream it is open on for reading and
// writing, which shares no deletion on Windows: while it is open no other
// run can remove it.
struct pending_file {
	std::string name;
	name_form form = NAME_NATIVE_BYTES;
	std::FILE *stream = nullptr;
};

// Creates `p.name` for binary reading and writing, never an existing file
// nor through a symbolic link; false (errno EEXIST when the name is taken).
bool create_pending(pending_file &p);

enum leftover_state {
	LEFTOVER_NONE,    // nothing is there
	LEFTOVER_REMOVED, // a killed run's file was, and is gone
	LEFTOVER_HELD,    // a running listing holds it
	LEFTOVER_KEPT     // something else is there, or what it is cannot be told: left alone
};

// Removes the file `name` only when it is a regular file (no folder, no
// link, nothing else), not the open input (`input`), that no running
// listing holds locked, and that this process may remove.
leftover_state remove_leftover(const file_name &name, const file_facts &input);

// A second stream on the same open file, sharing its lock: it keeps the
// lock after `f` is closed. Null (errno) when none can be made.
std::FILE *hold_open(std::FILE *f);

// Renames the pending file, open as `held`, onto `to`, replacing what `to`
// was in one step: `to` is either the old file or this one, never
// neither. False (errno says why) when it fails; the file then stays as it
// was.
bool rename_pending(const pending_file &p, std::FILE *held, const file_name &to);

// Removes the pending file, open as `p.stream` (which it closes), and
// nothing else: a name that leads to another file by now is left alone.
void remove_pending(pending_file &p);

#endif
