// The name reading rule on exact standard-input bytes.
#include "name_reader.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using step = std::pair<name_result, std::string>;

struct reader_case {
	const char *what;
	std::string input;
	std::vector<step> reads; // in order, each read's result and name
	std::string unread;      // what is left after the last read
};

std::string bytes(const char *s, std::size_t n)
{
	return std::string(s, n);
}

const std::string name63(63, 'n');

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
	{"64 bytes are read past and rejected", name63 + "xy z\n",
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
		std::FILE *in = std::tmpfile();
		ASSERT_NE(in, nullptr);
		ASSERT_EQ(std::fwrite(c.input.data(), 1, c.input.size(), in), c.input.size());
		std::rewind(in);
		char field[NAME_FIELD_SIZE];
		for (const auto &expected : c.reads) {
			const name_result r = read_name(in, field);
			EXPECT_EQ(r, expected.first) << c.what;
			EXPECT_EQ(std::string(field), expected.second) << c.what;
		}
		std::string rest;
		for (int ch; (ch = std::getc(in)) != EOF;)
			rest += static_cast<char>(ch);
		EXPECT_EQ(rest, c.unread) << c.what;
		std::fclose(in);
	}
}

TEST(NameReaderTest, SeparatorsAreExactlyTheSixBytes)
{
	for (int c = 0; c < 256; ++c) {
		const bool expected = c == 0x09 || c == 0x0a || c == 0x0b || c == 0x0c || c == 0x0d ||
				      c == 0x20;
		EXPECT_EQ(is_name_space(c), expected) << c;
	}
	EXPECT_FALSE(is_name_space(EOF));
}

} // namespace
