// bytepack-listing: the listing of INPUT into OUTPUT in one command, for
// builds and scripts: the same listing as bytepack's dialogue makes.
#include <cstdio>
#include <string>
#include <vector>

#include "bytepack-listing/call.h"
#include "bytepack-listing/run.h"
#include "core/streams.h"
#include "platform/console.h"
#include "platform/signals.h"

int main(int argc, char **argv)
{
	ignore_write_signals();
	const closed_streams closed = reserve_standard_streams();
	name_form form;
	table options;
	std::vector<std::string> names;
	switch (read_call(command_arguments(argc, argv, form), options, names)) {
	case CALL_LIST:
		return list_file({names[0].c_str(), form}, {names[1].c_str(), form}, closed, options, stderr);
	case CALL_HELP:
		return print_help(closed.out);
	case CALL_VERSION:
		return print_version(closed.out);
	case CALL_WRONG:
		break;
	}
	return 2;
}
