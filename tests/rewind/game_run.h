// Our game played by a fixed schedule of inputs through the Emulator: a coin,
// a one-player start, then steering both ways and firing in bursts, so the
// frames have moving sprites, scores and sound.
#pragma once

#include <zlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator.h"

namespace gamerun {

inline FrameInputs inputsOf(int frame) {
    FrameInputs inputs;
    inputs.button3 = frame >= 10 && frame < 12;                                        // coin
    inputs.button1 = (frame >= 20 && frame < 22) || (frame >= 180 && frame % 40 < 25);  // start, then fire
    inputs.right = frame >= 190 && frame % 120 < 50;
    inputs.left = frame >= 190 && frame % 120 >= 70;
    return inputs;
}

inline std::unique_ptr<Emulator> openGame() {
    std::string error;
    auto emulator = Emulator::open(KELVORAN_GAME_ROM_DIR, &error);
    EXPECT_NE(emulator, nullptr) << error;
    return emulator;
}

inline uint32_t crcOf(const void* bytes, size_t size) {
    return static_cast<uint32_t>(crc32(0, static_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

// What a frame showed and played, and the memory it left.
struct Shown {
    uint32_t picture, sound, memory;
    bool operator==(const Shown&) const = default;
};

inline Shown shownBy(const Emulator& emulator) {
    return {crcOf(emulator.picture(), sizeof(uint32_t) * Emulator::kPictureWidth * Emulator::kPictureHeight),
            crcOf(emulator.sound(), sizeof(int16_t) * Emulator::kSamplesPerFrame), crcOf(emulator.memory(), 65536)};
}

inline void runFrame(Emulator& emulator, int frame) {
    emulator.setInputs(inputsOf(frame));
    emulator.runFrame();
}

// The unbroken run: what each of `frames` frames showed.
inline std::vector<Shown> unbrokenRun(int frames) {
    auto emulator = openGame();
    std::vector<Shown> shown;
    for (int frame = 0; frame < frames; ++frame) {
        runFrame(*emulator, frame);
        shown.push_back(shownBy(*emulator));
    }
    return shown;
}

}  // namespace gamerun
