; A workload shaped like a game's main loop, for measuring the core: it reads
; the input bytes, keeps counters in RAM, draws into video memory through both
; of its windows, works on RAM through IX and IY with CB and ED instructions,
; calls a CRC routine, copies a block with LDIR, writes the interrupt latch and
; the ignored registers, and loops forever.

RAM:     equ 0x4C00
CRC:     equ 0x4C30
COUNTER: equ 0x4C10
INPUT0:  equ 0x5000
INPUT1:  equ 0x5040

        org 0x0000
start:  ld sp, 0x4FF0
        ld ix, RAM
        ld iy, RAM + 0x100
        ld hl, 0xFFFF
        ld (CRC), hl
        ld (CRC + 2), hl

loop:   ld a, (INPUT0)
        ld b, a
        ld a, (INPUT1)
        xor b
        ld (ix+2), a

        ld hl, (COUNTER)
        ld de, 0x0123
        add hl, de
        ld (COUNTER), hl
        ld a, (COUNTER + 2)
        add a, 7
        daa
        ld (COUNTER + 2), a

        ld hl, 0x4040
        ld b, 32
        ld a, (COUNTER)
draw:   ld (hl), a
        inc a
        inc hl
        djnz draw

        ld hl, 0xC440
        ld b, 16
        ld a, 5
colour: ld (hl), a
        inc hl
        djnz colour

        rlc (ix+2)
        bit 3, (ix+2)
        jr z, clear
        set 7, (iy+1)
clear:  res 6, (iy+1)
        ld a, (iy+1)
        srl a
        rl c
        sla (iy+3)
        inc (ix+4)
        ld a, (ix+4)
        add a, (iy+5)
        ld (iy+5), a

        ld hl, (COUNTER)
        ld bc, 0x0456
        and a
        sbc hl, bc
        adc hl, bc
        ld (RAM + 0x40), hl
        neg
        ex af, af'
        exx
        ld hl, RAM + 0x60
        rld
        exx
        ex af, af'

        ld a, (ix+2)
        call crcbyte
        ld a, (COUNTER)
        call crcbyte

        ld hl, RAM + 0x20
        ld de, RAM + 0x80
        ld bc, 16
        ldir

        ld a, 1
        ld (INPUT0), a
        ld (INPUT1), a
        ld (0x50C0), a
        ld (0x5045), a

        push ix
        pop hl
        push hl
        ex (sp), hl
        pop de
        ld a, d
        cp e
        jr nc, noswap
        ex de, hl
noswap: jp loop

; CRC-32 update of the byte in A into the CRC kept at CRC (little-endian).
crcbyte:
        push bc
        push de
        push hl
        ld de, (CRC)
        ld hl, (CRC + 2)
        xor e
        ld e, a
        ld b, 8
crcbit: srl h
        rr l
        rr d
        rr e
        jr nc, crcnext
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
crcnext: djnz crcbit
        ld (CRC), de
        ld (CRC + 2), hl
        pop hl
        pop de
        pop bc
        ret
