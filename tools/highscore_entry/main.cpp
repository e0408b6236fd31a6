// kelvoran-highscore-entry ROMSET TEMPLATE OUT: writes TEMPLATE to OUT with
// "@SET@" replaced by the ROM set's identity, so that a game's shipped
// high-score entry names the set the build made.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "emulator/emulator.h"
#include "state/quick_slot.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kelvoran-highscore-entry ROMSET TEMPLATE OUT\n");
        return 2;
    }
    std::string error;
    const std::unique_ptr<Emulator> emulator = Emulator::open(argv[1], &error);
    if (!emulator) {
        std::fprintf(stderr, "kelvoran-highscore-entry: %s\n", error.c_str());
        return 1;
    }
    const std::optional<state::RomSetIdentity> identity = state::recordedRomSet(emulator->saveState());
    std::ifstream in(argv[2], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("@SET@");
    if (!in || !identity || at == std::string::npos) {
        std::fprintf(stderr, "kelvoran-highscore-entry: %s: no @SET@ to fill in\n", argv[2]);
        return 1;
    }
    text.replace(at, 5, state::identityTag(*identity));
    std::ofstream out(argv[3], std::ios::binary);
    out << text;
    return out ? 0 : 1;
}
