/* Frames: the count the frame interrupt keeps, and waiting for the next. */
#include "kelvoran.h"

volatile uint16_t kv_frame_count;

/* The halt is at a global label the frame interrupt knows: taken between the
 * test and the halt, it returns past the halt instead of into it. The board
 * loses a frame's interrupt when interrupts are disabled as the frame ends,
 * and the interrupt is only ever armed again by a write to 0x5000: so the
 * wait arms it too, and a program that uses di now and then keeps going. */
void kv_wait_frame(void) __naked {
    __asm
        ld      a, (_kv_frame_count)
        ld      c, a
    00001$:
        ld      (0x5000), a
        ld      a, (_kv_frame_count)
        cp      a, c
        jp      nz, _kv_read_keys
    _kv_halt_point == .                 ; (not a label: keeps 00001$ in scope)
        halt
        jr      00001$
    __endasm;
}

void kv_wait_frames(uint8_t n) {
    while (n--) kv_wait_frame();
}
