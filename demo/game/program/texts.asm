; Texts, the light's tables and the sounds.

; The font's characters after Z, in tile order from FIRST_PUNCT_TILE.
punctuation:
    db " .,:!?-+/()=", 0x27, 0x22,"#*^~<>", 0

DEPTH_DIGITS_COLUMN: equ 25
DONE_ROW:           equ 13
GUIDE_PICTURE_X:    equ 8

; Records: column, row, colour set, text, 0. A column of 0xFF ends a list.
hud_labels:
    db 1, 0, SET_CYAN_TEXT,"AIR", 0
    db 15, 0, SET_GOLD_TEXT,"LAMP", 0
    db 15, 1, SET_GOLD_TEXT,"BEST", 0
    db 17, 35, SET_CYAN_TEXT,"CREDIT", 0
    db 0xFF
hud_no_game:
    db 1, 34, SET_CYAN_TEXT,"                ", 0
    db 18, 34, SET_CYAN_TEXT,"        ", 0
    db 1, 35, SET_CYAN_TEXT,"       ", 0
    db 0xFF
player_one_hud:
    db 1, 35, SET_GREEN_TEXT,"DIVER 1", 0
player_two_hud:
    db 1, 35, SET_GREEN_TEXT,"DIVER 2", 0
player_blank_hud:
    db 1, 35, SET_GREEN_TEXT,"       ", 0
surface_hud:
    db 8, 34, SET_CYAN_TEXT,"SURFACE", 0
surface_blank_hud:
    db 8, 34, SET_CYAN_TEXT,"       ", 0
depth_hud:
    db 18, 34, SET_CYAN_TEXT,"DEPTH", 0

title_texts:
    db 8, 6, SET_TITLE,"DEEP LANTERN", 0
    db 3, 9, SET_CYAN_TEXT,"PEARLS LIE WHERE NO LIGHT", 0
    db 9, 10, SET_CYAN_TEXT,"HAS FALLEN", 0
    db 5, 16, SET_LILAC_TEXT,"THE KELVORAN TEAM", 0
    db 12, 17, SET_LILAC_TEXT,"2026", 0
    db 0xFF
insert_coin_text:
    db 9, 13, SET_GREEN_TEXT,"INSERT COIN", 0
insert_coin_blank:
    db 9, 13, SET_GREEN_TEXT,"           ", 0

guide_texts:
    db 8, 4, SET_TITLE,"FIELD GUIDE", 0
    db 5, 7, SET_LILAC_TEXT,"PEARL", 0
    db 5, 8, SET_DIGITS,"100", 0
    db 5, 10, SET_CYAN_TEXT,"GLIMMER", 0
    db 5, 11, SET_DIGITS,"25, FILLS THE LAMP", 0
    db 5, 13, SET_RED_TEXT,"HUNTER", 0
    db 5, 14, SET_DIGITS,"50, FLASHED AWAY", 0
    db 5, 16, SET_GOLD_TEXT,"AIR BACK AT THE BOAT", 0
    db 5, 17, SET_DIGITS,"5 FOR EACH UNIT LEFT", 0
    db 3, 20, SET_GREEN_TEXT,"ARROWS", 0
    db 12, 20, SET_DIGITS,"SWIM", 0
    db 3, 22, SET_GREEN_TEXT,"1 OR 2", 0
    db 12, 22, SET_DIGITS,"FLASH THE LAMP", 0
    db 3, 24, SET_GREEN_TEXT,"3", 0
    db 12, 24, SET_DIGITS,"COIN", 0
    db 3, 26, SET_GREEN_TEXT,"1, 2", 0
    db 12, 26, SET_DIGITS,"ONE, TWO DIVERS", 0
    db 3, 28, SET_CYAN_TEXT,"EXTRA DIVE AT 5000", 0
    db 9, 30, SET_GOLD_TEXT,"BEST DIVE", 0
    db 0xFF

credited_texts:
    db 8, 6, SET_TITLE,"DEEP LANTERN", 0
    db 3, 13, SET_GREEN_TEXT,"PRESS 1 FOR ONE DIVER", 0
    db 6, 19, SET_DIGITS,"ONE CREDIT A DIVER", 0
    db 0xFF
two_players_text:
    db 3, 15, SET_GREEN_TEXT,"PRESS 2 FOR TWO DIVERS", 0
two_players_blank:
    db 3, 15, SET_GREEN_TEXT,"                      ", 0

player_one_text:
    db 2, MESSAGE_ROW, SET_GREEN_TEXT,"DIVER 1", 0
player_two_text:
    db 2, MESSAGE_ROW, SET_GREEN_TEXT,"DIVER 2", 0
depth_text:
    db 19, MESSAGE_ROW, SET_GOLD_TEXT,"DEPTH", 0
dive_done_text:
    db 7, DONE_ROW, SET_GREEN_TEXT,"EVERY PEARL UP", 0
air_bonus_text:
    db 4, DONE_ROW + 2, SET_CYAN_TEXT,"5 FOR EACH AIR LEFT", 0
game_over_texts:
    db 9, 12, SET_RED_TEXT,"GAME OVER", 0
    db 6, 14, SET_GOLD_TEXT,"THE LAMP IS OUT", 0
    db 0xFF
game_over_one_text:
    db 10, 18, SET_GREEN_TEXT,"DIVER 1", 0
game_over_two_text:
    db 10, 18, SET_GREEN_TEXT,"DIVER 2", 0
new_best_text:
    db 7, 20, SET_TITLE,"A NEW BEST DIVE", 0

; The sets a tile takes under the light (its dim and remembered sets follow).
; Text that the light reaches turns to water.
    ds (256 - ($ & 255)) & 255, 0
light_sets:
    ds TILE_WATER_A, SET_WATER
    ds TILE_ROCK_TOP - TILE_WATER_A, SET_WATER
    ds TILE_WEED - TILE_ROCK_TOP, SET_ROCK
    ds TILE_SHELL_PEARL - TILE_WEED, SET_WEED
    ds TILE_SKY - TILE_SHELL_PEARL, SET_SHELL
    ds 256 - TILE_SKY, SET_WATER

; Four columns of the water's grain, rows 4 to 33.
water_grains:
    db TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 3
    db TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 1
    db TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 2
    db TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 0
    db TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 1
    db TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 3
    db TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 0
    db TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 2, TILE_WATER_A + 3, TILE_WATER_A + 0, TILE_WATER_A + 2, TILE_WATER_A + 1, TILE_WATER_A + 0, TILE_WATER_A + 0, TILE_WATER_A + 1, TILE_WATER_A + 2, TILE_WATER_A + 0, TILE_WATER_A + 3, TILE_WATER_A + 2, TILE_WATER_A + 2

; Each column's first cell of the main area, less 2 rows and ROW_BIAS.
col_bases:
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 29
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 28
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 27
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 26
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 25
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 24
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 23
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 22
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 21
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 20
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 19
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 18
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 17
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 16
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 15
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 14
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 13
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 12
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 11
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 10
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 9
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 8
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 7
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 6
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 5
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 4
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 3
    dw VIDEO_TILES - 2 - ROW_BIAS + 32 * 2

; For each radius from 0 to 7, for each column off the centre from 0 to 7:
; how many rows up and down the core and the ring reach (255: none).
light_spans:
    db 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255
    db 0, 1, 255, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255
    db 1, 2, 1, 2, 255, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255
    db 2, 3, 2, 3, 1, 2, 255, 1, 255, 255, 255, 255, 255, 255, 255, 255
    db 3, 4, 3, 4, 2, 4, 1, 3, 255, 2, 255, 255, 255, 255, 255, 255
    db 4, 5, 4, 5, 4, 5, 3, 4, 2, 3, 255, 2, 255, 255, 255, 255
    db 5, 6, 5, 6, 5, 6, 4, 5, 3, 5, 2, 4, 255, 2, 255, 255
    db 6, 7, 6, 7, 6, 7, 5, 6, 5, 6, 4, 5, 2, 4, 255, 2

; Sounds: priority, then steps of frames, waveform, volume, frequency, slide.
sound_flash:                    ; a bright sweep up
    db 3
    db 6, WAVE_SAW, 9
    dw 32 * 500 / 3, 32 * 180 / 3
    db 14, WAVE_SINE, 7
    dw 32 * 1600 / 3, -120
    db 0
sound_fizzle:                   ; no oil for it
    db 2
    db 8, WAVE_NOISE, 4
    dw 32 * 180 / 3, -20
    db 0
sound_pearl:
    db 3
    db 4, WAVE_TRIANGLE, 9
    dw 32 * 1175 / 3, 0
    db 4, WAVE_TRIANGLE, 9
    dw 32 * 1760 / 3, 0
    db 10, WAVE_TRIANGLE, 7
    dw 32 * 2349 / 3, -30
    db 0
sound_glimmer:                  ; a soft rising chime
    db 3
    db 20, WAVE_SINE, 8
    dw 32 * 660 / 3, 32 * 30 / 3
    db 0
sound_breath:                   ; air again
    db 2
    db 10, WAVE_NOISE, 5
    dw 32 * 900 / 3, 32 * 40 / 3
    db 16, WAVE_NOISE, 3
    dw 32 * 1300 / 3, -200
    db 0
sound_going_down:               ; a splash, then the water closing over
    db 2
    db 8, WAVE_NOISE, 7
    dw 32 * 1200 / 3, -32 * 60 / 3
    db 24, WAVE_SINE, 4
    dw 32 * 330 / 3, -32 * 4 / 3
    db 0
sound_bubbles:                  ; a breath out, under water
    db 1
    db 3, WAVE_SINE, 3
    dw 32 * 520 / 3, 32 * 40 / 3
    db 3, WAVE_SINE, 0
    dw 32 * 520 / 3, 0
    db 3, WAVE_SINE, 2
    dw 32 * 610 / 3, 32 * 40 / 3
    db 3, WAVE_SINE, 0
    dw 32 * 610 / 3, 0
    db 4, WAVE_SINE, 2
    dw 32 * 700 / 3, 32 * 40 / 3
    db 0
sound_tick:
    db 1
    db 2, WAVE_PULSE, 5
    dw 32 * 1980 / 3, 0
    db 0
sound_caught:                   ; jaws
    db 5
    db 6, WAVE_NOISE, 12
    dw 32 * 420 / 3, -120
    db 10, WAVE_BUZZ, 10
    dw 32 * 110 / 3, -20
    db 40, WAVE_NOISE, 5
    dw 32 * 160 / 3, -8
    db 0
sound_drowned:                  ; the last bubbles
    db 5
    db 5, WAVE_SINE, 9
    dw 32 * 700 / 3, 32 * 60 / 3
    db 4, WAVE_SINE, 0
    dw 32 * 700 / 3, 0
    db 5, WAVE_SINE, 8
    dw 32 * 560 / 3, 32 * 50 / 3
    db 6, WAVE_SINE, 0
    dw 32 * 560 / 3, 0
    db 5, WAVE_SINE, 6
    dw 32 * 440 / 3, 32 * 40 / 3
    db 8, WAVE_SINE, 0
    dw 32 * 440 / 3, 0
    db 30, WAVE_TRIANGLE, 5
    dw 32 * 220 / 3, -10
    db 0
sound_coin:
    db 4
    db 3, WAVE_ORGAN, 8
    dw 32 * 988 / 3, 0
    db 12, WAVE_ORGAN, 8
    dw 32 * 1319 / 3, -10
    db 0
sound_low_air:                  ; two thin beeps
    db 4
    db 4, WAVE_PULSE, 8
    dw 32 * 1480 / 3, 0
    db 4, WAVE_PULSE, 0
    dw 32 * 1480 / 3, 0
    db 4, WAVE_PULSE, 8
    dw 32 * 1480 / 3, 0
    db 0
sound_noticed:                  ; a hunter has turned to the diver
    db 2
    db 18, WAVE_BUZZ, 6
    dw 32 * 98 / 3, 32 * 2 / 3
    db 0
sound_driven_off:
    db 4
    db 16, WAVE_BUZZ, 8
    dw 32 * 330 / 3, -32 * 12 / 3
    db 0
sound_all_pearls:
    db 6
    db 6, WAVE_TRIANGLE, 6
    dw 32 * 880 / 3, 0
    db 6, WAVE_TRIANGLE, 6
    dw 32 * 1109 / 3, 0
    db 6, WAVE_TRIANGLE, 6
    dw 32 * 1319 / 3, 0
    db 18, WAVE_TRIANGLE, 6
    dw 32 * 1760 / 3, -6
    db 0
; The throb of a hunter, from close by to far off.
throb_sounds:
    dw throb_close, throb_near, throb_mid, throb_far
throb_close:
    db 3
    db 5, WAVE_SINE, 13
    dw 32 * 82 / 3, -16
    db 0
throb_near:
    db 3
    db 5, WAVE_SINE, 9
    dw 32 * 78 / 3, -16
    db 0
throb_mid:
    db 3
    db 5, WAVE_SINE, 6
    dw 32 * 73 / 3, -16
    db 0
throb_far:
    db 3
    db 5, WAVE_SINE, 3
    dw 32 * 69 / 3, -16
    db 0

NOTE_LENGTH:        equ 9
sound_extra_dive:
    db 6
    db 5, WAVE_ORGAN, 5
    dw 32 * 784 / 3, 0
    db 5, WAVE_ORGAN, 5
    dw 32 * 988 / 3, 0
    db 5, WAVE_ORGAN, 5
    dw 32 * 1175 / 3, 0
    db 16, WAVE_ORGAN, 5
    dw 32 * 1568 / 3, -8
    db 0
sound_start:                    ; down into the dark
    db 6
    db NOTE_LENGTH, WAVE_TRIANGLE, 5
    dw 32 * 659 / 3, 0
    db NOTE_LENGTH, WAVE_TRIANGLE, 5
    dw 32 * 587 / 3, 0
    db NOTE_LENGTH, WAVE_TRIANGLE, 5
    dw 32 * 440 / 3, 0
    db NOTE_LENGTH, WAVE_TRIANGLE, 5
    dw 32 * 494 / 3, 0
    db 2 * NOTE_LENGTH, WAVE_TRIANGLE, 5
    dw 32 * 330 / 3, 0
    db 4 * NOTE_LENGTH, WAVE_SINE, 5
    dw 32 * 220 / 3, -3
    db 0
sound_dive_done:                ; up into the air
    db 6
    db NOTE_LENGTH, WAVE_ORGAN, 4
    dw 32 * 440 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 4
    dw 32 * 554 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 4
    dw 32 * 659 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 4
    dw 32 * 740 / 3, 0
    db 3 * NOTE_LENGTH, WAVE_ORGAN, 4
    dw 32 * 880 / 3, 0
    db 0
sound_game_over:                ; the lamp going out
    db 6
    db 2 * NOTE_LENGTH, WAVE_SINE, 6
    dw 32 * 523 / 3, 0
    db 2 * NOTE_LENGTH, WAVE_SINE, 6
    dw 32 * 466 / 3, 0
    db 2 * NOTE_LENGTH, WAVE_SINE, 6
    dw 32 * 392 / 3, 0
    db 2 * NOTE_LENGTH, WAVE_SINE, 5
    dw 32 * 415 / 3, 0
    db 6 * NOTE_LENGTH, WAVE_SINE, 4
    dw 32 * 349 / 3, -2
    db 0
