// A stream on a descriptor, the user and what it may do, as the POSIX
// files need them.
#include "platform/posix/support.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

// Each fcntl is a system call: a caller that knows the mode says it.
std::FILE *stream_on(int fd, const char *mode)
{
	if (fd < 0)
		return nullptr;
	if (!mode) {
		const int access = fcntl(fd, F_GETFL) & O_ACCMODE;
		mode = access == O_RDWR ? "r+b" : access == O_WRONLY ? "wb" : "rb";
	}
	std::FILE *f = fdopen(fd, mode);
	if (!f) {
		const int e = errno;
		close(fd);
		errno = e;
	}
	return f;
}

uid_t this_user()
{
	static const uid_t user = geteuid();
	return user;
}

// The effective set, by the kernel's own call: the C library has no
// wrapper of its own.
static bool has_capability(int capability)
{
#ifdef __linux__
	struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
	if (syscall(SYS_capget, &header, data) != 0)
		return this_user() == 0;
	return (data[capability / 32].effective >> (capability % 32) & 1) != 0;
#else
	static_cast<void>(capability);
	return this_user() == 0;
#endif
}

#ifndef CAP_FOWNER
#define CAP_FOWNER 3
#define CAP_FSETID 4
#endif

bool may_act_as_any_owner()
{
	static const bool may = has_capability(CAP_FOWNER);
	return may;
}

bool may_keep_set_id_bits()
{
	static const bool may = has_capability(CAP_FSETID);
	return may;
}
