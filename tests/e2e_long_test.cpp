// Inputs and listings past 4 GiB, where a 32-bit count or offset would
// wrap. They take seconds to minutes and gigabytes of disk, and run once,
// one at a time (label "long").
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "console_texts.h"
#include "program_test.h"

namespace {

class E2eLongTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
#ifdef BYTEPACK_EMULATOR
		GTEST_SKIP() << "gigabytes through an emulator take too long: the native and 32-bit "
				"builds run these";
#endif
	}
};

// A sparse input of `size` zero bytes but for `bytes` written at their
// offsets.
void sparse_input(const std::filesystem::path &p, unsigned long long size,
		  const std::vector<std::pair<unsigned long long, std::string>> &bytes)
{
	std::FILE *f = std::fopen(p.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(size)), 0);
	for (const auto &[at, b] : bytes) {
		ASSERT_EQ(fseeko(f, static_cast<off_t>(at), SEEK_SET), 0);
		ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
	}
	ASSERT_EQ(std::fclose(f), 0);
}

// Past 4 GiB a 32-bit count or offset would wrap. The input is a sparse
// file of 4 GiB of zeros and five bytes; its 18 GiB listing goes through a
// pipe and is checked as it arrives, so nothing of it is stored.
TEST_F(E2eLongTest, InputsOver4GiBAreReadWhole)
{
	const unsigned long long zeros = 4ULL << 30;
	sparse_input(work / "big.bin", zeros + 5, {{zeros, "\x01\x02\x03\x04\x05"}});
	const std::string last = "0x0201,\r\n0x0403,\r\n0x0005,\r\n";
	const unsigned long long total = zeros / 2 * 9 + last.size();
	unsigned long long received = 0, mismatches = 0;
	std::string tail;
	std::string zero_lines;
	for (int i = 0; i < (1 << 17); ++i)
		zero_lines += "0x0000,\r\n";
	fifo_reader reader;
	ASSERT_TRUE(start_fifo_reader(reader, work / "listing.pipe", [&](const char *b, std::size_t n) {
		const unsigned long long zero_end = total - last.size();
		if (received < zero_end) {
			const std::size_t check = static_cast<std::size_t>(
				std::min<unsigned long long>(n, zero_end - received));
			if (std::memcmp(b, zero_lines.data() + received % 9, check) != 0)
				++mismatches;
		}
		received += n;
		tail.append(b, n);
		if (tail.size() > last.size())
			tail.erase(0, tail.size() - last.size());
		return true;
	}));
	const run_result r = run("big.bin listing.pipe");
	join_fifo_reader(reader);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	EXPECT_EQ(received, total);
	EXPECT_EQ(mismatches, 0u);
	EXPECT_EQ(tail, last);
}


// A listing of more than 4 GiB written to a file on disk: its size, the
// lines either side of the 4 GiB offset, and the last line. The input is
// 956 MiB and a byte, sparse but for known words around those lines.
TEST_F(E2eLongTest, ListingsOver4GiBAreWrittenToAFile)
{
	const unsigned long long size = (956ULL << 20) + 1;
	const unsigned long long words = (size + 1) / 2;
	const unsigned long long at_4gib = (4ULL << 30) / 9; // the line that straddles 4 GiB
	sparse_input(work / "big.bin", size,
		     {{2 * (at_4gib - 1), std::string("\x11\x22\x33\x44\x55\x66", 6)},
		      {size - 3, std::string("\x77\x88\x99", 3)}});

	const run_result r = run("big.bin listing.txt");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	EXPECT_EQ(r.err, "");
	const std::filesystem::path listing = work / "listing.txt";
	ASSERT_EQ(std::filesystem::file_size(listing), 9 * words);
	const int fd = open(listing.c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	const auto lines_at = [&](unsigned long long line, std::size_t count) {
		std::string s(9 * count, '\0');
		const ssize_t n = pread(fd, &s[0], s.size(), static_cast<off_t>(9 * line));
		return n == static_cast<ssize_t>(s.size()) ? s : std::string();
	};
	EXPECT_EQ(lines_at(at_4gib - 2, 5), "0x0000,\r\n0x2211,\r\n0x4433,\r\n0x6655,\r\n0x0000,\r\n");
	EXPECT_EQ(lines_at(words - 2, 2), "0x8877,\r\n0x0099,\r\n");
	close(fd);
}

} // namespace
