// The program's console texts, as they reach a pipe from the build under
// test: Windows' C runtime writes each line break of standard output and
// standard error as CR LF.
#ifndef BYTEPACK_TESTS_CONSOLE_TEXTS_H
#define BYTEPACK_TESTS_CONSOLE_TEXTS_H

#include <string>

#include "run_program.h"

inline std::string console(const std::string &s)
{
	if (!testing_windows_build())
		return s;
	std::string t;
	for (char c : s) {
		if (c == '\n')
			t += '\r';
		t += c;
	}
	return t;
}

const std::string IN = "\nEnter the binary input filename: ";
const std::string OUT = "\nEnter the ASCII output filename: ";
const std::string ERR = "ERROR - Cannot open file\n\n";
const std::string DONE = "\nByte packing complete";
const std::string READ_ERROR = "ERROR - Cannot read input file\n";
const std::string WRITE_ERROR = "ERROR - Cannot write output file\n";

#endif
