; The sea of a dive: the night sky and the boat, the dark water, rock ledges
; out from either side and the sea floor, with weed and the pearls' shells.
; It is made from the depth alone, so a player whose turn comes round again
; finds the same sea, less the pearls already taken.

SKY_ROW:            equ 2
WAVE_ROW:           equ 3
BOAT_COL:           equ 12          ; the hull's left cell; four cells wide
MAX_PEARLS:         equ 7
LEDGES:             equ 5
pearls_total:       equ 0x4B3F      ; pearls in this sea
sea_phase:          equ 0x4B3E      ; scratch: the water's grain

; A 16-bit xorshift of its own for the sea. Out: A; keeps BC, DE, HL.
sea_random:
    push hl
    ld hl,(sea_seed)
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
    ld (sea_seed),hl
    pop hl
    ret

; Out: A = 0 to B - 1; keeps BC, DE, HL.
sea_below:
    call sea_random
    jp scale_below

; The whole sea for the active player's depth, unlit, made over the next
; frames by make_sea; the number of its pearls is known at once.
draw_sea:
    ld a,(depth)
    ld l,a
    ld h,0x5D
    ld a,l
    xor 0xC3
    ld l,a
    ld (sea_seed),hl
    ld a,(depth)
    add a,2
    cp MAX_PEARLS + 1
    jr c,draw_sea_pearls
    ld a,MAX_PEARLS
draw_sea_pearls:
    ld (pearls_total),a
    ld a,SEA_STAGES
    ld (sea_stage),a
    jp forget_light

SEA_STAGES:         equ 6
sea_stage:          equ 0x4B39      ; the stages of the sea's making still to come

; A stage of the sea's making, one a frame. Out: NZ while it is not made;
; callers leave the rest of their frame out until then.
make_sea:
    ld a,(sea_stage)
    or a
    ret z
    dec a
    ld (sea_stage),a
    or a
    jr z,make_sea_last
    call make_sea_stage
    or 1
    ret
make_sea_stage:
    cp 5
    jp z,draw_unseen
    cp 4
    jp z,draw_water
    cp 3
    jp z,draw_surface
    cp 2
    jp z,draw_floor
    jp draw_ledges
make_sea_last:                  ; made, from the next frame on
    call draw_weed
    call place_pearls
    or 1
    ret

; The light on the screen, and what it left, darkened now; then none.
put_out_light:
    ld a,0xFF                   ; nothing kept
    ld (keep_radius),a
    ld a,(darken_pending)
    or a
    jr z,put_out_lit
    ld hl,(dark_col)
    ld (disc_col),hl
    ld a,(dark_radius)
    ld (disc_radius),a
    ld hl,darken_column
    call for_disc_columns
put_out_lit:
    ld a,(lit_radius)
    cp NO_LIGHT
    jr z,forget_light
    ld (disc_radius),a
    ld hl,(lit_col)
    ld (disc_col),hl
    ld hl,darken_column
    call for_disc_columns
    ; fall through

; No light on the screen, none wanted and nothing left to darken.
forget_light:
    ld a,NO_LIGHT
    ld (lit_radius),a
    ld (light_radius),a
    xor a
    ld (darken_pending),a
    ret

; Stars, the moon and the boat above the waves.
draw_surface:
    ld a,SET_SKY
    ld (print_colour),a
    ld bc,0 * 256 + SKY_ROW
    call cell_address
    ld b,28
draw_surface_sky:
    ld a,b
    and 7
    cp 3
    ld a,TILE_SKY
    jr nz,draw_surface_star
    ld a,TILE_STAR
draw_surface_star:
    call put_tile
    djnz draw_surface_sky
    ld bc,23 * 256 + SKY_ROW
    ld a,TILE_MOON
    call put_at
    ld a,SET_BOAT
    ld (print_colour),a
    ld bc,(BOAT_COL + 1) * 256 + SKY_ROW
    ld a,TILE_BOAT_CABIN
    call put_at
    inc b
    ld a,TILE_BOAT_MAST
    call put_at
    ; fall through

; The waves, one of two pictures by the frame count, and the hull on them.
draw_waves:
    ld a,SET_WAVES
    ld (print_colour),a
    ld bc,0 * 256 + WAVE_ROW
    call cell_address
    ld a,(frame_count)
    rrca
    rrca
    rrca
    rrca
    rrca
    and 1
    ld c,a
    ld b,28
draw_waves_next:
    ld a,b
    xor c
    and 1
    add a,TILE_WAVE_A
    call put_tile
    djnz draw_waves_next
    ld a,SET_BOAT
    ld (print_colour),a
    ld bc,BOAT_COL * 256 + WAVE_ROW
    call cell_address
    ld a,TILE_HULL_LEFT
    call put_tile
    ld a,TILE_HULL
    call put_tile
    ld a,TILE_HULL
    call put_tile
    ld a,TILE_HULL_RIGHT
    jp put_tile

; The waves roll: every other cell of them changes its picture, the hull's
; cells left as they are. Only tile codes are written.
roll_waves:
    ld bc,0 * 256 + WAVE_ROW
    call cell_address
    ld b,28
roll_waves_next:
    ld a,(hl)
    cp TILE_WAVE_A
    jr z,roll_waves_b
    cp TILE_WAVE_B
    jr nz,roll_waves_step
    ld (hl),TILE_WAVE_A
    jr roll_waves_step
roll_waves_b:
    ld (hl),TILE_WAVE_B
roll_waves_step:
    add hl,de
    djnz roll_waves_next
    ret

; Water in every cell from the top of the sea down, its grain one of four
; columns, every cell in the unseen set.
draw_unseen:
    ld hl,VIDEO_TILES + COLOUR_OFFSET + 0x3C0
    ld de,SET_BLANK * 256 + SET_BLANK
    jp fill_main_area

draw_water:
    ld b,0
draw_water_column:
    push bc
    ld c,WATER_TOP_ROW
    call cell_address
    ex de,hl
    pop bc
    push bc
    ld a,b
    and 3
    ld l,a                      ; grain b & 3: water_grains + 30 * (b & 3)
    add a,a
    add a,a
    add a,a
    add a,a
    sub l
    add a,a
    ld l,a
    ld h,0
    ld bc,water_grains
    add hl,bc
    ld bc,FLOOR_ROW - WATER_TOP_ROW + 1
    ldir
    pop bc
    inc b
    ld a,b
    cp 28
    jr nz,draw_water_column
    or 1
    ret

; The water's cell at column B of MESSAGE_ROW back, unseen. Keeps BC.
restore_water:
    push bc
    ld c,MESSAGE_ROW
    call cell_address
    ex de,hl
    ld a,b
    and 3
    ld l,a
    add a,a
    add a,a
    add a,a
    add a,a
    sub l
    add a,a
    add a,MESSAGE_ROW - WATER_TOP_ROW
    ld l,a
    ld h,0
    ld bc,water_grains
    add hl,bc
    ld a,(hl)
    ld (de),a
    set 2,d
    ld a,SET_BLANK
    ld (de),a
    pop bc
    ret

; The floor rises and falls a row at a time between rows 28 and 31: sand
; with its top, down to the bottom row.
draw_floor:
    ld a,30
    ld (floor_row),a
    ld b,0
draw_floor_column:
    push bc
    ld b,4
    call sea_below
    pop bc
    ld hl,floor_row
    or a
    jr nz,draw_floor_down
    ld a,(hl)
    cp 28
    jr z,draw_floor_set
    dec (hl)
    jr draw_floor_set
draw_floor_down:
    cp 1
    jr nz,draw_floor_set
    ld a,(hl)
    cp 31
    jr z,draw_floor_set
    inc (hl)
draw_floor_set:
    ld e,b
    ld d,0
    ld hl,floor_tops
    add hl,de
    ld a,(floor_row)
    ld (hl),a
    ld c,a
    push bc
    call cell_address           ; the cells below are the next ones
    pop bc
    ld (hl),TILE_SAND_TOP
    ld a,FLOOR_ROW
    sub c
draw_floor_sand:
    inc hl
    ld (hl),TILE_SAND
    dec a
    jr nz,draw_floor_sand
    inc b
    ld a,b
    cp 28
    jr nz,draw_floor_column
    ret
floor_row:          equ 0x4B3D
ledge_tip:          equ 0x4B3A

; Tile A at column B, row C of the sea, its colour set left as it is. Keeps BC.
put_sea_tile:
    push bc
    push de
    push hl
    push af
    call cell_address
    pop af
    ld (hl),a
    pop hl
    pop de
    pop bc
    ret

; Ledges of rock out from a side, one in each band of rows; on each a
; place for a pearl, on the ledge's top away from the wall.
draw_ledges:
    ld ix,ledge_rows
    ld iy,pearl_cells
    ld e,LEDGES
draw_ledges_next:
    ld b,2
    call sea_below
    add a,(ix+0)
    ld c,a                      ; the ledge's row
    ld b,7
    call sea_below
    add a,4
    ld d,a                      ; its length
    ld b,2
    call sea_below
    or a
    jr z,draw_ledge_left
    ; From the right wall: columns 28 - length to 27.
    ld a,28
    sub d
    ld b,a
    jr draw_ledge_cells
draw_ledge_left:
    ld b,0
draw_ledge_cells:
    push bc
    push de
    ; The pearl's place: one of the ledge's cells but the one at the wall.
    ld a,d
    dec a
    push bc
    ld b,a
    call sea_below
    pop bc
    ld l,a
    ld a,b
    or a
    jr nz,draw_ledge_pearl_right
    ld a,l
    inc a
    jr draw_ledge_pearl
draw_ledge_pearl_right:
    ld a,b
    add a,l
draw_ledge_pearl:
    ld (iy+0),a
    ld a,c
    dec a
    ld (iy+1),a
    inc iy
    inc iy
    ; Its tip, away from the wall, is one cell thick; the rest two.
    ld a,b
    or a
    jr nz,draw_ledge_tip
    ld a,d
    dec a
draw_ledge_tip:
    ld (ledge_tip),a
draw_ledge_cell:
    push bc
    push de
    call cell_address           ; the cell under it is the next one
    pop de
    pop bc
    ld (hl),TILE_ROCK_TOP
    ld a,(ledge_tip)
    cp b
    jr z,draw_ledge_thin
    inc hl
    ld (hl),TILE_ROCK
draw_ledge_thin:
    inc b
    dec d
    jr nz,draw_ledge_cell
    pop de
    pop bc
    inc ix
    dec e
    jr nz,draw_ledges_next
    ; Two places on the floor, one in each half, away from the walls.
    ld d,3
draw_floor_places:
    ld b,10
    call sea_below
    add a,d
    ld (iy+0),a
    ld l,a
    ld h,0
    ld bc,floor_tops
    add hl,bc
    ld a,(hl)
    dec a
    ld (iy+1),a
    inc iy
    inc iy
    ld a,d
    add a,12
    ld d,a
    cp 27
    jr c,draw_floor_places
    ret

ledge_rows:
    db 8, 12, 16, 20, 24

; Weed or coral on the floor here and there.
draw_weed:
    ld b,0
draw_weed_column:
    push bc
    ld b,3
    call sea_below
    pop bc
    or a
    jr nz,draw_weed_next
    ld e,b
    ld d,0
    ld hl,floor_tops
    add hl,de
    ld a,(hl)
    dec a
    ld c,a
    call sea_random
    and 1
    add a,TILE_WEED
    call put_sea_tile
draw_weed_next:
    inc b
    ld a,b
    cp 28
    jr nz,draw_weed_column
    ret

; Shells at the places: the first pearls_total of them, as many as the depth
; gives; a shell whose pearl the player took is empty.
place_pearls:
    ld a,(pearls_total)
place_pearls_count:
    ld (pearls_total),a
    ld e,a
    ld d,1                      ; the pearl's bit
    ld hl,pearl_cells
place_pearls_next:
    ld b,(hl)
    inc hl
    ld c,(hl)
    inc hl
    ld a,(pearls_taken)
    and d
    ld a,TILE_SHELL_PEARL
    jr z,place_pearls_put
    ld a,TILE_SHELL_OPEN
place_pearls_put:
    call put_sea_tile
    sla d
    dec e
    jr nz,place_pearls_next
    ret

; The pearls not yet taken. Out: A.
count_pearls_left:
    ld a,(pearls_taken)
    ld c,a
    ld a,(pearls_total)
    ld b,a
    ld e,0
count_pearls_next:
    srl c
    jr c,count_pearls_taken
    inc e
count_pearls_taken:
    djnz count_pearls_next
    ld a,e
    ret
