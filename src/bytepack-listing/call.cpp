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
	"  -h, --help      print this help and exit\n"
	"  --version       print the version and exit\n";

// What is wrong with a call, in one line, then how to call.
static call wrong(const std::string &what)
{
	say(stderr, what);
	std::fprintf(stderr, "%sTry 'bytepack-listing --help'.\n", usage);
	return CALL_WRONG;
}

// "--declare DECL" or "--declare=DECL"; false when `a` is neither.
static bool declare_option(const std::string &a, const std::vector<std::string> &args, std::size_t &i,
			   std::string &value, bool &missing)
{
	static const std::string name = "--declare";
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

call read_call(const std::vector<std::string> &args, listing_options &options, std::vector<std::string> &names)
{
	bool in_options = true;
	for (std::size_t i = 0; i < args.size(); ++i) {
		const std::string &a = args[i];
		std::string declaration;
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
		else if (declare_option(a, args, i, declaration, missing)) {
			if (missing)
				return wrong("option '--declare' needs a declaration");
			if (options.declare)
				return wrong("option '--declare' given twice");
			if (const char *fault = declaration_fault(declaration))
				return wrong("--declare " + quoted(declaration) + ": " + fault);
			options.declare = true;
			options.declaration = declaration;
		} else
			return wrong("unknown option " + quoted(a));
	}
	if (options.declare && options.form.line.bare)
		return wrong("--bare and --declare cannot be given together");
	options.form.lone_byte = !options.even;
	if (names.empty())
		return wrong("missing INPUT and OUTPUT");
	if (names.size() == 1)
		return wrong("missing OUTPUT");
	if (names.size() > 2)
		return wrong("one name too many: " + quoted(names[2]));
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
