// What the system tells of a file at one moment, and what two such
// snapshots say of each other.
#ifndef BYTEPACK_FILE_FACTS_H
#define BYTEPACK_FILE_FACTS_H

#include <cstddef>

enum file_kind {
	KIND_MISSING, // the name designates nothing (or nothing it may look at)
	KIND_REGULAR,
	KIND_FOLDER,
	KIND_CHARACTER_DEVICE, // a terminal, the null device
	KIND_PIPE,             // a FIFO, a socket, an anonymous pipe
	KIND_LINK,             // a symbolic link, looked at as itself
	KIND_OTHER             // a block device, say
};

constexpr std::size_t FILE_ID_SIZE = 16;

struct file_facts {
	file_kind kind = KIND_MISSING;
	// The file's identity: a device (or volume) and the file's number on
	// it. Windows tells none for its devices and pipes, and under Wine no
	// volume for the standard handles.
	bool identified = false;
	bool device_known = false;
	unsigned long long device = 0;
	unsigned char id[FILE_ID_SIZE] = {};
	unsigned long long mount = 0; // the mount it is reached through, where told; else the device
	long long size = -1;          // a regular file's
	long long modified_seconds = 0;
	long modified_nanoseconds = 0;
	bool removed = false; // no name reaches it any more: its last link gone, or its deletion pending
	bool sticky = false;  // a folder whose entries only their owners may remove or replace
	bool owned = true;    // this process's user may act as its owner
};

// True when the two may be one file, whatever the path that reached each
// (a link, another spelling, another mount of the same file system): by
// identity, or, where the devices differ (one file seen through an overlay
// and in its layer), by its number, size and modification time to the
// nanosecond, or where either's identity could not be told. Character
// devices and Windows pipes hold nothing to destroy and are never one file
// with anything.
bool may_be_same(const file_facts &a, const file_facts &b);

// True when the two are one file by their identity alone.
bool same_file(const file_facts &a, const file_facts &b);

#endif
