// Every formatter gives exactly the bytes of the scalar reference, run
// through the dispatcher's own entry.
#include "word_format_kernels.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

std::string scalar(const std::string &in)
{
	std::string out(in.size() / 2 * LINE_SIZE, '\0');
	format_words_scalar(reinterpret_cast<const unsigned char *>(in.data()), in.size() / 2, &out[0]);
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

struct formatter_case {
	const char *name;
	word_formatter f;
};

void PrintTo(const formatter_case &c, std::ostream *os)
{
	*os << c.name;
}

// Each formatter, selected for the dispatcher where this build has it and
// this CPU runs it; afterwards the dispatcher's own choice again.
class FormatterTest : public ::testing::TestWithParam<formatter_case> {
protected:
	void SetUp() override
	{
		if (!select_word_formatter(GetParam().f))
			GTEST_SKIP() << "this CPU or build has no " << GetParam().name;
	}
	void TearDown() override
	{
		for (word_formatter f : {WORD_FORMAT_SSSE3, WORD_FORMAT_SCALAR})
			if (select_word_formatter(f))
				break;
	}
};

TEST_P(FormatterTest, MatchesSnprintfForEveryWord)
{
	const std::string in = all_words();
	std::string out(in.size() / 2 * LINE_SIZE, '\0');
	char *end = format_words(reinterpret_cast<const unsigned char *>(in.data()), in.size() / 2, &out[0]);
	EXPECT_EQ(end, out.data() + out.size());
	EXPECT_TRUE(same_bytes(out, reference_listing(in)));
}

// Sources and destinations at every offset 0-31 inside one buffer each, so
// no load or store may assume an alignment; every length up to more than
// eight vector steps, so every tail is covered; nothing is written
// outside the destination.
TEST_P(FormatterTest, MatchesScalarAtEveryLengthAndOffset)
{
	const std::string pool = random_bytes(32 + 2 * 140, 11);
	std::vector<char> space(32 + 140 * LINE_SIZE + 32);
	for (std::size_t from = 0; from < 32; ++from)
		for (std::size_t to = 0; to < 32; ++to)
			for (std::size_t words = 0; words <= 140; ++words) {
				const auto *src = reinterpret_cast<const unsigned char *>(pool.data() + from);
				std::memset(space.data(), '#', space.size());
				char *dst = space.data() + to;
				char *end = format_words(src, words, dst);
				const std::string expected = scalar(pool.substr(from, 2 * words));
				ASSERT_EQ(end, dst + words * LINE_SIZE) << words << " words";
				ASSERT_TRUE(same_bytes(std::string(dst, end), expected))
					<< words << " words from offset " << from << " to offset " << to;
				ASSERT_EQ(std::string(space.data(), dst), std::string(to, '#'));
				ASSERT_EQ(std::string(end, space.data() + space.size()),
					  std::string(static_cast<std::size_t>(space.data() + space.size() - end), '#'));
			}
}

INSTANTIATE_TEST_SUITE_P(Formatters, FormatterTest,
			 ::testing::Values(formatter_case{"scalar", WORD_FORMAT_SCALAR},
					   formatter_case{"ssse3", WORD_FORMAT_SSSE3}),
			 [](const auto &info) { return std::string(info.param.name); });

// Only a formatter this build holds and this CPU runs can be selected, and
// the scalar one always can.
TEST(WordFormatChoiceTest, OnlyUsableFormattersAreSelected)
{
	EXPECT_TRUE(word_formatter_usable(WORD_FORMAT_SCALAR));
	for (word_formatter f : {WORD_FORMAT_SCALAR, WORD_FORMAT_SSSE3})
		EXPECT_EQ(select_word_formatter(f), word_formatter_usable(f)) << f;
#ifndef BYTEPACK_X86_KERNELS
	EXPECT_FALSE(word_formatter_usable(WORD_FORMAT_SSSE3));
#endif
}

} // namespace
