// An input FIFO that a test fills while the program lists it, so that a
// run can be held midway, and what waits for that moment.
#ifndef BYTEPACK_TESTS_FED_INPUT_H
#define BYTEPACK_TESTS_FED_INPUT_H

#include <filesystem>
#include <string>

// The test's own end reads too, so that neither side's open waits for the
// other; no program started holds a copy of it, which would keep the
// input from ending.
class fed_input {
public:
	explicit fed_input(const std::filesystem::path &p);
	~fed_input();
	fed_input(const fed_input &) = delete;
	fed_input &operator=(const fed_input &) = delete;
	// Writes all of `bytes` as the program takes them; false when it
	// stops taking them for a minute.
	bool feed(const std::string &bytes);
	// The end of the input, once the program has read all that was fed.
	void end();

private:
	int fd = -1;
};

// True once `p` holds something; false after a minute.
bool wait_until_written(const std::filesystem::path &p);

#endif
