// What a declaration may be, rule by rule, and where the string form's C
// bound goes: each row a declaration as the compilers read it, against
// the words that refuse it, or none.
#include "format/declaration.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace {

struct fault_case {
	const char *what;
	std::string declaration;
	const char *fault; // the rule's words, or null where it may stand
};

const char *const BRACES = "it must hold no '{', '}' or ';'";
const char *const BACKSLASH = "it must hold no '\\'";
const char *const DIRECTIVE = "it must be no preprocessor line ('#' first)";
const char *const OPEN_STRING = "it must close every string it opens";
const char *const OPEN_CHARACTER = "it must close every character literal it opens";
const char *const TRIGRAPH = "it must hold no trigraph (two '?' in a row)";
const char *const DIGRAPH = "it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')";

// A function that runs before main, its body in digraphs: the declaration
// that `<%` and `%>` would smuggle past the braces' rule.
const std::string CONSTRUCTOR = "__attribute__((constructor)) static void f(void) <% if "
				"(__builtin_puts(\"injected\")) <% %> %> const uint16_t t[]";
// The same inside two attributes that C++11 ignores, where C++14 reads
// 1'0 and 2'0 as numbers with a digit separator and the body as a string:
// C++11, which has no separator, reads the body as code.
const std::string SEPARATED_CONSTRUCTOR = "[[x::y(1'0 \"')]] __attribute__((constructor)) static void f(void) "
					  "<% if (__builtin_puts(\"injected\")) <% %> %> [[x::y('\" 2'0)]] "
					  "const uint16_t t[]";

const fault_case fault_cases[] = {
	// Valid, and taken.
	{"a plain table", "static const uint16_t logo[]", nullptr},
	{"a quote in a character literal", "const uint16_t t[sizeof '\"']", nullptr},
	{"a quote in a character literal, then a string", "__attribute__((section(\".t\"))) const uint16_t t[sizeof '\"']",
	 nullptr},
	{"an apostrophe in a string", "__attribute__((section(\"it's\"))) const uint16_t t[]", nullptr},
	{"a '#' after the first character", "__attribute__((section(\" #t\"))) const uint16_t t[]", nullptr},
	{"digraphs in a string are text", "__attribute__((section(\".t<%%>%:<::>\"))) const uint16_t t[]", nullptr},
	{"a digraph in a character literal is text", "const uint16_t t[sizeof '<%']", nullptr},
	{"a digit separator", "const uint16_t t[1'000]", nullptr},
	{"digit separators in a hexadecimal number", "const uint16_t t[0x1'0'0]", nullptr},
	{"a prefixed character literal", "const uint16_t t[sizeof u8'a' + sizeof L'b']", nullptr},
	{"a raw string", "__attribute__((section(R\"(.raw)\"))) extern const char16_t t[]", nullptr},
	{"a raw string with a delimiter", "__attribute__((section(u8R\"x(.r)x\"))) extern const char16_t t[]", nullptr},
	{"'<::' that C++ reads as '<' and '::'", "const std::array<::uint16_t, 4> t", nullptr},
	{"an attribute", "[[gnu::aligned(4)]] const uint16_t t[]", nullptr},
	{"a '?' alone", "const uint16_t t[sizeof(char) ? 2 : 4]", nullptr},

	// The slips a mutation run left standing.
	{"'#' after blanks", " #define t", DIRECTIVE},
	{"three quotes", "__attribute__((section(\".a\" \".b))) const uint16_t t[]", OPEN_STRING},

	// Literals left open.
	{"a quote in a character literal left open", "const uint16_t t[sizeof '\"]", OPEN_CHARACTER},
	{"an apostrophe left open", "const uint16_t t[] '", OPEN_CHARACTER},
	{"a separator's apostrophe does not close a literal", "const uint16_t t[1'a']", OPEN_CHARACTER},
	{"a string after a character literal left open", "const uint16_t t['\"'] \"", OPEN_STRING},
	{"a raw string holding a quote", "__attribute__((section(R\"(\")\"))) extern const char16_t t[]",
	 OPEN_STRING},
	{"a raw string that never ends as it began", "__attribute__((section(R\"(a)b\"))) extern const char16_t t[]",
	 OPEN_STRING},
	{"a raw string without its parenthesis", "__attribute__((section(R\".r\"))) extern const char16_t t[]",
	 OPEN_STRING},
	{"a raw string's delimiter with a blank", "__attribute__((section(R\"a b(.r)a b\"))) extern const char16_t t[]",
	 OPEN_STRING},
	{"a raw string's delimiter of 17 characters",
	 "__attribute__((section(R\"abcdefghijklmnopq(.r)abcdefghijklmnopq\"))) extern const char16_t t[]",
	 OPEN_STRING},

	// Trigraphs, which compilers replace before anything else, in literals
	// too.
	{"a trigraph's '#'", "?\?=define X", TRIGRAPH},
	{"a trigraph's '\\' in a string", "__attribute__((section(\".t?\?/\"))) const uint16_t t[]", TRIGRAPH},
	{"a trigraph's braces", "static void f(void) ?\?< ?\?> const uint16_t t[]", TRIGRAPH},

	// Digraphs outside the literals.
	{"a digraph's '#' first", "%:define t_words 3", DIGRAPH},
	{"a digraph's '#' after blanks", " \t%:define t_words 3", DIGRAPH},
	{"a digraph's '##'", "const uint16_t t%:%:able[]", DIGRAPH},
	{"a function's body in digraphs", CONSTRUCTOR, DIGRAPH},
	{"an open bound in digraphs", "const uint16_t t<::>", DIGRAPH},
	{"a bound in digraphs", "const uint16_t t<:4:>", DIGRAPH},
	{"'<:::'", "const uint16_t t<:::>", DIGRAPH},
	{"a digraph after a string", "__attribute__((section(\".t\")))%:", DIGRAPH},
	{"a digraph after a character literal", "const uint16_t t['x'] <%", DIGRAPH},
	{"a digraph in a string, where a digit separator stands", SEPARATED_CONSTRUCTOR, DIGRAPH},
	{"a digraph in a string after a separated number",
	 "__attribute__((aligned(1'6), section(\".t<%\"))) const uint16_t t[]", DIGRAPH},

	// The rules' order: the first broken one is said.
	{"braces before a digraph", "{ %:", BRACES},
	{"a backslash before a trigraph", "?\?/ \\", BACKSLASH},
	{"a preprocessor line before a digraph", "#define x <%", DIRECTIVE},
	{"a string left open before a trigraph", "\"?\?", OPEN_STRING},
	{"a character literal left open before a digraph", "<% '", OPEN_CHARACTER},
	{"a trigraph before a digraph", "<% ?\?", TRIGRAPH},
};

TEST(DeclarationRulesTest, EachDeclarationIsTakenOrRefusedByTheFirstRuleItBreaks)
{
	for (const fault_case &c : fault_cases) {
		SCOPED_TRACE(c.what);
		const char *fault = declaration_fault(c.declaration);
		EXPECT_EQ(std::string(fault ? fault : "(taken)"), std::string(c.fault ? c.fault : "(taken)"))
			<< c.declaration;
	}
}

struct bound_case {
	const char *what;
	std::string declaration;
	std::string bounded; // the C declaration of three words, or "" where it has no open bound
};

const bound_case bound_cases[] = {
	{"a plain bound", "const uint16_t t[]", "const uint16_t t[3]"},
	{"blanks in the bound", "const uint16_t t[ \t]", "const uint16_t t[3]"},
	{"a declarator in parentheses", "const char16_t (t[])", "const char16_t (t[3])"},
	{"'[]' in a section's name", "__attribute__((section(\".tab[]\"))) const uint16_t t[]",
	 "__attribute__((section(\".tab[]\"))) const uint16_t t[3]"},
	{"'[]' in a raw string", "__attribute__((section(R\"([])\"))) const uint16_t t[]",
	 "__attribute__((section(R\"([])\"))) const uint16_t t[3]"},
	{"'[]' in a character literal", "const uint16_t t[] __attribute__((aligned(sizeof \"[]\" + sizeof '[]')))",
	 "const uint16_t t[3] __attribute__((aligned(sizeof \"[]\" + sizeof '[]')))"},
	{"an empty attribute", "[[]] const uint16_t t[]", "[[]] const uint16_t t[3]"},
	{"an empty attribute with blanks", "[ [ ] ] const uint16_t t[]", "[ [ ] ] const uint16_t t[3]"},
	{"an attribute's argument", "[[gnu::aligned(sizeof(int[2]))]] const uint16_t t[]",
	 "[[gnu::aligned(sizeof(int[2]))]] const uint16_t t[3]"},
	{"a bound of its own", "const uint16_t t[4]", ""},
	{"a bound of its own and '[]' in a string", "__attribute__((section(\".tab[]\"))) const uint16_t t[4]", ""},
	{"'[]' in a string alone", "const uint16_t t[sizeof \"[]\"]", ""},
};

TEST(DeclarationRulesTest, TheStringFormsBoundGoesIntoTheDeclaratorAlone)
{
	line_form form;
	form.lf = true;
	form.kind = WORD_STRING;
	for (const bound_case &c : bound_cases) {
		SCOPED_TRACE(c.what);
		ASSERT_EQ(declaration_fault(c.declaration), nullptr) << c.declaration;
		EXPECT_EQ(has_open_bound(c.declaration), !c.bounded.empty());
		const std::string head = string_declaration_head(c.declaration, 3, form);
		const std::string lines = c.bounded.empty() ? "#endif\n" + c.declaration + " =\n"
							    : "#if defined(__cplusplus)\n" + c.declaration + " =\n#else\n" +
								      c.bounded + " =\n#endif\n";
		EXPECT_EQ(head.substr(head.size() - std::min(head.size(), lines.size())), lines) << head;
	}
}

} // namespace
