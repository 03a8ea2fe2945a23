// A listing made in a new file beside its output, the pending file, and
// renamed onto the output only once it is whole and closed, so that the
// output is either the new listing or exactly what it was. One owner
// makes it, commits it or rolls it back.
#ifndef BYTEPACK_PENDING_H
#define BYTEPACK_PENDING_H

#include <string>

#include "file_facts.h"
#include "file_name.h"
#include "platform_pending.h"

// How the pending files' names end. Each output has one name of its own
// for it, in its folder: "." + its last part + this, or, where that is too
// long for a folder entry, the last part's start, "~" and a hash of the
// whole (new_file_name). A file of that name left by a killed run goes
// with the next run into that output, and with the CMake package's clean.
constexpr char PENDING_SUFFIX[] = ".bytepack-tmp";

// The name of the pending file of an output whose last part is `last`,
// with `tag` ("" for the output's own, else what makes a name unique)
// before the suffix; never longer than a folder entry's 255 bytes.
std::string new_file_name(const std::string &last, const std::string &tag);

// Removes what a killed run left under the output's own pending name, and
// creates the pending file there, locked, to be written through
// `p.stream`; where that name cannot be used (a folder, a link, a file
// this run may not remove, the input itself, a file system without
// locks), under a unique name beside it. False, with the reason in
// `problem`, when it cannot (another run making the same output holds its
// name: PROBLEM_HELD). `input` is the open input's facts.
bool start_pending(pending_file &p, const file_name &output, const file_facts &input, int &problem);

// Closes the pending file and renames it onto `output`; false, with the
// reason, when a write, the close or the rename failed, or the file was
// removed meanwhile; the pending file is then rolled back. Once renamed,
// the output's name must still reach it, or the listing is nowhere a
// build would find it: false too (PROBLEM_REMOVED), and it stays.
bool commit_pending(pending_file &p, const file_name &output, int &problem);

// Removes the pending file, unless it was committed or rolled back
// already: safe to call at any time, and twice.
void roll_back_pending(pending_file &p);

#endif
