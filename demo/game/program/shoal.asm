; The shoal: four rows of six creatures drawn as tiles, stepping a cell at a
; time, sideways and a row down at each turn. Its steps beat on voice 1.

SHOAL_COLUMNS:      equ 6
SHOAL_ROWS:         equ 4
SHOAL_SIZE:         equ 24
SHOAL_START_X:      equ 5
SHOAL_START_Y:      equ 5
SHOAL_MIN_X:        equ 1
SHOAL_MAX_X:        equ 10          ; 17 cells wide: its right edge stays in column 26
SHOAL_LOWEST_Y:     equ 11
SHOAL_HEIGHT:       equ 11

GRID_EMPTY:         equ 0
GRID_HOME:          equ 1
GRID_AWAY:          equ 2           ; swooping: a sprite, not tiles
GRID_BURST:         equ 24          ; counts down to 3 while its burst shows
GRID_BURST_LATE:    equ 13          ; the burst's second picture from here on

TYPE_DRIFTER:       equ 0
TYPE_SPINDLE:       equ 1
TYPE_GULPER:        equ 2

reset_shoal:
    ld a,SHOAL_START_X
    ld (shoal_x),a
    ld a,SHOAL_START_Y
    ld (shoal_y),a
    ld a,1
    ld (shoal_dir),a
    ld (shoal_timer),a
    xor a
    ld (beat),a
    ret

; Out: Z when nothing of the shoal is bursting or swooping any more.
shoal_settled:
    ld hl,grid
    ld b,SHOAL_SIZE
shoal_settled_next:
    ld a,(hl)
    cp GRID_AWAY
    jr nc,shoal_settled_no
    inc hl
    djnz shoal_settled_next
    ld ix,divers
    ld b,DIVER_COUNT
    ld de,DIVER_SIZE
shoal_settled_diver:
    ld a,(ix+DIVER_STATE)
    or a
    ret nz
    add ix,de
    djnz shoal_settled_diver
    xor a
    ret
shoal_settled_no:
    or a                        ; A >= 2: not zero
    ret

; The kind of creature in grid row A (0 the top). Out: A = TYPE_.
row_type:
    push hl
    ld hl,type_of_row
    add a,l
    ld l,a
    jr nc,row_type_done
    inc h
row_type_done:
    ld a,(hl)
    pop hl
    ret
type_of_row:
    db TYPE_GULPER, TYPE_SPINDLE, TYPE_DRIFTER, TYPE_DRIFTER

; Creature A (0..23). Out: B = grid column, C = grid row.
grid_place:
    ld c,0
grid_place_row:
    cp SHOAL_COLUMNS
    jr c,grid_place_done
    sub SHOAL_COLUMNS
    inc c
    jr grid_place_row
grid_place_done:
    ld b,a
    ret

; Creature A. Out: B = screen column, C = screen row of its top-left cell.
creature_cell:
    call grid_place
    ld a,b
    add a,a
    add a,b
    ld hl,shoal_x
    add a,(hl)
    ld b,a
    ld a,c
    add a,a
    add a,c
    ld hl,shoal_y
    add a,(hl)
    ld c,a
    ret

; Four cells from column B, row C: tile A top left, A + 1 top right, A + 2
; bottom left, A + 3 bottom right, all in colour set D.
draw_creature:
    push af
    ld a,d
    ld (print_colour),a
    pop af
    call put_at
    inc a
    inc b
    call put_at
    inc a
    dec b
    inc c
    call put_at
    inc a
    inc b
    call put_at
    dec b
    dec c
    ret

; Creature A drawn as its grid entry says: itself, its burst or water.
draw_grid_creature:
    push bc
    push de
    push hl
    ld e,a
    ld d,0
    ld hl,grid
    add hl,de
    ld d,(hl)                   ; grid entry
    push de
    call grid_place             ; C = grid row for its type
    ld a,c
    call row_type
    ld b,a
    pop de
    ld a,e
    push bc                     ; B = type
    push de
    call creature_cell
    pop de                      ; D = grid entry
    pop hl                      ; H = type
    ld a,d
    cp GRID_HOME
    jr z,draw_grid_home
    cp GRID_BURST_LATE
    jr nc,draw_grid_burst_early
    cp 3
    jr nc,draw_grid_burst_late
    ld a,SET_BLANK              ; empty or away: water
    ld (print_colour),a
    ld a,SPACE_TILE
    call put_at
    inc b
    call put_at
    inc c
    call put_at
    dec b
    call put_at
    jr draw_grid_done
draw_grid_burst_early:
    ld a,TILE_BURST_A_TL
    ld d,SET_BURST
    call draw_creature
    jr draw_grid_done
draw_grid_burst_late:
    ld a,TILE_BURST_B_TL
    ld d,SET_BURST
    call draw_creature
    jr draw_grid_done
draw_grid_home:
    ld a,h
    add a,SET_DRIFTER
    ld d,a
    ld a,h                      ; 8 tiles per kind, 4 per picture
    add a,a
    ld l,a
    ld a,(shoal_frame)
    add a,l
    add a,a
    add a,a
    add a,TILE_DRIFTER_A_TL
    call draw_creature
draw_grid_done:
    pop hl
    pop de
    pop bc
    ret

; The whole shoal, over cleared rows from the one above it.
draw_shoal:
    ld a,(shoal_y)
    dec a
    ld c,a
    ld b,SHOAL_HEIGHT + 1
    call clear_rows
    xor a
draw_shoal_next:
    push af
    ld e,a
    ld d,0
    ld hl,grid
    add hl,de
    ld a,(hl)
    cp GRID_HOME
    jr z,draw_shoal_one
    cp 3
    jr c,draw_shoal_skip
draw_shoal_one:
    ld a,e
    call draw_grid_creature
draw_shoal_skip:
    pop af
    inc a
    cp SHOAL_SIZE
    jr nz,draw_shoal_next
    ret

; A step every shoal_period frames: faster in later waves and as it thins.
move_shoal:
    ld hl,shoal_timer
    dec (hl)
    ret nz
    ; period = 3 + left / 2 + (10 - 2 * wave, not below 0)
    ld a,(wave)
    add a,a
    ld b,a
    ld a,10
    sub b
    jr nc,shoal_period_wave
    xor a
shoal_period_wave:
    ld b,a
    ld a,(creatures_left)
    srl a
    add a,b
    add a,3
    ld (shoal_timer),a
    ld (shoal_period),a
    ; Sideways, or a row down where it would leave the water.
    ld a,(shoal_dir)
    ld b,a
    ld a,(shoal_x)
    add a,b
    cp SHOAL_MIN_X
    jr c,shoal_turn
    cp SHOAL_MAX_X + 1
    jr nc,shoal_turn
    ld (shoal_x),a
    jr shoal_stepped
shoal_turn:
    ld a,b
    neg
    ld (shoal_dir),a
    ld a,(shoal_y)
    cp SHOAL_LOWEST_Y
    jr nc,shoal_stepped
    inc a
    ld (shoal_y),a
shoal_stepped:
    ld a,(shoal_frame)
    xor 1
    ld (shoal_frame),a
    call draw_shoal
    ; The beat: four notes falling, over and over.
    ld a,(beat)
    inc a
    and 3
    ld (beat),a
    add a,a
    ld e,a
    ld d,0
    ld hl,beat_sounds
    add hl,de
    ld a,(hl)
    inc hl
    ld h,(hl)
    ld l,a
    jp play_on_voice1

; Bursts in the shoal count down and then leave water behind.
move_bursts:
    ld hl,grid
    ld b,0
move_bursts_next:
    ld a,(hl)
    cp 3
    jr c,move_bursts_skip
    dec a
    cp 3
    jr nc,move_bursts_store
    xor a                       ; GRID_EMPTY
move_bursts_store:
    ld (hl),a
    or a
    jr z,move_bursts_redraw
    cp GRID_BURST_LATE - 1
    jr nz,move_bursts_skip
move_bursts_redraw:
    ld a,b
    call draw_grid_creature
move_bursts_skip:
    inc hl
    inc b
    ld a,b
    cp SHOAL_SIZE
    jr nz,move_bursts_next
    ret

; Creature A of the shoal is hit: its burst, its points, a crash.
hit_creature:
    push af
    ld e,a
    ld d,0
    ld hl,grid
    add hl,de
    ld (hl),GRID_BURST
    ld hl,creatures_left
    dec (hl)
    call draw_grid_creature
    pop af
    call grid_place
    ld a,c
    call row_type
    add a,a
    ld e,a
    ld d,0
    ld hl,shoal_points
    add hl,de
    ld e,(hl)
    inc hl
    ld d,(hl)
    call add_score
    ld hl,sound_hit
    jp play_on_voice0
