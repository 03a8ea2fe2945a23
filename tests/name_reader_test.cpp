// The name reading rule on exact standard-input bytes.
#include "bytepack/name_reader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "failing_stream.h"

namespace {

using step = std::pair<name_result, std::string>;

// One row of the table: read_name is called once for each entry of reads, on one stream, and
// whatever getc still finds there afterwards must equal unread.
struct reader_case {
	const char *what;
	std::string input;
	std::vector<step> reads; // in order, each read's result and name
	std::string unread;      // what is left after the last read
};

// Takes the length because a string built from the literal alone would end at its first NUL;
// bytes("ab\0cd e", 7) keeps all seven bytes.
std::string bytes(const char *s, std::size_t n)
{
	return std::string(s, n);
}

// The longest name that is accepted: with one more byte, as in name63 + "x", it is rejected.
const std::string name63(63, 'n');

// A rejected name is still consumed up to its separator, so the next read finds the name after it:
// in "ab\0cd e" the "cd" goes with the rejected name and the second read gives "e".
const std::vector<reader_case> cases = {
	{"a name and its line end", "in.bin\n", {{NAME_READ, "in.bin"}}, "\n"},
	{"empty lines and blanks first", "\n\n  \t in.bin\n", {{NAME_READ, "in.bin"}}, "\n"},
	{"two names on one line", "in.bin out.txt\r\n",
	 {{NAME_READ, "in.bin"}, {NAME_READ, "out.txt"}, {NAME_END, ""}}, ""},
	{"every separator byte", "\ta\nb\vc\fd\re f",
	 {{NAME_READ, "a"}, {NAME_READ, "b"}, {NAME_READ, "c"}, {NAME_READ, "d"},
	  {NAME_READ, "e"}, {NAME_READ, "f"}},
	 ""},
	{"the separator stays unread", "a\vrest", {{NAME_READ, "a"}}, "\vrest"},
	{"high bytes belong to the name", "\x80\xff\xe9t\xe9.bin \n",
	 {{NAME_READ, "\x80\xff\xe9t\xe9.bin"}}, " \n"},
	{"other control bytes belong to the name", "\x01\x1f\x7f\x1a x",
	 {{NAME_READ, "\x01\x1f\x7f\x1a"}}, " x"},
	{"end of input ends a name", "name", {{NAME_READ, "name"}, {NAME_END, ""}}, ""},
	{"empty input", "", {{NAME_END, ""}}, ""},
	{"only separators", " \t\r\n\v\f", {{NAME_END, ""}}, ""},
	{"63 bytes are taken whole", name63 + "\n", {{NAME_READ, name63}}, "\n"},
	{"64 bytes are read past and rejected", name63 + "x z\n",
	 {{NAME_REJECTED, ""}, {NAME_READ, "z"}}, "\n"},
	{"a megabyte name is read past", std::string(1 << 20, 'm') + " ok",
	 {{NAME_REJECTED, ""}, {NAME_READ, "ok"}}, ""},
	{"a megabyte of separators before a name", std::string(1 << 20, ' ') + "ok\n",
	 {{NAME_READ, "ok"}}, "\n"},
	{"a NUL byte rejects the name", bytes("ab\0cd e", 7), {{NAME_REJECTED, ""}, {NAME_READ, "e"}}, ""},
	{"a NUL byte first", bytes("\0", 1), {{NAME_REJECTED, ""}, {NAME_END, ""}}, ""},
};

TEST(NameReaderTest, ReadsNamesByTheSeparatorRule)
{
	for (const auto &c : cases) {
		// A real file also serves the empty row, where fmemopen may refuse a size of zero.
		std::FILE *in = std::tmpfile();
		ASSERT_NE(in, nullptr);
		ASSERT_EQ(std::fwrite(c.input.data(), 1, c.input.size(), in), c.input.size());
		std::rewind(in);
		console_source src;
		console_source_open(src, in);
		// Shared by all reads of a row, so that a NAME_END or NAME_REJECTED after a good name also
		// shows that the old name was cleared.
		typed_name name;
		for (const auto &expected : c.reads) {
			const name_result r = read_name(src, name);
			EXPECT_EQ(r, expected.first) << c.what;
			EXPECT_EQ(std::string(name.bytes), expected.second) << c.what;
		}
		std::string rest;
		// Reads on from the same stream, so a byte that the reader took too far and did not put
		// back would be missing here.
		for (int ch; (ch = std::getc(in)) != EOF;)
			rest += static_cast<char>(ch);
		EXPECT_EQ(rest, c.unread) << c.what;
		std::fclose(in);
	}
}

// Every byte value, between two name bytes: exactly tab, LF, VT, FF, CR and
// blank split the two into two names, whatever the locale.
TEST(NameReaderTest, ExactlySixByteValuesSeparateNames)
{
	const std::string separators = "\t\n\v\f\r ";
	// Starts at 1 because a NUL byte neither separates nor belongs to a name: it rejects it, as
	// the table's rows check.
	for (int c = 1; c < 256; ++c) {
		const std::string input = std::string("a") + static_cast<char>(c) + "b";
		std::FILE *in = fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
		ASSERT_NE(in, nullptr);
		console_source src;
		console_source_open(src, in);
		typed_name name;
		EXPECT_EQ(read_name(src, name), NAME_READ) << c;
		// With a blank between them the first name is "a"; with '-' it is the whole "a-b".
		if (separators.find(static_cast<char>(c)) != std::string::npos)
			EXPECT_STREQ(name.bytes, "a") << c;
		else
			EXPECT_EQ(std::string(name.bytes), input) << c;
		std::fclose(in);
	}
}

// A read that fails inside a name may have cut it short: it is never
// offered for opening, and the field holds nothing of it.
TEST(NameReaderTest, AReadErrorInsideANameEndsTheInput)
{
	for (const char *typed : {"in.bin", "  in.bin", "in.bin\nout.txt"}) {
		// The limit is the full length, so the error comes just where a plain end of input would
		// have completed the name and given NAME_READ.
		failing_source console{typed, std::string(typed).size()};
		std::FILE *in = open_failing_source(console);
		ASSERT_NE(in, nullptr);
		console_source src;
		console_source_open(src, in);
		typed_name name;
		// Filled beforehand, so that a reader that leaves the field untouched fails the check for
		// an empty name; the last byte is NUL to keep it a valid string.
		std::memset(name.bytes, 'x', sizeof name.bytes - 1);
		name.bytes[sizeof name.bytes - 1] = '\0';
		name_result r = read_name(src, name);
		// Here the line end completes "in.bin" before the error, so that name must still be given;
		// the error then falls inside "out.txt", on the second read.
		if (std::string(typed).find('\n') != std::string::npos) {
			EXPECT_EQ(r, NAME_READ);
			EXPECT_STREQ(name.bytes, "in.bin");
			r = read_name(src, name);
		}
		EXPECT_EQ(r, NAME_END) << typed;
		EXPECT_STREQ(name.bytes, "") << typed;
		std::fclose(in);
	}
}

} // namespace
