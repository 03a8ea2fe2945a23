// Arbitrary console bytes through the whole dialogue, in a folder holding a
// few files, a folder and links. The run always ends; when it fails nothing
// is created or changed; when it succeeds exactly one file is created or
// changed, the accepted output, which holds the listing of one of the
// files, so never of an emptied input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "bytepack/dialogue.h"
#include "reference_listing.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string> contents = {
	{"in.bin", std::string("\x01\x02\x80\xff\x00\x7f\x0d\x0a\x1a", 9) + "abcdefghijklmnopqrstuvwxyz"},
	{"small.bin", "\x7f"},
	{"victim.txt", "precious\n"},
};

std::FILE *console_out;
fs::path folder;

void remove_folder()
{
	std::error_code ec;
	fs::remove_all(folder, ec);
}

std::string read_whole(const fs::path &p)
{
	std::ifstream f(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void lay_out_folder()
{
	for (const auto &e : fs::directory_iterator("."))
		fs::remove_all(e.path());
	for (const auto &[name, bytes] : contents) {
		std::ofstream f(name, std::ios::binary);
		f << bytes;
	}
	fs::create_directory("sub");
	fs::create_symlink("in.bin", "link.bin");
	fs::create_hard_link("in.bin", "hard.bin");
}

} // namespace

// Runs in a fresh folder of its own: give the corpus folders as absolute
// paths.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	std::string dir = (fs::temp_directory_path() / "bytepack-fuzz-XXXXXX").string();
	if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0)
		abort();
	folder = dir;
	std::atexit(remove_folder);
	console_out = std::fopen("/dev/null", "w");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// Names with a slash could reach outside the folder; none is tried.
	if (size == 0 || std::memchr(data, '/', size))
		return -1;
	lay_out_folder();
	std::FILE *console_in = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
	if (!console_in)
		abort();
	const int status = run_dialogue(console_in, console_out, console_out);
	std::fclose(console_in);

	// Which files, by identity, were created or changed.
	std::set<ino_t> changed;
	std::string changed_to;
	for (const auto &e : fs::directory_iterator(".")) {
		struct stat st;
		if (stat(e.path().c_str(), &st) != 0 || S_ISDIR(st.st_mode))
			continue;
		const std::string name = e.path().filename().string();
		const std::string now = read_whole(e.path());
		const std::string was_name = name == "link.bin" || name == "hard.bin" ? "in.bin" : name;
		const auto was = contents.find(was_name);
		if (was == contents.end() || was->second != now) {
			changed.insert(st.st_ino);
			changed_to = now;
		}
	}
	if (status == 1 && !changed.empty())
		abort();
	if (status == 0) {
		if (changed.size() != 1)
			abort();
		bool a_listing = false;
		for (const auto &c : contents)
			a_listing |= changed_to == reference_listing(c.second);
		if (!a_listing)
			abort();
	}
	if (status != 0 && status != 1)
		abort();
	return 0;
}
