; A small program for the headless runner's tests. Each frame interrupt
; counts the frame at 0x4C00, records the input byte at 0x5000 as the program
; saw it in that frame at 0x4D00 + frame, and writes the frame number as a
; tile code and colour into the first video cell. One voice plays throughout.

        org 0x0000
        di
        ld sp, 0x4BF0
        im 1
        xor a
        ld (0x4C00), a
        ; voice 0: waveform 1, full volume, frequency 0x01000, sound on
        ld a, 1
        ld (0x5045), a
        ld (0x5053), a
        ld (0x5001), a
        ld a, 15
        ld (0x5055), a
        ld (0x5000), a          ; arm the frame interrupt
        ei
idle:   ld a, (0x5000)
        ld (0x4C02), a          ; the input bytes as the program reads them
        ld a, (0x5040)
        ld (0x4C03), a
        jr idle

        ds 0x0038 - $, 0        ; pad up to the interrupt entry
frame:  push af
        push hl
        ld hl, 0x4C00
        inc (hl)
        ld l, (hl)
        ld h, 0x4D
        ld a, (0x5000)
        ld (hl), a              ; input byte seen in this frame
        ld a, (0x4C00)
        ld (0x4000), a          ; tile code of the first cell
        ld (0x4400), a          ; and its colour
        ld (0x5000), a          ; arm the next frame interrupt
        pop hl
        pop af
        ei
        reti
