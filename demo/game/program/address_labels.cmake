# cmake -DIN=all.labels -DOUT=game.labels -P address_labels.cmake
# z80asm lists every name it knows, the program's constants too. Ours are
# upper case; one below 0x4000 (a column, a count, a speed) would name a place
# in the program it has nothing to do with, so the debugger gets the labels
# and the board's addresses only.
file(STRINGS "${IN}" lines)
set(kept "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_.]+):[ \t]+equ[ \t]+\\$([0-9a-fA-F]+)")
    set(name "${CMAKE_MATCH_1}")
    math(EXPR value "0x${CMAKE_MATCH_2}")
    if(name MATCHES "^[A-Z0-9_]+$" AND value LESS 16384)
      continue()
    endif()
  endif()
  string(APPEND kept "${line}\n")
endforeach()
file(WRITE "${OUT}.tmp" "${kept}")
file(RENAME "${OUT}.tmp" "${OUT}")
