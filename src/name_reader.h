// Reading one file name from the console.
#ifndef BYTEPACK_NAME_READER_H
#define BYTEPACK_NAME_READER_H

#include <cstddef>
#include <cstdio>

#include "platform.h"

// The name field: a name of at most 63 bytes and its terminating NUL.
constexpr std::size_t NAME_FIELD_SIZE = 64;

enum name_result {
	NAME_READ,     // the field holds a name that may be opened
	NAME_REJECTED, // a name was read past that cannot name a file
	NAME_END       // the input ended (or failed) before a name began
};

// True for the six bytes that separate names: tab, LF, VT, FF, CR, blank.
// Fixed, whatever the locale.
bool is_name_space(int c);

// Skips separator bytes, then takes every byte up to the next separator or
// the end of input; the separator stays unread. A name longer than 63 bytes
// or holding a NUL byte is read past whole and rejected: cutting it short
// could open, and at the output prompt empty, a different file. The field is
// then left holding an empty string; nothing is stored beyond it.
name_result read_name(console_source &in, char (&field)[NAME_FIELD_SIZE]);

#endif
