// Streams that fail after a given number of bytes: a disk that breaks
// midway under a read, one that fills midway under a write.
#ifndef BYTEPACK_TESTS_FAILING_STREAM_H
#define BYTEPACK_TESTS_FAILING_STREAM_H

#include <cstddef>
#include <cstdio>
#include <string>

// Delivers the first `limit` bytes of `data`, at most `piece` bytes a
// read, then fails every read (EIO).
struct failing_source {
	std::string data;
	std::size_t limit;
	std::size_t piece = static_cast<std::size_t>(-1);
	std::size_t pos = 0;
};

// Accepts `limit` bytes into `data`, then fails every write (ENOSPC).
struct failing_sink {
	std::size_t limit;
	std::string data;
};

// Streams over them, which must outlive the stream; null if none opens.
std::FILE *open_failing_source(failing_source &source);
std::FILE *open_failing_sink(failing_sink &sink);

#endif
