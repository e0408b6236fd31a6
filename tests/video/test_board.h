// A Board for the video tests, loaded from a ROM set in a temporary folder;
// tests then fill the public buffers they need.
#pragma once

#include <memory>

#include "board/board.h"
#include "board/rom_set_fixture.h"

class TestBoard {
public:
    TestBoard() : board_(std::make_unique<Board>(roms_.path())) {}

    Board& operator*() { return *board_; }
    Board* operator->() { return board_.get(); }
    Board* get() { return board_.get(); }
    RomSetFixture& roms() { return roms_; }

private:
    RomSetFixture roms_;
    std::unique_ptr<Board> board_;
};
