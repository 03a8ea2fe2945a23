// The name reading rule: separators skipped, then bytes up to a separator.
#include "name_reader.h"

bool is_name_space(int c)
{
	return c == ' ' || (c >= 0x09 && c <= 0x0d);
}

name_result read_name(console_source &in, char (&field)[NAME_FIELD_SIZE])
{
	int c;
	do
		c = console_get(in);
	while (c != EOF && is_name_space(c));
	field[0] = '\0';
	if (c == EOF)
		return NAME_END;

	std::size_t len = 0;
	bool rejected = false;
	for (; c != EOF && !is_name_space(c); c = console_get(in)) {
		if (c == '\0' || len == NAME_FIELD_SIZE - 1)
			rejected = true;
		if (!rejected)
			field[len++] = static_cast<char>(c);
	}
	if (c != EOF)
		console_unget(in, c);
	else if (console_failed(in)) {
		field[0] = '\0'; // the name may be cut short: never open it
		return NAME_END;
	}
	if (rejected) {
		field[0] = '\0';
		return NAME_REJECTED;
	}
	field[len] = '\0';
	return NAME_READ;
}
