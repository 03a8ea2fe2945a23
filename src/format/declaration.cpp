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

std::string declaration_head(const std::string &declaration, line_form form)
{
	const std::string end = line_end(form);
	return "#include <stdint.h>" + end + "#if defined(__GNUC__)" + end + "__attribute__((__unused__))" + end +
	       "#endif" + end + declaration + " = {" + end;
}

std::string declaration_tail(line_form form)
{
	return std::string("};") + line_end(form);
}

// The first "[" followed by blanks and "]": where it stands, and its end.
static bool open_bound(const std::string &declaration, std::size_t &from, std::size_t &to)
{
	for (from = declaration.find('['); from != std::string::npos; from = declaration.find('[', from + 1)) {
		to = declaration.find_first_not_of(" \t", from + 1);
		if (to != std::string::npos && declaration[to] == ']')
			return true;
	}
	return false;
}

bool has_open_bound(const std::string &declaration)
{
	std::size_t from, to;
	return open_bound(declaration, from, to);
}

std::string string_declaration_head(const std::string &declaration, unsigned long long words, line_form form)
{
	const std::string end = line_end(form);
	std::string head = "#include <stdint.h>" + end;
	if (declaration.find("char16_t") != std::string::npos)
		head += "#if !defined(__cplusplus)" + end + "#include <uchar.h>" + end + "#endif" + end;
	head += "#if defined(__GNUC__)" + end + "#pragma GCC diagnostic push" + end +
		"#pragma GCC diagnostic ignored \"-Woverlength-strings\"" + end + "__attribute__((__unused__))" + end +
		"#endif" + end;
	std::size_t from, to;
	if (words == 0 || !open_bound(declaration, from, to))
		return head + declaration + " =" + end;
	const std::string bounded =
		declaration.substr(0, from) + "[" + std::to_string(words) + "]" + declaration.substr(to + 1);
	return head + "#if defined(__cplusplus)" + end + declaration + " =" + end + "#else" + end + bounded + " =" + end +
	       "#endif" + end;
}

std::string string_declaration_tail(bool no_words, line_form form)
{
	const std::string end = line_end(form);
	return (no_words ? "u\"\"" + end : std::string()) + ";" + end + "#if defined(__GNUC__)" + end +
	       "#pragma GCC diagnostic pop" + end + "#endif" + end;
}
