// bytepack-listing's call: its options and names, the help and the
// version, and what "-" stands for.
#ifndef BYTEPACK_BYTEPACK_LISTING_CALL_H
#define BYTEPACK_BYTEPACK_LISTING_CALL_H

#include <string>
#include <vector>

#include "format/frame.h"
#include "format/word_format.h"
#include "platform/file_name.h"
#include "rules.h"

enum call {
	CALL_LIST,    // list the two names
	CALL_HELP,    // -h, --help
	CALL_VERSION, // --version
	CALL_WRONG    // said on standard error already
};

// The most words of a memory: as many as a file can hold at the longest
// line, within 2^63 - 1 bytes.
constexpr unsigned long long DEPTH_MAX = rules::DEPTH_MAX;
static_assert(DEPTH_MAX == 9223372036854775807ull / LINE_SIZE, "--depth's range is what a file can hold");

// Reads the arguments after the program's name: options first, in any
// order, "--" ending them, then INPUT and OUTPUT into `names` ("-" alone
// is a name); the options, by the rules the CMake package applies too
// (cmake/bytepack-rules.cmake), into the table they ask for. A wrong call
// is said in one line on standard error, with the usage line and a hint.
call read_call(const std::vector<std::string> &args, table &options, std::vector<std::string> &names);

// Print the help or the version on standard output and close it, which
// the program was started without where `stdout_closed`; the exit status,
// 1 with a line on standard error when it could not be written.
int print_help(bool stdout_closed);
int print_version(bool stdout_closed);

// True when the name is "-", which stands for standard input or output.
inline bool names_standard_stream(const file_name &name)
{
	return name.bytes[0] == '-' && name.bytes[1] == '\0';
}

#endif
