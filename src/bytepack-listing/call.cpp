// The call: options, names, usage, help, version.
#include "bytepack-listing/call.h"

#include <cstdio>
#include <map>

#include "bytepack-listing/report.h"
#include "core/problems.h"
#include "core/streams.h"
#include "format/assembler.h"
#include "format/declaration.h"
#include "format/memory_file.h"

// Ends in its own newline, because wrong() sets it between the message and the hint on standard
// error, while print_help() puts it ahead of the help on standard output.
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
	"  --ihex          Intel HEX of a 16-bit memory: data records of up to 16\n"
	"                  words, addresses counting words, each word's high byte\n"
	"                  first, extended linear address records past 0xffff\n"
	"  --vhdl NAME     a VHDL package NAME_pkg, the words as its constant NAME,\n"
	"                  an array of std_logic_vector(15 downto 0) from index 0\n"
	"  --asm NAME      OUTPUT is an assembler source (.S) for GCC and Clang that\n"
	"                  defines the table NAME with the input's own bytes\n"
	"                  (.incbin, the input named as given), and OUTPUT.swapped\n"
	"                  its words, pairs swapped, for the other byte order\n"
	"  --depth WORDS   the table holds WORDS words: the input's, then zero words\n"
	"                  (a MIF's in one row); an input of more is refused\n"
	"  --header FILE   with --asm or --declare, a C and C++ header that declares\n"
	"                  the table with its bound, and NAME_WORDS, its number of\n"
	"                  words\n"
	"  -h, --help      print this help and exit\n"
	"  --version       print the version and exit\n";

// What is wrong with a call, in one line, then how to call.
static call wrong(const std::string &what)
{
	say(stderr, what);
	std::fprintf(stderr, "%sTry 'bytepack-listing --help'.\n", usage);
	return CALL_WRONG;
}

// The rule set's lists, by name.
template <std::size_t N>
static int index_in(const char *const (&list)[N], const std::string &name)
{
	for (std::size_t i = 0; i < N; ++i)
		if (name == list[i])
			return static_cast<int>(i);
	return -1;
}

// The options this file reads by name are the rules' own.
template <std::size_t N>
constexpr bool among(const char *const (&list)[N], const char *name)
{
	for (const char *option : list)
		if (same_text(option, name))
			return true;
	return false;
}
static_assert(among(rules::FLAG_OPTIONS, "--big-endian") && among(rules::FLAG_OPTIONS, "--lf") &&
		      among(rules::FLAG_OPTIONS, "--even") && among(rules::VALUE_OPTIONS, "--depth") &&
		      among(rules::VALUE_OPTIONS, "--declare") && among(rules::VALUE_OPTIONS, "--vhdl") &&
		      among(rules::VALUE_OPTIONS, "--asm") && among(rules::VALUE_OPTIONS, "--header"),
	      "the options read here are cmake/bytepack-rules.cmake's");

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

// A rule's words, "" for none.
static std::string words_of(const char *fault)
{
	return fault ? fault : "";
}

// Why an option cannot take `value`, in a few words; "" where it can.
static std::string value_fault(const std::string &option, const std::string &value)
{
	if (option == "--declare")
		return words_of(declaration_fault(value));
	if (option == "--depth")
		return depth_of(value) ? "" : std::string(rules::DEPTH_RANGE) + " " + std::to_string(DEPTH_MAX);
	if (option == "--vhdl")
		return words_of(vhdl_name_fault(value));
	if (option == "--asm")
		return words_of(asm_name_fault(value));
	if (option == "--header" && value == "-")
		return rules::HEADER_NOT_A_FILE;
	return value.empty() ? rules::EMPTY_VALUE : "";
}

// The options given, each once, with its value where it takes one.
using given_options = std::map<std::string, std::string>;

// Reads one option, `args[i]`, "--NAME", "--NAME VALUE" or "--NAME=VALUE";
// false, said, where the rules refuse it.
static bool read_option(const std::vector<std::string> &args, std::size_t &i, given_options &given, call &wrong_one)
{
	const std::string &a = args[i];
	const std::size_t equals = a.find('=');
	const std::string name = a.substr(0, equals);
	const int value_option = index_in(rules::VALUE_OPTIONS, name);
	if (value_option < 0 && (equals != std::string::npos || index_in(rules::FLAG_OPTIONS, a) < 0)) {
		wrong_one = wrong("unknown option " + quoted(a));
		return false;
	}
	if (value_option < 0) {
		given[a];
		return true;
	}
	if (equals == std::string::npos && i + 1 >= args.size()) {
		wrong_one = wrong("option '" + name + "' " + rules::NEEDS_A_VALUE + " " + rules::VALUE_WORDS[value_option]);
		return false;
	}
	if (given.count(name)) {
		wrong_one = wrong("option '" + name + "' " + rules::GIVEN_TWICE);
		return false;
	}
	const std::string value = equals == std::string::npos ? args[++i] : a.substr(equals + 1);
	const std::string fault = value_fault(name, value);
	if (!fault.empty()) {
		wrong_one = wrong(name + " " + quoted(value) + ": " + fault);
		return false;
	}
	given[name] = value;
	return true;
}

// "--declare DECL", as the usage writes an option: with its placeholder
// where it takes a value.
static std::string as_used(const std::string &option)
{
	const int value_option = index_in(rules::VALUE_OPTIONS, option);
	return value_option < 0 ? option : option + " " + rules::VALUE_PLACEHOLDERS[value_option];
}

// A declaration that a header declares to other files: of external
// linkage, its bound [] after its name.
static bool check_header(const given_options &given, call &wrong_one)
{
	if (!given.count("--header") || !given.count("--declare"))
		return true;
	const std::string &declaration = given.at("--declare");
	const char *fault = declares_static(declaration)	  ? rules::HEADER_STATIC
			    : declared_name(declaration).empty() ? rules::HEADER_BOUND
								  : nullptr;
	if (fault)
		wrong_one = wrong("--declare " + quoted(declaration) + ": with --header " + fault);
	return !fault;
}

// The forms given, at most one; what each option needs, given with it;
// then what the header needs of a declaration.
static bool check_together(const given_options &given, call &wrong_one)
{
	std::string first;
	for (const char *form : rules::FORM_OPTIONS) {
		if (!given.count(form))
			continue;
		if (!first.empty()) {
			wrong_one = wrong(first + " and " + form + " " + rules::GIVEN_TOGETHER);
			return false;
		}
		first = form;
	}
	for (const rules::option_need &need : rules::OPTION_NEEDS) {
		if (!given.count(need.option))
			continue;
		std::string one_of;
		bool met = false;
		for (const char *other : need.one_of) {
			if (!other)
				break;
			met = met || given.count(other);
			one_of += (one_of.empty() ? "" : " or ") + as_used(other);
		}
		if (!met) {
			wrong_one = wrong(std::string("option '") + need.option + "' " + rules::NEEDS_WITH + " " + one_of);
			return false;
		}
	}
	return check_header(given, wrong_one);
}

// The table the options ask for: the last form of FRAMES whose option is
// given, with the option that makes it that form where it has one.
static table table_of(const given_options &given)
{
	table t;
	for (int form = 0; form < TABLE_FORMS; ++form) {
		const frame &f = FRAMES[form];
		if (*f.option && given.count(f.option) && (!*f.with || given.count(f.with)))
			t.form = static_cast<table_form>(form);
	}
	t.big_endian = given.count("--big-endian") > 0;
	t.lf = given.count("--lf") > 0;
	t.even = given.count("--even") > 0;
	if (given.count("--depth"))
		t.depth = depth_of(given.at("--depth"));
	if (given.count("--declare"))
		t.declaration = given.at("--declare");
	if (given.count("--vhdl"))
		t.name = given.at("--vhdl");
	if (given.count("--asm"))
		t.name = given.at("--asm");
	if (given.count("--header"))
		t.header = given.at("--header");
	return t;
}

call read_call(const std::vector<std::string> &args, table &options, std::vector<std::string> &names)
{
	given_options given;
	call wrong_one = CALL_WRONG;
	bool in_options = true;
	for (std::size_t i = 0; i < args.size(); ++i) {
		const std::string &a = args[i];
		if (!in_options || a == "-" || a.empty() || a[0] != '-')
			names.push_back(a);
		else if (a == "--")
			in_options = false;
		else if (a == "--help" || a == "-h")
			return CALL_HELP;
		else if (a == "--version")
			return CALL_VERSION;
		else if (!read_option(args, i, given, wrong_one))
			return wrong_one;
	}
	if (!check_together(given, wrong_one))
		return wrong_one;
	options = table_of(given);
	if (names.empty())
		return wrong("missing INPUT and OUTPUT");
	if (names.size() == 1)
		return wrong("missing OUTPUT");
	if (names.size() > 2)
		return wrong("one name too many: " + quoted(names[2]));
	// The source names its input, and the swapped words go beside it.
	if (FRAMES[options.form].words_beside && (names[0] == "-" || names[1] == "-"))
		return wrong(std::string(form_option(options.form)) + " needs a file as " +
			     (names[0] == "-" ? "INPUT, which its source names" : "OUTPUT, beside which its words go") +
			     ": '-' is standard " + (names[0] == "-" ? "input" : "output"));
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
	// Joined by the compiler, so BYTEPACK_VERSION must be a string literal.
	std::fputs("bytepack-listing " BYTEPACK_VERSION "\n", stdout);
	return close_printed(stdout_closed);
}
