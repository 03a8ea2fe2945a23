// Why a file was not opened, not taken or not written whole.
#ifndef BYTEPACK_CORE_PROBLEMS_H
#define BYTEPACK_CORE_PROBLEMS_H

// A problem is 0 for none, an errno value, or one of these.
enum file_problem {
	PROBLEM_MAY_BE_INPUT = -1,    // the output may be the input
	PROBLEM_STANDARD_STREAM = -2, // the output may be a standard stream's file
	PROBLEM_HELD = -3,            // another run is writing the output
	PROBLEM_REMOVED = -4,         // its name no longer reaches the output
	PROBLEM_CHANGED = -5,         // the input changed while it was read
	PROBLEM_DANGLING_LINK = -6,   // the output is a symbolic link that leads nowhere
	PROBLEM_ANOTHER_OUTPUT = -7   // the output is another file that the same run writes
};

// The words of a problem, for a message: the system's for an errno value.
const char *problem_text(int problem);

#endif
