// The whole text a Board's constructor throws for a ROM set (a path or a
// RomSource), or "" when the set loads.
#pragma once

#include <string>
#include <utility>

#include "board/board.h"

template <typename RomSet>
std::string boardLoadFailure(RomSet&& romSet) {
    try {
        Board board(std::forward<RomSet>(romSet));
    } catch (const char* message) {
        return message;
    }
    return "";
}
