// Prints the bound of the table from another file, then its words.
#include <stdio.h>
#if defined(__cplusplus)
extern "C" {
#endif
void print_words(void);
unsigned long table_bound(void);
#if defined(__cplusplus)
}
#endif
int main(void)
{
	printf("%lu\n", table_bound());
	print_words();
	return 0;
}
