// bytepack-listing's run: the listing of INPUT into OUTPUT, with no
// dialogue.
#ifndef BYTEPACK_BYTEPACK_LISTING_RUN_H
#define BYTEPACK_BYTEPACK_LISTING_RUN_H

#include <cstdio>

#include "bytepack-listing/call.h"
#include "core/streams.h"
#include "platform/file_name.h"

// Lists `input` into `output` ("-" for standard input and output). A
// regular or missing output is written as a pending file beside it and renamed
// onto it once whole and closed; where that cannot be (a device, a FIFO,
// a folder that takes no new file, an output that cannot be renamed onto),
// it is written in place. Every refusal of the dialogue holds. Says
// nothing on success; a failure puts one line on `errors` naming the
// program, the file and the reason. Standard output, as the output, is
// closed here; `closed` says which standard streams the program was
// started without. `options` say how the listing is written, and whether
// an input of odd length is refused: it then leaves the output as it was
// (but for standard output and an output written in place, which hold the
// words before its last byte where the length was known only at its end).
// Returns the exit status, 0 or 1.
int list_file(const file_name &input, const file_name &output, closed_streams closed, const table &options,
	      std::FILE *errors);

#endif
