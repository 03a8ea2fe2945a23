// Folder entries as each system makes, renames and removes them
// (posix/entries.cpp, windows/entries.cpp): a file created where no entry
// is, an entry opened as itself, a second stream on an open file, a
// rename over another entry, a removal. Nothing here decides which.
#ifndef BYTEPACK_PLATFORM_ENTRIES_H
#define BYTEPACK_PLATFORM_ENTRIES_H

#include <cstdio>

#include "platform/file_name.h"

// Creates `name` (mode 0666 less the umask) for binary reading and
// writing, never an existing entry nor through a symbolic link; null, with
// errno (EEXIST when the name is taken). On Windows it shares no deletion:
// while it is open no other process can remove or rename it.
std::FILE *create_new_file(const file_name &name);

// Opens what `name` is itself, for reading, never through a symbolic
// link and never waiting, so that it can be looked at, locked and
// removed; null, with errno: ENOENT where nothing is there, ELOOP for a
// link, EBUSY where another process holds it open without sharing its
// removal (Windows).
std::FILE *open_entry(const file_name &name);

// A second stream on the open file `f`, sharing its lock: it keeps the
// lock after `f` is closed. Null (errno) when none can be made.
std::FILE *duplicate_stream(std::FILE *f);

// Renames `from`, open as `f`, onto `to`, replacing what `to` was in one
// step: `to` is either the old file or this one, never neither. False
// (errno says why) when it fails; then nothing changed.
bool rename_entry(std::FILE *f, const file_name &from, const file_name &to);

// Removes the file open as `f`, whose name `name` is: on POSIX by the
// name, which the caller has found to lead to `f`; on Windows through `f`
// itself, once its last handle is closed. False (errno) when it fails.
bool remove_entry(std::FILE *f, const file_name &name);

#endif
