// The file prompt loop: prompt, read a name, try it, say so when it fails.
#include "prompt.h"

#include "file_open.h"

static const char input_prompt[] = "\nEnter the binary input filename: ";
static const char output_prompt[] = "\nEnter the ASCII output filename: ";
static const char open_error[] = "ERROR - Cannot open file\n\n";

enum open_purpose {
	FOR_READING, // the input
	FOR_WRITING  // the output, which must not be `input`
};

static std::FILE *try_open(const char *name, name_form form, open_purpose purpose,
			   std::FILE *input)
{
	return purpose == FOR_WRITING ? open_output(name, form, input) : open_input(name, form);
}

static std::FILE *ask_file(const char *prompt, open_purpose purpose,
			   char (&name)[NAME_FIELD_SIZE], std::FILE *input,
			   console_source &console_in, std::FILE *console_out)
{
	for (;;) {
		std::fputs(prompt, console_out);
		// The prompt must be on the screen, or in the pipe, before we wait.
		std::fflush(console_out);
		const name_result r = read_name(console_in, name);
		if (r == NAME_END)
			return nullptr;
		if (r == NAME_READ) {
			if (std::FILE *f = try_open(name, console_in.form, purpose, input))
				return f;
		}
		std::fputs(open_error, console_out);
	}
}

std::FILE *ask_input_file(char (&name)[NAME_FIELD_SIZE], console_source &console_in,
			  std::FILE *console_out)
{
	return ask_file(input_prompt, FOR_READING, name, nullptr, console_in, console_out);
}

std::FILE *ask_output_file(char (&name)[NAME_FIELD_SIZE], std::FILE *input,
			   console_source &console_in, std::FILE *console_out)
{
	return ask_file(output_prompt, FOR_WRITING, name, input, console_in, console_out);
}
