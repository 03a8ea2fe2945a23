// Reading one file name from the console.
#ifndef BYTEPACK_BYTEPACK_NAME_READER_H
#define BYTEPACK_BYTEPACK_NAME_READER_H

#include <cstddef>

#include "platform/console.h"
#include "platform/file_name.h"

// The name field: a name of at most 63 bytes and its terminating NUL.
constexpr std::size_t NAME_FIELD_SIZE = 64;

// A name as typed at a prompt: its bytes and how they are to be opened.
struct typed_name {
	char bytes[NAME_FIELD_SIZE];
	name_form form;
};

enum name_result {
	NAME_READ,     // the field holds a name that may be opened
	NAME_REJECTED, // a name was read past that cannot name a file
	NAME_END       // the input ended (or failed) before a name began
};

// Skips separator bytes (tab, LF, VT, FF, CR, blank, whatever the locale),
// then takes every byte up to the next separator or the end of input; the
// separator stays unread. The name takes the source's form. A name longer
// than 63 bytes or holding a NUL byte is read past whole and rejected:
// cutting it short could open, and at the output prompt empty, a different
// file. The field is then left holding an empty string; nothing is stored
// beyond it.
name_result read_name(console_source &in, typed_name &name);

#endif
