; The diver: swimming round the rock, the air, the lantern's oil and its
; flash, the pearls, and the demo's diver that swims by itself.

START_X:            equ 8 * BOAT_COL + 8
SURFACE_Y:          equ 24          ; the diver's top with the head in the air
BREATHING_Y:        equ 28          ; at or above this, the diver breathes
START_Y:            equ 56          ; where the dive begins, under the boat
MAX_X:              equ 208
MAX_Y:              equ 248
FULL_AIR:           equ 64
FULL_LAMP:          equ 64
LAMP_PERIOD:        equ 28          ; frames a unit of oil burns
FLASH_COST:         equ 8
FLASH_FRAMES:       equ 18
FLASH_REPEAT:       equ 45          ; frames between flashes while 1 or 2 is held
FLASH_REACH:        equ 7           ; cells from the diver
LOW_AIR:            equ 16
PEARL_POINTS:       equ 0x0100
GLIMMER_POINTS:     equ 0x0025
DRIVEN_OFF_POINTS:  equ 0x0050

; A fresh diver at the boat: full air and oil.
reset_diver:
    ld a,START_X
    ld (diver_x),a
    ld a,SURFACE_Y
    ld (diver_y),a
    xor a
    ld (diver_flips),a
    ld (diver_frame),a
    ld (flash_timer),a
    ld (flash_wait),a
    ld (diver_lost),a
    ld a,1
    ld (surfaced),a
    ld a,FULL_AIR
    ld (air),a
    ld a,FULL_LAMP
    ld (lamp),a
    ld a,LAMP_PERIOD
    ld (lamp_timer),a
    ld a,(air_period)
    ld (air_timer),a
    ret

; The diver's sprite: kicking while it swims, upside down once lost.
show_diver:
    ld a,(diver_x)
    ld b,a
    ld a,(diver_y)
    ld c,a
    ld a,(diver_frame)
    and 8
    rrca
    rrca
    rrca
    add a,SPRITE_DIVER_A
    add a,a
    add a,a
    ld hl,diver_flips
    or (hl)
    ld d,SET_DIVER
    ld e,SLOT_DIVER
    jp show_sprite

; One frame of the diver in play: swimming, breathing, burning oil, flashing,
; picking up pearls.
run_diver:
    call swim
    call breathe
    call ret_if_lost
    call burn_oil
    call take_pearl
    jp aim_light_at_diver

; Returns from the caller as well when the diver was just lost.
ret_if_lost:
    ld a,(diver_lost)
    or a
    ret z
    pop hl
    ret

; The arrows move the diver a pixel a frame where the rock lets it.
swim:
    ld a,(controls)
    and 0x0F
    jr z,swim_still
    ld hl,diver_frame
    inc (hl)
swim_still:
    ld a,(controls)
    bit CTL_LEFT,a
    jr z,swim_not_left
    ld a,FLIP_X
    ld (diver_flips),a
    ld a,(diver_x)
    or a
    jr z,swim_not_left
    dec a
    ld b,a
    ld a,(diver_y)
    ld c,a
    call diver_blocked
    jr nz,swim_not_left
    ld a,b
    ld (diver_x),a
swim_not_left:
    ld a,(controls)
    bit CTL_RIGHT,a
    jr z,swim_not_right
    xor a
    ld (diver_flips),a
    ld a,(diver_x)
    cp MAX_X
    jr nc,swim_not_right
    inc a
    ld b,a
    ld a,(diver_y)
    ld c,a
    call diver_blocked
    jr nz,swim_not_right
    ld a,b
    ld (diver_x),a
swim_not_right:
    ld a,(controls)
    bit CTL_UP,a
    jr z,swim_not_up
    ld a,(diver_y)
    cp SURFACE_Y + 1
    jr c,swim_not_up
    dec a
    ld c,a
    ld a,(diver_x)
    ld b,a
    call diver_blocked
    jr nz,swim_not_up
    ld a,c
    ld (diver_y),a
swim_not_up:
    ld a,(controls)
    bit CTL_DOWN,a
    ret z
    ld a,(diver_y)
    cp MAX_Y
    ret nc
    inc a
    ld c,a
    ld a,(diver_x)
    ld b,a
    call diver_blocked
    ret nz
    ld a,c
    ld (diver_y),a
    ret

; NZ when the diver's body (10 x 10 in the middle of its sprite) at B, C
; would be in rock or sand. Keeps BC.
diver_blocked:
    push bc
    inc b
    inc b
    inc b
    inc c
    inc c
    inc c
    call solid_at
    jr nz,diver_blocked_end
    ld a,b
    add a,9
    ld b,a
    call solid_at
    jr nz,diver_blocked_end
    ld a,c
    add a,9
    ld c,a
    call solid_at
    jr nz,diver_blocked_end
    ld a,b
    sub 9
    ld b,a
    call solid_at
diver_blocked_end:
    pop bc
    ret

; NZ when the pixel B, C is in a cell of rock or sand. Keeps BC.
solid_at:
    push bc
    call cell_at_pixel
    call tile_at
    pop bc
    cp TILE_ROCK_TOP
    jr c,solid_at_no
    cp TILE_SAND + 1
    jr nc,solid_at_no
    or 1
    ret
solid_at_no:
    xor a
    ret

; B, C from pixels to the column and row of their cell.
cell_at_pixel:
    srl b
    srl b
    srl b
    srl c
    srl c
    srl c
    ret

; Air runs down below the surface and comes back quickly in it; none left
; loses the diver.
breathe:
    ld a,(diver_y)
    cp BREATHING_Y + 1
    jr nc,breathe_under
    ld a,(surfaced)
    or a
    jr nz,breathe_in
    ld a,1
    ld (surfaced),a
    ld hl,sound_breath
    call play_on_voice0
breathe_in:
    ld a,(frame_count)
    and 1
    ret nz
    ld a,(air)
    cp FULL_AIR
    ret nc
    inc a
    ld (air),a
    ret
breathe_under:
    xor a
    ld (surfaced),a
    ld a,(frame_count)          ; the diver's breath bubbles up now and then
    and 63
    jr nz,breathe_use
    ld hl,sound_bubbles
    call play_on_voice0
breathe_use:
    ld hl,air_timer
    dec (hl)
    jr nz,breathe_warn
    ld a,(air_period)
    ld (hl),a
    ld hl,air
    ld a,(hl)
    or a
    jr z,breathe_out
    dec (hl)
    jr nz,breathe_warn
breathe_out:
    ld a,CAUSE_AIR
    jp lose_diver
breathe_warn:
    ld a,(air)
    cp LOW_AIR
    ret nc
    ld hl,warn_timer
    dec (hl)
    ret nz
    ld (hl),40
    ld hl,sound_low_air
    jp play_on_voice1

; The lamp burns its oil; 1 or 2 flashes it, driving off the hunters near.
burn_oil:
    ld hl,lamp_timer
    dec (hl)
    jr nz,burn_flash
    ld (hl),LAMP_PERIOD
    ld hl,lamp
    ld a,(hl)
    or a
    jr z,burn_flash
    dec (hl)
burn_flash:
    ld hl,flash_timer
    ld a,(hl)
    or a
    jr z,burn_flash_over
    dec (hl)
burn_flash_over:
    ld hl,flash_wait
    ld a,(hl)
    or a
    jr z,burn_ready
    dec (hl)
    ret
burn_ready:
    ld a,(controls)
    bit CTL_FIRE,a
    ret z
    ld (hl),FLASH_REPEAT
    ld a,(lamp)
    cp FLASH_COST
    jr nc,flash
    ld hl,sound_fizzle
    jp play_on_voice0
flash:
    sub FLASH_COST
    ld (lamp),a
    ld a,FLASH_FRAMES
    ld (flash_timer),a
    ld hl,sound_flash
    call play_on_voice0
    jp drive_off_hunters

; A pearl in the cell at the diver's middle or just under it is taken.
take_pearl:
    ld a,(diver_y)
    add a,8
    call take_pearl_at
    ld a,(diver_y)
    add a,16
take_pearl_at:                  ; A = the pixel row, under the diver's middle
    ld c,a
    ld a,(diver_x)
    add a,8
    ld b,a
    call cell_at_pixel
    call tile_at
    cp TILE_SHELL_PEARL
    ret nz
    ld a,TILE_SHELL_OPEN
    call put_sea_tile
    ; Its bit among the pearls of this sea.
    ld hl,pearl_cells
    ld d,1
take_pearl_find:
    ld a,(hl)
    inc hl
    cp b
    ld a,(hl)
    inc hl
    jr nz,take_pearl_other
    cp c
    jr z,take_pearl_found
take_pearl_other:
    sla d
    jr nz,take_pearl_find
    ret
take_pearl_found:
    ld a,(pearls_taken)
    or d
    ld (pearls_taken),a
    ld hl,pearls_left
    dec (hl)
    ld de,PEARL_POINTS
    call add_score
    ld a,(pearls_left)
    or a
    ld hl,sound_pearl
    jp nz,play_on_voice0
    ld hl,sound_all_pearls
    jp play_on_voice1

; The diver is lost (A = CAUSE_): the cause's sound, and the turn's end.
lose_diver:
    ld (lost_cause),a
    ld a,LOST_FRAMES
    ld (diver_lost),a
    ld a,(lost_cause)
    or a
    ld hl,sound_caught
    jr z,lose_diver_sound
    ld hl,sound_drowned
lose_diver_sound:
    jp play_on_voice0

; The lost diver sinks away upside down, bubbles rising, the light fading.
run_lost_diver:
    ld hl,diver_lost
    ld a,(hl)
    or a
    ret z
    dec (hl)
    ld a,FLIP_Y
    ld (diver_flips),a
    ld a,(frame_count)
    and 3
    jr nz,run_lost_bubbles
    ld a,(diver_y)
    cp MAX_Y - 8
    jr nc,run_lost_bubbles
    inc a
    ld (diver_y),a
run_lost_bubbles:
    ld a,(diver_lost)           ; the bubbles rise from the diver
    ld c,a
    ld a,LOST_FRAMES
    sub c
    ld c,a
    ld a,(diver_y)
    sub c
    jr c,run_lost_no_bubbles
    cp SURFACE_Y + 8
    jr c,run_lost_no_bubbles
    ld c,a
    ld a,(diver_x)
    ld b,a
    ld a,SPRITE_BUBBLES << 2
    ld d,SET_BUBBLES
    ld e,SLOT_BUBBLES
    call show_sprite
    jr run_lost_light
run_lost_no_bubbles:
    ld e,SLOT_BUBBLES
    call hide_sprite
run_lost_light:
    ; The light shrinks a step every 16 frames, then goes out.
    ld a,(diver_lost)
    rrca
    rrca
    rrca
    rrca
    and 0x0F
    cp 5
    jr c,run_lost_radius
    ld a,4
run_lost_radius:
    dec a
    jp p,run_lost_set
    ld a,NO_LIGHT
run_lost_set:
    ld (light_radius),a
    ret

LOST_FRAMES:        equ 96

; The demo's diver: to the nearest pearl still in its shell, or up to the
; boat for air or when every pearl is taken; it flashes at hunters close by.
; It swims up and down in the open middle, where no ledge reaches, and
; sideways at the height it wants.
demo_controls:
    call demo_target
    ld c,0
    ld a,(diver_y)
    ld hl,ai_target_y
    sub (hl)
    jr nc,demo_dy
    neg
demo_dy:
    cp 3
    jr c,demo_sideways
    ; Far from the height: to the middle, then up or down.
    ld a,(diver_x)
    cp START_X - 6
    jr c,demo_go_right
    cp START_X + 7
    jr nc,demo_go_left
    ld a,(diver_y)
    cp (hl)
    jr c,demo_go_down
    set CTL_UP,c
    jr demo_fire
demo_go_down:
    set CTL_DOWN,c
    jr demo_fire
demo_sideways:
    ld a,(ai_target_x)
    ld hl,diver_x
    cp (hl)
    jr z,demo_fire
    jr c,demo_go_left
demo_go_right:
    set CTL_RIGHT,c
    jr demo_fire
demo_go_left:
    set CTL_LEFT,c
demo_fire:
    ld a,(nearest)
    cp 6
    jr nc,demo_controls_set
    ld a,(lamp)
    cp FLASH_COST
    jr c,demo_controls_set
    set CTL_FIRE,c
demo_controls_set:
    ld a,c
    ld (controls),a
    ret

; ai_target_x, _y: the boat when the air is low or the pearls are all up,
; else the first pearl still in its shell.
demo_target:
    ld a,(air)
    cp FULL_AIR / 3
    jr c,demo_target_boat
    ld a,(pearls_left)
    or a
    jr z,demo_target_boat
    ld hl,pearl_cells
    ld a,(pearls_taken)
    ld d,a
demo_target_next:
    srl d
    jr nc,demo_target_found
    inc hl
    inc hl
    jr demo_target_next
demo_target_found:
    ld a,(hl)                   ; column: the diver's middle on it
    add a,a
    add a,a
    add a,a
    sub 4
    ld (ai_target_x),a
    inc hl
    ld a,(hl)                   ; row: the diver just over it
    add a,a
    add a,a
    add a,a
    sub 10
    ld (ai_target_y),a
    ret
demo_target_boat:
    ld a,START_X
    ld (ai_target_x),a
    ld a,SURFACE_Y
    ld (ai_target_y),a
    ret
