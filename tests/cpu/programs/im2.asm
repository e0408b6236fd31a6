; Interrupt mode 2: two service routines reached through a vector table that the
; program builds at 0x9000 + vector byte. The main loop sleeps in HALT and, after
; each wake-up, reports the tick count to port MAIN.
; Routine A (vector 0x40) counts ticks and reports the count to port TICK.
; Routine B (vector 0x43, an odd table address) reports 0xB0 to port OTHER.
; Neither routine executes EI: RETI alone ends the service.

TABLE:  equ 0x9000
TICKS:  equ 0x8100
TICK:   equ 0x20
OTHER:  equ 0x21
MAIN:   equ 0x30

        org 0x0000
start:  ld sp, 0x7F00
        ld hl, service_a
        ld (TABLE + 0x40), hl
        ld hl, service_b
        ld (TABLE + 0x43), hl
        ld a, TABLE >> 8
        ld i, a
        im 2
        xor a
        ld (TICKS), a
        ei
main:   halt
        ld a, (TICKS)
        out (MAIN), a
        jr main

service_a:
        push af
        ld a, (TICKS)
        inc a
        ld (TICKS), a
        out (TICK), a
        pop af
        reti

service_b:
        push af
        ld a, 0xB0
        out (OTHER), a
        pop af
        reti
