// Arbitrary bytes: every formatter this build holds and this CPU runs gives
// the reference listing's bytes, and so does the listing writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/writer.h"
#include "formatter_list.h"
#include "reference_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	const std::string input(reinterpret_cast<const char *>(data), size);
	const std::string expected = reference_listing(input);
	const std::string pairs = reference_listing(input.substr(0, size / 2 * 2));

	for (const formatter_under_test &formatter : usable_formatters()) {
		std::string out(size / 2 * LINE_SIZE, '\0');
		const char *end = formatter.format(data, size / 2, &out[0]);
		if (end != out.data() + out.size() || out != pairs)
			abort();
	}

	std::FILE *in = input.empty() ? std::fopen("/dev/null", "rb")
				      : fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
	char *buf = nullptr;
	std::size_t len = 0;
	std::FILE *out = open_memstream(&buf, &len);
	if (!in || !out)
		abort();
	if (write_listing(in, out) != 0)
		abort();
	std::fclose(in);
	std::fclose(out);
	if (std::string(buf, len) != expected)
		abort();
	std::free(buf);
	return 0;
}
