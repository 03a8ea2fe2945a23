// The one lock of both programs, which keeps two runs off one output.
#ifndef BYTEPACK_CORE_LOCK_H
#define BYTEPACK_CORE_LOCK_H

#include <cstdio>

#include "platform/files.h"

// Locks the regular file `f` (whose facts are `facts`) until it is
// closed, with an advisory lock that no reader or editor takes or waits
// on: only another run, taking the same lock, is kept off. True when it
// is taken, when `f` is no regular file (two runs into one terminal, FIFO
// or the null device garble nothing that stays), or when its file system
// has no locks (the run goes on without one); false when another run
// holds it, or when that cannot be told.
bool lock_against_other_runs(std::FILE *f, const file_facts &facts);

#endif
