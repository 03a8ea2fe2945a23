// Signals as each system delivers them (signals_posix.cpp,
// signals_windows.cpp): the failed writes' signals ignored, and the kill
// signals' one cleanup, the removal of the pending file.
#ifndef BYTEPACK_PLATFORM_SIGNALS_H
#define BYTEPACK_PLATFORM_SIGNALS_H

struct pending_file;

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

// Until forget_at_signal(), such a signal removes the pending file `p`
// before it ends the run as it would have: no half listing is left behind.
// `p` must stay valid meanwhile.
void remove_at_signal(const pending_file &p);
void forget_at_signal();

#endif
