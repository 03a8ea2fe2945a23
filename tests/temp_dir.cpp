/*
 * Gives a test its own folder and the means to fill it, read it back and compare it. SetUp must
 * run before root is used, and TearDown deletes whatever then lies under it. Contents travel as
 * whole strings, read and written in binary mode, so comparisons see the exact bytes.
 */
#include "temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

std::string read_file(const fs::path &p)
{
	// A file that cannot be opened reads as an empty string, like an empty file.
	std::ifstream f(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const fs::path &p, const std::string &bytes)
{
	std::ofstream f(p, std::ios::binary | std::ios::trunc);
	f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	ASSERT_TRUE(f.good()) << p;
}

std::set<std::string> files_in(const fs::path &folder)
{
	std::set<std::string> names;
	for (const auto &e : fs::directory_iterator(folder))
		names.insert(e.path().filename().string());
	return names;
}

std::map<std::string, std::string> tree_of(const fs::path &folder)
{
	std::map<std::string, std::string> tree;
	std::error_code ec;
	for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
	     it.increment(ec)) {
		// Lexically: a symbolic link keeps a key of its own, not its target's.
		const std::string name = it->path().lexically_relative(folder).string();
		// Looks at the link itself; following it would list a link to a file as that file's bytes.
		const fs::file_status st = it->symlink_status();
		if (fs::is_symlink(st))
			tree[name] = "-> " + fs::read_symlink(it->path()).string();
		else if (fs::is_directory(st))
			tree[name] = "<folder>";
		else if (fs::is_regular_file(st))
			tree[name] = read_file(it->path());
		else
			tree[name] = "<other>";
	}
	return tree;
}

std::size_t occurrences(const std::string &s, const std::string &text)
{
	std::size_t n = 0;
	for (std::size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size()))
		++n;
	return n;
}

static std::string excerpt(const std::string &s, std::size_t at)
{
	std::string e;
	for (std::size_t i = at; i < s.size() && i < at + 24; ++i) {
		const unsigned char c = static_cast<unsigned char>(s[i]);
		char hex[8];
		std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
		e += hex;
	}
	return "\"" + e + "\"";
}

::testing::AssertionResult same_bytes(const std::string &actual, const std::string &expected)
{
	if (actual == expected)
		return ::testing::AssertionSuccess();
	std::size_t at = 0;
	// Where one string is a prefix of the other, this stops at the shorter length: "ab" against
	// "abc" gives offset 2 and an empty excerpt.
	while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
		++at;
	return ::testing::AssertionFailure()
	       << actual.size() << " bytes where " << expected.size() << " were expected; first difference at offset "
	       << at << ": " << excerpt(actual, at) << " instead of " << excerpt(expected, at);
}

std::string random_bytes(std::size_t n, unsigned seed)
{
	// The standard fixes this engine's sequence, so a seed's bytes do not depend on the library.
	std::mt19937 gen(seed);
	std::string s(n, '\0');
	for (auto &c : s)
		c = static_cast<char>(gen() & 0xff);
	return s;
}

void TempDirTest::SetUp()
{
	// mkdtemp replaces the X's in place, so it needs a writable string; root is set only once the
	// folder exists.
	std::string tmpl = (fs::temp_directory_path() / "bytepack-test-XXXXXX").string();
	ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
	root = tmpl;
}

void TempDirTest::TearDown()
{
	std::error_code ec;
	fs::remove_all(root, ec);
}
