; Kelvoran demo board program.
; Shows a title and text through the portrait cell layout, counts frames on
; the frame interrupt (interrupt mode 2, vector from port 0), moves a ship with
; the arrow keys, bounces a ball, plays tones on keys 1 and 2 and a melody.

include 'board.inc'
include 'tiles.inc'

; Work RAM.
STACK_TOP:          equ 0x4FF0  ; grows down, below the sprite registers
VECTOR_TABLE:       equ 0x4D00  ; 256 + 1 bytes, page aligned for the I register
VECTOR:             equ 0xA6    ; the data-bus byte given with the frame interrupt

frame_count:        equ 0x4C00  ; word: frame interrupts taken
bcd_frames:         equ 0x4C02  ; three bytes, packed decimal, low byte first
input0:             equ 0x4C05  ; inputs as read this frame
input1:             equ 0x4C06
last_input0:        equ 0x4C07  ; inputs of the previous frame, for key-down edges
ship_x:             equ 0x4C08  ; screen column of the ship's left edge
ship_y:             equ 0x4C09  ; screen row of the ship's top edge
ball_x:             equ 0x4C0A
ball_y:             equ 0x4C0B
ball_dx:            equ 0x4C0C  ; signed step per frame
ball_dy:            equ 0x4C0D
ball_colour:        equ 0x4C0E  ; 0..3
arrow_phase:        equ 0x4C0F
melody_pointer:     equ 0x4C10  ; word
melody_timer:       equ 0x4C12
melody_note:        equ 0x4C13
blip_frequency:     equ 0x4C14  ; word
blip_timer:         equ 0x4C16
bad_vector:         equ 0x4C17  ; set when an interrupt arrives through a wrong vector
print_colour:       equ 0x4C18
RAM_VARIABLES:      equ 0x4C00
RAM_VARIABLES_SIZE: equ 0x40

SHIP_START_X:       equ 104
SHIP_START_Y:       equ 200
SHIP_MIN_X:         equ 8
SHIP_MAX_X:         equ 200
SHIP_MIN_Y:         equ 32
SHIP_MAX_Y:         equ 240
SHIP_STEP:          equ 2

    org 0
reset:
    di
    ld sp,STACK_TOP
    jp start

    ds 0x38 - $, 0
mode1_interrupt:                ; only reached if the board ignored interrupt mode 2
    jp wrong_vector

    ds 0x66 - $, 0
nmi:
    retn

start:
    im 1
    ; Silence and clear the sound and sprite registers before anything shows.
    xor a
    ld (SOUND_ENABLE),a
    ld hl,VOICE0_WAVE
    ld b,VOICE2_VOLUME - VOICE0_WAVE + 1
clear_sound:
    ld (hl),a
    inc hl
    djnz clear_sound
    ld hl,SPRITE_CODES
    ld b,16
clear_codes:
    ld (hl),a
    inc hl
    djnz clear_codes
    ld hl,SPRITE_COORDS         ; coordinate 0xFF: left of the screen, not drawn
    ld b,16
park_sprites:
    ld (hl),0xFF
    inc hl
    djnz park_sprites

    ld hl,RAM_VARIABLES
    ld de,RAM_VARIABLES + 1
    ld bc,RAM_VARIABLES_SIZE - 1
    ld (hl),a
    ldir

    call clear_screen
    call draw_border
    call draw_patterns
    ld ix,static_texts
    call print_list

    call init_play
    call init_sound
    call init_interrupts

    ld (INPUT0),a               ; arm the first frame interrupt
    ei
main_loop:
    halt                        ; until the frame interrupt
    call read_inputs
    call move_ship
    call move_ball
    call turn_arrow
    call place_sprites
    call key_tones
    call play_melody
    call play_blip
    call count_frame
    call draw_status
    call show_keys
    jr main_loop

; Interrupt mode 2 through a table in RAM: every entry but ours leads to the
; wrong-vector handler, so a board that hands over another byte shows it.
init_interrupts:
    ld hl,VECTOR_TABLE
    ld b,129
fill_vectors:
    ld (hl),wrong_vector & 0xFF
    inc hl
    ld (hl),wrong_vector >> 8
    inc hl
    djnz fill_vectors
    ld hl,frame_interrupt
    ld (VECTOR_TABLE + VECTOR),hl
    ld a,VECTOR_TABLE >> 8
    ld i,a
    im 2
    ld a,VECTOR
    out (INTERRUPT_VECTOR_PORT),a
    ret

frame_interrupt:
    push af
    push hl
    ld (INPUT0),a               ; any write re-arms the frame interrupt
    ld hl,(frame_count)
    inc hl
    ld (frame_count),hl
    pop hl
    pop af
    ei
    reti

wrong_vector:
    push af
    ld a,1
    ld (bad_vector),a
    pop af
    jr frame_interrupt

read_inputs:
    ld a,(input0)
    ld (last_input0),a
    ld a,(INPUT0)
    ld (input0),a
    ld a,(INPUT1)
    ld (input1),a
    ret

; Frames shown, in packed decimal (exercises DAA).
count_frame:
    ld hl,bcd_frames
    ld a,(hl)
    add a,1
    daa
    ld (hl),a
    inc hl
    ld a,(hl)
    adc a,0
    daa
    ld (hl),a
    inc hl
    ld a,(hl)
    adc a,0
    daa
    ld (hl),a
    ret

include 'screen.asm'
include 'play.asm'
include 'sound.asm'
include 'texts.asm'

program_end:
