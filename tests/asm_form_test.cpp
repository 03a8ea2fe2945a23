// The assembler form's parts that no compiler sees: the digest its source
// carries, which must change whenever the input does, and the swapped
// words the writer puts beside the source, over real streams, across the
// writer's blocks.
#include <cstdio>
#include <set>
#include <string>

#include "core/writer.h"
#include "format/digest.h"
#include "temp_dir.h"

namespace {

std::string digest_of(const std::string &bytes)
{
	input_digest d;
	digest_bytes(d, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
	return digest_text(d);
}

// The same bytes, handed over in pieces of `piece` bytes.
std::string digest_in_pieces(const std::string &bytes, std::size_t piece)
{
	input_digest d;
	for (std::size_t at = 0; at < bytes.size(); at += piece) {
		const std::size_t n = bytes.size() - at < piece ? bytes.size() - at : piece;
		digest_bytes(d, reinterpret_cast<const unsigned char *>(bytes.data() + at), n);
	}
	return digest_text(d);
}

// However the writer's blocks or any reader cuts the input, one digest.
TEST(DigestTest, TheBytesGiveOneDigestHoweverTheyAreCut)
{
	for (const std::size_t length : {0u, 1u, 7u, 8u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 1000u}) {
		const std::string bytes = random_bytes(length, static_cast<unsigned>(length) + 3);
		const std::string whole = digest_of(bytes);
		EXPECT_EQ(whole.size(), 32u);
		EXPECT_EQ(whole.find_first_not_of("0123456789abcdef"), std::string::npos) << whole;
		for (const std::size_t piece : {1u, 3u, 8u, 31u, 32u, 33u, 64u, 999u})
			EXPECT_EQ(digest_in_pieces(bytes, piece), whole) << length << " bytes in pieces of " << piece;
	}
}

// One byte changed anywhere, in any bit, and a zero byte more or less
// (which the incomplete last group's zeros would hide without the
// length): each input its own digest.
TEST(DigestTest, EveryChangeOfTheBytesChangesTheDigest)
{
	const std::string bytes = random_bytes(100, 5);
	std::set<std::string> seen{digest_of(bytes)};
	for (std::size_t at = 0; at < bytes.size(); ++at)
		for (const unsigned bit : {1u, 0x80u}) {
			std::string changed = bytes;
			changed[at] = static_cast<char>(changed[at] ^ bit);
			EXPECT_TRUE(seen.insert(digest_of(changed)).second) << "byte " << at << ", bit " << bit;
		}
	for (std::size_t zeros = 0; zeros <= 70; ++zeros) {
		EXPECT_TRUE(seen.insert(digest_of(std::string(zeros, '\0'))).second) << zeros << " zero bytes";
		EXPECT_TRUE(seen.insert(digest_of(bytes + std::string(zeros + 1, '\0'))).second) << zeros + 1 << " more";
	}
	// Two words swapped between lanes, and within one.
	std::string swapped = bytes;
	std::swap(swapped[0], swapped[8]);
	EXPECT_TRUE(seen.insert(digest_of(swapped)).second);
	swapped = bytes;
	std::swap(swapped[0], swapped[32]);
	EXPECT_TRUE(seen.insert(digest_of(swapped)).second);
}

class SwappedWordsTest : public TempDirTest {};

// The writer's words of the form over a file: each pair's bytes swapped,
// a lone last byte after a zero byte, and nothing else (no zero words for
// a depth: the source names them); the digest of every byte read.
TEST_F(SwappedWordsTest, TheWriterSwapsEachPairAndDigestsTheInput)
{
	for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{33}, 2 * LISTING_BLOCK + 7}) {
		SCOPED_TRACE(length);
		const std::string input = random_bytes(length, 11);
		write_file(root / "in.bin", input);
		std::FILE *in = std::fopen((root / "in.bin").c_str(), "rb");
		std::FILE *out = std::fopen((root / "out.bin").c_str(), "wb");
		ASSERT_TRUE(in && out);
		table t;
		t.form = TABLE_ASM;
		t.depth = length / 2 + 100;
		const listing_report r = write_listing(in, out, t, static_cast<long long>(length));
		std::fclose(in);
		ASSERT_EQ(std::fclose(out), 0);
		EXPECT_FALSE(listing_failed(r));
		std::string expected;
		for (std::size_t i = 0; i < length; i += 2) {
			expected += i + 1 < length ? input[i + 1] : '\0';
			expected += input[i];
		}
		EXPECT_TRUE(same_bytes(read_file(root / "out.bin"), expected));
		EXPECT_EQ(digest_text(r.digest), digest_of(input));
	}
}

} // namespace
