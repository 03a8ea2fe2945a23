// The one lock of both programs.
#include "core/lock.h"

bool lock_against_other_runs(std::FILE *f, const file_facts &facts)
{
	if (facts.kind != KIND_REGULAR)
		return true;
	const lock_result r = lock_file(f);
	return r == LOCK_TAKEN || r == LOCK_NONE;
}
