; Sixteen-digit packed BCD addition and subtraction with DAA.
; In:  two numbers of SIZE bytes, least significant byte first, at NUM_A and NUM_B.
; Out: A + B to port SUM (SIZE bytes, then the carry out as 0 or 1);
;      A - B to port DIFFERENCE (SIZE bytes, then the borrow as 0 or 1); then HALT.

NUM_A:      equ 0x8000
NUM_B:      equ 0x8010
SIZE:       equ 8
SUM:        equ 0x10
DIFFERENCE: equ 0x11

        org 0x0000
start:  ld sp, 0x7F00
        ld hl, NUM_A
        ld de, NUM_B
        ld b, SIZE
        and a
addl:   ld a, (de)
        adc a, (hl)
        daa
        out (SUM), a
        inc hl
        inc de
        djnz addl
        ld a, 0
        rla
        out (SUM), a

        ld hl, NUM_A
        ld de, NUM_B
        ld b, SIZE
        and a
subl:   ld a, (hl)
        ex de, hl
        sbc a, (hl)
        ex de, hl
        daa
        out (DIFFERENCE), a
        inc hl
        inc de
        djnz subl
        ld a, 0
        rla
        out (DIFFERENCE), a
        halt
