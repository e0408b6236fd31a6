// A temporary folder holding the nine ROM files a Board reads, for tests.
//
//   RomSetFixture roms;                        // all nine files, default contents
//   roms.write("zentomax.5e", myTiles);        // replace one file's contents
//   roms.remove("zentomax.6h");                // the file is missing
//   roms.shorten("82s126.1m", 1);              // one byte short (default contents)
//   roms.lengthen("zentomax.5f", 100);         // 100 extra bytes (pattern continued)
//   roms.writeProgram({0x3E, 0x01, 0x76});     // program ROM image from address 0
//   Board board(roms.path());
//
// Default contents are deterministic and differ from file to file:
// defaultContents(name) gives them, and contents(name) reads back what is on
// disk now. The two 4-bit PROMs ("82s126.1m", "82s126.4a") get values 0..15
// like the real parts; every other file gets full bytes. The folder and
// everything in it is removed by the destructor. The default program ROM is
// pseudo-random bytes, not a program: tests that run the CPU use writeProgram.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class RomSetFixture {
public:
    struct File {
        const char* name;
        size_t size;
    };

    // The ROM set, in the order the Board reads it, with the size of each slot.
    static constexpr File kFiles[9] = {
        {"zentomax.6e", 4096}, {"zentomax.6f", 4096}, {"zentomax.6h", 4096},
        {"zentomax.6j", 4096}, {"82s126.1m", 256},    {"zentomax.5e", 4096},
        {"zentomax.5f", 4096}, {"82s123.7f", 32},     {"82s126.4a", 256},
    };

    RomSetFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvoran-roms-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create ROM folder");
        directory_ = pattern;
        for (const File& file : kFiles) write(file.name, defaultContents(file.name));
    }

    ~RomSetFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    RomSetFixture(const RomSetFixture&) = delete;
    RomSetFixture& operator=(const RomSetFixture&) = delete;

    // The folder, for Board(path()).
    const char* path() const { return directory_.c_str(); }

    // Full path of one file in the folder.
    std::string filePath(const char* name) const { return directory_ + "/" + name; }

    // Slot size of a ROM set file (throws for a name outside the set).
    static size_t slotSize(const std::string& name) { return find(name).size; }

    // Position of a file in the reading order, 0..8.
    static int readOrder(const std::string& name) { return static_cast<int>(&find(name) - kFiles); }

    // The default contents of a file: its slot size of its pattern.
    static std::vector<uint8_t> defaultContents(const std::string& name) {
        return pattern(name, slotSize(name));
    }

    // `length` bytes of the file's pattern, seeded by its position in the set;
    // a longer pattern starts with the shorter one.
    static std::vector<uint8_t> pattern(const std::string& name, size_t length) {
        const File& file = find(name);
        const bool fourBit = name == "82s126.1m" || name == "82s126.4a";
        const uint32_t seed = static_cast<uint32_t>(&file - kFiles) + 1;
        std::vector<uint8_t> bytes(length);
        uint32_t state = seed * 0x9E3779B9u;
        for (size_t i = 0; i < bytes.size(); ++i) {
            state = state * 1664525u + 1013904223u;  // a small LCG: same bytes on every run
            uint8_t value = static_cast<uint8_t>(state >> 24);
            bytes[i] = fourBit ? (value & 0x0F) : value;
        }
        return bytes;
    }

    // Replaces the file's contents with exactly these bytes (any length).
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(filePath(name.c_str()), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write ROM file " + name);
    }

    // The bytes on disk now.
    std::vector<uint8_t> contents(const std::string& name) const {
        std::ifstream in(filePath(name.c_str()), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Fills the four program ROM files (0x0000-0x3FFF) with `program` from
    // address 0 and `fill` after it (0x00 is NOP). Longer programs are cut at 16 KB.
    void writeProgram(const std::vector<uint8_t>& program, uint8_t fill = 0x00) {
        std::vector<uint8_t> image(4 * 4096, fill);
        std::copy(program.begin(), program.begin() + std::min(program.size(), image.size()), image.begin());
        for (int i = 0; i < 4; ++i)
            write(kFiles[i].name, std::vector<uint8_t>(image.begin() + 4096 * i, image.begin() + 4096 * (i + 1)));
    }

    void remove(const std::string& name) { std::filesystem::remove(filePath(name.c_str())); }

    // Default contents, `bytes` shorter than the slot.
    void shorten(const std::string& name, size_t bytes) {
        const size_t size = slotSize(name);
        write(name, pattern(name, bytes < size ? size - bytes : 0));
    }

    // Default contents, `bytes` longer than the slot (the slot's bytes unchanged).
    void lengthen(const std::string& name, size_t bytes) {
        write(name, pattern(name, slotSize(name) + bytes));
    }

private:
    static const File& find(const std::string& name) {
        for (const File& file : kFiles)
            if (name == file.name) return file;
        throw std::invalid_argument("not a ROM set file: " + name);
    }

    std::string directory_;
};
