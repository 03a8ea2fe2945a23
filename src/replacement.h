// A listing made in a new file beside its output and renamed onto it only
// once it is whole and closed, so that the output is either the new
// listing or exactly what it was.
#ifndef BYTEPACK_REPLACEMENT_H
#define BYTEPACK_REPLACEMENT_H

#include <cstdio>
#include <string>

#include "platform.h"

// The new file, named after the output and ending in this, in the
// output's folder. One that a killed run left is removed by the next run
// into that folder, and by the CMake package's clean.
constexpr char REPLACEMENT_SUFFIX[] = ".bytepack-tmp";

struct replacement {
	std::string name; // the new file's path
	name_form form;
	std::FILE *stream; // open for writing, locked against every other run
};

// Removes the new files that killed runs left in the output's folder, and
// creates this run's own, locked, to be written through `r.stream`; false,
// with the reason in `problem`, when it cannot (another run making the
// same output holds it: PROBLEM_HELD).
bool start_replacement(replacement &r, const file_name &output, int &problem);

// Closes the new file and renames it onto `output`; false, with the
// reason, when a write or the close failed or the rename did, and the new
// file is then removed.
bool finish_replacement(replacement &r, const file_name &output, int &problem);

// Removes the new file, after a failure elsewhere.
void abandon_replacement(replacement &r);

#endif
