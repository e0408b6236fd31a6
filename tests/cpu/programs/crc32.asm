; CRC-32 (reflected, polynomial 0xEDB88320) of a block.
; In:  the block at DATA, its length (1..65535) as a word at LENGTH.
; Out: the four CRC bytes, least significant first, to port RESULT; then HALT.
;
; The CRC lives in H L D E (bits 31..24, 23..16, 15..8, 7..0) and is shifted
; right one bit at a time with SRL/RR; IX walks the block.

DATA:   equ 0x8000
LENGTH: equ 0x7FF0
RESULT: equ 0x10

        org 0x0000
start:  ld sp, 0x7F00
        ld ix, DATA
        ld bc, (LENGTH)
        ld hl, 0xFFFF
        ld d, h
        ld e, l
next:   ld a, b
        or c
        jr z, done
        ld a, (ix+0)
        xor e
        ld e, a
        inc ix
        push bc
        ld b, 8
shift:  srl h
        rr l
        rr d
        rr e
        jr nc, nopoly
        ld a, h
        xor 0xED
        ld h, a
        ld a, l
        xor 0xB8
        ld l, a
        ld a, d
        xor 0x83
        ld d, a
        ld a, e
        xor 0x20
        ld e, a
nopoly: djnz shift
        pop bc
        dec bc
        jr next
done:   ld a, e
        cpl
        out (RESULT), a
        ld a, d
        cpl
        out (RESULT), a
        ld a, l
        cpl
        out (RESULT), a
        ld a, h
        cpl
        out (RESULT), a
        halt
