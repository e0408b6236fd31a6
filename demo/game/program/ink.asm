; Ink drops: from swoopers and from the shoal, falling on reefs and the pod.
; Their table and sizes are with the swoopers (divers.asm).

; Ink from the top-left corner B, C of a creature, if a drop is free.
drop_ink:
    ld hl,inks
    ld de,INK_SIZE
    ld a,INK_COUNT
drop_ink_find:
    push af
    ld a,(hl)
    or a
    jr z,drop_ink_found
    pop af
    add hl,de
    dec a
    jr nz,drop_ink_find
    ret
drop_ink_found:
    pop af
    ld (hl),1
    inc hl
    ld (hl),b
    inc hl
    ld a,c
    add a,6
    ld (hl),a
    ret

; Now and then the lowest creature of a random column of the shoal drops ink.
maybe_drop_shoal_ink:
    ld a,(pod_dying)
    or a
    ret nz
    ld hl,ink_timer
    dec (hl)
    ret nz
    ld a,(wave)                 ; next time: 20 + up to 70 - 6 * wave frames
    add a,a
    ld b,a
    add a,a
    add a,b
    ld b,a
    ld a,70
    sub b
    jr c,ink_timer_short
    cp 10
    jr nc,ink_timer_range
ink_timer_short:
    ld a,10
ink_timer_range:
    ld b,a
    call random_below
    add a,20
    ld (ink_timer),a
    ld b,SHOAL_COLUMNS
    call random_below
    add a,SHOAL_SIZE - SHOAL_COLUMNS
drop_shoal_column:
    ld e,a
    ld d,0
    ld hl,grid
    add hl,de
    ld a,(hl)
    cp GRID_HOME
    jr z,drop_shoal_found
    ld a,e
    sub SHOAL_COLUMNS
    jr nc,drop_shoal_column
    ret
drop_shoal_found:
    ld a,e
    call creature_cell
    ld a,b
    add a,a
    add a,a
    add a,a
    ld b,a
    ld a,c
    add a,a
    add a,a
    add a,a
    ld c,a
    jp drop_ink

; Ink falls; a reef wears under it, the pod is lost to it.
move_inks:
    ld ix,inks
    ld b,INK_COUNT
    ld e,SLOT_INK
move_inks_next:
    push bc
    push de
    ld a,(ix+INK_ON)
    or a
    jr z,move_ink_hide
    ld a,(ink_speed)
    add a,(ix+INK_Y)
    ld (ix+INK_Y),a
    cp INK_BOTTOM
    jr nc,move_ink_off
    add a,13                    ; the drop's lowest pixel
    rrca
    rrca
    rrca
    and 0x1F
    ld c,a
    ld a,(ix+INK_X)
    add a,7
    rrca
    rrca
    rrca
    and 0x1F
    ld b,a
    call wear_reef
    jr c,move_ink_off
    call ink_hits_pod
    jr c,move_ink_off
    pop de
    push de
    ld b,(ix+INK_X)
    ld c,(ix+INK_Y)
    ld a,SPRITE_INK << 2
    ld d,SET_INK
    call show_sprite
    jr move_ink_done
move_ink_off:
    ld (ix+INK_ON),0
move_ink_hide:
    pop de
    push de
    call hide_sprite
move_ink_done:
    pop de
    pop bc
    inc e
    push de
    ld de,INK_SIZE
    add ix,de
    pop de
    djnz move_inks_next
    ret

; Out: carry when the ink at IX touches the living pod (which is then lost).
ink_hits_pod:
    ld a,(pod_dying)
    or a
    ret nz
    ld a,(pod_x)
    sub (ix+INK_X)
    jr nc,ink_pod_dx
    neg
ink_pod_dx:
    cp 7
    ret nc
    ld a,(ix+INK_Y)             ; drop rows 7..13 against the pod's rows 0..15
    add a,13
    ld hl,pod_y
    sub (hl)
    ret c
    cp 22
    ccf
    ret nc
    call lose_pod
    scf
    ret

lose_pod:
    ld a,90
    ld (pod_dying),a
    xor a
    ld (beam_on),a
    ld e,SLOT_BEAM
    jp hide_sprite
