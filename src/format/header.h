// The C and C++ header that declares a table to other files (--header,
// with --asm or --declare): the number of its words as a macro, which #if
// and static_assert take as they take any integer constant, and its
// declaration with that bound, so that sizeof is right in every file; of
// C linkage in C++, as the table's own file defines it.
#ifndef BYTEPACK_FORMAT_HEADER_H
#define BYTEPACK_FORMAT_HEADER_H

#include <string>

#include "format/word_format.h"

// The header of the table `name`, declared by `declaration` (without its
// ';'), of `words` words: guarded by a macro made of the name,
// <stdint.h> and, in C, <uchar.h> where the declaration names char16_t;
// name + rules::WORDS_SUFFIX defined as the number of the words. Each
// line ends as `form` says.
std::string table_header(const std::string &name, const std::string &declaration, unsigned long long words,
			 line_form form);

#endif
