// The pending file on POSIX systems: O_EXCL, flock, rename, unlink.
#include "platform_pending.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform_files.h"

bool create_pending(pending_file &p)
{
	const int fd = open(p.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
	if (fd < 0)
		return false;
	p.stream = fdopen(fd, "r+b");
	if (!p.stream) {
		const int e = errno;
		unlink(p.name.c_str());
		close(fd);
		errno = e;
	}
	return p.stream != nullptr;
}

// A run holds its file locked from just after creating it: the lock taken
// here tells that none does. Between a run's create and its lock the file
// may go all the same; that run sees its name gone and makes another.
leftover_state remove_leftover(const file_name &name, const file_facts &input)
{
	const int fd = open(name.bytes, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT ? LEFTOVER_NONE : LEFTOVER_KEPT;
	std::FILE *f = fdopen(fd, "rb");
	if (!f) {
		close(fd);
		return LEFTOVER_KEPT;
	}
	leftover_state state = LEFTOVER_KEPT;
	file_facts facts;
	if (facts_of(f, facts) && facts.kind == KIND_REGULAR && !may_be_same(facts, input)) {
		if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
			if (errno == EWOULDBLOCK)
				state = LEFTOVER_HELD;
		} else if (same_file(facts_of_name(name, false), facts) && unlink(name.bytes) == 0) {
			state = LEFTOVER_REMOVED;
		}
	}
	std::fclose(f);
	return state;
}

// The duplicate shares the open file, and so its lock.
std::FILE *hold_open(std::FILE *f)
{
	const int fd = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
	if (fd < 0)
		return nullptr;
	std::FILE *held = fdopen(fd, "r+b");
	if (!held)
		close(fd);
	return held;
}

bool rename_pending(const pending_file &p, std::FILE *, const file_name &to)
{
	return rename(p.name.c_str(), to.bytes) == 0;
}

// POSIX removes by name only: the name must still lead to this file.
void remove_pending(pending_file &p)
{
	file_facts opened;
	if (facts_of(p.stream, opened) &&
	    same_file(facts_of_name({p.name.c_str(), p.form}, false), opened))
		unlink(p.name.c_str());
	std::fclose(p.stream);
	p.stream = nullptr;
}
