; Swoopers: creatures that leave the shoal as sprites, dive at the pod with a
; sway, drop ink and come back in from the top. (Their ink: ink.asm.)

DIVER_COUNT:        equ 3
DIVER_SIZE:         equ 8
DIVER_STATE:        equ 0           ; DIVE_ below
DIVER_INDEX:        equ 1           ; its place in the shoal
DIVER_X:            equ 2
DIVER_Y:            equ 3
DIVER_TIME:         equ 4           ; frames since it left, or of its burst
DIVER_TYPE:         equ 5
DIVER_DROPS:        equ 6           ; ink it may still drop
DIVER_SLOT:         equ 7           ; its sprite slot

DIVE_FREE:          equ 0
DIVE_DOWN:          equ 1
DIVE_BACK:          equ 2
DIVE_BURST:         equ 3

INK_COUNT:          equ 2
INK_SIZE:           equ 4
INK_ON:             equ 0
INK_X:              equ 1
INK_Y:              equ 2

DIVE_BOTTOM:        equ 250         ; below this a swooper leaves and comes back from the top
DIVE_TOP:           equ 24
INK_FIRST_DROP:     equ 110
INK_SECOND_DROP:    equ 160
INK_BOTTOM:         equ 250
MANTA_Y:            equ 26
MANTA_RIGHT:        equ 208
BONUS_FRAMES:       equ 90
BONUS_ROW:          equ 3

reset_divers:
    ld hl,divers                ; divers and inks
    ld b,DIVER_COUNT * DIVER_SIZE + INK_COUNT * INK_SIZE
    xor a
reset_divers_clear:
    ld (hl),a
    inc hl
    djnz reset_divers_clear
    ld ix,divers
    ld (ix+DIVER_SLOT),SLOT_DIVER
    ld (ix+DIVER_SIZE+DIVER_SLOT),SLOT_DIVER + 1
    ld (ix+2*DIVER_SIZE+DIVER_SLOT),SLOT_DIVER + 2
    ld (manta_on),a
    ld (bonus_timer),a
    ld a,150
    ld (dive_timer),a
    ld a,60
    ld (ink_timer),a
    ld hl,1200
    ld (manta_timer),hl
    jp stop_voice2              ; no manta, no warble

; Swoopers back to their places in the shoal (a pod was lost), sprites gone.
recall_divers:
    ld ix,divers
    ld b,DIVER_COUNT
recall_next:
    ld a,(ix+DIVER_STATE)
    cp DIVE_DOWN
    jr z,recall_home
    cp DIVE_BACK
    jr nz,recall_skip
recall_home:
    ld e,(ix+DIVER_INDEX)
    ld d,0
    ld hl,grid
    add hl,de
    ld (hl),GRID_HOME
recall_skip:
    ld de,DIVER_SIZE
    add ix,de
    djnz recall_next
    ld hl,grid                  ; bursts end at once
    ld b,SHOAL_SIZE
recall_bursts:
    ld a,(hl)
    cp 3
    jr c,recall_burst_skip
    ld (hl),GRID_EMPTY
recall_burst_skip:
    inc hl
    djnz recall_bursts
    ret

move_divers:
    call maybe_start_dive
    call maybe_drop_shoal_ink
    ld ix,divers
    ld b,DIVER_COUNT
move_divers_next:
    push bc
    ld a,(ix+DIVER_STATE)
    cp DIVE_DOWN
    call z,dive_down
    ld a,(ix+DIVER_STATE)
    cp DIVE_BACK
    call z,dive_back
    ld a,(ix+DIVER_STATE)
    cp DIVE_BURST
    call z,dive_burst
    call show_diver
    pop bc
    ld de,DIVER_SIZE
    add ix,de
    djnz move_divers_next
    ret

; Every so often a creature of the shoal leaves it, if a swooper slot is free
; and the wave allows that many at once (one, then two, then three).
maybe_start_dive:
    ld a,(pod_dying)
    or a
    ret nz
    ld hl,dive_timer
    dec (hl)
    ret nz
    ld a,(wave)                 ; next time: 40 + up to 150 - 12 * wave frames
    add a,a
    add a,a
    ld b,a
    add a,a
    add a,b
    ld b,a
    ld a,150
    sub b
    jr c,dive_timer_short
    cp 40
    jr nc,dive_timer_range
dive_timer_short:
    ld a,40
dive_timer_range:
    ld b,a
    call random_below
    add a,40
    ld (dive_timer),a
    ld a,(wave)                 ; swoopers allowed at once
    cp DIVER_COUNT
    jr c,dive_allowed
    ld a,DIVER_COUNT
dive_allowed:
    ld c,a
    ld ix,divers
    ld b,DIVER_COUNT
    ld de,DIVER_SIZE
dive_find_free:
    ld a,(ix+DIVER_STATE)
    or a
    jr z,dive_found_free
    dec c
    ret z                       ; as many out as the wave allows
    add ix,de
    djnz dive_find_free
    ret
dive_found_free:
    ld c,8                      ; a few tries at a creature still in the shoal
dive_pick:
    ld b,SHOAL_SIZE
    call random_below
    ld e,a
    ld d,0
    ld hl,grid
    add hl,de
    ld a,(hl)
    cp GRID_HOME
    jr z,dive_picked
    dec c
    jr nz,dive_pick
    ret
dive_picked:
    ld (hl),GRID_AWAY
    ld (ix+DIVER_INDEX),e
    ld (ix+DIVER_STATE),DIVE_DOWN
    ld (ix+DIVER_TIME),0
    ld (ix+DIVER_DROPS),2
    ld a,e
    call draw_grid_creature     ; water where it was
    ld a,e
    call grid_place
    ld a,c
    call row_type
    ld (ix+DIVER_TYPE),a
    ld a,e
    call creature_cell
    ld a,b
    add a,a
    add a,a
    add a,a
    ld (ix+DIVER_X),a
    ld a,c
    add a,a
    add a,a
    add a,a
    ld (ix+DIVER_Y),a
    ld hl,sound_swoop
    jp play_on_voice2

; Down at the wave's speed, drifting towards the pod with a sway.
dive_down:
    inc (ix+DIVER_TIME)
    ld a,(dive_speed)
    add a,(ix+DIVER_Y)
    ld (ix+DIVER_Y),a
    cp DIVE_BOTTOM
    jr c,dive_down_steer
    ld (ix+DIVER_STATE),DIVE_BACK
    ld (ix+DIVER_Y),DIVE_TOP
    ret
dive_down_steer:
    ld a,(pod_x)
    ld b,(ix+DIVER_X)
    cp b
    jr z,dive_down_sway
    jr c,dive_down_left
    inc b
    jr dive_down_sway
dive_down_left:
    dec b
dive_down_sway:
    ld a,(ix+DIVER_TIME)        ; two pixels a frame to one side, then the other
    and 0x10
    ld a,b
    jr z,dive_down_sway_right
    dec a
    dec a
    jr dive_down_clamp
dive_down_sway_right:
    inc a
    inc a
dive_down_clamp:
    cp POD_MIN_X
    jr nc,dive_down_clamp_right
    ld a,POD_MIN_X
dive_down_clamp_right:
    cp POD_MAX_X + 1
    jr c,dive_down_x
    ld a,POD_MAX_X
dive_down_x:
    ld (ix+DIVER_X),a
    ; Ink at two depths.
    ld a,(ix+DIVER_DROPS)
    or a
    jr z,dive_down_touch
    ld b,INK_FIRST_DROP
    cp 2
    jr z,dive_down_drop_depth
    ld b,INK_SECOND_DROP
dive_down_drop_depth:
    ld a,(ix+DIVER_Y)
    cp b
    jr c,dive_down_touch
    dec (ix+DIVER_DROPS)
    ld b,(ix+DIVER_X)
    ld c,(ix+DIVER_Y)
    call drop_ink
dive_down_touch:
    ; Touching the pod loses it, and the swooper too.
    ld a,(pod_dying)
    or a
    ret nz
    ld a,(pod_x)
    sub (ix+DIVER_X)
    jr nc,dive_touch_x
    neg
dive_touch_x:
    cp 11
    ret nc
    ld a,(pod_y)
    sub (ix+DIVER_Y)
    jr nc,dive_touch_y
    neg
dive_touch_y:
    cp 11
    ret nc
    call lose_pod
    jp burst_diver

; From the top back to its place, which moves with the shoal.
dive_back:
    inc (ix+DIVER_TIME)
    ld a,(ix+DIVER_INDEX)
    call creature_cell
    ld a,b
    add a,a
    add a,a
    add a,a
    ld d,a                      ; home x
    ld a,c
    add a,a
    add a,a
    add a,a
    ld e,a                      ; home y
    ld a,(ix+DIVER_Y)
    cp e
    jr nc,dive_back_level
    add a,2
    ld (ix+DIVER_Y),a
    cp e
    jr c,dive_back_across
dive_back_level:
    ld (ix+DIVER_Y),e
dive_back_across:
    ld a,(ix+DIVER_X)
    sub d
    jr z,dive_back_home_x
    jr c,dive_back_right
    dec (ix+DIVER_X)
    dec (ix+DIVER_X)
    cp 2
    jr nc,dive_back_not_home
    ld (ix+DIVER_X),d
    jr dive_back_home_x
dive_back_right:
    inc (ix+DIVER_X)
    inc (ix+DIVER_X)
    cp -1
    jr c,dive_back_not_home
    ld (ix+DIVER_X),d
dive_back_home_x:
    ld a,(ix+DIVER_Y)
    cp e
    jr nz,dive_back_not_home
    ; Home: tiles again.
    ld (ix+DIVER_STATE),DIVE_FREE
    ld e,(ix+DIVER_INDEX)
    ld d,0
    ld hl,grid
    add hl,de
    ld (hl),GRID_HOME
    ld a,e
    jp draw_grid_creature
dive_back_not_home:
    ret

dive_burst:
    inc (ix+DIVER_TIME)
    ld a,(ix+DIVER_TIME)
    cp 24
    ret c
    ld (ix+DIVER_STATE),DIVE_FREE
    ret

; The swooper at IX is hit: it bursts and counts no more.
burst_diver:
    ld (ix+DIVER_STATE),DIVE_BURST
    ld (ix+DIVER_TIME),0
    ld e,(ix+DIVER_INDEX)
    ld d,0
    ld hl,grid
    add hl,de
    ld (hl),GRID_EMPTY
    ld hl,creatures_left
    dec (hl)
    ret

; The sprite of the swooper at IX: head first on the way down, upright on the
; way back, its burst spinning through the flips.
show_diver:
    ld e,(ix+DIVER_SLOT)
    ld a,(ix+DIVER_STATE)
    or a
    jp z,hide_sprite
    ld b,(ix+DIVER_X)
    ld c,(ix+DIVER_Y)
    cp DIVE_BURST
    jr z,show_diver_burst
    ld h,a                      ; state
    ld a,(ix+DIVER_TYPE)
    add a,SET_DRIFTER
    ld d,a
    ld a,(ix+DIVER_TIME)        ; picture: kind * 2 + frame
    rrca
    rrca
    rrca
    and 1
    ld l,a
    ld a,(ix+DIVER_TYPE)
    add a,a
    add a,l
    add a,SPRITE_DRIFTER_A
    add a,a
    add a,a
    dec h                       ; DIVE_DOWN: upside down
    jr nz,show_diver_code
    or FLIP_Y
show_diver_code:
    jp show_sprite
show_diver_burst:
    ld a,(ix+DIVER_TIME)
    rrca
    rrca
    and 3                       ; the four flips in turn
    ld l,a
    ld a,(ix+DIVER_TIME)
    cp 12
    ld a,SPRITE_BURST_A << 2
    jr c,show_diver_burst_picture
    ld a,SPRITE_BURST_B << 2
show_diver_burst_picture:
    or l
    ld d,SET_BURST
    jp show_sprite

; The beam's tip against the swoopers. Out: carry when it hit one.
beam_hits_diver:
    ld ix,divers
    ld b,DIVER_COUNT
beam_diver_next:
    ld a,(ix+DIVER_STATE)
    cp DIVE_DOWN
    jr z,beam_diver_test
    cp DIVE_BACK
    jr nz,beam_diver_skip
beam_diver_test:
    ld a,(beam_x)
    sub (ix+DIVER_X)
    jr nc,beam_diver_dx
    neg
beam_diver_dx:
    cp 8
    jr nc,beam_diver_skip
    ld a,(beam_y)
    sub (ix+DIVER_Y)            ; the tip within the creature's 16 rows
    cp 16
    jr c,beam_diver_hit
beam_diver_skip:
    ld de,DIVER_SIZE
    add ix,de
    djnz beam_diver_next
    or a
    ret
beam_diver_hit:
    ld a,(ix+DIVER_TYPE)        ; double points while swooping
    add a,a
    ld e,a
    ld d,0
    ld hl,swooper_points
    add hl,de
    ld e,(hl)
    inc hl
    ld d,(hl)
    call add_score
    call burst_diver
    ld hl,sound_hit
    call play_on_voice0
    scf
    ret
