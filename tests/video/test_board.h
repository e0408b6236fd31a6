// A Board for the video tests: built from a blank ROM set of our own in a
// temporary folder, after which a test fills the public buffers it needs.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"

class TestBoard {
public:
    TestBoard() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvoran-video-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        const std::pair<const char*, size_t> files[] = {
            {"zentomax.6e", 4096}, {"zentomax.6f", 4096}, {"zentomax.6h", 4096}, {"zentomax.6j", 4096},
            {"82s126.1m", 256},    {"zentomax.5e", 4096}, {"zentomax.5f", 4096}, {"82s123.7f", 32},
            {"82s126.4a", 256}};
        for (const auto& [name, size] : files) {
            std::ofstream out(folder_ / name, std::ios::binary);
            out.write(std::vector<char>(size, 0).data(), static_cast<std::streamsize>(size));
        }
        board_ = std::make_unique<Board>(folder_.c_str());
    }
    ~TestBoard() {
        board_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Board& operator*() { return *board_; }
    Board* operator->() { return board_.get(); }
    Board* get() { return board_.get(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<Board> board_;
};
