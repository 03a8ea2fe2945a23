// What two snapshots of files say of each other, and whether a name still
// leads to a file: the one identity compare of both programs.
#ifndef BYTEPACK_CORE_IDENTITY_H
#define BYTEPACK_CORE_IDENTITY_H

#include "platform/file_name.h"
#include "platform/files.h"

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

// True when `name` leads, now, to the file `file` (a snapshot of an open
// file): through a symbolic link where `follow_link`, else as itself.
bool name_leads_to(const file_name &name, const file_facts &file, bool follow_link);

#endif
