// A file's own settings as each system keeps them (posix/settings.cpp,
// windows/settings.cpp): its owner and group, its permissions, its
// extended attributes, each told and given one by one, and what this
// process may keep of them. What a replaced file's settings become is
// decided above this seam.
#ifndef BYTEPACK_PLATFORM_SETTINGS_H
#define BYTEPACK_PLATFORM_SETTINGS_H

#include <cstdio>
#include <string>
#include <vector>

// What an extended attribute is to the system.
enum attribute_kind {
	ATTRIBUTE_ACCESS_LIST, // the file's access control list
	ATTRIBUTE_CAPABILITY,  // the capabilities a program file gives its process
	ATTRIBUTE_OTHER
};

struct file_attribute {
	std::string name, value;
	attribute_kind kind = ATTRIBUTE_OTHER;
};

// The permission bits that a write by one who may not keep them clears.
constexpr unsigned MODE_SET_USER_ID = 04000;
constexpr unsigned MODE_SET_GROUP_ID = 02000;
constexpr unsigned MODE_GROUP_EXECUTE = 00010;

struct file_settings {
	bool told = false; // the system keeps such settings of its files (not Windows, here)
	unsigned long owner = 0, group = 0;
	unsigned mode = 0; // the permission bits, set-ID and sticky bits among them
	std::vector<file_attribute> attributes;
};

// What the open file `f` carries; false (errno) when it cannot be told.
// Where the system keeps none of these, true with `told` false.
bool settings_of(std::FILE *f, file_settings &settings);

// Each gives the open file `f` one setting; false (errno) when it cannot.
bool give_owner(std::FILE *f, unsigned long owner, unsigned long group);
bool give_mode(std::FILE *f, unsigned mode);
bool give_attribute(std::FILE *f, const file_attribute &attribute);
bool drop_attribute(std::FILE *f, const file_attribute &attribute);

// True when a write by this process leaves a file's set-ID bits as they
// are (root; on Linux, CAP_FSETID).
bool may_keep_set_id();

#endif
