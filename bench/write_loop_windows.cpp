// The limit for the 32-bit Windows program: writes as many bytes of ready
// listing text as the listing of an input of the given size has, into a
// new file, with WriteFile in blocks as large as bytepack's.
//   write_loop INPUT_BYTES OUTPUT
#include <cstdlib>
#include <cstring>
#include <vector>

#include <windows.h>

int main(int argc, char **argv)
{
	if (argc != 3)
		return 2;
	unsigned long long left = (std::strtoull(argv[1], nullptr, 10) + 1) / 2 * 9;
	const DWORD block = 9 << 17; // the listing of one 256 KiB input block
	std::vector<char> text(block);
	for (DWORD i = 0; i < block; i += 9)
		std::memcpy(&text[i], "0x1234,\r\n", 9);
	const HANDLE f = CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
				     FILE_ATTRIBUTE_NORMAL, nullptr);
	if (f == INVALID_HANDLE_VALUE)
		return 1;
	while (left) {
		const DWORD n = left < block ? static_cast<DWORD>(left) : block;
		DWORD done = 0;
		if (!WriteFile(f, text.data(), n, &done, nullptr) || done != n)
			return 1;
		left -= n;
	}
	return CloseHandle(f) ? 0 : 1;
}
