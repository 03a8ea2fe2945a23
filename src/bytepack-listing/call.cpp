// The call: options, names, usage, help, version.
#include "bytepack-listing/call.h"

#include <cstdio>

#include "bytepack-listing/report.h"
#include "core/problems.h"
#include "core/streams.h"
#include "format/declaration.h"

static const char usage[] = "usage: bytepack-listing [OPTION]... [--] INPUT OUTPUT\n";

static const char help[] =
	"Writes every pair of bytes of INPUT, the first byte low, as one line\n"
	"0xhhhh, ended by CR LF into OUTPUT: a listing to include between the\n"
	"braces of a C or C++ array. An odd last byte is listed as if a zero\n"
	"byte followed it. A file OUTPUT is replaced only once the listing is\n"
	"whole, where it can be replaced; written in place (a link, a file with\n"
	"other names), a failed run leaves it emptied or partly written. '-' is\n"
	"standard input or output; '--' ends the options, for a name that\n"
	"begins with '-'.\n"
	"Nothing is printed on success. A failure says why on standard error,\n"
	"with status 1; a wrong call has status 2.\n"
	"\n"
	"  --big-endian    the first byte of each pair is the high half of the word\n"
	"  --even          refuse an input of odd length\n"
	"  --lf            end each line with LF alone\n"
	"  --bare          each word as its four lowercase hexadecimal digits alone\n"
	"                  (no 0x, no comma)\n"
	"  --declare DECL  the whole declaration: a line \"DECL = {\", the words, a\n"
	"                  line \"};\", with what it needs before it (<stdint.h>)\n"
	"  --string        with --declare, the words as one string literal u\"\\x...\",\n"
	"                  16 a line, which compilers take far faster: in C, DECL\n"
	"                  of uint16_t or char16_t, its [] given the words' number;\n"
	"                  in C++ of char16_t, ending with the literal's zero, so\n"
	"                  that sizeof t / sizeof t[0] - 1 counts the words\n"
	"  --mif           an Intel Memory Initialization File of a 16-bit memory\n"
	"                  (WIDTH=16, DEPTH the words, rows of an address and 16\n"
	"                  words, HEX radixes)\n"
	"  --coe           a Xilinx coefficient file (radix 16, the words one a line\n"
	"                  with commas, the last ended by ';')\n"
	"  --depth WORDS   the table holds WORDS words: the input's, then zero words\n"
	"                  (a MIF's in one row); an input of more is refused\n"
	"  -h, --help      print this help and exit\n"
	"  --version       print the version and exit\n";

// What is wrong with a call, in one line, then how to call.
static call wrong(const std::string &what)
{
	say(stderr, what);
	std::fprintf(stderr, "%sTry 'bytepack-listing --help'.\n", usage);
	return CALL_WRONG;
}

// "--NAME VALUE" or "--NAME=VALUE", for an option `name` that takes a
// value; false when `a` is neither.
static bool valued_option(const std::string &name, const std::string &a, const std::vector<std::string> &args,
			  std::size_t &i, std::string &value, bool &missing)
{
	missing = false;
	if (a == name) {
		if (i + 1 >= args.size())
			missing = true;
		else
			value = args[++i];
		return true;
	}
	if (a.compare(0, name.size() + 1, name + "=") == 0) {
		value = a.substr(name.size() + 1);
		return true;
	}
	return false;
}

// A number of words, in decimal or, after "0x", in hexadecimal, from 1
// to DEPTH_MAX; 0 where `text` is none.
static unsigned long long depth_of(const std::string &text)
{
	const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
	const std::string digits = hex ? text.substr(2) : text;
	if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
		return 0;
	unsigned long long n = 0;
	for (const char c : digits) {
		const unsigned d = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
		if (n > (DEPTH_MAX - d) / (hex ? 16 : 10))
			return 0;
		n = n * (hex ? 16 : 10) + d;
	}
	return n;
}

// The two first of the forms that exclude one another, where more than
// one is asked for: "--bare and --declare".
static std::string excluded(const listing_options &o)
{
	const bool given[] = {o.form.line.bare, o.declare, o.mif, o.coe};
	static const char *const names[] = {"--bare", "--declare", "--mif", "--coe"};
	std::string first;
	for (int k = 0; k < 4; ++k) {
		if (!given[k])
			continue;
		if (!first.empty())
			return first + " and " + names[k];
		first = names[k];
	}
	return "";
}

call read_call(const std::vector<std::string> &args, listing_options &options, std::vector<std::string> &names)
{
	bool in_options = true;
	for (std::size_t i = 0; i < args.size(); ++i) {
		const std::string &a = args[i];
		std::string value;
		bool missing;
		if (!in_options || a == "-" || a.empty() || a[0] != '-')
			names.push_back(a);
		else if (a == "--")
			in_options = false;
		else if (a == "--help" || a == "-h")
			return CALL_HELP;
		else if (a == "--version")
			return CALL_VERSION;
		else if (a == "--big-endian")
			options.form.line.big_endian = true;
		else if (a == "--lf")
			options.form.line.lf = true;
		else if (a == "--bare")
			options.form.line.bare = true;
		else if (a == "--even")
			options.even = true;
		else if (a == "--string")
			options.string = options.form.line.string = true;
		else if (a == "--mif")
			options.mif = options.form.line.mif = true;
		else if (a == "--coe")
			options.coe = options.form.line.coe = true;
		else if (valued_option("--declare", a, args, i, value, missing)) {
			if (missing)
				return wrong("option '--declare' needs a declaration");
			if (options.declare)
				return wrong("option '--declare' given twice");
			if (const char *fault = declaration_fault(value))
				return wrong("--declare " + quoted(value) + ": " + fault);
			options.declare = true;
			options.declaration = value;
		} else if (valued_option("--depth", a, args, i, value, missing)) {
			if (missing)
				return wrong("option '--depth' needs a number of words");
			if (options.depth)
				return wrong("option '--depth' given twice");
			options.depth = depth_of(value);
			if (!options.depth)
				return wrong("--depth " + quoted(value) + ": it must be a number of words from 1 to " +
					     std::to_string(DEPTH_MAX));
		} else
			return wrong("unknown option " + quoted(a));
	}
	const std::string both = excluded(options);
	if (!both.empty())
		return wrong(both + " cannot be given together");
	if (options.string && !options.declare)
		return wrong("option '--string' needs --declare DECL");
	options.form.lone_byte = !options.even;
	if (names.empty())
		return wrong("missing INPUT and OUTPUT");
	if (names.size() == 1)
		return wrong("missing OUTPUT");
	if (names.size() > 2)
		return wrong("one name too many: " + quoted(names[2]));
	if (options.string && names[0] == "-" && !options.depth && has_open_bound(options.declaration))
		return wrong("--string needs INPUT's length before its words: a file, not standard input, a bound in "
			     "the declaration, or --depth");
	if (options.mif && names[0] == "-" && !options.depth)
		return wrong("--mif needs INPUT's length before its words: a file, not standard input, or --depth");
	return CALL_LIST;
}

// A failed write of the help or the version is a failed run, as is a
// standard output that was closed.
static int close_printed(bool stdout_closed)
{
	int problem;
	if (close_standard_output(stdout_closed, problem))
		return 0;
	say(stderr, std::string("cannot write standard output: ") + problem_text(problem));
	return 1;
}

int print_help(bool stdout_closed)
{
	std::fputs(usage, stdout);
	std::fputs(help, stdout);
	return close_printed(stdout_closed);
}

int print_version(bool stdout_closed)
{
	std::fputs("bytepack-listing " BYTEPACK_VERSION "\n", stdout);
	return close_printed(stdout_closed);
}
