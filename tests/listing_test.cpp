// The listing writer over real streams: exact bytes, block boundaries,
// read and write failures.
#include "listing_blocks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "temp_dir.h"
#include "word_format.h"

namespace {

class ListingTest : public TempDirTest {
protected:
	// Runs the writer from a file holding `input`; returns its result and
	// leaves the listing in `listing`.
	int run(const std::string &input, std::size_t block = LISTING_BLOCK)
	{
		write_file(root / "in.bin", input);
		std::FILE *in = std::fopen((root / "in.bin").c_str(), "rb");
		std::FILE *out = std::fopen((root / "out.txt").c_str(), "wb");
		if (!in || !out) {
			ADD_FAILURE() << "cannot open the test's files";
			if (in)
				std::fclose(in);
			if (out)
				std::fclose(out);
			return -1;
		}
		int r = write_listing_blocks(in, out, block);
		std::fclose(in);
		if (std::fclose(out) != 0)
			r |= LISTING_WRITE_FAILED;
		listing = read_file(root / "out.txt");
		return r;
	}
	std::string listing;
};

struct listing_case {
	const char *input;
	std::size_t size;
	const char *expected;
};

const listing_case cases[] = {
	{"", 0, ""},
	{"\xab", 1, "0x00ab,\r\n"},
	{"\x01\x02\x03", 3, "0x0201,\r\n0x0003,\r\n"},
	{"\x34\x12", 2, "0x1234,\r\n"},
	{"\x80\xff", 2, "0xff80,\r\n"},
	{"\xff\xff", 2, "0xffff,\r\n"},
	{"\x00\x00", 2, "0x0000,\r\n"},
	{"\x0d\x0a", 2, "0x0a0d,\r\n"},
	{"\x1a\x0a\x0d\x1a", 4, "0x0a1a,\r\n0x1a0d,\r\n"},
	{"\x01\x02\x03\x04\x05", 5, "0x0201,\r\n0x0403,\r\n0x0005,\r\n"},
};

TEST_F(ListingTest, KnownInputsGiveExactLines)
{
	for (const auto &c : cases) {
		EXPECT_EQ(run(std::string(c.input, c.size)), 0);
		EXPECT_EQ(listing, c.expected) << "input of " << c.size << " bytes";
	}
}

TEST_F(ListingTest, EveryWordMatchesAnIndependentFormatter)
{
	std::string input;
	for (unsigned w = 0; w < 65536; ++w) {
		input += static_cast<char>(w & 0xff);
		input += static_cast<char>(w >> 8);
	}
	ASSERT_EQ(run(input), 0);
	EXPECT_TRUE(same_bytes(listing, reference_listing(input)));
}

// Odd and even sizes around the vector width and the block size, and
// blocks of odd length so that pairs straddle reads.
TEST_F(ListingTest, BlockBoundariesNeverChangeTheListing)
{
	const std::size_t sizes[] = {0, 1, 2, 31, 32, 33, 63, 64, 65, 1000, 1001};
	const std::size_t blocks[] = {1, 2, 3, 7, 32, 33, 64, 999};
	for (std::size_t n : sizes)
		for (std::size_t b : blocks) {
			const std::string input = random_bytes(n, static_cast<unsigned>(n * 31 + b));
			ASSERT_EQ(run(input, b), 0);
			ASSERT_TRUE(same_bytes(listing, reference_listing(input))) << n << " bytes, blocks of " << b;
		}
}

TEST_F(ListingTest, StreamsInputLargerThanAnyBuffer)
{
	const std::string input = random_bytes(3 * LISTING_BLOCK + 12345, 7);
	ASSERT_EQ(run(input), 0);
	EXPECT_EQ(listing.size(), (input.size() + 1) / 2 * LINE_SIZE);
	EXPECT_TRUE(same_bytes(listing, reference_listing(input)));
}

// A stream that delivers `limit` bytes of `data`, then fails.
struct failing_source {
	std::string data;
	std::size_t pos, limit;
};

ssize_t failing_read(void *cookie, char *buf, std::size_t size)
{
	auto *s = static_cast<failing_source *>(cookie);
	if (s->pos >= s->limit) {
		errno = EIO;
		return -1;
	}
	const std::size_t n = std::min(size, s->limit - s->pos);
	std::memcpy(buf, s->data.data() + s->pos, n);
	s->pos += n;
	return static_cast<ssize_t>(n);
}

// A stream that accepts `limit` bytes, then fails as a full disk does.
struct failing_sink {
	std::string data;
	std::size_t limit;
};

ssize_t failing_write(void *cookie, const char *buf, std::size_t size)
{
	auto *s = static_cast<failing_sink *>(cookie);
	const std::size_t n = std::min(size, s->limit - s->data.size());
	if (n == 0)
		errno = ENOSPC; // a cookie's write reports failure as 0, never as -1
	s->data.append(buf, n);
	return static_cast<ssize_t>(n);
}

// A read error midway: every byte received is listed, a first byte of a
// pair as a word by itself, and the failure is reported.
TEST(ListingFaultTest, ReadErrorMidwayKeepsEveryByteReceivedAndIsReported)
{
	const std::string data = random_bytes(3 * LISTING_BLOCK, 3);
	for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(4096), std::size_t(4097),
				  LISTING_BLOCK + 1, 2 * LISTING_BLOCK}) {
		failing_source src{data, 0, limit};
		cookie_io_functions_t io{failing_read, nullptr, nullptr, nullptr};
		std::FILE *in = fopencookie(&src, "rb", io);
		ASSERT_NE(in, nullptr);
		char *buf = nullptr;
		std::size_t len = 0;
		std::FILE *out = open_memstream(&buf, &len);
		ASSERT_NE(out, nullptr);
		EXPECT_EQ(write_listing(in, out), LISTING_READ_FAILED) << limit;
		std::fclose(in);
		std::fclose(out);
		EXPECT_TRUE(same_bytes(std::string(buf, len), reference_listing(data.substr(0, limit)))) << limit;
		std::free(buf);
	}
}

// A disk that fills midway: the writer stops and says so.
TEST(ListingFaultTest, WriteErrorMidwayIsReported)
{
	const std::string data = random_bytes(4 * LISTING_BLOCK, 5);
	for (std::size_t limit : {std::size_t(0), std::size_t(100), LISTING_BLOCK * 5}) {
		std::FILE *in = fmemopen(const_cast<char *>(data.data()), data.size(), "rb");
		failing_sink sink{{}, limit};
		cookie_io_functions_t io{nullptr, failing_write, nullptr, nullptr};
		std::FILE *out = fopencookie(&sink, "wb", io);
		ASSERT_TRUE(in && out);
		int r = write_listing(in, out);
		if (std::fclose(out) != 0)
			r |= LISTING_WRITE_FAILED;
		std::fclose(in);
		EXPECT_EQ(r, LISTING_WRITE_FAILED) << limit;
		EXPECT_TRUE(same_bytes(sink.data, reference_listing(data).substr(0, limit))) << limit;
	}
}

} // namespace
