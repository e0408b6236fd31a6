; Selection sort of an array of unsigned bytes, IX on the slot being filled and
; IY scanning the rest of the array.
; In:  COUNT (1..255) at COUNT_AT, the bytes at ARRAY.
; Out: the sorted bytes to port RESULT, in order; then HALT.

ARRAY:    equ 0x8000
COUNT_AT: equ 0x7FF0
RESULT:   equ 0x10

        org 0x0000
start:  ld sp, 0x7F00
        ld a, (COUNT_AT)
        ld c, a
        ld ix, ARRAY
outer:  ld a, c
        cp 2
        jr c, emit
        push ix
        pop iy
        ld b, c
        dec b
inner:  ld a, (iy+1)
        cp (ix+0)
        jr nc, noswap
        ld d, (ix+0)
        ld (ix+0), a
        ld (iy+1), d
noswap: inc iy
        djnz inner
        inc ix
        dec c
        jr outer

emit:   ld hl, ARRAY
        ld a, (COUNT_AT)
        ld b, a
emitl:  ld a, (hl)
        out (RESULT), a
        inc hl
        djnz emitl
        halt
