// What every stream of a run needs alike: no buffer of its own, the reason
// of a failure, a flush and a close whose failures are seen.
#ifndef BYTEPACK_STREAMS_H
#define BYTEPACK_STREAMS_H

#include <cstdio>

// The listing writer reads and writes whole blocks of its own; without a
// stream buffer each is one system call, with no copy in between. Should
// this fail, the stream simply stays buffered.
void unbuffer(std::FILE *f);

// The reason for a failure just seen (an errno value): a stream may fail
// without one, and then it is EIO.
int stream_problem();

// Writes out what the stream still holds; false, with the reason in
// `problem`, when that or any earlier write to it failed.
bool flush_stream(std::FILE *f, int &problem);

// Flushes and closes the stream; false, with the reason, when anything
// written to it may not have reached its file.
bool close_stream(std::FILE *f, int &problem);

#endif
