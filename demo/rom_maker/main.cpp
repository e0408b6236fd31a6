// kelvoran-make-demo-roms PROGRAM.bin OUTDIR
// Builds the demo ROM set around an assembled program image.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "rom_set.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM.bin OUTDIR\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // Tested before reading, because a file that failed to open would read as an empty program and
    // yield a program ROM of nothing but 0xFF.
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration; the iterators
    // copy raw bytes, whitespace included.
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        demoroms::writeRomSet(demoroms::buildRomSet(program), argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
