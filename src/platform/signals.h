// Signals as each system delivers them (posix/signals.cpp,
// windows/signals.cpp): the failed writes' signals ignored, the kill
// signals held off, and their one cleanup, the removal of one file.
#ifndef BYTEPACK_PLATFORM_SIGNALS_H
#define BYTEPACK_PLATFORM_SIGNALS_H

#include <cstdio>

// A reader that leaves a pipe, or a file-size limit, would otherwise kill
// the process mid-listing without a word where the system signals them;
// ignored, they become the failed writes that the run reports.
void ignore_write_signals();

// Holds off an interrupt, a termination and a hang-up (Ctrl+C, Ctrl+Break
// and a closed console on Windows) until release_signals(), so that what
// the run does meanwhile is done whole before one ends it; the first call
// installs the cleanup below, once for the run. A signal the run was
// started to ignore (nohup) stays ignored.
void hold_signals();
void release_signals();

// Until forget_at_signal(), such a signal removes the file open as `f`,
// named `name` (POSIX removes by the name, Windows through `f`), before
// it ends the run as it would have. Both must stay valid meanwhile.
void remove_at_signal(std::FILE *f, const char *name);
void forget_at_signal();

#endif
