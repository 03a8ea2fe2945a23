// Every formatter this build holds and this CPU runs gives exactly the
// bytes of the independent reference listing, in each form a line takes.
#include "format/formatters.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "formatter_list.h"
#include "temp_dir.h"

namespace {

std::string all_words()
{
	std::string in;
	for (unsigned w = 0; w < 65536; ++w) {
		in += static_cast<char>(w & 0xff);
		in += static_cast<char>(w >> 8);
	}
	return in;
}

// In every form, a lone byte is listed as if a zero byte followed it.
TEST(WordFormatTest, LoneByteIsListedAsIfAZeroByteFollowedIt)
{
	for (const form_under_test &f : every_form())
		for (int b = 0; b < 256; ++b) {
			char line[32];
			const std::size_t size = listing_size(1, f.form);
			ASSERT_EQ(format_lone_byte(static_cast<unsigned char>(b), line, f.form), line + size) << f.name;
			EXPECT_TRUE(same_bytes(std::string(line, size), reference_listing(std::string(1, char(b)), f.reference)))
				<< f.name << ", byte " << b;
		}
}

// The portable formatter is always there, and the chosen one, whichever it
// is, gives the reference bytes in every form.
TEST(WordFormatTest, PortableIsAlwaysUsableAndTheChoiceGivesTheReference)
{
	const std::vector<formatter_under_test> formatters = usable_formatters();
	EXPECT_NE(std::find_if(formatters.begin(), formatters.end(),
			       [](const formatter_under_test &f) { return std::strcmp(f.name, "portable") == 0; }),
		  formatters.end());
	const std::string in = random_bytes(2 * 1000, 13);
	for (const form_under_test &f : every_form()) {
		std::string out(listing_size(in.size() / 2, f.form), '\0');
		char *end = format_words(reinterpret_cast<const unsigned char *>(in.data()), in.size() / 2, &out[0], f.form);
		EXPECT_EQ(end, out.data() + out.size()) << f.name;
		EXPECT_TRUE(same_bytes(out, reference_listing(in, f.reference))) << f.name;
	}
}

class FormatterTest : public ::testing::TestWithParam<std::tuple<formatter_under_test, form_under_test>> {
protected:
	char *format(const unsigned char *src, std::size_t words, char *dst) const
	{
		return std::get<0>(GetParam()).format(src, words, dst, form().form);
	}
	const form_under_test &form() const
	{
		return std::get<1>(GetParam());
	}
	std::size_t size(std::size_t words) const
	{
		return listing_size(words, form().form);
	}
};

TEST_P(FormatterTest, MatchesTheReferenceForEveryWord)
{
	const std::string in = all_words();
	std::string out(size(in.size() / 2), '\0');
	char *end = format(reinterpret_cast<const unsigned char *>(in.data()), in.size() / 2, &out[0]);
	EXPECT_EQ(end, out.data() + out.size());
	EXPECT_TRUE(same_bytes(out, reference_listing(in, form().reference)));
}

// Sources and destinations at every offset 0-31 inside one buffer each, so
// no load or store may assume an alignment; every length up to more than
// eight vector groups, so every tail is covered; nothing is written
// outside the destination.
TEST_P(FormatterTest, MatchesTheReferenceAtEveryLengthAndOffset)
{
	constexpr std::size_t OFFSETS = 32, MAX_WORDS = 140;
	const std::string pool = random_bytes(OFFSETS + 2 * MAX_WORDS, 11);
	std::vector<char> space(OFFSETS + MAX_WORDS * LINE_SIZE + OFFSETS);
	static_assert(listing_size(MAX_WORDS, line_form{WORD_STRING, false, false}) <= MAX_WORDS * LINE_SIZE,
		      "room for the string form too");
	for (std::size_t from = 0; from < OFFSETS; ++from)
		for (std::size_t words = 0; words <= MAX_WORDS; ++words) {
			const std::string expected = reference_listing(pool.substr(from, 2 * words), form().reference);
			const auto *src = reinterpret_cast<const unsigned char *>(pool.data() + from);
			for (std::size_t to = 0; to < OFFSETS; ++to) {
				std::fill(space.begin(), space.end(), '#');
				char *dst = space.data() + to;
				char *end = format(src, words, dst);
				ASSERT_EQ(end, dst + size(words)) << words << " words";
				ASSERT_TRUE(same_bytes(std::string(dst, end), expected))
					<< words << " words from offset " << from << " to offset " << to;
				ASSERT_EQ(std::count(space.data(), dst, '#'), dst - space.data())
					<< "written before the destination: " << words << " words to offset " << to;
				ASSERT_EQ(std::count(end, space.data() + space.size(), '#'),
					  space.data() + space.size() - end)
					<< "written past the destination: " << words << " words to offset " << to;
			}
		}
}

INSTANTIATE_TEST_SUITE_P(Usable, FormatterTest,
			 ::testing::Combine(::testing::ValuesIn(usable_formatters()), ::testing::ValuesIn(every_form())),
			 [](const auto &info) {
				 return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
			 });

} // namespace
