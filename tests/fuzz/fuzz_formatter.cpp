// Arbitrary bytes, the first of which picks the form of the lines (and
// whether a lone last byte is left out, as --even asks): every formatter
// this build holds and this CPU runs gives the reference listing's bytes
// in that form, and so does the listing writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/writer.h"
#include "formatter_list.h"
#include "reference_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	const form_under_test f = every_form()[data[0] % FORMS];
	const bool even = (data[0] / FORMS) % 2 != 0;
	++data;
	--size;
	const std::string input(reinterpret_cast<const char *>(data), size);
	reference_form reference = f.reference;
	reference.even = even;
	const std::string expected = reference_listing(input, reference);
	const std::string pairs = reference_listing(input.substr(0, size / 2 * 2), f.reference);

	for (const formatter_under_test &formatter : usable_formatters()) {
		std::string out(listing_size(size / 2, f.form), '\0');
		const char *end = formatter.format(data, size / 2, &out[0], f.form);
		if (end != out.data() + out.size() || out != pairs)
			abort();
	}

	// The writer frames a MIF's words in rows of its own, which the
	// memory files' tests read back; a coefficient file's last word ends
	// with ';'.
	if (f.form.mif)
		return 0;
	std::string whole = expected;
	if (f.form.coe && !whole.empty())
		whole[whole.size() - (f.form.lf ? 2 : 3)] = ';';

	std::FILE *in = input.empty() ? std::fopen("/dev/null", "rb")
				      : fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
	char *buf = nullptr;
	std::size_t len = 0;
	std::FILE *out = open_memstream(&buf, &len);
	if (!in || !out)
		abort();
	listing_form form;
	form.line = f.form;
	form.lone_byte = !even;
	const listing_report report = write_listing(in, out, form);
	if (listing_failed(report) || report.bytes != size)
		abort();
	std::fclose(in);
	std::fclose(out);
	if (std::string(buf, len) != whole)
		abort();
	std::free(buf);
	return 0;
}
