/* Prints the words built into the program, one per line in hexadecimal. */
#include <stdint.h>
#include <stdio.h>

static const uint16_t firmware[] = {
#include "firmware.txt"
};

int main(void)
{
	size_t i;

	for (i = 0; i < sizeof firmware / sizeof firmware[0]; ++i)
		printf("%04x\n", (unsigned)firmware[i]);
	return fflush(stdout) == 0 ? 0 : 1;
}
