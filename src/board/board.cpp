// Construction and teardown of the Board: the 64 KB address space and the ROM
// set, read file by file in a fixed order. The first file that is missing or
// short, or the first buffer that cannot be allocated, ends the load with its
// own message.
#include "board/board.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>
#include <iterator>
#include <string>
#include <utility>

#include "checksum/crc32.h"
#include "romset/failure_message.h"
#include "romset/rom_source.h"

// The four images fill 0x0000 to 0x3FFF without a gap, each load address being the one before plus
// 4096 (0x1000). loadProgramRoms walks the rows until it meets a null file name, so that row has
// to stay last.
const RomFileEntry programRomTable[] = {
    {"zentomax.6e", 0x0000, 4096},
    {"zentomax.6f", 0x1000, 4096},
    {"zentomax.6h", 0x2000, 4096},
    {"zentomax.6j", 0x3000, 4096},
    {nullptr, 0, 0},
};

// The names stand in the order load() reads the files, so after a complete load entry i of
// romFiles holds the checksum of name i.
const char* const kRomSetFileNames[kRomFileCount] = {
    "zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j", "82s126.1m",
    "zentomax.5e", "zentomax.5f", "82s123.7f",   "82s126.4a",
};

// A path that is not a folder, such as an archive or one that does not exist, comes back alone.
// For a folder the nine names are listed whether or not the files are there.
std::vector<std::string> romSetFilePaths(const std::string& romSet) {
    const std::string folder = romSet.empty() ? std::string(".") : romSet;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return {folder};
    std::vector<std::string> paths;
    for (const char* name : kRomSetFileNames) paths.push_back((std::filesystem::path(folder) / name).string());
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Adds a file whose name differs only in case, spelled as the folder has it: "ZENTOMAX.6E"
        // is added, while "zentomax.6e" is skipped because the loop above already listed it.
        for (const char* romName : kRomSetFileNames)
            if (name != romName && strcasecmp(name.c_str(), romName) == 0) paths.push_back(entry.path().string());
    }
    return paths;
}

namespace {

constexpr uint32_t kMemorySize = 65536;
// One flag for each value of an address's low ten bits, the 0x3FF mask in writeAsCpu.
constexpr uint32_t kDirtyFlagCount = 1024;
constexpr uint32_t kGraphicsRomSize = 4096;
// Four decoded bytes for each byte of a graphics ROM: 4096 * 4 = 16384.
constexpr uint32_t kDecodedGraphicsSize = 16384;
constexpr uint32_t kPaletteRomSize = 32;
constexpr uint32_t kColorLookupRomSize = 256;
constexpr uint32_t kSoundRomSize = 256;

}  // namespace

Board::Board(const char* romSet) {
    const std::unique_ptr<romset::RomSource> source = romset::openRomSet(romSet);
    // Borrowed for the load only: the source dies with this constructor, so the member is set back
    // to null before it returns.
    source_ = source.get();
    load();
    source_ = nullptr;
}

Board::Board(romset::RomSource& source) : source_(&source) {
    load();
    source_ = nullptr;
}

// The program ROMs come first because they allocate `memory`, which setInputDefaults writes to at
// the end. The order also decides which failure is reported when several files are bad.
void Board::load() {
    loadProgramRoms();
    loadSoundRom();
    loadGraphicsRoms();
    loadColorRoms();
    clearSprites();
    setInputDefaults();
}

Board::~Board() {
    releaseBuffers();
}

void Board::releaseBuffers() {
    // Pointers to the members, not copies, so that each member is null after its release and a
    // second call does nothing. soundRom is absent because it is an array inside the Board, not a
    // heap block.
    uint8_t** buffers[] = {&memory,          &dirtyMemory,         &tileGraphics,
                           &spriteGraphics,  &spriteGraphicsFlipX, &spriteGraphicsFlipY,
                           &spriteGraphicsFlipXY, &paletteRom,     &colorLookupRom};
    for (uint8_t** buffer : buffers) {
        if (*buffer != nullptr) std::free(*buffer);
        *buffer = nullptr;
    }
}

// The destructor never runs for a Board whose constructor threw, so the
// buffers allocated so far are released here before the message goes out.
void Board::fail(const char* message) {
    releaseBuffers();
    // The pointer itself is thrown, so a handler must catch const char*. Callers rely on this
    // never returning and use their buffers without a further check.
    throw message;
}

void Board::loadRom(const char* name, void* destination, size_t size, const char* openMessage,
                    const char* readMessage) {
    const romset::RomRead read = source_->read(name, destination, size);
    if (read.ok()) {
        // The checksum covers the bytes as read, before loadSoundRom widens the samples or the
        // graphics are decoded. The bound keeps a further read from writing past the end of
        // romFiles.
        if (romFilesRead_ < kRomFileCount)
            romFiles[romFilesRead_++] = {name, checksum::crc32(destination, size)};
        return;
    }
    const char* message = read.status == romset::RomRead::Status::cannotOpen ? openMessage : readMessage;
    fail(romset::twoLineMessage(message, read.where + ": " + read.reason));
}

void Board::loadProgramRoms() {
    // Zeroed, so whatever the ROM images and later steps do not fill starts as 0.
    memory = static_cast<uint8_t*>(std::calloc(kMemorySize, 1));
    if (memory == nullptr) fail("Error allocating memory block");

    for (const RomFileEntry* rom = programRomTable; rom->fileName != nullptr; ++rom)
        loadRom(rom->fileName, memory + rom->loadAddress, rom->size, "Unable to locate game ROM",
                "Unable to read game ROM");

    dirtyMemory = static_cast<uint8_t*>(std::malloc(kDirtyFlagCount));
    if (dirtyMemory == nullptr) fail("Error allocating dirtyMemory block");
    // Every flag starts set, as if each address had just been written.
    std::memset(dirtyMemory, 1, kDirtyFlagCount);
}

void Board::loadSoundRom() {
    for (int v = 0; v < 3; ++v) {
        voices.frequency[v] = 0;
        voices.volume[v] = 0;
        voices.waveform[v] = 0;
    }

    // The widening below needs samples with an empty upper nibble: 0x0A becomes 0xAA and 0x0F
    // becomes 0xFF.
    loadRom("82s126.1m", soundRom, kSoundRomSize, "Error opening sound ROM", "Error reading sound ROM");

    // Each 4-bit sample goes into both nibbles, so that a byte already holds
    // the sample at full 8-bit scale.
    for (uint8_t& sample : soundRom) sample = static_cast<uint8_t>((sample << 4) | sample);
}

void Board::loadGraphicsRoms() {
    // Scratch space shared by both graphics ROMs, so the tiles must be decoded before the sprite
    // ROM is read over them.
    uint8_t romImage[kGraphicsRomSize];

    loadRom("zentomax.5e", romImage, kGraphicsRomSize, "Error opening tile graphics ROM",
            "Error reading tile graphics ROM");
    tileGraphics = static_cast<uint8_t*>(std::malloc(kDecodedGraphicsSize));
    if (tileGraphics == nullptr) fail("Error creating tile graphics memory");
    decodeTiles(romImage, tileGraphics);

    loadRom("zentomax.5f", romImage, kGraphicsRomSize, "Error opening sprite graphics ROM",
            "Error reading sprite graphics ROM");
    spriteGraphics = static_cast<uint8_t*>(std::malloc(kDecodedGraphicsSize));
    spriteGraphicsFlipX = static_cast<uint8_t*>(std::malloc(kDecodedGraphicsSize));
    spriteGraphicsFlipY = static_cast<uint8_t*>(std::malloc(kDecodedGraphicsSize));
    spriteGraphicsFlipXY = static_cast<uint8_t*>(std::malloc(kDecodedGraphicsSize));
    // One check serves all four allocations: fail frees those that succeeded and skips the null
    // ones.
    if (spriteGraphics == nullptr || spriteGraphicsFlipX == nullptr || spriteGraphicsFlipY == nullptr ||
        spriteGraphicsFlipXY == nullptr)
        fail("Error creating sprite graphics memory");
    // Must come before the three flips, which take the decoded sprites as their input.
    decodeSprites(romImage, spriteGraphics);
    flipSpritesX(spriteGraphics, spriteGraphicsFlipX);
    flipSpritesY(spriteGraphics, spriteGraphicsFlipY);
    flipSpritesXY(spriteGraphics, spriteGraphicsFlipXY);
}

void Board::loadColorRoms() {
    paletteRom = static_cast<uint8_t*>(std::malloc(kPaletteRomSize));
    colorLookupRom = static_cast<uint8_t*>(std::malloc(kColorLookupRomSize));
    if (paletteRom == nullptr || colorLookupRom == nullptr) fail("Error creating color memory");

    loadRom("82s123.7f", paletteRom, kPaletteRomSize, "error opening palette ROM", "error reading palette ROM");
    loadRom("82s126.4a", colorLookupRom, kColorLookupRomSize, "error opening color lookup ROM",
            "error reading color lookup ROM");
}

// Copies into the buffers this Board already has, so pointers to them stay valid and `fresh` keeps
// its own. Both boards must be fully loaded. The whole 64 KB is taken, so working memory and the
// input bytes return to those of `fresh` along with the ROMs.
void Board::takeRomSet(const Board& fresh) {
    std::memcpy(memory, fresh.memory, kMemorySize);
    std::memcpy(dirtyMemory, fresh.dirtyMemory, kDirtyFlagCount);
    std::memcpy(paletteRom, fresh.paletteRom, kPaletteRomSize);
    std::memcpy(colorLookupRom, fresh.colorLookupRom, kColorLookupRomSize);
    std::memcpy(tileGraphics, fresh.tileGraphics, kDecodedGraphicsSize);
    std::memcpy(soundRom, fresh.soundRom, kSoundRomSize);
    const std::pair<uint8_t*, const uint8_t*> sprites[] = {{spriteGraphics, fresh.spriteGraphics},
                                                           {spriteGraphicsFlipX, fresh.spriteGraphicsFlipX},
                                                           {spriteGraphicsFlipY, fresh.spriteGraphicsFlipY},
                                                           {spriteGraphicsFlipXY, fresh.spriteGraphicsFlipXY}};
    for (const auto& [to, from] : sprites) std::memcpy(to, from, kDecodedGraphicsSize);
    voices = fresh.voices;
    soundEnabled = fresh.soundEnabled;
    clearSprites();
    std::copy(std::begin(fresh.romFiles), std::end(fresh.romFiles), std::begin(romFiles));
    romFilesRead_ = fresh.romFilesRead_;
}

// Compares contents by position and ignores names, which works because every Board reads its files
// in the same order.
bool Board::sameRomSet(const Board& other) const {
    for (int i = 0; i < kRomFileCount; ++i)
        if (romFiles[i].crc32 != other.romFiles[i].crc32) return false;
    return true;
}

// The idle values of the four input bytes: no key pressed on the two player
// inputs, and the fixed settings bytes.
void Board::setInputDefaults() {
    memory[0x5000] = 0xFF;
    memory[0x5040] = 0xFF;
    memory[0x5080] = 0xCD;
    memory[0x50C0] = 0xFF;
}

void writeAsCpu(Board& board, uint16_t address, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        // The cast wraps the address at 64 KB: a second byte written from 0xFFFF lands at 0x0000.
        const uint16_t at = static_cast<uint16_t>(address + i);
        board.memory[at] = bytes[i];
        // The mask keeps the top five bits, so this matches 0x4000 to 0x47FF.
        if ((at & 0xF800) == 0x4000) {
            // Setting the top bit repeats the byte 0x8000 higher: a write to 0x4412 also appears
            // at 0xC412.
            board.memory[at | 0x8000] = bytes[i];
            // Addresses 0x400 apart share a flag: 0x4012 and 0x4412 both set flag 0x012.
            board.dirtyMemory[at & 0x3FF] = 1;
        }
    }
}
