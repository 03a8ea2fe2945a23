// Signals as each system delivers them (posix/signals.cpp,
// windows/signals.cpp): the failed writes' signals ignored, the ending
// signals held off, and their one cleanup, the removal of the run's own
// files.
#ifndef BYTEPACK_PLATFORM_SIGNALS_H
#define BYTEPACK_PLATFORM_SIGNALS_H

#include <cstdio>
#include <vector>

#include "platform/entries.h"
#include "platform/files.h"

// The signals that end a run by default and can be caught, but for the
// faults, which only a fault of the program's own raises, and the write
// signals, which are ignored: on POSIX an interrupt, a termination, a
// hang-up, a quit, the alarms and timers, the CPU limit, the user's
// signals, a poll, a power failure and every real-time one. None on
// Windows, whose Ctrl+C, Ctrl+Break and closed console are no signals.
std::vector<int> ending_signals();

// A reader that leaves a pipe, or a file-size limit, would otherwise kill
// the process mid-listing without a word where the system signals them;
// ignored, they become the failed writes that the run reports.
void ignore_write_signals();

// Holds off the ending signals (on Windows Ctrl+C, Ctrl+Break and a closed
// console) until release_signals(), so that what
// the run does meanwhile is done whole before one ends it; the first call
// installs the cleanup below, once for the run. A signal the run was
// started to ignore (nohup) stays ignored.
void hold_signals();
void release_signals();

// Until forget_at_signal(owner), such a signal removes the file open as
// `f` (whose facts are `facts`), the entry `last` of `folder`, before it
// ends the run as it would have: only while that entry is still this file
// (POSIX removes by the name, Windows through `f`). Where its folder lets
// nothing be removed (append-only, or read-only), it is emptied instead,
// as the run's own removal empties it. FILES_AT_SIGNAL files at a time, each known by
// its `owner`: for each of the three files a run may write (the table or
// its words, an assembler source, a header), the pending file and the
// missing output made from it where nothing is renamed; named again by
// the same owner (a second stream on the same file), the file's record is
// renewed. `folder` and `last` must
// stay valid meanwhile; on Windows `f` too, and a second stream on the
// file is named again. Called while the ending signals are held off.
constexpr int FILES_AT_SIGNAL = 6;
void remove_at_signal(const void *owner, std::FILE *f, const file_facts &facts, const entry_folder &folder,
		      const char *last);
void forget_at_signal(const void *owner);

#endif
