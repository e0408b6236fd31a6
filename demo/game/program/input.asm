; The board's keys: edges for coins and starts, held keys for steering.

read_inputs:
    ld a,(input0)               ; pressed = was up (bit set) and is down (bit clear)
    ld b,a
    ld a,(INPUT0)
    ld (input0),a
    cpl
    and b
    ld (pressed0),a
    ld a,(input1)
    ld b,a
    ld a,(INPUT1)
    ld (input1),a
    cpl
    and b
    ld (pressed1),a
    ; The pod's controls: arrows, and 1 or 2 to fire.
    ld a,(input0)
    cpl
    and 0x0F
    ld c,a
    ld a,(input1)
    cpl
    and (1 << KEY_1) | (1 << KEY_2)
    jr z,read_inputs_no_fire
    set CTL_FIRE,c
read_inputs_no_fire:
    ld a,c
    ld (controls),a
    ret

; Key 3 adds a credit (up to 99; the first coin seeds the random numbers);
; 1 or 2 starts a game for one or two players when the credits allow.
take_coins_and_starts:
    ld a,(pressed0)
    bit KEY_3,a
    jr z,take_starts
    ld a,(seeded)
    or a
    jr nz,take_coin
    ld hl,(frame_count)         ; odd, so never 0, and one for each frame
    add hl,hl
    inc hl
    ld (random),hl
    ld a,1
    ld (seeded),a
take_coin:
    ld a,(credits)
    cp 0x99
    jr z,take_starts
    add a,1
    daa
    ld (credits),a
    ld hl,sound_coin
    call play_on_voice2
    ld a,(demo)                 ; a coin ends the attract mode, the demo too
    or a
    jr nz,take_coin_ends_attract
    ld a,(mode)
    or a                        ; MODE_ATTRACT
    jr nz,take_starts
take_coin_ends_attract:
    call enter_credited
take_starts:
    ld a,(mode)
    cp MODE_CREDITED
    ret nz
    ld a,(pressed1)
    ld b,1
    bit KEY_1,a
    jr nz,take_start
    ld b,2
    bit KEY_2,a
    ret z
take_start:
    ld a,(credits)              ; packed decimal: compare as numbers
    cp b
    ret c
    sub b
    daa
    ld (credits),a
    ld a,b
    jp start_game
