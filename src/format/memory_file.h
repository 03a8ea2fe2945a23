// Memory files of FPGA tools for a 16-bit-wide memory: Intel's Memory
// Initialization File (MIF), whose rows are an address and the words from
// it on; Xilinx's coefficient file (COE), whose words are those of the
// coe kind; Intel HEX, whose data records count words in their addresses;
// a VHDL package that holds the words as a constant; the lines around
// their words (frame.cpp writes each where its form needs it).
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

// The bytes of Intel HEX's extended linear address record, CR LF ended.
constexpr std::size_t IHEX_ADDRESS_RECORD = 17;

// The `words` words from `src`, the first at the word address `address`
// (a multiple of ROW_WORDS), as Intel HEX data records of a 16-bit
// memory: each ":", its byte count, its address (counting words), "00",
// up to ROW_WORDS words of four uppercase digits, the high byte's first,
// its checksum and the line end. Before each record at an address past
// 0xffff whose low 16 bits are 0, an extended linear address record of
// the address's high 16 bits (":02000004hhhh" and its checksum), so that
// no record crosses a 64 Ki-word boundary. Returns the end.
char *format_ihex_records(const unsigned char *src, std::size_t words, unsigned long long address, char *dst,
			  line_form form);

// The end-of-file record, ":00000001FF" and the line end.
std::string ihex_tail(line_form form);

// Why `name` cannot name a VHDL package's constant (cmake/bytepack-rules.cmake):
// the words of the rule it breaks; null where it can.
const char *vhdl_name_fault(const std::string &name);

// The VHDL package's lines before its words: the library and use clauses
// of ieee.std_logic_1164, "package <name>_pkg is", the array type
// "<name>_words" of `words` std_logic_vector(15 downto 0) elements indexed
// from 0, and the constant "<name>" of that type opening its aggregate
// (by named association where it holds one element, as a one-element
// aggregate must be).
std::string vhdl_head(const std::string &name, unsigned long long words, line_form form);

// The `words` words from `src`, the first the aggregate's element `first`
// (a multiple of ROW_WORDS) of its `all`, as the vhdl kind writes them:
// x"hhhh", ROW_WORDS a line, no comma after the aggregate's last element.
// Returns the end.
char *format_vhdl_rows(const unsigned char *src, std::size_t words, unsigned long long first, unsigned long long all,
		       char *dst, line_form form);

// The aggregate's close, then "end package <name>_pkg;".
std::string vhdl_tail(const std::string &name, line_form form);

#endif
