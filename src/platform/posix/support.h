// What the POSIX files share: a stream on a descriptor.
#ifndef BYTEPACK_PLATFORM_POSIX_SUPPORT_H
#define BYTEPACK_PLATFORM_POSIX_SUPPORT_H

#include <cstdio>

// A binary stream on `fd` in `mode`, or, where that is null, in the
// access its open gave it; null when `fd` is negative or no stream can be
// made, and the descriptor is then closed, errno kept.
std::FILE *stream_on(int fd, const char *mode = nullptr);

#endif
