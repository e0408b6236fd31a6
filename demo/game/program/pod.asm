; The lantern pod and its beam, the reefs and the sea floor, and the demo's
; pretend player.

SLOT_POD:           equ 0           ; drawn last: in front of everything
SLOT_BEAM:          equ 1
SLOT_DIVER:         equ 2           ; 2, 3, 4
SLOT_INK:           equ 5           ; 5, 6
SLOT_MANTA:         equ 7

POD_START_X:        equ 104
POD_START_Y:        equ 244
POD_MIN_X:          equ 8
POD_MAX_X:          equ 200
POD_MIN_Y:          equ 228
POD_MAX_Y:          equ 246
POD_STEP:           equ 2
BEAM_STEP:          equ 6
BEAM_TOP:           equ 24          ; the beam fades above this row of pixels
REEF_ROW:           equ 26
FLOOR_ROW:          equ 33

reset_pod:
    ld a,POD_START_X
    ld (pod_x),a
    ld (ai_target),a
    ld a,POD_START_Y
    ld (pod_y),a
    xor a
    ld (pod_dying),a
    ld (beam_on),a
    ld e,SLOT_BEAM
    jp hide_sprite

; Steers the pod by `controls` and fires when the beam is free.
move_pod:
    ld a,(pod_dying)
    or a
    ret nz
    ld a,(controls)
    ld c,a
    ld a,(pod_x)
    bit CTL_LEFT,c
    jr z,pod_not_left
    cp POD_MIN_X + POD_STEP
    jr c,pod_not_left
    sub POD_STEP
pod_not_left:
    bit CTL_RIGHT,c
    jr z,pod_not_right
    cp POD_MAX_X
    jr nc,pod_not_right
    add a,POD_STEP
pod_not_right:
    ld (pod_x),a
    ld a,(pod_y)
    bit CTL_UP,c
    jr z,pod_not_up
    cp POD_MIN_Y + 1
    jr c,pod_not_up
    dec a
pod_not_up:
    bit CTL_DOWN,c
    jr z,pod_not_down
    cp POD_MAX_Y
    jr nc,pod_not_down
    inc a
pod_not_down:
    ld (pod_y),a
    bit CTL_FIRE,c
    ret z
    ld a,(beam_on)
    or a
    ret nz
    inc a
    ld (beam_on),a
    ld a,(pod_x)
    ld (beam_x),a
    ld a,(pod_y)
    sub 6
    ld (beam_y),a
    ld hl,sound_beam
    jp play_on_voice0

; The pod's sprite: whole while alive, its burst in two pictures while lost.
show_pod:
    ld a,(pod_dying)
    or a
    jr z,show_pod_alive
    dec a
    ld (pod_dying),a
    jr z,show_pod_gone
    ld b,SPRITE_POD_BURST_A << 2
    cp 40
    jr nc,show_pod_burst
    ld b,SPRITE_POD_BURST_B << 2
    and 4                       ; the last pieces flicker
    jr z,show_pod_burst
    ld b,(SPRITE_POD_BURST_B << 2) | FLIP_X
show_pod_burst:
    ld a,b
    ld d,SET_BURST
    jr show_pod_sprite
show_pod_gone:
    ld a,1                      ; stays lost until the mode moves on
    ld (pod_dying),a
    ld e,SLOT_POD
    jp hide_sprite
show_pod_alive:
    ld a,SPRITE_POD << 2
    ld d,SET_POD
show_pod_sprite:
    ld e,SLOT_POD
    push af
    ld a,(pod_x)
    ld b,a
    ld a,(pod_y)
    ld c,a
    pop af
    jp show_sprite

; The beam climbs; it ends at the top, on a reef, a creature, a swooper or the manta.
move_beam:
    ld a,(beam_on)
    or a
    ret z
    ld a,(beam_y)
    sub BEAM_STEP
    ld (beam_y),a
    cp BEAM_TOP
    jr c,beam_off
    call beam_hits_manta
    jr c,beam_off
    call beam_hits_diver
    jr c,beam_off
    call beam_hits_cell
    jr c,beam_off
    ld a,(beam_x)
    ld b,a
    ld a,(beam_y)
    ld c,a
    ld a,SPRITE_BEAM << 2
    ld d,SET_BEAM
    ld e,SLOT_BEAM
    jp show_sprite
beam_off:
    xor a
    ld (beam_on),a
    ld e,SLOT_BEAM
    jp hide_sprite

; The cell at the beam's tip: a reef wears, a creature of the shoal is hit.
; Out: carry when the beam ends here.
beam_hits_cell:
    ld a,(beam_x)
    add a,7
    rrca
    rrca
    rrca
    and 0x1F
    ld b,a                      ; column
    ld a,(beam_y)
    rrca
    rrca
    rrca
    and 0x1F
    ld c,a                      ; row
    call wear_reef
    ret c
    call tile_at
    cp TILE_DRIFTER_A_TL
    ccf
    ret nc
    cp TILE_GULPER_B_BR + 1
    ret nc
    ; Which creature: 3 cells per creature across and down, the third a gap.
    ld a,b
    ld hl,shoal_x
    sub (hl)
    ld b,0
beam_cell_column:
    cp 3
    jr c,beam_cell_row
    sub 3
    inc b
    jr beam_cell_column
beam_cell_row:
    ld a,c
    ld hl,shoal_y
    sub (hl)
    ld c,0
beam_cell_row_next:
    cp 3
    jr c,beam_cell_found
    sub 3
    inc c
    jr beam_cell_row_next
beam_cell_found:
    ld a,c                      ; creature = 6 * row + column
    add a,a
    add a,c
    add a,a
    add a,b
    call hit_creature
    scf
    ret

; Column B, row C: a reef cell there wears down one step. Out: carry if it was a reef.
wear_reef:
    call tile_at
    ld d,TILE_REEF_WORN
    cp TILE_REEF_WHOLE
    jr z,wear_reef_to_d
    cp TILE_REEF_LEFT
    jr z,wear_reef_to_d
    cp TILE_REEF_RIGHT
    jr z,wear_reef_to_d
    ld d,TILE_REEF_CRUMB
    cp TILE_REEF_WORN
    jr z,wear_reef_to_d
    ld d,SPACE_TILE
    cp TILE_REEF_CRUMB
    jr z,wear_reef_to_d
    or a
    ret
wear_reef_to_d:
    ld a,SET_REEF
    ld (print_colour),a
    ld a,d
    call put_at
    scf
    ret

; Four reefs of three by two cells over the pod's lane.
draw_reefs:
    ld a,SET_REEF
    ld (print_colour),a
    ld hl,reef_columns
draw_reef_next:
    ld a,(hl)
    or a
    ret z
    inc hl
    ld b,a
    ld c,REEF_ROW
    ld a,TILE_REEF_LEFT
    call put_at
    inc c
    ld a,TILE_REEF_WHOLE
    call put_at
    inc b
    call put_at
    dec c
    call put_at
    inc b
    call put_at
    inc c
    call put_at
    dec c
    ld a,TILE_REEF_RIGHT
    call put_at
    jr draw_reef_next

reef_columns:
    db 3, 9, 16, 22, 0

; Sand and weed along the bottom row of the main area.
draw_sea_floor:
    ld a,SET_SEABED
    ld (print_colour),a
    ld bc,FLOOR_ROW
draw_floor_next:
    ld a,b
    and 3
    ld a,TILE_SAND
    jr nz,draw_floor_tile
    ld a,TILE_WEED
draw_floor_tile:
    call put_at
    inc b
    ld a,b
    cp 28
    jr nz,draw_floor_next
    ret

; The demo's player: fires whenever it can, heads for a new spot now and then
; and steps aside from ink falling close above it.
demo_controls:
    ld c,1 << CTL_FIRE
    ld a,(frame_count)          ; now and then a new creature to aim at
    and 0x3F
    jr nz,demo_dodge
    ld d,8
demo_aim_pick:
    ld b,SHOAL_SIZE
    call random_below
    ld e,a
    push de
    ld d,0
    ld hl,grid
    add hl,de
    ld a,(hl)
    pop de
    cp GRID_HOME
    jr z,demo_aim_found
    dec d
    jr nz,demo_aim_pick
    jr demo_dodge
demo_aim_found:
    push bc
    ld a,e
    call creature_cell
    ld a,b                      ; under its middle: beam centre = pod x + 7
    add a,a
    add a,a
    add a,a
    inc a
    pop bc
    ld (ai_target),a
demo_dodge:
    ld ix,inks
    ld b,INK_COUNT
demo_dodge_next:
    ld a,(ix+INK_ON)
    or a
    jr z,demo_dodge_skip
    ld a,(ix+INK_Y)
    cp 170
    jr c,demo_dodge_skip
    ld a,(pod_x)
    sub (ix+INK_X)
    jr nc,demo_dodge_distance
    neg
demo_dodge_distance:
    cp 16
    jr nc,demo_dodge_skip
    ld a,(pod_x)                ; away from the drop, towards the middle
    cp 104
    ld a,(pod_x)
    jr c,demo_dodge_right
    sub 40
    jr demo_dodge_set
demo_dodge_right:
    add a,40
demo_dodge_set:
    ld (ai_target),a
demo_dodge_skip:
    ld de,INK_SIZE
    add ix,de
    djnz demo_dodge_next
    ld ix,divers                ; and from swoopers coming down close
    ld b,DIVER_COUNT
demo_dodge_diver:
    ld a,(ix+DIVER_STATE)
    cp DIVE_DOWN
    jr nz,demo_dodge_diver_skip
    ld a,(ix+DIVER_Y)
    cp 150
    jr c,demo_dodge_diver_skip
    ld a,(pod_x)
    sub (ix+DIVER_X)
    jr nc,demo_dodge_diver_distance
    neg
demo_dodge_diver_distance:
    cp 28
    jr nc,demo_dodge_diver_skip
    ld a,(pod_x)
    cp (ix+DIVER_X)
    ld a,(pod_x)
    jr c,demo_dodge_diver_left
    add a,48
    jr demo_dodge_diver_set
demo_dodge_diver_left:
    sub 48
demo_dodge_diver_set:
    ld (ai_target),a
demo_dodge_diver_skip:
    ld de,DIVER_SIZE
    add ix,de
    djnz demo_dodge_diver
    ld a,(ai_target)
    ld b,a
    ld a,(pod_x)
    sub b
    jr z,demo_steer_done
    jr c,demo_steer_right
    cp 2
    jr c,demo_steer_done
    set CTL_LEFT,c
    jr demo_steer_done
demo_steer_right:
    cp -1
    jr z,demo_steer_done
    set CTL_RIGHT,c
demo_steer_done:
    ld a,c
    ld (controls),a
    ret
