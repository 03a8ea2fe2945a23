// Every formatter gives exactly the bytes of the scalar reference.
#include "word_format.h"

#include <string>

#include "temp_dir.h"

namespace {

std::string scalar(const std::string &in)
{
	std::string out(in.size() / 2 * LINE_SIZE, '\0');
	format_words_scalar(reinterpret_cast<const unsigned char *>(in.data()), in.size() / 2, &out[0]);
	return out;
}

std::string dispatched(const std::string &in)
{
	std::string out(in.size() / 2 * LINE_SIZE, '\0');
	format_words(reinterpret_cast<const unsigned char *>(in.data()), in.size() / 2, &out[0]);
	return out;
}

std::string all_words()
{
	std::string in;
	for (unsigned w = 0; w < 65536; ++w) {
		in += static_cast<char>(w & 0xff);
		in += static_cast<char>(w >> 8);
	}
	return in;
}

TEST(WordFormatTest, ScalarMatchesSnprintfForEveryWord)
{
	const std::string in = all_words();
	EXPECT_TRUE(same_bytes(scalar(in), reference_listing(in)));
}

TEST(WordFormatTest, LoneByteHasAZeroHighHalf)
{
	for (int b = 0; b < 256; ++b) {
		char line[LINE_SIZE];
		ASSERT_EQ(format_lone_byte(static_cast<unsigned char>(b), line), line + LINE_SIZE);
		EXPECT_TRUE(same_bytes(std::string(line, LINE_SIZE), reference_listing(std::string(1, char(b)))));
	}
}

// Each vectorised formatter, run where the CPU has its instructions.
struct vector_formatter {
	const char *name;
	bool (*usable)();
	char *(*format)(const unsigned char *, std::size_t, char *);
};

class VectorFormatTest : public ::testing::TestWithParam<vector_formatter> {
protected:
	void SetUp() override
	{
		if (!GetParam().usable())
			GTEST_SKIP() << "this CPU or build has no " << GetParam().name;
	}
	std::string format(const std::string &in)
	{
		std::string out(in.size() / 2 * LINE_SIZE, '\0');
		char *end = GetParam().format(reinterpret_cast<const unsigned char *>(in.data()),
					      in.size() / 2, &out[0]);
		EXPECT_EQ(end, out.data() + out.size());
		return out;
	}
};

TEST_P(VectorFormatTest, MatchesSnprintfForEveryWord)
{
	const std::string in = all_words();
	EXPECT_TRUE(same_bytes(format(in), reference_listing(in)));
	EXPECT_TRUE(same_bytes(dispatched(in), reference_listing(in)));
}

// Every length from 0 to a few hundred bytes, at every alignment of the
// source within a 16-byte line, so tails and unaligned loads are covered.
TEST_P(VectorFormatTest, MatchesScalarAtEveryLengthAndAlignment)
{
	const std::string pool = random_bytes(600, 11);
	for (std::size_t offset = 0; offset < 16; ++offset)
		for (std::size_t n = 0; n <= 400; ++n) {
			const std::string in = pool.substr(offset, n);
			ASSERT_TRUE(same_bytes(format(in), scalar(in))) << n << " bytes at offset " << offset;
		}
}

INSTANTIATE_TEST_SUITE_P(Formatters, VectorFormatTest,
			 ::testing::Values(vector_formatter{"ssse3", format_words_ssse3_usable,
							    format_words_ssse3},
					   vector_formatter{"avx2", format_words_avx2_usable,
							    format_words_avx2}),
			 [](const auto &info) { return std::string(info.param.name); });

} // namespace
