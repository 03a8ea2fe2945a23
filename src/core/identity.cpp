// Two snapshots of files compared: the one identity compare of both
// programs.
#include "core/identity.h"

#include <cstring>

bool same_file(const file_facts &a, const file_facts &b)
{
	return a.identified && b.identified && std::memcmp(a.id, b.id, FILE_ID_SIZE) == 0 &&
	       (!a.device_known || !b.device_known || a.device == b.device);
}

// Devices and Windows pipes: nothing that emptying could destroy.
static bool has_no_identity(const file_facts &f)
{
	return f.kind == KIND_CHARACTER_DEVICE || (f.kind == KIND_PIPE && !f.identified);
}

// Two different files agreeing in number, size and modification time to
// the nanosecond are rare enough that refusing them costs only a retyped
// name; a file whose identity the system did not tell may be any.
bool may_be_same(const file_facts &a, const file_facts &b)
{
	if (has_no_identity(a) || has_no_identity(b))
		return false;
	if (!a.identified || !b.identified)
		return true;
	if (std::memcmp(a.id, b.id, FILE_ID_SIZE) != 0)
		return false;
	return same_file(a, b) || (a.size == b.size && a.modified_seconds == b.modified_seconds &&
				   a.modified_nanoseconds == b.modified_nanoseconds);
}

bool name_leads_to(const file_name &name, const file_facts &file, bool follow_link)
{
	return same_file(facts_of_name(name, follow_link), file);
}
