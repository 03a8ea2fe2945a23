// Memory files of FPGA tools for a 16-bit-wide memory: Intel's Memory
// Initialization File (MIF), whose rows are an address and the words from
// it on, and Xilinx's coefficient file (COE), whose words are those of
// the coe kind; the lines around their words (frame.cpp writes each
// where its form needs it).
#ifndef BYTEPACK_FORMAT_MEMORY_FILE_H
#define BYTEPACK_FORMAT_MEMORY_FILE_H

#include <cstddef>
#include <string>

#include "format/word_format.h"

// The hexadecimal digits of every address of a memory of `depth` words:
// those of its last one, at least one.
int mif_address_digits(unsigned long long depth);

// The MIF's lines before its rows, as Quartus's editor spells them:
// "WIDTH=16;", "DEPTH=<depth>;", an empty line, "ADDRESS_RADIX=HEX;",
// "DATA_RADIX=HEX;", an empty line, "CONTENT BEGIN"; each line ended as
// `form` says.
std::string mif_head(unsigned long long depth, line_form form);

// The rows of the `words` words from `src`, the first at `address`: a
// tab, the address in `digits` hexadecimal digits, " : ", up to ROW_WORDS
// words separated by blanks, ";" and the line end; a row's words are
// consecutive addresses, as the format allows. Returns the end.
char *format_mif_rows(const unsigned char *src, std::size_t words, unsigned long long address, int digits, char *dst,
		      line_form form);

// The MIF's lines after its rows: where the memory holds more words than
// were listed (from `from` to `depth`), one row for all of them,
// "[<from>..<last>] : 0000;"; then "END;".
std::string mif_tail(unsigned long long from, unsigned long long depth, int digits, line_form form);

// The COE's lines before its words: "memory_initialization_radix=16;",
// "memory_initialization_vector=". Its words are the coe form's, each
// "hhhh," on a line of its own, the last one's ',' a ';'.
std::string coe_head(line_form form);

#endif
