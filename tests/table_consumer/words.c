// Prints every word of the table that table.h declares, up to its
// count, which #if and static_assert take too; C and C++ alike.
#include <stdio.h>
#include "table.h"
#if !defined(table_WORDS) || table_WORDS < 1
#error "the header gives no table_WORDS"
#endif
#if defined(__cplusplus)
static_assert(sizeof table / sizeof table[0] == table_WORDS, "the bound is the words'");
extern "C"
#else
_Static_assert(sizeof table / sizeof table[0] == table_WORDS, "the bound is the words'");
#endif
void print_words(void);
void print_words(void)
{
	unsigned long i;
	for (i = 0; i < table_WORDS; ++i)
		printf("%04x\n", (unsigned)table[i]);
}
