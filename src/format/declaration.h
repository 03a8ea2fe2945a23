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

// For the header that declares a table to other files (--header), and
// the declaration's own file beside it.

// The identifier that stands just before the declaration's open bound,
// blanks between them allowed: the table's name; "" where no identifier
// stands there (or there is no open bound).
std::string declared_name(const std::string &declaration);

// True when the declaration holds the word `static` outside its literals:
// a table of its own file alone, which no other file can name.
bool declares_static(const std::string &declaration);

// The declaration as another file declares the table: "extern" before it
// unless it holds its own, and its open bound given `bound`, or left open
// where that is 0.
std::string external_declaration(const std::string &declaration, unsigned long long bound);

// The lines that give the table external linkage, and C's, where its file
// is compiled as C++ (a constant of namespace scope has internal linkage
// there, and another file's declaration of C linkage would find nothing):
// a declaration of C linkage before the table's own, its bound left open
// (the string form's C++ array holds the literal's zero too). C reads
// none of them. Each line ends as `form` says.
std::string external_linkage_lines(const std::string &declaration, line_form form);

#endif
