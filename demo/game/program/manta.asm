; The manta crosses the top now and then, flapping, for a bonus.
move_manta:
    ld a,(bonus_timer)          ; the last bonus fades
    or a
    jr z,move_manta_body
    dec a
    ld (bonus_timer),a
    jr nz,move_manta_body
    ld bc,1 * 256 + BONUS_ROW
    call clear_rows
move_manta_body:
    ld a,(manta_on)
    or a
    jr nz,move_manta_glide
    ld a,(pod_dying)
    or a
    ret nz
    ld hl,(manta_timer)
    dec hl
    ld (manta_timer),hl
    ld a,h
    or l
    ret nz
    ; Off it goes, from a random side.
    ld a,1
    ld (manta_on),a
    call next_random
    and 1
    ld a,1
    ld b,0
    jr z,manta_from_left
    ld a,0xFF
    ld b,MANTA_RIGHT
manta_from_left:
    ld (manta_dir),a
    ld a,b
    ld (manta_x),a
    ld hl,sound_manta
    jp play_on_voice2
move_manta_glide:
    ld a,(frame_count)          ; a pixel every frame but each fourth
    and 3
    jr z,move_manta_show
    ld a,(manta_dir)
    ld b,a
    ld a,(manta_x)
    add a,b
    ld (manta_x),a
    cp MANTA_RIGHT + 1
    jr nc,manta_gone            ; past either side (0 - 1 wraps to 255)
move_manta_show:
    ld a,(frame_count)
    and 0x10
    ld a,SPRITE_MANTA_A << 2
    jr z,move_manta_picture
    ld a,SPRITE_MANTA_B << 2
move_manta_picture:
    ld c,a
    ld a,(manta_dir)
    rlca                        ; going left: mirrored
    ld a,c
    jr nc,move_manta_facing
    or FLIP_X
move_manta_facing:
    ld d,SET_MANTA
    ld e,SLOT_MANTA
    push af
    ld a,(manta_x)
    ld b,a
    ld c,MANTA_Y
    pop af
    jp show_sprite
manta_gone:
    xor a
    ld (manta_on),a
manta_next_time:
    ld b,250                    ; 15 to 31 seconds until the next
    call random_below
    ld l,a
    ld h,0
    add hl,hl
    add hl,hl
    ld de,900
    add hl,de
    ld (manta_timer),hl
    ld e,SLOT_MANTA
    call hide_sprite
    jp stop_voice2

; The beam's tip against the manta. Out: carry when it hit: a random bonus,
; shown where the manta was.
beam_hits_manta:
    ld a,(manta_on)
    or a
    ret z
    ld a,(beam_y)
    cp MANTA_Y + 14
    ccf
    ret nc
    ld a,(beam_x)
    ld hl,manta_x
    sub (hl)
    jr nc,beam_manta_dx
    neg
beam_manta_dx:
    cp 10
    ccf
    ret nc
    ld b,4
    call random_below
    add a,a
    ld e,a
    ld d,0
    ld hl,manta_points
    add hl,de
    ld e,(hl)
    inc hl
    ld d,(hl)
    ld a,d                      ; high byte first, for put_bcd
    ld (bonus_points),a
    ld a,e
    ld (bonus_points + 1),a
    call add_score
    ld a,(manta_x)
    rrca
    rrca
    rrca
    and 0x1F
    cp 24                       ; four digits stay on the screen
    jr c,beam_manta_column
    ld a,23
beam_manta_column:
    ld b,a
    ld c,BONUS_ROW
    call cell_address
    ld a,SET_GOLD_TEXT
    ld (print_colour),a
    ld ix,bonus_points
    ld b,2
    call put_bcd
    ld a,BONUS_FRAMES
    ld (bonus_timer),a
    call manta_gone
    ld hl,sound_bonus
    call play_on_voice2
    scf
    ret
