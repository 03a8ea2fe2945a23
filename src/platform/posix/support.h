// What the POSIX files share: a stream on a descriptor, the facts of a
// path in an open folder.
#ifndef BYTEPACK_PLATFORM_POSIX_SUPPORT_H
#define BYTEPACK_PLATFORM_POSIX_SUPPORT_H

#include <cstdio>

#include <sys/types.h>

#include "platform/files.h"

// A binary stream on `fd` in `mode`, or, where that is null, in the
// access its open gave it; null when `fd` is negative or no stream can be
// made, and the descriptor is then closed, errno kept.
std::FILE *stream_on(int fd, const char *mode = nullptr);

// What `path` in the folder open as `folder` (AT_FDCWD: the current one)
// is, by fstatat's `flags`; KIND_MISSING, with errno, where it is nothing.
file_facts facts_at(int folder, const char *path, int flags);

// The process's effective user.
uid_t this_user();

// What this process may do to files that are not its user's, asked once:
// act as their owner (Linux: CAP_FOWNER), and keep their set-user-ID and
// set-group-ID bits when it writes them (CAP_FSETID). Elsewhere, root may.
bool may_act_as_any_owner();
bool may_keep_set_id_bits();

#endif
