; The glimmers: jellies that glow by themselves, seen anywhere, drifting.
; Caught, one fills the lamp with a quarter of its oil and comes back
; elsewhere a while later.

GLIMMER_COUNT:      equ 2
GLIMMER_SIZE:       equ 6
G_X:                equ 0
G_Y:                equ 1
G_DX:               equ 2
G_DY:               equ 3
G_TIMER:            equ 4           ; frames to the next turn, or to coming back
G_ON:               equ 5
GLIMMER_OIL:        equ FULL_LAMP / 4
GLIMMER_AWAY:       equ 240
GLIMMER_TOP:        equ 48

; Both glimmers out in the water at once.
reset_glimmers:
    ld ix,glimmers
    ld e,GLIMMER_COUNT
reset_glimmers_next:
    call place_glimmer
    ld bc,GLIMMER_SIZE
    add ix,bc
    dec e
    jr nz,reset_glimmers_next
    ret

; The glimmer at IX somewhere new, drifting. Keeps DE.
place_glimmer:
    ld b,MAX_X - 16
    call random_below
    add a,8
    ld (ix+G_X),a
    ld b,HUNTER_BOTTOM - GLIMMER_TOP - 16
    call random_below
    add a,GLIMMER_TOP + 8
    ld (ix+G_Y),a
    ld (ix+G_ON),1
    ld (ix+G_TIMER),1
    ret

; One frame of both glimmers; with A = 1 they can be caught.
move_glimmers:
    ld (glimmer_catchable),a
    ld ix,glimmers
    ld e,SLOT_GLIMMER
move_glimmers_next:
    call move_glimmer
    ld bc,GLIMMER_SIZE
    add ix,bc
    inc e
    ld a,e
    cp SLOT_GLIMMER + GLIMMER_COUNT
    jr nz,move_glimmers_next
    ret
glimmer_catchable:  equ 0x4B3C

move_glimmer:
    ld a,(ix+G_ON)
    or a
    jr nz,move_glimmer_on
    call hide_sprite
    dec (ix+G_TIMER)
    ret nz
    jp place_glimmer
move_glimmer_on:
    dec (ix+G_TIMER)
    jr nz,move_glimmer_drift
    ld b,64
    call random_below
    add a,48
    ld (ix+G_TIMER),a
move_glimmer_way:
    ld b,3
    call random_below
    dec a
    ld (ix+G_DX),a
    ld b,3
    call random_below
    dec a
    ld (ix+G_DY),a
move_glimmer_drift:
    ld a,(frame_count)          ; a pixel every fourth frame
    and 3
    jr nz,move_glimmer_catch
    ld a,(ix+G_X)
    add a,(ix+G_DX)
    cp 8
    jr c,move_glimmer_turn_x
    cp MAX_X - 7
    jr c,move_glimmer_x
move_glimmer_turn_x:
    ld a,(ix+G_DX)
    neg
    ld (ix+G_DX),a
    ld a,(ix+G_X)
move_glimmer_x:
    ld (ix+G_X),a
    ld a,(ix+G_Y)
    add a,(ix+G_DY)
    cp GLIMMER_TOP
    jr c,move_glimmer_turn_y
    cp HUNTER_BOTTOM - 16
    jr c,move_glimmer_y
move_glimmer_turn_y:
    ld a,(ix+G_DY)
    neg
    ld (ix+G_DY),a
    ld a,(ix+G_Y)
move_glimmer_y:
    ld (ix+G_Y),a
move_glimmer_catch:
    ld a,(glimmer_catchable)
    or a
    jr z,move_glimmer_show
    ld a,(diver_lost)
    or a
    jr nz,move_glimmer_show
    ld a,(diver_x)
    sub (ix+G_X)
    jr nc,move_glimmer_catch_x
    neg
move_glimmer_catch_x:
    cp 12
    jr nc,move_glimmer_show
    ld a,(diver_y)
    sub (ix+G_Y)
    jr nc,move_glimmer_catch_y
    neg
move_glimmer_catch_y:
    cp 12
    jr nc,move_glimmer_show
    ; Caught: oil for the lamp, points, and away for a while.
    ld (ix+G_ON),0
    ld (ix+G_TIMER),GLIMMER_AWAY
    ld a,(lamp)
    add a,GLIMMER_OIL
    cp FULL_LAMP + 1
    jr c,move_glimmer_oil
    ld a,FULL_LAMP
move_glimmer_oil:
    ld (lamp),a
    push de
    ld de,GLIMMER_POINTS
    call add_score
    ld hl,sound_glimmer
    call play_on_voice0
    pop de
    jp hide_sprite
move_glimmer_show:
    ; It pulses between two brightnesses, its bell opening and closing.
    ld b,(ix+G_X)
    ld c,(ix+G_Y)
    ld a,(frame_count)
    and 32
    rrca
    rrca
    rrca
    rrca
    rrca
    ld d,a
    add a,SPRITE_GLIMMER_A
    add a,a
    add a,a
    push af
    ld a,d
    add a,SET_GLIMMER
    ld d,a
    pop af
    jp show_sprite
