/*
 * Backs stdio streams with in-memory strings through fopencookie: stdio's reads and writes land in
 * callbacks that keep their progress in the caller's struct.
 */
#include "failing_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

static ssize_t read_until_limit(void *cookie, char *buf, std::size_t size)
{
	auto *s = static_cast<failing_source *>(cookie);
	// A limit past the data is cut to its size, so the end gives EIO, never end of file.
	const std::size_t limit = std::min(s->limit, s->data.size());
	if (s->pos >= limit) {
		errno = EIO;
		return -1;
	}
	const std::size_t n = std::min({size, s->piece, limit - s->pos});
	std::memcpy(buf, s->data.data() + s->pos, n);
	s->pos += n;
	return static_cast<ssize_t>(n);
}

static ssize_t write_until_limit(void *cookie, const char *buf, std::size_t size)
{
	auto *s = static_cast<failing_sink *>(cookie);
	// The inner min stops the subtraction wrapping if data starts beyond the limit. With limit 10
	// and 8 held, a write of 5 takes 2.
	const std::size_t n = std::min(size, s->limit - std::min(s->limit, s->data.size()));
	if (n == 0)
		errno = ENOSPC; // a cookie's write reports failure as 0, never as -1
	s->data.append(buf, n);
	return static_cast<ssize_t>(n);
}

std::FILE *open_failing_source(failing_source &source)
{
	cookie_io_functions_t io{read_until_limit, nullptr, nullptr, nullptr};
	return fopencookie(&source, "rb", io);
}

std::FILE *open_failing_sink(failing_sink &sink)
{
	cookie_io_functions_t io{nullptr, write_until_limit, nullptr, nullptr};
	return fopencookie(&sink, "wb", io);
}
