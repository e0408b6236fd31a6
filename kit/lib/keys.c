/* The keys as one mask, with what changed since the last read. */
#include "kelvoran.h"

uint8_t kv_keys_held;
uint8_t kv_keys_pressed;
uint8_t kv_keys_released;

void kv_read_keys(void) {
    uint8_t in0 = (uint8_t)~KV_BYTE(KV_INPUT0);
    uint8_t in1 = (uint8_t)~KV_BYTE(KV_INPUT1);
    uint8_t now = (uint8_t)((in0 & 0x0F) | ((in0 & KV_INPUT0_BUTTON3) << 1) |
                            ((in1 & (KV_INPUT1_BUTTON1 | KV_INPUT1_BUTTON2)) >> 1));
    kv_keys_pressed = now & (uint8_t)~kv_keys_held;
    kv_keys_released = kv_keys_held & (uint8_t)~now;
    kv_keys_held = now;
}
