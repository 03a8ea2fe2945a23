// The replaced output's settings, as the pending file takes them.
#include "bytepack-listing/output_settings.h"

#include "platform/settings.h"

static bool has_access_list(const file_settings &s)
{
	for (const file_attribute &a : s.attributes)
		if (a.kind == ATTRIBUTE_ACCESS_LIST)
			return true;
	return false;
}

// The bits a write by this process would leave of `mode`.
static unsigned kept_by_a_write(unsigned mode)
{
	if (!(mode & (MODE_SET_USER_ID | MODE_SET_GROUP_ID)) || may_keep_set_id())
		return mode;
	mode &= ~MODE_SET_USER_ID;
	if ((mode & (MODE_SET_GROUP_ID | MODE_GROUP_EXECUTE)) == (MODE_SET_GROUP_ID | MODE_GROUP_EXECUTE))
		mode &= ~MODE_SET_GROUP_ID;
	return mode;
}

// The owner first: a change of owner clears the set-ID bits, which the
// permissions then give back where they are kept.
bool give_output_settings(std::FILE *pending, std::FILE *output)
{
	file_settings was, now;
	if (!settings_of(output, was) || !settings_of(pending, now))
		return false;
	if (!was.told)
		return true;
	if ((was.owner != now.owner || was.group != now.group) && !give_owner(pending, was.owner, was.group))
		return false;
	if (!has_access_list(was))
		for (const file_attribute &a : now.attributes)
			if (a.kind == ATTRIBUTE_ACCESS_LIST && !drop_attribute(pending, a))
				return false;
	for (const file_attribute &a : was.attributes)
		if (a.kind != ATTRIBUTE_CAPABILITY && !give_attribute(pending, a))
			return false;
	return give_mode(pending, kept_by_a_write(was.mode));
}
