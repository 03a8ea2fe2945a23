// The file prompts: prompt, read a name, try it, say so when it fails.
#include "bytepack/prompt.h"

#include "bytepack/name_reader.h"
#include "core/identity.h"

static const char input_prompt[] = "\nEnter the binary input filename: ";
static const char output_prompt[] = "\nEnter the ASCII output filename: ";
static const char open_error[] = "ERROR - Cannot open file\n\n";

// Where the names come from, the same for both prompts, and the one name
// field of the dialogue: each prompt's name is read into it.
static console_source console;
static typed_name name;

// Prompts until a name is read that may be opened; a name that cannot be
// one is refused as a file that does not open. Every reason a name is
// refused gets the same words. False when the console
// input ends first.
static bool prompt_for_name(const char *prompt, std::FILE *console_out)
{
	for (;;) {
		std::fputs(prompt, console_out);
		// The prompt must be on the screen, or in the pipe, before we wait.
		std::fflush(console_out);
		const name_result r = read_name(console, name);
		if (r != NAME_REJECTED)
			return r == NAME_READ;
		std::fputs(open_error, console_out);
	}
}

// The pipe, FIFO or socket the names come through is no input: its bytes
// are the names', read ahead already in part.
static bool is_names_pipe(const input_file &in)
{
	file_facts names;
	return in.at_open.kind == KIND_PIPE && facts_of_standard_stream(0, names) && same_file(in.at_open, names);
}

bool ask_input_file(std::FILE *console_in, std::FILE *console_out, input_file &in)
{
	console_source_open(console, console_in);
	while (prompt_for_name(input_prompt, console_out)) {
		int problem;
		if (open_input({name.bytes, name.form}, in, problem)) {
			if (!is_names_pipe(in))
				return true;
			std::fclose(in.stream);
		}
		std::fputs(open_error, console_out);
	}
	return false;
}

std::FILE *ask_output_file(std::FILE *console_out, const input_file &input, file_name &opened)
{
	while (prompt_for_name(output_prompt, console_out)) {
		int problem;
		opened = {name.bytes, name.form};
		if (std::FILE *f = open_output(opened, input, problem))
			return f;
		std::fputs(open_error, console_out);
	}
	return nullptr;
}
