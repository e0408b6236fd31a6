// kelvoran-make-game-roms ART_DIR --symbols OUT.inc
//     writes the art's names and numbers as assembler constants for the program;
// kelvoran-make-game-roms ART_DIR PROGRAM.bin OUTDIR
//     builds the game's ROM set around the assembled program.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art_source.h"
#include "game_rom_set.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ART_DIR --symbols OUT.inc\n       %s ART_DIR PROGRAM.bin OUTDIR\n", argv[0],
                     argv[0]);
        return 2;
    }
    try {
        const gameroms::GameArt art = gameroms::readGameArt(argv[1]);
        if (std::string(argv[2]) == "--symbols") {
            std::ofstream out(argv[3], std::ios::trunc);
            out << gameroms::assemblerSymbols(art);
            out.close();
            if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
            return 0;
        }
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[2]);
        const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        demoroms::writeRomSet(gameroms::buildGameRomSet(program, art), argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
