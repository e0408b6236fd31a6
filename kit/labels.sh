#!/bin/sh
# The debugger's label file ("name: equ $hhhh" a line) from the linker's .noi:
# every C function and variable by its C name (a file's static ones too),
# without the compiler's own symbols. Usage: labels.sh PROGRAM.noi >LABELS
awk '
    $1 != "DEF" { next }
    {
        symbol = $2; name = ""
        if (symbol ~ /^_[A-Za-z]/) name = substr(symbol, 2)
        else if (symbol ~ /^F[A-Za-z0-9_]+\$[A-Za-z][A-Za-z0-9_]*\$/) { split(symbol, parts, "$"); name = parts[2] }
        if (name == "" || name in seen) next
        seen[name] = 1
        value = toupper(substr($3, 3))
        while (length(value) < 4) value = "0" value
        print name ": equ $" value
    }' "$1"
