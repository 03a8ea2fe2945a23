// Mounts for one test, as root on Linux: tmpfs, overlay and a FUSE union
// view, each taken down again (lazily, should a file still be open) when
// the test ends. Elsewhere, or without the right, a mount fails and says
// why, and the test skips.
#ifndef BYTEPACK_TESTS_MOUNTS_H
#define BYTEPACK_TESTS_MOUNTS_H

#include <filesystem>
#include <string>
#include <vector>

class mounts {
public:
	~mounts();
	// Mounts a file system of `type` (tmpfs, overlay) at `at`; false, with
	// the reason in `why`, when this machine does not allow it.
	bool mount(const char *type, const std::filesystem::path &at, const std::string &options);
	// Mounts the file or folder `from` over `at` as well, as a container's
	// bind mount does.
	bool bind(const std::filesystem::path &from, const std::filesystem::path &at);
	// Detaches the mount at `at` from the tree at once, as umount -l does:
	// files open on it stay open.
	bool detach(const std::filesystem::path &at);
	// Makes the mount at `at` read-only.
	bool remount_read_only(const std::filesystem::path &at);
	// The FUSE union file system `unionfs -o cow real=RW view`, which
	// numbers the inodes of `view` itself.
	bool union_fuse(const std::filesystem::path &real, const std::filesystem::path &view);
	std::string why = "mounting needs root";

private:
	std::vector<std::filesystem::path> points;
};

#endif
