// The board's storage: the Z80's 64 KB address space, the ROM and PROM images,
// the decoded tile and sprite graphics, and the per-frame snapshots of the
// sprite and sound registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace romset {
class RomSource;
}

// One sprite as the sprite layer draws it, taken from the registers each frame.
struct SpriteEntry {
    int32_t x;                 // 255 - first coordinate byte
    int32_t y;                 // 255 - second coordinate byte
    int32_t color;             // colour set 0..31
    const uint8_t* image;      // 256 decoded pixels inside one of the four sprite buffers
};

// The three voices' registers as the voice update reads them, indexed by voice.
struct VoiceRegisters {
    int32_t frequency[3];  // 20 bits, 0 = silence
    int32_t volume[3];     // 0..15
    int32_t waveform[3];   // 0..7
};

struct RomFileEntry {
    const char* fileName;
    uint32_t loadAddress;
    uint32_t size;
};

// The four program ROM files, ended by a record whose fileName is null.
extern const RomFileEntry programRomTable[];

// The ROM set's files, in the order they are read.
constexpr int kRomFileCount = 9;
extern const char* const kRomSetFileNames[kRomFileCount];

// The files a ROM set is read from: the archive itself, or those of a folder
// whose names match the nine in any case (whether or not they exist yet),
// so that nothing a run writes can land on one of them.
std::vector<std::string> romSetFilePaths(const std::string& romSet);

// One file of the ROM set as it was read: its name and the CRC-32 of its
// bytes. The nine together identify the ROM set (a saved state names the set
// it belongs to by them).
struct RomFileIdentity {
    const char* fileName;
    uint32_t crc32;
};

class Board {
public:
    // Reads the whole ROM set, by bare file names, from romSet: a folder or a
    // .zip archive (null or empty: the current directory). Throws a pointer to
    // a constant message string at the first file that is missing or short:
    // the file's message, then on a second line the file as the user named it
    // and the reason.
    explicit Board(const char* romSet = nullptr);
    explicit Board(romset::RomSource& source);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The ROM set of `fresh` (a Board read completely beforehand) put in
    // place of this one's, as if the board were switched on with those chips:
    // the address space, redraw flags, images and decoded graphics copied
    // into this board's own buffers (whatever points into them stays
    // valid), the sprite and sound registers cleared.
    void takeRomSet(const Board& fresh);
    // The same nine files, byte for byte, as the set this board was read from.
    bool sameRomSet(const Board& other) const;

    // After each CPU slice: sprite records first, then the sound registers.
    void snapshotRegisters();
    void snapshotSprites();
    void snapshotVoices();
    void clearSprites();

    // Graphics decoding: each reads its source and fills its destination.
    static void decodeTiles(const uint8_t* tileRom, uint8_t* tiles);
    static void decodeSprites(const uint8_t* spriteRom, uint8_t* sprites);
    static void flipSpritesX(const uint8_t* sprites, uint8_t* flipped);
    static void flipSpritesY(const uint8_t* sprites, uint8_t* flipped);
    static void flipSpritesXY(const uint8_t* sprites, uint8_t* flipped);

    uint8_t* memory = nullptr;          // 65536 bytes, the Z80 address space
    uint8_t* dirtyMemory = nullptr;     // 1024 redraw flags, one per tile cell
    uint8_t* paletteRom = nullptr;      // 32 bytes
    uint8_t* colorLookupRom = nullptr;  // 256 bytes
    uint8_t* tileGraphics = nullptr;    // 256 tiles x 64 pixels
    uint8_t soundRom[256] = {};         // each 4-bit sample copied into both nibbles
    VoiceRegisters voices = {};
    uint8_t soundEnabled = 0;
    SpriteEntry sprites[8] = {};
    uint8_t* spriteGraphics = nullptr;  // 64 sprites x 256 pixels
    uint8_t* spriteGraphicsFlipX = nullptr;
    uint8_t* spriteGraphicsFlipY = nullptr;
    uint8_t* spriteGraphicsFlipXY = nullptr;
    RomFileIdentity romFiles[kRomFileCount] = {};

private:
    void load();
    void loadProgramRoms();
    void loadSoundRom();
    void loadGraphicsRoms();
    void loadColorRoms();
    void setInputDefaults();

    // Reads one ROM file into its slot, or fails with the file's open or read message.
    void loadRom(const char* name, void* destination, size_t size, const char* openMessage,
                 const char* readMessage);
    [[noreturn]] void fail(const char* message);  // frees what exists, then throws the message
    void releaseBuffers();

    romset::RomSource* source_ = nullptr;  // during construction only
    int romFilesRead_ = 0;
};

// Bytes put into memory between frames as the CPU would write them: video
// memory in both its windows, its cells marked for redrawing.
void writeAsCpu(Board& board, uint16_t address, const uint8_t* bytes, size_t size);
