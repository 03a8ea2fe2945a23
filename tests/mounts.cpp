/*
 * Mounts file systems through Linux's mount call and the unionfs program, and takes them down when
 * the object is destroyed. mount, bind and union_fuse stop early without root, and add a path to
 * the list of points only once its mount has succeeded; detach leaves its path there. On Linux, a
 * system call that fails puts its reason in why.
 */
#include "mounts.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mount.h>
#endif

namespace fs = std::filesystem;

mounts::~mounts()
{
#ifdef __linux__
	// Newest first, since a later mount may lie inside an earlier one. Results are ignored:
	// detach() may already have taken a point down.
	for (auto it = points.rbegin(); it != points.rend(); ++it)
		umount2(it->c_str(), MNT_DETACH);
#endif
}

bool mounts::mount(const char *type, const fs::path &at, const std::string &options)
{
	if (geteuid() != 0)
		return false;
#ifdef __linux__
	fs::create_directories(at);
	if (::mount(type, at.c_str(), type, 0, options.c_str()) != 0) {
		why = std::string("cannot mount ") + type + ": " + std::strerror(errno);
		return false;
	}
	points.push_back(at);
	return true;
#else
	(void)at;
	(void)options;
	why = std::string("the tests' ") + type + " mounts are Linux's";
	return false;
#endif
}

bool mounts::bind(const fs::path &from, const fs::path &at)
{
	if (geteuid() != 0)
		return false;
#ifdef __linux__
	if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
		why = std::string("cannot bind-mount: ") + std::strerror(errno);
		return false;
	}
	points.push_back(at);
	return true;
#else
	(void)from;
	(void)at;
	why = "the tests' bind mounts are Linux's";
	return false;
#endif
}

bool mounts::detach(const fs::path &at)
{
#ifdef __linux__
	if (umount2(at.c_str(), MNT_DETACH) == 0)
		return true;
	why = std::string("cannot detach: ") + std::strerror(errno);
#else
	(void)at;
#endif
	return false;
}

bool mounts::remount_read_only(const fs::path &at)
{
#ifdef __linux__
	// Without MS_BIND this changes the file system itself, so its other mounts turn read-only too;
	// the kernel refuses while a file on it is open for writing.
	if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
		return true;
	why = std::string("cannot remount read-only: ") + std::strerror(errno);
#else
	(void)at;
#endif
	return false;
}

bool mounts::union_fuse(const fs::path &real, const fs::path &view)
{
	if (geteuid() != 0)
		return false;
#ifndef __linux__
	(void)real;
	(void)view;
	why = "the tests' FUSE mount is Linux's";
	return false;
#else
	fs::create_directories(view);
	const pid_t pid = fork();
	if (pid == 0) {
		const std::string branch = real.string() + "=RW";
		execlp("unionfs", "unionfs", "-o", "cow", branch.c_str(), view.c_str(),
		       static_cast<char *>(nullptr));
		// Tells the parent that the exec failed. Unlike exit, it runs none of the test process's
		// exit handlers in the child.
		_exit(127);
	}
	int st = 0;
	struct stat r, v;
	// Exit status 0 is not enough: if both folders have the same device number, nothing was
	// mounted over view.
	if (pid < 0 || waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0 ||
	    stat(real.c_str(), &r) != 0 || stat(view.c_str(), &v) != 0 || r.st_dev == v.st_dev) {
		why = WIFEXITED(st) && WEXITSTATUS(st) == 127 ? "unionfs is not installed (Debian: unionfs-fuse)"
							      : "cannot mount unionfs (needs /dev/fuse)";
		return false;
	}
	points.push_back(view);
	return true;
#endif
}
