// The pending file's names.
#include "bytepack-listing/pending_name.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "bytepack-listing/sha256.h"

// A file system may take nothing but whole UTF-8: a byte 10xxxxxx
// continues a character.
static std::size_t character_start(const std::string &s, std::size_t at)
{
	while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
		--at;
	return at;
}

std::string pending_name(const std::string &last, const std::string &tag)
{
	const std::size_t suffix = sizeof PENDING_SUFFIX - 1;
	if (1 + last.size() + tag.size() + suffix < NAME_MAX_BYTES)
		return "." + last + tag + PENDING_SUFFIX;
	const std::size_t room = NAME_MAX_BYTES - 1 - PENDING_HASH_DIGITS - tag.size() - suffix;
	const std::size_t keep = character_start(last, room - 1);
	return "." + last.substr(0, keep) + std::string(room - keep, '~') + sha256_hex(last).substr(0, PENDING_HASH_DIGITS) +
	       tag + PENDING_SUFFIX;
}

std::string unique_tag(int attempt)
{
	const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
	const std::string seed = std::to_string(now) + "/" + std::to_string(attempt) + "/" +
				 std::to_string(reinterpret_cast<std::uintptr_t>(&attempt));
	return "-" + sha256_hex(seed).substr(0, 8);
}

bool is_unique_pending_name(const std::string &name, const std::string &last)
{
	const std::string model = pending_name(last, unique_tag(0));
	const std::size_t digits = model.size() - (sizeof PENDING_SUFFIX - 1) - 8;
	if (name.size() != model.size() || name.compare(0, digits, model, 0, digits) != 0 ||
	    name.compare(digits + 8, std::string::npos, model, digits + 8, std::string::npos) != 0)
		return false;
	for (std::size_t at = digits; at < digits + 8; ++at)
		if (!((name[at] >= '0' && name[at] <= '9') || (name[at] >= 'a' && name[at] <= 'f')))
			return false;
	return true;
}
