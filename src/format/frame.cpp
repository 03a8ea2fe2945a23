// Each form's head, rows and tail, and what its words need and refuse.
#include "format/frame.h"

#include "format/assembler.h"
#include "format/declaration.h"
#include "format/header.h"
#include "format/memory_file.h"
#include "rules.h"

// The forms' options are the rules' forms, in their order: the options
// that ask for a form of their own ("with" one apart, which asks for a
// form of another's).
constexpr bool forms_are_the_rules()
{
	std::size_t rule = 0;
	for (const frame &f : FRAMES) {
		if (!*f.option || *f.with)
			continue;
		if (rule == sizeof rules::FORM_OPTIONS / sizeof rules::FORM_OPTIONS[0] ||
		    !same_text(f.option, rules::FORM_OPTIONS[rule]))
			return false;
		++rule;
	}
	return rule == sizeof rules::FORM_OPTIONS / sizeof rules::FORM_OPTIONS[0];
}
static_assert(forms_are_the_rules(), "FRAMES's options are cmake/bytepack-rules.cmake's forms, in its order");

// A last mark stands in place of the last character after a word on a
// line of its own.
constexpr bool last_marks_end_words()
{
	for (const frame &f : FRAMES)
		if (f.last_mark && (*WORD_SHAPES[f.words].row_before || f.addressed || !*WORD_SHAPES[f.words].after))
			return false;
	return true;
}
static_assert(last_marks_end_words(), "a last mark takes the place of a word's own last character");

// A MIF's row: a tab, at most 16 address digits, " : ", its words, the
// line end, within LINE_SIZE bytes a word.
static_assert(1 + 16 + 3 + ROW_WORDS * line_size({WORD_MIF, false, false}) + 2 <= ROW_WORDS * LINE_SIZE,
	      "a MIF's row fits the writer's block");

// An Intel HEX record of 16 words, with the address record that may
// stand before it, within LINE_SIZE bytes a word.
static_assert(IHEX_ADDRESS_RECORD + listing_size(ROW_WORDS, {WORD_IHEX, false, false}) <= ROW_WORDS * LINE_SIZE,
	      "an Intel HEX record fits the writer's block");

std::string words_text(unsigned long long n)
{
	return std::to_string(n) + (n == 1 ? " word" : " words");
}

const char *form_option(table_form form)
{
	return *FRAMES[form].with ? FRAMES[form].with : FRAMES[form].option;
}

static bool head_counts(const table &t)
{
	switch (FRAMES[t.form].count) {
	case COUNT_WORDS:
		return true;
	case COUNT_OPEN_BOUND:
		return has_open_bound(t.declaration);
	case COUNT_INPUT:
		return true;
	case COUNT_NONE:
		break;
	}
	return false;
}

bool needs_length(const table &t)
{
	return head_counts(t) && (!t.depth || FRAMES[t.form].count == COUNT_INPUT);
}

unsigned long long told_words(const table &t, unsigned long long bytes)
{
	if (!head_counts(t))
		return 0;
	return t.depth ? t.depth : words_of_bytes(bytes, !t.even);
}

table_refusal refusal_of(const table &t, unsigned long long bytes)
{
	const unsigned long long words = words_of_bytes(bytes);
	if (t.even && bytes % 2)
		return REFUSAL_ODD;
	if (t.depth && words > t.depth)
		return REFUSAL_OVER_DEPTH;
	if (FRAMES[t.form].most_words && (t.depth ? t.depth : words) > FRAMES[t.form].most_words)
		return REFUSAL_PAST_ADDRESSES;
	if (FRAMES[t.form].holds_a_word && !t.depth && words == 0)
		return REFUSAL_EMPTY;
	return REFUSAL_NONE;
}

std::string frame_head(const table &t, unsigned long long words)
{
	const line_form line = line_of(t);
	// A table its header declares to other files is theirs in C++ too.
	const std::string linkage = t.header.empty() ? "" : external_linkage_lines(t.declaration, line);
	switch (t.form) {
	case TABLE_DECLARATION:
		return linkage + declaration_head(t.declaration, line);
	case TABLE_STRING:
		return linkage + string_declaration_head(t.declaration, words, line);
	case TABLE_MIF:
		return mif_head(words, line);
	case TABLE_COE:
		return coe_head(line);
	case TABLE_VHDL:
		return vhdl_head(t.name, words, line);
	case TABLE_LISTING:
	case TABLE_BARE:
	case TABLE_IHEX:
	case TABLE_ASM:
	case TABLE_FORMS:
		break;
	}
	return "";
}

char *frame_rows(const table &t, unsigned long long words, const unsigned char *src, std::size_t n,
		 unsigned long long first, char *dst)
{
	switch (t.form) {
	case TABLE_MIF:
		return format_mif_rows(src, n, first, mif_address_digits(words), dst, line_of(t));
	case TABLE_IHEX:
		return format_ihex_records(src, n, first, dst, line_of(t));
	case TABLE_VHDL:
		return format_vhdl_rows(src, n, first, words, dst, line_of(t));
	case TABLE_ASM:
		return swapped_words(src, n, dst);
	case TABLE_LISTING:
	case TABLE_BARE:
	case TABLE_DECLARATION:
	case TABLE_STRING:
	case TABLE_COE:
	case TABLE_FORMS:
		break;
	}
	return format_words(src, n, dst, line_of(t));
}

// A declaration of no words holds one zero word, since an array of no
// elements is not C; a MIF names the words past the input's in one row;
// Intel HEX ends with its end-of-file record, a VHDL package with the
// constant's close.
std::string frame_tail(const table &t, unsigned long long words, unsigned long long listed)
{
	const line_form line = line_of(t);
	const bool no_words = listed == 0 && t.depth == 0;
	switch (t.form) {
	case TABLE_DECLARATION: {
		std::string tail;
		if (no_words) {
			char zero[LINE_SIZE];
			tail.assign(zero, format_lone_byte(0, zero, line));
		}
		return tail + declaration_tail(line);
	}
	case TABLE_STRING:
		return string_declaration_tail(no_words, line);
	case TABLE_MIF:
		return mif_tail(listed < words ? listed : words, words, mif_address_digits(words), line);
	case TABLE_IHEX:
		return ihex_tail(line);
	case TABLE_VHDL:
		return vhdl_tail(t.name, line);
	case TABLE_LISTING:
	case TABLE_BARE:
	case TABLE_COE:
	case TABLE_ASM:
	case TABLE_FORMS:
		break;
	}
	return "";
}

unsigned long long table_words(const table &t, unsigned long long listed)
{
	const unsigned long long words = t.depth ? t.depth : listed;
	return words ? words : 1;
}

std::string frame_source(const table &t, const std::string &input, unsigned long long bytes,
			 const std::string &digest)
{
	asm_table a;
	a.name = t.name;
	a.input = input;
	a.bytes = bytes;
	a.digest = digest;
	a.big_endian = t.big_endian;
	a.words = table_words(t, words_of_bytes(bytes));
	return asm_source(a, line_of(t));
}

// The --asm table's type is its words'; a declared one's is its own.
std::string frame_header(const table &t, unsigned long long listed)
{
	const unsigned long long words = table_words(t, listed);
	if (t.form == TABLE_ASM)
		return table_header(t.name, "extern const uint16_t " + t.name + "[" + std::to_string(words) + "]", words,
				    line_of(t));
	return table_header(declared_name(t.declaration), external_declaration(t.declaration, words), words,
			    line_of(t));
}
