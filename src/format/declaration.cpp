// The lines around a declared listing.
#include "format/declaration.h"

const char *declaration_fault(const std::string &declaration)
{
	bool blank = true;
	for (const char ch : declaration) {
		const unsigned char c = static_cast<unsigned char>(ch);
		if (c == '\n' || c == '\r')
			return "it must be one line";
		if ((c < 0x20 && c != '\t') || c == 0x7f)
			return "it must be text, without control characters";
		if (c == '{' || c == '}' || c == ';')
			return "it must hold no '{', '}' or ';'";
		if (c != ' ' && c != '\t')
			blank = false;
	}
	return blank ? "it must not be empty" : nullptr;
}

static std::string line_end(line_form form)
{
	return form.lf ? "\n" : "\r\n";
}

std::string declaration_head(const std::string &declaration, line_form form)
{
	const std::string end = line_end(form);
	return "#include <stdint.h>" + end + "#if defined(__GNUC__)" + end + "__attribute__((__unused__))" + end +
	       "#endif" + end + declaration + " = {" + end;
}

std::string declaration_tail(line_form form)
{
	return "};" + line_end(form);
}
