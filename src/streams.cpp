// Unbuffering, flushing and closing a stream, each failure with its reason.
#include "streams.h"

#include <cerrno>

// Closing flushes first; both clear errno beforehand, so that stream_problem() gives no stale
// reason.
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
	// An earlier failed write shows only in the error flag.
	if (std::fflush(f) == 0 && !std::ferror(f))
		return true;
	problem = stream_problem();
	return false;
}

bool close_stream(std::FILE *f, int &problem)
{
	bool whole = flush_stream(f, problem);
	errno = 0;
	// Closes even after a failed flush, whose reason then stands.
	if (std::fclose(f) != 0 && whole) {
		problem = stream_problem();
		whole = false;
	}
	return whole;
}
