// bytepack-listing's call: its options and names, the help and the
// version, and what "-" stands for.
#ifndef BYTEPACK_BYTEPACK_LISTING_CALL_H
#define BYTEPACK_BYTEPACK_LISTING_CALL_H

#include <string>
#include <vector>

#include "core/writer.h"
#include "platform/file_name.h"

enum call {
	CALL_LIST,    // list the two names
	CALL_HELP,    // -h, --help
	CALL_VERSION, // --version
	CALL_WRONG    // said on standard error already
};

// What the options ask of the listing.
struct listing_options {
	listing_form form;       // the lines' form; a lone last byte is left out where `even`
	bool even = false;       // an input of odd length is refused
	bool declare = false;    // the listing is the whole declaration `declaration`
	bool string = false;     // its words one string literal
	bool mif = false;        // the listing is an Intel Memory Initialization File
	bool coe = false;        // the listing is a Xilinx coefficient file
	unsigned long long depth = 0; // the words of the memory filled: the input's, then zero words; 0: the input's
	std::string declaration;
};

// The most words of a memory: as many as a file can hold at the longest
// line, 9 bytes a word, within 2^63 - 1 bytes.
constexpr unsigned long long DEPTH_MAX = 9223372036854775807ull / 9;

// Reads the arguments after the program's name: options first, in any
// order, "--" ending them, then INPUT and OUTPUT into `names` ("-" alone
// is a name). A wrong call is said in one line on standard error, with
// the usage line and a hint.
call read_call(const std::vector<std::string> &args, listing_options &options, std::vector<std::string> &names);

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
