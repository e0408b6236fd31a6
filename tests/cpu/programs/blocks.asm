; Block moves and searches.
; In:  256 bytes at SOURCE.
; 1. LDIR copies them to COPY.
; 2. LDDR moves the copy up by three bytes, in place.
; 3. The 259 bytes from COPY on are summed; the 16-bit sum goes to port RESULT (low, high).
; 4. CPIR looks for the byte 0x5A in the moved block; HL and BC afterwards go to
;    port RESULT (L, H, C, B), then 1 if it was found, else 0. Then HALT.

SOURCE: equ 0x8000
COPY:   equ 0x9000
RESULT: equ 0x10

        org 0x0000
start:  ld sp, 0x7F00
        ld hl, SOURCE
        ld de, COPY
        ld bc, 256
        ldir

        ld hl, COPY + 255
        ld de, COPY + 258
        ld bc, 256
        lddr

        ld hl, COPY
        ld bc, 259
        ld de, 0
suml:   ld a, (hl)
        add a, e
        ld e, a
        jr nc, nocarry
        inc d
nocarry: inc hl
        dec bc
        ld a, b
        or c
        jr nz, suml
        ld a, e
        out (RESULT), a
        ld a, d
        out (RESULT), a

        ld hl, COPY + 3
        ld bc, 256
        ld a, 0x5A
        cpir
        ld a, 0
        jr nz, report
        inc a
report: ld d, a
        ld a, l
        out (RESULT), a
        ld a, h
        out (RESULT), a
        ld a, c
        out (RESULT), a
        ld a, b
        out (RESULT), a
        ld a, d
        out (RESULT), a
        halt
