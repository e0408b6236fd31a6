; DEEP LANTERN - a diver's game of light in the dark sea, for the Kelvoran board.
;
; Night on the water. The diver goes down from the boat with a lantern into a
; sea that is black: only the cells round the lantern are lit, by switching
; their colour sets, and what the light has passed over stays faintly
; remembered. Pearls lie in shells on the rock ledges and on the floor; bring
; every one up and climb back to the boat to end the dive. The lantern fades
; as it burns and is refilled by catching the glimmers, jellies that glow by
; themselves; the air runs down below the surface and comes back only up
; there. Hunters swim in the dark, drawn by the light: their throb is heard
; growing before their eyes are seen. A flash of the lantern (1 or 2, held to
; flash again) drives off those that hunt the diver, at a cost of oil. Each
; dive is deeper: more pearls, more and quicker hunters, less air.
;
; Controls: 3 inserts a coin (a credit); 1 starts one diver, 2 two divers
; (two credits), taking turns; during play the arrows swim and 1 or 2 flashes.
; Three dives each, and an extra one at 5000 points. The attract mode cycles
; a title with a light that roams a sea floor, the field guide and a dive
; that plays by itself.
;
; Scoring (packed decimal, six digits): a pearl 100, a glimmer 25, a hunter
; driven off 50; at the end of a dive 5 for each unit of air left. The high
; score stays for as long as the board runs (and the host may keep it: see
; booted below).
;
; The board: interrupt mode 2 with the vector byte sent to port 0, the frame
; interrupt re-armed by a write to 0x5000 on each frame; the main loop waits
; for it with HALT. The sea, rock, sand, weed and shells are tiles whose
; colour sets make the light; the diver, four hunters, two glimmers and the
; bubbles are the eight sprites, with flips and colour sets that follow the
; light too. Three voices: the diver's sounds, jingles and warnings, and the
; hunters' throb (louder and quicker as the nearest one closes in).
;
; RAM map (plain RAM from 0x4800; the stack grows down from 0x4FF0):
;   0x4800  the sea floor's height in each column
;   0x4B00  the pearls' cells, then scratch of the sea, the light and the texts
;   0x4C00  general state: frame count, random number, inputs, credits, mode
;   0x4C40  the active player: score, dives, depth, pearls
;   0x4C60  player 1's saved copy, 0x4C80 player 2's (while not at play)
;   0x4CA0  hunters, 0x4CC0 the three sound channels, 0x4CE4 glimmers
;   0x4D00  interrupt vector table (257 bytes)
;   0x4BFF  scratch byte of clear_rows

include 'board.inc'
include 'art.inc'
include 'font.inc'

STACK_TOP:          equ 0x4FF0
VECTOR_TABLE:       equ 0x4D00
VECTOR:             equ 0x3C        ; our data-bus byte for the frame interrupt

; General state.
frame_count:        equ 0x4C00      ; word
random:             equ 0x4C02      ; word, never 0
input0:             equ 0x4C04      ; as read this frame (active low)
input1:             equ 0x4C05
pressed0:           equ 0x4C06      ; keys that went down this frame (bit set)
pressed1:           equ 0x4C07
controls:           equ 0x4C08      ; what steers the diver this frame, CTL_ bits set while held
credits:            equ 0x4C09      ; packed decimal
mode:               equ 0x4C0A      ; MODE_ below
mode_timer:         equ 0x4C0B      ; word: frames left in the mode's current phase
attract_page:       equ 0x4C0D
players:            equ 0x4C0E      ; 1 or 2
current:            equ 0x4C0F      ; 0 player 1, 1 player 2
high_score:         equ 0x4C10      ; three bytes, packed decimal, high byte first
seeded:             equ 0x4C13      ; the random number was seeded at the first coin
print_colour:       equ 0x4C14
demo:               equ 0x4C15      ; 1 while the attract mode plays by itself
diver_x:            equ 0x4C16      ; left edge, screen pixels
diver_y:            equ 0x4C17      ; top edge
diver_flips:        equ 0x4C18      ; FLIP_X while facing left
diver_frame:        equ 0x4C19      ; counts the kicks
air:                equ 0x4C1A      ; 0..FULL_AIR
air_timer:          equ 0x4C1B      ; frames to the next breath used
lamp:               equ 0x4C1C      ; oil, 0..FULL_LAMP
lamp_timer:         equ 0x4C1D      ; frames to the next drop of oil burnt
flash_timer:        equ 0x4C1E      ; frames of the flash left
flash_wait:         equ 0x4C1F      ; frames before a held button flashes again
light_col:          equ 0x4C20      ; the light wanted: centre cell and radius
light_row:          equ 0x4C21
light_radius:       equ 0x4C22
lit_col:            equ 0x4C23      ; the light on the screen (lit_radius NO_LIGHT: none)
lit_row:            equ 0x4C24
lit_radius:         equ 0x4C25
surfaced:           equ 0x4C26      ; 1 while the diver's head is in the air
warn_timer:         equ 0x4C27      ; frames to the next low-air warning
ai_target_x:        equ 0x4C28      ; where the demo's diver is heading
ai_target_y:        equ 0x4C29
diver_lost:         equ 0x4C2A      ; frames of the lost diver's fall left, 0 while all is well
lost_cause:         equ 0x4C2B      ; CAUSE_ below
nearest:            equ 0x4C2C      ; distance to the nearest hunter that hunts, 0xFF none
throb_timer:        equ 0x4C2D      ; frames to the next throb
demo_timer:         equ 0x4C2E      ; word: frames left of the demo
hunter_speed:       equ 0x4C30      ; pixels a hunter gains in 8 frames
air_period:         equ 0x4C31      ; frames a unit of air lasts
title_step:         equ 0x4C32      ; where the title's roaming light is
new_best:           equ 0x4C33      ; this game beat the high score
booted:             equ 0x4C34      ; BOOTED_MARK once the work RAM is cleared: a
                                    ; high score kept by the host may go in now
BOOTED_MARK:        equ 0x5A
sea_seed:           equ 0x4C35      ; word: the sea floor's own random numbers
hunters_active:     equ 0x4C37
GENERAL_SIZE:       equ 0x40

; The active player. The same layout is saved per player while the other plays.
player:             equ 0x4C40
score:              equ player + 0  ; three bytes, packed decimal, high byte first
dives:              equ player + 3  ; dives left, counting the one under way
depth:              equ player + 4  ; 1, 2, ...: the dive reached
pearls_left:        equ player + 5
pearls_taken:       equ player + 6  ; a bit per pearl of this depth
extra_dive_given:   equ player + 7  ; the extra dive at EXTRA_DIVE_SCORE came
PLAYER_SIZE:        equ 8
player1_saved:      equ 0x4C60
player2_saved:      equ 0x4C80

hunters:            equ 0x4CA0      ; HUNTER_COUNT records of HUNTER_SIZE bytes
channels:           equ 0x4CC0      ; three sound channels of CHANNEL_SIZE bytes
glimmers:           equ 0x4CE4      ; GLIMMER_COUNT records of GLIMMER_SIZE bytes
RAM_END:            equ 0x4CF0

floor_tops:         equ 0x4800      ; 28 bytes: the row of each column's sea floor
pearl_cells:        equ 0x4B00      ; MAX_PEARLS records: column, row

; Modes of the main loop.
MODE_ATTRACT:       equ 0           ; title, field guide, demo dive
MODE_CREDITED:      equ 1           ; credits in, waiting for 1 or 2
MODE_GET_READY:     equ 2           ; a diver goes down from the boat
MODE_PLAY:          equ 3
MODE_DIVER_LOST:    equ 4           ; the diver sinks away, then the next turn
MODE_DIVE_DONE:     equ 5           ; every pearl up: the air left counts
MODE_GAME_OVER:     equ 6

; controls bits (set while held).
CTL_UP:             equ 0
CTL_LEFT:           equ 1
CTL_RIGHT:          equ 2
CTL_DOWN:           equ 3
CTL_FIRE:           equ 4

; Why a diver was lost.
CAUSE_HUNTER:       equ 0
CAUSE_AIR:          equ 1

; Sprite slots.
SLOT_DIVER:         equ 0
SLOT_HUNTER:        equ 1           ; to 4
SLOT_GLIMMER:       equ 5           ; and 6
SLOT_BUBBLES:       equ 7

    org 0
reset:
    di
    ld sp,STACK_TOP
    jp start

    ds 0x38 - $, 0
mode1_interrupt:                ; reached only if the board ignored interrupt mode 2
    ei
    reti

    ds 0x66 - $, 0
nmi:
    retn

start:
    im 1
    xor a
    ld (SOUND_ENABLE),a
    ld hl,VOICE0_WAVE           ; silence every sound register
    ld b,VOICE2_VOLUME - VOICE0_WAVE + 1
clear_sound_registers:
    ld (hl),a
    inc hl
    djnz clear_sound_registers
    call hide_sprites
    ld hl,0x4800                ; all work RAM below the vector table
    ld de,0x4801
    ld bc,VECTOR_TABLE - 0x4800 - 1
    ld (hl),a
    ldir
    ld a,BOOTED_MARK
    ld (booted),a
    ld hl,0xACE1                ; until the first coin seeds it
    ld (random),hl
    ld a,0xFF
    ld (input0),a
    ld (input1),a
    call clear_screen
    call init_interrupts
    call enter_attract
    ld (INPUT0),a               ; arm the first frame interrupt
    ei

main_loop:
    halt                        ; until the frame interrupt
    call read_inputs
    call take_coins_and_starts
    call run_mode
    call update_sound
    call draw_hud
    jr main_loop

; Jumps to the handler of the current mode.
run_mode:
    ld a,(mode)
    add a,a
    ld e,a
    ld d,0
    ld hl,mode_handlers
    add hl,de
    ld a,(hl)
    inc hl
    ld h,(hl)
    ld l,a
    jp (hl)

mode_handlers:
    dw run_attract
    dw run_credited
    dw run_get_ready
    dw run_play
    dw run_diver_lost
    dw run_dive_done
    dw run_game_over

; Interrupt mode 2 through a table in RAM whose entries all lead to the frame
; handler; the vector byte sent to port 0 picks one of them (an even byte,
; since the table holds whole words).
init_interrupts:
    ld hl,VECTOR_TABLE
    ld b,129
fill_vectors:
    ld (hl),frame_interrupt & 0xFF
    inc hl
    ld (hl),frame_interrupt >> 8
    inc hl
    djnz fill_vectors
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

; A 16-bit xorshift generator. Out: A = a fresh random byte; keeps BC, DE.
next_random:
    push hl
    ld hl,(random)
    ld a,h
    rra
    ld a,l
    rra
    xor h
    ld h,a
    ld a,l
    rra
    ld a,h
    rra
    xor l
    ld l,a
    xor h
    ld h,a
    ld (random),hl
    pop hl
    ret

; Out: A = a random number from 0 to B - 1 (B > 0); keeps BC, DE, HL.
random_below:
    call next_random
    ; fall through

; Out: A = A kept below B (B > 0): its low bits, as many as B needs, less B
; once if that is still too many. Keeps BC, DE, HL.
scale_below:
    push de
    ld e,a
    ld a,b
    dec a
    ld d,a                      ; D = B - 1 with every bit under its top one set
    srl a
    or d
    ld d,a
    srl a
    srl a
    or d
    ld d,a
    srl a
    srl a
    srl a
    srl a
    or d
    and e
    pop de
    cp b
    ret c
    sub b
    ret

include 'screen.asm'
include 'input.asm'
include 'attract.asm'
include 'game.asm'
include 'seabed.asm'
include 'light.asm'
include 'diver.asm'
include 'hunters.asm'
include 'glimmers.asm'
include 'score.asm'
include 'hud.asm'
include 'sound.asm'
include 'texts.asm'

program_end:
