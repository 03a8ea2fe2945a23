// Folder entries as each system makes, renames and removes them
// (posix/entries.cpp, windows/entries.cpp): the folder of an output held
// open, a file created where no entry is, an entry opened as itself, a
// second stream on an open file, a rename over another entry, a removal.
// Nothing here decides which.
#ifndef BYTEPACK_PLATFORM_ENTRIES_H
#define BYTEPACK_PLATFORM_ENTRIES_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_name.h"
#include "platform/files.h"

// A folder held open, whose entries are named by their last part alone:
// on POSIX through a descriptor, so that they are the entries of that
// folder wherever it is moved meanwhile, and a path of any length that
// the system takes for the folder leaves room for them; on Windows by the
// folder's path.
struct entry_folder {
	std::string path; // as named, with its separator; "" for the current folder
	name_form form = NAME_NATIVE_BYTES;
	int fd = -1;
};

// The folder's name as the system takes it: "." for the current one.
inline std::string folder_name(const entry_folder &folder)
{
	return folder.path.empty() ? "." : folder.path;
}

// Opens the folder `path` (its separator kept, "" for the current one);
// false, with errno, where it does not open. close_entry_folder is safe
// on one that did not open, and twice.
bool open_entry_folder(const std::string &path, name_form form, entry_folder &folder);
void close_entry_folder(entry_folder &folder);

// What the open folder itself is now.
bool facts_of_folder(const entry_folder &folder, file_facts &facts);

// What the entry `last` of `folder` is: what a symbolic link there leads
// to where `follow_link`, else the entry itself. KIND_MISSING (errno)
// where it leads nowhere.
file_facts facts_of_entry(const entry_folder &folder, const std::string &last, bool follow_link);

// Creates `last` in `folder` for binary reading and writing, never an
// existing entry nor through a symbolic link; null, with errno (EEXIST
// when the name is taken). On POSIX its permissions are those of a file
// the dialogue creates (0666 less the umask), or, `owner_only`, no more
// than its owner's: no other user can open it until it is given more. On
// Windows it shares no deletion: while it is open no other process can
// remove or rename it.
std::FILE *create_new_file(const entry_folder &folder, const std::string &last, bool owner_only);

// Opens what `last` is itself, for reading, never through a symbolic link
// and never waiting, so that it can be looked at, locked and removed;
// null, with errno: ENOENT where nothing is there, ELOOP for a link. On
// Windows, where another process holds it open without sharing its
// removal, it is opened to be looked at and locked alone, and its removal
// fails.
std::FILE *open_entry(const entry_folder &folder, const std::string &last);

// The names of the entries of `folder` (but "." and ".."), into `names`;
// false (errno) when they cannot be read.
bool entry_names(const entry_folder &folder, std::vector<std::string> &names);

// A second stream on the open file `f`, sharing its lock: it keeps the
// lock after `f` is closed. Null (errno) when none can be made.
std::FILE *duplicate_stream(std::FILE *f);

// Renames `from`, open as `f`, onto `to`, both in `folder`, replacing what
// `to` was in one step: `to` is either the old file or this one, never
// neither. False (errno says why) when it fails; then nothing changed.
bool rename_entry(std::FILE *f, const entry_folder &folder, const std::string &from, const std::string &to);

// Removes the file open as `f`, whose name in `folder` is `last`: on POSIX
// by the name, which the caller has found to lead to `f`; on Windows
// through `f` itself, once its last handle is closed. False (errno) when
// it fails.
bool remove_entry(std::FILE *f, const entry_folder &folder, const std::string &last);

#endif
