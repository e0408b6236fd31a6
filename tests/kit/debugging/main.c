/* Calls of every kind for the debugger to step over: a function of the
 * program's own that takes its arguments off the stack as it returns, the
 * kit's C and assembly routines, the compiler's own library (no debug
 * records) and the wait for the next frame; then the program's own message
 * and stop once. */
#include <kelvoran.h>

uint16_t n;
uint16_t total;
uint32_t product;
uint16_t rest;
uint8_t frames;

static uint8_t add_four(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    total += a + b + c + d;
    return (uint8_t)total;
}

void main(void) {
    for (;;) {
        ++n;
        frames = add_four(1, 2, 3, frames);
        kv_put_text(0, 0, "STEP", 1);
        product = (uint32_t)n * total;
        rest = total % n;
        kv_wait_frame();
        if (n == 3) {
            KV_MESSAGE("THIRD FRAME");
            KV_BREAK();
        }
    }
}
