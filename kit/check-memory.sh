#!/bin/sh
# Checks a linked program's map against the board: code and initial data in
# the 16 KB program ROM, the C data in work RAM with room left for the stack
# below 0x4FF0. Usage: check-memory.sh PROGRAM.map [STACK_BYTES]
map=$1
stack=${2:-256}
awk -v stack="$stack" -v map="$map" '
    function hex(text,    i, n) {
        n = 0
        for (i = 1; i <= length(text); ++i) n = n * 16 + index("0123456789ABCDEF", toupper(substr(text, i, 1))) - 1
        return n
    }
    function end_of(area) { return hex(start[area]) + hex(size[area]) }
    $2 ~ /^[sl]__/ { kind = substr($2, 1, 1); area = substr($2, 4)
                     if (kind == "s") start[area] = $1; else size[area] = $1 }
    END {
        rom = 0
        split("HOME CODE INITIALIZER GSINIT GSFINAL", areas, " ")
        for (i in areas) if (areas[i] in start && end_of(areas[i]) > rom) rom = end_of(areas[i])
        ram = 0
        split("DATA INITIALIZED BSEG BSS HEAP", areas, " ")
        for (i in areas) if (areas[i] in start && end_of(areas[i]) > ram) ram = end_of(areas[i])
        printf "%s: program ROM 0x0000-0x%04X (%d of 16384 bytes), RAM 0x4800-0x%04X (%d bytes; %d left for the stack)\n",
               map, rom - 1, rom, ram - 1, ram - 18432, 20464 - ram
        if (rom > 16384) { print map ": the program does not fit the 16 KB program ROM" > "/dev/stderr"; exit 1 }
        if (ram > 20464 - stack) {
            printf "%s: the data leaves %d bytes of work RAM for the stack, less than %d\n", map, 20464 - ram, stack > "/dev/stderr"
            exit 1
        }
    }' "$map"
