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
	std::ifstream f(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const fs::path &p, const std::string &bytes)
{
	std::ofstream f(p, std::ios::binary | std::ios::trunc);
	f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	ASSERT_TRUE(f.good()) << p;
}

std::string reference_listing(const std::string &bytes)
{
	std::string out;
	char line[16];
	for (std::size_t i = 0; i < bytes.size(); i += 2) {
		unsigned w = static_cast<unsigned char>(bytes[i]);
		if (i + 1 < bytes.size())
			w |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
		std::snprintf(line, sizeof line, "0x%.4x,\r\n", w);
		out += line;
	}
	return out;
}

std::string random_bytes(std::size_t n, unsigned seed)
{
	std::mt19937 gen(seed);
	std::string s(n, '\0');
	for (auto &c : s)
		c = static_cast<char>(gen() & 0xff);
	return s;
}

void TempDirTest::SetUp()
{
	std::string tmpl = (fs::temp_directory_path() / "bytepack-test-XXXXXX").string();
	ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
	root = tmpl;
}

void TempDirTest::TearDown()
{
	std::error_code ec;
	fs::remove_all(root, ec);
}
