; Scores in packed decimal: three bytes, high byte first, added with DAA.

; Adds DE (packed decimal, D the hundreds and thousands, E the tens and
; units) to the active player's score; a new best becomes the high score,
; except in the demo.
add_score:
    ld hl,score + 2
    ld a,(hl)
    add a,e
    daa
    ld (hl),a
    dec hl
    ld a,(hl)
    adc a,d
    daa
    ld (hl),a
    dec hl
    ld a,(hl)
    adc a,0
    daa
    ld (hl),a
    call check_extra_dive
    ld a,(demo)
    or a
    ret nz
    ; score > high score? Compare from the high byte down.
    ld hl,score
    ld de,high_score
    ld b,3
add_score_compare:
    ld a,(de)
    cp (hl)
    jr c,add_score_new_high     ; this digit pair of the high score is lower
    ret nz                      ; higher: the high score stands
    inc hl
    inc de
    djnz add_score_compare
    ret
add_score_new_high:
    ld a,1
    ld (new_best),a
    ld hl,score
    ld de,high_score
    ld bc,3
    ldir
    ret

EXTRA_DIVE_SCORE:   equ 0x50        ; hundreds, packed: 5000 points

; One extra dive per player on reaching EXTRA_DIVE_SCORE.
check_extra_dive:
    ld a,(extra_dive_given)
    or a
    ret nz
    ld a,(score)
    or a
    jr nz,check_extra_dive_give
    ld a,(score + 1)
    cp EXTRA_DIVE_SCORE
    ret c
check_extra_dive_give:
    ld a,1
    ld (extra_dive_given),a
    ld hl,dives
    inc (hl)
    ld hl,sound_extra_dive
    jp play_on_voice1
