// The name reading rule: separators skipped, then bytes up to a separator.
#include "bytepack/name_reader.h"

// The six bytes that separate names, fixed whatever the locale.
static bool is_name_space(int c)
{
	return c == ' ' || (c >= 0x09 && c <= 0x0d);
}

name_result read_name(console_source &in, typed_name &name)
{
	name.form = in.form;
	int c;
	do
		c = console_get(in);
	while (c != EOF && is_name_space(c));
	name.bytes[0] = '\0';
	if (c == EOF)
		return NAME_END;

	std::size_t len = 0;
	bool rejected = false;
	for (; c != EOF && !is_name_space(c); c = console_get(in)) {
		if (c == '\0' || len == NAME_FIELD_SIZE - 1)
			rejected = true;
		if (!rejected)
			name.bytes[len++] = static_cast<char>(c);
	}
	if (c != EOF)
		console_unget(in, c);
	else if (console_failed(in)) {
		name.bytes[0] = '\0'; // the name may be cut short: never open it
		return NAME_END;
	}
	if (rejected) {
		name.bytes[0] = '\0';
		return NAME_REJECTED;
	}
	name.bytes[len] = '\0';
	return NAME_READ;
}
