; Three sound channels, one per voice. A sound is a table: its priority, then
; steps of seven bytes (frames, waveform, volume, frequency word, slide word
; added each frame) ended by a frames byte of 0 (silence) or 0xFF (again
; from the first step). A sound replaces the one playing on its voice unless
; that one has a higher priority.
;
; Voice 0: the diver's own sounds (flash, pearls, glimmers, breath, loss).
; Voice 1: jingles and warnings (low air, a hunter turning). Voice 2: coins
; and the hunters' throb.
; A frequency word of h Hz is 32 * h / 3 (the voices play 32 samples a period).

CHANNEL_SIZE:       equ 12
CH_STEP:            equ 0           ; word: the next step, 0 when silent
CH_START:           equ 2           ; word: the first step
CH_TIMER:           equ 4           ; frames left of the step
CH_FREQUENCY:       equ 5           ; word
CH_SLIDE:           equ 7           ; word
CH_PRIORITY:        equ 9
CH_WAVE:            equ 10
CH_VOLUME:          equ 11
STEP_SIZE:          equ 7

; Sound HL on a voice; they keep IX, which the creatures' loops walk with.
play_on_voice0:
    push ix
    ld ix,channels
    jr play_sound_keeping_ix
play_on_voice1:
    push ix
    ld ix,channels + CHANNEL_SIZE
    jr play_sound_keeping_ix
play_on_voice2:
    push ix
    ld ix,channels + 2 * CHANNEL_SIZE
play_sound_keeping_ix:
    call play_sound
    pop ix
    ret

; Starts sound HL on channel IX unless a higher priority sound plays there.
play_sound:
    ld a,(ix+CH_STEP)
    or (ix+CH_STEP+1)
    jr z,play_sound_start
    ld a,(hl)
    cp (ix+CH_PRIORITY)
    ret c
play_sound_start:
    ld a,(hl)
    ld (ix+CH_PRIORITY),a
    inc hl
    ld (ix+CH_STEP),l
    ld (ix+CH_STEP+1),h
    ld (ix+CH_START),l
    ld (ix+CH_START+1),h
    ld (ix+CH_TIMER),0          ; the first step loads at the next update
    ret

stop_voice2:
    ld ix,channels + 2 * CHANNEL_SIZE
    xor a
    ld (ix+CH_STEP),a
    ld (ix+CH_STEP+1),a
    ret

; Every channel silent.
silence:
    ld hl,channels
    ld b,3 * CHANNEL_SIZE
    xor a
silence_next:
    ld (hl),a
    inc hl
    djnz silence_next
    ret

; Once a frame: each channel steps on and its voice's registers follow.
update_sound:
    ld ix,channels
    call update_channel
    ld hl,VOICE0_WAVE
    ld de,VOICE0_FREQ
    ld bc,VOICE0_VOLUME
    call write_voice
    ld a,(ix+CH_FREQUENCY)      ; voice 0 alone has the lowest four bits
    and 0x0F
    ld (VOICE0_FREQ_LOW),a
    ld ix,channels + CHANNEL_SIZE
    call update_channel
    ld hl,VOICE1_WAVE
    ld de,VOICE1_FREQ
    ld bc,VOICE1_VOLUME
    call write_voice
    ld ix,channels + 2 * CHANNEL_SIZE
    call update_channel
    ld hl,VOICE2_WAVE
    ld de,VOICE2_FREQ
    ld bc,VOICE2_VOLUME
    ; fall through

; Channel IX into the registers: waveform at HL, frequency from DE (bits 4..7,
; 8..11, 12..15, 16..19), volume at BC.
write_voice:
    ld a,(ix+CH_WAVE)
    ld (hl),a
    ld a,(ix+CH_VOLUME)
    ld (bc),a
    ex de,hl
    ld a,(ix+CH_FREQUENCY)
    rrca
    rrca
    rrca
    rrca
    and 0x0F
    ld (hl),a
    inc hl
    ld a,(ix+CH_FREQUENCY+1)
    and 0x0F
    ld (hl),a
    inc hl
    ld a,(ix+CH_FREQUENCY+1)
    rrca
    rrca
    rrca
    rrca
    and 0x0F
    ld (hl),a
    inc hl
    ld (hl),0
    ret

update_channel:
    ld a,(ix+CH_STEP)
    or (ix+CH_STEP+1)
    jr z,channel_quiet
    ld a,(ix+CH_TIMER)
    or a
    jr nz,channel_slide
    ; The next step.
    ld l,(ix+CH_STEP)
    ld h,(ix+CH_STEP+1)
    ld a,(hl)
    or a
    jr z,channel_end
    inc a
    jr nz,channel_load
    ld l,(ix+CH_START)          ; 0xFF: from the first step again
    ld h,(ix+CH_START+1)
    ld a,(hl)
channel_load:
    ld a,(hl)
    ld (ix+CH_TIMER),a
    inc hl
    ld a,(hl)
    ld (ix+CH_WAVE),a
    inc hl
    ld a,(hl)
    ld (ix+CH_VOLUME),a
    inc hl
    ld a,(hl)
    ld (ix+CH_FREQUENCY),a
    inc hl
    ld a,(hl)
    ld (ix+CH_FREQUENCY+1),a
    inc hl
    ld a,(hl)
    ld (ix+CH_SLIDE),a
    inc hl
    ld a,(hl)
    ld (ix+CH_SLIDE+1),a
    inc hl
    ld (ix+CH_STEP),l
    ld (ix+CH_STEP+1),h
    jr channel_count
channel_slide:
    ld l,(ix+CH_FREQUENCY)
    ld h,(ix+CH_FREQUENCY+1)
    ld e,(ix+CH_SLIDE)
    ld d,(ix+CH_SLIDE+1)
    add hl,de
    ld (ix+CH_FREQUENCY),l
    ld (ix+CH_FREQUENCY+1),h
channel_count:
    dec (ix+CH_TIMER)
    ret
channel_end:
    ld (ix+CH_STEP),a
    ld (ix+CH_STEP+1),a
channel_quiet:
    xor a
    ld (ix+CH_FREQUENCY),a
    ld (ix+CH_FREQUENCY+1),a
    ld (ix+CH_VOLUME),a
    ret
