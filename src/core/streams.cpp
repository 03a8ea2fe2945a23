// Unbuffering, flushing and closing a stream, each failure with its
// reason; the standard streams the program was started without.
#include "core/streams.h"

#include <cerrno>

#include "platform/console.h"

void unbuffer(std::FILE *f)
{
	static_cast<void>(std::setvbuf(f, nullptr, _IONBF, 0));
}

int stream_problem()
{
	return errno ? errno : EIO;
}

bool flush_stream(std::FILE *f, int &problem)
{
	errno = 0;
	if (std::fflush(f) == 0 && !std::ferror(f))
		return true;
	problem = stream_problem();
	return false;
}

bool close_stream(std::FILE *f, int &problem)
{
	bool whole = flush_stream(f, problem);
	errno = 0;
	if (std::fclose(f) != 0 && whole) {
		problem = stream_problem();
		whole = false;
	}
	return whole;
}

// In order: the null device opened takes the lowest free number, which is
// the closed one's once those below it are taken.
closed_streams reserve_standard_streams()
{
	bool closed[3];
	for (int which = 0; which <= 2; ++which) {
		closed[which] = standard_stream_closed(which);
		if (closed[which])
			open_null_device_as(which);
	}
	closed_streams c;
	c.in = closed[0];
	c.out = closed[1];
	c.err = closed[2];
	return c;
}

// Closed either way, so that nothing is left unwritten.
bool close_standard_output(bool closed, int &problem)
{
	const bool whole = close_stream(stdout, problem);
	if (closed)
		problem = EBADF;
	return whole && !closed;
}
