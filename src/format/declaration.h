// A listing as a whole declaration, in a file that compiles on its own as
// C and as C++: the lines before the words and after them.
#ifndef BYTEPACK_FORMAT_DECLARATION_H
#define BYTEPACK_FORMAT_DECLARATION_H

#include <string>

#include "format/word_format.h"

// Why `declaration` cannot stand before " = {" on a line of its own, in
// a few words; null when it can: one line of printable ASCII text (tabs
// too), not blank, with no '{', '}', ';' or '\\', no comment, no
// preprocessor line, no string or character literal left open, no
// trigraph and no digraph outside the literals (cmake/bytepack-rules.cmake).
const char *declaration_fault(const std::string &declaration);

// The lines before the words: <stdint.h>, for the types a word table is
// declared with; the word that lets GCC and the compilers like it take a
// static table that the file itself does not use; "DECLARATION = {".
// Each line ends as `form` says.
std::string declaration_head(const std::string &declaration, line_form form);

// The line after the words: "};".
std::string declaration_tail(line_form form);

// True when `declaration` holds an open bound, "[]" (blanks inside it
// allowed) outside its literals and attributes, which the string form's C
// declaration fills with the number of the words.
bool has_open_bound(const std::string &declaration);

// The lines before the string form's words: <stdint.h>, and <uchar.h> for
// C where the declaration names char16_t; the long-literal warning of GCC
// and Clang quieted for the declaration's own lines; the word that lets
// them take a static table the file does not use; "DECLARATION =" as C++
// takes it, its words then ended by the literal's zero element, and, with
// its open bound filled by `words` (where there are any), as C takes it,
// which then holds the words alone.
std::string string_declaration_head(const std::string &declaration, unsigned long long words, line_form form);

// The lines after them: an empty literal where there are no words (C and
// C++ then hold its zero element alone), ";", the warnings as they were.
std::string string_declaration_tail(bool no_words, line_form form);

#endif
