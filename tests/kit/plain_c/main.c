/* Plain C, nothing of the board: arithmetic through the compiler's helper
 * routines, initialised and zeroed data, the string functions. The test
 * reads the results from memory. */
#include <stdint.h>
#include <string.h>

struct pair {
    int16_t a, b;
};

static const struct pair pairs[] = {
    {1234, 1000}, {-1234, 1000}, {1234, -1000}, {-1234, -1000}, {-32768, -32768},
    {32767, -32768}, {255, 255}, {-1, 1}, {0x80, 0x80}, {-129, 300},
};
#define PAIRS (sizeof pairs / sizeof pairs[0])

int32_t products[PAIRS];
uint32_t unsigned_products[PAIRS];
int16_t quotients[PAIRS];
int16_t remainders[PAIRS];
int32_t initialised = 123456789;
char text[8];
volatile uint8_t done;

int main(void) {
    uint8_t i;
    for (i = 0; i < PAIRS; ++i) {
        products[i] = (int32_t)pairs[i].a * pairs[i].b;
        unsigned_products[i] = (uint32_t)(uint16_t)pairs[i].a * (uint16_t)pairs[i].b;
        quotients[i] = pairs[i].a / pairs[i].b;
        remainders[i] = pairs[i].a % pairs[i].b;
    }
    initialised += 1;
    strcpy(text, "PLAIN C");
    done = 1;
    return 0;
}
