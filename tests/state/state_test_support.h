// Shared by the state tests: a Machine on the headless backend over a ROM set
// folder, run frame by frame with its sound mixed as the runner mixes it, and
// the re-sealing of a state edited on purpose.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "board/rom_set_fixture.h"

#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/soft/soft_sound_system.h"
#include "state/quick_slot.h"
#include "state/state_format.h"

class RunningMachine {
public:
    explicit RunningMachine(const std::filesystem::path& romSet,
                            std::unique_ptr<platform::HeadlessPlatform> host = nullptr)
        : host_(host ? std::move(host) : std::make_unique<platform::HeadlessPlatform>()), platform(*host_) {
        platform.counter().setAutoAdvance(1000);
        machine = std::make_unique<Machine>(platform, reinterpret_cast<platform::HWND>(0x10), romSet.c_str());
    }

    void run(int frames) {
        for (int n = 0; n < frames; ++n) {
            machine->runFrame();
            int16_t samples[800];
            platform.sound().render(samples, 800);
        }
    }

private:
    std::unique_ptr<platform::HeadlessPlatform> host_;

public:
    platform::HeadlessPlatform& platform;
    std::unique_ptr<Machine> machine;
};

// After an edit: the total size and the CRC put right again, so that only the
// edit itself is left for the loader to find.
inline void resealState(std::vector<uint8_t>& bytes) {
    const auto put32 = [&](size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    };
    put32(state::kTotalSizeOffset, static_cast<uint32_t>(bytes.size()));
    const size_t body = bytes.size() - state::kCrcSize;
    put32(body, static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(body))));
}

// Where the payload of the section with this tag starts; 0 when there is none.
inline size_t sectionPayload(const std::vector<uint8_t>& bytes, const char* tag) {
    size_t at = state::kHeaderSize;
    while (at + state::kSectionHeaderSize <= bytes.size() - state::kCrcSize) {
        const uint32_t length = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | uint32_t(bytes[at + 7]) << 24;
        if (std::equal(tag, tag + 4, bytes.begin() + static_cast<long>(at))) return at + state::kSectionHeaderSize;
        at += state::kSectionHeaderSize + length;
    }
    return 0;
}

// The identity a state records for the ROM set in `folder`, from its files'
// first bytes, read here in the load order.
inline state::RomSetIdentity folderIdentity(const std::filesystem::path& folder) {
    state::RomSetIdentity identity{};
    for (size_t i = 0; i < identity.size(); ++i) {
        const RomSetFixture::File& file = RomSetFixture::kFiles[i];
        std::ifstream in(folder / file.name, std::ios::binary);
        std::vector<uint8_t> bytes(file.size);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        identity[i] = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    }
    return identity;
}
