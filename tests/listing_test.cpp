// The listing writer over real streams: exact bytes, sizes around the
// vector group and the block, read and write failures.
#include "core/writer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "failing_stream.h"
#include "temp_dir.h"
#include "format/word_format.h"

namespace {

class ListingTest : public TempDirTest {
protected:
	// Runs the writer from a file holding `input`; returns its result and
	// leaves the listing in `listing`.
	int run(const std::string &input)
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
		const listing_report r = write_listing(in, out);
		std::fclose(in);
		const bool closed = std::fclose(out) == 0;
		listing = read_file(root / "out.txt");
		return listing_failed(r) || !closed ? 1 : 0;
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

// Odd and even sizes around the vector group (16 words, 32 bytes) and
// around one, two and more blocks: the last pair, the lone last byte and
// the first bytes of a block are each where a fault would show.
TEST_F(ListingTest, SizesAroundTheGroupAndTheBlockGiveTheReferenceListing)
{
	constexpr std::size_t B = LISTING_BLOCK;
	const std::size_t sizes[] = {0,     1,     2,     3,         30,    31,        32,
				     33,    34,    63,    64,        65,    1000,      1001,
				     B - 2, B - 1, B,     B + 1,     B + 2, 2 * B - 1, 2 * B,
				     2 * B + 1,    3 * B + 12345};
	for (std::size_t n : sizes) {
		const std::string input = random_bytes(n, static_cast<unsigned>(n));
		ASSERT_EQ(run(input), 0) << n << " bytes";
		ASSERT_EQ(listing.size(), (n + 1) / 2 * LINE_SIZE) << n << " bytes";
		ASSERT_TRUE(same_bytes(listing, reference_listing(input))) << n << " bytes";
	}
}

// A read error midway, with the bytes before it arriving whole or in odd
// pieces that split pairs: every byte received is listed, a first byte of
// a pair as a word by itself, and the failure is reported.
TEST(ListingFaultTest, ReadErrorMidwayKeepsEveryByteReceivedAndIsReported)
{
	const std::string data = random_bytes(3 * LISTING_BLOCK, 3);
	for (std::size_t piece : {static_cast<std::size_t>(-1), std::size_t(1001)})
		for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(4096), std::size_t(4097),
					  LISTING_BLOCK + 1, 2 * LISTING_BLOCK}) {
			failing_source src{data, limit, piece};
			std::FILE *in = open_failing_source(src);
			ASSERT_NE(in, nullptr);
			char *buf = nullptr;
			std::size_t len = 0;
			std::FILE *out = open_memstream(&buf, &len);
			ASSERT_NE(out, nullptr);
			const listing_report r = write_listing(in, out);
			EXPECT_NE(r.read, 0) << limit << " in pieces of " << piece;
			EXPECT_EQ(r.write, 0) << limit << " in pieces of " << piece;
			EXPECT_EQ(r.bytes, limit) << limit << " in pieces of " << piece;
			std::fclose(in);
			std::fclose(out);
			EXPECT_TRUE(same_bytes(std::string(buf, len), reference_listing(data.substr(0, limit))))
				<< limit << " in pieces of " << piece;
			std::free(buf);
		}
}

// A disk that fills midway: the writer stops and says so.
TEST(ListingFaultTest, WriteErrorMidwayIsReported)
{
	const std::string data = random_bytes(4 * LISTING_BLOCK, 5);
	for (std::size_t limit : {std::size_t(0), std::size_t(100), LISTING_BLOCK * 5}) {
		std::FILE *in = fmemopen(const_cast<char *>(data.data()), data.size(), "rb");
		failing_sink sink{limit, {}};
		std::FILE *out = open_failing_sink(sink);
		ASSERT_TRUE(in && out);
		const listing_report r = write_listing(in, out);
		const bool closed = std::fclose(out) == 0;
		std::fclose(in);
		EXPECT_EQ(r.read, 0) << limit;
		EXPECT_TRUE(r.write != 0 || !closed) << limit;
		EXPECT_TRUE(same_bytes(sink.data, reference_listing(data).substr(0, limit))) << limit;
	}
}

} // namespace
