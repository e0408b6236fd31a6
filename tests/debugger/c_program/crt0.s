; Start-up for the debugger's C test program: a stack in work RAM, the
; initialised globals copied in, then main; the frame interrupt (mode 1)
; calls on_frame and arms the next one.
	.module crt0
	.globl _main
	.globl _on_frame
	.area _HEADER (ABS)
	.org 0x0000
	di
	ld sp,#0x4c00
	im 1
	call gsinit
	ei
	call _main
halt_here:
	halt
	jr halt_here
	.org 0x0038
	push af
	push bc
	push de
	push hl
	push iy
	call _on_frame
	ld a,#1
	ld (0x5000),a
	pop iy
	pop hl
	pop de
	pop bc
	pop af
	ei
	reti
	.area _HOME
	.area _CODE
	.area _INITIALIZER
	.area _GSINIT
gsinit:
	ld bc, #l__INITIALIZER
	ld a, b
	or a, c
	jr Z, gsinit_done
	ld de, #s__INITIALIZED
	ld hl, #s__INITIALIZER
	ldir
gsinit_done:
	.area _GSFINAL
	ret
	.area _DATA
	.area _INITIALIZED
	.area _BSEG
	.area _BSS
	.area _HEAP
