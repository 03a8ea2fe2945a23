/*
 * Feeds a FIFO through one nonblocking descriptor open for both reading and writing, and polls a
 * file's size. A failed mkfifo or open leaves the descriptor at -1, which feed() reports as false.
 */
#include "fed_input.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

fed_input::fed_input(const fs::path &p)
{
	if (mkfifo(p.c_str(), 0600) == 0)
		fd = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

fed_input::~fed_input()
{
	end();
}

bool fed_input::feed(const std::string &bytes)
{
	for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
		pollfd p{fd, POLLOUT, 0};
		if (poll(&p, 1, 60000) <= 0)
			return false;
		const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
		if (n < 0 && errno != EAGAIN)
			return false;
		if (n > 0)
			done += static_cast<std::size_t>(n);
	}
	return fd >= 0;
}

void fed_input::end()
{
	if (fd >= 0)
		close(fd);
	fd = -1;
}

bool wait_until_written(const fs::path &p)
{
	for (int i = 0; i < 6000; ++i) {
		std::error_code ec;
		// On an error file_size gives the largest uintmax_t, so without the check of ec a missing
		// file would count as written.
		if (fs::file_size(p, ec) > 0 && !ec)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return false;
}
