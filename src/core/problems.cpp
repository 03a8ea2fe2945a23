// The words of each problem.
#include "core/problems.h"

#include <cstring>

const char *problem_text(int problem)
{
	switch (problem) {
	case PROBLEM_MAY_BE_INPUT:
		return "it is or may be the input";
	case PROBLEM_STANDARD_STREAM:
		return "it is or may be the file behind standard input, output or error";
	case PROBLEM_HELD:
		return "another run is writing it";
	case PROBLEM_REMOVED:
		return "it was removed, replaced or detached while it was written";
	case PROBLEM_CHANGED:
		return "it changed while it was read";
	case PROBLEM_DANGLING_LINK:
		return "it is a symbolic link that leads nowhere";
	case PROBLEM_ANOTHER_OUTPUT:
		return "it is another file that this run writes";
	default:
		return std::strerror(problem);
	}
}
