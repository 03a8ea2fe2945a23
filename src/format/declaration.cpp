// The lines around a declared listing, and what a declaration may be.
#include "format/declaration.h"

#include "rules.h"

// The rules of cmake/bytepack-rules.cmake, in their order there, which
// bytepack_add_listing() tries too.
const char *declaration_fault(const std::string &declaration)
{
	for (const char ch : declaration) {
		const unsigned char c = static_cast<unsigned char>(ch);
		if (c == '\n' || c == '\r')
			return rules::DECLARATION_LINE_ENDS;
		if ((c < 0x20 && c != '\t') || c == 0x7f)
			return rules::DECLARATION_CONTROL;
		if (c >= 0x80)
			return rules::DECLARATION_NOT_ASCII;
	}
	if (declaration.find_first_of(rules::DECLARATION_REFUSED) != std::string::npos)
		return rules::DECLARATION_REFUSED_WORDS;
	if (declaration.find('\\') != std::string::npos)
		return rules::DECLARATION_BACKSLASH;
	if (declaration.find("//") != std::string::npos || declaration.find("/*") != std::string::npos)
		return rules::DECLARATION_COMMENT;
	const std::size_t first = declaration.find_first_not_of(" \t");
	if (first == std::string::npos)
		return rules::DECLARATION_BLANK;
	if (declaration[first] == '#')
		return rules::DECLARATION_DIRECTIVE;
	std::size_t quotes = 0;
	for (const char c : declaration)
		quotes += c == '"';
	return quotes % 2 ? rules::DECLARATION_OPEN_STRING : nullptr;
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
