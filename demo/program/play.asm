; The moving things: the ship under the arrow keys, the bouncing ball (key 3
; changes its colour) and the arrow that runs through its four flips.

BALL_MIN_X:         equ 8
BALL_MAX_X:         equ 200
BALL_MIN_Y:         equ 32
BALL_MAX_Y:         equ 240
ARROW_X:            equ 176
ARROW_Y:            equ 160

init_play:
    ld a,SHIP_START_X
    ld (ship_x),a
    ld a,SHIP_START_Y
    ld (ship_y),a
    ld a,40
    ld (ball_x),a
    ld a,64
    ld (ball_y),a
    ld a,2
    ld (ball_dx),a
    ld a,1
    ld (ball_dy),a
    ld a,0xFF
    ld (input0),a
    ld (input1),a
    ret

move_ship:
    ld a,(input0)
    ld c,a
    ld a,(ship_x)
    bit KEY_LEFT,c
    jr nz,ship_not_left
    cp SHIP_MIN_X + SHIP_STEP
    jr c,ship_not_left
    sub SHIP_STEP
ship_not_left:
    bit KEY_RIGHT,c
    jr nz,ship_not_right
    cp SHIP_MAX_X
    jr nc,ship_not_right
    add a,SHIP_STEP
ship_not_right:
    ld (ship_x),a
    ld a,(ship_y)
    bit KEY_UP,c
    jr nz,ship_not_up
    cp SHIP_MIN_Y + SHIP_STEP
    jr c,ship_not_up
    sub SHIP_STEP
ship_not_up:
    bit KEY_DOWN,c
    jr nz,ship_not_down
    cp SHIP_MAX_Y
    jr nc,ship_not_down
    add a,SHIP_STEP
ship_not_down:
    ld (ship_y),a
    ret

; Each axis: step, and at a wall turn round and start the bounce sound.
move_ball:
    ld a,(ball_dx)
    ld b,a
    ld a,(ball_x)
    add a,b
    cp BALL_MIN_X
    jr c,ball_turn_x
    cp BALL_MAX_X + 1
    jr c,ball_store_x
ball_turn_x:
    ld a,b
    neg
    ld (ball_dx),a
    call start_blip
    ld a,(ball_x)
ball_store_x:
    ld (ball_x),a
    ld a,(ball_dy)
    ld b,a
    ld a,(ball_y)
    add a,b
    cp BALL_MIN_Y
    jr c,ball_turn_y
    cp BALL_MAX_Y + 1
    jr c,ball_store_y
ball_turn_y:
    ld a,b
    neg
    ld (ball_dy),a
    call start_blip
    ld a,(ball_y)
ball_store_y:
    ld (ball_y),a
    ; Key 3 going down: next ball colour.
    ld a,(last_input0)
    cpl
    ld b,a
    ld a,(input0)
    or b                        ; bit clear only if up before and down now
    bit KEY_3,a
    ret nz
    ld a,(ball_colour)
    inc a
    and 3
    ld (ball_colour),a
    ret

turn_arrow:
    ld a,(arrow_phase)
    inc a
    ld (arrow_phase),a
    ret

; Slot 0 is drawn last, so the ship stays in front.
place_sprites:
    ld a,SPRITE_SHIP << 2
    ld (SPRITE_CODES + 0),a
    ld a,SET_SHIP
    ld (SPRITE_CODES + 1),a
    ld a,(ship_x)
    ld b,a
    ld a,(ship_y)
    ld c,a
    ld e,0
    call sprite_position

    ld a,SPRITE_BALL << 2
    ld (SPRITE_CODES + 2),a
    ld a,(ball_colour)
    add a,SET_BALL_FIRST
    ld (SPRITE_CODES + 3),a
    ld a,(ball_x)
    ld b,a
    ld a,(ball_y)
    ld c,a
    ld e,2
    call sprite_position

    ld a,(arrow_phase)          ; a new flip every 32 frames
    rlca
    rlca
    rlca
    and 3
    or SPRITE_ARROW << 2
    ld (SPRITE_CODES + 4),a
    ld a,SET_ARROW
    ld (SPRITE_CODES + 5),a
    ld bc,ARROW_X * 256 + ARROW_Y
    ld e,4
    jp sprite_position

; Screen position B = left, C = top of the sprite whose coordinate pair is at
; SPRITE_COORDS + E. The board counts both coordinates backwards.
sprite_position:
    ld d,0
    ld hl,SPRITE_COORDS
    add hl,de
    ld a,239
    sub b
    ld (hl),a
    inc hl
    ld a,15                     ; 271 - top, in eight bits
    sub c
    ld (hl),a
    ret
