; The hunters: they roam the dark, turn on the diver when they notice it
; (from further off the brighter its lamp), and flee from a flash. Unseen
; but for their eyes while they hunt, until the light falls on them; the
; nearest one is heard as a throb that quickens as it comes.

HUNTER_COUNT:       equ 4
HUNTER_SIZE:        equ 8
H_X:                equ 0
H_Y:                equ 1
H_STATE:            equ 2
H_TIMER:            equ 3
H_DX:               equ 4           ; -1, 0 or 1 a step
H_DY:               equ 5
H_STEP:             equ 6           ; eighths of a pixel gained
H_FLIPS:            equ 7

ST_OFF:             equ 0
ST_ROAM:            equ 1
ST_HUNT:            equ 2
ST_FLEE:            equ 3

HUNTER_TOP:         equ 40          ; they keep below the surface
HUNTER_BOTTOM:      equ 216
ROAM_SPEED:         equ 3
FLEE_SPEED:         equ 12
FLEE_FRAMES:        equ 120
CATCH_REACH:        equ 10          ; pixels between the middles, either way
HEARD_REACH:        equ 16          ; cells off, at most, for the throb

; The hunters of the active player's depth, spread over the deep half.
reset_hunters:
    ld hl,hunters
    ld b,HUNTER_COUNT * HUNTER_SIZE
    xor a
reset_hunters_clear:
    ld (hl),a
    inc hl
    djnz reset_hunters_clear
    ld a,0xFF
    ld (nearest),a
    ld a,(depth)                ; 1 + depth / 2 of them, four at most
    srl a
    inc a
    cp HUNTER_COUNT + 1
    jr c,reset_hunters_count
    ld a,HUNTER_COUNT
reset_hunters_count:
    ld (hunters_active),a
    ld e,a
    ld ix,hunters
reset_hunters_next:
    ld (ix+H_STATE),ST_ROAM
    ld b,MAX_X
    call sea_below
    ld (ix+H_X),a
    ld b,HUNTER_BOTTOM - 136
    call sea_below
    add a,136
    ld (ix+H_Y),a
    ld (ix+H_TIMER),1           ; picks a way at once
    ld bc,HUNTER_SIZE
    add ix,bc
    dec e
    jr nz,reset_hunters_next
    ret

; One frame of every hunter.
move_hunters:
    ld a,0xFF
    ld (nearest),a
    ld ix,hunters
    ld e,SLOT_HUNTER
move_hunters_next:
    ld a,(ix+H_STATE)
    or a
    jr z,move_hunters_hide
    push de
    call move_hunter
    pop de
    call show_hunter
    jr move_hunters_step
move_hunters_hide:
    call hide_sprite
move_hunters_step:
    ld bc,HUNTER_SIZE
    add ix,bc
    inc e
    ld a,e
    cp SLOT_HUNTER + HUNTER_COUNT
    jr nz,move_hunters_next
    jp throb

move_hunter:
    ld b,(ix+H_X)
    ld c,(ix+H_Y)
    call diver_distance
    ld d,a                      ; how far off the diver is
    ld a,(ix+H_STATE)
    cp ST_FLEE
    jr z,hunter_flee
    ; Close enough: caught (the diver in the air is out of reach).
    call hunter_catches
    ret z
    ld a,(ix+H_STATE)
    cp ST_HUNT
    jr z,hunter_hunt
    ; Roaming: does it notice the diver? From 3 cells off, 2 more for each
    ; step of the lamp's light.
    ld a,(surfaced)
    or a
    jr nz,hunter_roam
    ld a,(lit_radius)
    cp NO_LIGHT
    jr z,hunter_roam
    add a,a
    add a,3
    cp d
    jr c,hunter_roam
    jr z,hunter_roam
    ld (ix+H_STATE),ST_HUNT
    ld hl,sound_noticed
    call play_on_voice1
hunter_hunt:
    ld a,(surfaced)             ; the diver went up: it gives up
    or a
    jr z,hunter_hunt_on
    ld (ix+H_STATE),ST_ROAM
    ld (ix+H_DY),1
    ld (ix+H_TIMER),60
    jr hunter_roam
hunter_hunt_on:
    call hunter_hears
    ld a,(diver_x)
    sub (ix+H_X)
    call sign_of
    ld (ix+H_DX),a
    ld a,(diver_y)
    sub (ix+H_Y)
    call sign_of
    ld (ix+H_DY),a
    ld a,(hunter_speed)
    jr hunter_move
hunter_flee:
    dec (ix+H_TIMER)
    jr nz,hunter_flee_on
    ld (ix+H_STATE),ST_ROAM
    ld (ix+H_TIMER),1
    ret
hunter_flee_on:
    ld a,(ix+H_X)
    ld hl,diver_x
    sub (hl)
    call sign_of
    ld (ix+H_DX),a
    ld a,(ix+H_Y)
    ld hl,diver_y
    sub (hl)
    call sign_of
    ld (ix+H_DY),a
    ld a,FLEE_SPEED
    jr hunter_move
hunter_roam:
    call hunter_hears
    dec (ix+H_TIMER)
    jr nz,hunter_roam_on
    call next_random            ; a new way: -1, 0 or 1 each, not both 0
    and 63
    add a,64
    ld (ix+H_TIMER),a
hunter_roam_way:
    ld b,3
    call random_below
    dec a
    ld (ix+H_DX),a
    ld b,3
    call random_below
    dec a
    ld (ix+H_DY),a
    or (ix+H_DX)
    jr z,hunter_roam_way
hunter_roam_on:
    ld a,ROAM_SPEED
    ; fall through

; A step of the way (H_DX, H_DY) for each whole pixel A eighths add up to,
; turned back at the edges.
hunter_move:
    add a,(ix+H_STEP)
hunter_move_pixel:
    cp 8
    jr c,hunter_move_done
    sub 8
    push af
    ld a,(ix+H_X)
    add a,(ix+H_DX)
    cp MAX_X + 1
    jr c,hunter_move_x
    ld a,(ix+H_DX)              ; off the side (or under 0): turn round
    neg
    ld (ix+H_DX),a
    ld a,(ix+H_X)
hunter_move_x:
    ld (ix+H_X),a
    ld a,(ix+H_Y)
    add a,(ix+H_DY)
    cp HUNTER_TOP
    jr c,hunter_move_turn_y
    cp HUNTER_BOTTOM + 1
    jr c,hunter_move_y
hunter_move_turn_y:
    ld a,(ix+H_DY)
    neg
    ld (ix+H_DY),a
    ld a,(ix+H_Y)
hunter_move_y:
    ld (ix+H_Y),a
    pop af
    jr hunter_move_pixel
hunter_move_done:
    ld (ix+H_STEP),a
    ld a,(ix+H_DX)              ; it faces its way across
    or a
    ret z
    ld a,0
    jp p,hunter_face
    ld a,FLIP_X
hunter_face:
    ld (ix+H_FLIPS),a
    ret

; Z (and the diver lost) when the hunter at IX has reached the diver.
hunter_catches:
    ld a,(diver_lost)
    or a
    jr nz,hunter_catches_no
    ld a,(surfaced)
    or a
    jr nz,hunter_catches_no
    ld a,(diver_x)
    sub (ix+H_X)
    jr nc,hunter_catches_x
    neg
hunter_catches_x:
    cp CATCH_REACH
    jr nc,hunter_catches_no
    ld a,(diver_y)
    sub (ix+H_Y)
    jr nc,hunter_catches_y
    neg
hunter_catches_y:
    cp CATCH_REACH
    jr nc,hunter_catches_no
    ld a,CAUSE_HUNTER
    call lose_diver
    xor a
    ret
hunter_catches_no:
    or 1
    ret

; The hunter's distance D counts towards the throb when it is the nearest.
hunter_hears:
    ld a,(nearest)
    cp d
    ret c
    ld a,d
    ld (nearest),a
    ret

; Out: A = how far the sprite at B, C is from the diver, in cells (a
; near-circle). Keeps BC, DE.
diver_distance:
    push de
    ld a,(diver_x)
    sub b
    jr nc,diver_distance_x
    neg
diver_distance_x:
    srl a
    ld d,a
    ld a,(diver_y)
    sub c
    jr nc,diver_distance_y
    neg
diver_distance_y:
    srl a
    ld e,a
    call near_circle
    rrca
    rrca
    and 0x3F
    pop de
    ret

; A = -1, 0 or 1 as A is negative, 0 or positive (as a signed byte).
sign_of:
    or a
    ret z
    ld a,1
    ret p
    ld a,0xFF
    ret

; Slot E shows the hunter at IX: seen where the light falls, its eyes only
; while it hunts in the dark.
show_hunter:
    ld b,(ix+H_X)
    ld c,(ix+H_Y)
    ld d,SET_BLANK
    ld a,(ix+H_STATE)
    cp ST_HUNT
    jr nz,show_hunter_set
    ld d,SET_HUNTER_DARK
show_hunter_set:
    push de
    ld e,SET_HUNTER
    call light_set_for
    pop de
    ld d,a
    ld a,(frame_count)
    and 16
    rrca
    rrca
    rrca
    rrca
    add a,SPRITE_HUNTER_A
    add a,a
    add a,a
    or (ix+H_FLIPS)
    jp show_sprite

; A flash drives off every hunter within its reach; those that hunted the
; diver score.
drive_off_hunters:
    ld ix,hunters
    ld e,HUNTER_COUNT
drive_off_next:
    ld a,(ix+H_STATE)
    cp ST_ROAM
    jr c,drive_off_skip
    cp ST_FLEE
    jr nc,drive_off_skip
    ld b,(ix+H_X)
    ld c,(ix+H_Y)
    call diver_distance
    cp FLASH_REACH
    jr nc,drive_off_skip
    ld a,(ix+H_STATE)
    ld (ix+H_STATE),ST_FLEE
    ld (ix+H_TIMER),FLEE_FRAMES
    cp ST_HUNT
    jr nz,drive_off_skip
    push de
    ld de,DRIVEN_OFF_POINTS
    call add_score
    ld hl,sound_driven_off
    call play_on_voice1
    pop de
drive_off_skip:
    ld bc,HUNTER_SIZE
    add ix,bc
    dec e
    jr nz,drive_off_next
    ret

; The throb of the nearest hunter: louder and quicker the nearer it is.
throb:
    ld a,(nearest)
    cp HEARD_REACH
    ret nc
    ld hl,throb_timer
    dec (hl)
    ret p
    ld c,a
    add a,a                     ; frames to the next: 8 close by, 38 far off
    add a,8
    ld (hl),a
    ld a,c                      ; four loudnesses
    srl a
    srl a
    cp 3
    jr c,throb_sound
    ld a,3
throb_sound:
    add a,a
    ld e,a
    ld d,0
    ld hl,throb_sounds
    add hl,de
    ld a,(hl)
    inc hl
    ld h,(hl)
    ld l,a
    jp play_on_voice2
