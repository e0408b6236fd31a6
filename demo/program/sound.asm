; Voice 0: a tone while key 1 or key 2 is held. Voice 1: a melody that loops.
; Voice 2: a falling blip whenever the ball hits a wall.

; A frequency register value for a tone of h Hz.
TONE_A4:            equ TONE_FACTOR * 440 / 3
TONE_E5:            equ TONE_FACTOR * 659 / 3
BLIP_START:         equ TONE_FACTOR * 2400 / 3
BLIP_FALL:          equ 1600
BLIP_FRAMES:        equ 12
NOTE_VOLUME:        equ 9
NOTE_RELEASE:       equ 2       ; frames of silence at the end of each note

init_sound:
    ld a,WAVE_ORGAN
    ld (VOICE1_WAVE),a
    ld a,WAVE_TRIANGLE
    ld (VOICE2_WAVE),a
    ld a,NOTE_VOLUME
    ld (VOICE2_VOLUME),a
    ld hl,melody
    ld (melody_pointer),hl
    ld a,1
    ld (SOUND_ENABLE),a
    ret

; Writes frequency DE to the registers from HL on, bits 4..7 first; bits
; 16..19 become 0. Voice 0 takes bits 0..3 separately.
set_frequency:
    ld a,e
    rrca
    rrca
    rrca
    rrca
    and 0x0F
    ld (hl),a
    inc hl
    ld a,d
    and 0x0F
    ld (hl),a
    inc hl
    ld a,d
    rrca
    rrca
    rrca
    rrca
    and 0x0F
    ld (hl),a
    inc hl
    ld (hl),0
    ret

key_tones:
    ld a,(input1)
    ld de,TONE_A4
    ld bc,WAVE_SQUARE * 256 + 10
    bit KEY_1,a
    jr z,key_tone_set
    ld de,TONE_E5
    ld bc,WAVE_SAW * 256 + 12
    bit KEY_2,a
    jr z,key_tone_set
    ld de,0
    ld c,0
key_tone_set:
    ld a,b
    ld (VOICE0_WAVE),a
    ld a,c
    ld (VOICE0_VOLUME),a
    ld a,e
    and 0x0F
    ld (VOICE0_FREQ_LOW),a
    ld hl,VOICE0_FREQ
    jp set_frequency

play_melody:
    ld a,(melody_timer)
    or a
    jr z,melody_next
    dec a
    ld (melody_timer),a
    cp NOTE_RELEASE
    ret nz
    xor a
    ld (VOICE1_VOLUME),a
    ret
melody_next:
    ld hl,(melody_pointer)
    ld e,(hl)
    inc hl
    ld d,(hl)
    inc hl
    ld a,e
    and d
    inc a
    jr nz,melody_note_found
    ld hl,melody                ; 0xFFFF ends the tune: start again
    ld (melody_pointer),hl
    xor a
    ld (melody_note),a
    jr melody_next
melody_note_found:
    ld a,(hl)
    inc hl
    ld (melody_timer),a
    ld (melody_pointer),hl
    ld hl,melody_note
    inc (hl)
    ld a,NOTE_VOLUME
    ld (VOICE1_VOLUME),a
    ld hl,VOICE1_FREQ
    jp set_frequency

start_blip:
    ld hl,BLIP_START
    ld (blip_frequency),hl
    ld a,BLIP_FRAMES
    ld (blip_timer),a
    ret

play_blip:
    ld de,0
    ld a,(blip_timer)
    or a
    jr z,blip_set
    dec a
    ld (blip_timer),a
    ld hl,(blip_frequency)
    ld de,-BLIP_FALL
    add hl,de
    ld (blip_frequency),hl
    ex de,hl
blip_set:
    ld hl,VOICE2_FREQ
    jp set_frequency
