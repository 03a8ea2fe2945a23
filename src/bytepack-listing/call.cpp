// The call: options, names, usage, help, version.
#include "bytepack-listing/call.h"

#include <cstdio>
#include <cstring>

#include "core/streams.h"

static const char usage[] = "usage: bytepack-listing [--] INPUT OUTPUT\n";

static const char help[] =
	"Writes every pair of bytes of INPUT, the first byte low, as one line\n"
	"0xhhhh, ended by CR LF into OUTPUT: a listing to include between the\n"
	"braces of a C or C++ array. A file OUTPUT is replaced only once the\n"
	"listing is whole; '-' is standard input or output; '--' ends the\n"
	"options, for a name that begins with '-'.\n"
	"Nothing is printed on success. A failure says why on standard error,\n"
	"with status 1; a wrong call has status 2.\n"
	"\n"
	"  -h, --help  print this help and exit\n"
	"  --version   print the version and exit\n";

// What is wrong with a call, in one line, then how to call.
static call wrong(const std::string &what)
{
	std::fprintf(stderr, "bytepack-listing: %s\n%sTry 'bytepack-listing --help'.\n", what.c_str(), usage);
	return CALL_WRONG;
}

call read_call(const std::vector<std::string> &args, std::vector<std::string> &names)
{
	bool options = true;
	for (const std::string &a : args) {
		if (options && a == "--")
			options = false;
		else if (options && (a == "--help" || a == "-h"))
			return CALL_HELP;
		else if (options && a == "--version")
			return CALL_VERSION;
		else if (options && a.size() > 1 && a[0] == '-')
			return wrong("unknown option '" + a + "'");
		else
			names.push_back(a);
	}
	if (names.empty())
		return wrong("missing INPUT and OUTPUT");
	if (names.size() == 1)
		return wrong("missing OUTPUT");
	if (names.size() > 2)
		return wrong("one name too many: '" + names[2] + "'");
	return CALL_LIST;
}

// A failed write of the help or the version is a failed run, as is a
// standard output that was closed.
static int close_printed(bool stdout_closed)
{
	int problem;
	if (close_standard_output(stdout_closed, problem))
		return 0;
	std::fprintf(stderr, "bytepack-listing: cannot write standard output: %s\n", std::strerror(problem));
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
