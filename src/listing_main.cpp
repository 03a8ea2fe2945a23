// bytepack-listing: the listing of INPUT into OUTPUT in one command, for
// builds and scripts: the same listing as bytepack's dialogue makes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "listing_run.h"
#include "platform_console.h"
#include "platform_signals.h"
#include "streams.h"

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

enum call { CALL_LIST, CALL_HELP, CALL_VERSION, CALL_WRONG };

// What is wrong with a call, in one line, then how to call.
static call wrong(const std::string &what)
{
	std::fprintf(stderr, "bytepack-listing: %s\n%sTry 'bytepack-listing --help'.\n", what.c_str(), usage);
	return CALL_WRONG;
}

// Options come before the names; "-" alone is a name.
static call read_call(const std::vector<std::string> &args, std::vector<std::string> &names)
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

// Standard output is closed here, so that a failed write of the help or
// the version turns into a failed run, as does one that was closed.
static int close_standard_output(bool closed)
{
	int problem = EBADF;
	if (!closed && close_stream(stdout, problem))
		return 0;
	std::fprintf(stderr, "bytepack-listing: cannot write standard output: %s\n", std::strerror(problem));
	return 1;
}

// A standard stream the program was started without stays closed to
// every file the run opens; standard output is closed by the run itself
// when it is the output, and else never used.
int main(int argc, char **argv)
{
	ignore_write_signals();
	bool closed[3];
	reserve_standard_streams(closed);
	name_form form;
	std::vector<std::string> names;
	switch (read_call(command_arguments(argc, argv, form), names)) {
	case CALL_HELP:
		std::fputs(usage, stdout);
		std::fputs(help, stdout);
		return close_standard_output(closed[1]);
	case CALL_VERSION:
		std::fputs("bytepack-listing " BYTEPACK_VERSION "\n", stdout);
		return close_standard_output(closed[1]);
	case CALL_WRONG:
		return 2;
	case CALL_LIST:
		break;
	}
	return list_file({names[0].c_str(), form}, {names[1].c_str(), form}, {closed[0], closed[1]}, stderr);
}
