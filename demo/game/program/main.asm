; DEEP LANTERN - a fixed-screen shooter for the Kelvoran board.
;
; The player steers a lantern pod along the sea floor (left and right, and a
; little up and down) and fires beams of light upward. Four rows of six sea
; creatures hang in a shoal that sways from side to side and sinks a row at
; each turn; now and then one leaves the shoal, swoops at the pod, drops ink
; and, if it survives, swims back in from the top. Coral reefs shelter the pod
; and crumble under beams and ink alike. A manta glides across the top now
; and then for a bonus. A cleared shoal brings the next wave: quicker steps,
; more swoopers, faster ink.
;
; Controls: 3 inserts a coin (a credit); 1 starts one player, 2 two players
; (two credits), taking turns; during play the arrows steer and 1 or 2 fires.
; Three pods each. The attract mode cycles a title, the score table and a
; self-playing demo.
;
; Scoring (packed decimal, six digits): drifter 10, spindle 20, gulper 30,
; each doubled while it swoops; manta 50, 100, 150 or 300. An extra pod at
; 3000 points. The high score stays for as long as the board runs.
;
; The board: interrupt mode 2 with the vector byte sent to port 0, the frame
; interrupt re-armed by a write to 0x5000 on each frame; the main loop waits
; for it with HALT. The shoal, reefs, sea floor and texts are tiles with a
; colour set per cell; the pod, its beam, the swoopers, the ink and the manta
; are the eight sprites, with flips. Three voices: effects, the shoal's beat
; (quicker with every wave and every loss) and jingles, swoops and the manta.
;
; RAM map (plain RAM from 0x4800; the stack grows down from 0x4FF0):
;   0x4C00  general state: frame count, random number, inputs, credits, mode
;   0x4C40  the active player: score, pods, wave, creatures left, shoal grid
;   0x4C60  player 1's saved copy, 0x4C80 player 2's (while not at play)
;   0x4CA0  swoopers, 0x4CB8 ink drops, 0x4CC0 the three sound channels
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
controls:           equ 0x4C08      ; what steers the pod this frame, CTL_ bits set while held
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
pod_x:              equ 0x4C16      ; left edge, screen pixels
pod_y:              equ 0x4C17      ; top edge
beam_on:            equ 0x4C18
beam_x:             equ 0x4C19
beam_y:             equ 0x4C1A
shoal_x:            equ 0x4C1B      ; column of the shoal's left edge
shoal_y:            equ 0x4C1C      ; row of its top edge
shoal_dir:          equ 0x4C1D      ; 1 right, 0xFF left
shoal_timer:        equ 0x4C1E      ; frames to the next step
shoal_frame:        equ 0x4C1F      ; 0 or 1: the creatures' picture
beat:               equ 0x4C20      ; which of the four beat notes comes next
dive_timer:         equ 0x4C21      ; frames to the next swoop
manta_on:           equ 0x4C22
manta_x:            equ 0x4C23
manta_dir:          equ 0x4C24
manta_timer:        equ 0x4C25      ; word: frames to the next manta
bonus_timer:        equ 0x4C27      ; frames the bonus points stay shown
ai_target:          equ 0x4C28      ; where the demo's pod is heading
pod_dying:          equ 0x4C29      ; frames of the pod's burst left, 0 while alive
hud_blink:          equ 0x4C2A
last_controls:      equ 0x4C2B
ink_speed:          equ 0x4C2C      ; pixels per frame
dive_speed:         equ 0x4C2D      ; pixels per frame
demo_timer:         equ 0x4C2E      ; word: frames left of the demo
bonus_points:       equ 0x4C30      ; two bytes, packed decimal: the manta's last bonus
shoal_period:       equ 0x4C32      ; frames between steps
ink_timer:          equ 0x4C33      ; frames to the shoal's next ink drop
booted:             equ 0x4C34      ; BOOTED_MARK once the work RAM is cleared: a
                                    ; high score kept by the host may go in now
BOOTED_MARK:        equ 0x5A
GENERAL_SIZE:       equ 0x40

; The active player. The same layout is saved per player while the other plays.
player:             equ 0x4C40
score:              equ player + 0  ; three bytes, packed decimal, high byte first
pods:               equ player + 3  ; pods left, counting the one in play
wave:               equ player + 4  ; 1, 2, ...
creatures_left:     equ player + 5  ; in the shoal or swooping
grid:               equ player + 6  ; 24 bytes, GRID_ values, row by row from the top
extra_pod_given:    equ player + 30 ; the extra pod at EXTRA_POD_SCORE came
PLAYER_SIZE:        equ 31
player1_saved:      equ 0x4C60
player2_saved:      equ 0x4C80

divers:             equ 0x4CA0      ; DIVER_COUNT records of DIVER_SIZE bytes
inks:               equ 0x4CB8      ; INK_COUNT records of INK_SIZE bytes
channels:           equ 0x4CC0      ; three sound channels of CHANNEL_SIZE bytes
RAM_END:            equ 0x4CE4

; Modes of the main loop.
MODE_ATTRACT:       equ 0           ; title, score table, demo play
MODE_CREDITED:      equ 1           ; credits in, waiting for 1 or 2
MODE_GET_READY:     equ 2           ; a player's turn begins
MODE_PLAY:          equ 3
MODE_POD_LOST:      equ 4           ; the pod's burst, then the next turn
MODE_WAVE_CLEARED:  equ 5
MODE_GAME_OVER:     equ 6

; controls bits (set while held).
CTL_UP:             equ 0
CTL_LEFT:           equ 1
CTL_RIGHT:          equ 2
CTL_DOWN:           equ 3
CTL_FIRE:           equ 4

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
    dw run_pod_lost
    dw run_wave_cleared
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
random_below_reduce:
    cp b
    ret c
    sub b
    jr random_below_reduce

include 'screen.asm'
include 'input.asm'
include 'attract.asm'
include 'game.asm'
include 'pod.asm'
include 'shoal.asm'
include 'divers.asm'
include 'ink.asm'
include 'manta.asm'
include 'score.asm'
include 'hud.asm'
include 'sound.asm'
include 'texts.asm'

program_end:
