// Loaded into the program under test before the C library: the faults
// named by BYTEPACK_FAULT (one, or several joined by commas), the rest of
// each call left to the system. The first two hold for the whole run, each
// of the others comes once, at one moment of the output's life:
//
//   no-locks           every lock fails (ENOLCK), as on some network file
//                      systems
//   xattr-refused      every extended attribute given to an open file is
//                      refused (EPERM), as a security module or a file
//                      system may refuse one that another file holds
//   planted            another user's file made at the pending name just
//                      before the run creates it
//   removed-at-create  the pending file removed just after its create
//   close-fails        the pending file's close fails (EIO) once done
//   stdout-close-fails standard output's close fails (EIO) once done
//   swapped            the pending name made to lead to another file just
//                      as the run starts to commit it
//   moved-after-rename the output renamed away just after the rename
//   short-reads        a read by position interrupted once, then one byte
//                      a read
//   created-mode       no fault: the pending file's permissions just after
//                      its create, in octal, put in a file "created-mode"
//                      beside it
//   rename-refused     every rename of a pending file refused (EPERM), as
//                      on a FUSE mount that takes no rename
//   rename-unsupported every rename of a pending file failing with ENOSYS,
//                      as a FUSE file system without a rename answers
//   term-mid-copy      once a rename of a pending file has failed, SIGTERM
//                      at the first read by position past a file's start:
//                      the listing's second block, copied into the output
//   made-meanwhile     another program's file made at the name of the first
//                      exclusive create that is no pending file's, just
//                      before it: the missing output, made meanwhile
//   protected-regular  the system's fs.protected_regular read as 1: another
//                      user's file in a sticky folder that others may
//                      write is guarded against a create-open
//   term-at-third-create  SIGTERM just after the third pending file's
//                      create: a run that writes three files, each of
//                      them pending
//   later-renames-fail every rename of a pending file but the first
//                      failing with EIO, which no writing in place mends
// Both widths of each call are defined, whatever the build's offsets and
// times: the program under test may call either.
#undef _TIME_BITS
#undef _FILE_OFFSET_BITS
#ifndef _LARGEFILE64_SOURCE
#define _LARGEFILE64_SOURCE
#endif
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include "rules.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

bool fault_is(const char *name)
{
	const char *fault = std::getenv("BYTEPACK_FAULT");
	const std::size_t n = std::strlen(name);
	for (const char *at = fault; at; at = std::strchr(at, ',') ? std::strchr(at, ',') + 1 : nullptr)
		if (std::strncmp(at, name, n) == 0 && (at[n] == ',' || at[n] == '\0'))
			return true;
	return false;
}

bool once(bool &done)
{
	if (done)
		return false;
	done = true;
	return true;
}

bool is_pending(const char *name)
{
	const std::size_t n = std::strlen(name), suffix = std::strlen(rules::PENDING_SUFFIX);
	return n > suffix && std::strcmp(name + n - suffix, rules::PENDING_SUFFIX) == 0;
}

int pending_fd = -1, pending_folder = -1;
std::string pending_name;
bool rename_failed = false;

template <typename F> F real(const char *name)
{
	return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Another program's file at `name` in `folder`, owned by `owner` (-1: the
// caller's), unless something is there.
void plant(int folder, const char *name, const char *bytes, int owner)
{
	const int fd = static_cast<int>(syscall(SYS_openat, folder, name, O_WRONLY | O_CREAT | O_EXCL, 0644));
	if (fd < 0)
		return;
	const ssize_t put = write(fd, bytes, std::strlen(bytes));
	const int owned = owner >= 0 ? fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(owner)) : 0;
	close(fd);
	(void)put;
	(void)owned;
}

int open_at(int folder, const char *name, int flags, mode_t mode)
{
	static bool planted = false, removed = false, made = false;
	static int created = 0;
	const bool exclusive = (flags & O_CREAT) && (flags & O_EXCL);
	const bool creates = exclusive && is_pending(name);
	if (exclusive && !creates && fault_is("made-meanwhile") && once(made))
		plant(folder, name, "another program's file", -1);
	if (creates && fault_is("planted") && once(planted))
		plant(folder, name, "planted", 65534);
	const int fd = static_cast<int>(syscall(SYS_openat, folder, name, flags, mode));
	if (fd >= 0 && creates) {
		pending_fd = fd;
		pending_folder = folder;
		pending_name = name;
		if (++created == 3 && fault_is("term-at-third-create"))
			raise(SIGTERM);
		if (fault_is("removed-at-create") && once(removed))
			unlinkat(folder, name, 0);
		struct stat st;
		if (fault_is("created-mode") && fstat(fd, &st) == 0) {
			char mode[8];
			const int n = std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 07777));
			const int note = static_cast<int>(
				syscall(SYS_openat, folder, "created-mode", O_WRONLY | O_CREAT | O_TRUNC, 0644));
			if (note >= 0) {
				const ssize_t put = write(note, mode, static_cast<std::size_t>(n));
				(void)put;
				close(note);
			}
		}
	}
	return fd;
}


// The one file of the system's that a fault answers in its place.
int protected_regular()
{
	int ends[2];
	if (pipe(ends) != 0)
		return -1;
	const ssize_t put = write(ends[1], "1\n", 2);
	(void)put;
	close(ends[1]);
	return ends[0];
}

int open_named(const char *name, int flags, mode_t mode)
{
	if (fault_is("protected-regular") && std::strcmp(name, "/proc/sys/fs/protected_regular") == 0)
		return protected_regular();
	return open_at(AT_FDCWD, name, flags, mode);
}

} // namespace

extern "C" int open(const char *name, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
	va_end(args);
	return open_named(name, flags, mode);
}

extern "C" int open64(const char *name, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
	va_end(args);
	return open_named(name, flags, mode);
}

extern "C" int openat(int folder, const char *name, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
	va_end(args);
	return open_at(folder, name, flags, mode);
}

extern "C" int openat64(int folder, const char *name, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
	va_end(args);
	return open_at(folder, name, flags, mode);
}

extern "C" int fclose(FILE *f)
{
	static bool failed = false;
	const int fd = fileno(f);
	const int r = real<int (*)(FILE *)>("fclose")(f);
	const bool pending = fd >= 0 && fd == pending_fd && fault_is("close-fails");
	const bool standard = fd == 1 && fault_is("stdout-close-fails");
	if (r == 0 && (pending || standard) && once(failed)) {
		errno = EIO;
		return EOF;
	}
	return r;
}

extern "C" int flock(int fd, int operation)
{
	if (fault_is("no-locks")) {
		errno = ENOLCK;
		return -1;
	}
	return static_cast<int>(syscall(SYS_flock, fd, operation));
}

static bool is_lock(int cmd)
{
	return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
}

// A 32-bit program's locks take the 64-bit call.
#ifdef SYS_fcntl64
constexpr long FCNTL_CALL = SYS_fcntl64;
#else
constexpr long FCNTL_CALL = SYS_fcntl;
#endif

// The locks, and the start of a commit: the written file's second stream.
static int fcntl_of(int fd, int cmd, void *arg)
{
	static bool swapped = false;
	if (is_lock(cmd) && fault_is("no-locks")) {
		errno = ENOLCK;
		return -1;
	}
	if (cmd == F_DUPFD_CLOEXEC && fd == pending_fd && fault_is("swapped") && once(swapped)) {
		const std::string other = pending_name + ".other";
		const int made = static_cast<int>(
			syscall(SYS_openat, pending_folder, other.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
		if (made >= 0) {
			const ssize_t put = write(made, "another file", 12);
			(void)put;
			close(made);
			syscall(SYS_renameat, pending_folder, other.c_str(), pending_folder, pending_name.c_str());
		}
	}
	return static_cast<int>(syscall(FCNTL_CALL, fd, cmd, arg));
}

extern "C" int fcntl(int fd, int cmd, ...)
{
	va_list args;
	va_start(args, cmd);
	void *arg = va_arg(args, void *);
	va_end(args);
	return fcntl_of(fd, cmd, arg);
}

extern "C" int fcntl64(int fd, int cmd, ...)
{
	va_list args;
	va_start(args, cmd);
	void *arg = va_arg(args, void *);
	va_end(args);
	return fcntl_of(fd, cmd, arg);
}

// What a 32-bit program with 64-bit times calls.
extern "C" int __fcntl_time64(int fd, int cmd, ...)
{
	va_list args;
	va_start(args, cmd);
	void *arg = va_arg(args, void *);
	va_end(args);
	return fcntl_of(fd, cmd, arg);
}

extern "C" int renameat(int from_folder, const char *from, int to_folder, const char *to)
{
	static bool moved = false;
	static int renamed = 0;
	if (is_pending(from) && fault_is("later-renames-fail") && ++renamed > 1) {
		errno = EIO;
		return -1;
	}
	if (is_pending(from) && (fault_is("rename-refused") || fault_is("rename-unsupported"))) {
		rename_failed = true;
		errno = fault_is("rename-refused") ? EPERM : ENOSYS;
		return -1;
	}
	const int r = static_cast<int>(syscall(SYS_renameat, from_folder, from, to_folder, to));
	if (r == 0 && is_pending(from) && fault_is("moved-after-rename") && once(moved)) {
		const std::string away = std::string(to) + ".moved";
		syscall(SYS_renameat, to_folder, to, to_folder, away.c_str());
	}
	return r;
}

extern "C" int fsetxattr(int fd, const char *name, const void *value, std::size_t size, int flags)
{
	if (fault_is("xattr-refused")) {
		errno = EPERM;
		return -1;
	}
	return static_cast<int>(syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

static ssize_t read_by_position(int fd, void *buf, std::size_t n, off64_t offset)
{
	static bool interrupted = false, terminated = false;
	if (offset > 0 && rename_failed && fault_is("term-mid-copy") && once(terminated))
		raise(SIGTERM);
	if (fault_is("short-reads")) {
		if (once(interrupted)) {
			errno = EINTR;
			return -1;
		}
		n = n > 0 ? 1 : 0;
	}
	return static_cast<ssize_t>(syscall(SYS_pread64, fd, buf, n, offset));
}

extern "C" ssize_t pread(int fd, void *buf, std::size_t n, off_t offset)
{
	return read_by_position(fd, buf, n, offset);
}

extern "C" ssize_t pread64(int fd, void *buf, std::size_t n, off64_t offset)
{
	return read_by_position(fd, buf, n, offset);
}
