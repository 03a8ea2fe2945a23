// The assembler form's source, its swapped words and what NAME may be.
#include "format/assembler.h"

#include "format/frame.h"
#include "rules.h"

// The rules of cmake/bytepack-rules.cmake, in their order there, which
// bytepack_add_listing() tries too.
const char *asm_name_fault(const std::string &name)
{
	const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
	if (name.empty() || !letter(name[0]))
		return rules::NAME_NOT_IDENTIFIER;
	for (const char c : name)
		if (!letter(c) && !(c >= '0' && c <= '9'))
			return rules::NAME_NOT_IDENTIFIER;
	for (const char *keyword : rules::NAME_KEYWORDS)
		if (name == keyword)
			return rules::NAME_KEYWORD;
	return nullptr;
}

char *swapped_words(const unsigned char *src, std::size_t words, char *dst)
{
	for (std::size_t i = 0; i < words; ++i) {
		dst[2 * i] = static_cast<char>(src[2 * i + 1]);
		dst[2 * i + 1] = static_cast<char>(src[2 * i]);
	}
	return dst + 2 * words;
}

// A file's name inside the assembler's quotes, its bytes exactly: '"' and
// '\' escaped, and, as octal escapes, every byte that is no printable
// ASCII, and '?', which a preprocessor that reads trigraphs (-std=c99)
// would take for the start of one.
static std::string quoted_for_assembler(const std::string &name)
{
	static const char octal[] = "01234567";
	std::string q = "\"";
	for (const char ch : name) {
		const unsigned char c = static_cast<unsigned char>(ch);
		if (c == '"' || c == '\\') {
			q += '\\';
			q += ch;
		} else if (c < 0x20 || c >= 0x7f || c == '?') {
			q += '\\';
			q += octal[c >> 6];
			q += octal[c >> 3 & 7];
			q += octal[c & 7];
		} else {
			q += ch;
		}
	}
	return q + "\"";
}

// A comment's words in lines of at most 80 characters, each after the
// first indented by three blanks, under the first's "/* "; the lines
// joined by `end`, the last left open.
static std::string wrapped(const std::string &text, const std::string &end)
{
	std::string lines, line;
	std::size_t at = 0;
	while (at < text.size()) {
		std::size_t next = text.find(' ', at);
		if (next == std::string::npos)
			next = text.size();
		const std::string word = text.substr(at, next - at);
		if (!line.empty() && line.size() + 1 + word.size() > 80) {
			lines += line + end;
			line = "  ";
		}
		line += (line.empty() ? "" : " ") + word;
		at = next + 1;
	}
	return lines + line;
}

std::string asm_source(const asm_table &t, line_form form)
{
	// The source's lines, each ended as the form says.
	const std::string end = line_end(form);
	std::string text;
	const auto line = [&](const std::string &l) { text += l + end; };
	const unsigned long long image = t.bytes + t.bytes % 2;
	const unsigned long long input_words = image / 2;
	const std::string first = t.big_endian ? "high" : "low";
	const std::string order = t.big_endian ? "__ORDER_BIG_ENDIAN__" : "__ORDER_LITTLE_ENDIAN__";
	const std::string said = "\"" + t.name + ": ";
	line(wrapped("/* The table " + t.name + ", " + words_text(t.words) + " of 16 bits, made by bytepack-listing: " +
			     "each pair of its input's " + std::to_string(t.bytes) + (t.bytes == 1 ? " byte" : " bytes") +
			     " a word, the first byte " + first + (t.bytes % 2 ? ", the last byte a word of its own" : "") +
			     (t.words > input_words ? ", then " + words_text(t.words - input_words) + " of zeros" : "") +
			     "; the input's digest " + t.digest + ". GCC and Clang assemble it (cc -c). Where the " +
			     "target lays a word out " + first + " byte first, its bytes are the input's own, which " +
			     ".incbin takes from the folder the assembler runs in, or else from one given with -I; " +
			     "elsewhere those of the file beside this one, its name and \"" + rules::SWAPPED_SUFFIX +
			     "\", whose pairs are swapped. */",
		     end));
	line("#if 0");
	line("\t.error " + said + "this source must be preprocessed: assemble it as a .S file, with cc -c\"");
	line("#endif");
	// The symbol's prefix, none or "_", told apart by what pastes onto the
	// first token of the prefix and a 0 after it: BYTEPACK_PREFIX_0 where
	// there is none, BYTEPACK_PREFIX__ (then the 0) where it is "_". No
	// macro argument is empty, which a pedantic preprocessor would warn of.
	line("#define BYTEPACK_PREFIX_OF(prefixed) BYTEPACK_PREFIX_IS(prefixed)");
	line("#define BYTEPACK_PREFIX_IS(prefixed) BYTEPACK_PREFIX_##prefixed");
	line("#define BYTEPACK_PREFIX_0 1");
	line("#define BYTEPACK_PREFIX__ 2 +");
	line("#if !defined(__BYTE_ORDER__) || !defined(__ORDER_LITTLE_ENDIAN__) || !defined(__ORDER_BIG_ENDIAN__) || \\");
	line("    !defined(__USER_LABEL_PREFIX__)");
	line("#error " + said + "the compiler tells no byte order of its target, or no prefix of its symbols" +
		     " (__BYTE_ORDER__, __USER_LABEL_PREFIX__, as GCC and Clang do), and no word can be laid out" +
		     " without them\"");
	line("#elif __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__ && __BYTE_ORDER__ != __ORDER_BIG_ENDIAN__");
	line("#error " + said + "the target lays a word out neither low byte first nor high byte first\"");
	line("#elif BYTEPACK_PREFIX_OF(__USER_LABEL_PREFIX__ 0) == 1");
	line("#define BYTEPACK_SYMBOL \"" + t.name + "\"");
	line("#elif BYTEPACK_PREFIX_OF(__USER_LABEL_PREFIX__ 0) == 2");
	line("#define BYTEPACK_SYMBOL \"_" + t.name + "\"");
	line("#else");
	line("#error " + said + "the target's symbols take a prefix other than none or _ (__USER_LABEL_PREFIX__)\"");
	line("#endif");
	line("#if defined(__ELF__)");
	line("\t.section \".rodata." + t.name + "\", \"a\"");
	line("#elif defined(_WIN32) || defined(__CYGWIN__)");
	line("\t.section .rdata, \"dr\"");
	line("#elif defined(__APPLE__) && defined(__MACH__)");
	line("\t.section __TEXT,__const");
	line("#else");
	line("#error " + said + "the target's objects are none of ELF, COFF and Mach-O\"");
	line("#endif");
	line("\t.p2align 2");
	line("\t.globl BYTEPACK_SYMBOL");
	line("#if defined(__ELF__)");
	line("\t.type BYTEPACK_SYMBOL, %object");
	line("#endif");
	line("BYTEPACK_SYMBOL:");
	line("#if __BYTE_ORDER__ == " + order);
	line("\t.incbin " + quoted_for_assembler(t.input));
	if (t.bytes % 2)
		line("\t.byte 0");
	line("#else");
	line("\t.macro bytepack_swapped_words source");
	line("\t.incbin \"\\source\\()" + std::string(rules::SWAPPED_SUFFIX) + "\"");
	line("\t.endm");
	line("\tbytepack_swapped_words __FILE__");
	line("#endif");
	line("\t.if . - BYTEPACK_SYMBOL - " + std::to_string(image));
	line("\t.error " + said + "the file .incbin took is not the " + std::to_string(t.bytes) +
		     "-byte input this source was made from: make it again, or see which file the assembler found\"");
	line("\t.endif");
	if (t.words > input_words)
		line("\t.zero " + std::to_string(2 * (t.words - input_words)));
	line("#if defined(__ELF__)");
	line("\t.size BYTEPACK_SYMBOL, . - BYTEPACK_SYMBOL");
	line("\t.section .note.GNU-stack, \"\", %progbits");
	line("#endif");
	return text;
}
