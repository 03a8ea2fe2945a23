// A listing as a whole declaration, in a file that compiles on its own as
// C and as C++: the lines before the words and after them.
#ifndef BYTEPACK_FORMAT_DECLARATION_H
#define BYTEPACK_FORMAT_DECLARATION_H

#include <string>

#include "format/word_format.h"

// Why `declaration` cannot stand before " = {" on a line of its own, in
// a few words; null when it can: one line of printable ASCII text (tabs
// too), not blank, with no '{', '}', ';' or '\\', no comment, no
// preprocessor line and no string left open (cmake/bytepack-rules.cmake).
const char *declaration_fault(const std::string &declaration);

// The lines before the words: <stdint.h>, for the types a word table is
// declared with; the word that lets GCC and the compilers like it take a
// static table that the file itself does not use; "DECLARATION = {".
// Each line ends as `form` says.
std::string declaration_head(const std::string &declaration, line_form form);

// The line after the words: "};".
std::string declaration_tail(line_form form);

#endif
