; Start-up code for C programs on the board: reset and frame interrupt entry,
; the C data set up, the frame interrupt armed, then main().
;
; The program sits at 0x0000 in the 16 KB program ROM; the C data and the
; stack share work RAM (0x4800-0x4FEF), the stack growing down from the sprite
; slots at 0x4FF0.

        .module crt0
        .globl  _main
        .globl  _kv_frame_count
        .globl  _kv_halt_point

        .area   _HEADER (ABS)
        .org    0x0000
_kv_reset::
        di
        ld      sp, #0x4FF0
        jp      _kv_start

        ; Interrupt mode 1: the frame interrupt comes here at the end of
        ; every frame. It counts the frame and arms the next one; the
        ; library's kv_wait_frame() waits for the count to change.
        ; Interrupt mode 1: the frame interrupt comes here at the end of
        ; every frame.
        .org    0x0038
        jp      _kv_frame_interrupt

        .org    0x0066
        retn                            ; nothing drives NMI on the board

        ; Counts the frame and arms the next one. kv_wait_frame() waits for
        ; the count to change with a halt; an interrupt that comes between
        ; its test and the halt returns past the halt, so no frame is missed.
_kv_frame_interrupt::
        push    af
        push    hl
        push    de
        ld      hl, (_kv_frame_count)
        inc     hl
        ld      (_kv_frame_count), hl
        ld      (0x5000), a             ; any write arms the next frame's interrupt
        ld      hl, #6
        add     hl, sp
        ld      e, (hl)
        inc     hl
        ld      d, (hl)                 ; DE: where the program was
        ld      a, e
        cp      #<_kv_halt_point
        jr      nz, resume
        ld      a, d
        cp      #>_kv_halt_point
        jr      nz, resume
        inc     de
        ld      (hl), d
        dec     hl
        ld      (hl), e
resume:
        pop     de
        pop     hl
        pop     af
        ei
        reti

_kv_start::
        ; The board keeps RAM across a reset: silence the voices, hide the
        ; sprites and turn the sound off before the program's own start.
        xor     a
        ld      hl, #0x4FF0             ; the sprite slots' images and colours
        ld      b, #16
clear_slots:
        ld      (hl), a
        inc     hl
        djnz    clear_slots
        ld      hl, #0x5041             ; sound enable, voices and sprite positions
        ld      b, #0x2F
clear_registers:
        ld      (hl), a
        inc     hl
        djnz    clear_registers

        call    gsinit
        im      1
        ld      (0x5000), a             ; arm the first frame interrupt
        ei
        call    _main
        ; A program whose main() returns keeps its picture and sound.
stopped:
        halt
        jr      stopped

        ; The link order of the areas: code and the ROM copy of the
        ; initialised data first, then RAM.
        .area   _HOME
        .area   _CODE
        .area   _INITIALIZER
        .area   _GSINIT
        .area   _GSFINAL

        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP

        ; Global set-up: variables without an initial value are zeroed,
        ; those with one get it copied from ROM. Code the compiler puts in
        ; _GSINIT runs after this, and _GSFINAL closes it with the ret.
        .area   _GSINIT
gsinit::
        ld      bc, #l__DATA
        ld      a, b
        or      a, c
        jr      z, data_zeroed
        ld      hl, #s__DATA
        ld      (hl), #0
        dec     bc
        ld      a, b
        or      a, c
        jr      z, data_zeroed
        ld      d, h
        ld      e, l
        inc     de
        ldir
data_zeroed:
        ld      bc, #l__INITIALIZER
        ld      a, b
        or      a, c
        jr      z, data_copied
        ld      de, #s__INITIALIZED
        ld      hl, #s__INITIALIZER
        ldir
data_copied:

        .area   _GSFINAL
        ret
