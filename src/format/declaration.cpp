// The lines around a declared listing, and what a declaration may be.
#include "format/declaration.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "rules.h"

// The characters of a name or a number, '$' among them, which GCC and
// Clang take in names.
static bool name_character(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

static bool digit(char c)
{
	return c >= '0' && c <= '9';
}

// Whether the string that opens at `quote` is a raw one: the name just
// before it is R, LR, uR, UR or u8R.
static bool raw_prefix(const std::string &declaration, std::size_t quote)
{
	std::size_t from = quote;
	while (from > 0 && name_character(declaration[from - 1]) && declaration[from - 1] != '$')
		--from;
	const std::string name = declaration.substr(from, quote - from);
	return name == "R" || name == "LR" || name == "uR" || name == "UR" || name == "u8R";
}

// Whether a raw string's text between its quotes is d(...)d, which ends
// at its own closing quote for compilers with raw strings and without:
// d at most 16 characters, none of them a blank or a parenthesis.
static bool raw_shape(const std::string &text)
{
	const std::size_t open = text.find('(');
	if (open == std::string::npos || open > 16)
		return false;
	const std::string delimiter = text.substr(0, open);
	if (delimiter.find_first_of(" \t()\\") != std::string::npos || text.size() < 2 * open + 2)
		return false;
	return text.compare(text.size() - open - 1, open + 1, ")" + delimiter) == 0;
}

// A declaration as compilers read its literals (the rules before them
// kept): which characters stand outside every string and character
// literal, the rule a literal breaks (left open, or a raw string that
// would end elsewhere for another compiler), and whether a "'" stood as a
// digit separator, which compilers before C23 and C++14 read as a
// character literal's start instead.
struct literal_reading {
	std::vector<bool> outside;
	const char *fault = nullptr;
	bool separator = false;
};

static literal_reading read_literals(const std::string &declaration)
{
	const std::size_t size = declaration.size();
	literal_reading reading;
	reading.outside.assign(size, true);
	std::size_t at = 0;
	while (at < size) {
		const char c = declaration[at];
		if (c == '"' || c == '\'') {
			const std::size_t close = declaration.find(c, at + 1);
			const std::size_t end = close == std::string::npos ? size : close + 1;
			std::fill(reading.outside.begin() + static_cast<std::ptrdiff_t>(at),
				  reading.outside.begin() + static_cast<std::ptrdiff_t>(end), false);
			if (close == std::string::npos) {
				reading.fault = c == '"' ? rules::DECLARATION_OPEN_STRING : rules::DECLARATION_OPEN_CHARACTER;
				return reading;
			}
			if (c == '"' && raw_prefix(declaration, at) && !raw_shape(declaration.substr(at + 1, close - at - 1))) {
				reading.fault = rules::DECLARATION_OPEN_STRING;
				return reading;
			}
			at = end;
		} else if (digit(c) || (c == '.' && at + 1 < size && digit(declaration[at + 1]))) {
			// A number: its digits, letters, dots, an exponent's sign, and
			// a "'" between two of its characters.
			for (++at; at < size; ++at) {
				const char n = declaration[at];
				const char before = declaration[at - 1];
				if (name_character(n) || n == '.')
					continue;
				if ((n == '+' || n == '-') &&
				    (before == 'e' || before == 'E' || before == 'p' || before == 'P'))
					continue;
				if (n == '\'' && name_character(before) && at + 1 < size && name_character(declaration[at + 1])) {
					reading.separator = true;
					continue;
				}
				break;
			}
		} else if (name_character(c)) {
			while (at < size && name_character(declaration[at]))
				++at;
		} else {
			++at;
		}
	}
	return reading;
}

// A digraph at `at`: '<%', '%>', '%:', '<:' or ':>', but for '<::'
// followed by neither ':' nor '>', which C++ reads as '<' and '::' (past
// the declaration's end, its line goes on with a blank).
static bool digraph_at(const std::string &declaration, std::size_t at)
{
	const std::string pair = declaration.substr(at, 2);
	if (pair == "<:" && declaration.compare(at + 2, 1, ":") == 0) {
		const char after = at + 3 < declaration.size() ? declaration[at + 3] : ' ';
		return after == ':' || after == '>';
	}
	return pair == "<%" || pair == "%>" || pair == "%:" || pair == "<:" || pair == ":>";
}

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
	const literal_reading reading = read_literals(declaration);
	if (reading.fault)
		return reading.fault;
	if (declaration.find("??") != std::string::npos)
		return rules::DECLARATION_TRIGRAPH;
	for (std::size_t at = 0; at + 1 < declaration.size(); ++at)
		if (digraph_at(declaration, at) && (reading.outside[at] || reading.separator))
			return rules::DECLARATION_DIGRAPH;
	return nullptr;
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

// Whether the bracket `c` stands at `at`, outside the literals.
static bool bracket_at(const std::string &declaration, const std::vector<bool> &outside, std::size_t at, char c)
{
	return at < declaration.size() && outside[at] && declaration[at] == c;
}

// The declarator's open bound, where it stands and its end: the first "["
// outside the literals followed by blanks and "]", past the attributes
// ("[[...]]", in whose brackets "[]" is no bound).
static bool open_bound(const std::string &declaration, std::size_t &from, std::size_t &to)
{
	const std::vector<bool> outside = read_literals(declaration).outside;
	for (from = 0; from < declaration.size(); ++from) {
		if (!bracket_at(declaration, outside, from, '['))
			continue;
		to = declaration.find_first_not_of(" \t", from + 1);
		if (bracket_at(declaration, outside, to, ']'))
			return true;
		if (!bracket_at(declaration, outside, to, '['))
			continue;
		// An attribute: past its closing bracket.
		for (std::size_t depth = 0; from < declaration.size(); ++from) {
			depth += bracket_at(declaration, outside, from, '[');
			if (bracket_at(declaration, outside, from, ']') && --depth == 0)
				break;
		}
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

// Whether the name `word` stands in the declaration outside its literals.
static bool holds_word(const std::string &declaration, const std::string &word)
{
	const std::vector<bool> outside = read_literals(declaration).outside;
	for (std::size_t at = 0; at < declaration.size();) {
		if (!outside[at] || !name_character(declaration[at])) {
			++at;
			continue;
		}
		std::size_t end = at;
		while (end < declaration.size() && outside[end] && name_character(declaration[end]))
			++end;
		if (declaration.compare(at, end - at, word) == 0 && end - at == word.size())
			return true;
		at = end;
	}
	return false;
}

std::string declared_name(const std::string &declaration)
{
	std::size_t from, to;
	if (!open_bound(declaration, from, to))
		return "";
	std::size_t end = from;
	while (end > 0 && (declaration[end - 1] == ' ' || declaration[end - 1] == '\t'))
		--end;
	std::size_t start = end;
	while (start > 0 && name_character(declaration[start - 1]))
		--start;
	if (start == end || digit(declaration[start]))
		return "";
	return declaration.substr(start, end - start);
}

bool declares_static(const std::string &declaration)
{
	return holds_word(declaration, "static");
}

std::string external_declaration(const std::string &declaration, unsigned long long bound)
{
	std::string declared = declaration;
	std::size_t from, to;
	if (bound && open_bound(declaration, from, to))
		declared = declaration.substr(0, from) + "[" + std::to_string(bound) + "]" + declaration.substr(to + 1);
	return holds_word(declaration, "extern") ? declared : "extern " + declared;
}

std::string external_linkage_lines(const std::string &declaration, line_form form)
{
	const std::string end = line_end(form);
	return "#if defined(__cplusplus)" + end + "#include <stdint.h>" + end + "extern \"C\" {" + end +
	       external_declaration(declaration, 0) + ";" + end + "}" + end + "#endif" + end;
}
