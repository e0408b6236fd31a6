; Texts, points and sounds.

; The font's characters after Z, in tile order from FIRST_PUNCT_TILE.
punctuation:
    db " .,:!?-+/()=", 0x27, 0x22,"#*^~<>", 0

MESSAGE_ROW:        equ 19
TABLE_MANTA_X:      equ 40
TABLE_MANTA_Y:      equ 184

; Records: column, row, colour set, text, 0. A column of 0xFF ends a list.
hud_labels:
    db 3, 0, SET_RED_TEXT,"1UP", 0
    db 10, 0, SET_RED_TEXT,"HI-SCORE", 0
    db 22, 0, SET_RED_TEXT,"2UP", 0
    db 1, 35, SET_CYAN_TEXT,"CREDIT", 0
    db 15, 35, SET_LILAC_TEXT,"DEEP LANTERN", 0
    db 0xFF
hud_blank_one:
    db 3, 0, SET_RED_TEXT,"   ", 0
hud_blank_two:
    db 22, 0, SET_RED_TEXT,"   ", 0

title_texts:
    db 8, 6, SET_TITLE,"DEEP LANTERN", 0
    db 3, 9, SET_CYAN_TEXT,"KEEP THE REEF LIGHTS ON", 0
    db 5, 14, SET_GOLD_TEXT,"ARROWS", 0
    db 13, 14, SET_WHITE_TEXT,"STEER THE POD", 0
    db 5, 16, SET_GOLD_TEXT,"1 OR 2", 0
    db 13, 16, SET_WHITE_TEXT,"FIRE A BEAM", 0
    db 5, 18, SET_GOLD_TEXT,"3", 0
    db 13, 18, SET_WHITE_TEXT,"COIN", 0
    db 5, 20, SET_GOLD_TEXT,"1, 2", 0
    db 13, 20, SET_WHITE_TEXT,"START", 0
    db 4, 29, SET_LILAC_TEXT,"THE KELVORAN TEAM 2026", 0
    db 0xFF
insert_coin_text:
    db 9, 25, SET_GREEN_TEXT,"INSERT COIN", 0
insert_coin_blank:
    db 9, 25, SET_GREEN_TEXT,"           ", 0

table_texts:
    db 8, 5, SET_TITLE,"SCORE TABLE", 0
    db 9, 9, SET_GOLD_TEXT,"GULPER", 0
    db 9, 10, SET_WHITE_TEXT,"30 POINTS", 0
    db 9, 13, SET_GREEN_TEXT,"SPINDLE", 0
    db 9, 14, SET_WHITE_TEXT,"20 POINTS", 0
    db 9, 17, SET_LILAC_TEXT,"DRIFTER", 0
    db 9, 18, SET_WHITE_TEXT,"10 POINTS", 0
    db 9, 23, SET_CYAN_TEXT,"MANTA", 0
    db 9, 24, SET_WHITE_TEXT,"50 TO 300 POINTS", 0
    db 4, 28, SET_RED_TEXT,"SWOOPERS SCORE DOUBLE", 0
    db 5, 30, SET_GREEN_TEXT,"EXTRA POD AT 3000", 0
    db 0xFF
; Column, row, kind of the creature in front of each line.
table_creatures:
    db 5, 9, TYPE_GULPER
    db 5, 13, TYPE_SPINDLE
    db 5, 17, TYPE_DRIFTER
    db 0xFF

credited_texts:
    db 8, 6, SET_TITLE,"DEEP LANTERN", 0
    db 6, 19, SET_WHITE_TEXT,"ONE CREDIT A PLAYER", 0
    db 3, 13, SET_GREEN_TEXT,"PRESS 1 FOR ONE PLAYER", 0
    db 0xFF
two_players_text:
    db 3, 15, SET_GREEN_TEXT,"PRESS 2 FOR TWO PLAYERS", 0
two_players_blank:
    db 3, 15, SET_GREEN_TEXT,"                       ", 0

player_one_text:
    db 10, MESSAGE_ROW, SET_CYAN_TEXT,"PLAYER 1", 0
player_two_text:
    db 10, MESSAGE_ROW, SET_CYAN_TEXT,"PLAYER 2", 0
get_ready_text:
    db 9, MESSAGE_ROW + 1, SET_GOLD_TEXT,"GET READY", 0
wave_cleared_text:
    db 7, MESSAGE_ROW, SET_GREEN_TEXT,"SHOAL SCATTERED", 0
game_over_text:
    db 9, 23, SET_RED_TEXT,"GAME OVER", 0

; Points in packed decimal words, by kind: drifter, spindle, gulper.
shoal_points:
    dw 0x0010, 0x0020, 0x0030
swooper_points:
    dw 0x0020, 0x0040, 0x0060
manta_points:
    dw 0x0050, 0x0100, 0x0150, 0x0300

; Sounds: priority, then steps of frames, waveform, volume, frequency, slide.
sound_beam:
    db 2
    db 9, WAVE_PULSE, 6
    dw 32 * 1400 / 3, -1200
    db 0
sound_hit:
    db 3
    db 4, WAVE_SAW, 4
    dw 32 * 900 / 3, -900
    db 12, WAVE_NOISE, 3
    dw 32 * 700 / 3, -300
    db 0
sound_pod_lost:
    db 5
    db 50, WAVE_NOISE, 2
    dw 32 * 600 / 3, -60
    db 40, WAVE_NOISE, 6
    dw 32 * 250 / 3, -30
    db 0
sound_coin:
    db 4
    db 4, WAVE_SQUARE, 8
    dw 32 * 1319 / 3, 0
    db 10, WAVE_SQUARE, 8
    dw 32 * 1760 / 3, 0
    db 0
sound_swoop:
    db 2
    db 40, WAVE_SAW, 10
    dw 32 * 1600 / 3, -300
    db 0
sound_manta:
    db 1
    db 12, WAVE_SINE, 9
    dw 32 * 520 / 3, 120
    db 12, WAVE_SINE, 9
    dw 32 * 655 / 3, -120
    db 0xFF
sound_bonus:
    db 4
    db 5, WAVE_TRIANGLE, 4
    dw 32 * 1047 / 3, 0
    db 5, WAVE_TRIANGLE, 4
    dw 32 * 1319 / 3, 0
    db 5, WAVE_TRIANGLE, 4
    dw 32 * 1568 / 3, 0
    db 12, WAVE_TRIANGLE, 4
    dw 32 * 2093 / 3, 0
    db 0
; The beat: four falling notes, one per step of the shoal.
beat_sounds:
    dw beat_1, beat_2, beat_3, beat_4
beat_1:
    db 1
    db 6, WAVE_BUZZ, 5
    dw 32 * 196 / 3, -8
    db 0
beat_2:
    db 1
    db 6, WAVE_BUZZ, 5
    dw 32 * 175 / 3, -8
    db 0
beat_3:
    db 1
    db 6, WAVE_BUZZ, 5
    dw 32 * 165 / 3, -8
    db 0
beat_4:
    db 1
    db 6, WAVE_BUZZ, 5
    dw 32 * 147 / 3, -8
    db 0

NOTE_LENGTH:        equ 8
sound_extra_pod:
    db 6
    db 4, WAVE_SQUARE, 4
    dw 32 * 1047 / 3, 0
    db 4, WAVE_SQUARE, 4
    dw 32 * 1568 / 3, 0
    db 4, WAVE_SQUARE, 4
    dw 32 * 1047 / 3, 0
    db 4, WAVE_SQUARE, 4
    dw 32 * 1568 / 3, 0
    db 12, WAVE_SQUARE, 4
    dw 32 * 2093 / 3, 0
    db 0
sound_start:
    db 6
    db NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 392 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 523 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 659 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 587 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 523 / 3, 0
    db NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 659 / 3, 0
    db 3 * NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 784 / 3, 0
    db 0
sound_wave_cleared:
    db 6
    db NOTE_LENGTH, WAVE_TRIANGLE, 3
    dw 32 * 523 / 3, 0
    db NOTE_LENGTH, WAVE_TRIANGLE, 3
    dw 32 * 784 / 3, 0
    db NOTE_LENGTH, WAVE_TRIANGLE, 3
    dw 32 * 698 / 3, 0
    db NOTE_LENGTH, WAVE_TRIANGLE, 3
    dw 32 * 880 / 3, 0
    db 3 * NOTE_LENGTH, WAVE_TRIANGLE, 3
    dw 32 * 1047 / 3, 0
    db 0
sound_game_over:
    db 6
    db 2 * NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 392 / 3, 0
    db 2 * NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 349 / 3, 0
    db 2 * NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 311 / 3, 0
    db 4 * NOTE_LENGTH, WAVE_ORGAN, 3
    dw 32 * 262 / 3, -4
    db 0
