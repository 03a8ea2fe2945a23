// What the pending file takes of the output it replaces: what cp's
// truncate-and-write would leave of that output, decided here, given
// through the seam's settings (platform/settings.h).
#ifndef BYTEPACK_BYTEPACK_LISTING_OUTPUT_SETTINGS_H
#define BYTEPACK_BYTEPACK_LISTING_OUTPUT_SETTINGS_H

#include <cstdio>

// Gives the pending file `pending` the output's (`output`) owner and
// group, its access exactly (its permissions, and its access list or
// none: one the pending file inherited from its folder goes), and its
// other extended attributes; not the capabilities a program file gives
// its process, which any write drops, nor, where this process may not
// keep them, its set-user-ID bit and its set-group-ID bit with group
// execute, which such a write drops too. The permissions come last: the
// pending file, made with none beyond its owner's, opens to no one else
// before it has all of the output's. False (errno) where any of it cannot
// be given: the output is then better written in place. A system that
// keeps no such settings (Windows) gives the pending file its folder's
// inherited access, as a file the dialogue creates has.
bool give_output_settings(std::FILE *pending, std::FILE *output);

#endif
