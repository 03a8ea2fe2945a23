// The bound of the table that table.h declares, as sizeof tells it in
// a file of its own; C and C++ alike.
#include "table.h"
#if defined(__cplusplus)
extern "C"
#endif
unsigned long table_bound(void);
unsigned long table_bound(void)
{
	return sizeof table / sizeof table[0];
}
