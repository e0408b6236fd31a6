/* tick increments table[0] through helper, wrapping from 255 to 0. */
static unsigned char table[4];
unsigned char *ptr;
static void helper(void) { table[0]++; }
void tick(void) { helper(); }
