// bytepack-listing's memory files for FPGA tools, read back by parsers
// written here from each format's public description, not compared with
// text the program wrote: Intel's Memory Initialization File (--mif),
// Xilinx's coefficient file (--coe) and Intel HEX (--ihex), at the
// lengths around the formatters' groups and blocks and Intel HEX's 64 Ki
// words, in both byte orders, with and without --depth; --depth with
// every other form; and the refusals. (The VHDL package is GHDL's to
// read: e2e_vhdl_test.cpp.)
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "console_texts.h"
#include "core/writer.h"
#include "listing_program_test.h"

namespace fs = std::filesystem;

namespace {

// What a parser found: the memory's width and depth (0 where the format
// names none), each word by its address, and what it could not take;
// Intel HEX's extended linear address records.
struct memory {
	unsigned long long width = 0, depth = 0;
	std::map<unsigned long long, unsigned> words;
	std::string fault;
	unsigned long long address_records = 0;
};

std::string upper(std::string s)
{
	for (char &c : s)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return s;
}

// A number in `radix`, all of `text`; false where it is none.
bool number(const std::string &text, int radix, unsigned long long &n)
{
	if (text.empty())
		return false;
	n = 0;
	for (const char c : text) {
		const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
			      : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
									   : 99;
		if (d >= radix)
			return false;
		n = n * static_cast<unsigned long long>(radix) + static_cast<unsigned long long>(d);
	}
	return true;
}

// The MIF's tokens, its comments gone: "-- to the line's end" and "% to
// the next %"; blanks, tabs and line ends separate; ':', ';', '=', '[',
// ']' and ".." are tokens of their own.
std::vector<std::string> mif_tokens(const std::string &text, std::string &fault)
{
	std::vector<std::string> tokens;
	std::string word;
	auto flush = [&] {
		if (!word.empty())
			tokens.push_back(word);
		word.clear();
	};
	for (std::size_t i = 0; i < text.size(); ++i) {
		const char c = text[i];
		if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
			flush();
			i = text.find('\n', i);
			if (i == std::string::npos)
				break;
		} else if (c == '%') {
			flush();
			i = text.find('%', i + 1);
			if (i == std::string::npos) {
				fault = "a comment left open";
				break;
			}
		} else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
			flush();
		} else if (c == ':' || c == ';' || c == '=' || c == '[' || c == ']') {
			flush();
			tokens.push_back(std::string(1, c));
		} else if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
			flush();
			tokens.push_back("..");
			++i;
		} else {
			word += c;
		}
	}
	flush();
	return tokens;
}

// Intel's Memory Initialization File: WIDTH, DEPTH and the radixes as
// "KEYWORD = value;", in any order and any case, before "CONTENT BEGIN";
// then "address : value value ...;" (the values at that address and on)
// or "[first..last] : value;" (every address of the range), till "END;".
// Here the radixes must be HEX, the width 16, and every address of the
// depth must be given once.
memory read_mif(const std::string &text)
{
	memory m;
	std::vector<std::string> t = mif_tokens(text, m.fault);
	std::size_t at = 0;
	auto next = [&](const char *expected) {
		if (at < t.size() && upper(t[at]) == expected) {
			++at;
			return true;
		}
		if (m.fault.empty())
			m.fault = std::string("'") + expected + "' expected at token " + std::to_string(at) +
				  (at < t.size() ? " '" + t[at] + "'" : ", the end");
		return false;
	};
	std::map<std::string, std::string> header;
	while (at + 3 < t.size() && upper(t[at]) != "CONTENT") {
		const std::string key = upper(t[at++]);
		if (!next("="))
			return m;
		header[key] = upper(t[at++]);
		if (!next(";"))
			return m;
	}
	if (!number(header["WIDTH"], 10, m.width) || !number(header["DEPTH"], 10, m.depth) ||
	    header["ADDRESS_RADIX"] != "HEX" || header["DATA_RADIX"] != "HEX") {
		m.fault = "no WIDTH, DEPTH or HEX radixes before CONTENT";
		return m;
	}
	if (!next("CONTENT") || !next("BEGIN"))
		return m;
	auto put = [&](unsigned long long address, const std::string &value) {
		unsigned long long v;
		if (!number(value, 16, v) || v > 0xffff) {
			m.fault = "no 16-bit hexadecimal word: " + value;
			return false;
		}
		if (address >= m.depth || !m.words.emplace(address, static_cast<unsigned>(v)).second) {
			m.fault = "an address past the depth or given twice: " + std::to_string(address);
			return false;
		}
		return true;
	};
	while (at < t.size() && upper(t[at]) != "END") {
		unsigned long long first, last;
		if (t[at] == "[") {
			++at;
			if (at + 3 >= t.size() || !number(t[at], 16, first) || t[at + 1] != ".." ||
			    !number(t[at + 2], 16, last) || t[at + 3] != "]") {
				m.fault = "a range that is none";
				return m;
			}
			at += 4;
			if (!next(":"))
				return m;
			const std::string value = at < t.size() ? t[at++] : "";
			for (unsigned long long a = first; a <= last; ++a)
				if (!put(a, value))
					return m;
		} else {
			if (!number(t[at++], 16, first)) {
				m.fault = "an address that is none";
				return m;
			}
			if (!next(":"))
				return m;
			for (unsigned long long a = first; at < t.size() && t[at] != ";"; ++a)
				if (!put(a, t[at++]))
					return m;
		}
		if (!next(";"))
			return m;
	}
	if (!next("END") || !next(";"))
		return m;
	if (at != t.size())
		m.fault = "tokens after END;";
	else if (m.words.size() != m.depth)
		m.fault = std::to_string(m.depth - m.words.size()) + " addresses left without a word";
	return m;
}

// Xilinx's coefficient file: "memory_initialization_radix = 16;" and
// "memory_initialization_vector = v, v, ..., v;", the values separated by
// commas or white space, the last ended by ';'. The words' addresses are
// their places.
memory read_coe(const std::string &s)
{
	memory m;
	bool in_vector = false;
	const std::string radix_key = "memory_initialization_radix", vector_key = "memory_initialization_vector";
	std::size_t at = s.find(radix_key);
	if (at != 0) {
		m.fault = "no radix first";
		return m;
	}
	at += radix_key.size();
	auto blanks = [&] {
		while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n'))
			++at;
	};
	blanks();
	if (at >= s.size() || s[at++] != '=') {
		m.fault = "no '=' after the radix";
		return m;
	}
	blanks();
	const std::size_t radix_end = s.find(';', at);
	if (radix_end == std::string::npos || s.substr(at, radix_end - at) != "16") {
		m.fault = "no radix 16";
		return m;
	}
	at = radix_end + 1;
	blanks();
	if (s.compare(at, vector_key.size(), vector_key) != 0) {
		m.fault = "no vector after the radix";
		return m;
	}
	at += vector_key.size();
	blanks();
	if (at >= s.size() || s[at++] != '=') {
		m.fault = "no '=' after the vector";
		return m;
	}
	in_vector = true;
	std::string value;
	unsigned long long address = 0;
	for (; at < s.size() && in_vector; ++at) {
		const char c = s[at];
		if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
			if (!value.empty()) {
				unsigned long long v;
				if (!number(value, 16, v) || v > 0xffff) {
					m.fault = "no 16-bit word: " + value;
					return m;
				}
				m.words[address++] = static_cast<unsigned>(v);
			} else if (c == ',') {
				m.fault = "an empty value";
				return m;
			}
			value.clear();
			in_vector = c != ';';
		} else {
			value += c;
		}
	}
	blanks();
	if (in_vector)
		m.fault = "the vector not ended by ';'";
	else if (at != s.size())
		m.fault = "more after the vector";
	m.depth = address;
	return m;
}

// Intel HEX, as Intel's description writes it: one record a line, ':'
// and pairs of hexadecimal digits in capitals, each pair a byte: the data's
// count, a 16-bit address, the type, the data, and a checksum that makes
// the sum of the record's bytes 0 modulo 256. A data record's address goes
// on from the high 16 bits the last extended linear address record gave
// (type 04: two bytes of data, the address 0000; none yet: 0); the
// end-of-file record (type 01: no data, the address 0000) stands once,
// last. For a 16-bit memory each address is a word's, its high byte
// first. As the FPGA tools take it: no other type (the extended segment
// address, 02, Libero refuses), records of whole words, at most 16 of
// them, none running past its 64 Ki words, every address once, and an
// extended linear address record only where the high bits change.
memory read_ihex(const std::string &text)
{
	memory m;
	unsigned long long high = 0;
	bool ended = false;
	for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
		end = text.find('\n', at);
		if (end == std::string::npos) {
			m.fault = "a line without its end";
			return m;
		}
		std::string line = text.substr(at, end - at);
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (ended) {
			m.fault = "a record after the end-of-file record";
			return m;
		}
		if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0 ||
		    line.find_first_not_of("0123456789ABCDEF", 1) != std::string::npos) {
			m.fault = "no record: " + line;
			return m;
		}
		std::vector<unsigned> b;
		unsigned sum = 0;
		for (std::size_t i = 1; i < line.size(); i += 2) {
			unsigned long long v = 0;
			number(line.substr(i, 2), 16, v);
			b.push_back(static_cast<unsigned>(v));
			sum += static_cast<unsigned>(v);
		}
		const unsigned count = b[0], offset = b[1] << 8 | b[2], type = b[3];
		if (b.size() != count + 5u || sum % 256 != 0) {
			m.fault = "a wrong count or checksum: " + line;
			return m;
		}
		if (type == 1 && count == 0 && offset == 0) {
			ended = true;
		} else if (type == 4 && count == 2 && offset == 0) {
			const unsigned long long given = b[4] << 8 | b[5];
			if (given == high) {
				m.fault = "an extended linear address record of no change: " + line;
				return m;
			}
			high = given;
			++m.address_records;
		} else if (type == 0 && count > 0 && count <= 32 && count % 2 == 0 && offset + count / 2 <= 0x10000) {
			for (unsigned w = 0; w < count / 2; ++w) {
				const unsigned long long address = (high << 16) + offset + w;
				if (!m.words.emplace(address, b[4 + 2 * w] << 8 | b[5 + 2 * w]).second) {
					m.fault = "an address given twice: " + std::to_string(address);
					return m;
				}
			}
		} else {
			m.fault = "a record no 16-bit memory's tool takes: " + line;
			return m;
		}
	}
	if (!ended)
		m.fault = "no end-of-file record";
	m.depth = m.words.size();
	return m;
}

// The memory holds exactly `expected`, address by address.
::testing::AssertionResult holds(const memory &m, const std::vector<unsigned> &expected)
{
	if (!m.fault.empty())
		return ::testing::AssertionFailure() << "unreadable: " << m.fault;
	if (m.depth != expected.size())
		return ::testing::AssertionFailure() << "depth " << m.depth << ", not " << expected.size();
	for (std::size_t a = 0; a < expected.size(); ++a) {
		const auto found = m.words.find(a);
		if (found == m.words.end() || found->second != expected[a])
			return ::testing::AssertionFailure() << "address " << a << " holds "
							     << (found == m.words.end() ? -1 : static_cast<int>(found->second))
							     << ", not " << expected[a];
	}
	return ::testing::AssertionSuccess();
}

// Every line ends as the form says: with LF alone, or with CR LF.
bool lines_end_alike(const std::string &text, bool lf)
{
	for (std::size_t i = 0; i < text.size(); ++i)
		if (text[i] == '\n' && (i > 0 && text[i - 1] == '\r') == lf)
			return false;
	return text.empty() || text.back() == '\n';
}

class E2eMemoryFileTest : public E2eListingTest {
protected:
	run_result list(const std::vector<std::string> &args, const std::string &stdin_bytes = "")
	{
		return E2eListingTest::list(args, {}, stdin_bytes);
	}
};

// Each format read back as its tools read it, at the lengths where a
// fault would show: none (with a depth), a lone byte, around a group of
// 16 words, around a block; in both byte orders and both line ends; to
// the input's own words and to a depth past them.
TEST_F(E2eMemoryFileTest, EachFormatHoldsTheWordsAtEveryAddress)
{
	const std::size_t B = LISTING_BLOCK;
	const std::size_t lengths[] = {0, 1, 2, 31, 32, 33, 65, B - 1, B, B + 3, 2 * B + 5};
	for (const std::size_t length : lengths) {
		use_input(length, static_cast<unsigned>(length) + 3);
		for (const char *format : {"--mif", "--coe", "--ihex"})
			for (const bool big_endian : {false, true})
				for (const bool lf : {false, true})
					for (const unsigned long long extra : {0ull, 1ull, 1000ull}) {
						if (length == 0 && extra == 0)
							continue;
						const unsigned long long depth = (length + 1) / 2 + extra;
						std::vector<std::string> args = {format};
						if (big_endian)
							args.push_back("--big-endian");
						if (lf)
							args.push_back("--lf");
						if (extra)
							args.push_back("--depth=" + std::to_string(depth));
						args.insert(args.end(), {"in.bin", "out.txt"});
						SCOPED_TRACE(std::string(format) + (big_endian ? " big-endian" : "") +
							     (lf ? " lf" : "") + ", " + std::to_string(length) + " bytes, depth " +
							     std::to_string(depth));
						const run_result r = list(args);
						ASSERT_EQ(r.status, 0) << r.err;
						EXPECT_EQ(r.err, "");
						const std::string text = read_file(work / "out.txt");
						const std::string f = format;
						const memory m = f == "--mif" ? read_mif(text) : f == "--coe" ? read_coe(text) : read_ihex(text);
						EXPECT_TRUE(holds(m, reference_words(data, big_endian, depth)));
						EXPECT_TRUE(lines_end_alike(text, lf));
						if (std::string(format) == "--mif") {
							EXPECT_EQ(m.width, 16u);
						}
					}
	}
}

// A MIF's rows as the format allows: each an address and the words from
// it on; the fill past the input one range, not a row a word.
TEST_F(E2eMemoryFileTest, AMifFillsItsDepthWithOneRange)
{
	use_input(40, 8);
	ASSERT_EQ(list({"--mif", "--lf", "--depth", "0x10000", "in.bin", "out.txt"}).status, 0);
	const std::string text = read_file(work / "out.txt");
	EXPECT_NE(text.find("\nDEPTH=65536;\n"), std::string::npos);
	EXPECT_NE(text.find("\n\t[0014..ffff] : 0000;\nEND;\n"), std::string::npos) << text;
	EXPECT_EQ(occurrences(text, "\n\t"), 3u); // 16 words, 4 words, the range
	EXPECT_TRUE(holds(read_mif(text), reference_words(data, false, 65536)));
}

// Intel HEX's records as they stand, worked out by hand from the
// description: "34 12 80 FF 01 02 03" is one data record of four words,
// whose bytes sum to 0x1d3 in either order, so its checksum is 2D; the
// last word's lone byte is its low half, or its high half big-endian. A
// memory past 64 Ki words gives the rest their high 16 bits in an
// extended linear address record first.
TEST_F(E2eMemoryFileTest, IntelHexRecordsAreTheDescriptionsOwn)
{
	write_file(work / "fw.bin", std::string("\x34\x12\x80\xff\x01\x02\x03", 7));
	struct record_case {
		std::vector<std::string> options;
		std::string ends; // the text's end
		bool whole;       // the text is that end alone
	};
	const record_case cases[] = {
		{{}, ":080000001234FF80020100032D\r\n:00000001FF\r\n", true},
		{{"--big-endian", "--lf"}, ":08000000341280FF010203002D\n:00000001FF\n", true},
		{{"--depth", "4"}, ":080000001234FF80020100032D\r\n:00000001FF\r\n", true},
		{{"--depth", "17"}, ":00000001FF\r\n", false},
		{{"--lf", "--depth", "0x10001"},
		 ":20FFF0000000000000000000000000000000000000000000000000000000000000000000F1\n:020000040001F9\n"
		 ":020000000000FE\n:00000001FF\n",
		 false},
	};
	for (const record_case &c : cases) {
		std::vector<std::string> args = {"--ihex"};
		args.insert(args.end(), c.options.begin(), c.options.end());
		args.insert(args.end(), {"fw.bin", "out.hex"});
		SCOPED_TRACE(args[1]);
		const run_result r = list(args);
		ASSERT_EQ(r.status, 0) << r.err;
		const std::string text = read_file(work / "out.hex");
		if (c.whole)
			EXPECT_EQ(text, c.ends);
		else
			EXPECT_EQ(text.substr(text.size() < c.ends.size() ? 0 : text.size() - c.ends.size()), c.ends);
	}
	// The depth's zero words: twelve fill the first record, whose count
	// is 0x20 and whose bytes sum to 0x1eb, and one the second.
	ASSERT_EQ(list({"--ihex", "--depth", "17", "fw.bin", "out.hex"}).status, 0);
	EXPECT_EQ(read_file(work / "out.hex"),
		  ":200000001234FF800201000300000000000000000000000000000000000000000000000015\r\n"
		  ":020010000000EE\r\n:00000001FF\r\n");
}

// Word addresses across each 64 Ki words: a memory of one word fewer, as
// many, one more, and past three of them, the input's or --depth's, in
// both byte orders; each extended linear address record where the
// addresses' high 16 bits change, and only there.
TEST_F(E2eMemoryFileTest, IntelHexCountsWordsAcrossEvery64KiWords)
{
	const std::size_t K = 0x10000;
	struct boundary_case {
		std::size_t bytes;
		unsigned long long depth;
	};
	const boundary_case cases[] = {
		{2 * (K - 1), 0}, {2 * K, 0},       {2 * (K + 1) - 1, 0}, {2 * (3 * K + 17), 0},
		{33, K + 1},      {2 * K + 2, 3 * K}, {0, 2 * K},
	};
	for (const boundary_case &c : cases)
		for (const bool big_endian : {false, true}) {
			use_input(c.bytes, static_cast<unsigned>(c.bytes) + 5);
			std::vector<std::string> args = {"--ihex"};
			if (big_endian)
				args.push_back("--big-endian");
			if (c.depth)
				args.insert(args.end(), {"--depth", std::to_string(c.depth)});
			args.insert(args.end(), {"in.bin", "out.hex"});
			SCOPED_TRACE(std::to_string(c.bytes) + " bytes, depth " + std::to_string(c.depth) +
				     (big_endian ? ", big-endian" : ""));
			const run_result r = list(args);
			ASSERT_EQ(r.status, 0) << r.err;
			const std::string text = read_file(work / "out.hex");
			const std::vector<unsigned> words = reference_words(data, big_endian, c.depth);
			const memory m = read_ihex(text);
			EXPECT_TRUE(holds(m, words));
			EXPECT_EQ(m.address_records, (words.size() - 1) / K);
			EXPECT_TRUE(lines_end_alike(text, false));
		}
}

// --depth with every other form: the words, then zero words.
TEST_F(E2eMemoryFileTest, ADepthFillsEveryFormWithZeroWords)
{
	use_input(1001, 4);
	struct depth_case {
		std::vector<std::string> options;
		reference_form form;
		unsigned long long depth;
	};
	// The string form's last line of the input's words goes on with the
	// zero words, past a block too.
	const depth_case cases[] = {
		{{}, {}, 600},
		{{"--big-endian", "--lf", "--bare"}, {true, true, true}, 600},
		{{"--declare", "const uint16_t table[]", "--string"}, {false, false, false, true}, 600},
		{{"--declare", "const uint16_t table[]", "--string"}, {false, false, false, true}, LISTING_BLOCK + 7},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = c.options;
		args.insert(args.end(), {"--depth", std::to_string(c.depth), "in.bin", "out.txt"});
		SCOPED_TRACE(args[0] + ", " + std::to_string(c.depth));
		const run_result r = list(args);
		ASSERT_EQ(r.status, 0) << r.err;
		const std::string filled = data + std::string(2 * c.depth - data.size(), '\0');
		const std::string text = read_file(work / "out.txt");
		if (c.form.string) {
			EXPECT_NE(text.find("const uint16_t table[" + std::to_string(c.depth) + "] ="), std::string::npos);
			EXPECT_NE(text.find("\r\n" + reference_listing(filled, c.form) + ";\r\n"), std::string::npos);
		} else {
			EXPECT_TRUE(same_bytes(text, reference_listing(filled, c.form)));
		}
	}
	// The brace form's declaration too, its words filled within the braces.
	ASSERT_EQ(list({"--declare", "const uint16_t table[]", "--depth", "600", "in.bin", "out.txt"}).status, 0);
	const std::string braces = read_file(work / "out.txt");
	const std::string filled = data + std::string(2 * 600 - data.size(), '\0');
	EXPECT_NE(braces.find(" = {\r\n" + reference_listing(filled) + "};\r\n"), std::string::npos);
}

struct refused_case {
	const char *what;
	std::vector<std::string> args;
	int status;
	std::string err;
	std::string piped = ""; // standard input's bytes, from a file
	bool listed = false;    // the output is replaced: what it holds is the other tests' to read
	bool through_a_pipe = false;
};


// An input of more words than the depth, an empty input where a memory
// file needs a word, a wrong depth or form: each refused, status 1 with
// the output as it was, or a wrong call, status 2.
TEST_F(E2eMemoryFileTest, WhatNoMemoryFileCanHoldIsRefused)
{
	use_input(1001, 5);
	write_file(work / "empty.bin", "");
	write_file(work / "out.txt", "an old listing");
	const std::string max = "1024819115206086200";
	const refused_case cases[] = {
		{"more words than the depth", {"--mif", "--depth", "500", "in.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'in.bin': its 501 words are more than --depth's 500\n"},
		{"the same, in the listing's form", {"--depth", "500", "in.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'in.bin': its 501 words are more than --depth's 500\n"},
		{"the same from a standard input that is a file", {"--coe", "--depth", "500", "-", "out.txt"}, 1,
		 "bytepack-listing: cannot list standard input: its 501 words are more than --depth's 500\n", data},
		{"exactly the depth's words, from a file",
		 {"--mif", "--depth", "501", "in.bin", "out.txt"}, 0, "", "", true},
		{"exactly the depth's words, in the listing's form", {"--depth", "501", "in.bin", "out.txt"}, 0, "", "",
		 true},
		{"an empty input of a MIF", {"--mif", "empty.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'empty.bin': it is empty, and a memory file holds at least one "
		 "word: give --depth\n"},
		{"an empty pipe of a COE", {"--coe", "-", "out.txt"}, 1,
		 "bytepack-listing: cannot list standard input: it is empty, and a memory file holds at least one word: "
		 "give --depth\n"},
		{"an odd input with --even", {"--mif", "--even", "in.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'in.bin': its length is odd (1001 bytes)\n"},
		{"a MIF from a pipe, no depth", {"--mif", "-", "out.txt"}, 1,
		 "bytepack-listing: cannot list standard input: --mif needs its length before its words: a regular "
		 "file, or --depth\n",
		 data, false, true},
		{"a depth of 0", {"--depth", "0", "in.bin", "out.txt"}, 2,
		 wrong_call("--depth '0': it must be a number of words from 1 to " + max)},
		{"a negative depth", {"--depth=-4", "in.bin", "out.txt"}, 2,
		 wrong_call("--depth '-4': it must be a number of words from 1 to " + max)},
		{"a depth that is no number", {"--depth", "64k", "in.bin", "out.txt"}, 2,
		 wrong_call("--depth '64k': it must be a number of words from 1 to " + max)},
		{"one past what a file can hold", {"--depth", "1024819115206086201", "in.bin", "out.txt"}, 2,
		 wrong_call("--depth '1024819115206086201': it must be a number of words from 1 to " + max)},
		{"a depth past any number", {"--depth", "0x10000000000000000", "in.bin", "out.txt"}, 2,
		 wrong_call("--depth '0x10000000000000000': it must be a number of words from 1 to " + max)},
		{"no depth", {"in.bin", "out.txt", "--depth"}, 2, wrong_call("option '--depth' needs a number of words")},
		{"--mif and --coe", {"--mif", "--coe", "in.bin", "out.txt"}, 2,
		 wrong_call("--mif and --coe cannot be given together")},
		{"--bare and --mif", {"--mif", "--bare", "in.bin", "out.txt"}, 2,
		 wrong_call("--bare and --mif cannot be given together")},
		{"--declare and --coe", {"--coe", "--declare", "const uint16_t t[]", "in.bin", "out.txt"}, 2,
		 wrong_call("--declare and --coe cannot be given together")},
		{"an empty input of Intel HEX", {"--ihex", "empty.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'empty.bin': it is empty, and a memory file holds at least one "
		 "word: give --depth\n"},
		{"an empty input of a VHDL package", {"--vhdl", "rom", "empty.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'empty.bin': it is empty, and a memory file holds at least one "
		 "word: give --depth\n"},
		{"a VHDL package from a pipe, no depth", {"--vhdl", "rom", "-", "out.txt"}, 1,
		 "bytepack-listing: cannot list standard input: --vhdl needs its length before its words: a regular "
		 "file, or --depth\n",
		 data, false, true},
		{"more words than Intel HEX's 32 bits address", {"--ihex", "--depth", "0x100000001", "in.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'in.bin': a memory of 4294967297 words is more than --ihex can "
		 "hold (4294967296 words at most)\n"},
		{"more words than VHDL's integers index", {"--vhdl", "rom", "--depth", "2147483649", "in.bin", "out.txt"},
		 1,
		 "bytepack-listing: cannot list input 'in.bin': a memory of 2147483649 words is more than --vhdl can "
		 "hold (2147483648 words at most)\n"},
		{"an odd input of Intel HEX with --even", {"--ihex", "--even", "in.bin", "out.txt"}, 1,
		 "bytepack-listing: cannot list input 'in.bin': its length is odd (1001 bytes)\n"},
		{"more words than the depth, in a VHDL package", {"--vhdl", "rom", "--depth", "500", "in.bin", "out.txt"},
		 1, "bytepack-listing: cannot list input 'in.bin': its 501 words are more than --depth's 500\n"},
		{"--mif and --ihex", {"--ihex", "--mif", "in.bin", "out.txt"}, 2,
		 wrong_call("--mif and --ihex cannot be given together")},
		{"--ihex and --vhdl", {"--vhdl", "rom", "--ihex", "in.bin", "out.txt"}, 2,
		 wrong_call("--ihex and --vhdl cannot be given together")},
		{"--declare and --vhdl", {"--vhdl", "rom", "--declare", "const uint16_t t[]", "in.bin", "out.txt"}, 2,
		 wrong_call("--declare and --vhdl cannot be given together")},
		{"--vhdl without its name", {"in.bin", "out.txt", "--vhdl"}, 2, wrong_call("option '--vhdl' needs a name")},
		{"--vhdl twice", {"--vhdl", "rom", "--vhdl=ram", "in.bin", "out.txt"}, 2,
		 wrong_call("option '--vhdl' given twice")},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		const auto before = tree_of(work);
		const run_result r = c.through_a_pipe ? list_pipe(c.args, c.piped) : list(c.args, c.piped);
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, console(c.err));
		if (c.listed) {
			EXPECT_NE(tree_of(work), before);
			write_file(work / "out.txt", "an old listing");
		}
		EXPECT_EQ(tree_of(work), before);
	}

	// Onto standard output from a pipe, the words that fit are there, and
	// the line says so; from a file, whose length tells first, nothing.
	const run_result r = list_pipe({"--depth", "500", "-", "-"}, data);
	EXPECT_EQ(r.status, 1);
	EXPECT_TRUE(same_bytes(r.out, reference_listing(data.substr(0, 1000))));
	EXPECT_EQ(r.err, console("bytepack-listing: cannot list standard input: its 501 words are more than --depth's "
				 "500; standard output holds the first 500 words\n"));
	const run_result told = list({"--depth", "500", "-", "-"}, data);
	EXPECT_EQ(told.status, 1);
	EXPECT_EQ(told.out, "");
	EXPECT_EQ(told.err, console("bytepack-listing: cannot list standard input: its 501 words are more than "
				    "--depth's 500\n"));
}

// A VHDL package's constant is named as VHDL names things: a basic
// identifier, and no reserved word of VHDL-2008 (PSL's among them) or
// VHDL-2019, in any case, since VHDL's names know no case.
TEST_F(E2eMemoryFileTest, AVhdlNameIsAnIdentifierAndNoReservedWord)
{
	const std::string not_a_name = "it must be a VHDL name: an ASCII letter, then letters, digits and "
				       "underscores, never two together nor one last";
	const std::string reserved = "it is a reserved word of VHDL";
	struct name_case {
		std::string name;
		const std::string &fault;
	};
	const name_case cases[] = {
		{"", not_a_name},          {"2fast", not_a_name},       {"_rom", not_a_name},
		{"rom_", not_a_name},      {"ro__m", not_a_name},       {"ro-m", not_a_name},
		{"rom table", not_a_name}, {"r\xc3\xb6m", not_a_name},  {"\\rom\\", not_a_name},
		{"signal", reserved},      {"Signal", reserved},        {"END", reserved},
		{"Assume_Guarantee", reserved}, {"vunit", reserved},    {"view", reserved},
	};
	write_file(work / "out.txt", "an old listing");
	const auto before = tree_of(work);
	for (const name_case &c : cases) {
		SCOPED_TRACE(c.name);
		const run_result r = list({"--vhdl", c.name, "in.bin", "out.txt"});
		EXPECT_EQ(r.status, 2);
		EXPECT_EQ(r.err, console(wrong_call("--vhdl '" + c.name + "': " + c.fault)));
		EXPECT_EQ(tree_of(work), before);
	}
}

// The words of each form that stand in `text`: its lines of words, a
// string literal's escapes, a MIF's rows' words.
std::size_t words_standing(const std::string &text, const std::string &form)
{
	std::size_t words = 0;
	std::size_t at = 0;
	if (form == "--string" || form == "--vhdl") {
		const std::string word = form == "--string" ? "\\x" : "x\"";
		for (; (at = text.find(word, at)) != std::string::npos; at += 2)
			++words;
		return words;
	}
	for (std::size_t end; at < text.size(); at = end + 1) {
		end = text.find('\n', at);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(at, end - at);
		unsigned long long count = 0;
		if (form == "--mif") {
			const std::size_t colon = line.find(" : ");
			if (!line.empty() && line[0] == '\t' && colon != std::string::npos)
				words += (line.size() - colon - 2) / 5;
		} else if (form == "--ihex") {
			if (line.size() > 9 && line[0] == ':' && line.compare(7, 2, "00") == 0 &&
			    number(line.substr(1, 2), 16, count))
				words += count / 2;
		} else {
			static const std::regex word("(0x)?[0-9a-f]{4},?\r?");
			words += std::regex_match(line, word);
		}
	}
	return words;
}

// A read error or a refusal found at the input's end leaves no table that
// looks finished, in every form: the head and the words of every byte read
// (of those before the refused last byte, of those within the depth), and
// nothing after them: no zero word to the depth, no last word's mark, no
// end. Where the output is replaced, it stays as it was.
TEST_F(E2eMemoryFileTest, AFailedReadOrARefusalLeavesNoTableThatLooksFinished)
{
	if (testing_windows_build())
		GTEST_SKIP() << "a socket is no standard input a Windows program takes from Wine";
	use_input(600, 41);
	const std::string reset = "Connection reset by peer";
	struct form_case {
		std::vector<std::string> args;
		const char *form;
		const char *end; // what only a finished table ends with, or holds
	};
	const form_case forms[] = {
		{{}, "", ""},
		{{"--bare"}, "", ""},
		{{"--coe"}, "", ";\n"},
		{{"--mif"}, "--mif", "END;"},
		{{"--declare", "const uint16_t t[]"}, "", "};"},
		{{"--declare", "const uint16_t t[]", "--string"}, "--string", "pragma GCC diagnostic pop"},
		{{"--ihex"}, "--ihex", ":00000001FF"},
		{{"--vhdl", "rom"}, "--vhdl", "end package"},
	};
	for (const form_case &f : forms) {
		std::vector<std::string> args = f.args;
		args.insert(args.end(), {"--lf", "--depth", "400", "-", "-"});
		SCOPED_TRACE(args[0]);
		run_options failing;
		failing.program = LISTING_PROGRAM;
		failing.args = args;
		failing.stdin_fails = true;
		const run_result r = run(data, failing);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "bytepack-listing: cannot read standard input: " + reset +
					 "; standard output holds the words of every byte read\n");
		EXPECT_EQ(words_standing(r.out, f.form), 300u) << r.out;
		const std::string end = f.end;
		if (!end.empty()) {
			EXPECT_EQ(r.out.find(end, r.out.size() < 100 ? 0 : r.out.size() - 100), std::string::npos) << r.out;
		}

		args.back() = "out.txt";
		write_file(work / "out.txt", "an old listing");
		const auto before = tree_of(work);
		failing.args = args;
		const run_result replaced = run(data, failing);
		EXPECT_EQ(replaced.status, 1);
		EXPECT_EQ(replaced.err, "bytepack-listing: cannot read standard input: " + reset + "\n");
		EXPECT_EQ(tree_of(work), before);
	}

	// Refusals found at a pipe's end: an odd length with --even, more words
	// than the depth. A coefficient file's words then all end with ','.
	const std::string head = "memory_initialization_radix=16;\nmemory_initialization_vector=\n";
	const run_result odd = list_pipe({"--even", "--coe", "--lf", "--depth", "6", "-", "-"}, "\x34\x12\x80\xff\xab");
	EXPECT_EQ(odd.status, 1);
	EXPECT_EQ(odd.out, head + "1234,\nff80,\n");
	EXPECT_EQ(odd.err, "bytepack-listing: cannot list standard input: its length is odd (5 bytes); standard output "
			   "holds the words before its last byte\n");
	use_input(34, 43);
	reference_form coe;
	coe.coe = coe.lf = true;
	const run_result over = list_pipe({"--coe", "--lf", "--depth", "16", "-", "-"}, data);
	EXPECT_EQ(over.status, 1);
	EXPECT_EQ(over.out, head + reference_listing(data.substr(0, 32), coe));
	EXPECT_EQ(over.err, "bytepack-listing: cannot list standard input: its 17 words are more than --depth's 16; "
			    "standard output holds the first 16 words\n");
	const run_result unpaired = list_pipe({"--even", "--coe", "--lf", "-", "-"}, data.substr(0, 33));
	EXPECT_EQ(unpaired.status, 1);
	EXPECT_EQ(unpaired.out, head + reference_listing(data.substr(0, 32), coe));

	// The same in Intel HEX and a VHDL package: the records or the rows of
	// the words before, no end-of-file record, no close.
	struct pipe_end_case {
		std::vector<std::string> args;
		const char *form;
		std::size_t bytes, words;
		std::string err;
	};
	const std::string odd_end = "its length is odd (33 bytes); standard output holds the words before its last byte";
	const std::string over_end = "its 17 words are more than --depth's 16; standard output holds the first 16 words";
	const pipe_end_case ends[] = {
		{{"--even", "--ihex"}, "--ihex", 33, 16, odd_end},
		{{"--even", "--vhdl", "rom", "--depth", "20"}, "--vhdl", 33, 16, odd_end},
		{{"--ihex", "--depth", "16"}, "--ihex", 34, 16, over_end},
		{{"--vhdl", "rom", "--depth", "16"}, "--vhdl", 34, 16, over_end},
		// A depth past the form's addresses is refused before anything,
		// whatever the input.
		{{"--ihex", "--depth", "0x100000001"}, "--ihex", 34, 0,
		 "a memory of 4294967297 words is more than --ihex can hold (4294967296 words at most)"},
	};
	for (const pipe_end_case &c : ends) {
		std::vector<std::string> args = c.args;
		args.insert(args.end(), {"--lf", "-", "-"});
		SCOPED_TRACE(args[1]);
		const run_result r = list_pipe(args, data.substr(0, c.bytes));
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "bytepack-listing: cannot list standard input: " + c.err + "\n");
		EXPECT_EQ(words_standing(r.out, c.form), c.words) << r.out;
		EXPECT_EQ(r.out.find(std::string(c.form) == "--ihex" ? ":00000001FF" : "\t);"), std::string::npos) << r.out;
	}
}

// A regular file whose size is not its length (procfs and sysfs tell a
// size of their own) makes no table whose head counts its words: the
// count would be wrong, and the run fails as for an input that changed.
TEST_F(E2eMemoryFileTest, AnInputWhoseSizeIsNotItsLengthMakesNoCountedTable)
{
	if (testing_windows_build())
		GTEST_SKIP() << "procfs and sysfs are Linux's";
	struct told_case {
		const char *path;
		std::vector<std::string> args;
	};
	const told_case cases[] = {
		{"/proc/self/status", {"--declare", "const uint16_t t[]", "--string"}},
		{"/sys/devices/system/cpu/online", {"--mif"}},
		{"/sys/devices/system/cpu/online", {"--declare", "const uint16_t t[]", "--string"}},
	};
	std::string skipped;
	for (const told_case &c : cases) {
		SCOPED_TRACE(c.path);
		std::error_code e;
		const auto size = fs::file_size(c.path, e);
		const std::string text = read_file(c.path);
		if (e || text.empty() || size == text.size()) {
			skipped += std::string(" ") + c.path;
			continue;
		}
		std::vector<std::string> args = c.args;
		args.insert(args.end(), {c.path, "out.txt"});
		write_file(work / "out.txt", "an old listing");
		const auto before = tree_of(work);
		const run_result r = list(args);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, std::string("bytepack-listing: cannot read input '") + c.path +
					 "': it changed while it was read\n");
		EXPECT_EQ(tree_of(work), before);
	}
	if (!skipped.empty())
		GTEST_SKIP() << "no file here whose size is not its length:" << skipped;
}

} // namespace
