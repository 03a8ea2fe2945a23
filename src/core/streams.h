// What every stream of both programs needs alike: no buffer of its own,
// the reason of a failure, a flush and a close whose failures are seen;
// and the one answer to a standard stream the program was started
// without.
#ifndef BYTEPACK_CORE_STREAMS_H
#define BYTEPACK_CORE_STREAMS_H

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

// Which standard streams the program was started without (closed, `>&-`).
struct closed_streams {
	bool in = false, out = false, err = false;
};

// Gives each standard stream the program was started without the null
// device, so that no file a run opens takes its number and no listing or
// message lands in that file; says which they were. A closed stream that
// the run never uses is no failure; one it uses fails (EBADF): reading
// finds it ended, writing it fails when it is closed.
closed_streams reserve_standard_streams();

// Closes standard output, which the program was started without where
// `closed`; false, with the reason, when anything written to it did not
// reach it (EBADF for a closed one).
bool close_standard_output(bool closed, int &problem);

#endif
