// The memory files' lines, the MIF's rows, Intel HEX's records and the
// VHDL package's rows.
#include "format/memory_file.h"

#include <cstring>

#include "rules.h"

// MIF's digits are lowercase, as the words'; Intel HEX writes its in
// capitals, as Intel's description does.
static const char hex_digits[] = "0123456789abcdef", upper_digits[] = "0123456789ABCDEF";

// `value` in `digits` hexadecimal digits of `alphabet`, the first most
// significant.
static char *put_hex(unsigned long long value, int digits, char *dst, const char *alphabet = hex_digits)
{
	for (int d = digits - 1; d >= 0; --d)
		*dst++ = alphabet[value >> (4 * d) & 15];
	return dst;
}

static std::string address_text(unsigned long long address, int digits)
{
	std::string s(static_cast<std::size_t>(digits), '0');
	put_hex(address, digits, &s[0]);
	return s;
}

int mif_address_digits(unsigned long long depth)
{
	int digits = 1;
	for (unsigned long long last = depth > 0 ? depth - 1 : 0; last >= 16; last >>= 4)
		++digits;
	return digits;
}

std::string mif_head(unsigned long long depth, line_form form)
{
	const std::string end = line_end(form);
	return "WIDTH=16;" + end + "DEPTH=" + std::to_string(depth) + ";" + end + end + "ADDRESS_RADIX=HEX;" + end +
	       "DATA_RADIX=HEX;" + end + end + "CONTENT BEGIN" + end;
}

// Each row's words as the mif kind writes them, the last blank then the
// row's ';'.
char *format_mif_rows(const unsigned char *src, std::size_t words, unsigned long long address, int digits, char *dst,
		      line_form form)
{
	line_form row_words = form;
	row_words.kind = WORD_MIF;
	while (words > 0) {
		const std::size_t row = words < ROW_WORDS ? words : ROW_WORDS;
		*dst++ = '\t';
		dst = put_hex(address, digits, dst);
		*dst++ = ' ';
		*dst++ = ':';
		*dst++ = ' ';
		dst = format_words(src, row, dst, row_words);
		dst[-1] = ';';
		if (!form.lf)
			*dst++ = '\r';
		*dst++ = '\n';
		src += 2 * row;
		words -= row;
		address += row;
	}
	return dst;
}

std::string mif_tail(unsigned long long from, unsigned long long depth, int digits, line_form form)
{
	const std::string end = line_end(form);
	std::string tail;
	if (from < depth)
		tail = "\t[" + address_text(from, digits) + ".." + address_text(depth - 1, digits) + "] : 0000;" + end;
	return tail + "END;" + end;
}

std::string coe_head(line_form form)
{
	const std::string end = line_end(form);
	return "memory_initialization_radix=16;" + end + "memory_initialization_vector=" + end;
}

static char *put_upper_hex(unsigned value, int digits, char *dst)
{
	return put_hex(value, digits, dst, upper_digits);
}

// A record's checksum: the byte that makes the sum of all its bytes, the
// count, the address's two, the type and the data, 0 modulo 256.
static unsigned checksum(unsigned sum)
{
	return (0x100 - (sum & 0xff)) & 0xff;
}

// A record with no data but `data`, four digits: the end-of-file record's
// and the address record's.
static char *put_record(unsigned count, unsigned type, unsigned data, char *dst, line_form form)
{
	*dst++ = ':';
	dst = put_upper_hex(count, 2, dst);
	dst = put_upper_hex(0, 4, dst);
	dst = put_upper_hex(type, 2, dst);
	unsigned sum = count + type;
	if (count) {
		dst = put_upper_hex(data, 4, dst);
		sum += (data >> 8) + (data & 0xff);
	}
	dst = put_upper_hex(checksum(sum), 2, dst);
	const char *end = line_end(form);
	const std::size_t n = text_size(end);
	std::memcpy(dst, end, n);
	return dst + n;
}

constexpr unsigned IHEX_DATA = 0, IHEX_END = 1, IHEX_LINEAR_ADDRESS = 4;
constexpr unsigned long long IHEX_SEGMENT = 0x10000; // the words one extended linear address reaches

// The vector formatters write every record whole, its count, address and
// checksum as placeholders (WORD_SHAPES); each is then put in place. A
// record's data is its input bytes, whatever their order: their sum is
// the same.
char *format_ihex_records(const unsigned char *src, std::size_t words, unsigned long long address, char *dst,
			  line_form form)
{
	line_form records = form;
	records.kind = WORD_IHEX;
	const std::size_t record_size = listing_size(ROW_WORDS, records);
	const std::size_t data_at = text_size(WORD_SHAPES[WORD_IHEX].row_before);
	while (words > 0) {
		if (address % IHEX_SEGMENT == 0 && address > 0)
			dst = put_record(2, IHEX_LINEAR_ADDRESS, static_cast<unsigned>(address / IHEX_SEGMENT & 0xffff), dst,
					 form);
		const unsigned long long left_in_segment = IHEX_SEGMENT - address % IHEX_SEGMENT;
		const std::size_t n = words < left_in_segment ? words : static_cast<std::size_t>(left_in_segment);
		char *record = dst;
		dst = format_words(src, n, dst, records);
		for (std::size_t done = 0; done < n; done += ROW_WORDS, record += record_size) {
			const std::size_t k = n - done < ROW_WORDS ? n - done : ROW_WORDS;
			const unsigned count = static_cast<unsigned>(2 * k);
			const unsigned offset = static_cast<unsigned>((address + done) % IHEX_SEGMENT);
			unsigned sum = count + (offset >> 8) + (offset & 0xff) + IHEX_DATA;
			for (std::size_t i = 0; i < 2 * k; ++i)
				sum += src[2 * done + i];
			// After the ':', the count's two digits, then the address's four.
			put_upper_hex(count, 2, record + 1);
			put_upper_hex(offset, 4, record + 3);
			put_upper_hex(checksum(sum), 2, record + data_at + 4 * k);
		}
		src += 2 * n;
		address += n;
		words -= n;
	}
	return dst;
}

std::string ihex_tail(line_form form)
{
	char end[IHEX_ADDRESS_RECORD];
	return std::string(end, put_record(0, IHEX_END, 0, end, form));
}

// The rule of cmake/bytepack-rules.cmake, whose pattern the CMake function
// checks: VHDL's identifiers know no case, so a name is compared with the
// reserved words in lowercase.
const char *vhdl_name_fault(const std::string &name)
{
	auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
	auto digit = [](char c) { return c >= '0' && c <= '9'; };
	if (name.empty() || !letter(name[0]) || name.back() == '_')
		return rules::VHDL_NAME_WORDS;
	for (std::size_t i = 1; i < name.size(); ++i)
		if (!letter(name[i]) && !digit(name[i]) && (name[i] != '_' || name[i - 1] == '_'))
			return rules::VHDL_NAME_WORDS;
	std::string lower = name;
	for (char &c : lower)
		c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
	for (const char *reserved : rules::VHDL_RESERVED)
		if (lower == reserved)
			return rules::VHDL_RESERVED_WORDS;
	return nullptr;
}

// The package's and the type's names are the constant's with a suffix:
// identifiers too, for a name that ends in no underscore, and no
// reserved word, which none ends as they do.
constexpr char VHDL_PACKAGE[] = "_pkg", VHDL_TYPE[] = "_words";

constexpr bool ends_with(const char *word, const char *end)
{
	const std::size_t n = text_size(word), e = text_size(end);
	if (n < e)
		return false;
	for (std::size_t i = 0; i < e; ++i)
		if (word[n - e + i] != end[i])
			return false;
	return true;
}

constexpr bool no_reserved_word_ends_so()
{
	for (const char *reserved : rules::VHDL_RESERVED)
		if (ends_with(reserved, VHDL_PACKAGE) || ends_with(reserved, VHDL_TYPE))
			return false;
	return true;
}
static_assert(no_reserved_word_ends_so(), "the package's and the type's names are no reserved words");

std::string vhdl_head(const std::string &name, unsigned long long words, line_form form)
{
	const std::string end = line_end(form);
	return "library ieee;" + end + "use ieee.std_logic_1164.all;" + end + end + "package " + name + VHDL_PACKAGE +
	       " is" + end + "\ttype " + name + VHDL_TYPE + " is array (0 to " + std::to_string(words ? words - 1 : 0) +
	       ") of std_logic_vector(15 downto 0);" + end + "\tconstant " + name + " : " + name + VHDL_TYPE +
	       " := (" + (words == 1 ? "0 =>" : "") + end;
}

char *format_vhdl_rows(const unsigned char *src, std::size_t words, unsigned long long first, unsigned long long all,
		       char *dst, line_form form)
{
	line_form rows = form;
	rows.kind = WORD_VHDL;
	char *end = format_words(src, words, dst, rows);
	if (words > 0 && first + words == all) {
		const std::size_t n = text_size(line_end(form));
		std::memmove(end - n - 1, end - n, n);
		--end;
	}
	return end;
}

std::string vhdl_tail(const std::string &name, line_form form)
{
	const std::string end = line_end(form);
	return "\t);" + end + "end package " + name + VHDL_PACKAGE + ";" + end;
}
