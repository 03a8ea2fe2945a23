// The header's lines.
#include "format/header.h"

#include "rules.h"

// The guard is made of the name alone, which no other table of one
// program may take: two headers of one table are one.
std::string table_header(const std::string &name, const std::string &declaration, unsigned long long words,
			 line_form form)
{
	const std::string end = line_end(form);
	const std::string guard = "BYTEPACK_" + name + "_H";
	const std::string count = std::to_string(words);
	std::string h = "/* The table " + name + " of " + count + " 16-bit words, declared to the files that include" +
			end + "   this, and their number, a constant that #if and static_assert take. */" + end;
	h += "#ifndef " + guard + end + "#define " + guard + end + "#include <stdint.h>" + end;
	if (declaration.find("char16_t") != std::string::npos)
		h += "#if !defined(__cplusplus)" + end + "#include <uchar.h>" + end + "#endif" + end;
	h += "#define " + name + rules::WORDS_SUFFIX + " " + count + end;
	h += "#if defined(__cplusplus)" + end + "extern \"C\" {" + end + "#endif" + end;
	h += declaration + ";" + end;
	h += "#if defined(__cplusplus)" + end + "}" + end + "#endif" + end + "#endif" + end;
	return h;
}
